// A panel slider shows its enabled state from its first paint in that state: a disabled track
// slider of the panel's look is 40 % opaque as a whole at once, not only from the paint after.

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"
#include "editor/widgets/SliderKnob.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace quenlor;
using namespace nemora::test;

namespace
{
/** A knob in a holder, as on the panel: the knob takes the holder's look, and the holder's
    paint applies the knob's alpha (a component painted on its own ignores it). */
struct KnobHolder : public juce::Component
{
    explicit KnobHolder (bool withLook = true)
    {
        if (withLook)
            setLookAndFeel (&look);

        knob.setSliderStyle (juce::Slider::LinearHorizontal);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.6, juce::dontSendNotification);
        // Laid out once it has the holder's look, whose thumb decides the track's ends.
        addAndMakeVisible (knob);
        setSize (160, 24);
        knob.setBounds (getLocalBounds());
    }

    ~KnobHolder() override { setLookAndFeel (nullptr); }

    juce::Image paintHolder() { return paintComponent (*this); }

    OrlithLookAndFeel_V1 look;
    SliderKnob knob;
};

/** The sum of the alphas of a picture: a fade to 40 % leaves 40 % of it. */
double alphaSum (const juce::Image& image)
{
    double sum = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt (x, y).getAlpha();

    return sum;
}

struct FadeCase
{
    const char* name;
    bool withLook;                             // the holder has the panel's look from the start
    std::function<void (KnobHolder&)> change;  // brings the knob into its state, painting on the way
    double expectedShare;                      // of an enabled knob's alpha
};

void PrintTo (const FadeCase& c, std::ostream* os) { *os << c.name; }

class SliderKnobFade : public ::testing::TestWithParam<FadeCase> {};
} // namespace

TEST_P (SliderKnobFade, TheFirstPaintShowsTheState)
{
    const auto& c = GetParam();

    KnobHolder enabled;
    const auto reference = alphaSum (enabled.paintHolder());
    ASSERT_GT (reference, 0.0);

    KnobHolder holder (c.withLook);
    c.change (holder);

    const auto first = holder.paintHolder();
    const auto second = holder.paintHolder();

    EXPECT_NEAR (alphaSum (first) / reference, c.expectedShare, 0.01);
    EXPECT_EQ (differingPixels (first, second), 0) << "the first paint shows what the next one does";
}

INSTANTIATE_TEST_SUITE_P (Changes, SliderKnobFade, ::testing::Values (
    FadeCase { "DisabledBeforeItsFirstPaint", true, [] (KnobHolder& h) { h.knob.setEnabled (false); }, 0.4 },
    FadeCase { "DisabledAfterAPaint", true, [] (KnobHolder& h)
               {
                   h.paintHolder();
                   h.knob.setEnabled (false);
               }, 0.4 },
    FadeCase { "EnabledAgainAfterAFadedPaint", true, [] (KnobHolder& h)
               {
                   h.knob.setEnabled (false);
                   h.paintHolder();
                   h.knob.setEnabled (true);
               }, 1.0 },
    FadeCase { "ItsParentDisabled", true, [] (KnobHolder& h)
               {
                   h.paintHolder();
                   h.setEnabled (false);
               }, 0.4 },
    FadeCase { "AddedToADisabledParent", true, [] (KnobHolder& h)
               {
                   h.removeChildComponent (&h.knob);
                   h.setEnabled (false);
                   h.addAndMakeVisible (h.knob);
               }, 0.4 },
    FadeCase { "GivenThePanelsLookWhileDisabled", false, [] (KnobHolder& h)
               {
                   h.knob.setEnabled (false);
                   h.paintHolder();
                   h.setLookAndFeel (&h.look);
               }, 0.4 },
    FadeCase { "TurnedFromABarToATrackWhileDisabled", true, [] (KnobHolder& h)
               {
                   h.knob.setSliderStyle (juce::Slider::LinearBar);
                   h.knob.setEnabled (false);
                   h.paintHolder();
                   h.knob.setSliderStyle (juce::Slider::LinearHorizontal);
               }, 0.4 }),
    CaseName {});
