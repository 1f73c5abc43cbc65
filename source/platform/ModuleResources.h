#pragma once

#include <juce_core/juce_core.h>

namespace quenlor::platform
{
/** The file of the running module: the program, or the plug-in's shared object when this code
    runs inside a plug-in. */
juce::File getRunningModuleFile();

/** The folder that holds the data files installed with a module. For a module inside a plug-in
    bundle ("<name>.vst3/Contents/<architecture>/<module>") it is the bundle's
    "Contents/Resources"; for any other module it is the folder that contains the module file. */
juce::File getModuleResourcesFolder (const juce::File& moduleFile);
} // namespace quenlor::platform
