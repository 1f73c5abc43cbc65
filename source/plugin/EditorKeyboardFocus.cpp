#include "plugin/EditorKeyboardFocus.h"

#include "platform/ClickWatcher.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
/** The framework's traverser without a default component: a click on something that does not
    want the keys leaves them where they are, instead of handing them to the first component
    that wants them (the on-screen keyboard). */
class NoDefaultTraverser : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
};

bool isControl (const juce::Component& c)
{
    return dynamic_cast<const juce::Button*> (&c) != nullptr || dynamic_cast<const juce::Slider*> (&c) != nullptr
        || dynamic_cast<const juce::ComboBox*> (&c) != nullptr || dynamic_cast<const juce::Label*> (&c) != nullptr;
}

/** A click on the control is going on, or a menu or field opened from it is up. */
bool isInUse (const juce::Component& control)
{
    if (auto* combo = dynamic_cast<const juce::ComboBox*> (&control); combo != nullptr && combo->isPopupActive())
        return true;

    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() || juce::Component::getCurrentlyModalComponent() != nullptr;
}
} // namespace

EditorKeyboardFocus::EditorKeyboardFocus (juce::Component& e, bool watchOthers)
    : editor (e), watchOtherWindows (watchOthers)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
    editor.addMouseListener (this, true);
}

EditorKeyboardFocus::~EditorKeyboardFocus()
{
    editor.removeMouseListener (this);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

bool EditorKeyboardFocus::keepsKeys (const juce::Component& focused)
{
    if (dynamic_cast<const juce::TextEditor*> (&focused) != nullptr
        || dynamic_cast<const juce::MidiKeyboardComponent*> (&focused) != nullptr)
        return true;

    return ! isControl (focused) || isInUse (focused);
}

std::unique_ptr<juce::ComponentTraverser> EditorKeyboardFocus::createTraverser()
{
    return std::make_unique<NoDefaultTraverser>();
}

juce::Component* EditorKeyboardFocus::focusedInPanel() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && (focused == &editor || editor.isParentOf (focused)) ? focused : nullptr;
}

void EditorKeyboardFocus::passKeysOn (juce::Component& focused)
{
    for (auto* c = focused.getParentComponent(); c != nullptr && c != &editor; c = c->getParentComponent())
    {
        if (c->getWantsKeyboardFocus() && keepsKeys (*c))
        {
            c->grabKeyboardFocus();
            return;
        }
    }

    focused.giveAwayKeyboardFocus();
}

void EditorKeyboardFocus::globalFocusChanged (juce::Component*)
{
    review();
}

// A click inside the panel on something that did not take the keys (a knob while the keyboard
// has them): the keys leave what had them. Clicks inside an open menu or field are its own.
void EditorKeyboardFocus::mouseDown (const juce::MouseEvent& e)
{
    auto* focused = focusedInPanel();
    auto* clicked = e.originalComponent;

    if (focused == nullptr || clicked == nullptr || juce::Component::getCurrentlyModalComponent() != nullptr
        || focused == clicked || focused->isParentOf (clicked))
        return;

    passKeysOn (*focused);
}

void EditorKeyboardFocus::review()
{
    if (auto* focused = focusedInPanel(); focused != nullptr && ! keepsKeys (*focused))
        passKeysOn (*focused);

    if (focusedInPanel() == nullptr)
    {
        stopTimer();
        clickWatcher.reset();
        return;
    }

    if (watchOtherWindows && clickWatcher == nullptr)
        if (auto* peer = editor.getPeer())
            clickWatcher = std::make_unique<quenlor::platform::ClickWatcher> (peer->getNativeHandle());

    startTimer (lookIntervalMs);
}

// While the panel has the keys, a click in another window (a host's own) ends that: the window
// system does not tell this window of it.
void EditorKeyboardFocus::timerCallback()
{
    if (clickWatcher != nullptr && clickWatcher->clickedElsewhere())
        if (auto* focused = focusedInPanel())
            focused->giveAwayKeyboardFocus();

    review();
}
