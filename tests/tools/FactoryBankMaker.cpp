// Makes the factory bank: sets each sound of FactoryBank.cpp on a fresh processor, saves it
// through the preset manager (so the files are byte for byte what the instrument writes), then
// loads every saved file back through the manager, renders it and measures it, and writes WAV
// files to listen to and spectrograms to look at.
//
//     NemoraFactoryBankMaker                        write presets/Factory, then render and measure it
//     NemoraFactoryBankMaker --render               render and measure the files as they are
//     NemoraFactoryBankMaker --try NAME id=value... render one sound with changed parameters (a
//                                                   name outside the bank starts from the default)
//
// The report lists, per preset, the level and peak of a held note, how much of it clips, its
// attack, sustain and release, its brightness (spectral centroid), its tuning across the
// keyboard (cents off, of the period and of the partial nearest the note) and its nearest
// neighbour in the bank by sound. Then the bank's levels: each preset's loudness (the loudest
// 400 ms RMS of C4 at velocity 100) against the bank's median, which must hold every preset
// within +/-3 dB, and the peak of a six-note chord at velocity 127, which must stay below the
// hard clip. The bank is levelled by "Gain" (by "main out" where "Sat" follows the gain, so that
// the saturation keeps its drive) to a median of -28.5 dB: the quietest presets, whose chords
// peak highest against their loudness (Tom Drop, Kalimba, Glass Pluck), sit up to 2.5 dB below
// it with their chords near -1 dB, and the basses up to 2 dB above it, since the output's
// high-pass takes some of their low notes. It ends with the presets that fail a check (a load
// that shows as edited, NaN, silence, clipping, levels) and exits with 1 when there are any.

#include "FactoryBank.h"
#include "common/PresetListWait.h"
#include "FactoryBankAnalysis.h"

#include "common/TestEnvironment.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>

using namespace nemora;

namespace
{
const juce::File sourceBankFolder { NEMORA_FACTORY_PRESETS };
const juce::File reportFolder { NEMORA_FACTORY_REPORT_FOLDER };

quenlor::PresetMetadata metadataOf (const factory::FactorySound& sound)
{
    quenlor::PresetMetadata metadata;
    metadata.name = sound.name;
    metadata.type = sound.type;
    metadata.author = factory::factoryAuthor;
    metadata.notes = sound.notes;
    return metadata;
}

/** Sets the sound's parameters on a processor at its defaults, as a host would; false when a
    value did not land where it was asked (out of range, or off the parameter's steps). */
bool applySound (RarorAvezaAudioProcessor& processor, const std::vector<factory::Setting>& settings)
{
    bool ok = true;

    for (const auto& setting : settings)
    {
        auto& parameter = processor.getParameterObject (setting.parameter);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (setting.value));

        const auto landed = processor.getRawValue (setting.parameter);

        if (std::abs (landed - setting.value) > 1.0e-4f * std::max (1.0f, std::abs (setting.value)))
        {
            std::cerr << "  " << parameterTable[setting.parameter].id << " = " << setting.value << " landed at " << landed << "\n";
            ok = false;
        }
    }

    return ok;
}

/** Saves every sound through the preset manager of a fresh processor into the product folder of
    the current (temporary) HOME and returns that folder. */
juce::File saveBank (const std::vector<factory::FactorySound>& sounds)
{
    for (const auto& sound : sounds)
    {
        RarorAvezaAudioProcessor processor;

        if (! applySound (processor, sound.settings))
            std::cerr << "check the settings of \"" << sound.name << "\"\n";

        processor.presetManager.savePresetAs (metadataOf (sound), sound.name);
    }

    return quenlor::getProductDataFolder();
}

bool replaceBankFiles (const juce::File& savedFolder, const juce::File& bankFolder)
{
    bankFolder.createDirectory();

    for (const auto& old : bankFolder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        old.deleteFile();

    bool ok = true;

    for (const auto& file : savedFolder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        ok = file.copyFileTo (bankFolder.getChildFile (file.getFileName())) && ok;

    return ok;
}

//==============================================================================
/** Seeds the product folder of the current HOME with the files of `bankFolder`, as the preset
    manager seeds an empty folder, and measures every preset that a processor then finds. */
int renderBank (const juce::File& bankFolder)
{
    auto productFolder = quenlor::getProductDataFolder();

    if (productFolder != bankFolder)
    {
        productFolder.deleteRecursively();
        bankFolder.copyDirectoryTo (productFolder);
    }

    std::vector<quenlor::PresetMetadata> bank;

    {
        // The default sound, measured beside the bank so that no preset comes out a near-copy of it.
        RarorAvezaAudioProcessor processor;
        processor.presetManager.savePresetAs (metadataOf ({ "[init] reference", "Lead", "", {} }), "init reference");
        processor.presetManager.rescanPresets();
        nemora::test::waitForPresetList (processor.presetManager);

        for (const auto& entry : processor.presetManager.getPresets())
            bank.push_back (entry->metadata);
    }

    std::vector<factory::SoundReport> reports;

    for (const auto& metadata : bank)
        reports.push_back (factory::analysePreset (metadata));

    const bool allPass = factory::printReports (reports, std::cout);
    std::cout << "WAV files and spectrograms in " << reportFolder.getFullPathName() << "\n";
    return allPass ? 0 : 1;
}

/** Renders one sound of the bank with some parameters changed, or a new sound from the default
    state (type "Lead" unless a change "type=..." says otherwise); writes nothing to the bank. */
int trySound (const juce::String& name, const juce::StringArray& changes)
{
    factory::FactorySound trial { name, "Lead", {}, {} };

    for (const auto& sound : factory::factorySounds())
        if (name == sound.name)
            trial = sound;

    for (const auto& change : changes)
    {
        const auto id = change.upToFirstOccurrenceOf ("=", false, false);
        const auto valueText = change.fromFirstOccurrenceOf ("=", false, false);

        if (id == "type")
            trial.type = valueText;

        for (int i = 0; i < numParameters; ++i)
            if (id == parameterTable[i].id)
                trial.settings.push_back ({ (param::Index) i, valueText.getFloatValue() });
    }

    return renderBank (saveBank ({ trial }));
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    test::ScopedTemporaryHome home;
    reportFolder.createDirectory();
    setenv ("NEMORA_TEST_OUTPUT", reportFolder.getFullPathName().toRawUTF8(), 1);
    const juce::StringArray arguments (argv + 1, argc - 1);

    if (arguments[0] == "--try")
    {
        juce::StringArray changes (arguments);
        changes.removeRange (0, 2);
        return trySound (arguments[1], changes);
    }

    if (arguments[0] != "--render")
    {
        if (! replaceBankFiles (saveBank (factory::factorySounds()), sourceBankFolder))
        {
            std::cerr << "could not write " << sourceBankFolder.getFullPathName() << "\n";
            return 1;
        }

        std::cout << "wrote " << factory::factorySounds().size() << " presets to " << sourceBankFolder.getFullPathName() << "\n";
    }

    return renderBank (sourceBankFolder);
}
