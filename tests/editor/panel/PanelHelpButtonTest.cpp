// The panel's "?" button in the scheme in force, through every switch of the theme.

#include "PanelInWindow.h"
#include "common/PaintedImages.h"
#include "editor/widgets/HelpWidget.h"

#include <utility>

using namespace nemora::test;

namespace
{
class PanelHelpButton : public PanelInWindow
{
protected:
    void open()
    {
        openInWindow();
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
        help = findOfType<quenlor::HelpWidget>();
        ASSERT_NE (help, nullptr);
    }

    void clickTheme() { click (*findById ("theme")); }

    /** Checks the button, as the panel paints it, and its text colour against the scheme's own
        button colour (widgetBackground: 0x55111100 dark, 0xaae6e6ff light). The face is
        translucent: left and right of the mark it shows the panel's own colour just outside
        the button through the scheme's. */
    void expectSchemeColours (bool dark, const char* when)
    {
        const auto face = juce::Colour (dark ? 0x55111100 : 0xaae6e6ff);
        const auto picture = paintComponent (panel());
        const auto box = help->getBounds();
        const int y = box.getCentreY();

        for (const auto& [inside, outside] : { std::pair (box.getX() + 1, box.getX() - 1), std::pair (box.getRight() - 2, box.getRight()) })
        {
            const auto behind = picture.getPixelAt (outside, y);
            const auto shown = picture.getPixelAt (inside, y);
            EXPECT_TRUE (coloursNear (shown, composite (face.getARGB(), behind), 1))
                << when << ": face at x " << inside << " is " << shown.toDisplayString (true)
                << " over " << behind.toDisplayString (true);
        }

        // The mark contrasts with the face: white on the dark face, black on the light one.
        const auto mark = help->findColour (juce::TextButton::textColourOffId);
        EXPECT_EQ (mark.getPerceivedBrightness() > 0.5f, dark) << when;
        EXPECT_EQ (mark, face.contrasting (0.9f)) << when;
    }

    quenlor::HelpWidget* help = nullptr;
};
} // namespace

TEST_F (PanelHelpButton, FollowsEverySwitchOfTheScheme)
{
    ASSERT_NO_FATAL_FAILURE (open());
    ASSERT_TRUE (panel().isDarkTheme());
    expectSchemeColours (true, "opened dark");

    clickTheme();
    ASSERT_FALSE (panel().isDarkTheme());
    expectSchemeColours (false, "switched light");

    clickTheme();
    ASSERT_TRUE (panel().isDarkTheme());
    expectSchemeColours (true, "switched back");
}

TEST_F (PanelHelpButton, OpensInTheStoredScheme)
{
    writeSettings ({ { "glb_col", 0 } });
    ASSERT_NO_FATAL_FAILURE (open());
    ASSERT_FALSE (panel().isDarkTheme());
    expectSchemeColours (false, "opened light");
}
