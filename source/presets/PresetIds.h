#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace quenlor::presetIds
{
// Element and attribute names of a preset's metadata, shared by files, trees and the browser.
inline const juce::Identifier program { "PROGRAM" };
inline const juce::Identifier notes { "NOTES" };
inline const juce::Identifier name { "NAME" };
inline const juce::Identifier type { "TYPE" };
inline const juce::Identifier author { "AUTHOR" };
inline const juce::Identifier text { "TEXT" };

// The parameter tree's child per parameter and its two properties.
inline const juce::Identifier parameter { "PARAM" };
inline const juce::Identifier parameterId { "id" };
inline const juce::Identifier parameterValue { "value" };

/** The property of the manager's selection tree that holds the selected row. */
inline const juce::Identifier index { "index" };

inline const juce::String fileExtension { ".xml" };
inline const juce::String defaultPresetName { "[init]" };

/** The interface settings live in the product folder beside the presets; they are no preset. */
inline const juce::String settingsFileName { "Settings.xml" };
inline const juce::String settingsRootTag { "ALLSETTINGS" };
} // namespace quenlor::presetIds
