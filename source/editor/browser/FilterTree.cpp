/*
 * Shows the preset manager's types and authors as selectable rows under two headings. FilterTree
 * owns a hidden root heading. reload empties it and adds "Types" at index 0 and "Authors" at index
 * 1, with one FilterTreeItem per value under each. It then selects, without notification, the rows
 * of the manager's filter in force. Each row reports a change of its selection through a lambda,
 * which passes it on to the tree's type or author callback. Headings and rows paint themselves in
 * the owning view's colours.
 */
#include "editor/browser/FilterTree.h"

#include "presets/PresetManager.h"
#include "editor/browser/PresetBrowserColours.h"

namespace quenlor
{
namespace
{
constexpr float rowFontHeight = 12.0f;
constexpr int textInset = 4;

juce::Colour treeColour (const juce::TreeViewItem& item, int colourId)
{
    // A row not yet in a view has no owner, so it takes the default look-and-feel's colour.
    if (auto* view = item.getOwnerView())
        return view->findColour (colourId);

    return juce::LookAndFeel::getDefaultLookAndFeel().findColour (colourId);
}

void drawRowText (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setFont (g.getCurrentFont().withHeight (rowFontHeight));
    // The final true lets text that is too wide end in an ellipsis instead of running past the
    // row.
    g.drawText (text, juce::Rectangle<int> (textInset, 0, width - textInset, height), juce::Justification::centredLeft, true);
}
} // namespace

//==============================================================================
FilterTreeHeading::FilterTreeHeading (const juce::String& text)
    : headingText (text)
{
    setLinesDrawnForSubItems (true);
}

void FilterTreeHeading::paintItem (juce::Graphics& g, int width, int height)
{
    g.fillAll (treeColour (*this, headingBackgroundColourId));
    g.setColour (treeColour (*this, headingTextColourId));
    drawRowText (g, headingText, width, height);
}

//==============================================================================
FilterTreeItem::FilterTreeItem (const juce::String& value, FilterSelectionCallback callback)
    : onSelectionChanged (std::move (callback)),
      filterValue (value),
      displayText (FilterTree::filterDisplayText (value))
{
}

void FilterTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    // Only selected rows get a background; the others show the tree view's own.
    if (isSelected())
        g.fillAll (treeColour (*this, selectionColourId));

    g.setColour (treeColour (*this, itemTextColourId));
    drawRowText (g, displayText, width, height);
}

void FilterTreeItem::itemSelectionChanged (bool isNowSelected)
{
    if (onSelectionChanged != nullptr)
        onSelectionChanged (isNowSelected, filterValue);
}

//==============================================================================
FilterTree::FilterTree (PresetManager& manager)
    : presetManager (manager)
{
    addAndMakeVisible (treeView);
    treeView.setDefaultOpenness (true);
    treeView.setMultiSelectEnabled (true);
    treeView.setIndentSize (10);

    // The root is never shown, so its empty heading text is never drawn.
    rootItem = std::make_unique<FilterTreeHeading> (juce::String());
    treeView.setRootItem (rootItem.get());
    treeView.setRootItemVisible (false);

    setSize (500, 500);
}

FilterTree::~FilterTree()
{
    // Members are destroyed in reverse order, so rootItem would be deleted while treeView still
    // pointed at it. Detaching it first stops the view from touching a deleted item.
    treeView.setRootItem (nullptr);
}

juce::String FilterTree::filterDisplayText (const juce::String& value)
{
    if (value.isNotEmpty())
        return value;

    // An empty value would give a blank row, so it shows the word None between angle quotes.
    return juce::String::fromUTF8 ("\xc2\xab") + " None " + juce::String::fromUTF8 ("\xc2\xbb");
}

void FilterTree::reload()
{
    // The root owns its sub-items, so this deletes the old headings and rows along with their
    // selection, which selectFilteredItems then restores.
    rootItem->clearSubItems();

    // The headings are created with new because addSubItem takes ownership of them.
    auto* types = new FilterTreeHeading ("Types");
    auto* authors = new FilterTreeHeading ("Authors");
    rootItem->addSubItem (types);
    rootItem->addSubItem (authors);

    addItems (*types, presetManager.getTypes(), true);
    addItems (*authors, presetManager.getAuthors(), false);

    selectFilteredItems();
}

void FilterTree::addItems (juce::TreeViewItem& heading, const juce::StringArray& values, bool types)
{
    for (const auto& value : values)
    {
        // The tree's callback is read at each call, so one assigned after reload is used.
        heading.addSubItem (new FilterTreeItem (value, [this, types] (bool isSelected, const juce::String& v)
        {
            if (types)
                onTypeSelectionChanged (isSelected, v);
            else
                onAuthorSelectionChanged (isSelected, v);
        }));
    }
}

void FilterTree::selectFilteredItems()
{
    const auto& filter = presetManager.getFilter();

    // With no filter, every row stays unselected after the rebuild.
    if (! filter.has_value())
        return;

    // Selected without notification: the filter is already in force.
    const auto select = [] (juce::TreeViewItem* heading, const std::set<juce::String>& values)
    {
        for (int i = 0; i < heading->getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<FilterTreeItem*> (heading->getSubItem (i)))
                if (values.count (item->filterValue) > 0)
                    item->setSelected (true, false, juce::dontSendNotification);
    };

    // These indices rely on the order in which reload adds the headings: Types first, then
    // Authors.
    select (rootItem->getSubItem (0), filter->types);
    select (rootItem->getSubItem (1), filter->authors);
}

void FilterTree::resized()
{
    treeView.setBounds (getLocalBounds());
}
} // namespace quenlor
