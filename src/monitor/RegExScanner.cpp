#include "RegExScanner.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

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

// The engine's memory for backtracking grows by doubling; a vector of this
// size or smaller (its first) is part of every search and counts for nothing.
constexpr size_t kFreeMemory = 64 * 1024;
// The most that memory may grow to (in KiB, as the engine takes it): a
// repeated group keeps a few hundred bytes for each time it repeats.
constexpr uint32_t kMemoryLimitKiB = 128 * 1024;

// The required character, or none when the pattern has none.
uint32_t RequiredUnit(const pcre2_code* code, uint32_t none)
{
    uint32_t type = 0;
    uint32_t unit = 0;
    if (pcre2_pattern_info(code, PCRE2_INFO_LASTCODETYPE, &type) != 0 || type != 1 ||
        pcre2_pattern_info(code, PCRE2_INFO_LASTCODEUNIT, &unit) != 0)
        return none;
    return unit;
}

// A pattern of one character, as the engine reads it.
std::u32string OneCharacter(uint32_t c)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\x{%x}", c);
    return std::u32string(hex, hex + std::char_traits<char>::length(hex));
}

// Every character that the engine matches for c without case: the engine
// may want the required character without case (a caseless pattern, or a
// class such as [bB]), and does not say so; looking for every case can only
// find more. Its case sets are its own (s, S and the long s; ß and ẞ; three
// forms of theta), so they are asked of it: the characters that a caseless
// class of everything but c stops at, each confirmed by c as a caseless
// pattern of its own. Once for each character and set of options.
std::vector<wchar_t> EngineCases(uint32_t c, uint32_t options)
{
    static std::mutex mutex;
    static std::map<std::pair<uint32_t, uint32_t>, std::vector<wchar_t>> known;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = known.find({c, options});
    if (it != known.end())
        return it->second;

    std::vector<wchar_t> cases{static_cast<wchar_t>(c)};
    std::u32string everyCharacter;
    everyCharacter.reserve(0x110000);
    for (char32_t d = 0; d <= 0x10FFFF; ++d)
        if (d < 0xD800 || d > 0xDFFF)
            everyCharacter += d;
    const std::u32string single = OneCharacter(c);
    const std::u32string others = U"[^" + single + U"]*+";
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const uint32_t caseless = options | PCRE2_CASELESS;
    pcre2_code* skip = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(others.data()), others.size(), caseless,
                                     &errorCode, &errorOffset, nullptr);
    pcre2_code* one = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(single.data()), single.size(), caseless,
                                    &errorCode, &errorOffset, nullptr);
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    const PCRE2_SPTR subject = reinterpret_cast<PCRE2_SPTR>(everyCharacter.data());
    const size_t length = everyCharacter.size();
    for (size_t from = 0; skip != nullptr && one != nullptr && data != nullptr && from < length;)
    {
        if (pcre2_match(skip, subject, length, from, PCRE2_ANCHORED | PCRE2_NO_UTF_CHECK, data, nullptr) < 0)
            break;
        const size_t at = pcre2_get_ovector_pointer(data)[1];
        if (at >= length)
            break;
        const wchar_t d = static_cast<wchar_t>(everyCharacter[at]);
        if (pcre2_match(one, subject + at, 1, 0, PCRE2_ANCHORED | PCRE2_NO_UTF_CHECK, data, nullptr) > 0 &&
            std::find(cases.begin(), cases.end(), d) == cases.end())
            cases.push_back(d);
        from = at + 1;
    }
    pcre2_match_data_free(data);
    pcre2_code_free(one);
    pcre2_code_free(skip);
    known.emplace(std::make_pair(c, options), cases);
    return cases;
}

// Where the engine's pattern holds a back reference: \1 to \9 (and more
// digits), \g, \k, (?P=. The engine compares the group's text there without
// a step of its own. A position is looked at only where the engine calls
// back, at the start of an item, so an escaped backslash or a class is never
// taken for one.
std::vector<char> BackReferences(const wxString& pattern)
{
    const size_t n = pattern.length();
    std::vector<char> at(n + 1, 0);
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const wxUniChar next = pattern[i + 1];
        if (pattern[i] == '\\' && ((next >= '1' && next <= '9') || next == 'g' || next == 'k'))
            at[i] = 1;
        else if (pattern[i] == '(' && pattern.compare(i, 4, "(?P=") == 0)
            at[i] = 1;
    }
    return at;
}
} // namespace

RegExScanner::RegExScanner(const wxString& pattern, int compileFlags, int matchFlags)
    : m_regex(std::make_unique<wxRegEx>()), m_matchOptions(MatchOptions(matchFlags))
{
    m_watch.limit = &m_limit;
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
    m_memory = pcre2_general_context_create(&RegExScanner::Allocate, &RegExScanner::Free, &m_watch);
    m_matchData = pcre2_match_data_create_from_pattern(m_code, m_memory);
    m_context = pcre2_match_context_create(nullptr);
    if (m_context != nullptr)
    {
        pcre2_set_callout(m_context, &RegExScanner::OnCallout, &m_watch);
        pcre2_set_heap_limit(m_context, kMemoryLimitKiB);
    }
    m_backReferences = BackReferences(engine.pattern);
    m_watch.backReferences = &m_backReferences;
    m_requiredUnit = RequiredUnit(m_code, kNoRequiredUnit);
    m_caseOptions = engine.options & (PCRE2_UTF | PCRE2_UCP);
}

RegExScanner::~RegExScanner()
{
    if (m_context != nullptr)
        pcre2_match_context_free(m_context);
    if (m_matchData != nullptr)
        pcre2_match_data_free(m_matchData);
    if (m_code != nullptr)
        pcre2_code_free(m_code);
    if (m_memory != nullptr)
        pcre2_general_context_free(m_memory);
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
    // A budget already used up by the check's expressions before.
    if (m_limit.Reached())
        return false;
    m_limit.Allow(text.length());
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
    m_limit.Allow(length);
    const wchar_t* const subject = text.wx_str() + start;
    return IsValidUtf32(subject, length) && Search(subject, length, 0, nullptr);
}

bool RegExScanner::Search(const wchar_t* subject, size_t length, size_t from, std::vector<RegExSpan>* parts)
{
    if (m_limit.Spend(RegExWorkLimit::kSearchWork) || !MayMatchFrom(subject, length, from))
        return false;
    m_watch.position = from;
    const int found = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject), length, from,
                                  m_matchOptions | PCRE2_NO_UTF_CHECK, m_matchData, m_context);
    // Any error finds nothing, as with the toolkit. The engine's own limits
    // (its steps from one start, its depth, its memory) end an expression
    // that cannot finish as the budget does.
    if (found == PCRE2_ERROR_MATCHLIMIT || found == PCRE2_ERROR_DEPTHLIMIT ||
        found == PCRE2_ERROR_HEAPLIMIT || found == PCRE2_ERROR_NOMEMORY)
        m_limit.Stop();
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
    if (m_requiredUnit == kNoRequiredUnit || length - from < kEngineLooksWithin)
        return true;
    if (m_required.empty())
        m_required = EngineCases(m_requiredUnit, m_caseOptions);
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
    // The work since the callout before: this step, and the characters
    // passed on the way (forward or back).
    Watch& watch = *static_cast<Watch*>(data);
    const size_t position = block->current_position;
    const size_t passed = position > watch.position ? position - watch.position : watch.position - position;
    watch.position = position;
    uint64_t work = RegExWorkLimit::kStepWork + passed * RegExWorkLimit::kCharacterWork;
    // Before a back reference: the group's text, which it compares, matching
    // or not (the longest group, for the one of a name or a relative number).
    const std::vector<char>& references = *watch.backReferences;
    if (block->pattern_position < references.size() && references[block->pattern_position] != 0)
    {
        size_t longest = 0;
        for (uint32_t group = 1; group < block->capture_top; ++group)
        {
            const PCRE2_SIZE begin = block->offset_vector[2 * group];
            const PCRE2_SIZE end = block->offset_vector[2 * group + 1];
            if (begin != PCRE2_UNSET && end > begin)
                longest = std::max(longest, static_cast<size_t>(end - begin));
        }
        work += longest * RegExWorkLimit::kCharacterWork;
    }
    return watch.limit->Spend(work) ? PCRE2_ERROR_CALLOUT : 0;
}

void* RegExScanner::Allocate(size_t size, void* data)
{
    // Memory beyond the first is work the budget pays for: a repeated group
    // keeps it for each repeat, and its pages cost time to get. None that
    // the budget cannot pay for (the engine then gives up, out of memory).
    const Watch& watch = *static_cast<const Watch*>(data);
    if (size > kFreeMemory && watch.limit->Spend(size * RegExWorkLimit::kMemoryByteWork))
        return nullptr;
    return std::malloc(size);
}

void RegExScanner::Free(void* block, void* /*data*/)
{
    std::free(block);
}
