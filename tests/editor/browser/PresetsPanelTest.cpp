// The presets panel over a window of the panel's size: its palette, showing and hiding, the
// Escape rules, filter changes and the bulk save of metadata edits through real files.

#include "BrowserFixture.h"

#include <algorithm>

#include "common/CaseName.h"
#include "editor/browser/PresetBrowserColours.h"

#include <cmath>
#include <ostream>

namespace nemora::test
{
namespace
{
using namespace quenlor;

//==============================================================================
// The palette, worked out from the two colours it is made of.

// The factors are single-precision numbers, as the palette computes them.
int truncatedScale (int byte, float factor) { return (int) ((float) byte * factor); }

// Tests the presets panel's palette and the panel itself. The palette tests rebuild each colour
// from a scheme's window background and list text. The panel is the background with each byte
// scaled by 0.9090909 and truncated, the header band is that panel scaled by 0.6666667, and the
// heading and alternate row are lightened by 1.2 with a cap at 1. The recipe is checked over the
// dark and light schemes and again against exact values. The panel tests write the standard
// presets and start the browser, then drive the panel's layout, its Escape and click closing, the
// filter tree, autoload, and the bulk save of metadata edits into real files followed by a rescan.
juce::Colour expectedPanelColour (juce::Colour background)
{
    // Each RGB byte is scaled and truncated on its own and alpha passes through, so a translucent
    // background gives an equally translucent panel.
    return juce::Colour ((juce::uint8) truncatedScale (background.getRed(), 0.9090909f),
                         (juce::uint8) truncatedScale (background.getGreen(), 0.9090909f),
                         (juce::uint8) truncatedScale (background.getBlue(), 0.9090909f), background.getAlpha());
}

// Pairs a scheme's name with the function that builds it, so one suite runs over every scheme
// listed.
struct SchemeCase
{
    const char* name;
    ColourScheme (*scheme)();
};

void PrintTo (const SchemeCase& c, std::ostream* os) { *os << c.name; }

class BrowserPalette : public ::testing::TestWithParam<SchemeCase>
{
protected:
    // A new look-and-feel for each test, so colours set in one case never reach another.
    LookAndFeel_SimplyCenteredTextButtons look;

    void SetUp() override
    {
        // The scheme is loaded first, because the browser colours are derived from its window
        // background and list text.
        look.loadColourScheme (GetParam().scheme());
        setPresetBrowserColours (look);
    }

    juce::Colour colour (int id) { return look.findColour (id); }
};

TEST_P (BrowserPalette, DerivesTheSurfacesFromTheWindowBackground)
{
    const auto background = look.findColour (juce::ResizableWindow::backgroundColourId);
    const auto panel = expectedPanelColour (background);

    EXPECT_EQ (colour (panelBackgroundColourId), panel);

    const auto band = colour (headerBandColourId);
    // The band is scaled from the panel's already truncated bytes, not from the background, so the
    // two truncations compound.
    EXPECT_EQ (band.getRed(), truncatedScale (panel.getRed(), 0.6666667f));
    EXPECT_EQ (band.getGreen(), truncatedScale (panel.getGreen(), 0.6666667f));
    EXPECT_EQ (band.getBlue(), truncatedScale (panel.getBlue(), 0.6666667f));
    // The band's alpha comes from the window background, not from the scaling.
    EXPECT_EQ (band.getAlpha(), background.getAlpha());

    const auto heading = colour (headingBackgroundColourId);
    // Heading brightness is the panel's HSB brightness times 1.2 with a cap at 1, and the
    // saturation is kept, so a light panel reaches full brightness.
    EXPECT_NEAR (heading.getBrightness(), juce::jmin (1.0f, panel.getBrightness() * 1.2f), 0.01f);
    EXPECT_NEAR (heading.getSaturation(), panel.getSaturation(), 0.02f);

    // h and s only receive getHSL's other outputs. The row is compared by HSL lightness, not by
    // the HSB brightness used for the heading.
    float h = 0, s = 0, panelLightness = 0, rowLightness = 0;
    panel.getHSL (h, s, panelLightness);
    colour (alternateRowColourId).getHSL (h, s, rowLightness);
    EXPECT_NEAR (rowLightness, juce::jmin (1.0f, panelLightness * 1.2f), 0.01f);

    // The clear colour is fully transparent black in every scheme.
    EXPECT_EQ (colour (clearColourId), juce::Colour (0x00000000));
}

TEST_P (BrowserPalette, StandsTheHighlightsOffThePanel)
{
    const auto panel = colour (panelBackgroundColourId);
    // Perceived brightness serves as the luminosity here; the gaps below are minimums, with 0.01
    // of slack for rounding.
    const auto luminosityGap = [] (juce::Colour a, juce::Colour b)
    { return std::abs (a.getPerceivedBrightness() - b.getPerceivedBrightness()); };

    const auto selection = colour (selectionColourId);
    // 76 of 255 gives a selection of about 30 percent opacity in both schemes.
    EXPECT_EQ (selection.getAlpha(), 76);
    EXPECT_GT (selection.getSaturation(), 0.5f) << "a strongly saturated blue";
    // Only the hue is pinned to the blue; its saturation is checked just as above one half.
    EXPECT_NEAR (selection.getHue(), juce::Colour (0xff4444ff).getHue(), 0.05f);

    const auto edited = colour (editedTextColourId);
    EXPECT_NEAR (edited.getHue(), juce::Colour (0xff884400).getHue(), 0.05f);
    // The edited text must stand at least 0.05 from the panel in perceived brightness.
    EXPECT_GE (luminosityGap (edited, panel) + 0.01f, 0.05f);

    const auto text = look.findColour (juce::ListBox::textColourId);
    EXPECT_EQ (colour (cellTextColourId), text);
    EXPECT_EQ (colour (itemTextColourId), text);
    // The heading text is the list text at alpha 178 of 255.
    EXPECT_EQ (colour (headingTextColourId), text.withAlpha ((juce::uint8) 178));
    // The warning background must stand at least 0.5 from the text; in the light scheme that
    // forces a raised colour.
    EXPECT_GE (luminosityGap (colour (warningBackgroundColourId), text) + 0.01f, 0.5f);
}

// Each BrowserPalette test runs once over the dark scheme and once over the light one, named by
// CaseName.
INSTANTIATE_TEST_SUITE_P (Schemes, BrowserPalette,
                          ::testing::Values (SchemeCase { "dark", darkColourScheme }, SchemeCase { "light", lightColourScheme }),
                          CaseName());

TEST (BrowserPaletteScale, TruncatesEachByte)
{
    // 100, 200 and 255 times 0.9090909: 90.9, 181.8 and 231.8; alpha stays.
    EXPECT_EQ (withScaledRgb (juce::Colour (0x8064c8ff), 0.9090909f), juce::Colour (0x805ab5e7));
}

TEST (BrowserPaletteOfTheDarkScheme, IsExactlyWhatTheRecipeGives)
{
    // Window background 0xff323232, list text 0xffcccccc. Panel: 50 * 0.9090909 = 45.45 -> 45
    // (0x2d); band: 45 * 0.6666667 = 30 (0x1e); heading brightness and row lightness
    // 45 / 255 * 1.2 -> 54 (0x36); the panel stands 0.17 off 0xff4444ff in luminosity, so the
    // selection is that blue with its saturation 0.73 * 9.5 -> 1 and alpha 76; 0xff884400 stands
    // 0.14 off the panel and 0xff550000 0.70 off the text, so both are taken as they are.
    LookAndFeel_SimplyCenteredTextButtons look;
    look.loadColourScheme (darkColourScheme());
    // If the scheme's inputs ever differ from the worked numbers, these assertions stop the test
    // before it reports misleading mismatches.
    ASSERT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff323232));
    ASSERT_EQ (look.findColour (juce::ListBox::textColourId), juce::Colour (0xffcccccc));

    setPresetBrowserColours (look);

    // Expected ARGB values for every colour id the browser sets.
    const std::pair<int, juce::uint32> expected[] = {
        { panelBackgroundColourId, 0xff2d2d2d },   { headerBandColourId, 0xff1e1e1e },
        { headingBackgroundColourId, 0xff363636 }, { clearColourId, 0x00000000 },
        { selectionColourId, 0x4c0000ff },         { alternateRowColourId, 0xff363636 },
        { cellTextColourId, 0xffcccccc },          { headingTextColourId, 0xb2cccccc },
        { itemTextColourId, 0xffcccccc },          { editedTextColourId, 0xff884400 },
        { warningBackgroundColourId, 0xff550000 }
    };

    // Comparing the strings makes a failure print both colours as readable text together with the
    // id.
    for (const auto& [id, argb] : expected)
        EXPECT_EQ (look.findColour (id).toString(), juce::Colour (argb).toString()) << "colour id " << juce::String::toHexString (id);
}

TEST (BrowserPaletteOfTheLightScheme, IsExactlyWhatTheRecipeGives)
{
    // Window background 0xffddddee, list text 0xff000000 (worked out apart from the code, with
    // the framework's colour models in single precision). Panel: 221 and 238 times 0.9090909,
    // truncated: (200, 200, 216); band: (133, 133, 144). Heading: hue 240 degrees, saturation
    // 16 / 216, brightness 216 / 255 * 1.2 -> 1: (236, 236, 255). Row: lightness 0.816 * 1.2 ->
    // 0.979 at the same hue and HSL saturation: (249, 249, 251). The panel stands 0.44 off
    // 0xff4444ff and 0.48 off 0xff884400 in luminosity, so the selection is that blue with its
    // saturation 0.73 * 9.5 -> 1 and alpha 76, and the edited text is taken as it is;
    // 0xff550000 stands only 0.10 off the black text, so its luminosity is raised to 0.5:
    // 0xffbb6666.
    LookAndFeel_SimplyCenteredTextButtons look;
    look.loadColourScheme (lightColourScheme());
    ASSERT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xffddddee));
    ASSERT_EQ (look.findColour (juce::ListBox::textColourId), juce::Colour (0xff000000));

    setPresetBrowserColours (look);

    const std::pair<int, juce::uint32> expected[] = {
        { panelBackgroundColourId, 0xffc8c8d8 },   { headerBandColourId, 0xff858590 },
        { headingBackgroundColourId, 0xffececff }, { clearColourId, 0x00000000 },
        { selectionColourId, 0x4c0000ff },         { alternateRowColourId, 0xfff9f9fb },
        { cellTextColourId, 0xff000000 },          { headingTextColourId, 0xb2000000 },
        { itemTextColourId, 0xff000000 },          { editedTextColourId, 0xff884400 },
        { warningBackgroundColourId, 0xffbb6666 }
    };

    for (const auto& [id, argb] : expected)
        EXPECT_EQ (look.findColour (id).toString(), juce::Colour (argb).toString()) << "colour id " << juce::String::toHexString (id);
}

//==============================================================================
class PresetsPanelTest : public BrowserFixture
{
protected:
    // Opening the panel is left to each test, so some can rescan or use the toolbar first.
    void SetUp() override
    {
        writeStandardPresets();
        startBrowser();
    }

    juce::StringArray tableNames() { return names (table().getPresetList()); }

    // Looks for a heading with the given text, then for its child with the given filter value;
    // returns nullptr when either is missing.
    FilterTreeItem* treeItem (const juce::String& heading, const juce::String& value)
    {
        auto& root = presetsPanel().filterTree.getRootItem();

        for (int h = 0; h < root.getNumSubItems(); ++h)
            if (auto* head = dynamic_cast<FilterTreeHeading*> (root.getSubItem (h)); head->headingText == heading)
                for (int i = 0; i < head->getNumSubItems(); ++i)
                    if (auto* item = dynamic_cast<FilterTreeItem*> (head->getSubItem (i)); item->filterValue == value)
                        return item;

        return nullptr;
    }

    void selectItem (const juce::String& heading, const juce::String& value, bool selected = true)
    {
        auto* item = treeItem (heading, value);
        ASSERT_NE (item, nullptr) << heading << " " << value;
        // The false second argument keeps other selections, so repeated calls build up a
        // multi-selection.
        item->setSelected (selected, false);
    }

    juce::StringArray selectedItems()
    {
        juce::StringArray result;
        auto& tree = presetsPanel().filterTree.getTreeView();

        // Reads the tree view's own selection, which shows what the tree displays rather than the
        // manager's filter.
        for (int i = 0; i < tree.getNumSelectedItems(); ++i)
            if (auto* item = dynamic_cast<FilterTreeItem*> (tree.getSelectedItem (i)))
                result.add (item->filterValue);

        return result;
    }

    void editCell (int row, int column, const juce::String& text) { commitCell (table(), row, column, text); }
};

TEST_F (PresetsPanelTest, OpensWithTheVisibleListAndTheTreeAndLaysOutItsBand)
{
    openPresetsPanel();
    auto& panel = presetsPanel();

    ASSERT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.isAlwaysOnTop());
    EXPECT_FLOAT_EQ (panel.getAlpha(), 1.0f);
    EXPECT_TRUE (panel.hasKeyboardFocus (true));
    // Unfiltered, the rows are not sorted by name (Deep comes before Bright); the filtered lists
    // below are.
    EXPECT_EQ (tableNames(), juce::StringArray ({ "Deep", "Bright", "Cloud", "Rumble", "Tine" }));

    // The panel is 804 by 303 with an 18-pixel band on top. The tree takes the left 160 pixels
    // less a 2-pixel margin each side, and the table the rest below the band.
    EXPECT_EQ (panel.filterTree.getBounds(), juce::Rectangle<int> (2, 18, 160 - 4, 303 - 18));
    EXPECT_EQ (panel.metadataTable.getBounds(), juce::Rectangle<int> (160, 18, 804 - 160, 303 - 18));
    // The title is 268 wide and centred: (804 - 268) / 2 = 268.
    EXPECT_EQ (panel.titleLabel.getBounds(), juce::Rectangle<int> ((804 - 268) / 2, 0, 268, 18));
    // The font height 14.4 equals 0.8 times the 18-pixel band.
    EXPECT_NEAR (panel.titleLabel.getFont().getHeight(), 14.4f, 1.0e-4f);

    // The band fills from both ends without overlaps: save, warning ... autoload, ?, X.
    const auto& band = panel;
    EXPECT_EQ (band.saveChangesButton.getX(), 2);
    EXPECT_LT (band.saveChangesButton.getRight(), band.unsavedChangesLabel.getX());
    EXPECT_LE (band.autoloadToggle.getRight(), band.helpButton.getX());
    EXPECT_LE (band.helpButton.getRight(), band.closeButton.getX());
    EXPECT_EQ (band.closeButton.getRight(), 804 - 2);
    EXPECT_EQ (band.helpPanel.getBounds(), panel.getLocalBounds());
    // The help overlay's inset is each of the two right-hand buttons plus a 4-pixel gap, the
    // amount the help test adds to the autoload hint's right end.
    EXPECT_EQ (band.helpPanel.hintOffset, (band.helpButton.getWidth() + 4) + (band.autoloadToggle.getWidth() + 4));

    EXPECT_FALSE (panel.saveChangesButton.isEnabled());
    EXPECT_FALSE (panel.unsavedChangesLabel.isVisible());
    // Autoload starts on, which the table tests rely on.
    EXPECT_TRUE (panel.autoloadToggle.getToggleState());
    EXPECT_FALSE (panel.helpPanel.isVisible());
}

TEST_F (PresetsPanelTest, ANarrowPanelGivesNoNegativeBounds)
{
    // Widths from nothing up to less than the band's controls need, each at a height of 10, under
    // the 18-pixel band.
    for (const auto width : { 0, 3, 40, 90, 150 })
    {
        presetsPanel().setSize (width, 10);

        for (auto* child : presetsPanel().getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << width;
            EXPECT_GE (child->getHeight(), 0) << width;
        }
    }
}

// One key press and whether it should close the panel.
struct CloseCase
{
    const char* name;
    int key;                 // 0: no key, a click
    juce::ModifierKeys mods;
    bool closes;
};

void PrintTo (const CloseCase& c, std::ostream* os) { *os << c.name; }

class PresetsPanelClose : public PresetsPanelTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P (PresetsPanelClose, FollowsTheEscapeRules)
{
    const auto& c = GetParam();
    openPresetsPanel();

    // keyPressed reports whether the panel used the key; only a used key may hide it.
    const auto used = presetsPanel().keyPressed (juce::KeyPress (c.key, c.mods, 0), &presetsPanel());
    // Runs out any close animation so the visibility below is final.
    finishAnimations();

    EXPECT_EQ (used, c.closes);
    EXPECT_EQ (presetsPanel().isVisible(), ! c.closes);
}

// Only plain Escape closes. Escape with Shift, Ctrl or Alt, and a plain Return, are left unused
// and the panel stays.
INSTANTIATE_TEST_SUITE_P (
    Keys, PresetsPanelClose,
    ::testing::Values (CloseCase { "escape", juce::KeyPress::escapeKey, {}, true },
                       CloseCase { "shift_escape", juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, false },
                       CloseCase { "ctrl_escape", juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, false },
                       CloseCase { "alt_escape", juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, false },
                       CloseCase { "return", juce::KeyPress::returnKey, {}, false }),
    CaseName());

TEST_F (PresetsPanelTest, ClosesByItsButtonAndByAClickOnItsOwnSurfaceOnly)
{
    openPresetsPanel();
    click (presetsPanel().closeButton);
    EXPECT_FALSE (presetsPanel().isVisible());

    openPresetsPanel();
    click (presetsPanel().metadataTable);
    EXPECT_TRUE (presetsPanel().isVisible()) << "a click on the table is the table's";

    window->click ({ 1.0f, 150.0f });   // the panel's margin beside the tree
    finishAnimations();
    EXPECT_FALSE (presetsPanel().isVisible());
}

TEST_F (PresetsPanelTest, DimsTheTitleWhileHelpIsOpenAndClosesHelpWithIt)
{
    openPresetsPanel();
    click (presetsPanel().helpButton);
    ASSERT_TRUE (presetsPanel().helpPanel.isVisible());
    // While help covers the panel, the title fades to about 0.1 alpha; it is back at 1 after the
    // panel closes.
    EXPECT_NEAR (presetsPanel().titleLabel.getAlpha(), 0.1f, 0.005f);

    // The toolbar's name button hides the panel here, and the open help overlay goes with it.
    click (toolbar->nameButton);
    EXPECT_FALSE (presetsPanel().isVisible());
    EXPECT_FALSE (presetsPanel().helpPanel.isVisible());
    EXPECT_FLOAT_EQ (presetsPanel().titleLabel.getAlpha(), 1.0f);
}

//==============================================================================
TEST_F (PresetsPanelTest, FiltersByTheUnionOfTheSelectedTypesAndAuthors)
{
    openPresetsPanel();

    // The Bass type gives Deep and Rumble.
    selectItem ("Types", "Bass");
    EXPECT_EQ (tableNames(), juce::StringArray ({ "Deep", "Rumble" }));

    selectItem ("Authors", "Anna");
    // Adding author Anna adds Cloud, and Deep, which matches both, is listed once.
    EXPECT_EQ (tableNames(), juce::StringArray ({ "Cloud", "Deep", "Rumble" })) << "natural name order, each once";

    // The empty value under Types is the "None" item and matches presets without a type, so Tine
    // joins.
    selectItem ("Types", "");
    EXPECT_EQ (tableNames(), juce::StringArray ({ "Cloud", "Deep", "Rumble", "Tine" })) << "\"None\" is the empty type";

    selectItem ("Types", "Bass", false);
    selectItem ("Authors", "Anna", false);
    selectItem ("Types", "", false);
    EXPECT_FALSE (manager().getFilter().has_value()) << "the last deselection clears the filter";
    EXPECT_EQ (tableNames().size(), 5);
}

TEST_F (PresetsPanelTest, ReopenedShowsTheFilterInForceSelected)
{
    openPresetsPanel();
    // The filter is held by the manager, so reopening the panel rebuilds the tree's selection from
    // it.
    selectItem ("Types", "Bass");
    click (presetsPanel().closeButton);
    openPresetsPanel();

    EXPECT_EQ (selectedItems(), juce::StringArray ({ "Bass" }));
    EXPECT_EQ (tableNames(), juce::StringArray ({ "Deep", "Rumble" }));

    // Deselecting what the tree shows lists everything again, with nothing of the old filter kept.
    selectItem ("Types", "Bass", false);
    EXPECT_FALSE (manager().getFilter().has_value());
    EXPECT_EQ (tableNames().size(), 5);
}

TEST_F (PresetsPanelTest, AFilteredValueThatARescanLostLeavesTheFilter)
{
    openPresetsPanel();
    // With Pad and Lead selected, the Pad preset's file is then removed and the folder read again,
    // so Pad no longer has a tree item.
    selectItem ("Types", "Pad");
    selectItem ("Types", "Lead");
    click (presetsPanel().closeButton);

    folder.getChildFile ("c Pad.xml").deleteFile();
    rescan();
    openPresetsPanel();

    // Only Lead is shown and kept; the lost Pad value is dropped from the filter rather than left
    // hidden.
    EXPECT_EQ (selectedItems(), juce::StringArray ({ "Lead" }));
    ASSERT_TRUE (manager().getFilter().has_value());
    EXPECT_EQ (manager().getFilter()->types, std::set<juce::String> { "Lead" });

    selectItem ("Types", "Lead", false);
    EXPECT_EQ (tableNames().size(), 4) << "no hidden value keeps the list empty";
}

//==============================================================================
TEST_F (PresetsPanelTest, SavesEveryPendingEditToItsFileThenListsAllPresets)
{
    openPresetsPanel();
    selectItem ("Types", "Bass");
    ASSERT_EQ (tableNames(), juce::StringArray ({ "Deep", "Rumble" }));

    // In this filtered list row 0 is Deep and row 1 is Rumble; the two edits of Rumble share one
    // record, so there are two records in all.
    editCell (0, PresetsMetadataTable::nameColumn, "Abyss");
    editCell (1, PresetsMetadataTable::authorColumn, "Dora");
    editCell (1, PresetsMetadataTable::notesColumn, "growl");

    EXPECT_TRUE (presetsPanel().saveChangesButton.isEnabled());
    EXPECT_TRUE (presetsPanel().unsavedChangesLabel.isVisible());
    EXPECT_EQ (table().getPendingEdits().size(), 2u);

    // Hiding and showing keeps them.
    click (presetsPanel().closeButton);
    openPresetsPanel();
    EXPECT_TRUE (presetsPanel().saveChangesButton.isEnabled());
    EXPECT_EQ (table().getPendingEdits().size(), 2u);

    // The save writes each record into its preset's file, then clears the records and the filter
    // and reads the folder again, so the table lists every preset with the new name.
    click (presetsPanel().saveChangesButton);

    // a Bass.xml holds Deep, now renamed Abyss.
    EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (folder.getChildFile ("a Bass.xml"))).name, "Abyss");
    const auto rumble = quenlor::metadataFromXml (*juce::parseXML (folder.getChildFile ("d Bass.xml")));
    EXPECT_EQ (rumble.author, "Dora");
    EXPECT_EQ (rumble.notes, "growl");
    EXPECT_EQ (rumble.name, "Rumble") << "fields not edited stay";

    EXPECT_TRUE (table().getPendingEdits().empty());
    EXPECT_FALSE (presetsPanel().saveChangesButton.isEnabled());
    EXPECT_FALSE (presetsPanel().unsavedChangesLabel.isVisible());
    EXPECT_FALSE (manager().getFilter().has_value());
    EXPECT_EQ (tableNames(), juce::StringArray ({ "Abyss", "Bright", "Cloud", "Rumble", "Tine" }));
    EXPECT_TRUE (selectedItems().isEmpty());
    EXPECT_TRUE (manager().nameExists ("Abyss")) << "the rescan came after the writes";

    // The tree and the manager agree: a new selection starts a new filter.
    selectItem ("Types", "Lead");
    // Only Bright has the Lead type.
    EXPECT_EQ (tableNames(), juce::StringArray ({ "Bright" }));
}

TEST_F (PresetsPanelTest, KeepsPendingEditsWhenTheProgramPanelSaves)
{
    // Index 1 is Bright in b Lead.xml; the program panel's update below rewrites that file.
    manager().loadPresetByIndex (1);
    openPresetsPanel();
    // Row 0 is Deep in a Bass.xml; its type edit waits as a record while the program panel saves.
    editCell (0, PresetsMetadataTable::typeColumn, "Drone");
    ASSERT_EQ (table().getPendingEdits().size(), 1u);
    click (presetsPanel().closeButton);

    tick();
    click (toolbar->saveButton);
    EXPECT_FALSE (programPanel().saveNewButton.isEnabled()) << "a loaded preset with a file: nothing new to save yet";
    // A changed parameter gives the loaded preset something to update, which enables the update
    // button once the program panel is opened again.
    changeParameter ("ps1", 0.7f);
    click (programPanel().closeButton);
    click (toolbar->saveButton);
    ASSERT_TRUE (programPanel().updateButton.isEnabled());
    click (programPanel().updateButton);

    EXPECT_EQ (table().getPendingEdits().size(), 1u) << "the update wrote its own preset only";
    EXPECT_TRUE (presetsPanel().saveChangesButton.isEnabled());
    // The update did not write the waiting edit: Deep's file still has its old type.
    EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (folder.getChildFile ("a Bass.xml"))).type, "Bass");

    // The bulk save writes the edit that waited, and leaves the update as it is.
    click (programPanel().closeButton);
    openPresetsPanel();
    // The updated file's text is kept so the bulk save can be shown to leave it as it is.
    const auto updated = folder.getChildFile ("b Lead.xml").loadFileAsString();
    presetsPanel().saveAllEdits();

    EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (folder.getChildFile ("a Bass.xml"))).type, "Drone");
    EXPECT_EQ (folder.getChildFile ("b Lead.xml").loadFileAsString(), updated);
    EXPECT_TRUE (table().getPendingEdits().empty());
}

TEST_F (PresetsPanelTest, EditsWaitingForAReadOfTheFolderStayWithTheirFiles)
{
    openPresetsPanel();
    // Finds a row by its file name, so the test does not depend on the list's order.
    const auto rowOf = [this] (const char* fileName)
    {
        const auto& list = table().getPresetList();
        const auto entry = std::find_if (list.begin(), list.end(), [fileName] (auto* p) { return p->file.getFileName() == fileName; });
        return (int) std::distance (list.begin(), entry);
    };

    editCell (rowOf ("a Bass.xml"), PresetsMetadataTable::typeColumn, "Drone");
    editCell (rowOf ("d Bass.xml"), PresetsMetadataTable::authorColumn, "Finn");
    ASSERT_EQ (table().getPendingEdits().size(), 2u);
    // One edited preset's file is deleted before the folder is read again.
    folder.getChildFile ("d Bass.xml").deleteFile();

    rescan();

    // The list is read again while the panel shows: the edit of the file that is gone goes.
    ASSERT_EQ (table().getPendingEdits().size(), 1u);
    EXPECT_EQ (table().getPendingEdits().begin()->first->file, folder.getChildFile ("a Bass.xml"));
    EXPECT_EQ (table().getPendingEdits().begin()->second.type, "Drone");
    EXPECT_TRUE (presetsPanel().saveChangesButton.isEnabled());

    presetsPanel().saveAllEdits();
    EXPECT_EQ (quenlor::metadataFromXml (*juce::parseXML (folder.getChildFile ("a Bass.xml"))).type, "Drone");
}

TEST_F (PresetsPanelTest, SaysWhileTheFolderIsReadAndFillsWhenItIsDone)
{
    // A rescan started on the processor's manager is still reading when the panel opens, so the
    // panel has no list yet.
    processor->presetManager.rescanPresets();
    ASSERT_TRUE (processor->presetManager.isReadingPresets());
    openPresetsPanel();
    // While the folder is read, the title shows the reading text instead of its usual title.
    EXPECT_EQ (presetsPanel().titleLabel.getText(), quenlor::PresetsPanel::readingText);

    // A sixth preset is written while the read is pending. After rescan the title is back and the
    // table holds all six.
    writeTestPreset (folder, "f Keys.xml", TestPreset ("Felt", "Keys", "Gus"));
    rescan();

    EXPECT_EQ (presetsPanel().titleLabel.getText(), "Bulk Edit Preset Info");
    EXPECT_EQ (tableNames().size(), 6);
    EXPECT_TRUE (tableNames().contains ("Felt"));
}

TEST_F (PresetsPanelTest, SelectingARowLoadsItWhileAutoloadIsOn)
{
    openPresetsPanel();
    selectItem ("Authors", "Anna");
    ASSERT_EQ (tableNames(), juce::StringArray ({ "Cloud", "Deep" }));

    // With autoload off, selecting a row only highlights it, and [init] stays the current preset.
    click (presetsPanel().autoloadToggle);
    ASSERT_FALSE (table().autoload);
    table().getTableListBox().selectRow (1);
    EXPECT_EQ (manager().getCurrentPresetName(), "[init]");

    click (presetsPanel().autoloadToggle);
    EXPECT_EQ (manager().getCurrentPresetName(), "[init]") << "switching autoload on loads nothing";

    // Row 0 of Anna's list is Cloud. With autoload on, selecting it loads it, renames the
    // toolbar's button and sets the manager's index to the row in the filtered list.
    table().getTableListBox().selectRow (0);
    EXPECT_EQ (manager().getCurrentPresetName(), "Cloud");
    EXPECT_EQ (toolbar->nameButton.getButtonText(), "Cloud");
    EXPECT_EQ (manager().getSelectedIndex(), std::optional<size_t> (0));
}

TEST_F (PresetsPanelTest, OpeningKeepsTheSoundAndShowsTheSelectedRow)
{
    // Two toolbar steps select row 1, then ps1 is changed by hand; opening the panel must only
    // highlight that row and not load it again.
    click (toolbar->nextButton);
    click (toolbar->nextButton);
    changeParameter ("ps1", 0.95f);

    openPresetsPanel();

    EXPECT_EQ (table().getTableListBox().getSelectedRow(), 1);
    EXPECT_FLOAT_EQ (value ("ps1"), 0.95f) << "showing the row did not load it again";
    // The hand change is still in the undo history, and ps1 keeps the 0.95 set by hand.
    EXPECT_TRUE (processor->undoManager.canUndo());
}
} // namespace
} // namespace nemora::test
