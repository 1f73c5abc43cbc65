#include "presets/XmlAttributeScan.h"

#include "presets/XmlTagScan.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace quenlor
{
namespace
{
using Cursor = juce::CharPointer_UTF8;

/** The parser's test for a character of a tag or attribute name (its table for the first 160
    code points, the library's letter-or-digit test above). */
bool isNameCharacter (juce::juce_wchar c)
{
    static constexpr uint32_t legal[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };

    if (c >= 0 && c < (juce::juce_wchar) std::size (legal) * 32)
        return (legal[c >> 5] & (1u << (c & 31))) != 0;

    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

Cursor endOfName (Cursor p)
{
    while (isNameCharacter (*p))
        ++p;

    return p;
}

/** A numeric entity's character when the parser writes exactly that character into the value:
    a zero adds nothing, and a surrogate or a code beyond Unicode becomes bytes that are no
    UTF-8. */
bool isPlainCharacter (int64_t code)
{
    return code >= 1 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
}

void appendUtf8 (std::string& out, juce::juce_wchar c)
{
    char bytes[8] = {};
    Cursor writer (bytes);
    writer.write (c);
    out.append (bytes, (size_t) (writer.getAddress() - bytes));
}

enum class Step { selfClosed, opened, closed, other, stop };

struct Entity
{
    enum Kind { decoded, odd, unfollowed } kind;
    juce::juce_wchar character = 0;
};

/** Follows XmlDocument::parseDocumentElement and the functions it calls: readNextElement,
    readChildElements, readQuotedString, readEntity and skipNextWhiteSpace. Each step keeps the
    parser's order of tests, so that the cursor stands where the parser's would. Nesting is
    followed with a depth count, not recursion. */
class ParserWalk
{
public:
    ParserWalk (const juce::String& source, int maxAttributes)
        : bytes (source.toRawUTF8(), source.getNumBytesAsUTF8()), input (source.getCharPointer()),
          maxAttributesPerElement (maxAttributes)
    {
    }

    XmlAttributeScan run()
    {
        if (! walkDocument())
            result.parserWork += workOfTheRest();

        return std::move (result);
    }

private:
    const std::string_view bytes;
    Cursor input;
    const int maxAttributesPerElement;
    XmlAttributeScan result;
    size_t accountedUpTo = 0;
    int elements = 0;
    std::vector<std::string_view> names; // of the current element's attributes

    size_t offsetOf (Cursor p) const { return (size_t) (p.getAddress() - bytes.data()); }
    Cursor at (size_t offset) const { return Cursor (bytes.data() + offset); }

    /** Moves past the next `what` (ASCII, so a byte search finds what the parser's search by
        characters finds); false when the text holds none. */
    bool skipPast (std::string_view what)
    {
        const auto past = quenlor::skipPast (bytes, offsetOf (input), what);

        if (past == std::string_view::npos)
            return false;

        input = at (past);
        return true;
    }

    /** The text after the last value accounted for: its '&' count times its length bounds what
        the parser's values in it cost. */
    uint64_t workOfTheRest() const
    {
        const auto rest = bytes.substr (accountedUpTo);
        return (uint64_t) std::count (rest.begin(), rest.end(), '&') * (uint64_t) rest.size();
    }

    bool walkDocument()
    {
        // parseHeader
        if (! skipBlanks())
            return false;

        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<?xml"), 5) == 0)
            if (! skipPast ("?>") || ! skipBlanks())
                return false;

        // parseDTD: a declaration's entities are the parser's own business.
        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
            return false;

        auto step = walkStartTag();
        int depth = step == Step::opened ? 1 : 0;

        while (step != Step::stop && depth > 0)
        {
            step = walkChild();
            depth += step == Step::opened ? 1 : (step == Step::closed ? -1 : 0);
        }

        // The parser reads nothing after the root element.
        return step != Step::stop;
    }

    /** skipNextWhiteSpace; false where the parser runs out of data. */
    bool skipBlanks()
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();

            if (input.isEmpty())
                return false;

            if (*input == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;

                    if (! skipPast ("-->"))
                        return false;

                    continue;
                }

                if (input[1] == '?')
                {
                    input += 2;

                    if (! skipPast ("?>"))
                        return false;

                    continue;
                }
            }

            return true;
        }
    }

    /** readNextElement up to its children. */
    Step walkStartTag()
    {
        if (! skipBlanks() || *input != '<')
            return Step::stop;

        ++input;
        const auto tagEnd = endOfName (input);

        if (tagEnd == input)
            return Step::stop; // the parser would look for the name past blanks

        const auto element = elements++;
        names.clear();
        input = tagEnd;

        for (;;)
        {
            if (! skipBlanks())
                return Step::stop;

            const auto c = *input;

            if (c == '/' && input[1] == '>')
            {
                input += 2;
                return Step::selfClosed;
            }

            if (c == '>')
            {
                ++input;
                return Step::opened;
            }

            if (! isNameCharacter (c))
                return Step::stop;

            const auto nameStart = input;
            input = endOfName (input);
            const std::string_view name (nameStart.getAddress(), (size_t) (input.getAddress() - nameStart.getAddress()));

            if (! skipBlanks() || input.getAndAdvance() != '=' || ! skipBlanks())
                return Step::stop;

            // Without a quote the parser ends the element there, taking no attribute.
            if (*input != '"' && *input != '\'')
                return Step::stop;

            if (! walkQuotedValue (element, name))
                return Step::stop;
        }
    }

    /** readQuotedString: a run up to the quote or an '&' is taken as it stands. */
    bool walkQuotedValue (int element, std::string_view name)
    {
        const auto quote = input.getAndAdvance();
        const auto valueStart = offsetOf (input);
        const char* const runStops = quote == '"' ? "\"&" : "'&";
        std::string decoded;
        uint64_t entities = 0;
        bool exact = true;

        for (;;)
        {
            const auto c = *input;

            if (c == 0)
                return false; // unmatched quotes

            if (c == quote)
                break;

            if (c == '&')
            {
                ++entities;
                const auto entity = walkEntity (false);

                if (entity.kind == Entity::unfollowed)
                    return false;

                exact = exact && entity.kind == Entity::decoded;

                if (exact)
                    appendUtf8 (decoded, entity.character);

                continue;
            }

            const auto* const run = input.getAddress();
            const auto runLength = std::strcspn (run, runStops);

            if (exact)
                decoded.append (run, runLength);

            input = Cursor (run + runLength);
        }

        const auto valueEnd = offsetOf (input);
        ++input;

        const auto attribute = (int) names.size();
        const auto firstOfItsName = attribute < maxAttributesPerElement
                                    && std::find (names.begin(), names.end(), name) == names.end();
        names.push_back (name);

        if (entities > 0)
        {
            if (exact && firstOfItsName)
                result.decoded.push_back ({ element, attribute, juce::String::fromUTF8 (name.data(), (int) name.size()),
                                            valueStart, valueEnd, entities,
                                            juce::String::fromUTF8 (decoded.data(), (int) decoded.size()) });
            else
                result.parserWork += entities * (uint64_t) (valueEnd - valueStart);
        }

        accountedUpTo = offsetOf (input);
        return true;
    }

    /** readEntity, from the '&'. `inText`: the parser reads an entity of text that expands to
        more than a '<' as markup, which the walk does not follow. */
    Entity walkEntity (bool inText)
    {
        static constexpr struct
        {
            const char* name;
            int length;
            char character;
        } named[] = { { "amp;", 4, '&' }, { "quot;", 5, '"' }, { "apos;", 5, '\'' }, { "lt;", 3, '<' }, { "gt;", 3, '>' } };

        ++input;

        for (const auto& n : named)
        {
            if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (n.name), n.length) == 0)
            {
                input += n.length;
                return { Entity::decoded, n.character };
            }
        }

        if (*input == '#')
        {
            ++input;

            if (*input == 'x' || *input == 'X')
                return walkHexEntity();

            if (*input >= '0' && *input <= '9')
                return walkDecimalEntity();

            return { Entity::odd }; // the parser keeps the '&' and drops the '#'
        }

        // Any other name: the parser takes the text up to the next ';' as its name, wherever
        // that is, and with no declaration puts the name itself in the entity's place.
        const auto nameStart = offsetOf (input);

        if (! skipPast (";"))
            return { Entity::unfollowed };

        const auto nameLength = offsetOf (input) - 1 - nameStart;

        if (inText && nameLength >= 2 && bytes[nameStart] == '<')
            return { Entity::unfollowed };

        return { Entity::odd };
    }

    Entity walkHexEntity()
    {
        ++input;
        int64_t code = 0;
        int digits = 0;

        while (*input != ';')
        {
            const auto value = juce::CharacterFunctions::getHexDigitValue (*input);

            if (value < 0 || ++digits > 8)
            {
                // The parser gives up here and steps over this character as well.
                if (input.isEmpty())
                    return { Entity::unfollowed };

                ++input;
                return { Entity::odd };
            }

            code = (code << 4) | value;
            ++input;
        }

        ++input;
        return digits > 0 && isPlainCharacter (code) ? Entity { Entity::decoded, (juce::juce_wchar) code } : Entity { Entity::odd };
    }

    Entity walkDecimalEntity()
    {
        int64_t code = 0;
        int digits = 0;
        bool allDigits = true;

        for (;;)
        {
            const auto c = *input;

            if (c == 0)
                return { Entity::unfollowed };

            if (c == ';')
                break;

            if (++digits > 12)
            {
                ++input; // the parser steps over the thirteenth character too
                return { Entity::odd };
            }

            // The parser counts any character here as a digit.
            allDigits = allDigits && c >= '0' && c <= '9';
            code = allDigits ? code * 10 + (c - '0') : 0;
            ++input;
        }

        ++input;
        return allDigits && isPlainCharacter (code) ? Entity { Entity::decoded, (juce::juce_wchar) code } : Entity { Entity::odd };
    }

    /** One turn of readChildElements' loop. */
    Step walkChild()
    {
        const auto beforeBlanks = input;

        if (! skipBlanks())
            return Step::stop;

        if (*input == '<')
        {
            if (input[1] == '/')
                return skipPast (">") ? Step::closed : Step::stop; // the parser never checks the name

            if (input[1] == '!' && juce::CharacterFunctions::compareUpTo (input + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                input += 9;
                return skipPast ("]]>") ? Step::other : Step::stop;
            }

            const auto step = walkStartTag();
            return step == Step::selfClosed ? Step::other : step;
        }

        input = beforeBlanks; // text keeps its leading blanks
        return walkText() ? Step::other : Step::stop;
    }

    /** A block of text, with its comments and entities; false also where it would end where
        it began (before a processing instruction the parser reads it again and again). */
    bool walkText()
    {
        const auto start = input;

        for (;;)
        {
            const auto c = *input;

            if (c == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;

                    if (! skipPast ("-->"))
                        return false;

                    continue;
                }

                break;
            }

            if (c == 0)
                return false;

            if (c == '&')
            {
                if (walkEntity (true).kind == Entity::unfollowed)
                    return false;

                continue;
            }

            const auto* const run = input.getAddress();
            input = Cursor (run + std::strcspn (run, "<&"));
        }

        return input != start;
    }
};
} // namespace

XmlAttributeScan scanXmlAttributeValues (const juce::String& text, int maxAttributesPerElement)
{
    return ParserWalk (text, maxAttributesPerElement).run();
}
} // namespace quenlor
