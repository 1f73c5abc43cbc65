#pragma once

/** The sound parameters a voice takes at the start of every block, in the order in which the
    voice applies them (each group is one setter of SynthVoiceMPE). Unnormalised values. */
struct VoiceParameters
{
    float attack = 0, decay = 0, sustain = 0, release = 0, velo = 0;                  // setAmpEnvelope
    float gain = 0, bandFilter = 0, reso = 0, sat = 0;                                // setBandFilter
    float pitchTrack = 0, width = 0, pitch = 0, start = 0, end = 0, time = 0;         // setOscillatorParameters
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
