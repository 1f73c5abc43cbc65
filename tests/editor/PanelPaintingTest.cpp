// The panel's layout pass, its colours in both schemes and what it paints behind its children.

#include "PanelFixture.h"
#include "common/PaintedImages.h"
#include "panel/PanelTestSupport.h"

using namespace nemora::test;

namespace
{
std::map<juce::Component*, juce::Rectangle<int>> childBounds (juce::Component& parent)
{
    std::map<juce::Component*, juce::Rectangle<int>> bounds;

    for (auto* child : parent.getChildren())
        bounds[child] = child->getBounds();

    return bounds;
}

/** A probe of the painted panel: where, what colour, and how far a channel may be off. */
struct Probe
{
    const char* what;
    int x, y;
    juce::uint32 colour;
    int tolerance = 1;
};

void checkProbes (const juce::Image& image, std::initializer_list<Probe> probes)
{
    for (const auto& p : probes)
    {
        const auto pixel = image.getPixelAt (p.x, p.y);
        EXPECT_TRUE (coloursNear (pixel, juce::Colour (p.colour), p.tolerance))
            << p.what << " at (" << p.x << ", " << p.y << "): " << pixel.toDisplayString (true) << " instead of "
            << juce::Colour (p.colour).toDisplayString (true);
    }
}
} // namespace

TEST_F (PanelFixture, ASecondLayoutPassGivesTheSameBounds)
{
    openEditor();
    const auto first = childBounds (panel());

    panel().resized();
    EXPECT_EQ (childBounds (panel()), first);

    editor->setSize (1400, 672);
    EXPECT_EQ (childBounds (panel()), first) << "scaling moves nothing inside the panel";
}

TEST_F (PanelFixture, LayoutPassWithoutControlsPlacesNothing)
{
    MainWindow bare (*processor, nullptr);
    bare.setBounds (0, 0, 804, 385);
    EXPECT_EQ (bare.getNumChildComponents(), 0);
}

TEST_F (PanelFixture, DarkPanelPaintsItsTones)
{
    openEditor();
    const auto image = paintComponent (panel());

    checkProbes (image, {
        { "background (0xff323232 x 0.714)", 740, 270, 0xff232323 },
        { "background above the LFO row", 640, 195, 0xff232323 },
        { "band behind the keyboard", 800, 300, 0xff262626 },
        { "tray behind the pitch-track switch (0xff212121), under the section box", 278, 138, 0xff272727 },
        { "keyboard tray", 11, 360, 0xff181818, 2 },
        { "LFO hairline", 600, 230, 0xff4e4e4e, 2 },
        { "effect off: inside the outline", 110, 234, 0xff232323 },
        { "top section box (0x08ffffff over the background)", 100, 140, 0xff2a2a2a, 2 },
        { "arpeggiator strip's title shape, at its lightest", 402, 241, 0xff343434, 3 },
    });

    // With the effect off the box names itself in faint white.
    const auto bright = countPixels (image, [] (juce::Colour c) { return c.getRed() > 0x30; }, { 6, 185, 94, 25 });
    EXPECT_GT (bright, 30) << "\"space effects\" is drawn";
}

TEST_F (PanelFixture, EffectOnFillsItsBox)
{
    setParameter ("fxon", 1.0f);
    openEditor();
    const auto image = paintComponent (panel());

    checkProbes (image, {
        { "effect box (0xff323232 x 0.833)", 110, 234, 0xff292929 },
        { "outside the box's slanted edge", 120, 250, 0xff232323 },
    });
}

TEST_F (PanelFixture, LightPanelPaintsItsTones)
{
    writeSettings ({ { "glb_col", 0 } });
    openEditor();
    const auto image = paintComponent (panel());

    // windowBackground 0xffddddee x 0.8333333
    checkProbes (image, { { "light background", 740, 270, 0xffb8b8c6 } });
}

TEST_F (PanelFixture, TheStripBelowTheScaledPanelShowsTheEditorsGrey)
{
    openEditor();
    ASSERT_EQ (editor->getHeight(), 559);
    const auto image = paintComponent (*editor);

    // The panel's scaled height is 385 x 1165 / 804 = 557.9 pixels.
    checkProbes (image, {
        { "grey strip", 500, 558, 0xff808080, 0 },
        { "scaled background", (int) (740 * 1165.0f / 804.0f), (int) (270 * 1165.0f / 804.0f), 0xff232323 },
    });
}

//==============================================================================
// Colours that the schemes do not carry.

struct SchemeCase
{
    const char* name;
    int storedScheme;
    juce::uint32 pitch, width, modMix, tempoBackground;
};

void PrintTo (const SchemeCase& c, std::ostream* os) { *os << c.name; }

class PanelScheme : public PanelFixture, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P (PanelScheme, FixedColoursAndLooks)
{
    const auto& c = GetParam();
    writeSettings ({ { "glb_col", c.storedScheme } });
    openEditor();
    const bool dark = c.storedScheme == 1;

    EXPECT_EQ (panel().getKnob (4)->findColour (juce::Slider::backgroundColourId), juce::Colour (c.pitch));
    EXPECT_EQ (panel().getKnob (3)->findColour (juce::Slider::backgroundColourId), juce::Colour (c.width));
    EXPECT_TRUE (coloursNear (panel().getKnob (6)->findColour (juce::Slider::backgroundColourId), juce::Colour (c.modMix), 1))
        << panel().getKnob (6)->findColour (juce::Slider::backgroundColourId).toDisplayString (true);

    const auto scheme = dark ? quenlor::darkColourScheme() : quenlor::lightColourScheme();
    EXPECT_EQ (panel().getLookV2().getColourScheme(), scheme);
    EXPECT_EQ (panel().getLookV1().getColourScheme(), scheme);
    EXPECT_EQ (panel().getLookToolbar().getColourScheme(), scheme);
    EXPECT_EQ (panel().getKnob (40)->findColour (juce::Slider::backgroundColourId), scheme.getColour (quenlor::ColourScheme::windowBackground));
    EXPECT_EQ (panel().getKnob (0)->findColour (juce::Slider::thumbColourId), scheme.getColour (quenlor::ColourScheme::defaultFill));

    juce::LookAndFeel* rotaryLook = dark ? static_cast<juce::LookAndFeel*> (&panel().getLookV2()) : &panel().getLookV1();
    EXPECT_EQ (&panel().getKnob (0)->getLookAndFeel(), rotaryLook) << "rotary knobs";
    EXPECT_EQ (&panel().getKnob (9)->getLookAndFeel(), &panel().getLookV2()) << "envelope sliders";
    EXPECT_EQ (&findById ("pbrange")->getLookAndFeel(), &panel().getLookV2()) << "menus";
    EXPECT_EQ (&findById ("theme")->getLookAndFeel(), &panel().getLookV2()) << "switches";

    auto* tempo = findLabelWithText ("No sync: 120.00");
    ASSERT_NE (tempo, nullptr);
    EXPECT_EQ (tempo->findColour (juce::Label::backgroundColourId), juce::Colour (c.tempoBackground));
    EXPECT_EQ (panel().getKnobLabel (0)->findColour (juce::Label::textColourId),
               panel().getLookV2().findColour (juce::Label::textColourId));
}

// The purple of "Mod Mix" is 0xff3300bb at saturation 0.9 (hue and brightness kept):
// 0xff4113bb; the light scheme lightens it as it lightens the other two: each channel x
// becomes 255 - (255 - x) x 2/3, so 0x41, 0x13, 0xbb become 128, 97, 209.
INSTANTIATE_TEST_SUITE_P (Schemes, PanelScheme, ::testing::Values (
    SchemeCase { "Dark", 1, 0xffaa0000, 0xffbb8800, 0xff4113bb, 0x25aaaaaa },
    SchemeCase { "Light", 0, 0xffc65555, 0xffd1af55, 0xff8061d1, 0x25111111 },
    SchemeCase { "AnyOtherValueIsLight", 7, 0xffc65555, 0xffd1af55, 0xff8061d1, 0x25111111 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (PanelFixture, KnobTextBoxesUseThePanelFont)
{
    openEditor();
    auto* knob = panel().getKnob (0);
    ASSERT_EQ (knob->getNumChildComponents(), 1);
    auto* textBox = dynamic_cast<juce::Label*> (knob->getChildComponent (0));
    ASSERT_NE (textBox, nullptr);
    EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), 12.0f);
}

//==============================================================================
// A panel opened with disabled sliders shows them faded from its first paint, as a user sees
// it when the window first appears, not only once something has painted it again.

struct FirstPaintCase
{
    const char* name;
    int storedScheme;
    int storedArpView;
};

void PrintTo (const FirstPaintCase& c, std::ostream* os) { *os << c.name; }

class PanelFirstPaint : public PanelFixture, public ::testing::WithParamInterface<FirstPaintCase> {};

TEST_P (PanelFirstPaint, DisabledSlidersLookAsTheyDoAtTheSecondPaint)
{
    writeSettings ({ { "glb_col", GetParam().storedScheme }, { "glb_arp", GetParam().storedArpView } });
    openEditor();

    // At their defaults the notch, the arpeggiator, the band-pass filter and the LFO are off,
    // and so is every velocity modulation: these track sliders are disabled.
    std::vector<std::pair<juce::String, juce::Slider*>> disabled;

    for (auto index : { param::nfhertz, param::arprate, param::envfilter1, param::fffilter1 })
        disabled.emplace_back (parameterTable[index].id, panel().getKnob (index));

    if (GetParam().storedArpView == 1)
    {
        // The view's fade in ends; the panel is not painted meanwhile.
        finishAnimations();
        ASSERT_FLOAT_EQ (panel().getArpView().getAlpha(), 1.0f);
        auto& view = panel().getArpView();
        disabled.emplace_back ("Velo Pattern", view.getSliders()[view.getVeloPatternIndex()]);
    }

    const auto first = paintComponent (panel());
    const auto second = paintComponent (panel());

    for (const auto& [name, slider] : disabled)
    {
        ASSERT_NE (slider, nullptr) << name;
        ASSERT_FALSE (slider->isEnabled()) << name;

        const auto area = panel().getLocalArea (slider, slider->getLocalBounds());
        EXPECT_EQ (differingPixels (first.getClippedImage (area), second.getClippedImage (area)), 0) << name;
    }

    // Nor does anything else (the disabled knobs and switches of the LFO row among them).
    EXPECT_EQ (differingPixels (first, second), 0) << "the whole panel";
}

INSTANTIATE_TEST_SUITE_P (Schemes, PanelFirstPaint, ::testing::Values (
    FirstPaintCase { "Dark", 1, 0 },
    FirstPaintCase { "Light", 0, 0 },
    FirstPaintCase { "DarkWithTheArpeggiatorView", 1, 1 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
