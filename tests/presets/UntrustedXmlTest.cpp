#include "common/CaseName.h"
#include "common/TestEnvironment.h"
#include "presets/UntrustedXml.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
struct XmlInputCase
{
    const char* name;
    std::string bytes;
    const char* expectedRootTag; // nullptr: does not parse
};

void PrintTo (const XmlInputCase& c, std::ostream* os) { *os << c.name; }

std::string nested (int depth)
{
    std::string text;

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return text;
}

class UntrustedXml : public ::testing::TestWithParam<XmlInputCase> {};

TEST_P (UntrustedXml, ParsesOnlyWhatTheParserTakesSafely)
{
    const auto& c = GetParam();
    const auto xml = quenlor::parseUntrustedXml (c.bytes.data(), c.bytes.size());

    if (c.expectedRootTag == nullptr)
    {
        EXPECT_EQ (xml, nullptr);
        return;
    }

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), juce::String (c.expectedRootTag));
}

INSTANTIATE_TEST_SUITE_P (
    Inputs, UntrustedXml,
    ::testing::Values (
        XmlInputCase { "plain", "<Nemora a=\"1\"/>", "Nemora" },
        XmlInputCase { "with_declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Nemora/>", "Nemora" },
        XmlInputCase { "utf8_text", "<Nemora a=\"\xc3\xa9t\xc3\xa9\"/>", "Nemora" },
        XmlInputCase { "utf8_byte_order_mark", "\xef\xbb\xbf<Nemora/>", "Nemora" },
        XmlInputCase { "utf16_little_endian", std::string ("\xff\xfe<\0N\0/\0>\0", 10), "N" },
        XmlInputCase { "empty", "", nullptr },
        XmlInputCase { "ends_in_a_broken_sequence", "<a b=\"\xf8", nullptr },
        XmlInputCase { "broken_sequence_inside", "<a b=\"\xff\"/>", nullptr },
        XmlInputCase { "latin1_text", "<a b=\"caf\xe9\"/>", nullptr },
        XmlInputCase { "stops_at_a_zero_byte", std::string ("<a/>\0\xff\xff", 7), "a" },
        XmlInputCase { "zero_byte_inside_an_element", std::string ("<a>\0</a>", 8), nullptr },
        XmlInputCase { "deep_but_within_the_limit", nested (1000), "a" },
        XmlInputCase { "too_many_elements", nested (1025), nullptr },
        XmlInputCase { "truncated_in_an_attribute", "<Nemora><PARAM id=\"a\"", nullptr },
        XmlInputCase { "truncated_in_the_root_start_tag", "<?xml version=\"1.0\"?><Nemo", nullptr },
        XmlInputCase { "truncated_in_the_root_end_tag", "<Nemora><PARAM id=\"a\"/></Nemor", nullptr },
        XmlInputCase { "trailing_blanks_and_comment", "<Nemora/>\r\n<!-- end -->\r\n", "Nemora" },
        XmlInputCase { "self_referring_entity", "<!DOCTYPE x [<!ENTITY a \"&xa;\">]><Nemora b=\"&a;\"/>", nullptr },
        XmlInputCase { "document_type_declaration", "<?xml version=\"1.0\"?><!DOCTYPE Nemora><Nemora/>", nullptr },
        XmlInputCase { "leading_processing_instruction", " <?style x?>\r\n<Nemora/>", "Nemora" },
        XmlInputCase { "processing_instruction_before_text", "<Nemora><?x?>text</Nemora>", nullptr },
        XmlInputCase { "processing_instruction_after_the_declaration", "<?xml version=\"1.0\"?><?x?><Nemora/>", nullptr },
        XmlInputCase { "entities", "<Nemora a=\"&amp;&#x41;\">&lt;;</Nemora>", "Nemora" },
        XmlInputCase { "ampersand_without_an_entity_end", "<Nemora a=\"&\"/>", nullptr }),
    nemora::test::CaseName());

TEST (UntrustedXmlFile, NeverReadsExternalEntities)
{
    nemora::test::ScopedTemporaryHome home;
    const auto secret = home.getHome().getChildFile ("secret.txt");
    secret.replaceWithText ("SECRET");

    const auto file = home.getHome().getChildFile ("preset.xml");
    file.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE Nemora [ <!ENTITY s SYSTEM \"" + secret.getFullPathName()
                          + "\"> ]>\n<Nemora a=\"&s;\"/>");

    const auto xml = quenlor::parseUntrustedXmlFile (file);

    if (xml != nullptr)
    {
        EXPECT_FALSE (xml->getStringAttribute ("a").contains ("SECRET"));
    }

    EXPECT_EQ (quenlor::parseUntrustedXmlFile (home.getHome().getChildFile ("missing.xml")), nullptr);
}
} // namespace
