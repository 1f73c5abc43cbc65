/*
 * Checks how the preset manager lists, filters and steps through entries. Each test starts from
 * seven presets written as 1.xml to 7.xml and a processor already started on them. With no filter
 * the list keeps scan order. A filter shows every entry that matches any of its types or authors,
 * in natural name order. Stepping only moves the selection, which is mirrored as an index in the
 * selection tree; loading by index or by pointer makes a preset current, and filter changes and
 * rescans clear the selection.
 */
#include "PresetFixture.h"

#include "common/CaseName.h"
#include "presets/PresetIds.h"

#include <ostream>

namespace nemora::test
{
namespace
{
/** Seven presets with overlapping types and authors, written in this (scan) order. */
class PresetList : public PresetFixture
{
protected:
    // The presets are written as 1.xml to 7.xml in array order, and the unfiltered list is
    // expected to show them in that same order.
    void SetUp() override
    {
        const TestPreset presets[] = {
            TestPreset ("Pad 10", "Pad", "Anna"), TestPreset ("Pad 2", "Pad", "Bob"),
            TestPreset ("apple", "Bass", "Cleo"), TestPreset ("Banana", "Lead", "Anna"),
            TestPreset ("Deep", "Bass", "Bob"),   TestPreset ("pad", "Bass", "Dan"),
            TestPreset ("Pad", "Bass", "Eve"),
        };

        int number = 1;

        for (const auto& preset : presets)
            writeTestPreset (folder, juce::String (number++) + ".xml", preset);

        startProcessor();
    }

    // Empty vectors build a filter with no types and no authors, which the manager treats as no
    // filter at all.
    void filterBy (const std::vector<const char*>& types, const std::vector<const char*>& authors)
    {
        quenlor::PresetFilter filter;

        for (auto* type : types)
            filter.addType (type);

        for (auto* author : authors)
            filter.addAuthor (author);

        manager().setPresetFilter (filter);
    }

    juce::String visible() { return visibleNames().joinIntoString ("|"); }

    // Void until a row is selected, and an int row number once one is.
    juce::var selectedProperty() { return manager().getSelectionTree()[quenlor::presetIds::index]; }
};

TEST_F (PresetList, WithoutFilterShowsEveryEntryInScanOrder)
{
    EXPECT_EQ (visible(), juce::String ("Pad 10|Pad 2|apple|Banana|Deep|pad|Pad"));
    EXPECT_EQ (manager().getVisibleCount(), 7u);
    // Types and authors come back sorted and without duplicates: the four Bass entries give a
    // single "Bass".
    EXPECT_EQ (manager().getTypes().joinIntoString ("|"), juce::String ("Bass|Lead|Pad"));
    EXPECT_EQ (manager().getAuthors().joinIntoString ("|"), juce::String ("Anna|Bob|Cleo|Dan|Eve"));
}

// Expected holds the visible names joined with "|", or "" when no row shows.
struct FilterCase
{
    const char* name;
    std::vector<const char*> types, authors;
    const char* expected;
};

void PrintTo (const FilterCase& c, std::ostream* os) { *os << c.name; }

class PresetFilterCases : public PresetList, public ::testing::WithParamInterface<FilterCase> {};

TEST_P (PresetFilterCases, ShowsTypeOrAuthorInNaturalNameOrder)
{
    filterBy (GetParam().types, GetParam().authors);

    EXPECT_EQ (visible(), juce::String (GetParam().expected));
    // The visible count must agree with the number of rows actually returned.
    EXPECT_EQ (manager().getVisibleCount(), (size_t) visibleNames().size());
}

// Natural order compares the digits as numbers, so "Pad 2" comes before "Pad 10". In
// match_by_both, "Pad 2" matches both type Pad and author Bob but appears only once.
INSTANTIATE_TEST_SUITE_P (
    Filters, PresetFilterCases,
    ::testing::Values (
        // "pad" and "Pad" tie in the natural order: the one met first in scan order shows.
        FilterCase { "type_bass", { "Bass" }, {}, "apple|Deep|pad" },
        FilterCase { "author_anna", {}, { "Anna" }, "Banana|Pad 10" },
        FilterCase { "type_or_author", { "Bass" }, { "Anna" }, "apple|Banana|Deep|pad|Pad 10" },
        FilterCase { "match_by_both_shows_once", { "Pad" }, { "Bob" }, "Deep|Pad 2|Pad 10" },
        FilterCase { "two_types", { "Lead", "Pad" }, {}, "Banana|Pad 2|Pad 10" },
        FilterCase { "nothing_matches", { "Choir" }, { "Zed" }, "" },
        FilterCase { "both_empty_means_no_filter", {}, {}, "Pad 10|Pad 2|apple|Banana|Deep|pad|Pad" }),
    CaseName());

TEST_F (PresetList, EmptySetsDropTheFilterAndClearFilterShowsAll)
{
    filterBy ({ "Bass" }, {});
    ASSERT_TRUE (manager().getFilter().has_value());

    filterBy ({}, {});
    EXPECT_FALSE (manager().getFilter().has_value());
    EXPECT_EQ (manager().getVisibleCount(), 7u);

    filterBy ({ "Bass" }, {});
    manager().clearFilter();
    EXPECT_FALSE (manager().getFilter().has_value());
    EXPECT_EQ (manager().getVisibleCount(), 7u);
}

// A scan while a filter holds replaces the list and keeps the filter; reading the rows past the
// filtered list gives nothing rather than reading past its end.
TEST_F (PresetList, RowsPastTheFilteredListAreEmptyAfterAScan)
{
    // "Banana" is the only preset of type Lead.
    filterBy ({ "Lead" }, {});
    ASSERT_EQ (manager().getVisibleCount(), 1u);

    // A scan while the filter holds replaces the list but keeps the filter, so the count is still
    // 1.
    manager().scanPresets();
    ASSERT_EQ (manager().getVisibleCount(), 1u);

    // Rows 1 and 2 both lie past the single visible row.
    for (size_t row = 1; row < manager().getVisibleCount() + 2; ++row)
        EXPECT_EQ (manager().getVisiblePreset (row), nullptr) << row;

    EXPECT_NE (manager().getVisiblePreset (0), nullptr);
}

//==============================================================================
TEST_F (PresetList, StepsWrapRoundAndMirrorTheRowInTheSelectionTree)
{
    filterBy ({ "Bass" }, {}); // apple | Deep | pad
    // No step has been taken yet, so the tree has no index.
    EXPECT_TRUE (selectedProperty().isVoid());

    // With nothing selected, the next step goes to row 0.
    EXPECT_EQ (manager().selectNextPreset()->metadata.name, "apple");
    EXPECT_EQ ((int) selectedProperty(), 0);
    EXPECT_EQ (manager().selectNextPreset()->metadata.name, "Deep");
    EXPECT_EQ (manager().selectNextPreset()->metadata.name, "pad");
    EXPECT_EQ (manager().selectNextPreset()->metadata.name, "apple") << "the last row steps to row 0";
    EXPECT_EQ (manager().selectPreviousPreset()->metadata.name, "pad") << "row 0 steps to the last row";
    EXPECT_EQ ((int) selectedProperty(), 2);
    // getSelectedIndex agrees with the index stored in the tree.
    EXPECT_EQ (*manager().getSelectedIndex(), 2u);

    manager().clearSelection();
    EXPECT_FALSE (manager().getSelectedIndex().has_value());
    EXPECT_FALSE (manager().getSelectionTree().hasProperty (quenlor::presetIds::index));
    EXPECT_EQ (manager().selectPreviousPreset()->metadata.name, "pad") << "with nothing selected: the last row";
}

TEST_F (PresetList, StepsDoNotLoad)
{
    int loads = 0;
    // Counts every load, so any load triggered by a step would show.
    manager().onPresetLoaded = [&loads] (const quenlor::Preset*) { ++loads; };

    manager().selectNextPreset();
    manager().selectPreviousPreset();

    EXPECT_EQ (loads, 0);
    EXPECT_EQ (manager().getCurrent().preset, nullptr);
}

TEST_F (PresetList, OneVisibleRowStepsToItselfAndNoRowsGiveNothing)
{
    // With a single visible row, both directions land on that same row.
    filterBy ({ "Lead" }, {});
    EXPECT_EQ (manager().selectNextPreset()->metadata.name, "Banana");
    EXPECT_EQ (manager().selectPreviousPreset()->metadata.name, "Banana");
    EXPECT_EQ (*manager().getSelectedIndex(), 0u);

    // With no rows, both steps return nullptr and leave nothing selected.
    filterBy ({ "Choir" }, {});
    EXPECT_EQ (manager().selectNextPreset(), nullptr);
    EXPECT_EQ (manager().selectPreviousPreset(), nullptr);
    EXPECT_FALSE (manager().getSelectedIndex().has_value());
}

TEST_F (PresetList, LoadByIndexSelectsAndLoadsOnlyExistingRows)
{
    filterBy ({ "Bass" }, {});
    const quenlor::Preset* loaded = nullptr;
    manager().onPresetLoaded = [&loaded] (const quenlor::Preset* p) { loaded = p; };

    // Index 3 is one past the three Bass rows, so nothing loads and nothing is selected.
    manager().loadPresetByIndex (3);
    EXPECT_EQ (loaded, nullptr);
    EXPECT_FALSE (manager().getSelectedIndex().has_value());

    // Row 1 of apple|Deep|pad is "Deep". Loading it selects that row and makes it the current
    // name.
    manager().loadPresetByIndex (1);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->metadata.name, "Deep");
    EXPECT_EQ ((int) selectedProperty(), 1);
    EXPECT_EQ (manager().getCurrentPresetName(), "Deep");

    filterBy ({ "Choir" }, {});
    loaded = nullptr;
    // With no visible rows, row 0 does not exist either, so nothing loads.
    manager().loadPresetByIndex (0);
    EXPECT_EQ (loaded, nullptr);
}

TEST_F (PresetList, LoadByPointerLoadsOnlyEntriesAndKeepsTheSelection)
{
    manager().selectNextPreset();
    // Built outside the manager, so this Preset is not one of its entries.
    const quenlor::Preset stranger (juce::XmlElement ("Nemora"), {});

    // Neither the outside preset nor nullptr becomes the current preset.
    manager().loadPresetByPointer (&stranger);
    manager().loadPresetByPointer (nullptr);
    EXPECT_EQ (manager().getCurrent().preset, nullptr);

    auto* deep = findEntry ("Deep");
    manager().loadPresetByPointer (deep);
    EXPECT_EQ (manager().getCurrent().preset, deep);
    // Loading by pointer leaves alone the row-0 selection made by the earlier step.
    EXPECT_EQ (*manager().getSelectedIndex(), 0u);
}

TEST_F (PresetList, FilterChangesAndRescansClearTheSelection)
{
    manager().selectNextPreset();
    // Changing the filter clears the selection made without it.
    filterBy ({ "Bass" }, {});
    EXPECT_FALSE (manager().getSelectedIndex().has_value());

    manager().loadPresetByIndex (0);
    // An eighth Bass preset is added after row 0 was loaded, and the rescan then drops both the
    // selection and the current preset.
    writeTestPreset (folder, "8.xml", TestPreset ("Bassline", "Bass", "Finn"));
    manager().rescanPresets();

    EXPECT_FALSE (manager().getSelectedIndex().has_value());
    EXPECT_TRUE (selectedProperty().isVoid());
    EXPECT_EQ (manager().getCurrent().preset, nullptr);
    // "Bassline" sorts between "apple" and "Deep" in the still-filtered list.
    EXPECT_EQ (visible(), juce::String ("apple|Bassline|Deep|pad")) << "the filter stays in force";
    EXPECT_EQ (manager().getPresets().size(), 8u);
}
} // namespace
} // namespace nemora::test
