/*
 * Collects the unnormalised sound parameters a voice applies each block into one flat record, and
 * maps each parameter index to the voice setter that takes it. readVoiceParameters fills the
 * record through any callable that takes a param:: index, so one routine serves every value
 * source. VoiceSetter and voiceSetterOf let a changed index be traced to its single setter. The
 * struct's field groups, the reads and the switch cases list the same indices in the same order,
 * and all three must change together.
 */
#pragma once

#include "engine/parameters/ParameterTable.h"

/** The sound parameters a voice takes at the start of every block, in the order in which the
    voice applies them (each group is one setter of SynthVoiceMPE). Unnormalised values. */
struct VoiceParameters
{
    // A default record is all zero; readVoiceParameters assigns every field, so these zeros never
    // reach a voice through it.
    float attack = 0, decay = 0, sustain = 0, release = 0, velo = 0;                  // setAmpEnvelope
    float gain = 0, bandFilter = 0, reso = 0, sat = 0;                                // setBandFilter
    float pitchTrack = 0, width = 0, pitch = 0, start = 0, end = 0, time = 0;         // setOscillatorParameters
    // Field names here differ from their param:: indices (lfoend feeds lfoPitchDepth), so match a
    // field to its index by readVoiceParameters, not by name.
    float lfoWave = 0, lfoRate = 0, lfoPitchDepth = 0, lfoDepth2 = 0, lfoMixDepth = 0,
          lfoGainDepth = 0, lfoShiftDepth = 0;                                        // setLfoParameters
    float fastEnv = 0, send2Width = 0, envHar = 0;                                    // setFastEnv
    float oversampled = 0;                                                            // setOversampling
    float beating = 0;                                                                // setBeating
    float keyNum = 0, gainAtKey = 0;                                                  // setKeyGainCurve
    float veloHar = 0;                                                                // setVeloHar
    float modMix = 0;                                                                 // setModMix
    float shift = 0;                                                                  // setShift
    float envFilter = 0;                                                              // setEnvFilter
    float noise = 0, noiseVol = 0;                                                    // setNoise
    float glide = 0;                                                                  // setGlideTime
    float pitchBend = 0;                                                              // setPitchBendRange
};

/** The record from a source of unnormalised values by parameter index (the processor's raw
    values, or the table's defaults). */
template <typename ValueOf>
VoiceParameters readVoiceParameters (ValueOf&& v)
{
    // p starts all zero and each field is assigned exactly once below; a field added to the struct
    // but not read here would stay 0 without any warning.
    VoiceParameters p;
    // v is called 37 times, once per field and in the struct's field order; its result must
    // convert to float.
    p.attack = v (param::attack1);
    p.decay = v (param::decay1);
    p.sustain = v (param::sustain1);
    p.release = v (param::release1);
    p.velo = v (param::velocity1);
    p.gain = v (param::volume1);
    p.bandFilter = v (param::bpfilter1);
    p.reso = v (param::qafilter1);
    p.sat = v (param::crap);
    p.pitchTrack = v (param::md1);
    p.width = v (param::hr1);
    p.pitch = v (param::qt1);
    p.start = v (param::ps1);
    p.end = v (param::pe1);
    p.time = v (param::pt1);
    p.lfoWave = v (param::lfowave);
    p.lfoRate = v (param::lforate);
    p.lfoPitchDepth = v (param::lfoend);
    p.lfoDepth2 = v (param::lfoquantize);
    p.lfoMixDepth = v (param::lfomix);
    p.lfoGainDepth = v (param::lfovolume);
    p.lfoShiftDepth = v (param::lfoshift);
    p.fastEnv = v (param::squaredenv);
    p.send2Width = v (param::lfo2quantize);
    p.envHar = v (param::env2harmonics);
    p.oversampled = v (param::oversmpld);
    p.beating = v (param::oscfix);
    p.keyNum = v (param::keyxtrack);
    p.gainAtKey = v (param::gainatkey);
    p.veloHar = v (param::velo2harmonics);
    p.modMix = v (param::pl1);
    p.shift = v (param::fffilter1);
    p.envFilter = v (param::envfilter1);
    p.noise = v (param::ss1);
    p.noiseVol = v (param::sv1);
    p.glide = v (param::gliderate);
    p.pitchBend = v (param::pbrange);
    return p;
}

/** The setters of a voice (SynthVoiceMPE), in the order in which a push applies them. */
enum class VoiceSetter
{
    // The enumerators follow the field groups of VoiceParameters one to one, so a setter's
    // position here is also its place in the push order.
    ampEnvelope, bandFilter, oscillator, lfo, fastEnv, oversampling, beating, keyGainCurve,
    veloHar, modMix, shift, envFilter, noise, glideTime, pitchBendRange,
    none    // a parameter that is not the voices'
};

// none comes last, so its value counts the real setters: 15, from ampEnvelope at 0 to
// pitchBendRange at 14, which can size arrays indexed by setter.
inline constexpr int numVoiceSetters = (int) VoiceSetter::none;

/** The setter that takes parameter `index` (as readVoiceParameters places it). */
constexpr VoiceSetter voiceSetterOf (int index) noexcept
{
    // Each case list names exactly the indices readVoiceParameters reads for that group; for
    // example param::hr1, read into width, returns oscillator, the setter whose group holds width.
    switch (index)
    {
        case param::attack1: case param::decay1: case param::sustain1: case param::release1:
        case param::velocity1:
            return VoiceSetter::ampEnvelope;
        case param::volume1: case param::bpfilter1: case param::qafilter1: case param::crap:
            return VoiceSetter::bandFilter;
        case param::md1: case param::hr1: case param::qt1: case param::ps1: case param::pe1: case param::pt1:
            return VoiceSetter::oscillator;
        case param::lfowave: case param::lforate: case param::lfoend: case param::lfoquantize:
        case param::lfomix: case param::lfovolume: case param::lfoshift:
            return VoiceSetter::lfo;
        case param::squaredenv: case param::lfo2quantize: case param::env2harmonics:
            return VoiceSetter::fastEnv;
        case param::oversmpld:      return VoiceSetter::oversampling;
        case param::oscfix:         return VoiceSetter::beating;
        case param::keyxtrack: case param::gainatkey:
            return VoiceSetter::keyGainCurve;
        case param::velo2harmonics: return VoiceSetter::veloHar;
        case param::pl1:            return VoiceSetter::modMix;
        case param::fffilter1:      return VoiceSetter::shift;
        case param::envfilter1:     return VoiceSetter::envFilter;
        case param::ss1: case param::sv1:
            return VoiceSetter::noise;
        case param::gliderate:      return VoiceSetter::glideTime;
        case param::pbrange:        return VoiceSetter::pitchBendRange;
        // Every other index, including values outside the param:: table, maps to none, so a caller
        // needs no range check before asking.
        default:                    return VoiceSetter::none;
    }
}
