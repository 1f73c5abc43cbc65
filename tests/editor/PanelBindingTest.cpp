// Every control of the panel is bound both ways: a parameter change from the host moves the
// control, and the user's change of the control moves the parameter as one undoable step.

#include "PanelFixture.h"
#include "common/HeadlessWindow.h"

using namespace nemora::test;

namespace
{
/** The knobs the panel shows. */
constexpr int panelKnobs[] = { 0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13, 15, 17, 18, 19, 20, 21, 22, 23, 25,
                               32, 33, 34, 35, 37, 38, 39, 40, 41, 42, 43, 44, 48, 49, 51, 52, 56 };

// "fxsync" before "fxon": the effect switch hides it while the effect is off.
constexpr const char* panelSwitches[] = { "ss1", "arpon", "fxsync", "fxon", "crap", "oversmpld", "squaredenv",
                                          "velo2harmonics", "lfo2quantize", "nfon" };

/** The panel in a window, with every control visible and enabled. */
class PanelBindings : public PanelFixture
{
protected:
    void SetUp() override
    {
        for (const auto& [id, value] : { std::pair<const char*, float> { "ss1", 1.0f }, { "fxon", 1.0f }, { "bpfilter1", 0.5f },
                                         { "lfowave", 0.25f }, { "arpon", 1.0f }, { "nfon", 1.0f } })
            setParameter (id, value);

        openEditor();
        window = std::make_unique<HeadlessWindow> (editor->getWidth(), editor->getHeight());
        window->addAndMakeVisible (*editor);
    }

    void TearDown() override
    {
        editor.reset();
        window.reset();
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *parameters().getParameter (id); }
    juce::UndoManager& undo() { return processor->undoManager; }

    /** Runs a user action on a control and checks that it changed the parameter as one undo
        step, and that the undo brings the old value back. */
    void expectOneUndoStep (const juce::String& id, const std::function<void()>& userAction)
    {
        auto& p = parameter (id);
        parameters().copyState();
        undo().clearUndoHistory();
        const auto before = p.getValue();

        userAction();
        parameters().copyState();   // the tree takes the change (and its undo action) here

        EXPECT_NE (p.getValue(), before) << id << ": the control moved the parameter";
        EXPECT_TRUE (undo().canUndo()) << id;

        undo().undo();
        EXPECT_NEAR (p.getValue(), before, 1.0e-6f) << id << ": one undo restores it";
        EXPECT_FALSE (undo().canUndo()) << id << ": in one step";
    }

    std::unique_ptr<HeadlessWindow> window;
};
} // namespace

TEST_F (PanelBindings, KnobsFollowTheirParametersAndMoveThem)
{
    for (int index : panelKnobs)
    {
        const juce::String id = parameterTable[index].id;
        auto* knob = panel().getKnob (index);
        ASSERT_NE (knob, nullptr) << id;
        ASSERT_TRUE (knob->isShowing() && knob->isEnabled()) << id;

        auto& p = parameter (id);
        const auto target = p.getValue() > 0.5f ? 0.2f : 0.8f;
        p.setValueNotifyingHost (target);
        // The pitch knobs snap to their steps (the knob's interval) while the parameter need not.
        const auto tolerance = juce::jmax (1.0e-4 * p.getNormalisableRange().getRange().getLength(), knob->getInterval());
        EXPECT_NEAR (knob->getValue(), p.convertFrom0to1 (p.getValue()), tolerance) << id << ": the knob follows the host";

        expectOneUndoStep (id, [&]
        {
            const auto centre = window->centreOf (*knob);
            const auto step = p.getValue() > 0.5f ? juce::Point<float> (-30.0f, 30.0f) : juce::Point<float> (30.0f, -30.0f);
            window->pressMouse (centre);
            window->dragMouse (centre + step * 0.5f);
            window->dragMouse (centre + step);
            window->releaseMouse (centre + step);
        });
    }
}

TEST_F (PanelBindings, SwitchesFollowTheirParametersAndMoveThem)
{
    for (const juce::String id : panelSwitches)
    {
        auto* toggle = dynamic_cast<juce::Button*> (findById (id));
        ASSERT_NE (toggle, nullptr) << id;
        ASSERT_TRUE (toggle->isShowing()) << id;

        auto& p = parameter (id);
        const bool wasOn = p.getValue() >= 0.5f;
        p.setValueNotifyingHost (wasOn ? 0.0f : 1.0f);
        EXPECT_EQ (toggle->getToggleState(), ! wasOn) << id << ": the switch follows the host";

        expectOneUndoStep (id, [&] { window->click (window->centreOf (*toggle)); });
    }
}

TEST_F (PanelBindings, MenusFollowTheirParametersAndMoveThem)
{
    for (const juce::String id : { "pbrange", "mwtarget", "numvoices" })
    {
        auto* menu = dynamic_cast<juce::ComboBox*> (findById (id));
        ASSERT_NE (menu, nullptr) << id;

        // Item k stands for the k-th value of the range: "pbrange" 3 is the third item, "mwtarget" 3 the fourth.
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (3.0f));
        EXPECT_EQ (menu->getSelectedItemIndex(), 3 - (int) p.getNormalisableRange().start) << id << ": the menu follows the host";

        expectOneUndoStep (id, [&] { menu->setSelectedItemIndex (7, juce::sendNotificationSync); });
    }
}

TEST_F (PanelBindings, PitchTrackSwitchFollowsItsParameterAndMovesIt)
{
    auto* set = dynamic_cast<quenlor::ButtonsSetN*> (findById ("md1"));
    ASSERT_NE (set, nullptr);

    auto& p = parameter ("md1");
    p.setValueNotifyingHost (1.0f);
    EXPECT_EQ (set->getSelectedId(), 3) << "xP";
    EXPECT_TRUE (set->getButton (2).getToggleState());

    expectOneUndoStep ("md1", [&] { window->click (window->centreOf (set->getButton (0))); });
}
