// The filter tree on a real preset manager: its items, "« None »" and the order of the
// selection callbacks.

#include "BrowserFixture.h"

#include "editor/browser/FilterTree.h"

#include <utility>
#include <vector>

namespace nemora::test
{
namespace
{
using quenlor::FilterTree;
using quenlor::FilterTreeHeading;
using quenlor::FilterTreeItem;

/** The rows of a tree as "heading/value" texts, in order. */
juce::StringArray rows (FilterTree& tree)
{
    // Headings are the root's sub-items, and each value row is written as its heading text, a
    // slash and its display text.
    juce::StringArray result;
    auto& root = tree.getRootItem();

    for (int h = 0; h < root.getNumSubItems(); ++h)
    {
        auto* heading = dynamic_cast<FilterTreeHeading*> (root.getSubItem (h));
        result.add (heading->headingText);

        for (int i = 0; i < heading->getNumSubItems(); ++i)
            result.add (heading->headingText + "/" + dynamic_cast<FilterTreeItem*> (heading->getSubItem (i))->displayText);
    }

    return result;
}

class FilterTreeTest : public BrowserFixture
{
protected:
    std::vector<std::pair<bool, juce::String>> reports;

    void recordInto (FilterTree& tree)
    {
        tree.onTypeSelectionChanged = [this] (bool selected, const juce::String& v) { reports.emplace_back (selected, "type " + v); };
        tree.onAuthorSelectionChanged = [this] (bool selected, const juce::String& v) { reports.emplace_back (selected, "author " + v); };
    }
};

TEST_F (FilterTreeTest, ListsEachTypeAndAuthorOnceInSetOrder)
{
    writeTestPreset (folder, "1.xml", TestPreset ("One", "bass", "anna"));
    writeTestPreset (folder, "2.xml", TestPreset ("Two", "Lead", "Anna"));
    writeTestPreset (folder, "3.xml", TestPreset ("Three", "Bass", ""));
    writeTestPreset (folder, "4.xml", TestPreset ("Four", "Lead", "Anna"));
    startProcessor();

    FilterTree tree (manager());
    tree.reload();

    const auto none = juce::String::fromUTF8 ("\xc2\xab None \xc2\xbb");
    // Distinct values keep their case, so "Bass" and "bass" are separate rows, sorted with
    // uppercase first. Only the empty author adds a "None" row, under Authors.
    juce::StringArray expected { "Types", "Types/Bass", "Types/Lead", "Types/bass", "Authors" };
    expected.add ("Authors/" + none);
    expected.addArray (juce::StringArray { "Authors/Anna", "Authors/anna" });
    EXPECT_EQ (rows (tree), expected);
    EXPECT_EQ (FilterTree::filterDisplayText (""), none);
    EXPECT_EQ (FilterTree::filterDisplayText ("Pad"), "Pad");

    // A second reload builds the same rows again, not twice as many.
    tree.reload();
    // Eight rows: two headings and three values under each.
    EXPECT_EQ (rows (tree).size(), 8);
}

TEST_F (FilterTreeTest, WithNothingScannedShowsOnlyTheHeadings)
{
    startProcessor();
    // This manager was never scanned, so only the two headings appear.
    quenlor::PresetManager unscanned (parameters());
    FilterTree tree (unscanned);
    tree.reload();

    EXPECT_EQ (rows (tree), juce::StringArray ({ "Types", "Authors" }));
}

TEST_F (FilterTreeTest, RowsAreThirteenPixelsAndOnlyValuesCanBeSelected)
{
    writeStandardPresets();
    startProcessor();
    FilterTree tree (manager());
    tree.reload();

    auto& root = tree.getRootItem();
    auto* heading = root.getSubItem (0);
    auto* item = heading->getSubItem (0);

    EXPECT_EQ (heading->getItemHeight(), 13);
    EXPECT_EQ (item->getItemHeight(), 13);
    // Headings cannot be selected; only value rows can.
    EXPECT_FALSE (heading->canBeSelected());
    EXPECT_TRUE (item->canBeSelected());
    EXPECT_FALSE (tree.getTreeView().isRootItemVisible());
    EXPECT_TRUE (tree.getTreeView().isMultiSelectEnabled());
    EXPECT_EQ (tree.getTreeView().getIndentSize(), 10);
}

TEST_F (FilterTreeTest, ReportsEachSelectionChangeWithTheValueInTheFrameworksOrder)
{
    writeStandardPresets();
    startBrowser();
    openPresetsPanel();

    auto& tree = presetsPanel().filterTree;
    recordInto (tree);

    auto& view = tree.getTreeView();
    // Row positions are only valid after the queued layout messages are delivered.
    deliverPendingMessages();   // JUCE lays out the rows from the message loop

    const auto centreOfRow = [&] (int row)
    {
        // An open heading's area takes in its items; its own row is the top of it.
        auto* item = view.getItemOnRow (row);
        // For an open heading, getItemPosition(true) covers its items as well; limiting the height
        // to the item height leaves just its own row.
        const auto area = item->getItemPosition (true).withHeight (item->getItemHeight());
        return window->getLocalPoint (&view, area.getCentre()).toFloat();
    };

    // Rows: Types, None, Bass, Lead, Pad, Authors, None, Anna, Ben, Cleo.
    window->click (centreOfRow (2));
    window->click (centreOfRow (7));

    // A plain click on Anna replaces the selection: the tree reports Bass deselected before Anna
    // selected.
    const std::vector<std::pair<bool, juce::String>> expected {
        { true, "type Bass" }, { false, "type Bass" }, { true, "author Anna" }
    };
    EXPECT_EQ (reports, expected);

    reports.clear();
    window->click (centreOfRow (0));
    EXPECT_TRUE (reports.empty()) << "a heading is never selected";
    EXPECT_FALSE (view.getItemOnRow (0)->isSelected());

    reports.clear();
    // Selecting row 1 (the Types "None" row) directly reports the empty value.
    view.getItemOnRow (1)->setSelected (true, false);
    EXPECT_EQ (reports.back(), std::make_pair (true, juce::String ("type ")) ) << "\"None\" reports the empty value";
}

TEST_F (FilterTreeTest, AReloadReportsNothingAndUsesTheCallbacksSetAfterIt)
{
    writeStandardPresets();
    startProcessor();

    FilterTree tree (manager());
    tree.reload();
    // Selected before any callbacks are set, so the selection reports nothing.
    tree.getRootItem().getSubItem (0)->getSubItem (0)->setSelected (true, false);

    recordInto (tree);
    // Even with an item selected, the reload reports nothing.
    tree.reload();
    EXPECT_TRUE (reports.empty());

    // Item 1 under Authors is Anna, because "None" comes first at item 0.
    tree.getRootItem().getSubItem (1)->getSubItem (1)->setSelected (true, false);
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0], std::make_pair (true, juce::String ("author Anna")));
}
} // namespace
} // namespace nemora::test
