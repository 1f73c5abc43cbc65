#pragma once

#include <juce_graphics/juce_graphics.h>

/** Writes a picture of the gallery as a PNG file, replacing any older one. */
inline bool writeGalleryPng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
