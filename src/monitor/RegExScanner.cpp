#include "RegExScanner.h"

#include <algorithm>
#include <cwchar>
#include <type_traits>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <glib.h>

#include <wx/regex.h>

#include "ToolkitRegExSyntax.h"

static_assert(std::is_same<wxStringCharType, wchar_t>::value && sizeof(wchar_t) == 4,
              "the search reads the string's UTF-32 buffer");

namespace
{
// PCRE2 looks for the required character itself while the rest of the text
// is shorter than this (REQ_CU_MAX * 1000 of its 32-bit library).
constexpr size_t kEngineLooksWithin = 2000000;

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

// What the engine takes as UTF-32; it refuses any other text (no match).
bool IsValidUtf32(const wchar_t* p, size_t length)
{
    for (const wchar_t* const end = p + length; p < end; ++p)
    {
        const uint32_t c = static_cast<uint32_t>(*p);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    }
    return true;
}

// The required character and its other cases: the engine may want it
// without case (a caseless pattern, or a class such as [bB]), and does not
// say so; looking for every case can only find more.
std::vector<wchar_t> RequiredCases(const pcre2_code* code)
{
    std::vector<wchar_t> cases;
    uint32_t type = 0;
    uint32_t unit = 0;
    if (pcre2_pattern_info(code, PCRE2_INFO_LASTCODETYPE, &type) != 0 || type != 1 ||
        pcre2_pattern_info(code, PCRE2_INFO_LASTCODEUNIT, &unit) != 0)
        return cases;
    const gunichar c = unit;
    for (const gunichar other : {c, g_unichar_tolower(c), g_unichar_toupper(c), g_unichar_totitle(c)})
        if (std::find(cases.begin(), cases.end(), static_cast<wchar_t>(other)) == cases.end())
            cases.push_back(static_cast<wchar_t>(other));
    return cases;
}
} // namespace

RegExScanner::RegExScanner(const wxString& pattern, int compileFlags, int matchFlags)
    : m_regex(std::make_unique<wxRegEx>()), m_matchOptions(MatchOptions(matchFlags)), m_run(m_limit)
{
    m_watch.run = &m_run;
    if (!m_regex->Compile(pattern, compileFlags))
        return;
    m_parts = m_regex->GetMatchCount();

    const ToolkitEnginePattern engine = ToolkitEngineSyntax(pattern, compileFlags);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(engine.pattern.wx_str()), engine.pattern.length(),
                           engine.options | PCRE2_AUTO_CALLOUT, &errorCode, &errorOffset, nullptr);
    if (m_code == nullptr)
        return;
    m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
    m_context = pcre2_match_context_create(nullptr);
    if (m_context != nullptr)
        pcre2_set_callout(m_context, &RegExScanner::OnCallout, &m_watch);
    m_required = RequiredCases(m_code);
}

RegExScanner::~RegExScanner()
{
    if (m_context != nullptr)
        pcre2_match_context_free(m_context);
    if (m_matchData != nullptr)
        pcre2_match_data_free(m_matchData);
    if (m_code != nullptr)
        pcre2_code_free(m_code);
}

bool RegExScanner::IsValid() const
{
    return m_regex->IsValid() && m_code != nullptr && m_matchData != nullptr && m_context != nullptr;
}

size_t RegExScanner::GetPartCount() const
{
    return m_parts;
}

bool RegExScanner::Start(const wxString& text, std::vector<RegExSpan>& parts)
{
    if (!IsValid())
        return false;
    // A limit already used up by the check's expressions before.
    if (m_run.Expired())
        return false;
    m_text = text.wx_str();
    m_textValid = IsValidUtf32(text.wx_str(), text.length());
    return m_textValid && Search(text.wx_str(), text.length(), 0, &parts);
}

bool RegExScanner::Find(const wxString& text, size_t from, std::vector<RegExSpan>& parts)
{
    if (!IsValid() || from > text.length())
        return false;
    if (text.wx_str() != m_text)
        return Start(text, parts) && (from == 0 || Search(text.wx_str(), text.length(), from, &parts));
    return m_textValid && Search(text.wx_str(), text.length(), from, &parts);
}

bool RegExScanner::Matches(const wxString& text, size_t start, size_t length)
{
    if (!IsValid() || start > text.length() || length > text.length() - start)
        return false;
    const wchar_t* const subject = text.wx_str() + start;
    return IsValidUtf32(subject, length) && Search(subject, length, 0, nullptr);
}

bool RegExScanner::Search(const wchar_t* subject, size_t length, size_t from, std::vector<RegExSpan>* parts)
{
    if (m_run.Over() || !MayMatchFrom(subject, length, from))
        return false;
    m_watch.position = from;
    const int found = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject), length, from,
                                  m_matchOptions | PCRE2_NO_UTF_CHECK, m_matchData, m_context);
    // Any error (the callout's at the time limit, the engine's own limits)
    // finds nothing, as with the toolkit.
    if (found <= 0)
        return false;
    if (parts == nullptr)
        return true;
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(m_matchData);
    parts->assign(m_parts, RegExSpan());
    for (size_t i = 0; i < m_parts && i < static_cast<size_t>(found); ++i)
    {
        const PCRE2_SIZE begin = offsets[2 * i];
        const PCRE2_SIZE end = offsets[2 * i + 1];
        if (begin == PCRE2_UNSET)
            continue;
        (*parts)[i].start = begin;
        (*parts)[i].length = end > begin ? end - begin : 0;
    }
    return true;
}

bool RegExScanner::MayMatchFrom(const wchar_t* subject, size_t length, size_t from)
{
    // Over a shorter rest the engine looks for the character itself.
    if (m_required.empty() || length - from < kEngineLooksWithin)
        return true;
    if (subject == m_requiredText && length == m_requiredLength && from >= m_requiredFrom &&
        (m_requiredAt == wxString::npos || from <= m_requiredAt))
        return m_requiredAt != wxString::npos;

    // The first of its cases, each looked for only before the one found.
    const wchar_t* const p = subject + from;
    const wchar_t* found = subject + length;
    for (const wchar_t c : m_required)
    {
        const wchar_t* const at = std::wmemchr(p, c, static_cast<size_t>(found - p));
        if (at != nullptr)
            found = at;
    }
    m_requiredText = subject;
    m_requiredLength = length;
    m_requiredFrom = from;
    m_requiredAt = found < subject + length ? static_cast<size_t>(found - subject) : wxString::npos;
    return m_requiredAt != wxString::npos;
}

int RegExScanner::OnCallout(pcre2_callout_block_32* block, void* data)
{
    // The work since the callout before: this one, and the characters
    // passed on the way.
    Watch& watch = *static_cast<Watch*>(data);
    const size_t position = block->current_position;
    const size_t passed = position > watch.position ? position - watch.position : watch.position - position;
    watch.position = position;
    return watch.run->Step(1 + passed) ? PCRE2_ERROR_CALLOUT : 0;
}
