#include "editor/widgets/ButtonsSetN.h"

namespace quenlor
{
ButtonsSetN::ButtonsSetN (int numButtons)
    : juce::ComboBox (juce::String()),
      buttonCount (juce::jlimit (0, maxButtons, numButtons))
{
    setInterceptsMouseClicks (false, true);
    setWantsKeyboardFocus (false);   // a choice of switches does not keep the computer's keys
    onChange = [this] { showSelectionOnButtons(); };
    keepOwnTextBoxOutOfSight();
}

ButtonsSetN::~ButtonsSetN()
{
    for (auto& button : buttons)
        removeChildComponent (&button);

    onItemClicked = nullptr;
}

void ButtonsSetN::addItem (const juce::String& text, int itemId)
{
    if (itemCount >= maxButtons)   // twelve buttons is all the set has
        return;

    juce::ComboBox::addItem (text, itemId);

    auto& button = buttons[(size_t) itemCount];
    button.setComponentID (juce::String (itemId));
    button.setPaintingIsUnclipped (true);
    button.setClickingTogglesState (true);
    button.setRadioGroupId (radioGroup);
    button.setWantsKeyboardFocus (false);
    addAndMakeVisible (button);
    button.onClick = [this, &button]
    {
        // Turning the clicked button on first turns the previous one off, and the framework
        // tells the radio group's buttons of that as clicks too: only the one that is now on
        // was clicked.
        if (button.getToggleState())
            buttonClicked();
    };

    ++itemCount;
}

void ButtonsSetN::buttonClicked()
{
    for (int i = 0; i < buttonCount; ++i)
    {
        if (buttons[(size_t) i].getToggleState())
        {
            setSelectedId (getItemId (i), juce::sendNotificationSync);
            break;
        }
    }

    if (onItemClicked)
        onItemClicked();
}

void ButtonsSetN::showSelectionOnButtons()
{
    const auto index = getSelectedItemIndex();

    if (index >= 0 && index < buttonCount)
        buttons[(size_t) index].setToggleState (true, juce::dontSendNotification);

    repaint();
}

void ButtonsSetN::layoutButtons()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto share = 1.0f / (float) buttonCount;

    for (int i = 0; i < buttonCount; ++i)
        buttons[(size_t) i].setBounds ((int) ((float) i * w * share), 0, (int) (share * w), (int) h);

    relabelButtons();
}

void ButtonsSetN::relabelButtons()
{
    for (int i = 0; i < buttonCount; ++i)
        buttons[(size_t) i].setButtonText (getItemText (i));
}

void ButtonsSetN::setBoundsAndLayout (juce::Rectangle<int> bounds)
{
    setBounds (bounds);
    layoutButtons();
}

void ButtonsSetN::setTooltip (const juce::String& newTooltip)
{
    juce::ComboBox::setTooltip (newTooltip);

    for (int i = 0; i < buttonCount; ++i)
        buttons[(size_t) i].setTooltip (newTooltip);
}

void ButtonsSetN::resized()
{
    juce::ComboBox::resized();
    layoutButtons();
}

void ButtonsSetN::paint (juce::Graphics&)
{
    relabelButtons();
}

void ButtonsSetN::lookAndFeelChanged()
{
    juce::ComboBox::lookAndFeelChanged();
    keepOwnTextBoxOutOfSight();
}

void ButtonsSetN::keepOwnTextBoxOutOfSight()
{
    // The combo box rebuilds its text label at every look-and-feel change and puts it in
    // front; the buttons show the items, so the label would only print the selection over
    // them and catch clicks in the gaps (and open the pop-up menu).
    for (auto* child : getChildren())
    {
        if (auto* textBox = dynamic_cast<juce::Label*> (child))
        {
            textBox->setVisible (false);
            textBox->setInterceptsMouseClicks (false, false);
        }
    }
}
} // namespace quenlor
