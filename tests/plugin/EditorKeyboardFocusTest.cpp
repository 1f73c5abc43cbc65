// Where the computer's keys go after clicks on the panel: the on-screen keyboard takes them on a
// click and keeps them until a click elsewhere, a text being typed keeps them until it ends, and
// switches, knobs, the pad and the panel's bare background never take them.

#include "editor/panel/PanelInWindow.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <ostream>
#include <vector>

using namespace nemora::test;

namespace
{
// Points of the panel in its 804 x 385 layout units.
enum class Target { noiseSwitch, widthKnob, pitchTrackButton, helpButton, bareHeader, padView, pad, tempo, keyboard };

juce::Point<float> layoutPoint (Target target)
{
    switch (target)
    {
        case Target::noiseSwitch:      return { 364.0f, 32.0f };
        case Target::widthKnob:        return { 307.0f, 101.0f };
        case Target::pitchTrackButton: return { 300.0f, 133.0f };   // "ST"
        case Target::helpButton:       return { 225.0f, 133.0f };
        case Target::bareHeader:       return { 490.0f, 8.0f };
        case Target::padView:          return { 626.0f, 9.0f };     // "2D pad view", which shows the pad
        case Target::pad:              return { 680.0f, 100.0f };
        case Target::tempo:            return { 584.0f, 271.0f };   // a double click opens its field
        case Target::keyboard:         return { 404.0f, 376.0f };
    }

    return {};
}

enum class Keys { none, keyboard };

struct Clicks
{
    const char* name;
    std::vector<Target> targets;
    Keys keysAfterwards;
};

void PrintTo (const Clicks& c, std::ostream* os) { *os << c.name; }

class PanelKeys : public PanelInWindow
{
protected:
    juce::Point<float> onWindow (juce::Point<float> layout) const
    {
        return layout * ((float) editor->getWidth() / 804.0f);
    }

    using PanelInWindow::click;

    void click (Target target, int clicks = 1)
    {
        for (int i = 0; i < clicks; ++i)
            window->click (onWindow (layoutPoint (target)));
    }

    static juce::Component* focused() { return juce::Component::getCurrentlyFocusedComponent(); }

    static const char* nameOf (juce::Component* c)
    {
        return c == nullptr ? "nothing" : typeid (*c).name();
    }
};

class PanelClicks : public PanelKeys, public ::testing::WithParamInterface<Clicks> {};
} // namespace

// The keys are looked at right after the last click, as the framework left them, and again
// once the panel has handled what the clicks posted.
TEST_P (PanelClicks, LeaveTheKeysWhereTheMusicianClickedLast)
{
    openInWindow();

    for (auto target : GetParam().targets)
        click (target);

    const auto expectKeys = [this] (const char* when)
    {
        if (GetParam().keysAfterwards == Keys::keyboard)
            EXPECT_EQ (focused(), &panel().getKeyboard()) << when << ": " << nameOf (focused());
        else
            EXPECT_EQ (focused(), nullptr) << when << ": " << nameOf (focused());
    };

    expectKeys ("right after the click");
    dispatchPostedMessages();
    expectKeys ("once handled");
}

INSTANTIATE_TEST_SUITE_P (Sequences, PanelClicks, ::testing::Values (
    Clicks { "ASwitch", { Target::noiseSwitch }, Keys::none },
    Clicks { "AKnob", { Target::widthKnob }, Keys::none },
    Clicks { "AButtonOfTheSet", { Target::pitchTrackButton }, Keys::none },
    Clicks { "TheHelpButton", { Target::helpButton }, Keys::none },
    Clicks { "TheBareHeader", { Target::bareHeader }, Keys::none },
    Clicks { "ThePad", { Target::padView, Target::pad }, Keys::none },
    Clicks { "TheTempoOnce", { Target::tempo }, Keys::none },
    Clicks { "TheKeyboard", { Target::keyboard }, Keys::keyboard },
    Clicks { "TheKeyboardTwice", { Target::keyboard, Target::keyboard }, Keys::keyboard },
    Clicks { "ASwitchThenTheKeyboard", { Target::noiseSwitch, Target::keyboard }, Keys::keyboard },
    Clicks { "TheKeyboardThenASwitch", { Target::keyboard, Target::noiseSwitch }, Keys::none },
    Clicks { "TheKeyboardThenAKnob", { Target::keyboard, Target::widthKnob }, Keys::none },
    Clicks { "TheKeyboardThenTheBareHeader", { Target::keyboard, Target::bareHeader }, Keys::none }),
    [] (const auto& c) { return std::string (c.param.name); });

// A double click on the tempo opens its field, which has the keys while the tempo is typed;
// Return ends the typing and the keys leave the panel.
TEST_F (PanelKeys, TheTempoFieldHasTheKeysUntilReturn)
{
    openInWindow();
    click (Target::keyboard);

    click (Target::tempo, 2);
    dispatchPostedMessages();

    auto* field = dynamic_cast<juce::TextEditor*> (focused());
    ASSERT_NE (field, nullptr) << nameOf (focused());
    EXPECT_TRUE (panel().getTempoLabel().isParentOf (field));

    field->setText ("97");
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPostedMessages();

    EXPECT_EQ (focused(), nullptr) << nameOf (focused());
    EXPECT_EQ (processor->internalBpm.load(), 97.0);
}

// A control that takes the keys for the menu it opens keeps them while the menu is open (its
// arrows and Escape), and gives them up once the menu has gone.
TEST_F (PanelKeys, AMenuHasTheKeysOnlyWhileItIsOpen)
{
    openInWindow();
    window->click (onWindow ({ 558.0f, 9.0f }));   // "X: Width", which opens the pad's target menu
    dispatchPostedMessages();

    ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr) << "the menu did not open";
    EXPECT_EQ (focused(), &panel().getXTargetButton()) << nameOf (focused());

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (runMessageLoopUntil ([] { return focused() == nullptr; }, patienceMs) < patienceMs)
        << nameOf (focused()) << " keeps the keys";
}
