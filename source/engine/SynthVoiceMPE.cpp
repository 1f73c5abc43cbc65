/*
 * Gives the voice its framework operations. Prepare passes the sample rate to the framework voice,
 * a note start clears the stolen flag, a note stop clears the current note, and rendering writes
 * nothing to the buffer.
 */
#include "engine/SynthVoiceMPE.h"

// Placeholder voice: silent until the voice path is built.
void SynthVoiceMPE::prepareVoice (double sampleRate, int, int, bool) { setCurrentSampleRate (sampleRate); }
void SynthVoiceMPE::setAmpEnvelope (float, float, float, float, float) {}
void SynthVoiceMPE::setBandFilter (float, float, float, float) {}
void SynthVoiceMPE::setOscillatorParameters (float, float, float, float, float, float) {}
void SynthVoiceMPE::setLfoParameters (float, float, float, float, float, float, float) {}
void SynthVoiceMPE::setFastEnv (float, float, float) {}
void SynthVoiceMPE::setOversampling (float) {}
void SynthVoiceMPE::setBeating (float) {}
void SynthVoiceMPE::setKeyGainCurve (float, float) {}
void SynthVoiceMPE::setVeloHar (float) {}
void SynthVoiceMPE::setModMix (float) {}
void SynthVoiceMPE::setShift (float) {}
void SynthVoiceMPE::setEnvFilter (float) {}
void SynthVoiceMPE::setNoise (float, float) {}
void SynthVoiceMPE::setGlideTime (float) {}
void SynthVoiceMPE::setPitchBendRange (float) {}
void SynthVoiceMPE::pitchBendRatio (int) {}
void SynthVoiceMPE::noteStarted() { stolen = false; }
// The allowTailOff flag is ignored: the note is cleared at once, whatever the caller asks.
void SynthVoiceMPE::noteStopped (bool) { clearCurrentNote(); }
void SynthVoiceMPE::renderNextBlock (juce::AudioBuffer<float>&, int, int) {}
void SynthVoiceMPE::retriggerNote() {}
