#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace quenlor
{
/** The position just past the next `what` at or after `from`; npos when the text holds none
    there. */
size_t skipPast (std::string_view text, size_t from, std::string_view what);

/** One tag of XML text as scanXmlTags finds it. */
struct XmlTag
{
    size_t begin = 0;            ///< its '<'
    size_t end = 0;              ///< just past its '>', or where it was cut off
    bool complete = false;       ///< ended by its '>'
    size_t unquotedEquals = 0;   ///< '=' signs outside quoted values: one per attribute a parser can make of it

    std::string_view textIn (std::string_view text) const { return text.substr (begin, end - begin); }
    bool isEndTag (std::string_view text) const { return begin + 1 < text.size() && text[begin + 1] == '/'; }
    bool isDeclaration (std::string_view text) const { return begin + 1 < text.size() && text[begin + 1] == '!'; }
    bool isSelfClosing (std::string_view text) const { return complete && end - begin >= 2 && text[end - 2] == '/'; }
};

/** The tags of XML text in order, in time linear in its length. Comments, CDATA sections and
    processing instructions are stepped over whole (their quotes hide nothing). Every other '<'
    begins a tag: a start tag, an end tag or a declaration, which ends at the first '>' outside
    quoted values, or is cut off by a '<' outside them (every '<' counts as a tag of its own, so
    that text a parser takes as markup is never hidden inside a quote it does not see) or by
    the end of the text. */
void scanXmlTags (std::string_view text, const std::function<void (const XmlTag&)>& visit);
} // namespace quenlor
