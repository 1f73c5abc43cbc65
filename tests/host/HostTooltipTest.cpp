// Two instances of the built Nemora.vst3 in one host, both editors open in windows of the host
// on an Xvfb server that this program starts for itself, one panel dark and one light. The
// pointer and the wheel are driven through the X server's test extension, as a person drives
// them: each panel's tips show at the pointer over it, in its own scheme and whole, and leave
// with the pointer; the wheel turns the knob under the pointer.
//
// A program of its own (not part of NemoraHostTests): the display must be chosen before JUCE
// starts, and the other host tests run headless.

#include "HostScreen.h"
#include "HostWindow.h"
#include "LoadedPlugin.h"
#include "PumpUntil.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

#include <X11/Xlib.h>

using namespace nemora::host;

namespace
{
//==============================================================================
// The panel's controls, in its 804 x 385 layout units, with their tips.
const juce::Point<float> hqSwitch (364.0f, 133.0f), helpButton (225.0f, 133.0f), snapSwitch (25.0f, 8.0f),
                         themeSwitch (796.0f, 8.0f), widthKnob (307.0f, 101.0f), wheelMenu (407.0f, 9.0f);

const juce::String hqTip ("Reduce aliasing and improve tuning");
const juce::String snapTip ("Temporary snap the three Pitch knobs to integer values");
const juce::String wheelMenuTip ("Set ModWheel (CC1) target");
const juce::String helpTip ("The switch set the pitch tracking mode of the wave modulator. On 'off', even with zero 'Width', "
                            "there is still some modulation. To have a pure sine wave please turn ST on and set 'Width' at zero");

/** The colour a scheme's tooltip background shows in the opaque tip window: its highlighted
    fill laid over black (dark 0xff363b61, light 0xccc8c0ff). */
juce::Colour tipBackground (bool dark)
{
    return juce::Colours::black.overlaidWith (juce::Colour (dark ? 0xff363b61 : 0xccc8c0ff));
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** The share of a tip's pixels that the screen still shows where the tip stood, once the screen
    has settled, outside the given windows over it: near 1 when the panel under a tip that went
    was never drawn again (the tip's picture stayed on it). */
float shareOfTipLeftOnScreen (const ShownTip& tip, const std::vector<PopupWindow>& windowsOver = {})
{
    const auto area = tip.window.bounds;
    juce::RectangleList<int> uncovered (area);

    for (const auto& window : windowsOver)
        uncovered.subtract (window.bounds);

    const auto screen = settledScreenPicture (area);
    int same = 0, all = 0;

    for (const auto& part : uncovered)
        for (int y = part.getY(); y < part.getBottom(); ++y)
            for (int x = part.getX(); x < part.getRight(); ++x, ++all)
                if (screen.getPixelAt (x - area.getX(), y - area.getY()) == tip.picture.getPixelAt (x - area.getX(), y - area.getY()))
                    ++same;

    return all > 0 ? (float) same / (float) all : 0.0f;
}

//==============================================================================
/** One instance of the plug-in with its editor open in a window of the host. */
struct Instance
{
    bool dark = true;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    /** The panel is scaled from its layout to the editor's width (1 / 804 per pixel). */
    float scale() const { return (float) editor->getWidth() * 0.0012437811f; }

    juce::Point<int> onScreen (juce::Point<float> layoutPoint) const
    {
        return editor->getScreenPosition() + (layoutPoint * scale()).roundToInt();
    }

    bool holds (juce::Point<int> screenPoint) const { return editor->getScreenBounds().contains (screenPoint); }

    float parameter (const juce::String& name) const
    {
        for (auto* p : plugin->getParameters())
            if (p->getName (100) == name)
                return p->getValue();

        return -1.0f;
    }

    void close()
    {
        editor.reset();
        plugin.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
};

class TwoEditors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (getServerConnection() == nullptr)
            GTEST_SKIP() << "no Xvfb server";
    }

    void TearDown() override
    {
        second.close();
        first.close();
    }

    /** Opens the first instance dark at the top left of the screen and the second light below
        it, both at the given width. */
    void open (int width = 1165)
    {
        ASSERT_NO_FATAL_FAILURE (open (first, true, width, { 0, 0 }));
        ASSERT_NO_FATAL_FAILURE (open (second, false, width, { 0, first.editor->getHeight() + 40 }));
    }

    static void open (Instance& instance, bool dark, int width, juce::Point<int> topLeft)
    {
        productFolder().createDirectory();
        ASSERT_TRUE (productFolder().getChildFile ("Settings.xml").replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ALLSETTINGS>"
            "<SETTING ID=\"glb_wsz\" Value=\"" + juce::String (width) + "\">Window Width</SETTING>"
            "<SETTING ID=\"glb_col\" Value=\"" + juce::String (dark ? 1 : 0) + "\">Colours</SETTING></ALLSETTINGS>\n"));

        instance.dark = dark;
        instance.plugin = loadPlugin (44100.0, 512);
        ASSERT_NE (instance.plugin, nullptr);
        instance.editor.reset (instance.plugin->createEditorIfNeeded());
        ASSERT_NE (instance.editor, nullptr);
        ASSERT_EQ (instance.editor->getWidth(), width);

        instance.editor->setTopLeftPosition (topLeft);
        instance.editor->addToDesktop (0);
        instance.editor->setVisible (true);

        ASSERT_TRUE (pumpUntil ([&instance] { return instance.editor->isShowing() && serverHasSizeOf (*instance.editor); }))
            << "the host's window did not show";
    }

    /** Rests the pointer on a control of a panel and waits for the one tip on the screen to be
        the control's, its picture steady. */
    static std::optional<ShownTip> hover (const Instance& instance, juce::Point<float> control, const juce::String& text)
    {
        const auto pointer = instance.onScreen (control);
        movePointer (pointer);
        return waitForTip (text, pointer, instance.scale());
    }

    /** The tip's picture against the panel's scheme: the scheme's background inside the
        border, top and bottom, white text, and text down to the last of its lines. */
    static void expectDrawnWhole (const Instance& instance, const ShownTip& tip, const juce::String& text, const char* when)
    {
        const auto s = instance.scale();
        const auto& picture = tip.picture;
        const auto background = tipBackground (instance.dark);
        const int x = juce::roundToInt (2.5f * s);

        for (const int y : { juce::roundToInt (2.5f * s), picture.getHeight() / 2, picture.getHeight() - 1 - juce::roundToInt (2.0f * s) })
            EXPECT_TRUE (near (picture.getPixelAt (x, y), background, 2))
                << when << ": at (" << x << ", " << y << ") " << picture.getPixelAt (x, y).toDisplayString (false)
                << " where the " << (instance.dark ? "dark" : "light") << " scheme shows " << background.toDisplayString (false);

        // The text is white (the scheme's highlighted text, in either scheme).
        int lowestTextRow = -1, textPixels = 0;

        for (int y = 0; y < picture.getHeight(); ++y)
            for (int px = 0; px < picture.getWidth(); ++px)
                if (near (picture.getPixelAt (px, y), juce::Colours::white, 16))
                {
                    ++textPixels;
                    lowestTextRow = y;
                }

        EXPECT_GT (textPixels, 20) << when;

        const auto lines = tipLines (text);
        EXPECT_GE ((float) lowestTextRow, (4.0f + 14.0f * (float) (lines - 1)) * s) << when << ": " << lines << " lines";
    }

    Instance first, second;
};
} // namespace

TEST_F (TwoEditors, EachPanelsTipsShowOverItInItsOwnScheme)
{
    ASSERT_NO_FATAL_FAILURE (open());

    auto checkBoth = [this] (const char* when)
    {
        for (auto* instance : { &first, &second, &first })
        {
            if (auto tip = hover (*instance, hqSwitch, hqTip))
                expectDrawnWhole (*instance, *tip, hqTip, when);
        }
    };

    checkBoth ("as opened, the first dark and the second light");

    clickAt (second.onScreen (themeSwitch));
    second.dark = true;
    checkBoth ("the second switched dark");

    clickAt (first.onScreen (themeSwitch));
    first.dark = false;
    checkBoth ("the first switched light");
}

TEST_F (TwoEditors, ATipLeavesWithThePointer)
{
    ASSERT_NO_FATAL_FAILURE (open());

    ASSERT_TRUE (hover (first, snapSwitch, snapTip).has_value());

    // Over the other panel's same switch, only that panel's tip shows, over it.
    const auto tip = hover (second, snapSwitch, snapTip);
    ASSERT_TRUE (tip.has_value());
    EXPECT_TRUE (second.holds (tip->window.bounds.getPosition())) << tip->window.bounds.toString();

    // Away from both panels, none shows, and the panel is drawn again where it stood.
    movePointer (first.editor->getScreenBounds().getBottomRight() + juce::Point<int> (200, 0));
    EXPECT_TRUE (pumpUntil ([] { return shownPopups().empty(); }));
    EXPECT_LT (shareOfTipLeftOnScreen (*tip), 0.5f) << "the tip's picture stays on the panel";
}

class LongerTip : public TwoEditors, public ::testing::WithParamInterface<int> {};

// The pointer goes from a one-line tip straight to the "?" button, whose tip has five lines: the
// shown tip window takes the longer one, at every width of the panel.
TEST_P (LongerTip, ShowsWholeInPlaceOfAShorterOne)
{
    ASSERT_NO_FATAL_FAILURE (open (GetParam()));

    for (auto* instance : { &first, &second })
    {
        ASSERT_TRUE (hover (*instance, hqSwitch, hqTip).has_value());

        if (auto tip = hover (*instance, helpButton, helpTip))
            expectDrawnWhole (*instance, *tip, helpTip, instance->dark ? "dark" : "light");
    }
}

INSTANTIATE_TEST_SUITE_P (Widths, LongerTip, ::testing::Values (600, 1165, 1920),
                          [] (const ::testing::TestParamInfo<int>& width) { return "Width" + std::to_string (width.param); });

// The widest panel in the lower right corner of the screen: the theme switch's tip opens
// towards the middle of the screen, whole on it.
TEST_F (TwoEditors, ATipNearTheScreensEdgeStaysOnIt)
{
    const juce::Point<int> screen (DisplayWidth (getServerConnection(), 0), DisplayHeight (getServerConnection(), 0));
    ASSERT_NO_FATAL_FAILURE (open (first, true, 1920, screen - juce::Point<int> (1920, 921)));

    if (auto tip = hover (first, themeSwitch, "Change Colours"))
    {
        EXPECT_TRUE (juce::Rectangle<int> (0, 0, screen.x, screen.y).contains (tip->window.bounds)) << tip->window.bounds.toString();
        expectDrawnWhole (first, *tip, "Change Colours", "at the edge");
    }
}

TEST_F (TwoEditors, TheWheelTurnsTheKnobUnderThePointer)
{
    ASSERT_NO_FATAL_FAILURE (open());

    // The second panel, opened last, is in front; a click on it keeps it there.
    clickAt (second.onScreen (themeSwitch));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    for (auto [turned, still] : { std::pair<Instance*, Instance*> (&first, &second), std::pair<Instance*, Instance*> (&second, &first) })
    {
        const auto before = turned->parameter ("Width"), other = still->parameter ("Width");
        movePointer (turned->onScreen (widthKnob));
        pumpMessages (200);
        turnWheelUp();

        EXPECT_TRUE (pumpUntil ([&] { return turned->parameter ("Width") > before; }))
            << "the knob under the pointer stayed at " << before;
        EXPECT_EQ (still->parameter ("Width"), other) << "the other panel's knob moved";
    }
}

//==============================================================================
// The host moves the panel's window under the resting pointer, or a window of its own comes over it:
// the shown tip goes with the window's place under the pointer, and no tip shows for a control
// that the pointer is not on. (A tip that stayed covered "Pitch" and "Width" until the next
// click.)
enum class WindowChange { movesALittle, movesAway, isCovered };

void PrintTo (WindowChange change, std::ostream* os)
{
    *os << (change == WindowChange::movesALittle ? "the window moves a little"
            : change == WindowChange::movesAway  ? "the window moves away"
                                                 : "a window of the host comes over it");
}

class WindowUnderATip : public TwoEditors, public ::testing::WithParamInterface<WindowChange>
{
protected:
    /** A window of the host's own, with nothing of the plug-in in it. */
    struct HostWindowOfItsOwn : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkolivegreen); }
    };

    HostWindowOfItsOwn cover;
};

TEST_P (WindowUnderATip, TakesTheTipAway)
{
    ASSERT_NO_FATAL_FAILURE (open());

    const auto pointer = first.onScreen (hqSwitch);
    const auto tip = hover (first, hqSwitch, hqTip);
    ASSERT_TRUE (tip.has_value());

    // Each change leaves the knob "Width" (no tip) or nothing under the pointer.
    const auto toWidth = pointer - first.onScreen (widthKnob);

    switch (GetParam())
    {
        case WindowChange::movesALittle:
            first.editor->setTopLeftPosition (first.editor->getPosition() + toWidth);
            break;

        case WindowChange::movesAway:
            first.editor->setTopLeftPosition (first.editor->getPosition() + juce::Point<int> (first.editor->getWidth() + 20, 0));
            break;

        case WindowChange::isCovered:
            cover.setBounds (juce::Rectangle<int> (300, 200).withCentre (pointer));
            cover.addToDesktop (0);
            cover.setVisible (true);
            ASSERT_TRUE (pumpUntil ([this] { return serverHasSizeOf (cover); }));
            break;
    }

    ASSERT_TRUE (pumpUntil ([] { return shownPopups().empty(); }, 10000))
        << "the tip stayed at " << tip->window.bounds.toString();
    EXPECT_LT (shareOfTipLeftOnScreen (*tip), 0.5f) << "the tip's picture stays on the screen";

    const auto area = tip->window.bounds.getUnion (juce::Rectangle<int> (pointer, pointer)).expanded (160);
    writePicture (settledScreenPicture (area), "tip-after-the-window-changed-" + juce::String ((int) GetParam()));

    EXPECT_TRUE (holdsWhilePumping (1500, [] { return shownPopups().empty(); }))
        << "a tip came back for a control the pointer is not on";
}

INSTANTIATE_TEST_SUITE_P (Changes, WindowUnderATip,
                          ::testing::Values (WindowChange::movesALittle, WindowChange::movesAway, WindowChange::isCovered),
                          [] (const auto& change)
                          {
                              return std::string (change.param == WindowChange::movesALittle ? "MovesALittle"
                                                  : change.param == WindowChange::movesAway  ? "MovesAway"
                                                                                             : "IsCovered");
                          });

// The "MW" menu opened by a click while its tip shows: the tip goes, none stands over the open
// menu, and the panel beside the menu is drawn again where the tip stood.
TEST_F (TwoEditors, NoTipStaysOverAnOpenMenu)
{
    ASSERT_NO_FATAL_FAILURE (open());

    const auto pointer = first.onScreen (wheelMenu);
    const auto tip = hover (first, wheelMenu, wheelMenuTip);
    ASSERT_TRUE (tip.has_value());

    // The menu opens on the press: from the first look at it on, no tip shows.
    clickPointer();
    const auto isTheTip = [&tip] (const PopupWindow& popup) { return popup.bounds == tip->window.bounds; };
    const auto menuIsOpen = [&isTheTip]
    {
        const auto popups = shownPopups();
        return std::any_of (popups.begin(), popups.end(), [&isTheTip] (const auto& popup) { return ! isTheTip (popup); });
    };
    const auto noTipShows = [&isTheTip]
    {
        const auto popups = shownPopups();
        return std::none_of (popups.begin(), popups.end(), isTheTip);
    };

    ASSERT_TRUE (pumpUntil (menuIsOpen, 10000)) << "the menu did not open";
    EXPECT_TRUE (noTipShows()) << "the tip stands with the open menu";
    EXPECT_TRUE (holdsWhilePumping (1500, [&] { return noTipShows() && menuIsOpen(); }))
        << "a tip came back over the open menu, or the menu closed";
    EXPECT_LT (shareOfTipLeftOnScreen (*tip, shownPopups()), 0.5f) << "the tip's picture stays beside the open menu";

    auto area = tip->window.bounds.getUnion (juce::Rectangle<int> (pointer, pointer));

    for (const auto& popup : shownPopups())
        area = area.getUnion (popup.bounds);

    writePicture (settledScreenPicture (area.expanded (40)), "tip-and-open-menu");

    pressKey ("Escape", true);
    pressKey ("Escape", false);
    EXPECT_TRUE (pumpUntil ([] { return shownPopups().empty(); }, 10000)) << "the menu stays open";
}

int main (int argc, char** argv)
{
    // The screen holds two panels of the widest size.
    return runOnOwnScreen (argc, argv, 700, "2200x2000x24");
}
