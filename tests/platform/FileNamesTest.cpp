// Names cut to a number of UTF-8 bytes, and the hidden names a write keeps beside a file.

#include "common/CaseName.h"
#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <ostream>

namespace nemora::test
{
namespace
{
struct CutCase
{
    const char* name;
    const char* text;   // UTF-8
    // The limit is counted in UTF-8 bytes, not characters; `kept` is the expected result, always a
    // run of whole characters from the start of `text`.
    size_t maxBytes;
    const char* kept;
};

void PrintTo (const CutCase& c, std::ostream* os) { *os << c.name; }

class CutToUtf8Bytes : public ::testing::TestWithParam<CutCase> {};

TEST_P (CutToUtf8Bytes, KeepsWholeCharactersOnly)
{
    const auto& c = GetParam();
    // For example, "ab" followed by a 2-byte character with a limit of 3 needs 4 bytes, so only
    // "ab" is kept.
    const auto kept = quenlor::platform::withinUtf8Bytes (juce::String::fromUTF8 (c.text), c.maxBytes);

    EXPECT_EQ (kept, juce::String::fromUTF8 (c.kept));
    // The result must also stay within the limit on its own terms, not only match the expected
    // text.
    EXPECT_LE (kept.getNumBytesAsUTF8(), c.maxBytes);
}

// "é" takes 2 bytes, "€" 3 and the G clef 4.
INSTANTIATE_TEST_SUITE_P (
    Texts, CutToUtf8Bytes,
    ::testing::Values (CutCase { "fits_whole", "Pad", 3, "Pad" },
                       CutCase { "ascii_cut", "Pads", 3, "Pad" },
                       CutCase { "two_byte_character_kept", "a\xc3\xa9", 3, "a\xc3\xa9" },
                       CutCase { "two_byte_character_left_out", "ab\xc3\xa9", 3, "ab" },
                       CutCase { "three_byte_character_left_out", "a\xe2\x82\xac", 3, "a" },
                       CutCase { "four_byte_character_left_out", "abc\xf0\x9d\x84\x9e", 6, "abc" },
                       CutCase { "four_byte_character_kept", "ab\xf0\x9d\x84\x9e", 6, "ab\xf0\x9d\x84\x9e" },
                       CutCase { "nothing_fits", "\xe2\x82\xac", 2, "" }),
    CaseName());

TEST (HiddenNames, OfAShortNameHoldItWhole)
{
    using namespace quenlor::platform::hiddenNames;

    EXPECT_EQ (forOldBytes ("Pad.xml"), ".Pad.xml.nemora-old");
    EXPECT_EQ (forReplacement ("Pad.xml"), ".Pad.xml.nemora-new");
    EXPECT_TRUE (isOldBytes (forOldBytes ("Pad.xml")));
    EXPECT_TRUE (isTemporary (forReplacement ("Pad.xml")));
    EXPECT_FALSE (isTemporary ("Pad.xml"));
    // A hidden name without the write's suffix is not taken for a copy of old bytes.
    EXPECT_FALSE (isOldBytes (".Pad.xml"));
}

TEST (HiddenNames, OfTwoLongNamesWithTheSameStartDifferAndFitAName)
{
    using namespace quenlor::platform::hiddenNames;

    // 240 bytes each, the same first 236: both far past the part a hidden name keeps whole.
    juce::String start;

    // 118 two-byte characters give 236 bytes, so with "A.xml" each name is 241 bytes.
    for (int i = 0; i < 118; ++i)
        start += juce::String::fromUTF8 ("\xc3\xa9");

    const auto first = start + "A.xml";
    const auto second = start + "B.xml";
    ASSERT_EQ (first.getNumBytesAsUTF8(), 241u);

    // The fixed seed makes the draws forNewFile takes from it repeat on every run.
    juce::Random random (1);

    // Each hidden form must fit in 255 UTF-8 bytes, even though the name it hides is longer.
    for (const auto& hidden : { forOldBytes (first), forReplacement (first), forNewFile (first, random) })
        EXPECT_LE (hidden.getNumBytesAsUTF8(), 255u) << hidden;

    // Names that differ only past a long shared start must still give different hidden names.
    EXPECT_NE (forOldBytes (first), forOldBytes (second));
    EXPECT_NE (forReplacement (first), forReplacement (second));
    // The same name gives the same hidden name, so a later reader finds the copy.
    EXPECT_EQ (forOldBytes (first), forOldBytes (first)) << "found again by the next read";
    EXPECT_TRUE (isOldBytes (forOldBytes (first)));
}
} // namespace
} // namespace nemora::test
