#include "HtmlMending.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "AsciiCase.h"

namespace
{

constexpr unsigned long kReplacementCharacter = 0xFFFD;

bool IsAsciiAlnum(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80;
}

bool IsAsciiAlpha(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The characters browsers read for numeric references to 0x80-0x9F; 0 where
// the code point stays.
const unsigned short kWindows1252Controls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

struct NamedReference
{
    const char* name;
    uint32_t first;
    uint32_t second; // 0 for none
    bool bare;       // also a reference without ";" (HTML 4's names)
};

// The web's named references. libxml2 knows only HTML 4's, and those only
// with ";"; HTML Tidy knows those that stand for one character.
const NamedReference kNamedReferences[] = {
#include "HtmlEntityTable.inc"
};

const NamedReference* FindNamedReference(std::string_view name)
{
    const auto found =
        std::lower_bound(std::begin(kNamedReferences), std::end(kNamedReferences), name,
                         [](const NamedReference& row, std::string_view key) { return row.name < key; });
    return found != std::end(kNamedReferences) && found->name == name ? found : nullptr;
}

// The longest name at the start of the text that is a reference without
// ";" too; nullptr for none. (The longest of these names has six letters.)
const NamedReference* LongestBareName(std::string_view text)
{
    for (size_t length = std::min<size_t>(text.size(), 6); length >= 2; --length)
    {
        const NamedReference* named = FindNamedReference(text.substr(0, length));
        if (named != nullptr && named->bare)
            return named;
    }
    return nullptr;
}

// Whether the section at "<![" is office software's conditional one
// ("<![if !supportLists]>", "<![endif]>"), which browsers read as a comment.
bool IsConditionalSection(const std::string& html, size_t at)
{
    size_t i = at + 3;
    while (i < html.size() && (html[i] == ' ' || html[i] == '\t'))
        ++i;
    const auto word = [&](const char* w)
    {
        const size_t n = std::strlen(w);
        if (i + n > html.size())
            return false;
        for (size_t k = 0; k < n; ++k)
            if (std::tolower(static_cast<unsigned char>(html[i + k])) != w[k])
                return false;
        return i + n == html.size() || !IsAsciiAlnum(html[i + n]);
    };
    return word("if") || word("endif");
}

class Mender
{
public:
    Mender(const std::string& html, HtmlReader reader, std::string& out)
        : m_html(html), m_n(html.size()), m_reader(reader), m_out(out)
    {
    }

    // Whether any reference in the markup could need mending for HTML Tidy;
    // most pages have none and are not scanned further.
    bool MayNeedMending() const
    {
        for (size_t at = m_html.find("<!["); at != std::string::npos; at = m_html.find("<![", at + 3))
            if (IsConditionalSection(m_html, at))
                return true;
        for (size_t amp = m_html.find('&'); amp != std::string::npos; amp = m_html.find('&', amp + 1))
        {
            size_t next = 0;
            std::string replacement;
            if (Reference(amp, m_n, true, next, replacement) || Reference(amp, m_n, false, next, replacement))
                return true;
        }
        return false;
    }

    bool Run()
    {
        size_t i = 0;
        while (i < m_n)
        {
            const size_t at = m_html.find_first_of("<&", i);
            if (at == std::string::npos)
                break;
            if (m_html[at] == '&')
            {
                i = MendReference(at, m_n, false);
                continue;
            }
            i = Markup(at);
        }
        if (!m_changed)
            return false;
        m_out.append(m_html, m_copied, std::string::npos);
        return true;
    }

private:
    // What the markup starting at "<" is; returns where the text goes on.
    size_t Markup(size_t lt)
    {
        const size_t i = lt + 1;
        if (i >= m_n)
            return m_n;
        if (m_html.compare(i, 3, "!--") == 0)
        {
            const size_t end = m_html.find("-->", i + 3);
            return end == std::string::npos ? m_n : end + 3;
        }
        if (m_html[i] == '!' || m_html[i] == '?')
        {
            // A declaration, a processing instruction or a bogus comment: to the first ">".
            const size_t end = m_html.find('>', i);
            const size_t after = end == std::string::npos ? m_n : end + 1;
            // HTML Tidy keeps a conditional section as it is, which the XML
            // reader then refuses.
            if (m_html.compare(i, 2, "![") == 0 &&
                (m_reader == HtmlReader::LIBXML2 || IsConditionalSection(m_html, lt)))
                Replace(lt, after, "");
            return after;
        }
        if (m_html[i] == '/')
        {
            if (i + 1 < m_n && IsAsciiAlpha(m_html[i + 1]))
            {
                const size_t end = m_html.find('>', i);
                return end == std::string::npos ? m_n : end + 1;
            }
            return i;
        }
        if (!IsAsciiAlpha(m_html[i]))
            return i; // a "<" in the text
        return StartTag(i);
    }

    // From the tag's name on: its attribute values are mended; the content of
    // a script or style element is passed over.
    size_t StartTag(size_t i)
    {
        const size_t nameStart = i;
        while (i < m_n && !IsSpace(m_html[i]) && m_html[i] != '/' && m_html[i] != '>')
            ++i;
        std::string name = m_html.substr(nameStart, i - nameStart);
        for (char& c : name)
            c = AsciiLower(c);

        for (;;)
        {
            while (i < m_n && (IsSpace(m_html[i]) || m_html[i] == '/'))
                ++i;
            if (i >= m_n)
                return m_n;
            if (m_html[i] == '>')
            {
                ++i;
                break;
            }
            // The attribute's name ("=" may be its first character).
            ++i;
            while (i < m_n && !IsSpace(m_html[i]) && m_html[i] != '/' && m_html[i] != '>' && m_html[i] != '=')
                ++i;
            size_t j = i;
            while (j < m_n && IsSpace(m_html[j]))
                ++j;
            if (j >= m_n || m_html[j] != '=')
                continue;
            ++j;
            while (j < m_n && IsSpace(m_html[j]))
                ++j;
            if (j >= m_n)
                return m_n;
            size_t valueStart = j;
            size_t valueEnd = 0;
            if (m_html[j] == '"' || m_html[j] == '\'')
            {
                ++valueStart;
                valueEnd = m_html.find(m_html[j], valueStart);
                if (valueEnd == std::string::npos)
                    valueEnd = m_n;
                i = valueEnd < m_n ? valueEnd + 1 : m_n;
            }
            else
            {
                valueEnd = valueStart;
                while (valueEnd < m_n && !IsSpace(m_html[valueEnd]) && m_html[valueEnd] != '>')
                    ++valueEnd;
                i = valueEnd;
            }
            for (size_t k = m_html.find('&', valueStart); k < valueEnd; k = m_html.find('&', k))
                k = MendReference(k, valueEnd, true);
        }

        if (name == "script" || name == "style")
            return EndOfRawText(i, name);
        return i;
    }

    // Where the element's own end tag begins, or the end.
    size_t EndOfRawText(size_t i, const std::string& name)
    {
        for (size_t at = m_html.find("</", i); at != std::string::npos; at = m_html.find("</", at + 2))
        {
            const size_t after = at + 2 + name.size();
            if (after > m_n)
                break;
            bool same = true;
            for (size_t k = 0; k < name.size() && same; ++k)
                same = AsciiLower(m_html[at + 2 + k]) == name[k];
            if (same &&
                (after == m_n || IsSpace(m_html[after]) || m_html[after] == '/' || m_html[after] == '>'))
                return at;
        }
        return m_n;
    }

    // Mends the reference at "&" when it needs it; returns where to go on.
    size_t MendReference(size_t amp, size_t end, bool inAttribute)
    {
        size_t next = amp + 1;
        std::string replacement;
        if (Reference(amp, end, inAttribute, next, replacement))
            Replace(amp, next, replacement);
        return next;
    }

    // Whether the reference at "&" (in the text before end) needs mending:
    // replacement then stands for the characters up to next.
    bool Reference(size_t amp, size_t end, bool inAttribute, size_t& next, std::string& replacement) const
    {
        size_t j = amp + 1;
        next = j;
        if (j < end && m_html[j] == '#')
        {
            ++j;
            const bool hex = j < end && (m_html[j] == 'x' || m_html[j] == 'X');
            if (hex)
                ++j;
            const size_t digits = j;
            unsigned long value = 0;
            for (; j < end; ++j)
            {
                const char c = m_html[j];
                int digit = -1;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                if (digit < 0)
                    break;
                // Any value beyond the last code point reads the same.
                if (value <= 0x10FFFF)
                    value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
            }
            if (j == digits)
                return false; // no digits: no reference
            if (j < end && m_html[j] == ';')
                ++j;
            unsigned long character = 0;
            if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
                character = kReplacementCharacter;
            else if (m_reader == HtmlReader::LIBXML2 && value >= 0x80 && value <= 0x9F)
                character = kWindows1252Controls[value - 0x80];
            if (character == 0)
                return false;
            char text[16];
            std::snprintf(text, sizeof text, "&#x%lX;", character);
            replacement = text;
            next = j;
            return true;
        }
        while (j < end && IsAsciiAlnum(m_html[j]))
            ++j;
        const std::string_view run = std::string_view(m_html).substr(amp + 1, j - amp - 1);
        if (!run.empty() && j < end && m_html[j] == ';')
        {
            const NamedReference* named = FindNamedReference(run);
            if (named != nullptr)
            {
                if (m_reader == HtmlReader::TIDY && named->second == 0)
                    return false;
                replacement = CharacterReferences(*named);
                next = j + 1;
                return true;
            }
        }
        // A browser reads the longest name at the start of the run that
        // stands without ";" ("&copy2" is "(c)2", "&notin" "not" and "in"),
        // in an attribute value only before neither a letter, a digit nor
        // "=". HTML Tidy reads such a name only when it is the whole run,
        // libxml2 never.
        const NamedReference* bare = LongestBareName(run);
        if (bare != nullptr)
        {
            const size_t after = amp + 1 + std::strlen(bare->name);
            const bool decoded =
                !inAttribute || after >= end || (!IsAsciiAlnum(m_html[after]) && m_html[after] != '=');
            if (decoded && (m_reader == HtmlReader::LIBXML2 || after < j))
            {
                replacement = CharacterReferences(*bare);
                next = after;
                return true;
            }
        }
        if (!inAttribute)
            return false;
        if (j == amp + 1 || j >= end || m_html[j] != '=')
            return false;
        replacement = "&amp;";
        return true;
    }

    static std::string CharacterReferences(const NamedReference& named)
    {
        char text[32];
        if (named.second != 0)
            std::snprintf(text, sizeof text, "&#x%X;&#x%X;", static_cast<unsigned>(named.first),
                          static_cast<unsigned>(named.second));
        else
            std::snprintf(text, sizeof text, "&#x%X;", static_cast<unsigned>(named.first));
        return text;
    }

    void Replace(size_t from, size_t to, const std::string& replacement)
    {
        if (!m_changed)
            m_out.reserve(m_n + m_n / 64);
        m_out.append(m_html, m_copied, from - m_copied);
        m_out += replacement;
        m_copied = to;
        m_changed = true;
    }

    const std::string& m_html;
    const size_t m_n;
    const HtmlReader m_reader;
    std::string& m_out;
    size_t m_copied = 0; // the markup before this is in m_out
    bool m_changed = false;
};

} // namespace

bool MendHtml(const std::string& html, HtmlReader reader, std::string& mended)
{
    std::string out;
    Mender mender(html, reader, out);
    if (reader == HtmlReader::TIDY && !mender.MayNeedMending())
        return false;
    if (!mender.Run())
        return false;
    mended.swap(out);
    return true;
}
