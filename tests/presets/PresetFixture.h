#pragma once

#include "common/PresetListWait.h"
#include "common/PresetTestFiles.h"
#include "common/TestEnvironment.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

namespace nemora::test
{
/** A temporary HOME with an empty product folder; the processor (which starts reading the folder
    when it is built) is started by the test once its files are in place. */
class PresetFixture : public ::testing::Test
{
protected:
    ScopedTemporaryHome home;
    juce::File folder = makeProductFolder();
    std::unique_ptr<RarorAvezaAudioProcessor> processor;

    /** Builds the processor and waits until it has read the folder as the test laid it out. */
    void startProcessor()
    {
        processor = std::make_unique<RarorAvezaAudioProcessor>();
        EXPECT_TRUE (waitForPresetList (processor->presetManager)) << "the preset folder was never read";
    }

    /** The processor's manager, once it holds the list of any read of the folder under way. */
    quenlor::PresetManager& manager()
    {
        EXPECT_TRUE (waitForPresetList (processor->presetManager)) << "the preset folder was never read";
        return processor->presetManager;
    }
    juce::AudioProcessorValueTreeState& parameters() { return processor->parameters; }

    float value (const juce::String& id) { return parameters().getRawParameterValue (id)->load(); }

    /** Sets a parameter as a host or a knob does; the tree follows at the next copy or flush. */
    void setValue (const juce::String& id, float newValue)
    {
        auto* parameter = parameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (newValue));
    }

    /** Writes pending parameter values into the live tree, as JUCE's timer would. */
    void flushToTree() { parameters().copyState(); }

    juce::StringArray names (const std::vector<quenlor::Preset*>& entries) const
    {
        juce::StringArray result;

        for (const auto* entry : entries)
            result.add (entry->metadata.name);

        return result;
    }

    juce::StringArray visibleNames() { return names (manager().getVisiblePresets()); }

    quenlor::Preset* findEntry (const juce::String& name)
    {
        for (const auto& entry : manager().getPresets())
            if (entry->metadata.name == name)
                return entry.get();

        return nullptr;
    }
};
} // namespace nemora::test
