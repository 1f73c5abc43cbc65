#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace quenlor
{
/** A preset file is read whole only up to this size. A preset is a few kilobytes; far larger
    files are notes gone wild or no preset at all, and reading, holding and showing them would
    stall the message thread. */
inline constexpr juce::int64 maxPresetFileBytes = 4 * 1024 * 1024;

/** How far the preset library may write an entry's file. */
enum class PresetFileKind
{
    none,      ///< no file: the stand-in entry of an empty folder
    ordinary,  ///< a plain, writable file with one name: the library may rewrite it
    shared,    ///< writable, but reached through a link or also named elsewhere: written only when the user asks
    readOnly,  ///< never written
    tooLarge   ///< above maxPresetFileBytes: listed from its head only, never loaded or written
};

/** What became of a write. */
enum class PresetWriteResult
{
    written,
    readOnly,
    tooLarge,
    notAPreset,  ///< the file on disk is gone or holds no preset of this synth
    failed
};

/** The text that tells the user why nothing was written; empty for a write that happened. */
juce::String describePresetWriteResult (PresetWriteResult result);

/** A preset file as the scan finds it. */
struct PresetFileRead
{
    /** The parsed document, or for a file that is too large a document holding its PROGRAM
        element only; nullptr when the file holds no preset of this synth. */
    std::unique_ptr<juce::XmlElement> element;
    PresetFileKind kind = PresetFileKind::none;
};

/** Reads one file of the preset folder. Only a file with a PROGRAM element (in any letter
    case, as the metadata reader finds it) counts as a preset of this synth; other XML is left
    out. A file above maxPresetFileBytes is not parsed: only its PROGRAM tag is read from its
    first bytes. */
PresetFileRead readPresetFile (const juce::File& file);

/** True for a parsed document that holds this synth's preset content. */
bool isPresetDocument (const juce::XmlElement& documentElement);

/** Writes a preset element as a preset file: UTF-8 declaration, lines wrapped at 60, "\r\n".
    The text goes to a temporary file beside the file that `target` finally names (through any
    link, which stays), gets that file's mode and then replaces it, so a failed or interrupted
    write leaves the old file whole. A read-only file is not written. */
PresetWriteResult writePresetFile (const juce::XmlElement& element, const juce::File& target);

/** The same for a file that must already be a preset of this synth: nothing is written when
    the file on disk is gone, too large or holds something else. */
PresetWriteResult replacePresetFile (const juce::XmlElement& element, const juce::File& target);
} // namespace quenlor
