// Every value box that shows a parameter's name or division reads that same text back: the
// text typed gives the value that shows it, for every value of every such parameter.

#include "../PanelFixture.h"
#include "common/CaseName.h"
#include "common/HeadlessWindow.h"

using namespace nemora::test;

namespace
{
// Checks, for each listed parameter, that every value its slider can take shows a text in the
// slider's value box that restores that value when typed back. The value is checked on the slider,
// the box and the stored parameter. A TextCase picks either a panel knob or an arp-view slider,
// and for the "Pitch" case a tracking mode that a simulated click sets first. Each test opens the
// editor in a headless window, and TearDown takes both down, editor first. The run also requires
// every value's text to be distinct.
struct TextCase
{
    const char* name;
    int parameterIndex;
    bool inArpView;
    int pitchTrackMode;   // the tracking mode that gives "Pitch" its texts, -1 for other parameters
};

// Prints only the case's name, so failure output identifies the case by it.
std::ostream& operator<< (std::ostream& out, const TextCase& c) { return out << c.name; }

class ValueTextRoundTrip : public PanelFixture, public ::testing::WithParamInterface<TextCase>
{
protected:
    void TearDown() override
    {
        // The editor is detached before either object is destroyed, so the window never keeps a
        // deleted child; the null checks cover a test that stopped before creating them.
        if (window != nullptr && editor != nullptr)
            window->removeChildComponent (editor.get());

        editor.reset();
        window.reset();
    }

    juce::Slider& sliderOf (const TextCase& c)
    {
        // Arp-view sliders are stored from ArpView::firstParameter on, so the parameter index is
        // shifted by that base.
        if (c.inArpView)
            return *panel().getArpView().getSliders()[c.parameterIndex - quenlor::ArpView::firstParameter];

        return *panel().getKnob (c.parameterIndex);
    }

    // The first Label child is taken as the slider's text box; nullptr if it has none.
    static juce::Label* valueBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    std::unique_ptr<HeadlessWindow> window;
};
} // namespace

TEST_P (ValueTextRoundTrip, TypingTheShownTextGivesTheSameValue)
{
    const auto& c = GetParam();
    openEditor();
    window = std::make_unique<HeadlessWindow> (editor->getWidth(), editor->getHeight());
    window->addAndMakeVisible (*editor);

    if (c.pitchTrackMode >= 0)
    {
        // The tracking switch, clicked as a musician does, gives "Pitch" its steps.
        auto* modes = dynamic_cast<quenlor::ButtonsSetN*> (findById ("md1"));
        ASSERT_NE (modes, nullptr);
        window->click (window->centreOf (modes->getButton (c.pitchTrackMode)));
        ASSERT_EQ (parameterValue ("md1"), (float) c.pitchTrackMode);
    }

    auto& slider = sliderOf (c);
    auto* box = valueBoxOf (slider);
    ASSERT_NE (box, nullptr) << "no value box";

    const auto& row = parameterTable[c.parameterIndex];
    const auto step = slider.getInterval();
    ASSERT_GT (step, 0.0);
    // The number of grid values, both ends included: a range 0 to 9 with step 1 gives 9 / 1
    // rounded, plus 1, so 10 values.
    const auto count = juce::roundToInt ((slider.getMaximum() - slider.getMinimum()) / step) + 1;
    ASSERT_GT (count, 1);
    juce::StringArray texts;

    for (int k = 0; k < count; ++k)
    {
        const auto value = slider.getMinimum() + k * step;
        slider.setValue (value, juce::sendNotificationSync);
        const auto shown = box->getText();
        texts.add (shown);

        // From another value, so that a text read as nothing cannot pass.
        slider.setValue (k == 0 ? slider.getMaximum() : slider.getMinimum(), juce::sendNotificationSync);
        box->setText (shown, juce::sendNotificationSync);

        // The tolerances are tiny fractions of a step, so a text read back as a neighbouring value
        // fails while floating-point rounding passes.
        EXPECT_NEAR (slider.getValue(), value, step * 1.0e-6) << row.id << " \"" << shown << "\"";
        EXPECT_EQ (box->getText(), shown) << row.id;
        EXPECT_NEAR (parameters().getParameter (row.id)->convertFrom0to1 (parameters().getParameter (row.id)->getValue()),
                     (float) value, (float) step * 1.0e-4f) << row.id << " \"" << shown << "\"";
    }

    // Case-sensitive removal: if two values share a text, size falls below count.
    texts.removeDuplicates (false);
    EXPECT_EQ (texts.size(), count) << "every value has a text of its own: " << texts.joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (NamesAndDivisions, ValueTextRoundTrip,
                          ::testing::Values (TextCase { "RateArp", param::arprate, false, -1 },
                                             TextCase { "BandFilter", param::bpfilter1, false, -1 },
                                             TextCase { "LfoWave", param::lfowave, false, -1 },
                                             TextCase { "PitchRatios", param::qt1, false, 2 },
                                             TextCase { "ArpMode", param::arpmode, true, -1 },
                                             TextCase { "VeloPattern", param::arpVelo, true, -1 }),
                          CaseName {});
