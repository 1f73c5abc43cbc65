#include "common/CaseName.h"
#include "common/GuardedChild.h"
#include "common/TestEnvironment.h"
#include "presets/UntrustedXml.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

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

/** One element with `count` attributes of its own. */
std::string withAttributes (int count)
{
    std::string text = "<Nemora";

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"0\"";

    return text + "/>";
}

/** Elements of `perElement` attributes each, `total` attributes in all. */
std::string spreadAttributes (int total, int perElement)
{
    std::string text = "<Nemora>";

    for (int made = 0; made < total; made += perElement)
    {
        text += "<PARAM";

        for (int i = 0; i < perElement && made + i < total; ++i)
            text += " a" + std::to_string (i) + "=\"0\"";

        text += "/>";
    }

    return text + "</Nemora>";
}

/** An attribute value, a comment, a CDATA section and text with `count` equal signs each:
    none of them is an attribute. */
std::string withEqualSigns (int count)
{
    const std::string signs ((size_t) count, '=');
    return "<Nemora><NOTES TEXT=\"" + signs + "\" OTHER='" + signs + "'/><!--" + signs + "--><![CDATA[" + signs + "]]>"
           + signs + "</Nemora>";
}

/** Too many attributes in all, after markup whose quotes must not hide them from the count. */
std::string attributesAfterQuotedMarkup()
{
    return "<Nemora><!-- \" --><![CDATA[ ' ]]>" + spreadAttributes (8200, 200).substr (8);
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
        XmlInputCase { "ampersand_without_an_entity_end", "<Nemora a=\"&\"/>", nullptr },
        XmlInputCase { "attributes_at_the_limit_of_an_element", withAttributes (256), "Nemora" },
        XmlInputCase { "one_attribute_too_many_on_an_element", withAttributes (257), nullptr },
        XmlInputCase { "attributes_at_the_limit_in_all", spreadAttributes (8190, 200), "Nemora" },
        XmlInputCase { "too_many_attributes_in_all", spreadAttributes (8200, 200), nullptr },
        XmlInputCase { "hundreds_of_thousands_of_attributes", withAttributes (340000), nullptr },
        XmlInputCase { "equal_signs_in_values_comments_and_text", withEqualSigns (100000), "Nemora" },
        XmlInputCase { "too_many_attributes_after_quotes_in_markup", attributesAfterQuotedMarkup(), nullptr }),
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

namespace
{
TEST (UntrustedXmlFile, NeverOpensAPipeOrADeviceForAWholeRead)
{
    nemora::test::ScopedTemporaryHome home;
    const auto pipe = home.getHome().getChildFile ("pipe.xml");
    const auto zero = home.getHome().getChildFile ("zero.xml");
    const auto large = home.getHome().getChildFile ("large.xml");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    large.replaceWithText ("<Nemora a=\"" + juce::String::repeatedString ("x", 2000) + "\"/>");

    const auto outcome = nemora::test::runGuarded ([&]
    {
        const auto nothingFromPipe = quenlor::parseUntrustedXmlFile (pipe) == nullptr;
        const auto nothingFromZero = quenlor::parseUntrustedXmlFile (zero) == nullptr;
        const auto nothingAboveTheBound = quenlor::parseUntrustedXmlFile (large, 1000) == nullptr;
        const auto wholeWithin = quenlor::parseUntrustedXmlFile (large, 4000) != nullptr;
        return nothingFromPipe && nothingFromZero && nothingAboveTheBound && wholeWithin ? 0 : 1;
    });

    ASSERT_TRUE (outcome.exited) << outcome.describe();
    EXPECT_EQ (outcome.exitCode, 0);
}
} // namespace
