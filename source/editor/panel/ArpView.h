#pragma once

#include "editor/widgets/NameDisplay.h"
#include "editor/widgets/SliderKnob.h"
#include "engine/parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace quenlor
{
/** The small panel with the arpeggiator settings that do not fit on the arpeggiator strip:
    "Mode", "Velo Pattern", "Rate xN ", "Flam or Swing" and "ST jump", each a slider (a
    SliderKnob, which fades as soon as it is disabled) bound to its parameter. The "Flam or
    Swing" slider stays bound but is never shown. Hidden until opened with setShown, which
    fades it in. */
class ArpView : public juce::Component
{
public:
    /** Builds and binds the sliders; with a null tree nothing is bound. */
    explicit ArpView (juce::AudioProcessorValueTreeState* state);
    ~ArpView() override;

    /** Opens (fading in over fadeInMilliseconds) or closes (at once) the view. Opening an open
        view, or closing a closed one, changes nothing. */
    void setShown (bool show);
    bool isShown() const noexcept { return shown; }

    void resized() override;
    void paint (juce::Graphics&) override;

    /** The sliders of parameters 26 to 30, in that order, and their captions. */
    const juce::OwnedArray<juce::Slider>& getSliders() const noexcept { return sliders; }
    const juce::OwnedArray<NameDisplay>& getCaptions() const noexcept { return captions; }

    /** Position of the "Velo Pattern" slider in getSliders(), which the owner enables only while
        velocity modulation is active; -1 until it is built. */
    int getVeloPatternIndex() const noexcept { return veloPatternIndex; }

    /** The slider texts of "Mode" and "Velo Pattern". */
    static juce::String modeText (double value);
    static juce::String veloPatternText (double value);

    static constexpr int firstParameter = param::arpmode;
    static constexpr int lastParameter = param::arpjump;
    static constexpr int hiddenParameter = param::arpshift;
    static constexpr int fadeInMilliseconds = 2000;

private:
    void addParameterControls (int parameterIndex);

    juce::AudioProcessorValueTreeState* valueTreeState;
    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<NameDisplay> captions;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numParameters> attachments;
    bool shown = false;
    int veloPatternIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpView)
};
} // namespace quenlor
