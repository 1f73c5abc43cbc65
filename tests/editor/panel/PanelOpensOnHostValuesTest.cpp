// The panel opened right after a host's move starts from the parameters' own values. The
// parameter tree takes a host's move only when the framework's timer next writes it in (up to
// half a second later); a control set up from the tree would show the old value, and a switch
// would hand it back to its parameter through its binding, undoing the host's move and leaving
// a step in the panel's undo history.

#include "../PanelFixture.h"
#include "HostMove.h"
#include "common/CaseName.h"

#include <functional>
#include <ostream>

using namespace nemora::test;

namespace
{
struct OpeningCase
{
    const char* name;
    const char* id;
    float treeValue;   // what the tree holds, written in before the host's move
    float hostValue;   // the host's move, which the tree has not taken yet
    HostThread thread;
    const char* shown; // what the panel must show
    std::function<bool (MainWindow&)> showsHostValue;
};

void PrintTo (const OpeningCase& c, std::ostream* os) { *os << c.name; }

juce::Button* switchFor (MainWindow& panel, const char* id)
{
    return dynamic_cast<juce::Button*> (panel.findChildWithID (id));
}

bool switchShows (MainWindow& panel, const char* id, bool on, const char* text)
{
    auto* toggle = switchFor (panel, id);
    return toggle != nullptr && toggle->getToggleState() == on && toggle->getButtonText() == text;
}

class PanelOpensOnHostValues : public PanelFixture, public ::testing::WithParamInterface<OpeningCase>
{
protected:
    /** The host's move, which the tree does not take. */
    void hostMove (const char* id, float value, HostThread thread)
    {
        moveAsHost (*parameters().getParameter (id), value, thread);
    }

    float treeValue (const char* id)
    {
        return (float) parameters().state.getChildWithProperty ("id", id).getProperty ("value");
    }
};
} // namespace

TEST_P (PanelOpensOnHostValues, KeepsTheHostsMoveAndShowsIt)
{
    const auto& c = GetParam();
    setParameter (c.id, c.treeValue);
    hostMove (c.id, c.hostValue, c.thread);

    ASSERT_FLOAT_EQ (treeValue (c.id), c.treeValue) << "the tree has not taken the host's move yet";
    ASSERT_FALSE (processor->undoManager.canUndo());

    openEditor();

    EXPECT_FLOAT_EQ (parameterValue (c.id), c.hostValue) << "opening the panel leaves the host's value";
    EXPECT_TRUE (c.showsHostValue (panel())) << "the panel shows " << c.shown;
    EXPECT_FALSE (processor->undoManager.canUndo()) << "opening the panel is no step to undo";
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 0);
}

INSTANTIATE_TEST_SUITE_P (Switches, PanelOpensOnHostValues, ::testing::Values (
    OpeningCase { "SwapTargetTurnedOn", "lfo2quantize", 0.0f, 1.0f, HostThread::audio, "\"Pitch\", on",
                  [] (MainWindow& p) { return switchShows (p, "lfo2quantize", true, "Pitch") && p.getSwapTargetSign() < 0.0f; } },
    OpeningCase { "SwapTargetTurnedOff", "lfo2quantize", 1.0f, 0.0f, HostThread::message, "\"Width\", off",
                  [] (MainWindow& p) { return switchShows (p, "lfo2quantize", false, "Width") && p.getSwapTargetSign() > 0.0f; } },
    OpeningCase { "NotchTurnedOn", "nfon", 0.0f, 1.0f, HostThread::audio, "\"ON\" and the notch frequency enabled",
                  [] (MainWindow& p) { return switchShows (p, "nfon", true, "ON") && p.getKnob (param::nfhertz)->isEnabled(); } },
    OpeningCase { "NotchTurnedOff", "nfon", 1.0f, 0.0f, HostThread::message, "\"off\" and the notch frequency disabled",
                  [] (MainWindow& p) { return switchShows (p, "nfon", false, "off") && ! p.getKnob (param::nfhertz)->isEnabled(); } },
    OpeningCase { "ArpeggiatorTurnedOn", "arpon", 0.0f, 1.0f, HostThread::audio, "\"ON\" and the rate enabled",
                  [] (MainWindow& p) { return switchShows (p, "arpon", true, "ON") && p.getKnob (param::arprate)->isEnabled(); } },
    OpeningCase { "ArpeggiatorTurnedOff", "arpon", 1.0f, 0.0f, HostThread::message, "\"off\" and the rate disabled",
                  [] (MainWindow& p) { return switchShows (p, "arpon", false, "off") && ! p.getKnob (param::arprate)->isEnabled(); } },
    OpeningCase { "LfoChosen", "lfowave", 0.0f, 0.5f, HostThread::audio, "the LFO's rate and swap switch enabled",
                  [] (MainWindow& p) { return p.getKnob (param::lforate)->isEnabled() && switchFor (p, "lfo2quantize")->isEnabled(); } },
    OpeningCase { "LfoTurnedOff", "lfowave", 0.5f, 0.0f, HostThread::message, "the LFO's rate and swap switch disabled",
                  [] (MainWindow& p) { return ! p.getKnob (param::lforate)->isEnabled() && ! switchFor (p, "lfo2quantize")->isEnabled(); } },
    OpeningCase { "FilterTurnedIn", "bpfilter1", 0.0f, 0.5f, HostThread::audio, "Reso enabled",
                  [] (MainWindow& p) { return p.getKnob (param::qafilter1)->isEnabled(); } },
    OpeningCase { "NoiseTurnedOn", "ss1", 0.0f, 1.0f, HostThread::audio, "the noise level",
                  [] (MainWindow& p) { return p.getKnob (param::sv1)->isVisible(); } },
    OpeningCase { "EffectTurnedOn", "fxon", 0.0f, 1.0f, HostThread::audio, "the effect's knobs",
                  [] (MainWindow& p) { return p.isEffectShown() && p.getKnob (param::delay)->isVisible(); } }),
    CaseName {});
