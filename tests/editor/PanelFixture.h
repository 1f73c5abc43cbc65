#pragma once

#include "common/FileChecks.h"
#include "common/TestEnvironment.h"
#include "plugin/RarorAvezaAudioProcessorEditor.h"
#include "editor/panel/MainWindow.h"
#include "plugin/RarorAvezaAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nemora::test
{
/** A real processor in a temporary HOME, and its editor once the test opens it. */
class PanelFixture : public ::testing::Test
{
public:
    ScopedTemporaryHome home;
    std::unique_ptr<RarorAvezaAudioProcessor> processor = std::make_unique<RarorAvezaAudioProcessor>();
    std::unique_ptr<RarorAvezaAudioProcessorEditor> editor;

    ~PanelFixture() override { editor.reset(); }

    juce::File settingsFile() const { return getSettingsFile (processor->dataFolderPath); }

    /** Writes a settings file with the given IDs and values. */
    void writeSettings (std::initializer_list<std::pair<const char*, int>> rows)
    {
        juce::XmlElement root ("ALLSETTINGS");

        for (const auto& [id, value] : rows)
        {
            auto* element = root.createNewChildElement ("SETTING");
            element->setAttribute ("ID", id);
            element->setAttribute ("Value", value);
        }

        ASSERT_TRUE (root.writeTo (settingsFile()));
    }

    /** The value of a setting in the file on disk, or -99999 when it has none. */
    int storedSetting (const char* id) const { return nemora::test::storedSetting (settingsFile(), id); }

    void openEditor()
    {
        editor.reset (dynamic_cast<RarorAvezaAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        ASSERT_NE (editor->getMainWindow(), nullptr);
    }

    void closeEditor() { editor.reset(); }

    MainWindow& panel() { return *editor->getMainWindow(); }

    juce::AudioProcessorValueTreeState& parameters() { return processor->parameters; }

    /** Sets a parameter by its unnormalised value, as a host does, and writes it into the tree
        as the framework's timer would. */
    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = parameters().getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameters().copyState();
    }

    /** Sets parameters by their unnormalised values as one move of the panel: in gestures, as
        its controls set them, so that the move is one undo step. */
    void setParametersAsPanel (const std::vector<std::pair<const char*, float>>& values)
    {
        for (const auto& entry : values)
            parameters().getParameter (entry.first)->beginChangeGesture();

        for (const auto& [id, value] : values)
        {
            auto* parameter = parameters().getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        for (const auto& entry : values)
            parameters().getParameter (entry.first)->endChangeGesture();

        parameters().copyState();
    }

    float parameterValue (const juce::String& id) { return parameters().getRawParameterValue (id)->load(); }

    /** The first child of the panel that satisfies the predicate. */
    juce::Component* findChild (const std::function<bool (juce::Component&)>& predicate)
    {
        for (auto* child : panel().getChildren())
            if (predicate (*child))
                return child;

        return nullptr;
    }

    juce::Component* findById (const juce::String& id)
    {
        return findChild ([&id] (juce::Component& c) { return c.getComponentID() == id; });
    }

    template <typename Type>
    Type* findOfType (int skip = 0)
    {
        for (auto* child : panel().getChildren())
            if (auto* typed = dynamic_cast<Type*> (child))
                if (skip-- == 0)
                    return typed;

        return nullptr;
    }

    juce::Label* findLabelWithText (const juce::String& text)
    {
        return dynamic_cast<juce::Label*> (findChild ([&text] (juce::Component& c)
        {
            auto* label = dynamic_cast<juce::Label*> (&c);
            return label != nullptr && label->getText() == text;
        }));
    }
};
} // namespace nemora::test
