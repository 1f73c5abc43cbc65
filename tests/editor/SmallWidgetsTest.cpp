// The glowing toggle, the caption and the help button.

#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"
#include "editor/widgets/ClickToggle.h"
#include "editor/widgets/HelpWidget.h"
#include "editor/widgets/NameDisplay.h"

#include <gtest/gtest.h>

using namespace quenlor;
using namespace nemora::test;

namespace
{
TEST (ClickToggle, FlipsOnEveryClickWithoutOwnerCode)
{
    HeadlessWindow window (200, 100);
    // The constructor's text becomes the button text, and the toggle starts off.
    ClickToggle toggle ("Noise");
    toggle.setBounds (20, 20, 56, 14);
    window.addAndMakeVisible (toggle);

    EXPECT_EQ (toggle.getButtonText(), "Noise");
    EXPECT_FALSE (toggle.getToggleState());

    // No onClick or listener is set, so the flip comes from the toggle itself.
    window.click (window.centreOf (toggle));
    EXPECT_TRUE (toggle.getToggleState());

    window.click (window.centreOf (toggle));
    EXPECT_FALSE (toggle.getToggleState());
}

TEST (ClickToggle, GlowsBlueInBothStates)
{
    OrlithLookAndFeel_V2 laf;
    ClickToggle toggle ("HQ");
    // A plain TextButton with the same look, size and state is the reference; pixels bluer than it
    // show the glow.
    juce::TextButton plain ("HQ");

    // The casts give the initializer list a single element type.
    for (juce::Button* button : { static_cast<juce::Button*> (&toggle), static_cast<juce::Button*> (&plain) })
    {
        button->setLookAndFeel (&laf);
        button->setSize (40, 14);
    }

    EXPECT_TRUE (toggle.isPaintingUnclipped());

    for (bool on : { false, true })
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        plain.setToggleState (on, juce::dontSendNotification);
        const auto glowing = paintComponent (toggle);
        const auto bare = paintComponent (plain);

        // The glow shows through the translucent face (off) and round the opaque one (on).
        int bluer = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 40; ++x)
                if (glowing.getPixelAt (x, y).getBlue() > bare.getPixelAt (x, y).getBlue() + 10)
                    ++bluer;

        // More than 20 of the 560 pixels must be bluer, in each state.
        EXPECT_GT (bluer, 20) << "toggle state " << on;
    }

    toggle.setLookAndFeel (nullptr);
    plain.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (NameDisplay, IsAPassiveCentredBufferedCaption)
{
    NameDisplay caption ("Voices");

    EXPECT_EQ (caption.getText(), "Voices");
    EXPECT_TRUE (caption.getName().isEmpty());
    EXPECT_EQ (caption.getJustificationType(), juce::Justification (juce::Justification::centred));
    // Lets the caption's text be squeezed to 90 % of its width to fit.
    EXPECT_FLOAT_EQ (caption.getMinimumHorizontalScale(), 0.9f);
    EXPECT_FALSE (caption.isEditable());
    EXPECT_FALSE (caption.getWantsKeyboardFocus());
    EXPECT_TRUE (caption.isPaintingUnclipped());
    // A cached image is set, so the caption is painted from a buffer.
    EXPECT_NE (caption.getCachedComponentImage(), nullptr);
}

TEST (NameDisplay, AClickReachesTheComponentBeneath)
{
    HeadlessWindow window (120, 60);
    ClickToggle below ("MW");
    below.setBounds (10, 10, 80, 30);
    window.addAndMakeVisible (below);

    NameDisplay caption ("MW");
    caption.setBounds (10, 10, 80, 30);
    // Added last, the caption lies in front of the toggle over the same bounds; the toggle still
    // turns on, so clicks pass through the caption.
    window.addAndMakeVisible (caption);

    window.click ({ 50.0f, 25.0f });
    EXPECT_TRUE (below.getToggleState());
}

//==============================================================================
TEST (HelpWidget, ShowsAQuestionMarkOnItsOwnFace)
{
    OrlithLookAndFeel_V2 laf;
    // Set as the default rather than on the widget, so the widget picks it up itself; the inner
    // block destroys the widget before the default is cleared.
    juce::LookAndFeel::setDefaultLookAndFeel (&laf);

    {
        HelpWidget help;
        help.setTooltip ("The switch set the pitch tracking mode");
        help.setSize (12, 12);

        const auto face = laf.findColour (juce::TextButton::buttonColourId);
        EXPECT_EQ (help.getButtonText(), "?");
        // The question mark's colour is derived from the look's button face.
        EXPECT_EQ (help.findColour (juce::TextButton::textColourOffId), face.contrasting (0.9f));
        EXPECT_EQ (help.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::WaitCursor));
        EXPECT_TRUE (help.isPaintingUnclipped());

        // The face is translucent and the mark opaque, so a pixel's alpha tells how much of it
        // the mark covers. At height 12 the panel face's strokes are under a pixel wide and few
        // pixels are covered whole: count those covered at least half, and check that the most
        // covered one has the mark's colour over the face.
        const auto image = paintComponent (help);
        const auto mark = face.contrasting (0.98f);
        // Below 200, so the face leaves room for a covered pixel's alpha to stand out from it.
        EXPECT_LT (face.getAlpha(), 200);
        // Halfway between the face's alpha and full: with a face alpha of 120, 120 + 135 / 2 = 187
        // counts as half covered.
        const auto halfCovered = (int) face.getAlpha() + (255 - (int) face.getAlpha()) / 2;
        const auto markPixels = countPixels (image, [&] (juce::Colour c) { return c.getAlpha() >= halfCovered; });
        EXPECT_GT (markPixels, 3);

        // Starts from the corner pixel and keeps the first pixel of highest alpha, since ties do
        // not replace it.
        auto mostCovered = image.getPixelAt (0, 0);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > mostCovered.getAlpha())
                    mostCovered = image.getPixelAt (x, y);

        // The tolerance of 30 allows for the mark covering even this pixel only partly.
        EXPECT_TRUE (hasColourOf (mostCovered, face.overlaidWith (mark), 30)) << mostCovered.toString();
        EXPECT_GT (image.getPixelAt (1, 6).getAlpha(), 0);   // the face reaches the left edge
    }

    // Restores the default so later tests do not paint with this look, which is destroyed when the
    // test ends.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace
