#include "RegExScanner.h"

#include <type_traits>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <wx/regex.h>

static_assert(std::is_same<wxStringCharType, wchar_t>::value && sizeof(wchar_t) == 4,
              "the direct search reads the string's UTF-32 buffer");

namespace
{
// Whether the toolkit hands the pattern to the engine as it stands (or, for
// the basic flavour, through its public conversion of basic syntax).
bool ToolkitCompilesAsIs(const wxString& pattern, int compileFlags)
{
    if (pattern.StartsWith("***"))
        return false;
    if ((compileFlags & wxRE_BASIC) != 0)
        return true;
    if ((compileFlags & wxRE_ADVANCED) != 0)
    {
        if (pattern.StartsWith("(?"))
            return false;
        for (size_t i = 0; i + 1 < pattern.length(); ++i)
        {
            if (pattern[i] != '\\')
                continue;
            const wxUniChar next = pattern[i + 1];
            if (next == 'y' || next == 'Y' || next == 'm' || next == 'M')
                return false;
            ++i;
        }
    }
    return true;
}

// The compile options the toolkit passes to PCRE2 for its flags.
uint32_t CompileOptions(int compileFlags)
{
    uint32_t options = PCRE2_UTF | PCRE2_ALT_BSUX;
    options |= (compileFlags & wxRE_NEWLINE) != 0 ? PCRE2_MULTILINE : PCRE2_DOTALL;
    if ((compileFlags & wxRE_ICASE) != 0)
        options |= PCRE2_CASELESS;
    return options;
}

uint32_t MatchOptions(int matchFlags)
{
    uint32_t options = 0;
    if ((matchFlags & wxRE_NOTBOL) != 0)
        options |= PCRE2_NOTBOL;
    if ((matchFlags & wxRE_NOTEOL) != 0)
        options |= PCRE2_NOTEOL;
    if ((matchFlags & wxRE_NOTEMPTY) != 0)
        options |= PCRE2_NOTEMPTY;
    return options;
}

bool IsValidUtf32(const wxString& text)
{
    const wchar_t* p = text.wx_str();
    const wchar_t* const end = p + text.length();
    for (; p < end; ++p)
    {
        const uint32_t c = static_cast<uint32_t>(*p);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    }
    return true;
}
} // namespace

RegExScanner::RegExScanner(const wxString& pattern, int compileFlags, int matchFlags)
    : m_regex(std::make_unique<wxRegEx>()), m_matchFlags(matchFlags)
{
    if (!m_regex->Compile(pattern, compileFlags))
        return;
    m_parts = m_regex->GetMatchCount();

    if (!ToolkitCompilesAsIs(pattern, compileFlags))
        return;
    const wxString engineSyntax =
        (compileFlags & wxRE_BASIC) != 0 ? wxRegEx::ConvertFromBasic(pattern) : pattern;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(engineSyntax.wx_str()), engineSyntax.length(),
                           CompileOptions(compileFlags), &errorCode, &errorOffset, nullptr);
    if (m_code == nullptr)
        return;
    uint32_t captures = 0;
    pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &captures);
    m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
    if (m_matchData == nullptr || captures + 1 != m_parts)
    {
        DropDirect();
        return;
    }
    m_directMatchOptions = MatchOptions(matchFlags);
    m_direct = true;
}

RegExScanner::~RegExScanner()
{
    DropDirect();
}

void RegExScanner::DropDirect()
{
    m_direct = false;
    if (m_matchData != nullptr)
        pcre2_match_data_free(m_matchData);
    if (m_code != nullptr)
        pcre2_code_free(m_code);
    m_matchData = nullptr;
    m_code = nullptr;
}

bool RegExScanner::IsValid() const
{
    return m_regex->IsValid();
}

size_t RegExScanner::GetPartCount() const
{
    return m_parts;
}

bool RegExScanner::Start(const wxString& text, std::vector<RegExSpan>& parts)
{
    if (!IsValid() || !FindByToolkit(text, 0, parts))
        return false;
    if (m_direct)
    {
        // The engine is told not to re-validate the text at every search.
        std::vector<RegExSpan> direct;
        if (!IsValidUtf32(text) || !FindDirect(text, 0, direct) || direct != parts)
            DropDirect();
    }
    return true;
}

bool RegExScanner::Find(const wxString& text, size_t from, std::vector<RegExSpan>& parts)
{
    if (!IsValid() || from > text.length())
        return false;
    return m_direct ? FindDirect(text, from, parts) : FindByToolkit(text, from, parts);
}

bool RegExScanner::FindDirect(const wxString& text, size_t from, std::vector<RegExSpan>& parts)
{
    const int found = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.wx_str()), text.length(), from,
                                  m_directMatchOptions | PCRE2_NO_UTF_CHECK, m_matchData, nullptr);
    if (found <= 0)
        return false;
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(m_matchData);
    parts.assign(m_parts, RegExSpan());
    for (size_t i = 0; i < m_parts && i < static_cast<size_t>(found); ++i)
    {
        const PCRE2_SIZE start = offsets[2 * i];
        const PCRE2_SIZE end = offsets[2 * i + 1];
        if (start == PCRE2_UNSET)
            continue;
        parts[i].start = start;
        parts[i].length = end > start ? end - start : 0;
    }
    return true;
}

bool RegExScanner::FindByToolkit(const wxString& text, size_t from, std::vector<RegExSpan>& parts)
{
    // The rest of the text is a new subject for the toolkit, so '^' must not
    // match at its start.
    const int flags = m_matchFlags | (from > 0 ? wxRE_NOTBOL : 0);
    const bool matched = from == 0 ? m_regex->Matches(text, flags) : m_regex->Matches(text.Mid(from), flags);
    if (!matched)
        return false;
    parts.assign(m_parts, RegExSpan());
    for (size_t i = 0; i < m_parts; ++i)
    {
        size_t start = 0;
        size_t length = 0;
        if (!m_regex->GetMatch(&start, &length, i) || start == wxString::npos)
            continue;
        parts[i].start = start + from;
        parts[i].length = length;
    }
    return true;
}
