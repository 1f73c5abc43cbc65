#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quenlor
{
class PresetManager;

using FilterSelectionCallback = std::function<void (bool isSelected, const juce::String& value)>;

/** A heading row ("Types", "Authors") of the filter tree; cannot be selected. */
class FilterTreeHeading : public juce::TreeViewItem
{
public:
    explicit FilterTreeHeading (const juce::String& text);

    bool mightContainSubItems() override { return true; }
    int getItemHeight() const override { return rowHeight; }
    bool canBeSelected() const override { return false; }
    void paintItem (juce::Graphics& g, int width, int height) override;

    static constexpr int rowHeight = 13;

    juce::String headingText;
};

/** One type or author of the filter tree; reports every change of its selection. */
class FilterTreeItem : public juce::TreeViewItem
{
public:
    FilterTreeItem (const juce::String& value, FilterSelectionCallback callback);

    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override { return FilterTreeHeading::rowHeight; }
    bool canBeSelected() const override { return true; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemSelectionChanged (bool isNowSelected) override;

    FilterSelectionCallback onSelectionChanged;

    /** The type or author as the manager holds it. */
    juce::String filterValue;

    /** What the row shows: the value, or "« None »" for an empty one. */
    juce::String displayText;
};

/** The types and authors of the preset manager as a multi-select tree. Every change of an
    item's selection goes to onTypeSelectionChanged or onAuthorSelectionChanged with the
    item's value. */
class FilterTree : public juce::Component
{
public:
    explicit FilterTree (PresetManager& manager);
    ~FilterTree() override;

    /** Rebuilds the headings and items from the manager's types and authors, with the items
        of the manager's filter in force selected (without reporting them). */
    void reload();

    void resized() override;

    /** The text a row shows for `value`: the value itself, "« None »" for an empty one. */
    static juce::String filterDisplayText (const juce::String& value);

    FilterSelectionCallback onTypeSelectionChanged = [] (bool, const juce::String&) {};
    FilterSelectionCallback onAuthorSelectionChanged = [] (bool, const juce::String&) {};

    juce::TreeView& getTreeView() noexcept { return treeView; }
    juce::TreeViewItem& getRootItem() noexcept { return *rootItem; }

private:
    void addItems (juce::TreeViewItem& heading, const juce::StringArray& values, bool types);
    void selectFilteredItems();

    juce::TreeView treeView;
    std::unique_ptr<FilterTreeHeading> rootItem;
    PresetManager& presetManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterTree)
};
} // namespace quenlor
