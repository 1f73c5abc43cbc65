/*
 * Maps framework colour ids to colours taken from a ColourScheme, through one constant table. Each
 * row names an id and either a scheme slot, optionally changed by one operation with an amount, or
 * a fixed ARGB value. writeSchemeColours walks the rows in table order and sets each resolved
 * colour on the given look-and-feel, so a later row for the same id would win. Rows are built only
 * through three constexpr helpers, which fill the unused fields with fixed defaults.
 */
#include "editor/lookandfeel/SchemeColourTable.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

namespace quenlor
{
namespace
{
    using S = ColourScheme;

    // Says how a row turns its slot colour into the id's colour. A row's amount is the single
    // argument of the matching juce::Colour call.
    enum class Op
    {
        slot,         // the scheme colour unchanged
        // darker(amount): a larger amount gives a darker colour, for example 0.2 for the button-on
        // colour.
        darker,
        // brighter(amount), the opposite of darker.
        brighter,
        // The amount replaces the slot's own alpha, from 0 for fully transparent to 1 for opaque.
        // For example, 0.4 gives the highlight colours.
        withAlpha,
        // contrasting(amount) moves the slot colour towards black or white, whichever contrasts
        // with it. The toolbar uses 0.2 for mouse-over and 0.5 for mouse-down.
        contrasting,
        // The amount is how far along the way to blue, for example 0.4 for hyperlink text.
        towardsBlue,  // interpolated towards opaque blue
        fixed         // a constant that does not follow the scheme
    };

    // One table entry. slot is read only by non-fixed operations, and fixedArgb only by Op::fixed.
    struct SchemeColourRow
    {
        int colourId;
        // Kept as an int so fixed rows can store -1, which resolve never looks up.
        int slot;
        Op op;
        // Unused, and left at 0, for Op::slot and Op::fixed.
        float amount;
        juce::uint32 fixedArgb;
    };

    // A row that copies the slot colour unchanged.
    constexpr SchemeColourRow slotColour (int id, S::Slot slot)
    {
        return { id, slot, Op::slot, 0.0f, 0 };
    }

    // A row that applies op with amount to the slot colour.
    constexpr SchemeColourRow derivedColour (int id, S::Slot slot, Op op, float amount)
    {
        return { id, slot, op, amount, 0 };
    }

    // A row with a constant colour, independent of the scheme; its slot is -1.
    constexpr SchemeColourRow fixedColour (int id, juce::uint32 argb)
    {
        return { id, -1, Op::fixed, 0.0f, argb };
    }

    // 0x1005007 and 0x1005008 follow the keyboard's shadow colour; no framework colour id
    // uses them, so they only take their place in the store.
    constexpr SchemeColourRow schemeColourRows[] = {
        slotColour (juce::TextButton::buttonColourId, S::widgetBackground),
        derivedColour (juce::TextButton::buttonOnColourId, S::defaultFill, Op::darker, 0.2f),
        slotColour (juce::TextButton::textColourOnId, S::highlightedText),
        derivedColour (juce::TextButton::textColourOffId, S::defaultText, Op::darker, 0.2f),
        slotColour (juce::ToggleButton::textColourId, S::defaultText),
        slotColour (juce::ToggleButton::tickColourId, S::defaultText),
        derivedColour (juce::ToggleButton::tickDisabledColourId, S::defaultText, Op::withAlpha, 0.5f),
        slotColour (juce::TextEditor::backgroundColourId, S::widgetBackground),
        slotColour (juce::TextEditor::textColourId, S::defaultText),
        derivedColour (juce::TextEditor::highlightColourId, S::defaultFill, Op::withAlpha, 0.4f),
        slotColour (juce::TextEditor::highlightedTextColourId, S::highlightedText),
        slotColour (juce::TextEditor::outlineColourId, S::outline),
        slotColour (juce::TextEditor::focusedOutlineColourId, S::outline),
        fixedColour (juce::TextEditor::shadowColourId, 0x00000000),
        slotColour (juce::CaretComponent::caretColourId, S::defaultFill),
        fixedColour (juce::Label::backgroundColourId, 0x00000000),
        slotColour (juce::Label::textColourId, S::defaultText),
        fixedColour (juce::Label::outlineColourId, 0x00000000),
        slotColour (juce::Label::textWhenEditingColourId, S::defaultText),
        fixedColour (juce::ScrollBar::backgroundColourId, 0x00000000),
        slotColour (juce::ScrollBar::thumbColourId, S::defaultFill),
        fixedColour (juce::ScrollBar::trackColourId, 0x00000000),
        fixedColour (juce::TreeView::linesColourId, 0x00000000),
        fixedColour (juce::TreeView::backgroundColourId, 0x00000000),
        slotColour (juce::TreeView::dragAndDropIndicatorColourId, S::outline),
        fixedColour (juce::TreeView::selectedItemBackgroundColourId, 0x00000000),
        fixedColour (juce::TreeView::oddItemsColourId, 0x00000000),
        fixedColour (juce::TreeView::evenItemsColourId, 0x00000000),
        slotColour (juce::PopupMenu::backgroundColourId, S::windowBackground),
        slotColour (juce::PopupMenu::textColourId, S::defaultText),
        slotColour (juce::PopupMenu::headerTextColourId, S::defaultText),
        slotColour (juce::PopupMenu::highlightedTextColourId, S::highlightedText),
        slotColour (juce::PopupMenu::highlightedBackgroundColourId, S::highlightedFill),
        slotColour (juce::ComboBox::buttonColourId, S::outline),
        slotColour (juce::ComboBox::outlineColourId, S::outline),
        slotColour (juce::ComboBox::textColourId, S::defaultText),
        slotColour (juce::ComboBox::backgroundColourId, S::widgetBackground),
        slotColour (juce::ComboBox::arrowColourId, S::defaultText),
        slotColour (juce::ComboBox::focusedOutlineColourId, S::outline),
        slotColour (juce::PropertyComponent::backgroundColourId, S::widgetBackground),
        slotColour (juce::PropertyComponent::labelTextColourId, S::defaultText),
        slotColour (juce::TextPropertyComponent::backgroundColourId, S::widgetBackground),
        slotColour (juce::TextPropertyComponent::textColourId, S::defaultText),
        slotColour (juce::TextPropertyComponent::outlineColourId, S::outline),
        slotColour (juce::BooleanPropertyComponent::backgroundColourId, S::widgetBackground),
        slotColour (juce::BooleanPropertyComponent::outlineColourId, S::outline),
        slotColour (juce::ListBox::backgroundColourId, S::widgetBackground),
        slotColour (juce::ListBox::outlineColourId, S::outline),
        slotColour (juce::ListBox::textColourId, S::defaultText),
        slotColour (juce::Slider::backgroundColourId, S::widgetBackground),
        slotColour (juce::Slider::thumbColourId, S::defaultFill),
        slotColour (juce::Slider::trackColourId, S::highlightedFill),
        slotColour (juce::Slider::rotarySliderFillColourId, S::highlightedFill),
        slotColour (juce::Slider::rotarySliderOutlineColourId, S::widgetBackground),
        slotColour (juce::Slider::textBoxTextColourId, S::defaultText),
        derivedColour (juce::Slider::textBoxBackgroundColourId, S::widgetBackground, Op::withAlpha, 0.0f),
        derivedColour (juce::Slider::textBoxHighlightColourId, S::defaultFill, Op::withAlpha, 0.4f),
        slotColour (juce::Slider::textBoxOutlineColourId, S::outline),
        slotColour (juce::ResizableWindow::backgroundColourId, S::windowBackground),
        slotColour (juce::DocumentWindow::textColourId, S::defaultText),
        slotColour (juce::AlertWindow::backgroundColourId, S::widgetBackground),
        slotColour (juce::AlertWindow::textColourId, S::defaultText),
        slotColour (juce::AlertWindow::outlineColourId, S::outline),
        slotColour (juce::ProgressBar::backgroundColourId, S::widgetBackground),
        slotColour (juce::ProgressBar::foregroundColourId, S::highlightedFill),
        slotColour (juce::TooltipWindow::backgroundColourId, S::highlightedFill),
        slotColour (juce::TooltipWindow::textColourId, S::highlightedText),
        fixedColour (juce::TooltipWindow::outlineColourId, 0x00000000),
        fixedColour (juce::TabbedComponent::backgroundColourId, 0x00000000),
        slotColour (juce::TabbedComponent::outlineColourId, S::outline),
        derivedColour (juce::TabbedButtonBar::tabOutlineColourId, S::outline, Op::withAlpha, 0.5f),
        slotColour (juce::TabbedButtonBar::frontOutlineColourId, S::outline),
        derivedColour (juce::Toolbar::backgroundColourId, S::widgetBackground, Op::withAlpha, 0.4f),
        slotColour (juce::Toolbar::separatorColourId, S::outline),
        derivedColour (juce::Toolbar::buttonMouseOverBackgroundColourId, S::widgetBackground, Op::contrasting, 0.2f),
        derivedColour (juce::Toolbar::buttonMouseDownBackgroundColourId, S::widgetBackground, Op::contrasting, 0.5f),
        slotColour (juce::Toolbar::labelTextColourId, S::defaultText),
        slotColour (juce::Toolbar::editingModeOutlineColourId, S::outline),
        slotColour (juce::DrawableButton::textColourId, S::defaultText),
        slotColour (juce::DrawableButton::textColourOnId, S::highlightedText),
        fixedColour (juce::DrawableButton::backgroundColourId, 0x00000000),
        slotColour (juce::DrawableButton::backgroundOnColourId, S::highlightedFill),
        derivedColour (juce::HyperlinkButton::textColourId, S::defaultText, Op::towardsBlue, 0.4f),
        slotColour (juce::GroupComponent::outlineColourId, S::outline),
        slotColour (juce::GroupComponent::textColourId, S::defaultText),
        slotColour (juce::BubbleComponent::backgroundColourId, S::highlightedFill),
        slotColour (juce::BubbleComponent::outlineColourId, S::outline),
        slotColour (juce::DirectoryContentsDisplayComponent::highlightColourId, S::highlightedFill),
        slotColour (juce::DirectoryContentsDisplayComponent::textColourId, S::menuText),
        slotColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, S::highlightedText),
        slotColour (juce::LassoComponent<int>::lassoFillColourId, S::defaultFill),
        slotColour (juce::LassoComponent<int>::lassoOutlineColourId, S::outline),
        fixedColour (juce::MidiKeyboardComponent::whiteNoteColourId, 0xffffffff),
        fixedColour (juce::MidiKeyboardComponent::blackNoteColourId, 0xff000000),
        fixedColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, 0x66000000),
        fixedColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, 0x80ffff00),
        fixedColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, 0xffb6b600),
        fixedColour (juce::MidiKeyboardComponent::textLabelColourId, 0xff000000),
        fixedColour (juce::MidiKeyboardComponent::shadowColourId, 0xffd3d3d3),
        fixedColour (0x1005007, 0xff000000),
        fixedColour (0x1005008, 0x4c000000),
        slotColour (juce::CodeEditorComponent::backgroundColourId, S::widgetBackground),
        derivedColour (juce::CodeEditorComponent::highlightColourId, S::defaultFill, Op::withAlpha, 0.4f),
        slotColour (juce::CodeEditorComponent::defaultTextColourId, S::defaultText),
        derivedColour (juce::CodeEditorComponent::lineNumberBackgroundId, S::highlightedFill, Op::withAlpha, 0.5f),
        slotColour (juce::CodeEditorComponent::lineNumberTextId, S::defaultFill),
        slotColour (juce::ColourSelector::backgroundColourId, S::widgetBackground),
        slotColour (juce::ColourSelector::labelTextColourId, S::defaultText),
        slotColour (juce::KeyMappingEditorComponent::backgroundColourId, S::widgetBackground),
        slotColour (juce::KeyMappingEditorComponent::textColourId, S::defaultText),
        slotColour (juce::FileSearchPathListComponent::backgroundColourId, S::menuBackground),
        slotColour (juce::FileChooserDialogBox::titleTextColourId, S::defaultText),
        slotColour (juce::SidePanel::backgroundColour, S::widgetBackground),
        slotColour (juce::SidePanel::titleTextColour, S::defaultText),
        derivedColour (juce::SidePanel::shadowBaseColour, S::widgetBackground, Op::darker, 0.4f),
        slotColour (juce::SidePanel::dismissButtonNormalColour, S::defaultFill),
        derivedColour (juce::SidePanel::dismissButtonOverColour, S::defaultFill, Op::darker, 0.4f),
        derivedColour (juce::SidePanel::dismissButtonDownColour, S::defaultFill, Op::brighter, 0.4f),
        slotColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, S::menuBackground),
        slotColour (juce::FileBrowserComponent::currentPathBoxTextColourId, S::menuText),
        slotColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, S::menuText),
        slotColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, S::menuBackground),
        slotColour (juce::FileBrowserComponent::filenameBoxTextColourId, S::menuText),
    };

    // Fixed rows return their constant before the scheme is touched, so their -1 slot is never
    // passed to getColour. For example, textBoxBackgroundColourId takes widgetBackground with
    // alpha 0.0, which is fully transparent.
    juce::Colour resolve (const SchemeColourRow& row, const ColourScheme& scheme)
    {
        if (row.op == Op::fixed)
            return juce::Colour (row.fixedArgb);

        const auto c = scheme.getColour (row.slot);

        switch (row.op)
        {
            case Op::darker:      return c.darker (row.amount);
            case Op::brighter:    return c.brighter (row.amount);
            case Op::withAlpha:   return c.withAlpha (row.amount);
            case Op::contrasting: return c.contrasting (row.amount);
            case Op::towardsBlue: return c.interpolatedWith (juce::Colour (0xff0000ffu), row.amount);
            // Op::slot falls through to return the scheme colour unchanged. Op::fixed was already
            // handled above and is listed only so that the switch names every enumerator.
            case Op::slot:
            case Op::fixed:       break;
        }

        return c;
    }
} // namespace

// Each row overwrites whatever the look-and-feel held for its id, and ids not in the table keep
// their old values. The colours are stored as values, so the function must run again after the
// scheme changes.
void writeSchemeColours (juce::LookAndFeel& lookAndFeel, const ColourScheme& scheme)
{
    for (const auto& row : schemeColourRows)
        lookAndFeel.setColour (row.colourId, resolve (row, scheme));
}
} // namespace quenlor
