// Where every control of the panel stands, with its caption or text, tooltip and first state,
// with default parameters and with the parameters that change a state set before opening.

#include "PanelFixture.h"

using namespace nemora::test;

namespace
{
// These captions hold characters outside ASCII, so they are built from UTF-8 bytes and compared
// with the labels' decoded text.
const juce::String upArrow = juce::CharPointer_UTF8 ("\xe2\x86\x91");
// The runs of spaces are part of the expected text, since the caption comparison is exact.
const juce::String envCaption = juce::CharPointer_UTF8 ("\xc2\xb5     :     \xc2\xa7");
const juce::String shiftCaption = juce::CharPointer_UTF8 ("\xc2\xb3           :           \xc2\xb2");
const juce::String mixCaption = juce::CharPointer_UTF8 ("\xc2\xb6 Mix");

struct KnobCase
{
    // Index into parameterTable; the knob's component ID must equal that entry's id.
    int index;
    juce::Rectangle<int> bounds;
    juce::String caption;
    juce::Rectangle<int> captionBounds;   // empty: not checked
    // Defaults of enabled, visible and no tooltip let the table give these fields only where a
    // knob differs.
    bool enabled = true;
    bool visible = true;
    juce::String tooltip = {};
};

// gtest prints the case by its parameter id in failure messages.
void PrintTo (const KnobCase& c, std::ostream* os) { *os << parameterTable[c.index].id; }

/** The panel with default parameters and settings. */
const std::vector<KnobCase> knobCases {
    { 0,  { 26, 77, 48, 62 },   "Start",      { 26, 63, 48, 14 } },
    { 2,  { 83, 77, 48, 62 },   "Time",       { 83, 63, 48, 14 } },
    { 1,  { 140, 77, 48, 62 },  "End",        { 140, 63, 48, 14 } },
    { 4,  { 226, 77, 48, 62 },  "Pitch",      { 226, 63, 48, 14 } },
    { 3,  { 283, 77, 48, 48 },  "Width",      { 283, 63, 48, 14 } },
    { 6,  { 340, 77, 48, 48 },  mixCaption,   { 328, 63, 72, 14 } },
    { 48, { 222, 38, 56, 23 },  "Beating",    { 222, 26, 56, 12 }, true, true, "Tuning offset of modulator Pitch " },
    { 15, { 279, 38, 56, 23 },  envCaption,   { 279, 26, 56, 12 } },
    { 8,  { 336, 38, 56, 23 },  "Noise Vol",  { 336, 26, 56, 12 }, true, false },
    { 19, { 426, 77, 38, 38 },  "Gain",       { 426, 63, 38, 14 } },
    { 17, { 421, 126, 20, 20 }, "KeyNum",     { 421, 126, 20, 0 } },
    { 18, { 449, 126, 20, 20 }, "Gain@Key",   { 449, 126, 20, 0 } },
    { 20, { 484, 77, 48, 16 },  "2B Filter",  { 472, 63, 72, 14 } },
    { 21, { 480, 38, 56, 23 },  envCaption,   { 480, 26, 56, 12 }, false },
    { 22, { 548, 77, 36, 36 },  "Reso",       { 536, 63, 60, 14 }, false },
    { 23, { 481, 126, 102, 23 }, shiftCaption, { 481, 114, 102, 12 }, false },
    { 9,  { 627, 74, 24, 52 },  "A",          { 627, 64, 24, 12 } },
    { 10, { 661, 74, 24, 52 },  "D",          { 661, 64, 24, 12 } },
    { 11, { 695, 74, 24, 52 },  "S",          { 695, 64, 24, 12 } },
    { 12, { 729, 74, 24, 52 },  "R",          { 729, 64, 24, 12 } },
    { 13, { 763, 74, 24, 52 },  "Velo",       { 751, 64, 48, 12 } },
    { 25, { 269, 259, 111, 24 }, "rate",      { 237, 259, 32, 24 }, false },
    { 34, { 143, 202, 38, 38 }, upArrow,      { 143, 188, 38, 14 }, false },
    { 35, { 251, 202, 38, 38 }, upArrow,      { 251, 188, 38, 14 }, false },
    { 37, { 345, 202, 38, 38 }, upArrow,      { 345, 188, 38, 14 }, false },
    { 38, { 426, 202, 38, 38 }, upArrow,      { 426, 188, 38, 14 }, false },
    { 39, { 513, 202, 38, 38 }, upArrow,      { 513, 188, 38, 14 }, false },
    { 33, { 684, 202, 42, 56 }, "Rate",       { 672, 188, 66, 14 }, false },
    { 32, { 750, 202, 42, 56 }, "LFO",        { 750, 188, 42, 14 } },
    { 40, { 19, 197, 33, 33 },  "delay",      { 7, 185, 57, 12 }, true, false },
    { 41, { 55, 197, 33, 33 },  "regen",      { 43, 185, 57, 12 }, true, false },
    { 42, { 91, 197, 33, 33 },  "mod",        { 91, 185, 33, 12 }, true, false },
    { 43, { 19, 245, 33, 33 },  "shim",       { 19, 233, 33, 12 }, true, false },
    { 44, { 55, 245, 33, 33 },  "mix",        { 55, 233, 33, 12 }, true, false },
    { 49, { 26, 307, 80, 24 },  "notch filter", { 26, 307, 80, 0 }, false },
    { 51, { 110, 307, 80, 24 }, "hp filter",  { 110, 293, 80, 14 } },
    { 52, { 194, 307, 80, 24 }, "main out",   { 194, 293, 80, 14 } },
    { 56, { 90, 0, 18, 18 },    "Glide",      { 54, 0, 36, 18 }, true, true, "Active when Voices = 1" },
};

// Each case opens a fresh editor with default parameters and settings, so states such as disabled
// filter knobs or a hidden noise level are the defaults.
class PanelKnobs : public PanelFixture, public ::testing::WithParamInterface<KnobCase>
{
protected:
    void SetUp() override { openEditor(); }
};

/** Any other component of the panel, found by a function. */
struct ComponentCase
{
    const char* name;
    // Locates the component in the open panel, returning null when none matches; the test then
    // fails at its first assertion.
    std::function<juce::Component* (PanelFixture&)> find;
    juce::Rectangle<int> bounds;
    juce::String text {};     // a button's text; not checked when empty
    juce::String tooltip {};  // not checked when empty
    bool enabled = true;
    bool visible = true;
    // Read only when 0 or 1; the component must then be a Button.
    int toggleState = -1;     // 0 or 1 for a button; -1: not checked
};

void PrintTo (const ComponentCase& c, std::ostream* os) { *os << c.name; }
} // namespace

TEST_P (PanelKnobs, StandsWhereTheCatalogueSays)
{
    // Each case checks one knob's bounds, ID, caption text and bounds, enabled and visible state,
    // tooltip and double-click value.
    const auto& c = GetParam();
    auto* knob = panel().getKnob (c.index);
    auto* caption = panel().getKnobLabel (c.index);
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (caption, nullptr);

    EXPECT_EQ (knob->getBounds(), c.bounds);
    EXPECT_EQ (knob->getComponentID(), parameterTable[c.index].id);
    EXPECT_EQ (caption->getText(), c.caption);
    // Compared even where a case gives zero height, as the KeyNum and notch filter entries do.
    EXPECT_EQ (caption->getBounds(), c.captionBounds);
    EXPECT_EQ (knob->isEnabled(), c.enabled);
    EXPECT_EQ (knob->isVisible(), c.visible);
    EXPECT_EQ (knob->getTooltip(), c.tooltip);
    auto* parameter = parameters().getParameter (parameterTable[c.index].id);
    // The double-click value is the parameter's default mapped from 0..1 into the knob's own range
    // with convertFrom0to1, within 1.0e-4.
    EXPECT_NEAR (knob->getDoubleClickReturnValue(), parameter->convertFrom0to1 (parameter->getDefaultValue()), 1.0e-4);
}

// Names each instance after its parameter id instead of its position in the table.
INSTANTIATE_TEST_SUITE_P (Catalogue, PanelKnobs, ::testing::ValuesIn (knobCases),
                          [] (const auto& testCase) { return std::string (parameterTable[testCase.param.index].id); });

TEST_F (PanelFixture, KnobStylesFollowTheirKind)
{
    openEditor();
    using S = juce::Slider;

    // Indices from the catalogue paired with the style each must have; indices not listed are not
    // checked here.
    const std::pair<int, S::SliderStyle> styles[] = {
        { 0, S::RotaryHorizontalVerticalDrag }, { 9, S::LinearVertical }, { 8, S::LinearHorizontal },
        { 48, S::LinearHorizontal }, { 20, S::LinearBar }, { 25, S::LinearHorizontal }, { 40, S::RotaryHorizontalVerticalDrag },
        { 34, S::RotaryHorizontalVerticalDrag }, { 52, S::LinearHorizontal },
    };

    for (const auto& [index, style] : styles)
        EXPECT_EQ (panel().getKnob (index)->getSliderStyle(), style) << parameterTable[index].id;

    const std::pair<int, S::TextEntryBoxPosition> textBoxes[] = {
        { 0, S::TextBoxBelow }, { 32, S::TextBoxBelow }, { 3, S::NoTextBox }, { 6, S::NoTextBox }, { 19, S::NoTextBox },
        { 22, S::NoTextBox }, { 34, S::NoTextBox }, { 40, S::NoTextBox }, { 9, S::NoTextBox }, { 49, S::NoTextBox },
        { 17, S::NoTextBox }, { 56, S::NoTextBox }, { 25, S::TextBoxRight },
    };

    for (const auto& [index, position] : textBoxes)
        EXPECT_EQ (panel().getKnob (index)->getTextBoxPosition(), position) << parameterTable[index].id;

    // Knob 0's text box is 48 × 14, the same size as its caption in the catalogue; knob 25's is 32
    // × 24 and the only one checked as editable.
    EXPECT_EQ (panel().getKnob (0)->getTextBoxWidth(), 48);
    EXPECT_EQ (panel().getKnob (0)->getTextBoxHeight(), 14);
    EXPECT_EQ (panel().getKnob (25)->getTextBoxWidth(), 32);
    EXPECT_EQ (panel().getKnob (25)->getTextBoxHeight(), 24);
    EXPECT_TRUE (panel().getKnob (25)->isTextBoxEditable());
    EXPECT_FALSE (panel().getKnob (0)->isTextBoxEditable());

    EXPECT_EQ (panel().getKnob (49)->getTextValueSuffix(), " Hz");
    EXPECT_EQ (panel().getKnob (51)->getTextValueSuffix(), " Hz");
    EXPECT_EQ (panel().getKnob (52)->getTextValueSuffix(), " dB");
    EXPECT_EQ (panel().getKnob (56)->getTextValueSuffix(), " ms");
    EXPECT_EQ (panel().getKnob (17)->getTextValueSuffix(), " target key");
    EXPECT_EQ (panel().getKnob (18)->getTextValueSuffix(), " gain at target, for Kt curve");
    // The knob itself is hidden by default (see the catalogue), and its caption is hidden too.
    EXPECT_FALSE (panel().getKnobLabel (8)->isVisible()) << "Noise Vol has no caption";
    // Knob 0 shows one decimal place in its text box.
    EXPECT_EQ (panel().getKnob (0)->getNumDecimalPlacesToDisplay(), 1);
}

// Shares the fresh, default-state editor of PanelKnobs.
class PanelComponents : public PanelFixture, public ::testing::WithParamInterface<ComponentCase>
{
protected:
    void SetUp() override { openEditor(); }
};

namespace
{
// Wraps findOfType so a case can name the n-th component of a type, counting from 0; the result is
// widened to Component* for the common signature.
template <typename Type>
std::function<juce::Component* (PanelFixture&)> nthOfType (int n)
{
    return [n] (PanelFixture& f) -> juce::Component* { return f.findOfType<Type> (n); };
}

// Keeps the pointer, not a copy, so the argument must outlive the table; string literals do.
std::function<juce::Component* (PanelFixture&)> id (const char* componentId)
{
    return [componentId] (PanelFixture& f) { return f.findById (componentId); };
}

// Finds a Label by its exact text, so these cases also check the text.
std::function<juce::Component* (PanelFixture&)> labelWithText (const char* text)
{
    return [text] (PanelFixture& f) -> juce::Component* { return f.findLabelWithText (text); };
}

// Expected tooltip of the help widget, compared exactly, so its wording must match the panel's
// character for character.
const juce::String pitchTrackHelp =
    "The switch set the pitch tracking mode of the wave modulator. On 'off', even with zero 'Width', "
    "there is still some modulation. To have a pure sine wave please turn ST on and set 'Width' at zero";

// Default parameters: fxsync is hidden while the effect is off and lfo2quantize stays disabled
// until lfowave is set, as later tests show; the meter is the sixth PassiveLed, after the five LFO
// lamps.
const std::vector<ComponentCase> componentCases {
    { "snap", id ("snap"), { 1, 1, 48, 14 }, " snap to ST", "Temporary snap the three Pitch knobs to integer values", true, true, 1 },
    { "theme", id ("theme"), { 790, 2, 12, 12 }, " ", "Change Colours", true, true, 1 },
    { "noise", id ("ss1"), { 336, 26, 56, 12 }, "Noise", {}, true, true, 0 },
    { "sat", id ("crap"), { 485, 95, 46, 14 }, "Sat", {}, true, true, 0 },
    { "fastEnv", id ("squaredenv"), { 627, 128, 42, 14 }, "Fast Env", {}, true, true, 0 },
    { "hq", id ("oversmpld"), { 346, 126, 36, 14 }, "HQ", "Reduce aliasing and improve tuning", true, true, 1 },
    { "arpOn", id ("arpon"), { 218, 264, 14, 14 }, "off", {}, true, true, 0 },
    { "arpEdit", id ("arpview"), { 442, 264, 34, 14 }, "edit", "Show other arp/retrig parameters", true, true, 0 },
    { "swapTarget", id ("lfo2quantize"), { 302, 208, 28, 14 }, "Width", {}, false, true, 0 },
    { "fxSync", id ("fxsync"), { 3, 210, 14, 14 }, "T", {}, true, false, 0 },
    { "fxOn", id ("fxon"), { 3, 190, 14, 14 }, "off", {}, true, true, 0 },
    { "notchOn", id ("nfon"), { 10, 310, 14, 14 }, "off", {}, true, true, 0 },
    { "padView", id ("[XY]view"), { 600, 2, 52, 14 }, "2D pad view", {}, true, true, 0 },
    { "xTarget", [] (PanelFixture& f) -> juce::Component* { return f.findChild ([] (juce::Component& c)
          { auto* button = dynamic_cast<juce::TextButton*> (&c); return button != nullptr && button->getButtonText() == "X: Width"; }); },
      { 518, 2, 80, 14 }, "X: Width" },
    { "pitchTrack", id ("md1"), { 286, 126, 42, 14 }, {}, "Set pitch tracking mode of the modulator" },
    { "pitchBend", id ("pbrange"), { 306, 2, 32, 14 }, {}, "Set PitchBend range in semitones" },
    { "modWheel", id ("mwtarget"), { 366, 2, 82, 14 }, {}, "Set ModWheel (CC1) target" },
    { "voices", id ("numvoices"), { 176, 2, 34, 14 } },
    { "aboutBar", id ("website"), { 9, 333, 786, 18 }, {}, {}, false },
    { "pitchBendCaption", labelWithText ("PB"), { 280, 2, 26, 14 } },
    { "modWheelCaption", labelWithText ("MW"), { 340, 2, 26, 14 } },
    { "voicesCaption", labelWithText ("Voices"), { 140, 2, 36, 14 } },
    { "bpmLabel", labelWithText ("No sync: 120.00"), { 556, 264, 56, 14 }, {}, "Double click to edit the synth own BPM, used when host BPM is NONE" },
    { "arpStatus", labelWithText ("x1 : up"), { 380, 264, 62, 14 } },
    { "hostState", [] (PanelFixture& f) -> juce::Component* { return f.findChild ([] (juce::Component& c)
          { return dynamic_cast<juce::Label*> (&c) != nullptr && dynamic_cast<quenlor::NameDisplay*> (&c) == nullptr
                   && static_cast<juce::Label&> (c).getTooltip() == "The state of host sequencer"; }); },
      { 474, 264, 82, 14 }, {}, "The state of host sequencer" },
    { "help", nthOfType<quenlor::HelpWidget> (0), { 219, 127, 12, 12 }, {}, pitchTrackHelp },
    { "xyPad", nthOfType<quenlor::SliderXY> (0), { 600, 23, 161, 161 }, {}, {}, false, false },
    { "keyboard", nthOfType<CustomMidiKeys> (0), { 14, 353, 776, 29 } },
    { "waveView", nthOfType<quenlor::WaveView> (0), { 24, 150, 756, 32 } },
    { "lfoLamp1", nthOfType<quenlor::PassiveLed> (0), { 192, 226, 8, 8 }, {}, {}, false },
    { "lfoLamp2", nthOfType<quenlor::PassiveLed> (1), { 300, 226, 8, 8 }, {}, {}, false },
    { "lfoLamp3", nthOfType<quenlor::PassiveLed> (2), { 394, 226, 8, 8 }, {}, {}, false },
    { "lfoLamp4", nthOfType<quenlor::PassiveLed> (3), { 475, 226, 8, 8 }, {}, {}, false },
    { "lfoLamp5", nthOfType<quenlor::PassiveLed> (4), { 562, 226, 8, 8 }, {}, {}, false },
    { "meter", nthOfType<quenlor::PassiveLed> (5), { 276, 307, 26, 18 }, {}, {}, false },
};
} // namespace

TEST_P (PanelComponents, StandsWhereTheCatalogueSays)
{
    const auto& c = GetParam();
    // The fixture itself is handed over, since PanelComponents derives from PanelFixture.
    auto* component = c.find (*this);
    ASSERT_NE (component, nullptr) << c.name;

    EXPECT_EQ (component->getBounds(), c.bounds);
    EXPECT_EQ (component->isEnabled(), c.enabled);
    EXPECT_EQ (component->isVisible(), c.visible);

    // Text is checked only when the case gives some, and then the component must be a Button.
    if (c.text.isNotEmpty())
    {
        auto* button = dynamic_cast<juce::Button*> (component);
        ASSERT_NE (button, nullptr) << "text given for a component without one";
        EXPECT_EQ (button->getButtonText(), c.text);
    }

    // A control the catalogue gives no tooltip has none.
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (component))
        EXPECT_EQ (client->getTooltip(), c.tooltip);
    else
        EXPECT_TRUE (c.tooltip.isEmpty()) << "tooltip given for a component without one";

    if (c.toggleState >= 0)
    {
        // Casting to a reference throws std::bad_cast for a non-button, which fails the test
        // instead of dereferencing null.
        EXPECT_EQ (dynamic_cast<juce::Button&> (*component).getToggleState(), c.toggleState == 1);
    }
}

INSTANTIATE_TEST_SUITE_P (Catalogue, PanelComponents, ::testing::ValuesIn (componentCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Checks that these colours are set on the components themselves and do not come from the
// look-and-feel, and that the theme and swap-target buttons join only on their bottom edge.
TEST_F (PanelFixture, HeaderSwitchesCarryTheirOwnColoursAndEdges)
{
    openEditor();

    struct ColourCase
    {
        const char* componentId;
        int colourId;
        juce::uint32 colour;
    };

    const ColourCase colours[] = {
        { "snap", juce::ComboBox::outlineColourId, 0x55000000 },
        { "snap", juce::TextButton::buttonColourId, 0x55111111 },
        { "snap", juce::TextButton::buttonOnColourId, 0x60ffffff },
        { "snap", juce::TextButton::textColourOffId, 0xbbaaaaaa },
        { "snap", juce::TextButton::textColourOnId, 0xaa000000 },
        { "theme", juce::TextButton::buttonColourId, 0xffffffff },
        { "theme", juce::TextButton::buttonOnColourId, 0xff000000 },
    };

    for (const auto& c : colours)
    {
        auto* component = findById (c.componentId);
        ASSERT_NE (component, nullptr) << c.componentId;
        // isColourSpecified is true only for a colour set on this component, so an equal colour
        // inherited from the look-and-feel still fails; the hex ID names the colour in the
        // message.
        EXPECT_TRUE (component->isColourSpecified (c.colourId)) << c.componentId << " " << juce::String::toHexString (c.colourId);
        EXPECT_EQ (component->findColour (c.colourId), juce::Colour (c.colour)) << c.componentId << " " << juce::String::toHexString (c.colourId);
    }

    for (const auto* id : { "theme", "lfo2quantize" })
    {
        auto* button = dynamic_cast<juce::Button*> (findById (id));
        ASSERT_NE (button, nullptr) << id;
        EXPECT_EQ (button->getConnectedEdgeFlags(), (int) juce::Button::ConnectedOnBottom) << id;
    }
}

TEST_F (PanelFixture, VeloWidthSwitchIsAsWideAsItsText)
{
    openEditor();
    auto* toggle = dynamic_cast<juce::TextButton*> (findById ("velo2harmonics"));
    ASSERT_NE (toggle, nullptr);

    juce::TextButton sample ("Velo: Width");
    // Placed at (725, 128) and 14 high, with the width the panel's second look-and-feel gives a
    // button with text "Velo: Width"; the check below rules out a width of zero or a stub.
    EXPECT_EQ (toggle->getBounds(), juce::Rectangle<int> (725, 128, panel().getLookV2().getTextButtonWidthToFitText (sample, 14), 14));
    EXPECT_GT (toggle->getWidth(), 40);
}

TEST_F (PanelFixture, MenusListTheirItems)
{
    openEditor();
    auto* bend = dynamic_cast<juce::ComboBox*> (findById ("pbrange"));
    auto* voices = dynamic_cast<juce::ComboBox*> (findById ("numvoices"));
    auto* wheel = dynamic_cast<juce::ComboBox*> (findById ("mwtarget"));
    auto* track = dynamic_cast<juce::ComboBox*> (findById ("md1"));
    ASSERT_TRUE (bend != nullptr && voices != nullptr && wheel != nullptr && track != nullptr);

    // The bend menu lists 12 items, the last reading "12"; the voices menu has 25, the last with
    // ID 25.
    EXPECT_EQ (bend->getNumItems(), 12);
    EXPECT_EQ (bend->getItemText (11), "12");
    EXPECT_EQ (voices->getNumItems(), 25);
    EXPECT_EQ (voices->getItemId (24), 25);
    EXPECT_EQ (track->getNumItems(), 3);
    EXPECT_EQ (track->getItemText (0), "off");
    EXPECT_EQ (track->getItemText (2), "xP");

    ASSERT_EQ (wheel->getNumItems(), 45);
    EXPECT_EQ (wheel->getItemText (0), "Start");
    EXPECT_EQ (wheel->getItemText (28), "Rate xN ");
    EXPECT_EQ (wheel->getItemText (44), "mix");
    EXPECT_EQ (wheel->getItemId (44), 45);

    // Six columns: a break after items 9, 17, 25, 32, 40 and 45.
    juce::Array<int> breaks;
    int position = 0;

    // Walks the top-level items in order; position counts from 1, so each value added is the
    // number of the item the break follows.
    for (juce::PopupMenu::MenuItemIterator it (*wheel->getRootMenu()); it.next();)
    {
        ++position;

        if (it.getItem().shouldBreakAfter)
            breaks.add (position);
    }

    // The breaks give columns of 9, 8, 8, 7, 8 and 5 items: 9, 17 - 9, 25 - 17, 32 - 25, 40 - 32
    // and 45 - 40.
    EXPECT_EQ (breaks, juce::Array<int> ({ 9, 17, 25, 32, 40, 45 }));
    EXPECT_EQ (bend->getSelectedId(), 5) << "the default bend range";
    EXPECT_EQ (voices->getSelectedId(), 16);
    // Item 0 reads "off" and item 2 "xP"; the default is selected by ID 2.
    EXPECT_EQ (track->getSelectedId(), 2) << "ST";
}

TEST_F (PanelFixture, KeyboardSetup)
{
    openEditor();
    const auto& keyboard = panel().getKeyboard();
    // A range from note 24 to note 110 drawn at a key width of 15.16.
    EXPECT_EQ (keyboard.getRangeStart(), 24);
    EXPECT_EQ (keyboard.getRangeEnd(), 110);
    EXPECT_FLOAT_EQ (keyboard.getKeyWidth(), 15.16f);
    EXPECT_TRUE (keyboard.getMouseClickGrabsKeyboardFocus());
}

TEST_F (PanelFixture, XYPadStartsHiddenOnWidthAndModMix)
{
    // A stored X target of 1 binds the pad's X to hr1; Y is bound to pl1 whatever the setting.
    writeSettings ({ { "glb_xdo", 1 } });
    openEditor();
    const auto& pad = panel().getXYPad();
    EXPECT_FALSE (pad.isVisible());
    ASSERT_NE (pad.xParameter, nullptr);
    ASSERT_NE (pad.yParameter, nullptr);
    EXPECT_EQ (pad.xParameter->getParameterID(), "hr1");
    EXPECT_EQ (pad.yParameter->getParameterID(), "pl1");
    EXPECT_EQ (panel().getXTargetButton().getButtonText(), "X: Width");
}

struct XTargetCase
{
    // Value written to the "glb_xdo" setting before the panel opens.
    int stored;
    const char* parameter;
    const char* buttonText;
};

void PrintTo (const XTargetCase& c, std::ostream* os) { *os << c.parameter; }

class PanelXTarget : public PanelFixture, public ::testing::WithParamInterface<XTargetCase> {};

TEST_P (PanelXTarget, StoredTargetBindsThePad)
{
    writeSettings ({ { "glb_xdo", GetParam().stored } });
    openEditor();
    ASSERT_NE (panel().getXYPad().xParameter, nullptr);
    EXPECT_EQ (panel().getXYPad().xParameter->getParameterID(), GetParam().parameter);
    // The expected text is read as UTF-8, since one target's name holds non-ASCII bytes.
    EXPECT_EQ (panel().getXTargetButton().getButtonText(), juce::String (juce::CharPointer_UTF8 (GetParam().buttonText)));

    closeEditor();
    // Closing the editor writes its settings back, and the value read there must equal what was
    // stored, even for a target it did not recognise.
    EXPECT_EQ (storedSetting ("glb_xdo"), GetParam().stored) << "the stored target is written back unchanged";
}

// Stored values 1 to 6 each pick their own target; 0, 7 and 9 fall back to hr1 and "X: Width", the
// same as 1.
INSTANTIATE_TEST_SUITE_P (Targets, PanelXTarget, ::testing::Values (
    XTargetCase { 1, "hr1", "X: Width" },
    XTargetCase { 2, "qt1", "X: Pitch" },
    XTargetCase { 3, "qafilter1", "X: Filter Q Reso" },
    XTargetCase { 4, "fffilter1", "X: \xc2\xb3:\xc2\xb2 Shift" },
    XTargetCase { 5, "delay", "X: Space delay time" },
    XTargetCase { 6, "nfhertz", "X: Notch filter Hz" },
    XTargetCase { 0, "hr1", "X: Width" },
    XTargetCase { 7, "hr1", "X: Width" },
    XTargetCase { 9, "hr1", "X: Width" }));

//==============================================================================
// First states that follow parameter values set before the panel opens.

TEST_F (PanelFixture, NoiseOnShowsItsLevel)
{
    // Noise on makes its level knob visible; it is hidden by default, as the catalogue shows.
    setParameter ("ss1", 1.0f);
    openEditor();
    EXPECT_TRUE (panel().getKnob (8)->isVisible());
    EXPECT_TRUE (dynamic_cast<juce::Button&> (*findById ("ss1")).getToggleState());
}

TEST_F (PanelFixture, FilterOnEnablesItsKnobs)
{
    // Filter knobs 21 to 23 are disabled by default and enabled by a nonzero bpfilter1.
    setParameter ("bpfilter1", 0.25f);
    openEditor();

    for (int index : { 21, 22, 23 })
        EXPECT_TRUE (panel().getKnob (index)->isEnabled()) << index;
}

TEST_F (PanelFixture, ArpOnEnablesItsRate)
{
    setParameter ("arpon", 1.0f);
    openEditor();
    EXPECT_TRUE (panel().getKnob (25)->isEnabled());
    // The default text is "off", as in the catalogue.
    EXPECT_EQ (dynamic_cast<juce::Button&> (*findById ("arpon")).getButtonText(), "ON");
}

TEST_F (PanelFixture, LfoWaveEnablesTheLfoControls)
{
    setParameter ("lfowave", 0.25f);
    openEditor();

    // With lfowave at 0.25 the LFO knobs and the swap-target switch, all disabled by default,
    // become enabled.
    for (int index : { 33, 34, 35, 37, 38, 39 })
        EXPECT_TRUE (panel().getKnob (index)->isEnabled()) << index;

    EXPECT_TRUE (findById ("lfo2quantize")->isEnabled());
}

TEST_F (PanelFixture, SwapTargetOnNamesPitchAndLeansLeft)
{
    setParameter ("lfo2quantize", 1.0f);
    openEditor();
    EXPECT_EQ (dynamic_cast<juce::Button&> (*findById ("lfo2quantize")).getButtonText(), "Pitch");
    // The sign flips with the switch: -5 when on, 5 when off, as the next test shows.
    EXPECT_EQ (panel().getSwapTargetSign(), -5.0f);
}

TEST_F (PanelFixture, SwapTargetOffLeansRight)
{
    openEditor();
    EXPECT_EQ (panel().getSwapTargetSign(), 5.0f);
}

TEST_F (PanelFixture, SwapTargetLooksLitInBothStates)
{
    openEditor();
    auto& toggle = *findById ("lfo2quantize");
    auto& look = panel().getLookV2();
    // The off colours equal the look's on colours, so the switch looks lit whether on or off.
    EXPECT_EQ (toggle.findColour (juce::TextButton::buttonColourId), look.findColour (juce::TextButton::buttonOnColourId));
    EXPECT_EQ (toggle.findColour (juce::TextButton::textColourOffId), look.findColour (juce::TextButton::textColourOnId));
}

TEST_F (PanelFixture, EffectOnShowsItsControls)
{
    setParameter ("fxon", 1.0f);
    openEditor();
    EXPECT_TRUE (panel().isEffectShown());

    for (int index : { 40, 41, 42, 43, 44 })
    {
        EXPECT_TRUE (panel().getKnob (index)->isVisible()) << index;
        EXPECT_TRUE (panel().getKnobLabel (index)->isVisible()) << index;
    }

    EXPECT_TRUE (findById ("fxsync")->isVisible());
    EXPECT_EQ (dynamic_cast<juce::Button&> (*findById ("fxon")).getButtonText(), "ON");
    // The box around the effect controls, given in panel coordinates.
    EXPECT_EQ (panel().getEffectBox(), juce::Rectangle<int> (16, 185, 111, 92));
}

TEST_F (PanelFixture, EffectOffHidesItsCaptionsToo)
{
    openEditor();
    EXPECT_FALSE (panel().isEffectShown());

    // Off hides the captions as well as the knobs, so no caption floats over empty space.
    for (int index : { 40, 41, 42, 43, 44 })
        EXPECT_FALSE (panel().getKnobLabel (index)->isVisible()) << index;
}

TEST_F (PanelFixture, NotchOnEnablesItsFrequency)
{
    setParameter ("nfon", 1.0f);
    openEditor();
    EXPECT_TRUE (panel().getKnob (49)->isEnabled());
    EXPECT_EQ (dynamic_cast<juce::Button&> (*findById ("nfon")).getButtonText(), "ON");
}

TEST_F (PanelFixture, ArpStatusNamesMultiplierAndMode)
{
    setParameter ("arpmult", 12.0f);
    setParameter ("arpmode", 5.0f);
    openEditor();
    // Multiplier 12 and mode 5 read "x12 : chord"; defaults read "x1 : up".
    EXPECT_NE (findLabelWithText ("x12 : chord"), nullptr);
}

TEST_F (PanelFixture, TempoLabelShowsTheInternalTempo)
{
    // Set on the processor before opening, so the label takes it as it is built and shows it with
    // two decimals.
    processor->internalBpm = 98.5f;
    openEditor();
    auto* label = findLabelWithText ("No sync: 98.50");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "pluginbpm");
    EXPECT_TRUE (label->isEditableOnDoubleClick());
    EXPECT_FALSE (label->isEditableOnSingleClick());
}

TEST_F (PanelFixture, SettingsDecideTheSwitchesTheyKeep)
{
    // Each setting is the opposite of its default: the catalogue shows theme and snap on and the
    // arp view off.
    writeSettings ({ { "glb_col", 0 }, { "glb_snp", 0 }, { "glb_arp", 1 } });
    openEditor();
    EXPECT_FALSE (panel().isDarkTheme());
    EXPECT_FALSE (panel().isSnapOn());
    EXPECT_TRUE (panel().isArpViewShown());
    EXPECT_FALSE (dynamic_cast<juce::Button&> (*findById ("theme")).getToggleState());
    EXPECT_FALSE (dynamic_cast<juce::Button&> (*findById ("snap")).getToggleState());
    EXPECT_TRUE (dynamic_cast<juce::Button&> (*findById ("arpview")).getToggleState());
}

//==============================================================================
// Snapping of the pitch knobs as the panel opens.

TEST_F (PanelFixture, SnapOnInSemitoneModeSnapsStartEndAndPitch)
{
    setParameter ("ps1", 0.507f);
    setParameter ("qt1", 0.51f);
    openEditor();

    // Snap is on by default: 0.507 × 72 = 36.504 rounds to 37 steps, and 0.51 × 24 = 12.24 to 12;
    // the knobs then keep steps of 1/72 and 1/24.
    EXPECT_NEAR (parameterValue ("ps1"), 37.0f / 72.0f, 1.0e-6f);
    EXPECT_NEAR (parameterValue ("qt1"), 12.0f / 24.0f, 1.0e-6f);
    EXPECT_NEAR (panel().getKnob (0)->getInterval(), 1.0 / 72.0, 1.0e-12);
    EXPECT_NEAR (panel().getKnob (4)->getInterval(), 1.0 / 24.0, 1.0e-12);
}

TEST_F (PanelFixture, SnapOffInRatioModeStillSnapsPitch)
{
    writeSettings ({ { "glb_snp", 0 } });
    setParameter ("md1", 2.0f);
    setParameter ("ps1", 0.507f);
    setParameter ("qt1", 0.5f);
    openEditor();

    EXPECT_NEAR (parameterValue ("ps1"), 0.507f, 1.0e-6f) << "Start stays where it was";
    // Here the Pitch knob has 11 steps: 0.5 × 11 = 5.5, and the result 6/11 shows the half step
    // going up.
    EXPECT_NEAR (parameterValue ("qt1"), 6.0f / 11.0f, 1.0e-6f) << "5.5 steps round up";
    // Snap off leaves knob 0 with no interval, so it moves freely.
    EXPECT_EQ (panel().getKnob (0)->getInterval(), 0.0);
}

TEST_F (PanelFixture, SnapOffInOffModeSnapsNothing)
{
    writeSettings ({ { "glb_snp", 0 } });
    setParameter ("md1", 0.0f);
    setParameter ("qt1", 0.51f);
    openEditor();
    // With md1 at 0 and snap off, qt1 keeps its value and knob 4 has no interval.
    EXPECT_NEAR (parameterValue ("qt1"), 0.51f, 1.0e-6f);
    EXPECT_EQ (panel().getKnob (4)->getInterval(), 0.0);
}
