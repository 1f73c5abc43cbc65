/*
 * Finds the tags of XML text in one forward pass over its bytes. Comments, CDATA sections and
 * processing instructions are skipped whole, and every other '<' starts an XmlTag that is handed
 * to the callback. skipPast is the shared search; scanXmlTags clamps its npos to the text's end,
 * so markup left open takes the rest.
 */
#include "presets/XmlTagScan.h"

#include <algorithm>

namespace quenlor
{
size_t skipPast (std::string_view text, size_t from, std::string_view what)
{
    const auto found = text.find (what, from);
    // An npos result passes through unchanged, so callers can test for it. Example: in "a-->b"
    // from 0 for "-->", found is 1 and the result is 4, the 'b'.
    return found == std::string_view::npos ? found : found + what.size();
}

void scanXmlTags (std::string_view text, const std::function<void (const XmlTag&)>& visit)
{
    // Markup left open runs to the end of the text.
    const auto stepPast = [text] (size_t from, std::string_view what) { return std::min (skipPast (text, from, what), text.size()); };

    for (size_t i = 0; i < text.size();)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        const auto rest = text.substr (i);

        if (rest.substr (0, 4) == "<!--")
        {
            i = stepPast (i + 4, "-->");
            continue;
        }

        if (rest.substr (0, 9) == "<![CDATA[")
        {
            i = stepPast (i + 9, "]]>");
            continue;
        }

        if (rest.substr (0, 2) == "<?")
        {
            i = stepPast (i + 2, "?>");
            continue;
        }

        XmlTag tag;
        tag.begin = i;
        char quote = 0;

        for (++i; i < text.size(); ++i)
        {
            const auto c = text[i];

            // Inside a quote only the same quote ends it, so a '=', '>' or '<' there is ignored:
            // `<a b="x>y">` is one tag with unquotedEquals 1.
            if (quote != 0)
                quote = (c == quote) ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '=')
                ++tag.unquotedEquals;
            else if (c == '>' || c == '<')
                break;
        }

        // A stop on '<' leaves i on it, so the next turn starts a new tag there.
        tag.complete = i < text.size() && text[i] == '>';

        if (tag.complete)
            ++i;

        tag.end = i;
        visit (tag);
    }
}
} // namespace quenlor
