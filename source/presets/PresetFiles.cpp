#include "presets/PresetFiles.h"

#include "platform/FileKind.h"
#include "presets/PresetIds.h"
#include "presets/UntrustedXml.h"

namespace quenlor
{
namespace
{
/** How much of a file that is too large is read for its PROGRAM tag, which a preset holds as
    its first child. */
constexpr size_t headBytes = 64 * 1024;

PresetFileKind kindOf (const platform::FileKind& kind)
{
    if (kind.size > maxPresetFileBytes)
        return PresetFileKind::tooLarge;

    if (! kind.isWritable)
        return PresetFileKind::readOnly;

    if (kind.isLink || kind.hasOtherNames)
        return PresetFileKind::shared;

    return PresetFileKind::ordinary;
}

bool isTagEnd (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

/** The PROGRAM start tag in the first bytes of a file, parsed on its own; nullptr when there
    is none. */
std::unique_ptr<juce::XmlElement> readProgramTag (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock head;
    in.readIntoMemoryBlock (head, static_cast<ssize_t> (headBytes));

    const auto* bytes = static_cast<const char*> (head.getData());
    const auto size = head.getSize();
    const auto tag = presetIds::program.toString();
    const auto tagLength = (size_t) tag.length();

    for (size_t start = 0; start + tagLength + 1 < size; ++start)
    {
        if (bytes[start] != '<' || ! juce::String (bytes + start + 1, tagLength).equalsIgnoreCase (tag)
            || ! isTagEnd (bytes[start + 1 + tagLength]))
            continue;

        for (auto end = start + 1; end < size; ++end)
        {
            if (bytes[end] != '>')
                continue;

            // The tag alone, closed as an empty element.
            juce::MemoryBlock element (bytes + start, end - start);

            if (element.getSize() > 0 && static_cast<const char*> (element.getData())[element.getSize() - 1] == '/')
                element.setSize (element.getSize() - 1);

            element.append ("/>", 2);
            return parseUntrustedXml (element.getData(), element.getSize());
        }

        return {};
    }

    return {};
}

PresetFileRead readTooLargeFile (const juce::File& file)
{
    PresetFileRead read;

    if (auto program = readProgramTag (file))
    {
        read.element = std::make_unique<juce::XmlElement> ("Nemora");
        read.element->addChildElement (program.release());
        read.kind = PresetFileKind::tooLarge;
    }

    return read;
}

PresetWriteResult writeThroughTemporary (const juce::XmlElement& element, const juce::File& file, bool keepMode)
{
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return PresetWriteResult::failed;

        element.writeTo (out, juce::XmlElement::TextFormat());
        out.flush();   // an fsync, so the new text is on disk before it takes the old one's place

        if (out.getStatus().failed())
            return PresetWriteResult::failed;
    }

    if (keepMode && ! platform::copyFileMode (file, temporary.getFile()))
        return PresetWriteResult::failed;

    return temporary.overwriteTargetFileWithTemporary() ? PresetWriteResult::written : PresetWriteResult::failed;
}
} // namespace

juce::String describePresetWriteResult (PresetWriteResult result)
{
    switch (result)
    {
        case PresetWriteResult::written:    return {};
        case PresetWriteResult::readOnly:   return "this preset is read-only";
        case PresetWriteResult::tooLarge:   return "this preset file is too large (over 4 MB)";
        case PresetWriteResult::notAPreset: return "this preset file is gone or holds no preset";
        case PresetWriteResult::failed:     break;
    }

    return "this preset could not be written";
}

bool isPresetDocument (const juce::XmlElement& documentElement)
{
    for (const auto* child : documentElement.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (presetIds::program.toString()))
            return true;

    return false;
}

PresetFileRead readPresetFile (const juce::File& file)
{
    const auto kind = platform::getFileKind (file);

    if (! kind.isRegularFile)
        return {};

    if (kind.size > maxPresetFileBytes)
        return readTooLargeFile (file);

    PresetFileRead read;
    read.element = parseUntrustedXmlFile (file);

    if (read.element == nullptr || ! isPresetDocument (*read.element))
        return {};

    read.kind = kindOf (kind);
    return read;
}

PresetWriteResult writePresetFile (const juce::XmlElement& element, const juce::File& target)
{
    if (target == juce::File())
        return PresetWriteResult::failed;

    // A link stays a link: the new text goes to the file it leads to.
    const auto file = platform::resolveLinks (target);

    if (file == juce::File())
        return PresetWriteResult::failed;

    const auto kind = platform::getFileKind (file);

    if (! kind.exists)
        return writeThroughTemporary (element, file, false);

    if (! kind.isRegularFile)
        return PresetWriteResult::failed;

    if (! kind.isWritable)
        return PresetWriteResult::readOnly;

    return writeThroughTemporary (element, file, true);
}

PresetWriteResult replacePresetFile (const juce::XmlElement& element, const juce::File& target)
{
    const auto read = readPresetFile (target);

    if (read.element == nullptr)
        return PresetWriteResult::notAPreset;

    if (read.kind == PresetFileKind::tooLarge)
        return PresetWriteResult::tooLarge;

    return writePresetFile (element, target);
}
} // namespace quenlor
