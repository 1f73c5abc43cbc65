// The arpeggiator view: its sliders, their texts and bindings, its layout, its paint and its
// fade.

#include "PanelTestSupport.h"
#include "common/CaseName.h"
#include "common/HeadlessWindow.h"
#include "common/PaintedImages.h"
#include "common/ProcessorHarness.h"
#include "editor/panel/ArpView.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace quenlor;
using namespace nemora::test;

namespace
{
/** The slider's text box, the one label child a slider with a text box has. */
juce::Label* textBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

juce::String shownText (juce::Slider& slider)
{
    auto* box = textBoxOf (slider);
    return box != nullptr ? box->getText() : juce::String ("<no text box>");
}

/** Position of a parameter's slider and caption in the view. */
int positionOf (int parameterIndex) { return parameterIndex - param::arpmode; }

/** A real processor with the view on its parameter tree, laid out as the panel places it,
    in a headless window so that mouse gestures take the framework's road. */
struct BoundView
{
    BoundView()
    {
        view.setBounds (348, 146, 250, 92);
        window.addChildComponent (view);
        view.setVisible (true);
        undoManager().clearUndoHistory();
    }

    juce::UndoManager& undoManager() { return harness.processor().undoManager; }
    juce::Slider& slider (int parameterIndex) { return *view.getSliders()[positionOf (parameterIndex)]; }
    float parameter (int parameterIndex) { return harness.processor().rawParameterValues[(size_t) parameterIndex]->load(); }

    /** The parameter tree writes changed values into its state (and so into the undo
        history) on its own timer; a state copy does it at once. */
    void flushToTree() { harness.processor().parameters.copyState(); }

    /** A point on a slider's track, `fraction` of the way along, in window coordinates. */
    juce::Point<float> onTrack (int parameterIndex, float fraction)
    {
        auto& s = slider (parameterIndex);
        const auto local = juce::Point<float> (fraction * (float) s.getWidth(), 6.0f);
        return window.getLocalPoint (&s, local);
    }

    void dragAcross (int parameterIndex, float fromFraction, float toFraction)
    {
        window.pressMouse (onTrack (parameterIndex, fromFraction));
        window.dragMouse (onTrack (parameterIndex, (fromFraction + toFraction) / 2.0f));
        window.dragMouse (onTrack (parameterIndex, toFraction));
        window.releaseMouse (onTrack (parameterIndex, toFraction));
    }

    PanelLookAndFeel look;
    ProcessorHarness harness;
    HeadlessWindow window { 804, 385 };
    ArpView view { &harness.processor().parameters };
};

//==============================================================================
TEST (ArpView, BuildsCaptionedSlidersForTheArpeggiatorSettings)
{
    PanelLookAndFeel look;
    ArpView view (nullptr);

    const juce::StringArray ids { "arpmode", "arpVelo", "arpmult", "arpshift", "arpjump" };
    const juce::StringArray names { "Mode", "Velo Pattern", "Rate xN ", "Flam or Swing", "ST jump" };

    ASSERT_EQ (view.getSliders().size(), 5);
    ASSERT_EQ (view.getCaptions().size(), 5);

    for (int j = 0; j < 5; ++j)
    {
        auto& slider = *view.getSliders()[j];
        auto& caption = *view.getCaptions()[j];

        EXPECT_EQ (slider.getComponentID(), ids[j]);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxOutlineColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (caption.getText(), names[j]);
        EXPECT_FLOAT_EQ (caption.getMinimumHorizontalScale(), 0.5f);
        EXPECT_EQ (caption.getJustificationType(), juce::Justification (juce::Justification::centred));
    }

    EXPECT_EQ (view.getVeloPatternIndex(), 1);
    EXPECT_EQ (view.getSliders()[view.getVeloPatternIndex()]->getComponentID(), "arpVelo");
    EXPECT_FALSE (view.isVisible());
    EXPECT_FALSE (view.isShown());
    EXPECT_TRUE (view.isPaintingUnclipped());
}

//==============================================================================
struct TextCase
{
    const char* name;
    int parameter;
    float value;
    const char* text;
};

void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }

class ArpViewTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P (ArpViewTextTest, SliderShowsTheValueText)
{
    const auto& c = GetParam();
    BoundView bound;
    bound.view.setSize (250, 92);

    // From the host's side, as automation or a preset would set it.
    bound.harness.setParameter (c.parameter, c.value);

    EXPECT_FLOAT_EQ ((float) bound.slider (c.parameter).getValue(), c.value);
    EXPECT_EQ (shownText (bound.slider (c.parameter)), juce::String::fromUTF8 (c.text));
}

INSTANTIATE_TEST_SUITE_P (
    Texts, ArpViewTextTest,
    ::testing::Values (TextCase { "ModeUp", param::arpmode, 0.0f, "up" },
                       TextCase { "ModeDown", param::arpmode, 1.0f, "down" },
                       TextCase { "ModeUpAndDown", param::arpmode, 2.0f, "up&down" },
                       TextCase { "ModeDownAndUp", param::arpmode, 3.0f, "down&up" },
                       TextCase { "ModeRandom", param::arpmode, 4.0f, "random" },
                       TextCase { "ModeChord", param::arpmode, 5.0f, "chord" },
                       TextCase { "VeloOff", param::arpVelo, 0.0f, "off" },
                       TextCase { "VeloFirst", param::arpVelo, 1.0f, "first" },
                       TextCase { "VeloOdd", param::arpVelo, 2.0f, "odd" },
                       TextCase { "VeloEven", param::arpVelo, 3.0f, "even" },
                       TextCase { "VeloRandom", param::arpVelo, 4.0f, "random" },
                       TextCase { "RateTimesOne", param::arpmult, 1.0f, "1" },
                       TextCase { "RateTimesTwelve", param::arpmult, 12.0f, "12" },
                       TextCase { "SwingNegative", param::arpshift, -20.0f, " -20 %" },
                       TextCase { "SwingZero", param::arpshift, 0.0f, " 0 %" },
                       TextCase { "SwingPositive", param::arpshift, 35.0f, "+35 %" },
                       TextCase { "JumpDown", param::arpjump, -12.0f, "-12" },
                       TextCase { "JumpUp", param::arpjump, 7.0f, "7" }),
    CaseName());

TEST (ArpView, ModeAndVeloTextsWrapAroundTheirLists)
{
    EXPECT_EQ (ArpView::modeText (3.7), "down&up");
    EXPECT_EQ (ArpView::modeText (6.0), "up");
    EXPECT_EQ (ArpView::modeText (11.0), "chord");
    EXPECT_EQ (ArpView::veloPatternText (4.9), "random");
    EXPECT_EQ (ArpView::veloPatternText (7.0), "odd");
}

TEST (ArpView, WithoutATreeTheSlidersMoveFreely)
{
    PanelLookAndFeel look;
    ArpView view (nullptr);
    view.setSize (250, 92);
    auto& mode = *view.getSliders()[0];

    mode.setValue (7.0);   // the framework's own range, 0 to 10

    EXPECT_DOUBLE_EQ (mode.getValue(), 7.0);
    EXPECT_EQ (shownText (mode), "down");
}

//==============================================================================
TEST (ArpView, FlamOrSwingIsBoundButNeverShown)
{
    BoundView bound;
    auto& view = bound.view;
    auto& swing = bound.slider (param::arpshift);
    auto* swingCaption = view.getCaptions()[positionOf (param::arpshift)];

    auto checkHidden = [&] (const char* when)
    {
        EXPECT_FALSE (swing.isVisible()) << when;
        EXPECT_EQ (swingCaption->getParentComponent(), nullptr) << when;

        for (int i : { param::arpmode, param::arpVelo, param::arpmult, param::arpjump })
        {
            EXPECT_TRUE (bound.slider (i).isVisible()) << when << " " << i;
            EXPECT_EQ (view.getCaptions()[positionOf (i)]->getParentComponent(), &view) << when << " " << i;
            EXPECT_TRUE (view.getCaptions()[positionOf (i)]->isVisible()) << when << " " << i;
        }
    };

    checkHidden ("after layout");
    view.setShown (true);
    view.setSize (400, 120);
    checkHidden ("after a resize");
    view.setSize (250, 92);
    checkHidden ("after a second resize");

    // Still bound: a value set by the host reaches the hidden slider and back.
    bound.harness.setParameter (param::arpshift, -20.0f);
    EXPECT_DOUBLE_EQ (swing.getValue(), -20.0);
    swing.setValue (10.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (bound.parameter (param::arpshift), 10.0f);
}

//==============================================================================
struct LayoutCase
{
    const char* name;
    int width;
    std::array<juce::Rectangle<int>, 5> captions, sliders;
};

void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ArpViewLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (ArpViewLayoutTest, PlacesCaptionsAndSlidersInTwoRows)
{
    const auto& c = GetParam();
    PanelLookAndFeel look;
    ArpView view (nullptr);
    view.setSize (c.width, 92);

    for (int j = 0; j < 5; ++j)
    {
        auto& slider = *view.getSliders()[j];
        EXPECT_EQ (view.getCaptions()[j]->getBounds(), c.captions[(size_t) j]) << j;
        EXPECT_EQ (slider.getBounds(), c.sliders[(size_t) j]) << j;

        // Text box below, editable, 84 x 14, in the plain default sans-serif at height 12.
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow) << j;
        EXPECT_TRUE (slider.isTextBoxEditable()) << j;
        EXPECT_EQ (slider.getTextBoxWidth(), 84) << j;
        EXPECT_EQ (slider.getTextBoxHeight(), 14) << j;

        auto* box = textBoxOf (slider);
        ASSERT_NE (box, nullptr) << j;
        EXPECT_FLOAT_EQ (box->getFont().getHeight(), 12.0f) << j;
        EXPECT_EQ (box->getFont().getTypefaceName(), juce::Font::getDefaultSansSerifFontName()) << j;
        EXPECT_FALSE (box->getFont().isBold()) << j;
    }
}

// Columns at a, 2a + 84 and 3a + 168 with a = (width - 252) / 4 taken toward zero; the lower
// row holds "Flam or Swing" (hidden) under the third column and "ST jump" under the first.
INSTANTIATE_TEST_SUITE_P (
    Widths, ArpViewLayoutTest,
    ::testing::Values (
        LayoutCase { "PanelWidth250", 250,
                     { { { 0, 4, 84, 14 }, { 84, 4, 84, 14 }, { 168, 4, 84, 14 }, { 168, 49, 84, 14 }, { 0, 49, 84, 14 } } },
                     { { { 0, 18, 84, 27 }, { 84, 18, 84, 27 }, { 168, 18, 84, 27 }, { 168, 63, 84, 27 }, { 0, 63, 84, 27 } } } },
        LayoutCase { "Wider300", 300,
                     { { { 12, 4, 84, 14 }, { 108, 4, 84, 14 }, { 204, 4, 84, 14 }, { 204, 49, 84, 14 }, { 12, 49, 84, 14 } } },
                     { { { 12, 18, 84, 27 }, { 108, 18, 84, 27 }, { 204, 18, 84, 27 }, { 204, 63, 84, 27 }, { 12, 63, 84, 27 } } } },
        LayoutCase { "Narrower238", 238,
                     { { { -3, 4, 84, 14 }, { 78, 4, 84, 14 }, { 159, 4, 84, 14 }, { 159, 49, 84, 14 }, { -3, 49, 84, 14 } } },
                     { { { -3, 18, 84, 27 }, { 78, 18, 84, 27 }, { 159, 18, 84, 27 }, { 159, 63, 84, 27 }, { -3, 63, 84, 27 } } } }),
    CaseName());

//==============================================================================
TEST (ArpView, SliderGesturesSetTheParametersWithOneUndoStepEach)
{
    BoundView bound;
    auto& undo = bound.undoManager();

    bound.dragAcross (param::arpmode, 0.02f, 2.0f);   // past the right end: the maximum
    bound.flushToTree();
    EXPECT_FLOAT_EQ (bound.parameter (param::arpmode), 5.0f);
    EXPECT_EQ (shownText (bound.slider (param::arpmode)), "chord");

    bound.dragAcross (param::arpjump, 0.5f, -1.0f);   // past the left end: the minimum
    bound.flushToTree();
    EXPECT_FLOAT_EQ (bound.parameter (param::arpjump), -12.0f);
    EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1);

    // Each gesture undoes as one step, and the sliders follow the parameters back.
    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (bound.parameter (param::arpjump), 0.0f);
    EXPECT_DOUBLE_EQ (bound.slider (param::arpjump).getValue(), 0.0);
    EXPECT_FLOAT_EQ (bound.parameter (param::arpmode), 5.0f);

    ASSERT_TRUE (undo.undo());
    EXPECT_FLOAT_EQ (bound.parameter (param::arpmode), 0.0f);
    EXPECT_EQ (shownText (bound.slider (param::arpmode)), "up");
    EXPECT_FALSE (undo.canUndo());

    ASSERT_TRUE (undo.redo());
    EXPECT_FLOAT_EQ (bound.parameter (param::arpmode), 5.0f);
    EXPECT_EQ (shownText (bound.slider (param::arpmode)), "chord");
}

TEST (ArpView, HostChangesMoveTheSliders)
{
    BoundView bound;

    bound.harness.setParameter (param::arpVelo, 4.0f);
    bound.harness.setParameter (param::arpmult, 3.0f);
    bound.harness.setParameter (param::arpjump, -5.0f);

    EXPECT_DOUBLE_EQ (bound.slider (param::arpVelo).getValue(), 4.0);
    EXPECT_EQ (shownText (bound.slider (param::arpVelo)), "random");
    EXPECT_DOUBLE_EQ (bound.slider (param::arpmult).getValue(), 3.0);
    EXPECT_DOUBLE_EQ (bound.slider (param::arpjump).getValue(), -5.0);
    EXPECT_EQ (shownText (bound.slider (param::arpjump)), "-5");
}

//==============================================================================
struct ResetCase
{
    const char* name;
    int parameter;
    float moved, defaultValue;
    bool altClick;
};

void PrintTo (const ResetCase& c, std::ostream* os) { *os << c.name; }

class ArpViewResetTest : public ::testing::TestWithParam<ResetCase> {};

TEST_P (ArpViewResetTest, ReturnsToTheDefaultInOneUndoStep)
{
    const auto& c = GetParam();
    BoundView bound;
    bound.harness.setParameter (c.parameter, c.moved);
    bound.flushToTree();
    bound.undoManager().clearUndoHistory();

    const auto point = bound.onTrack (c.parameter, 0.9f);

    if (c.altClick)
    {
        // Mouse events take their keyboard modifiers from the framework's current ones.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);
        bound.window.click (point);
        juce::ModifierKeys::currentModifiers = {};
    }
    else
    {
        bound.window.click (point);
        bound.window.click (point);
    }

    bound.flushToTree();
    EXPECT_FLOAT_EQ (bound.parameter (c.parameter), c.defaultValue);
    EXPECT_DOUBLE_EQ (bound.slider (c.parameter).getValue(), (double) c.defaultValue);

    ASSERT_TRUE (bound.undoManager().undo());
    EXPECT_FALSE (bound.undoManager().canUndo());
}

INSTANTIATE_TEST_SUITE_P (
    Defaults, ArpViewResetTest,
    ::testing::Values (ResetCase { "ModeDoubleClick", param::arpmode, 4.0f, 0.0f, false },
                       ResetCase { "JumpDoubleClick", param::arpjump, 9.0f, 0.0f, false },
                       ResetCase { "RateAltClick", param::arpmult, 6.0f, 1.0f, true },
                       ResetCase { "VeloAltClick", param::arpVelo, 3.0f, 0.0f, true }),
    CaseName());

TEST (ArpView, WithoutATreeADoubleClickStillReturnsToTheDefault)
{
    PanelLookAndFeel look;
    HeadlessWindow window (804, 385);
    ArpView view (nullptr);
    view.setBounds (348, 146, 250, 92);
    window.addAndMakeVisible (view);

    auto& rate = *view.getSliders()[positionOf (param::arpmult)];
    rate.setValue (6.0);
    const auto point = window.getLocalPoint (&rate, juce::Point<float> (0.8f * (float) rate.getWidth(), 6.0f));
    window.click (point);
    window.click (point);

    EXPECT_DOUBLE_EQ (rate.getValue(), 1.0) << "the table's default of \"Rate xN \"";
}

//==============================================================================
struct PaintCase
{
    const char* name;
    bool dark;
    juce::uint32 parentThumb;   // 0: none set
    juce::uint32 shade, hairline;
};

void PrintTo (const PaintCase& c, std::ostream* os) { *os << c.name; }

class ArpViewPaintTest : public ::testing::TestWithParam<PaintCase> {};

TEST_P (ArpViewPaintTest, GradientFromTheThumbColourAndAMiddleHairline)
{
    const auto& c = GetParam();
    PanelLookAndFeel look (c.dark);
    juce::Component parent;
    ArpView view (nullptr);
    parent.addAndMakeVisible (view);
    view.setSize (250, 92);

    if (c.parentThumb != 0)
        parent.setColour (juce::Slider::thumbColourId, juce::Colour (c.parentThumb));

    const auto image = paintComponent (view);
    const auto shade = juce::Colour (c.shade);

    // Opaque at the top, alpha 204 from the middle line down.
    EXPECT_TRUE (coloursNear (image.getPixelAt (125, 1), shade, 2)) << image.getPixelAt (125, 1).toDisplayString (true);
    EXPECT_TRUE (coloursNear (image.getPixelAt (125, 47), shade.withAlpha ((juce::uint8) 204), 1));
    EXPECT_TRUE (coloursNear (image.getPixelAt (125, 90), shade.withAlpha ((juce::uint8) 204), 1));
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 200) << "rounded corner";

    // The hairline across the middle (y 46) in the label text colour at alpha 128.
    const auto hairlinePixel = image.getPixelAt (125, 46);
    const auto expected = juce::Colour (c.hairline);
    EXPECT_GT (hairlinePixel.getAlpha(), 220);
    EXPECT_NEAR (hairlinePixel.getRed(), (expected.getRed() * 128 + shade.getRed() * 204 * 127 / 255) / (128 + 204 * 127 / 255), 3);
    EXPECT_TRUE (coloursNear (image.getPixelAt (125, 45), shade.withAlpha ((juce::uint8) 205), 2));
}

INSTANTIATE_TEST_SUITE_P (
    Schemes, ArpViewPaintTest,
    ::testing::Values (PaintCase { "Dark", true, 0, 0xff225586, 0xffcccccc },       // 0xff42a2ff x 0.5263158
                       PaintCase { "Light", false, 0, 0xff67677d, 0xff000000 },     // 0xffc4c4ee x 0.5263158
                       PaintCase { "ParentThumb", true, 0xff00ff40, 0xff008621, 0xffcccccc }),
    CaseName());

//==============================================================================
/** Pixels of the window painted where the view lies that are not transparent. */
int paintedViewPixels (HeadlessWindow& window, const ArpView& view)
{
    return countPixels (paintComponent (window), [] (juce::Colour c) { return c.getAlpha() > 0; }, view.getBounds());
}

/** The fades run on the desktop's one animator. A fade left running or cancelled by an
    earlier test in this process would keep the animator's clock from restarting, so each fade
    test first ends every fade and lets the animator stop. */
class ArpViewFade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        finishAnimations();
        ASSERT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating());
    }

    PanelLookAndFeel look;
};

// The fade is stepped by hand (see stepAnimator), each step checked against a linear fade of
// two seconds on the clock, so that the test holds at any speed.
TEST_F (ArpViewFade, OpeningFadesInOverTwoSecondsAndClosingIsImmediate)
{
    HeadlessWindow window (804, 385);
    ArpView view (nullptr);
    view.setBounds (348, 146, 250, 92);
    window.addChildComponent (view);

    const auto opened = timed ([&view] { view.setShown (true); });

    EXPECT_TRUE (view.isShown());
    EXPECT_TRUE (view.isVisible());
    EXPECT_EQ (view.getAlpha(), 0.0f);
    EXPECT_EQ (paintedViewPixels (window, view), 0) << "fully transparent when it opens";

    sleepPast (opened, 500);
    const auto step = stepAnimator();
    EXPECT_TRUE (alphaOfLinearFade (view.getAlpha(), opened, step, 2000.0));
    EXPECT_GT (view.getAlpha(), 0.0f);
    EXPECT_GT (paintedViewPixels (window, view), 1000);

    stepUntilTheFadeEnds (view, opened, 2000.0);
    EXPECT_EQ (view.getAlpha(), 1.0f);
    EXPECT_EQ (window.getIndexOfChildComponent (&view), window.getNumChildComponents() - 1);

    view.setShown (false);
    EXPECT_FALSE (view.isShown());
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (paintedViewPixels (window, view), 0) << "gone at once";

    // Opening it again fades it in again.
    const auto reopened = timed ([&view] { view.setShown (true); });
    EXPECT_EQ (view.getAlpha(), 0.0f);
    sleepPast (reopened, 300);
    EXPECT_TRUE (alphaOfLinearFade (view.getAlpha(), reopened, stepAnimator(), 2000.0));
    EXPECT_GT (view.getAlpha(), 0.0f);
    stepUntilTheFadeEnds (view, reopened, 2000.0);
    EXPECT_EQ (view.getAlpha(), 1.0f);
}

TEST_F (ArpViewFade, OpeningAnOpenViewChangesNothing)
{
    HeadlessWindow window (804, 385);
    ArpView view (nullptr);
    view.setBounds (348, 146, 250, 92);
    window.addChildComponent (view);
    juce::Component sibling;
    window.addAndMakeVisible (sibling);

    // Open it and step its fade once, 400 ms on. A step that came after the whole fade (the
    // test held up for more than 1.6 s) shows no fade under way: close it and try again.
    ClockSpan opened;

    for (;;)
    {
        opened = timed ([&view] { view.setShown (true); });
        EXPECT_EQ (window.getIndexOfChildComponent (&view), 1) << "brought to the front when opened";
        sleepPast (opened, 400);
        stepAnimator();

        if (view.getAlpha() < 1.0f)
            break;

        view.setShown (false);
    }

    // Mid-fade: the fade goes on where it was, and the text boxes (which a look-and-feel
    // change would rebuild) stay the same objects.
    sibling.toFront (false);
    const auto alpha = view.getAlpha();
    auto* textBox = textBoxOf (*view.getSliders()[0]);
    ASSERT_GT (alpha, 0.0f);

    view.setShown (true);
    EXPECT_EQ (view.getAlpha(), alpha);
    EXPECT_TRUE (view.isVisible());
    EXPECT_EQ (textBoxOf (*view.getSliders()[0]), textBox);
    EXPECT_EQ (window.getIndexOfChildComponent (&view), 0);
    stepUntilTheFadeEnds (view, opened, 2000.0);

    // Fully open: it stays opaque, and no fade starts again.
    view.setShown (true);
    EXPECT_EQ (view.getAlpha(), 1.0f);
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating (&view));
}
} // namespace
