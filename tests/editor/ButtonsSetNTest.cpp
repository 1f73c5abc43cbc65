// The radio-button set bound to the pitch-tracking mode of a real processor.

#include "common/HeadlessWindow.h"
#include "editor/widgets/ButtonsSetN.h"
#include "editor/widgets/ClickToggle.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <gtest/gtest.h>

using namespace quenlor;
using namespace nemora::test;

namespace
{
// Each test gets a new processor and a three-button set bound to its "md1" parameter through a
// ComboBoxParameterAttachment.
class ButtonsSetNFixture : public ::testing::Test
{
protected:
    RarorAvezaAudioProcessor processor;
    // Declared after the processor, so the processor exists when the reference to its parameter is
    // taken.
    juce::RangedAudioParameter& mode = *processor.parameters.getParameter ("md1");
    HeadlessWindow window { 200, 60 };
    ButtonsSetN set { 3 };
    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;
    int clicks = 0;
    // -1 means no click has run the callback yet.
    float modeAtClick = -1.0f;

    void SetUp() override
    {
        set.addItem ("off", 1);
        set.addItem ("ST", 2);
        set.addItem ("xP", 3);
        // 42 pixels wide, three buttons of 14 each with nothing left over.
        set.setBoundsAndLayout ({ 20, 20, 42, 14 });
        set.setComponentID ("md1");
        set.setTooltip ("Set pitch tracking mode of the modulator");
        window.addAndMakeVisible (set);
        // Created after the items are added, so the attachment can select the item that matches
        // the parameter's current value straight away.
        attachment = std::make_unique<juce::ComboBoxParameterAttachment> (mode, set, &processor.undoManager);
        set.onItemClicked = [this]
        {
            ++clicks;
            // The parameter's value as the callback sees it, in the parameter's own range, which
            // shows whether the click wrote it before the callback ran.
            modeAtClick = mode.convertFrom0to1 (mode.getValue());
        };
    }

    void TearDown() override
    {
        // Released first, while the set and the parameter it listens to still exist.
        attachment.reset();
    }

    // Takes a value in the parameter's own range and normalises it; mode values 0, 1 and 2 match
    // item ids 1, 2 and 3.
    void setMode (float value) { mode.setValueNotifyingHost (mode.convertTo0to1 (value)); }

    std::vector<bool> buttonStates()
    {
        std::vector<bool> states;
        for (int i = 0; i < set.getButtonCount(); ++i)
            states.push_back (set.getButton (i).getToggleState());
        return states;
    }

    juce::Point<float> centreOfButton (int i) { return window.centreOf (set.getButton (i)); }
};

TEST_F (ButtonsSetNFixture, LaysOutOneButtonPerItemWithTheirTextsAndTooltips)
{
    for (int i = 0; i < 3; ++i)
    {
        auto& button = set.getButton (i);
        // Button i sits at x 14 times i inside the set, with ID i plus 1 and the shared radio
        // group.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (14 * i, 0, 14, 14));
        EXPECT_EQ (button.getComponentID(), juce::String (i + 1));
        EXPECT_EQ (button.getRadioGroupId(), ButtonsSetN::radioGroup);
        EXPECT_EQ (button.getTooltip(), "Set pitch tracking mode of the modulator") << "button " << i;
    }

    EXPECT_EQ (set.getButton (0).getButtonText(), "off");
    EXPECT_EQ (set.getButton (2).getButtonText(), "xP");
    EXPECT_EQ (set.getTooltip(), "Set pitch tracking mode of the modulator");
}

TEST_F (ButtonsSetNFixture, StartsShowingTheParameterValue)
{
    // The processor's default pitch-tracking mode is 1, "ST".
    EXPECT_EQ (set.getSelectedId(), 2);
    EXPECT_EQ (buttonStates(), (std::vector<bool> { false, true, false }));
}

TEST_F (ButtonsSetNFixture, FollowsTheParameterWithoutFiringAClick)
{
    setMode (2.0f);
    EXPECT_EQ (buttonStates(), (std::vector<bool> { false, false, true }));

    setMode (0.0f);
    EXPECT_EQ (buttonStates(), (std::vector<bool> { true, false, false }));

    EXPECT_EQ (clicks, 0);
}

TEST_F (ButtonsSetNFixture, AClickWritesTheParameterBeforeTheCallbackRuns)
{
    window.click (centreOfButton (2));

    EXPECT_EQ (clicks, 1);
    // Clicking the third button writes mode 2 before the callback and selects id 3.
    EXPECT_FLOAT_EQ (modeAtClick, 2.0f);
    EXPECT_EQ (set.getSelectedId(), 3);
    EXPECT_EQ (buttonStates(), (std::vector<bool> { false, false, true }));

    window.click (centreOfButton (0));
    EXPECT_FLOAT_EQ (modeAtClick, 0.0f);
}

TEST_F (ButtonsSetNFixture, AClickWithoutACallbackOnlySelects)
{
    set.onItemClicked = nullptr;

    // With no callback, a click still selects and writes the parameter.
    EXPECT_NO_THROW (window.click (centreOfButton (0)));
    EXPECT_EQ (set.getSelectedId(), 1);
    EXPECT_FLOAT_EQ (mode.convertFrom0to1 (mode.getValue()), 0.0f);
}

TEST_F (ButtonsSetNFixture, TheComboBoxNeverShowsItsOwnTextOrTakesClicks)
{
    // A look-and-feel change rebuilds the combo box's own text label.
    set.sendLookAndFeelChange();

    // No label child may be visible after that rebuild.
    for (auto* child : set.getChildren())
        EXPECT_FALSE (dynamic_cast<juce::Label*> (child) != nullptr && child->isVisible());

    // The hit test at a button's centre returns the button itself, not the combo box.
    EXPECT_EQ (set.getComponentAt (set.getButton (1).getBounds().getCentre()), &set.getButton (1));
}

//==============================================================================
TEST (ButtonsSetN, TheRightEdgeGapLetsClicksThroughToWhatLiesBelow)
{
    HeadlessWindow window (100, 40);
    ClickToggle below ("below");
    below.setBounds (0, 0, 100, 40);
    window.addAndMakeVisible (below);

    ButtonsSetN set (3);
    int clicks = 0;
    set.onItemClicked = [&clicks] { ++clicks; };
    for (auto [text, id] : { std::pair { "off", 1 }, std::pair { "ST", 2 }, std::pair { "xP", 3 } })
        set.addItem (text, id);
    set.setBoundsAndLayout ({ 10, 10, 44, 14 });   // three buttons of 14: two pixels left over
    window.addAndMakeVisible (set);

    // x 53 is the set's last column (10 to 53) but past the third button, which ends at 52, so the
    // click lands in the gap.
    window.click ({ 10.0f + 43.0f, 17.0f });

    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (set.getSelectedId(), 0);
    // The click went through the gap to the toggle below, which turned on.
    EXPECT_TRUE (below.getToggleState());
}

TEST (ButtonsSetN, NothingSelectedLeavesTheButtonsAsTheyAre)
{
    ButtonsSetN set (3);
    set.addItem ("off", 1);
    set.addItem ("ST", 2);
    set.addItem ("xP", 3);
    // Selecting id 0 clears the selection (index -1) but leaves the second button on.
    set.setSelectedId (2, juce::sendNotificationSync);

    set.setSelectedId (0, juce::sendNotificationSync);

    EXPECT_EQ (set.getSelectedItemIndex(), -1);
    EXPECT_TRUE (set.getButton (1).getToggleState());
}

TEST (ButtonsSetN, AButtonWithoutItemIsLaidOutWithAnEmptyText)
{
    ButtonsSetN set (3);
    set.addItem ("off", 1);
    set.addItem ("ST", 2);
    set.setBoundsAndLayout ({ 0, 0, 42, 14 });

    EXPECT_EQ (set.getButton (2).getBounds(), juce::Rectangle<int> (28, 0, 14, 14));
    EXPECT_TRUE (set.getButton (2).getButtonText().isEmpty());
    EXPECT_FALSE (set.getButton (2).isVisible());   // never set up: no item of its own
}

TEST (ButtonsSetN, TakesAtMostTwelveItems)
{
    ButtonsSetN set (12);

    // Fourteen items are offered; only the first twelve are kept.
    for (int id = 1; id <= 14; ++id)
        set.addItem (juce::String (id), id);

    EXPECT_EQ (set.getItemCount(), 12);
    EXPECT_EQ (set.getNumItems(), 12);
}

TEST (ButtonsSetN, ClampsTheButtonCountToTheArray)
{
    // 20 is cut to 12 and -1 to 0.
    EXPECT_EQ (ButtonsSetN (20).getButtonCount(), 12);
    EXPECT_EQ (ButtonsSetN (-1).getButtonCount(), 0);
}
} // namespace
