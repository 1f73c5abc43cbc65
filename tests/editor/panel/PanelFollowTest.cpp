// The panel's texts and pictures that follow parameters whoever moves them.

#include "../PanelFixture.h"
#include "common/PresetListWait.h"
#include "PanelTestSupport.h"
#include "common/CaseName.h"
#include "common/PaintedImages.h"
#include "common/PresetTestFiles.h"

#include <thread>

using namespace nemora::test;

namespace
{
// Each value is one way the arpeggiator's mode and rate reach the processor; the test's switch
// makes the change for each.
enum class Route { view, preset, host, undo };

struct StatusCase
{
    const char* name;
    Route route;
    const char* expected;
};

// Gives gtest the case's name for its failure messages.
std::ostream& operator<< (std::ostream& out, const StatusCase& c) { return out << c.name; }

class ArpStatusText : public PanelFixture, public ::testing::WithParamInterface<StatusCase>
{
protected:
    // Writes a preset named "Status" with every parameter at its default but arpmode and arpmult,
    // rescans, waits for the list and loads the entry of that name; with no such entry nothing is
    // loaded.
    void loadPresetWith (float mode, float multiplier)
    {
        TestPreset preset ("Status");

        for (const auto& row : parameterTable)
        {
            auto value = (float) row.def;

            if (juce::String (row.id) == "arpmode")
                value = mode;
            else if (juce::String (row.id) == "arpmult")
                value = multiplier;

            preset.withValue (row.id, juce::String (value));
        }

        writeTestPreset (juce::File (processor->dataFolderPath), "status.xml", preset);
        auto& manager = processor->presetManager;
        manager.rescanPresets();
        // An ASSERT in a void helper only leaves the helper, so the test goes on and fails later
        // on the text.
        ASSERT_TRUE (waitForPresetList (manager));

        for (const auto& entry : manager.getPresets())
            if (entry->metadata.name == "Status")
                manager.loadPresetByPointer (entry.get());
    }

    // Sets the parameter by its unnormalised value on a thread of its own, as a host does, and
    // joins before returning.
    void setFromAnotherThread (const char* id, float value)
    {
        auto* parameter = parameters().getParameter (id);
        std::thread host ([parameter, value] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (value)); });
        host.join();
    }
};
} // namespace

TEST_P (ArpStatusText, FollowsModeAndRateWhicheverWayTheyChange)
{
    openEditor();
    auto& status = panel().getArpStatusLabel();
    // The defaults show as rate then mode.
    ASSERT_EQ (status.getText(), "x1 : up");

    switch (GetParam().route)
    {
        case Route::view:
        {
            const auto& sliders = panel().getArpView().getSliders();
            sliders[0]->setValue (5.0, juce::sendNotificationSync);   // Mode
            sliders[2]->setValue (3.0, juce::sendNotificationSync);   // Rate xN
            break;
        }

        case Route::preset:
            loadPresetWith (2.0f, 4.0f);
            break;

        case Route::host:
            setFromAnotherThread ("arpmode", 4.0f);
            setFromAnotherThread ("arpmult", 12.0f);
            // The label follows a move from another thread only through the message loop, so the
            // test waits for it, for at most five seconds.
            runMessageLoopUntil ([&status] { return status.getText() == "x12 : random"; }, 5000.0);
            break;

        case Route::undo:
        {
            // Both set as the panel sets them; the label shows them at once, and one undo must
            // take both back to "x1 : up".
            setParametersAsPanel ({ { "arpmode", 3.0f }, { "arpmult", 2.0f } });
            EXPECT_EQ (status.getText(), "x2 : down&up");
            ASSERT_TRUE (processor->undoManager.undo());
            break;
        }
    }

    EXPECT_EQ (status.getText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Routes, ArpStatusText,
                          ::testing::Values (StatusCase { "TheView", Route::view, "x3 : chord" },
                                             StatusCase { "APreset", Route::preset, "x4 : up&down" },
                                             StatusCase { "TheHost", Route::host, "x12 : random" },
                                             StatusCase { "Undo", Route::undo, "x1 : up" }),
                          CaseName {});

//==============================================================================
TEST_F (PanelFixture, TheWaveformFollowsABeatingMove)
{
    setParameter ("pl1", 0.6f);   // the modulator mixed in, so that its tuning shows
    openEditor();
    auto& wave = panel().getWaveView();
    const auto before = paintComponent (wave);

    // A fifth of Beating's range, far below the 0.01 that the whole range (0.01) never moved.
    setParameter ("oscfix", 0.002f);
    // One tick of the panel's timer lets the waveform view take the new value.
    panel().timerCallback();

    EXPECT_FLOAT_EQ (wave.beating, 0.002f);
    const auto after = paintComponent (wave);
    // The picture is not empty, so the difference below is one between two drawn waveforms.
    EXPECT_GT (countPixels (after, [] (juce::Colour) { return true; }), 0);

    EXPECT_GT (differingPixels (before, after), 0) << "the waveform was not drawn again";

    // A drift below a hundredth of the range leaves it alone.
    setParameter ("oscfix", 0.00205f);
    panel().timerCallback();
    // 0.00205 is 0.00005 from 0.002, under a hundredth of the 0.01 range (0.0001), so beating
    // keeps 0.002.
    EXPECT_FLOAT_EQ (wave.beating, 0.002f);
}
