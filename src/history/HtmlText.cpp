/*
 * Walks a text character by character, either to append it to a UTF-8 buffer with markup
 * characters replaced or to read the scheme at the start of an address. The two functions are
 * independent and keep no state between calls. What the buffer already holds stays in front of the
 * new text.
 */
#include "HtmlText.h"

#include <cstdint>

#include "AsciiCase.h"
#include "TextHelpers.h"

namespace
{
const std::uint32_t kReplacement = 0xFFFD;
} // namespace

void AppendHtmlEscaped(std::string& out, const wxString& text)
{
    const wchar_t* p = text.wc_str();
    const size_t length = text.length();
    out.reserve(out.size() + length);
    for (size_t i = 0; i < length; ++i)
    {
        const auto c = static_cast<std::uint32_t>(p[i]);
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
        case '\n':
        case '\r':
            out += static_cast<char>(c);
            break;
        default:
            // Tab and line breaks were taken by the cases above, so the first test meets only
            // other control characters: 0x07 becomes the three bytes of U+FFFD.
            if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
                AppendUtf8(out, kReplacement);
            else
                AppendUtf8(out, c);
        }
    }
}

bool IsScriptAddress(const wxString& address)
{
    // Browsers drop leading blanks and control characters and every tab and
    // line break before they read the scheme.
    wxString scheme;
    bool leading = true;
    bool colon = false;
    for (wxString::const_iterator it = address.begin(); it != address.end(); ++it)
    {
        const wxUniChar c = *it;
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        // Blanks are dropped only before the first other character. A line break inside
        // "javascript:" still gives a match, a blank inside it stays and gives none.
        if (leading && c.GetValue() <= 0x20)
            continue;
        leading = false;
        if (c == ':')
        {
            colon = true;
            break;
        }
        scheme += c;
        // The longest scheme compared below has 10 characters, so an eleventh settles the answer
        // without reading a long address to its end.
        if (scheme.length() > 10)
            return false;
    }
    if (!colon)
        return false;
    scheme = AsciiLower(scheme);
    return scheme == "javascript" || scheme == "vbscript" || scheme == "data";
}
