/*
 * Declares the instrument's voice on the gin framework voice. It has a prepare step, a group of
 * per-block setters that the processor calls in a fixed order with unnormalised values, a
 * pitch-wheel conversion, and the framework's note and render overrides.
 */
#pragma once

#include "engine/GinSynthesiserVoice.h"

/** One voice of the instrument. */
class SynthVoiceMPE : public gin::SynthesiserVoice
{
public:
    SynthVoiceMPE() = default;

    void prepareVoice (double sampleRate, int blockSize, int numChannels, bool glideOn);

    // Per-block parameter push, in this order (the processor calls every one of them).
    void setAmpEnvelope (float attack, float decay, float sustain, float release, float velo);
    void setBandFilter (float gain, float bandFilter, float reso, float sat);
    void setOscillatorParameters (float pitchTrack, float width, float pitch, float start, float end, float time);
    void setLfoParameters (float wave, float rate, float pitchDepth, float depth2, float mixDepth, float gainDepth, float shiftDepth);
    void setFastEnv (float fastEnv, float send2Width, float envHar);
    void setOversampling (float oversampled);
    void setBeating (float beating);
    void setKeyGainCurve (float keyNum, float gainAtKey);
    void setVeloHar (float veloHar);
    void setModMix (float modMix);
    void setShift (float shiftSemitones);
    void setEnvFilter (float envFilter);
    void setNoise (float noise, float noiseVol);
    void setGlideTime (float glideMs);
    void setPitchBendRange (float semitones);

    /** Pitch-wheel value 0..16383 to the oscillator's bend ratio (exactly 1 at 8192). */
    void pitchBendRatio (int wheelValue);

    // Framework voice operations.
    void noteStarted() override;
    void noteStopped (bool allowTailOff) override;
    // Pressure, pitch-bend, timbre and key-state changes of a sounding note have no effect on the
    // voice.
    void notePressureChanged() override {}
    void notePitchbendChanged() override {}
    void noteTimbreChanged() override {}
    void noteKeyStateChanged() override {}
    // The double-precision render is empty, so a double buffer receives nothing from this voice.
    void renderNextBlock (juce::AudioBuffer<double>&, int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;

    void retriggerNote() override;
    float getCurrentNote() override { return currentNote; }

private:
    // Starts at -1; getCurrentNote reports this value until something assigns it.
    float currentNote = -1.0f;

    // Copying is disabled, and the leak detector counts live instances in debug builds.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoiceMPE)
};
