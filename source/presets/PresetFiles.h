#pragma once

#include "platform/FileReading.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>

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
    ordinary,  ///< a plain, writable file with one name
    shared,    ///< writable, reached through a link or also named elsewhere: a write keeps both
    readOnly,  ///< never written
    tooLarge   ///< above maxPresetFileBytes: listed from its head only, never loaded or written
};

/** What became of a write. Anything but `written` left the file on disk as it was. */
enum class PresetWriteResult
{
    written,
    readOnly,
    tooLarge,
    notAPreset,     ///< the file on disk is gone or holds no preset of this synth
    changedOnDisk,   ///< the file changed on disk since it was loaded or listed
    nameTaken,       ///< a new file was asked for and its name was taken meanwhile
    busy,            ///< another program is saving the same file at this moment
    folderReadOnly,  ///< the folder that holds the file (or its file system) takes no new file
    folderGone,      ///< the folder that holds the file does not exist (any more)
    diskFull,
    sizeLimit,       ///< larger than the file-size limit this program runs under
    failed
};

/** The text that tells the user why nothing was written; empty for a write that happened. */
juce::String describePresetWriteResult (PresetWriteResult result);

/** What makes a document a preset of this synth: the state type of its parameter tree and
    the IDs of its parameters. */
struct PresetFormat
{
    juce::String stateType;
    std::set<juce::String> parameterIds;

    /** True for a document whose root has the state type, or one that holds a "PROGRAM"
        element (in exactly these letters) together with "PARAM" elements that name this
        synth's parameters. Other programs' XML (a "Program" or "program" element, a schedule)
        is no preset. */
    bool isPresetDocument (const juce::XmlElement& documentElement) const;
};

/** A preset file as the scan finds it. */
struct PresetFileRead
{
    /** The parsed document, or for a file that is too large a document holding its PROGRAM
        element only; nullptr when the file holds no preset of this synth. */
    std::unique_ptr<juce::XmlElement> element;
    PresetFileKind kind = PresetFileKind::none;

    /** What the file held, so that a write can tell whether it changed since; none for a file
        too large to be read whole. */
    std::optional<platform::ContentStamp> content;
};

/** Reads one file of the preset folder without blocking on it (a pipe or a device is never
    read). A file above maxPresetFileBytes is not parsed: only the start tags of its first bytes
    are read, for its PROGRAM element. */
PresetFileRead readPresetFile (const juce::File& file, const PresetFormat& format);

/** The bytes of a preset file: UTF-8 declaration, lines wrapped at 60, "\r\n". */
juce::MemoryBlock presetFileText (const juce::XmlElement& element);

/** Writes a preset element as a preset file, complete or not at all. Without `expected` the
    file must be new: it is created exclusively, and an existing name gives nameTaken. With it,
    the file (through any link, which stays a link) must still hold what was read: a file
    changed since gives changedOnDisk. Hard links, owner, group and mode stay as they were.
    Text above maxPresetFileBytes, which no scan would load again, is not written: tooLarge. */
PresetWriteResult writePresetFile (const juce::XmlElement& element, const juce::File& target,
                                   const std::optional<platform::ContentStamp>& expected);

/** Writes a preset element as a new preset file under the first free name that `nextName`
    gives: asked again for each name another program takes first. */
PresetWriteResult writeNewPresetFile (const juce::XmlElement& element, const std::function<juce::File()>& nextName);

/** The same for a file that must still be the preset that was read: nothing is written when
    the file on disk is gone, too large, read-only, holds something else or changed, or when
    another program is saving it. */
PresetWriteResult replacePresetFile (const juce::XmlElement& element, const juce::File& target,
                                     const platform::ContentStamp& expected, const PresetFormat& format);
} // namespace quenlor
