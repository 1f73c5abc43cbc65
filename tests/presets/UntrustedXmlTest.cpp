/*
 * Tests the guarded XML parser used for preset files. The first table checks which byte strings
 * yield an element and which are refused, covering encodings, zero bytes, truncation, document
 * type declarations, processing instructions, nesting depth, attribute counts and a bound on the
 * work of decoding entities. A second table requires the parser's element to equal, byte for byte,
 * the one JUCE's XmlDocument builds from the same text. The file cases check that external
 * entities are not resolved and that pipes, devices and files over a size bound are not read
 * whole.
 */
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
    // bytes is a std::string, so a case may hold zero bytes and need not be valid UTF-8.
    std::string bytes;
    const char* expectedRootTag; // nullptr: does not parse
};

void PrintTo (const XmlInputCase& c, std::ostream* os) { *os << c.name; }

// nested(3) gives "<a><a><a></a></a></a>", one chain of depth elements. A chain of 1000 parses,
// while 1025 is refused.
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
    // withAttributes(2) gives a self-closing root element with attributes a0 and a1. 256
    // attributes on one element are taken and 257 are refused.
    std::string text = "<Nemora";

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"0\"";

    return text + "/>";
}

/** Elements of `perElement` attributes each, `total` attributes in all. */
std::string spreadAttributes (int total, int perElement)
{
    // Names restart at a0 in each PARAM, so no element repeats a name. For 8190 at 200 per
    // element, the loop makes 41 elements: 40 of 200 and a last of 190, cut where made + i reaches
    // total. 8200 gives 41 full ones, so the bound on attributes in all lies between the two.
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
    // With 100000 equal signs in each place the input must still parse, so an equal sign inside a
    // value, comment, CDATA section or text must not be counted as an attribute.
    const std::string signs ((size_t) count, '=');
    return "<Nemora><NOTES TEXT=\"" + signs + "\" OTHER='" + signs + "'/><!--" + signs + "--><![CDATA[" + signs + "]]>"
           + signs + "</Nemora>";
}

/** Too many attributes in all, after markup whose quotes must not hide them from the count. */
std::string attributesAfterQuotedMarkup()
{
    // substr(8) drops the eight characters of the root start tag made by spreadAttributes. In its
    // place go a comment holding a lone double quote and a CDATA section holding a lone single
    // quote, and the 8200 attributes after them must still be counted and refused.
    return "<Nemora><!-- \" --><![CDATA[ ' ]]>" + spreadAttributes (8200, 200).substr (8);
}

/** Notes of `bytes` holding `count` copies of `entity`, evenly apart, after `before`: when the
    parser decodes them itself, `count` x `bytes` of its work. */
std::string notesWithEntities (size_t bytes, int count, const std::string& entity, const std::string& before = {})
{
    std::string notes;
    notes.reserve (bytes);

    // Each chunk is the entity followed by filler up to bytes / count. For 1000000 bytes, 1000
    // copies and "&nbsp;", a chunk is 6 + 994 = 1000 bytes.
    for (int i = 0; i < count; ++i)
        notes += entity + std::string (bytes / (size_t) count - entity.size(), 'n');

    return "<Nemora>" + before + "<NOTES TEXT=\"" + notes + "\"/></Nemora>";
}

// With 1 MB of notes, each entity decoded by the parser costs about 1 MB of work, so the entity
// count at the bound is the work bound divided by a million. The cases use 10 fewer and 10 more.
int entitiesPerMegabyteAtTheWorkBound() { return (int) (quenlor::maxUntrustedXmlEntityWork / 1000000); }

class UntrustedXml : public ::testing::TestWithParam<XmlInputCase> {};

TEST_P (UntrustedXml, ParsesOnlyWhatTheParserTakesSafely)
{
    const auto& c = GetParam();
    // Every refused input must give null, and any other must give an element with the expected
    // root tag.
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
        XmlInputCase { "too_many_attributes_after_quotes_in_markup", attributesAfterQuotedMarkup(), nullptr },
        // Entities it has no declaration for, and plain ones after markup that is not followed
        // up to them (a tag name after blanks), are the parser's to decode.
        XmlInputCase { "entities_left_to_the_parser_within_its_work_bound",
                       notesWithEntities (1000000, entitiesPerMegabyteAtTheWorkBound() - 10, "&nbsp;"), "Nemora" },
        XmlInputCase { "entities_left_to_the_parser_past_its_work_bound",
                       notesWithEntities (1000000, entitiesPerMegabyteAtTheWorkBound() + 10, "&nbsp;"), nullptr },
        XmlInputCase { "entities_after_unfollowed_markup_within_the_work_bound",
                       notesWithEntities (1000000, entitiesPerMegabyteAtTheWorkBound() - 10, "&amp;", "< X/>"), "Nemora" },
        XmlInputCase { "entities_after_unfollowed_markup_past_the_work_bound",
                       notesWithEntities (1000000, entitiesPerMegabyteAtTheWorkBound() + 10, "&amp;", "< X/>"), nullptr }),
    nemora::test::CaseName());

// Attribute values with entities are decoded apart from JUCE's parser; the element must be the
// one the parser itself makes of the same text, byte for byte.
struct SameAsJuceCase
{
    const char* name;
    std::string text;
    bool parses; // whether the parser makes an element of it at all
};

void PrintTo (const SameAsJuceCase& c, std::ostream* os) { *os << c.name; }

// Two strings compare equal here only when their UTF-8 bytes are the same.
std::string bytesOf (const juce::String& s) { return { s.toRawUTF8(), s.getNumBytesAsUTF8() }; }

void expectSameElement (const juce::XmlElement& ours, const juce::XmlElement& juces, const std::string& path)
{
    // Walks both trees together, with path naming the child indices down to where they differ,
    // such as tag/1/0. The ASSERT_EQ on each count returns before the loops could index past the
    // shorter list.
    EXPECT_EQ (bytesOf (ours.getTagName()), bytesOf (juces.getTagName())) << path;
    EXPECT_EQ (ours.isTextElement(), juces.isTextElement()) << path;
    ASSERT_EQ (ours.getNumAttributes(), juces.getNumAttributes()) << path;

    for (int i = 0; i < juces.getNumAttributes(); ++i)
    {
        EXPECT_EQ (bytesOf (ours.getAttributeName (i)), bytesOf (juces.getAttributeName (i))) << path << " attribute " << i;
        EXPECT_EQ (bytesOf (ours.getAttributeValue (i)), bytesOf (juces.getAttributeValue (i))) << path << " attribute " << i;
    }

    ASSERT_EQ (ours.getNumChildElements(), juces.getNumChildElements()) << path;

    for (int i = 0; i < juces.getNumChildElements(); ++i)
        expectSameElement (*ours.getChildElement (i), *juces.getChildElement (i), path + "/" + std::to_string (i));
}

class UntrustedXmlEntities : public ::testing::TestWithParam<SameAsJuceCase> {};

TEST_P (UntrustedXmlEntities, GiveTheParsersOwnElement)
{
    const auto& c = GetParam();
    const auto juces = juce::XmlDocument (juce::String::fromUTF8 (c.text.data(), (int) c.text.size())).getDocumentElement();
    const auto ours = quenlor::parseUntrustedXml (c.text.data(), c.text.size());

    // First checks the case's own flag against JUCE, so a mislabelled case is caught. Then checks
    // that both parsers agree on whether there is an element at all.
    EXPECT_EQ (juces != nullptr, c.parses) << "the case is not what it says";
    ASSERT_EQ (ours != nullptr, juces != nullptr);

    // Runs only when JUCE makes an element, and the assertion above then ensures ours exists too.
    if (juces != nullptr)
        expectSameElement (*ours, *juces, juces->getTagName().toStdString());
}

// The cases aim at places where a separate decoder could part from the parser: entity names in
// other letter cases, numeric references at and past their limits, values mixing quotes and markup
// characters, repeated attribute names, unknown entities, and inputs the parser rejects after a
// value was already decoded.
INSTANTIATE_TEST_SUITE_P (
    Values, UntrustedXmlEntities,
    ::testing::Values (
        SameAsJuceCase { "names_in_any_letter_case",
                         "<Nemora a=\"&amp;&AMP;&aMp;&quot;&QUOT;&Quot;&apos;&APOS;&lt;&LT;&lT;&gt;&GT;&Gt;\"/>", true },
        SameAsJuceCase { "numbers_within_the_limits",
                         "<Nemora a=\"&#1;&#x1;&#9;&#13;&#10;&#65;&#x41;&#X4a;&#xd7ff;&#55295;&#xE000;&#57344;&#xfffd;&#xFFFF;\" "
                         "b=\"&#x10000;&#x1D11E;&#x10FFFF;&#1114111;&#x00000041;&#000000000065;&#x0000000A;\"/>", true },
        SameAsJuceCase { "numbers_the_parser_turns_into_something_odd",
                         "<Nemora a=\"x&#0;y\" b=\"x&#x0;y\" c=\"x&#x;y\" d=\"&#xD800;\" e=\"&#55296;\" f=\"&#xdfff;&amp;\" "
                         "g=\"&#x110000;\" h=\"&#1114112;\" i=\"&#xFFFFFFFF;\" j=\"&#x000000041;&lt;\" k=\"&#0000000000065;\" "
                         "l=\"&#1a;\" m=\"&#a;&gt;\" n=\"&#xG1;\" o=\"&#-1;\" p=\"&#999999999999;\" q=\"&amp;fine\"/>", true },
        SameAsJuceCase { "entities_at_the_start_and_the_end", "<Nemora a=\"&lt;middle&gt;\" b=\"&#x41;\" c=\"&amp;\" d=\"&#10;x\"/>", true },
        SameAsJuceCase { "quotes_of_both_kinds",
                         "<Nemora a='say \"hi\" &amp; go' b=\"it's &quot;x&quot;\" c='&apos;&quot;' d=\"&apos;'\" e='\"&quot;'/>", true },
        SameAsJuceCase { "markup_characters_inside_values",
                         "<Nemora a=\"<b c=&quot;1&quot;/> &amp; >\" d=\"--&gt;&lt;!-- <![CDATA[\" e=\"</Nemora>&amp;\">"
                         "<X y=\"]]&gt;?>&lt;?x\"/></Nemora>", true },
        SameAsJuceCase { "values_next_to_the_placeholder_character",
                         "<Nemora a=\"\xee\x80\x80" "0&amp;\xee\x80\x80" "1\" b=\"\xee\x80\x81&lt;\xee\x80\x82\">"
                         "<T c=\"&#xE003;0\" d=\"&#xE003;0&#0;\" e=\"&#xE003;1&amp;\">\xee\x80\x80" "0</T></Nemora>", true },
        SameAsJuceCase { "characters_of_several_bytes_around_entities",
                         "<Nemora a=\"\xc3\xa9&amp;\xc3\xbc\xf0\x9d\x84\x9e&#x1D11E;\xe2\x82\xac&#8364;\" b=\"&#233;\xc3\xa9\"/>", true },
        SameAsJuceCase { "letters_whose_capitals_spell_an_entity", "<Nemora a=\"&apo\xc5\xbf;x\" b=\"&\xc4\xb1t;\" c=\"&lt;\xc5\xbf\"/>", true },
        SameAsJuceCase { "attributes_of_the_same_name", "<Nemora a=\"1&amp;\" a=\"2&amp;\" b=\"&lt;\" b=\"x\" a=\"3&gt;\"/>", true },
        SameAsJuceCase { "unknown_entities", "<Nemora a=\"&nbsp;&amp;\" b=\"&copy;\" c=\"&Amp;x&lt;\"/>", true },
        SameAsJuceCase { "unknown_entity_whose_end_lies_past_the_value",
                         "<Nemora a=\"&x\" b=\"&amp;y;\" c=\"&lt;\"><T d=\"&gt;\"/></Nemora>", true },
        SameAsJuceCase { "odd_number_that_swallows_a_quote", "<Nemora a=\"&#x1\"\" b=\"&amp;\"><T c=\"&#12345678901234\" d=\"&lt;\"/></Nemora>", true },
        SameAsJuceCase { "blanks_comments_and_declaration_around_attributes",
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- \"x&amp;\" -->\r\n<Nemora\r\n  a = \"&amp;\"\t<!-- c=\"&lt;\" -->"
                         "  b=\r\n'&gt;' ><X c=\"&quot;\"></X ignored=\"&amp;\" ></Nemora>\r\n", true },
        SameAsJuceCase { "text_cdata_and_comments_with_quotes",
                         "<Nemora a=\"1&amp;\">text \"q\" &amp; 'r' &lt;<![CDATA[ b=\"&amp;\" ]]><!-- c=\"&lt;\" -->more"
                         "<P d=\"&gt;\"/>tail &#60;x&#62; &#1a; &nbsp;<Q e=\"&amp;\"/></Nemora>", true },
        SameAsJuceCase { "values_in_nested_elements",
                         "<Nemora><A x=\"&amp;1\"><B y=\"&amp;2\"/>t<![CDATA[c]]><C z=\"&amp;3\"><D w=\"&amp;4\"/></C></A>"
                         "<E v=\"&amp;5\" u=\"&lt;6\"/><F/><G><H t=\"&amp;7\"></H></G></Nemora>", true },
        SameAsJuceCase { "text_entity_the_parser_reads_as_markup", "<Nemora a=\"&amp;1\"><T>&<U/>;</T><V w=\"&gt;\"/></Nemora>", true },
        SameAsJuceCase { "tag_name_after_blanks", "<Nemora a=\"&amp;\">< T b=\"&lt;\"/><U c=\"&gt;\"/></Nemora>", true },
        SameAsJuceCase { "attribute_without_quotes", "<Nemora a=\"&amp;\"><T b=c d=\"&lt;\"/><U e=\"&gt;\"/></Nemora>", true },
        SameAsJuceCase { "unicode_blank_between_attributes", "<Nemora a=\"&amp;\"\xe3\x80\x80" "b=\"&lt;\"/>", false },
        SameAsJuceCase { "error_after_a_decoded_value", "<Nemora a=\"&amp;\"><T b=\"&lt;\" ! /></Nemora>", false },
        SameAsJuceCase { "value_without_its_closing_quote", "<Nemora a=\"&amp;><T b='&lt;'/>", false },
        SameAsJuceCase { "text_after_the_root", "<Nemora a=\"&amp;\"><X b=\"&gt;\"/></Nemora>after <T c=\"&lt;\">", true }),
    nemora::test::CaseName());

TEST (UntrustedXmlFile, NeverReadsExternalEntities)
{
    nemora::test::ScopedTemporaryHome home;
    // A file outside the preset that an external entity points at. Its text must never appear in
    // the attribute.
    const auto secret = home.getHome().getChildFile ("secret.txt");
    secret.replaceWithText ("SECRET");

    const auto file = home.getHome().getChildFile ("preset.xml");
    file.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE Nemora [ <!ENTITY s SYSTEM \"" + secret.getFullPathName()
                          + "\"> ]>\n<Nemora a=\"&s;\"/>");

    const auto xml = quenlor::parseUntrustedXmlFile (file);

    // The parser may either refuse the document or leave the reference unresolved, and both pass.
    if (xml != nullptr)
    {
        EXPECT_FALSE (xml->getStringAttribute ("a").contains ("SECRET"));
    }

    // A path with no file behind it gives null.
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
    // A pipe with no writer, a link to the zero device, and a document of a little over 2000
    // bytes.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ (symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    large.replaceWithText ("<Nemora a=\"" + juce::String::repeatedString ("x", 2000) + "\"/>");

    // The reads run under runGuarded, and the outcome must show that the body exited. The body
    // returns 0 only when both special files give nothing and the large file is refused under a
    // bound of 1000 but parsed whole under 4000.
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
