// Two instances of the built Nemora.vst3 in one host, both editors open in windows of the host
// on an Xvfb server that this program starts for itself, one panel dark and one light. The
// pointer and the wheel are driven through the X server's test extension, as a person drives
// them: each panel's tips show at the pointer over it, in its own scheme and whole, and leave
// with the pointer; the wheel turns the knob under the pointer.
//
// A program of its own (not part of NemoraHostTests): the display must be chosen before JUCE
// starts, and the other host tests run headless.

#include "LoadedPlugin.h"
#include "PumpUntil.h"
#include "common/XvfbServer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
using nemora::host::pumpUntil;

bool displayAvailable = false;

/** The test's own connection to the X server: it moves the pointer and reads the windows. */
Display* server = nullptr;

int reportXError (Display*, XErrorEvent* event)
{
    std::cerr << "X error " << (int) event->error_code << " (request " << (int) event->request_code << ")\n";
    return 0;
}

//==============================================================================
// The panel's controls, in its 804 x 385 layout units, with their tips.
const juce::Point<float> hqSwitch (364.0f, 133.0f), helpButton (225.0f, 133.0f), snapSwitch (25.0f, 8.0f),
                         themeSwitch (796.0f, 8.0f), widthKnob (307.0f, 101.0f);

const juce::String hqTip ("Reduce aliasing and improve tuning");
const juce::String snapTip ("Temporary snap the three Pitch knobs to integer values");
const juce::String helpTip ("The switch set the pitch tracking mode of the wave modulator. On 'off', even with zero 'Width', "
                            "there is still some modulation. To have a pure sine wave please turn ST on and set 'Width' at zero");

/** A tip's text in the panel's bold face at height 14, laid out with balanced lines at most 250
    wide. */
juce::TextLayout layoutOf (const juce::String& tip)
{
    static const auto bold = []
    {
        juce::MemoryBlock data;
        juce::File (NEMORA_RESOURCES).getChildFile ("RuvozBold.ttf").loadFileAsData (data);
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }();

    juce::AttributedString text;
    text.setJustification (juce::Justification::centredLeft);
    text.append (tip, juce::Font (bold).withHeight (14.0f));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (text, 250.0f);
    return layout;
}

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

//==============================================================================
/** A tooltip window on the screen: a top-level window that the window manager would leave
    alone (override-redirect), as the plug-in's tip windows are. */
struct ShownTip
{
    ::Window window = 0;
    juce::Rectangle<int> bounds;
    juce::Image picture;
};

std::vector<ShownTip> shownTips()
{
    XSync (server, False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<ShownTip> tips;

    if (XQueryTree (server, DefaultRootWindow (server), &root, &parent, &children, &count) == 0)
        return tips;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes a;

        if (XGetWindowAttributes (server, children[i], &a) != 0 && a.map_state == IsViewable && a.override_redirect)
            tips.push_back ({ children[i], { a.x, a.y, a.width, a.height }, {} });
    }

    if (children != nullptr)
        XFree (children);

    return tips;
}

/** What the window shows, read back from the server. */
juce::Image capture (const ShownTip& tip)
{
    auto* image = XGetImage (server, tip.window, 0, 0, (unsigned int) tip.bounds.getWidth(), (unsigned int) tip.bounds.getHeight(),
                             AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image picture (juce::Image::RGB, tip.bounds.getWidth(), tip.bounds.getHeight(), false);

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint32) (XGetPixel (image, x, y) | 0xff000000)));

    XDestroyImage (image);
    return picture;
}

bool samePicture (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

void movePointer (juce::Point<int> p)
{
    XTestFakeMotionEvent (server, -1, p.x, p.y, CurrentTime);
    XFlush (server);
}

/** Turns the wheel up by one notch. */
void turnWheelUp()
{
    XTestFakeButtonEvent (server, 4, True, CurrentTime);
    XTestFakeButtonEvent (server, 4, False, CurrentTime);
    XFlush (server);
}

void clickAt (juce::Point<int> p)
{
    movePointer (p);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    XTestFakeButtonEvent (server, 1, True, CurrentTime);
    XTestFakeButtonEvent (server, 1, False, CurrentTime);
    XFlush (server);
}

//==============================================================================
juce::File productFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".config").getChildFile ("Quenlor Data").getChildFile ("Nemora");
}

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
        if (! displayAvailable)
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
        instance.plugin = nemora::host::loadPlugin (44100.0, 512);
        ASSERT_NE (instance.plugin, nullptr);
        instance.editor.reset (instance.plugin->createEditorIfNeeded());
        ASSERT_NE (instance.editor, nullptr);
        ASSERT_EQ (instance.editor->getWidth(), width);

        instance.editor->setTopLeftPosition (topLeft);
        instance.editor->addToDesktop (0);
        instance.editor->setVisible (true);

        ASSERT_TRUE (pumpUntil ([&instance]
        {
            auto* peer = instance.editor->getPeer();
            XWindowAttributes a;
            XSync (server, False);
            return peer != nullptr
                && XGetWindowAttributes (server, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), &a) != 0
                && a.map_state == IsViewable && a.width == instance.editor->getWidth() && a.height == instance.editor->getHeight();
        })) << "the host's window did not show";
    }

    /** Rests the pointer on a control of a panel and waits for the one tip on the screen to be
        the control's, its picture steady. Returns that tip, or nothing when it did not come
        (with what was shown instead in the failure).

        The tip is the size of its text and stands beside the pointer, in the panel's scale:
        24 right of it, or 12 left of it when the pointer is right of the screen's middle, and
        6 below it, or 6 above it when the pointer is below the middle (within the framework's
        rounding between the two scales). */
    static std::optional<ShownTip> hover (const Instance& instance, juce::Point<float> control, const juce::String& text)
    {
        const auto pointer = instance.onScreen (control);
        movePointer (pointer);

        const auto s = instance.scale();
        const auto layout = layoutOf (text);
        const juce::Point<float> size ((float) (int) (layout.getWidth() + 14.0f), (float) (int) (layout.getHeight() + 10.0f));
        const auto screenMiddle = juce::Point<float> ((float) DisplayWidth (server, 0), (float) DisplayHeight (server, 0)) / (2.0f * s);
        const auto p = pointer.toFloat() / s;
        const juce::Point<float> corner (p.x > screenMiddle.x ? p.x - size.x - 12.0f : p.x + 24.0f,
                                         p.y > screenMiddle.y ? p.y - size.y - 6.0f : p.y + 6.0f);
        const auto expected = juce::Rectangle<float> (corner.x, corner.y, size.x, size.y) * s;

        std::optional<ShownTip> found;
        juce::Image last;
        int steadyLooks = 0;
        std::vector<ShownTip> shown;

        const auto came = pumpUntil ([&]
        {
            shown = shownTips();

            if (shown.size() != 1 || shown[0].bounds.toFloat().getTopLeft().getDistanceFrom (expected.getTopLeft()) > 6.0f
                || std::abs ((float) shown[0].bounds.getWidth() - expected.getWidth()) > 2.0f
                || std::abs ((float) shown[0].bounds.getHeight() - expected.getHeight()) > 2.0f)
            {
                steadyLooks = 0;
                return false;
            }

            auto picture = capture (shown[0]);
            steadyLooks = samePicture (picture, last) ? steadyLooks + 1 : 0;
            last = picture;

            if (steadyLooks < 3)
                return false;

            found = shown[0];
            found->picture = picture;
            return true;
        });

        if (! came)
        {
            ADD_FAILURE() << "no tip \"" << text.substring (0, 24) << "\" at " << expected.toString() << "; shown:";

            for (const auto& tip : shown)
                ADD_FAILURE() << "  " << tip.bounds.toString() << " " << capture (tip).getPixelAt (2, tip.bounds.getHeight() / 2).toDisplayString (false);
        }

        return found;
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

        const auto lines = layoutOf (text).getNumLines();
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
    if (auto tip = hover (second, snapSwitch, snapTip))
    {
        EXPECT_TRUE (second.holds (tip->bounds.getPosition())) << tip->bounds.toString();
    }

    // Away from both panels, none shows.
    movePointer (first.editor->getScreenBounds().getBottomRight() + juce::Point<int> (200, 0));
    EXPECT_TRUE (pumpUntil ([] { return shownTips().empty(); }));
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
    const juce::Point<int> screen (DisplayWidth (server, 0), DisplayHeight (server, 0));
    ASSERT_NO_FATAL_FAILURE (open (first, true, 1920, screen - juce::Point<int> (1920, 921)));

    if (auto tip = hover (first, themeSwitch, "Change Colours"))
    {
        EXPECT_TRUE (juce::Rectangle<int> (0, 0, screen.x, screen.y).contains (tip->bounds)) << tip->bounds.toString();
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
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
        turnWheelUp();

        EXPECT_TRUE (pumpUntil ([&] { return turned->parameter ("Width") > before; }))
            << "the knob under the pointer stayed at " << before;
        EXPECT_EQ (still->parameter ("Width"), other) << "the other panel's knob moved";
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // The plug-in's own message thread takes over its windows whenever no view of it is open,
    // so Xlib is used from two threads: like every desktop host, initialise it for that first.
    XInitThreads();

    // Listing the tests needs no display. The screen holds two panels of the widest size.
    // The server stops at exit, after the plug-in's own statics: its tooltip keeps a connection
    // of its own to the display for the process's lifetime, which must close before the server
    // goes.
    static nemora::test::XvfbServer xvfb;
    displayAvailable = ! ::testing::GTEST_FLAG (list_tests) && xvfb.start (700, "2200x2000x24");

    const auto home = juce::File::createTempFile ("nemora-host-tooltip-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    if (displayAvailable)
    {
        setenv ("DISPLAY", xvfb.getName().toRawUTF8(), 1);
        XSetErrorHandler (reportXError);
        server = XOpenDisplay (xvfb.getName().toRawUTF8());
        int event = 0, error = 0, major = 0, minor = 0;
        displayAvailable = server != nullptr && XTestQueryExtension (server, &event, &error, &major, &minor);
    }
    else
        setenv ("DISPLAY", ":headless", 1);

    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (server != nullptr)
        XCloseDisplay (server);

    home.deleteRecursively();
    return result;
}
