#include "platform/ModuleResources.h"

namespace quenlor::platform
{
juce::File getRunningModuleFile()
{
    // On Linux JUCE finds the shared object that holds this code, not the host program.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

juce::File getModuleResourcesFolder (const juce::File& moduleFile)
{
    const auto moduleFolder = moduleFile.getParentDirectory();
    const auto contents = moduleFolder.getParentDirectory();
    const auto bundle = contents.getParentDirectory();

    if (contents.getFileName() == "Contents" && bundle.hasFileExtension (".vst3"))
        return contents.getChildFile ("Resources");

    return moduleFolder;
}
} // namespace quenlor::platform
