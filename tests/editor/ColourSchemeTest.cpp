/*
 * Checks the colour schemes of the look-and-feels against a table of every framework colour id a
 * scheme sets, with the ARGB each id takes in the dark and the light scheme. A parameterised test
 * loads a sequence of schemes into a fresh V1 look-and-feel and reads each id back, expecting the
 * dark column when the last scheme loaded is dark or none is loaded. The other tests check the
 * table's ids are unique, how the light scheme's colours follow from its base colours and the dark
 * scheme's equal them, what out-of-range slots read as, and that a colour set on a component wins
 * over any loaded scheme.
 */
#include "common/CaseName.h"
#include "editor/lookandfeel/ColourScheme.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V1.h"
#include "editor/lookandfeel/OrlithLookAndFeel_V2.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

using namespace quenlor;
using nemora::test::CaseName;

namespace
{
struct ExpectedColour
{
    // The raw colour id, so rows for ids without a framework name can be listed too.
    int id;
    // Used only in failure messages.
    const char* name;
    // The expected ARGB value in the dark scheme and in the light scheme.
    juce::uint32 dark, light;
};

// Every framework colour id a scheme decides, with its value in each scheme.
const std::vector<ExpectedColour>& expectedColours()
{
    // Built once on first call and shared by every test that reads the table.
    static const std::vector<ExpectedColour> table {
        { 0x1000100, "TextButton::buttonColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1000101, "TextButton::buttonOnColourId", 0xff3787d4u, 0xffa3a3c6u },
        { 0x1000103, "TextButton::textColourOnId", 0xffffffffu, 0xffffffffu },
        { 0x1000102, "TextButton::textColourOffId", 0xffaaaaaau, 0xff000000u },
        { 0x1006501, "ToggleButton::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1006502, "ToggleButton::tickColourId", 0xffccccccu, 0xff000000u },
        { 0x1006503, "ToggleButton::tickDisabledColourId", 0x80ccccccu, 0x80000000u },
        { 0x1000200, "TextEditor::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1000201, "TextEditor::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1000202, "TextEditor::highlightColourId", 0x6642a2ffu, 0x66c4c4eeu },
        { 0x1000203, "TextEditor::highlightedTextColourId", 0xffffffffu, 0xffffffffu },
        { 0x1000205, "TextEditor::outlineColourId", 0xff111111u, 0xff222222u },
        { 0x1000206, "TextEditor::focusedOutlineColourId", 0xff111111u, 0xff222222u },
        { 0x1000207, "TextEditor::shadowColourId", 0x00000000u, 0x00000000u },
        { 0x1000204, "CaretComponent::caretColourId", 0xff42a2ffu, 0xffc4c4eeu },
        { 0x1000280, "Label::backgroundColourId", 0x00000000u, 0x00000000u },
        { 0x1000281, "Label::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1000282, "Label::outlineColourId", 0x00000000u, 0x00000000u },
        { 0x1000284, "Label::textWhenEditingColourId", 0xffccccccu, 0xff000000u },
        { 0x1000300, "ScrollBar::backgroundColourId", 0x00000000u, 0x00000000u },
        { 0x1000400, "ScrollBar::thumbColourId", 0xff42a2ffu, 0xffc4c4eeu },
        { 0x1000401, "ScrollBar::trackColourId", 0x00000000u, 0x00000000u },
        { 0x1000501, "TreeView::linesColourId", 0x00000000u, 0x00000000u },
        { 0x1000500, "TreeView::backgroundColourId", 0x00000000u, 0x00000000u },
        { 0x1000502, "TreeView::dragAndDropIndicatorColourId", 0xff111111u, 0xff222222u },
        { 0x1000503, "TreeView::selectedItemBackgroundColourId", 0x00000000u, 0x00000000u },
        { 0x1000504, "TreeView::oddItemsColourId", 0x00000000u, 0x00000000u },
        { 0x1000505, "TreeView::evenItemsColourId", 0x00000000u, 0x00000000u },
        { 0x1000700, "PopupMenu::backgroundColourId", 0xff323232u, 0xffddddeeu },
        { 0x1000600, "PopupMenu::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1000601, "PopupMenu::headerTextColourId", 0xffccccccu, 0xff000000u },
        { 0x1000800, "PopupMenu::highlightedTextColourId", 0xffffffffu, 0xffffffffu },
        { 0x1000900, "PopupMenu::highlightedBackgroundColourId", 0xff363b61u, 0xccc8c0ffu },
        { 0x1000d00, "ComboBox::buttonColourId", 0xff111111u, 0xff222222u },
        { 0x1000c00, "ComboBox::outlineColourId", 0xff111111u, 0xff222222u },
        { 0x1000a00, "ComboBox::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1000b00, "ComboBox::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1000e00, "ComboBox::arrowColourId", 0xffccccccu, 0xff000000u },
        { 0x1000f00, "ComboBox::focusedOutlineColourId", 0xff111111u, 0xff222222u },
        { 0x1008300, "PropertyComponent::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1008301, "PropertyComponent::labelTextColourId", 0xffccccccu, 0xff000000u },
        { 0x100e401, "TextPropertyComponent::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x100e402, "TextPropertyComponent::textColourId", 0xffccccccu, 0xff000000u },
        { 0x100e403, "TextPropertyComponent::outlineColourId", 0xff111111u, 0xff222222u },
        { 0x100e801, "BooleanPropertyComponent::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x100e803, "BooleanPropertyComponent::outlineColourId", 0xff111111u, 0xff222222u },
        { 0x1002800, "ListBox::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1002810, "ListBox::outlineColourId", 0xff111111u, 0xff222222u },
        { 0x1002820, "ListBox::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1001200, "Slider::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1001300, "Slider::thumbColourId", 0xff42a2ffu, 0xffc4c4eeu },
        { 0x1001310, "Slider::trackColourId", 0xff363b61u, 0xccc8c0ffu },
        { 0x1001311, "Slider::rotarySliderFillColourId", 0xff363b61u, 0xccc8c0ffu },
        { 0x1001312, "Slider::rotarySliderOutlineColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1001400, "Slider::textBoxTextColourId", 0xffccccccu, 0xff000000u },
        { 0x1001500, "Slider::textBoxBackgroundColourId", 0x00111100u, 0x00e6e6ffu },
        { 0x1001600, "Slider::textBoxHighlightColourId", 0x6642a2ffu, 0x66c4c4eeu },
        { 0x1001700, "Slider::textBoxOutlineColourId", 0xff111111u, 0xff222222u },
        { 0x1005700, "ResizableWindow::backgroundColourId", 0xff323232u, 0xffddddeeu },
        { 0x1005701, "DocumentWindow::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1001800, "AlertWindow::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1001810, "AlertWindow::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1001820, "AlertWindow::outlineColourId", 0xff111111u, 0xff222222u },
        { 0x1001900, "ProgressBar::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1001a00, "ProgressBar::foregroundColourId", 0xff363b61u, 0xccc8c0ffu },
        { 0x1001b00, "TooltipWindow::backgroundColourId", 0xff363b61u, 0xccc8c0ffu },
        { 0x1001c00, "TooltipWindow::textColourId", 0xffffffffu, 0xffffffffu },
        { 0x1001c10, "TooltipWindow::outlineColourId", 0x00000000u, 0x00000000u },
        { 0x1005800, "TabbedComponent::backgroundColourId", 0x00000000u, 0x00000000u },
        { 0x1005801, "TabbedComponent::outlineColourId", 0xff111111u, 0xff222222u },
        { 0x1005812, "TabbedButtonBar::tabOutlineColourId", 0x80111111u, 0x80222222u },
        { 0x1005814, "TabbedButtonBar::frontOutlineColourId", 0xff111111u, 0xff222222u },
        { 0x1003200, "Toolbar::backgroundColourId", 0x66111100u, 0x66e6e6ffu },
        { 0x1003210, "Toolbar::separatorColourId", 0xff111111u, 0xff222222u },
        { 0x1003220, "Toolbar::buttonMouseOverBackgroundColourId", 0x7879796fu, 0xbca5a5b7u },
        { 0x1003230, "Toolbar::buttonMouseDownBackgroundColourId", 0xabc4c4c0u, 0xd55a5a64u },
        { 0x1003240, "Toolbar::labelTextColourId", 0xffccccccu, 0xff000000u },
        { 0x1003250, "Toolbar::editingModeOutlineColourId", 0xff111111u, 0xff222222u },
        { 0x1004010, "DrawableButton::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1004013, "DrawableButton::textColourOnId", 0xffffffffu, 0xffffffffu },
        { 0x1004011, "DrawableButton::backgroundColourId", 0x00000000u, 0x00000000u },
        { 0x1004012, "DrawableButton::backgroundOnColourId", 0xff363b61u, 0xccc8c0ffu },
        { 0x1001f00, "HyperlinkButton::textColourId", 0xff7a7ae0u, 0xff000065u },
        { 0x1005400, "GroupComponent::outlineColourId", 0xff111111u, 0xff222222u },
        { 0x1005410, "GroupComponent::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1000af0, "BubbleComponent::backgroundColourId", 0xff363b61u, 0xccc8c0ffu },
        { 0x1000af1, "BubbleComponent::outlineColourId", 0xff111111u, 0xff222222u },
        { 0x1000540, "DirectoryContentsDisplayComponent::highlightColourId", 0xff363b61u, 0xccc8c0ffu },
        { 0x1000541, "DirectoryContentsDisplayComponent::textColourId", 0xffffffffu, 0xffffffffu },
        { 0x1000542, "DirectoryContentsDisplayComponent::highlightedTextColourId", 0xffffffffu, 0xffffffffu },
        { 0x1000440, "LassoComponent::lassoFillColourId", 0xff42a2ffu, 0xffc4c4eeu },
        { 0x1000441, "LassoComponent::lassoOutlineColourId", 0xff111111u, 0xff222222u },
        { 0x1005000, "MidiKeyboardComponent::whiteNoteColourId", 0xffffffffu, 0xffffffffu },
        { 0x1005001, "MidiKeyboardComponent::blackNoteColourId", 0xff000000u, 0xff000000u },
        { 0x1005002, "MidiKeyboardComponent::keySeparatorLineColourId", 0x66000000u, 0x66000000u },
        { 0x1005003, "MidiKeyboardComponent::mouseOverKeyOverlayColourId", 0x80ffff00u, 0x80ffff00u },
        { 0x1005004, "MidiKeyboardComponent::keyDownOverlayColourId", 0xffb6b600u, 0xffb6b600u },
        { 0x1005005, "MidiKeyboardComponent::textLabelColourId", 0xff000000u, 0xff000000u },
        { 0x1005006, "MidiKeyboardComponent::shadowColourId", 0xffd3d3d3u, 0xffd3d3d3u },
        { 0x1005007, "unnamed 0x1005007", 0xff000000u, 0xff000000u },
        { 0x1005008, "unnamed 0x1005008", 0x4c000000u, 0x4c000000u },
        { 0x1004500, "CodeEditorComponent::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1004502, "CodeEditorComponent::highlightColourId", 0x6642a2ffu, 0x66c4c4eeu },
        { 0x1004503, "CodeEditorComponent::defaultTextColourId", 0xffccccccu, 0xff000000u },
        { 0x1004504, "CodeEditorComponent::lineNumberBackgroundId", 0x80363b61u, 0x80c8c0ffu },
        { 0x1004505, "CodeEditorComponent::lineNumberTextId", 0xff42a2ffu, 0xffc4c4eeu },
        { 0x1007000, "ColourSelector::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x1007001, "ColourSelector::labelTextColourId", 0xffccccccu, 0xff000000u },
        { 0x100ad00, "KeyMappingEditorComponent::backgroundColourId", 0x55111100u, 0xaae6e6ffu },
        { 0x100ad01, "KeyMappingEditorComponent::textColourId", 0xffccccccu, 0xff000000u },
        { 0x1004100, "FileSearchPathListComponent::backgroundColourId", 0xff323e44u, 0xff3c464cu },
        { 0x1000850, "FileChooserDialogBox::titleTextColourId", 0xffccccccu, 0xff000000u },
        { 0x100f001, "SidePanel::backgroundColour", 0x55111100u, 0xaae6e6ffu },
        { 0x100f002, "SidePanel::titleTextColour", 0xffccccccu, 0xff000000u },
        { 0x100f003, "SidePanel::shadowBaseColour", 0x550c0c00u, 0xaaa4a4b6u },
        { 0x100f004, "SidePanel::dismissButtonNormalColour", 0xff42a2ffu, 0xffc4c4eeu },
        { 0x100f005, "SidePanel::dismissButtonOverColour", 0xff2f73b6u, 0xff8c8caau },
        { 0x100f006, "SidePanel::dismissButtonDownColour", 0xff78bcffu, 0xffd4d4f2u },
        { 0x1000640, "FileBrowserComponent::currentPathBoxBackgroundColourId", 0xff323e44u, 0xff3c464cu },
        { 0x1000641, "FileBrowserComponent::currentPathBoxTextColourId", 0xffffffffu, 0xffffffffu },
        { 0x1000642, "FileBrowserComponent::currentPathBoxArrowColourId", 0xffffffffu, 0xffffffffu },
        { 0x1000643, "FileBrowserComponent::filenameBoxBackgroundColourId", 0xff323e44u, 0xff3c464cu },
        { 0x1000644, "FileBrowserComponent::filenameBoxTextColourId", 0xffffffffu, 0xffffffffu },
    };
    return table;
}

struct SchemeSequence
{
    const char* name;
    std::vector<bool> loadsDark;   // the schemes loaded after construction, in order
    // Picks the column of the table to expect once every load in the sequence is done.
    bool endsDark;
};

void PrintTo (const SchemeSequence& s, std::ostream* os) { *os << s.name; }

class SchemeColourTableTest : public ::testing::TestWithParam<SchemeSequence> {};

TEST_P (SchemeColourTableTest, EveryIdHoldsTheSchemeInForce)
{
    // A fresh look-and-feel for each case, so the case with no loads checks the colours set at
    // construction.
    OrlithLookAndFeel_V1 laf;

    for (auto dark : GetParam().loadsDark)
        laf.loadColourScheme (dark ? darkColourScheme() : lightColourScheme());

    for (const auto& row : expectedColours())
    {
        const auto expected = GetParam().endsDark ? row.dark : row.light;
        // An id left unset stops the case at once, before its colour is compared.
        ASSERT_TRUE (laf.isColourSpecified (row.id)) << row.name;
        // On a mismatch the message shows the colour found and the expected value in hex.
        EXPECT_EQ (laf.findColour (row.id).getARGB(), expected)
            << row.name << ": got " << laf.findColour (row.id).toString() << ", expected "
            << juce::String::toHexString ((int) expected);
    }
}

// Loading light twice must give the same colours as once, and dark after light must overwrite
// every id light had set.
INSTANTIATE_TEST_SUITE_P (Schemes, SchemeColourTableTest,
                          ::testing::Values (SchemeSequence { "DarkWhenNew", {}, true },
                                             SchemeSequence { "Light", { false }, false },
                                             SchemeSequence { "LightTwice", { false, false }, false },
                                             SchemeSequence { "DarkAfterLight", { false, true }, true }),
                          CaseName());

TEST (SchemeColourTable, IdsAreDistinct)
{
    std::set<int> ids;

    // A duplicated id fails the insert, and the row's name is printed.
    for (const auto& row : expectedColours())
        EXPECT_TRUE (ids.insert (row.id).second) << row.name;
}

TEST (ColourScheme, LightColoursAreTheBaseColoursAtHalfSaturation)
{
    const auto light = lightColourScheme();

    for (int slot = 0; slot < ColourScheme::numSlots; ++slot)
    {
        // Each light colour is its base colour with saturation multiplied by 0.5, checked slot by
        // slot.
        const auto halved = juce::Colour (light.baseColours[(size_t) slot]).withMultipliedSaturation (0.5f);

        // The framework's HSB round trip lands one step below the tabulated default fill.
        if (slot == ColourScheme::defaultFill)
            EXPECT_EQ (halved.getARGB(), 0xffc3c3eeu);
        else
            EXPECT_EQ (halved.getARGB(), light.colours[(size_t) slot]) << "slot " << slot;
    }
}

TEST (ColourScheme, DarkColoursAreItsBaseColours)
{
    const auto dark = darkColourScheme();
    // The two containers are compared whole, every slot at once.
    EXPECT_EQ (dark.colours, dark.baseColours);
}

TEST (ColourScheme, SlotsOutsideTheTableReadAsTransparentBlack)
{
    const auto dark = darkColourScheme();
    // -1 and numSlots lie just outside the valid slots 0 to numSlots minus 1, and both read as
    // transparent black, while a valid slot reads its stored colour.
    EXPECT_EQ (dark.getColour (-1).getARGB(), 0x00000000u);
    EXPECT_EQ (dark.getColour (ColourScheme::numSlots).getARGB(), 0x00000000u);
    EXPECT_EQ (dark.getColour (ColourScheme::barSliderText).getARGB(), 0xffcccbabu);
}

TEST (ColourScheme, LoadingKeepsTheWholeScheme)
{
    OrlithLookAndFeel_V1 laf;
    // A new look-and-feel holds the whole dark scheme, compared as one value.
    EXPECT_EQ (laf.getColourScheme(), darkColourScheme());

    laf.loadColourScheme (lightColourScheme());
    EXPECT_EQ (laf.getColourScheme(), lightColourScheme());
}

TEST (ColourScheme, SecondLookAndFeelStartsDark)
{
    OrlithLookAndFeel_V2 laf;
    EXPECT_EQ (laf.getColourScheme(), darkColourScheme());
    // The same value as the Label text row's dark column in the table.
    EXPECT_EQ (laf.findColour (juce::Label::textColourId).getARGB(), 0xffccccccu);
}

TEST (ColourScheme, ColoursSetOnAComponentWin)
{
    OrlithLookAndFeel_V1 laf;
    juce::Label label;
    label.setLookAndFeel (&laf);
    // The colour is set on the label itself before the scheme is loaded.
    label.setColour (juce::Label::textColourId, juce::Colour (0xff123456));

    laf.loadColourScheme (lightColourScheme());

    // The label's own colour survives the scheme load, while an id the label does not set comes
    // from the light scheme, where it is transparent.
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xff123456u);
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId).getARGB(), 0x00000000u);
    // Detaches the look-and-feel before the label and look-and-feel are destroyed.
    label.setLookAndFeel (nullptr);
}
} // namespace
