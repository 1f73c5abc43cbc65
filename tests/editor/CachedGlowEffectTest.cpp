// The toggles' glow: drawn to the same pixels as the framework's glow effect, and blurred again
// only when the toggle's picture changes (its size, state or colours), not at every paint.

#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/widgets/ClickToggle.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace quenlor;
using namespace nemora::test;

namespace
{
/** Paints the component onto a background at the given scale, as a display of that scale does. */
juce::Image paintOnPanel (juce::Component& component, float scale)
{
    const auto w = juce::roundToInt ((float) component.getWidth() * scale);
    const auto h = juce::roundToInt ((float) component.getHeight() * scale);

    return paintImage (w, h, [&] (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xff232323));
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
    });
}

/** A toggle and, beside it, a plain button of the same text carrying the framework's own glow
    with the toggle's properties: what the toggle looked like before its glow was kept. */
class GlowFixture : public ::testing::Test
{
protected:
    OrlithLookAndFeel_V2 laf;
    ClickToggle toggle { "HQ" };
    juce::TextButton reference { "HQ" };
    juce::GlowEffect frameworkGlow;

    void SetUp() override
    {
        frameworkGlow.setGlowProperties (ClickToggle::glowRadius, juce::Colour (ClickToggle::glowColour), {});
        reference.setComponentEffect (&frameworkGlow);

        for (juce::Button* button : { static_cast<juce::Button*> (&toggle), static_cast<juce::Button*> (&reference) })
        {
            button->setLookAndFeel (&laf);
            button->setSize (40, 14);
        }
    }

    void TearDown() override
    {
        reference.setComponentEffect (nullptr);
        toggle.setLookAndFeel (nullptr);
        reference.setLookAndFeel (nullptr);
    }

    /** Applies a change to both buttons. */
    void change (const std::function<void (juce::Button&)>& apply)
    {
        apply (toggle);
        apply (reference);
    }
};

TEST_F (GlowFixture, DrawsTheFrameworksGlowPixelForPixelAtEveryPaint)
{
    for (auto scale : { 1.0f, 2.0f, 1.0f })
    {
        for (bool on : { false, true, false })
        {
            change ([on] (juce::Button& b) { b.setToggleState (on, juce::dontSendNotification); });

            // The second paint comes from the kept blur.
            for (int paint = 0; paint < 2; ++paint)
                EXPECT_EQ (differingPixels (paintOnPanel (toggle, scale), paintOnPanel (reference, scale)), 0)
                    << "scale " << scale << ", state " << on << ", paint " << paint;
        }
    }
}

struct GlowStep
{
    const char* name;
    std::function<void (juce::Button&)> apply;
    bool blursAgain;
};

void PrintTo (const GlowStep& step, std::ostream* os) { *os << step.name; }

class GlowKeptTest : public GlowFixture, public ::testing::WithParamInterface<GlowStep> {};

TEST_P (GlowKeptTest, BlursAgainOnlyWhenThePictureChanges)
{
    paintOnPanel (toggle, 1.0f);
    ASSERT_EQ (toggle.getGlow().getBlurCount(), 1);

    change (GetParam().apply);
    const auto afterChange = paintOnPanel (toggle, 1.0f);
    EXPECT_EQ (toggle.getGlow().getBlurCount(), GetParam().blursAgain ? 2 : 1);
    EXPECT_EQ (differingPixels (afterChange, paintOnPanel (reference, 1.0f)), 0);

    paintOnPanel (toggle, 1.0f);
    EXPECT_EQ (toggle.getGlow().getBlurCount(), GetParam().blursAgain ? 2 : 1) << "a further paint of the same picture";
}

INSTANTIATE_TEST_SUITE_P (ClickToggle, GlowKeptTest, ::testing::Values (
    GlowStep { "NothingChanged", [] (juce::Button&) {}, false },
    GlowStep { "AMoveKeepsThePicture", [] (juce::Button& b) { b.setTopLeftPosition (30, 40); }, false },
    GlowStep { "StateOn", [] (juce::Button& b) { b.setToggleState (true, juce::dontSendNotification); }, true },
    GlowStep { "NewSize", [] (juce::Button& b) { b.setSize (52, 14); }, true },
    GlowStep { "NewScheme", [] (juce::Button& b) { b.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffb8b8c6)); }, true },
    GlowStep { "NewText", [] (juce::Button& b) { b.setButtonText ("LQ"); }, true },
    GlowStep { "Disabled", [] (juce::Button& b) { b.setEnabled (false); }, true }),
    CaseName());

TEST (CachedGlowEffect, NewPropertiesAreBlurredAnew)
{
    CachedGlowEffect glow;
    glow.setGlowProperties (6.0f, juce::Colour (0x552222ff));

    juce::Image source (juce::Image::ARGB, 20, 10, true);
    juce::Graphics (source).fillAll (juce::Colours::white);

    auto draw = [&] { paintImage (20, 10, [&] (juce::Graphics& g) { glow.applyEffect (source, g, 1.0f, 1.0f); }); };

    draw();
    draw();
    EXPECT_EQ (glow.getBlurCount(), 1);

    glow.setGlowProperties (3.0f, juce::Colour (0x552222ff));
    draw();
    EXPECT_EQ (glow.getBlurCount(), 2);
}
} // namespace
