#include "presets/PresetFiles.h"

#include "platform/FileKind.h"
#include "platform/FileWriting.h"
#include "presets/PresetIds.h"
#include "presets/UntrustedXml.h"
#include "presets/XmlTagScan.h"

#include <string_view>
#include <vector>

namespace quenlor
{
namespace
{
/** How much of a file that is too large is read for its PROGRAM element, which a preset holds
    as its first child. */
constexpr size_t headBytes = 64 * 1024;

PresetFileKind kindOf (const platform::FileKind& kind)
{
    if (! kind.isWritable)
        return PresetFileKind::readOnly;

    if (kind.isLink || kind.hasOtherNames)
        return PresetFileKind::shared;

    return PresetFileKind::ordinary;
}

//==============================================================================
/** One start tag of a document's first bytes: its name, its text and how deep it lies. */
struct StartTag
{
    juce::String name;
    std::string_view text;
    int depth;
};

bool isNameByte (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == ':' || c == '.' || (unsigned char) c >= 0x80;
}

juce::String nameOf (std::string_view tag)
{
    size_t end = 1;

    while (end < tag.size() && isNameByte (tag[end]))
        ++end;

    return juce::String::fromUTF8 (tag.data() + 1, (int) (end - 1));
}

/** The start tags of the root and its children among the first bytes of a document, read as
    the parser would: comments, CDATA sections, declarations and instructions are passed over,
    and a '>' inside a quoted attribute value does not end a tag. A tag cut off by the end of
    the bytes is left out. */
std::vector<StartTag> readStartTags (std::string_view text)
{
    std::vector<StartTag> tags;
    int depth = 0;

    scanXmlTags (text, [&] (const XmlTag& tag)
    {
        if (! tag.complete || tag.isDeclaration (text))
            return;

        if (tag.isEndTag (text))
        {
            --depth;
            return;
        }

        tags.push_back ({ nameOf (tag.textIn (text)), tag.textIn (text), depth });

        if (! tag.isSelfClosing (text))
            ++depth;
    });

    return tags;
}

/** A start tag parsed on its own, closed as an empty element. */
std::unique_ptr<juce::XmlElement> parseStartTag (const StartTag& tag)
{
    auto open = tag.text.substr (0, tag.text.size() - 1);

    if (! open.empty() && open.back() == '/')
        open.remove_suffix (1);

    juce::MemoryBlock text (open.data(), open.size());
    text.append ("/>", 2);
    return parseUntrustedXml (text.getData(), text.getSize());
}

/** A document too large to parse, listed from its first bytes by the same rule as any other:
    a root of the state type, or a PROGRAM element among parameters of this synth. */
std::unique_ptr<juce::XmlElement> readTooLargeDocument (const juce::MemoryBlock& head, const PresetFormat& format)
{
    const auto tags = readStartTags ({ static_cast<const char*> (head.getData()), head.getSize() });

    if (tags.empty() || tags.front().depth != 0)
        return {};

    const auto hasStateType = tags.front().name == format.stateType;
    const auto programTag = presetIds::program.toString();
    std::unique_ptr<juce::XmlElement> program;
    auto hasParameter = false;

    for (const auto& tag : tags)
    {
        if (tag.depth != 1)
            continue;

        const auto isProgram = hasStateType ? tag.name.equalsIgnoreCase (programTag) : tag.name == programTag;

        if (isProgram && program == nullptr)
            program = parseStartTag (tag);
        else if (tag.name == presetIds::parameter.toString() && ! hasParameter)
            if (const auto parameter = parseStartTag (tag))
                hasParameter = format.parameterIds.count (parameter->getStringAttribute (presetIds::parameterId)) > 0;
    }

    if (! hasStateType && (program == nullptr || ! hasParameter))
        return {};

    auto document = std::make_unique<juce::XmlElement> (format.stateType);

    if (program != nullptr)
        document->addChildElement (program.release());

    return document;
}

PresetWriteResult toPresetWriteResult (platform::FileWriteStatus status)
{
    using platform::FileWriteStatus;

    switch (status)
    {
        case FileWriteStatus::written:    return PresetWriteResult::written;
        case FileWriteStatus::nameTaken:  return PresetWriteResult::nameTaken;
        case FileWriteStatus::changed:    return PresetWriteResult::changedOnDisk;
        case FileWriteStatus::notRegular: return PresetWriteResult::notAPreset;
        case FileWriteStatus::readOnly:   return PresetWriteResult::readOnly;
        case FileWriteStatus::busy:       return PresetWriteResult::busy;
        case FileWriteStatus::folderReadOnly: return PresetWriteResult::folderReadOnly;
        case FileWriteStatus::folderGone: return PresetWriteResult::folderGone;
        case FileWriteStatus::diskFull:   return PresetWriteResult::diskFull;
        case FileWriteStatus::sizeLimit:  return PresetWriteResult::sizeLimit;
        case FileWriteStatus::failed:     break;
    }

    return PresetWriteResult::failed;
}
} // namespace

juce::String describePresetWriteResult (PresetWriteResult result)
{
    switch (result)
    {
        case PresetWriteResult::written:       return {};
        case PresetWriteResult::readOnly:      return "this preset is read-only";
        case PresetWriteResult::tooLarge:      return "this preset file is too large (over 4 MB)";
        case PresetWriteResult::notAPreset:    return "this preset file is gone or holds no preset";
        case PresetWriteResult::changedOnDisk: return "this preset changed on disk since it was loaded: reload it or save new";
        case PresetWriteResult::nameTaken:     return "another file took this name: save again";
        case PresetWriteResult::busy:          return "another program is saving this preset";
        case PresetWriteResult::folderReadOnly: return "the folder that holds this preset is read-only";
        case PresetWriteResult::folderGone:    return "the folder that holds this preset is gone";
        case PresetWriteResult::diskFull:      return "the disk is full";
        case PresetWriteResult::sizeLimit:     return "this preset is larger than the file-size limit this program runs under";
        case PresetWriteResult::failed:        break;
    }

    return "this preset could not be written";
}

bool PresetFormat::isPresetDocument (const juce::XmlElement& documentElement) const
{
    if (documentElement.getTagName() == stateType)
        return true;

    auto hasProgram = false;
    auto hasParameter = false;

    for (const auto* child : documentElement.getChildIterator())
    {
        hasProgram = hasProgram || child->getTagName() == presetIds::program.toString();
        hasParameter = hasParameter
                    || (child->getTagName() == presetIds::parameter.toString()
                        && parameterIds.count (child->getStringAttribute (presetIds::parameterId)) > 0);
    }

    return hasProgram && hasParameter;
}

PresetFileRead readPresetFile (const juce::File& file, const PresetFormat& format)
{
    const auto read = platform::readRegularFile (file, (size_t) maxPresetFileBytes, headBytes);
    PresetFileRead result;

    if (read.status == platform::FileReadStatus::tooLarge)
    {
        result.element = readTooLargeDocument (read.bytes, format);
        result.kind = result.element != nullptr ? PresetFileKind::tooLarge : PresetFileKind::none;
        return result;
    }

    if (! read.isWhole())
        return result;

    result.element = parseUntrustedXml (read.bytes.getData(), read.bytes.getSize());

    if (result.element == nullptr || ! format.isPresetDocument (*result.element))
        return {};

    result.kind = kindOf (platform::getFileKind (file));
    result.content = platform::ContentStamp::of (read.bytes);
    return result;
}

juce::MemoryBlock presetFileText (const juce::XmlElement& element)
{
    juce::MemoryOutputStream text;
    element.writeTo (text, juce::XmlElement::TextFormat());
    return text.getMemoryBlock();
}

PresetWriteResult writePresetFile (const juce::XmlElement& element, const juce::File& target,
                                   const std::optional<platform::ContentStamp>& expected)
{
    if (target == juce::File())
        return PresetWriteResult::failed;

    const auto text = presetFileText (element);

    // Written, it could never be read back: the old file stays.
    if (text.getSize() > (size_t) maxPresetFileBytes)
        return PresetWriteResult::tooLarge;

    return toPresetWriteResult (expected.has_value() ? platform::replaceFileContent (target, text, *expected)
                                                     : platform::createFileExclusively (target, text));
}

PresetWriteResult writeNewPresetFile (const juce::XmlElement& element, const std::function<juce::File()>& nextName)
{
    const auto text = presetFileText (element);

    if (text.getSize() > (size_t) maxPresetFileBytes)
        return PresetWriteResult::tooLarge;

    juce::File created;
    return toPresetWriteResult (platform::createFileExclusively (nextName, text, created));
}

PresetWriteResult replacePresetFile (const juce::XmlElement& element, const juce::File& target,
                                     const platform::ContentStamp& expected, const PresetFormat& format)
{
    // What the file is now, to say why it cannot be written; whether it still holds what was
    // read is checked by the write itself, under the file's lock.
    const auto onDisk = readPresetFile (target, format);

    if (onDisk.element == nullptr)
        return target.getParentDirectory().isDirectory() ? PresetWriteResult::notAPreset : PresetWriteResult::folderGone;

    if (onDisk.kind == PresetFileKind::tooLarge)
        return PresetWriteResult::tooLarge;

    if (onDisk.kind == PresetFileKind::readOnly)
        return PresetWriteResult::readOnly;

    return writePresetFile (element, target, expected);
}
} // namespace quenlor
