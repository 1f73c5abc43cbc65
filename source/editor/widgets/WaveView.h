#pragma once

#include "engine/voice/VoiceOscillator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quenlor
{
/** What the voice oscillator makes with the current oscillator settings: a stretch of its own
    oscillator's output, rendered at a rate tied to the view's width and drawn as one line that
    fades out towards both ends, over a faint centre line. It renders only when its owner marks
    it; any other paint (a resize, a rebuilt image buffer) draws the last rendering again. */
class WaveView : public juce::Component
{
public:
    WaveView();

    /** Marks the view for a new rendering and repaints it. */
    void setNeedsRedraw();

    void paint (juce::Graphics&) override;

    /** The values (0 for an output of 1, 1 for -1) of the last rendering, one per sample. */
    const std::vector<float>& getSamples() const noexcept { return samples; }

    /** The line of the last rendering before it is fitted to the view: one point per pixel
        column. */
    const juce::Path& getLine() const noexcept { return line; }

    // The settings, written by the owner. The -1s make the owner's first comparison differ.
    float pitch = -1.0f;         // "Pitch" (qt1), 0..1
    float width = -1.0f;         // 0.98 x "Width" (hr1)
    float pitchMode = -1.0f;     // "PitchTrack" (md1): 0, 1 or 2
    float beating = 0.0f;        // "Beating" (oscfix)
    float modMix = 0.0f;         // "Mod Mix" (pl1)
    bool noiseOn = false;        // "Noise" (ss1 > 0)
    float noiseLevel = 0.1f;     // "Noise Vol" (sv1)

    VoiceOscillator oscillator;
    bool needsRedraw = false;

    static constexpr float maxDrawingFrequency = 8000.0f;

private:
    void render();
    void applySettings (float viewWidth);
    void renderSamples (float viewWidth);
    void buildLine (int columns, int height);
    void drawLine (juce::Graphics&, float w, float h) const;

    std::vector<float> samples;
    juce::Path line;
    bool hasRendering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveView)
};
} // namespace quenlor
