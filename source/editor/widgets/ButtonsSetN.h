#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace quenlor
{
/** A choice of a few items shown as a row of radio buttons, while remaining a ComboBox so
    that a ComboBoxParameterAttachment binds it unchanged. The combo box keeps the items and
    the selection and is never drawn: its buttons cover it, and clicks go to them only.

    A click on a button selects its item synchronously (the attachment has written the
    parameter when onItemClicked runs); a selection from outside (automation, preset load)
    turns the matching button on without any click action. */
class ButtonsSetN : public juce::ComboBox
{
public:
    static constexpr int maxButtons = 12;
    static constexpr int radioGroup = 34567;

    /** `numButtons` (0 to 12) buttons are laid out, relabelled and searched. */
    explicit ButtonsSetN (int numButtons);
    ~ButtonsSetN() override;

    /** Adds the combo item and sets up the next button. Items beyond the twelfth are refused. */
    void addItem (const juce::String& text, int itemId);

    /** Places the buttons side by side over the whole set and gives them their item texts. */
    void layoutButtons();

    void setBoundsAndLayout (juce::Rectangle<int> bounds);

    void setTooltip (const juce::String& newTooltip) override;

    int getButtonCount() const noexcept { return buttonCount; }
    int getItemCount() const noexcept { return itemCount; }
    juce::TextButton& getButton (int index) { return buttons[(size_t) index]; }

    void resized() override;
    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;

    /** Called after a button click has selected its item; may stay empty. */
    std::function<void()> onItemClicked;

private:
    void buttonClicked();
    void showSelectionOnButtons();
    void relabelButtons();
    void keepOwnTextBoxOutOfSight();

    std::array<juce::TextButton, maxButtons> buttons;
    int buttonCount;
    int itemCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonsSetN)
};
} // namespace quenlor
