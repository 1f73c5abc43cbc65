// A preset whose notes fill the read bound with escaped characters: the scan lists it and a load
// gives its notes back as they were typed, whether JUCE's writer escaped them (every line break
// as "&#13;&#10;", every character beyond ASCII as a number) or another program spelt them.

#include "PresetFixture.h"

#include "common/CaseName.h"
#include "presets/PresetFiles.h"

#include <ostream>
#include <vector>

namespace nemora::test
{
namespace
{
/** A piece of the notes and the spellings a file may give it (the first is the plainest). */
struct NotesPiece
{
    const char* text;
    std::vector<const char*> spellings;
};

const std::vector<NotesPiece>& notesPieces()
{
    static const std::vector<NotesPiece> pieces {
        { "notes ", { "notes " } },
        { "a=b ", { "a=b " } },
        { "&", { "&amp;", "&AMP;", "&Amp;", "&#38;", "&#x26;" } },
        { "<", { "&lt;", "&LT;", "&#60;", "&#x3c;" } },
        { ">", { "&gt;", ">", "&gT;", "&#x3E;" } },
        { "\"", { "&quot;", "&QUOT;", "&#34;", "&#x00000022;" } },
        { "'", { "&apos;", "'", "&APOS;", "&#39;" } },
        { "\r\n", { "&#13;&#10;", "&#xD;&#xA;", "&#013;&#010;" } },
        { "\t", { "&#9;", "&#X9;" } },
        { "\xc3\xa9", { "\xc3\xa9", "&#233;", "&#xE9;" } },
        { "\xe2\x82\xac", { "\xe2\x82\xac", "&#8364;", "&#x20ac;" } },
        { "\xf0\x9d\x84\x9e", { "\xf0\x9d\x84\x9e", "&#119070;", "&#x1D11E;" } },
        { "\xee\x80\x80", { "\xee\x80\x80", "&#57344;", "&#xE000;" } },
        { "\xf4\x8f\xbf\xbf", { "&#x10FFFF;", "&#1114111;" } },
    };
    return pieces;
}

struct Notes
{
    std::string text;    // as typed
    std::string escaped; // as the file holds them between the quotes
};

/** Notes of random pieces whose escaped form grows to about `escapedBytes`; `anySpelling`
    picks any of each piece's spellings, otherwise the first. */
Notes makeNotes (size_t escapedBytes, bool anySpelling)
{
    juce::Random random (20261213);
    const auto& pieces = notesPieces();
    Notes notes;

    while (notes.escaped.size() < escapedBytes)
    {
        const auto& piece = pieces[(size_t) random.nextInt ((int) pieces.size())];
        notes.text += piece.text;
        notes.escaped += piece.spellings[anySpelling ? (size_t) random.nextInt ((int) piece.spellings.size()) : 0];
    }

    return notes;
}

juce::String fromBytes (const std::string& bytes) { return juce::String::fromUTF8 (bytes.data(), (int) bytes.size()); }

/** Where two texts first differ, or nothing; a whole 4 MB text in a failure message helps no one. */
std::string firstDifference (const juce::String& actual, const std::string& expected)
{
    const std::string got (actual.toRawUTF8(), actual.getNumBytesAsUTF8());

    if (got == expected)
        return {};

    size_t at = 0;

    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;

    return "differs at byte " + std::to_string (at) + " of " + std::to_string (expected.size()) + " (got "
           + std::to_string (got.size()) + " bytes): \"" + got.substr (at, 24) + "\" for \"" + expected.substr (at, 24) + "\"";
}

struct EscapedNotesCase
{
    const char* name;
    bool writtenByJuce;  // else escaped in every spelling, written straight to disk
    size_t escapedBytes; // JUCE's writer spells every character beyond ASCII as a number
};

void PrintTo (const EscapedNotesCase& c, std::ostream* os) { *os << c.name; }

class EscapedNotes : public PresetFixture, public ::testing::WithParamInterface<EscapedNotesCase> {};

TEST_P (EscapedNotes, LoadWithTheNotesAsTyped)
{
    const auto file = folder.getChildFile ("escapes.xml");
    const auto notes = makeNotes (GetParam().escapedBytes, ! GetParam().writtenByJuce);

    if (GetParam().writtenByJuce)
    {
        writeTestPreset (folder, file.getFileName(), TestPreset ("Escapes", "Keys", "Anna", fromBytes (notes.text)).withValue ("ps1", "0.7"));
    }
    else
    {
        juce::FileOutputStream out (file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Nemora>\r\n  <PROGRAM NAME=\"Escapes\" TYPE=\"Keys\" AUTHOR=\"Anna\"/>\r\n"
            << "  <PARAM id=\"ps1\" value=\"0.7\"/>\r\n  <NOTES TEXT=\"";
        out.write (notes.escaped.data(), notes.escaped.size());
        out << "\"/>\r\n</Nemora>\r\n";
    }

    ASSERT_GT (file.getSize(), 3500000) << "notes that fill the bound";
    ASSERT_LE (file.getSize(), quenlor::maxPresetFileBytes);

    startProcessor();
    auto* entry = findEntry ("Escapes");
    ASSERT_NE (entry, nullptr) << "the scan lists it";
    EXPECT_EQ (firstDifference (entry->metadata.notes, notes.text), "");

    manager().loadPresetByPointer (entry);
    ASSERT_EQ (manager().getCurrent().preset, entry);
    EXPECT_EQ (firstDifference (manager().getCurrent().metadata.notes, notes.text), "");
    EXPECT_NEAR (value ("ps1"), 0.7f, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Files, EscapedNotes,
                          ::testing::Values (EscapedNotesCase { "written_by_juce", true, 3300000 },
                                             EscapedNotesCase { "escaped_in_every_spelling", false, 3900000 }),
                          CaseName());
} // namespace
} // namespace nemora::test
