#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace quenlor
{
/** The types and authors whose presets are shown. Both sets are ordered by code point
    (capitals before small letters). */
struct PresetFilter
{
    std::set<juce::String> types;
    std::set<juce::String> authors;

    void addType (const juce::String& type) { types.insert (type); }
    void removeType (const juce::String& type) { types.erase (type); }
    void addAuthor (const juce::String& author) { authors.insert (author); }
    void removeAuthor (const juce::String& author) { authors.erase (author); }

    bool isEmpty() const noexcept { return types.empty() && authors.empty(); }
};
} // namespace quenlor
