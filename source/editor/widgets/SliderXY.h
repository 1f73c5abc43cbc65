#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quenlor
{
/** A square pad with a small square handle that sets two parameters at once: across for X,
    upwards for Y. While a mouse button is held on the pad, a 40 ms timer writes the handle's
    position to the parameters inside one change gesture (begun at the press, ended at the
    release, which also writes the release point); at all other times the handle follows the
    parameters, so automation, presets and knob moves show on the pad. The arrow keys move the
    handle and write both parameters as one gesture. The held handle pulses towards white. */
class SliderXY : public juce::Component,
                 private juce::Timer
{
public:
    SliderXY();
    ~SliderXY() override;

    /** Bounds in the panel and the handle size (a tenth of the width); called once. */
    void setupPad();

    /** Clamps and places the handle at (x, y), computes normX and normY, repaints. */
    void setHandlePosition (float x, float y);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;

    /** One tick of the pad's timer: write (held) or follow (free). Public for tests and for an
        owner that ticks the pad. */
    void timerCallback() override;

    /** Stops the pad's own timer: the owner calls `timerCallback` every `timerIntervalMs` from
        a timer it runs anyway, so that one wakeup serves both. */
    void takeTicksFromOwner() { stopTimer(); }

    /** True while one of the desktop's mouse sources has a button down on the pad (or on a
        component inside it). */
    bool isHeld() const;

    float getNormX() const noexcept { return normX; }
    float getNormY() const noexcept { return normY; }
    float getPulse() const noexcept { return pulse; }
    juce::Rectangle<float> getHandleBounds() const noexcept { return handleBounds; }
    float getHandleSize() const noexcept { return handleSize; }

    /** The parameters the pad moves; set by the owner, owned by the processor. The pad
        neither writes nor follows while either is null. */
    juce::RangedAudioParameter* xParameter = nullptr;
    juce::RangedAudioParameter* yParameter = nullptr;

    static constexpr int timerIntervalMs = 40;
    static constexpr juce::uint32 frameColour = 0xff111111;

private:
    bool hasParameters() const noexcept { return xParameter != nullptr && yParameter != nullptr; }

    /** The handle's move for an arrow key without shift, ctrl or alt; none for other keys. */
    std::optional<juce::Point<float>> arrowStep (const juce::KeyPress&) const;
    void writeParameters();
    void beginGesture();
    void endGesture();
    void followParameters();
    void stepPulse();
    void repaintHandle();
    juce::Colour pulsedHandleColour() const;
    void paintGuides (juce::Graphics&, float w, float h);

    float handleX = 0.0f, handleY = 0.0f;
    juce::Rectangle<float> handleBounds { 0.0f, 0.0f, 10.0f, 10.0f };
    bool pulseFalling = false;
    float normX = 0.0f, normY = 0.0f;
    float handleSize = 1.0f;
    float handleHalf = 0.5f;
    juce::Colour backgroundColour, lineColour, outlineColour, handleColour;
    float pulse = 0.0f;

    juce::RangedAudioParameter* gestureX = nullptr;   // the parameters of the open gesture
    juce::RangedAudioParameter* gestureY = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderXY)
};
} // namespace quenlor
