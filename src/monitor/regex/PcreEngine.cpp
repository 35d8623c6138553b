#include "PcreEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include "ToolkitRegExSyntax.h"

static_assert(std::is_same<wxStringCharType, wchar_t>::value && sizeof(wchar_t) == 4,
              "the search reads the string's UTF-32 buffer");

namespace pcre_engine
{
// PCRE2 looks for the required character itself while the rest of the text
// is shorter than this (REQ_CU_MAX * 1000 of its 32-bit library).
constexpr size_t kEngineLooksWithin = 2000000;
// The shortest rest of a text where a search looks for the character every
// match holds as it goes: over a line, looking costs more than it saves.
constexpr size_t kRequiredLooksWithin = 4096;
// The JIT's stack of its own; and the stack of a text to begin with, which
// grows up to the text's memory limit.
constexpr uint64_t kJitOwnStack = 32 * 1024;
constexpr size_t kFirstJitStack = 32 * 1024;
// The memory of a trial's search.
constexpr size_t kTrialMemory = 1024 * 1024;
// The work of a trial on the interpreter, in the units of RegExWorkLimit,
// before it compiles for the JIT: about the time the JIT takes to compile.
constexpr uint64_t kTrialJitAfter = 20000;
// A step of the interpreter takes about as long as this many of the JIT.
constexpr uint64_t kInterpreterWeight = 4;
// What a callout returns to end a trial's search on the interpreter, which
// then begins again in the JIT: a long search would take some times as long
// on the interpreter.
constexpr int kGoOnInJit = -1000;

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

// The same, at once for ASCII, where the engine's case sets are the two
// cases of a letter, and the Kelvin sign and the long s besides k and s.
std::vector<wchar_t> CasesOf(uint32_t c, uint32_t options)
{
    if (c >= 0x80)
        return EngineCases(c, options);
    std::vector<wchar_t> cases{static_cast<wchar_t>(c)};
    const uint32_t lower = c | 0x20;
    if (lower < 'a' || lower > 'z')
        return cases;
    cases.push_back(static_cast<wchar_t>(c ^ 0x20));
    if (lower == 'k')
        cases.push_back(static_cast<wchar_t>(0x212A));
    else if (lower == 's')
        cases.push_back(static_cast<wchar_t>(0x17F));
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

std::atomic<bool> s_interpreter{false};

int CountCallout(pcre2_callout_enumerate_block* /*block*/, void* data)
{
    ++*static_cast<size_t*>(data);
    return 0;
}
} // namespace pcre_engine

using namespace pcre_engine;

PcreEngine::PcreEngine(const ToolkitEnginePattern& pattern, uint32_t matchOptions, RegExWorkLimit& limit)
    : m_limit(limit), m_matchOptions(matchOptions)
{
    m_watch.limit = &m_limit;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.pattern.wx_str()), pattern.pattern.length(),
                           pattern.options | PCRE2_AUTO_CALLOUT, &errorCode, &errorOffset, nullptr);
    if (m_code == nullptr)
        return;
    uint32_t groups = 0;
    pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &groups);
    m_groups = groups;
    pcre2_callout_enumerate(m_code, &CountCallout, &m_items);
    m_backReferences = BackReferences(pattern.pattern);
    m_watch.backReferences = &m_backReferences;
    m_requiredUnit = RequiredUnit(m_code, kNoRequiredUnit);
    m_startMayMove = pattern.pattern.Find("\\K") != wxNOT_FOUND;
    m_caseOptions = pattern.options & (PCRE2_UTF | PCRE2_UCP);
    m_options = pattern.options;
    m_pattern = pattern.pattern;
}

PcreEngine::TestInterpreter::TestInterpreter() : m_before(s_interpreter.exchange(true)) {}

PcreEngine::TestInterpreter::~TestInterpreter()
{
    s_interpreter.store(m_before);
}

void PcreEngine::SetTrialPattern(const wxString& pattern)
{
    m_trialPattern = pattern;
}

bool PcreEngine::PrepareTrial()
{
    if (!Prepare())
        return false;
    if (m_trialPrepared)
        return true;
    m_trialPrepared = true;
    if (m_trialPattern.empty())
        return true;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_trialCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_trialPattern.wx_str()),
                                m_trialPattern.length(), m_options, &errorCode, &errorOffset, nullptr);
    uint32_t groups = 0;
    if (m_trialCode != nullptr &&
        (pcre2_pattern_info(m_trialCode, PCRE2_INFO_CAPTURECOUNT, &groups) != 0 || groups != m_groups))
    {
        pcre2_code_free(m_trialCode);
        m_trialCode = nullptr;
    }
    return true;
}

uint32_t PcreEngine::TrialJit(const Trial& trial, size_t length)
{
    // A trial begins on the interpreter: most find what they look for at
    // once, where compiling for the JIT would cost more than the search.
    if (m_trialCode == nullptr || !m_jitAllowed ||
        (trial.spent < kTrialJitAfter && !m_trialOutgrewInterpreter))
        return PCRE2_NO_JIT;
    if (!m_trialJit)
    {
        m_trialJit = true;
        m_trialJitCompiled = pcre2_jit_compile(m_trialCode, PCRE2_JIT_COMPLETE) == 0;
    }
    if (!m_trialJitCompiled)
        return PCRE2_NO_JIT;
    // As much as the interpreter's heap, or a byte for each character of the
    // text: a lazy repeat over a whole page keeps a frame for each of its
    // blocks. Taken only as it is used.
    const size_t size = std::max(kTrialMemory, length);
    if (m_trialJitStackSize < size)
    {
        if (m_trialJitStack != nullptr)
            pcre2_jit_stack_free(m_trialJitStack);
        m_trialJitStack = pcre2_jit_stack_create(kFirstJitStack, size, nullptr);
        m_trialJitStackSize = m_trialJitStack != nullptr ? size : 0;
        pcre2_jit_stack_assign(m_trialContext, nullptr, m_trialJitStack);
    }
    return 0;
}

PcreEngine::~PcreEngine()
{
    for (pcre2_match_context* context : {m_context, m_trialContext})
        if (context != nullptr)
            pcre2_match_context_free(context);
    for (pcre2_jit_stack* stack : {m_jitStack, m_trialJitStack})
        if (stack != nullptr)
            pcre2_jit_stack_free(stack);
    if (m_matchData != nullptr)
        pcre2_match_data_free(m_matchData);
    for (pcre2_code* code : {m_code, m_anchoredCode, m_trialCode})
        if (code != nullptr)
            pcre2_code_free(code);
}

bool PcreEngine::IsValid() const
{
    return m_code != nullptr;
}

bool PcreEngine::Prepare()
{
    // Given its contexts at the first search: a pattern that RE2 runs may
    // never need them.
    if (m_prepared)
        return m_matchData != nullptr && m_context != nullptr && m_trialContext != nullptr;
    m_prepared = true;
    if (m_code == nullptr)
        return false;
    uint32_t jit = 0;
    m_jitAllowed = !s_interpreter.load() && pcre2_config(PCRE2_CONFIG_JIT, &jit) >= 0 && jit != 0;
    m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
    m_context = pcre2_match_context_create(nullptr);
    m_trialContext = pcre2_match_context_create(nullptr);
    if (m_matchData == nullptr || m_context == nullptr || m_trialContext == nullptr)
        return false;
    for (pcre2_match_context* context : {m_context, m_trialContext})
    {
        pcre2_set_callout(context, &PcreEngine::OnCallout, &m_watch);
        // The engine's own limits never end a search first: the work is
        // counted by the callouts, the memory held by the text's limit.
        pcre2_set_match_limit(context, 0xFFFFFFFF);
        pcre2_set_depth_limit(context, 0xFFFFFFFF);
    }
    // A trial keeps little (the JIT's own stack, or as much of the heap): a
    // search that needs more is RE2's.
    pcre2_set_heap_limit(m_trialContext, kTrialMemory / 1024);
    return true;
}

bool PcreEngine::PrepareBudget()
{
    // Compiled for the JIT at its first search within the budget, which the
    // JIT makes quicker and keeps in far less memory.
    if (!Prepare())
        return false;
    if (!m_budgetPrepared)
    {
        m_budgetPrepared = true;
        m_jit = m_jitAllowed && pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) == 0;
    }
    return true;
}

bool PcreEngine::PrepareAnchored()
{
    if (m_anchoredPrepared)
        return m_anchoredCode != nullptr;
    m_anchoredPrepared = true;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    m_anchoredCode =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_pattern.wx_str()), m_pattern.length(),
                      m_options | PCRE2_AUTO_CALLOUT | PCRE2_ANCHORED, &errorCode, &errorOffset, nullptr);
    m_anchoredJit = m_anchoredCode != nullptr && m_jitAllowed &&
                    pcre2_jit_compile(m_anchoredCode, PCRE2_JIT_COMPLETE) == 0;
    return m_anchoredCode != nullptr;
}

void PcreEngine::Begin(size_t characters)
{
    if (!PrepareBudget())
        return;
    m_limit.AllowItems(characters, m_items);
    SetTextMemory(RegExWorkLimit::MemoryFor(characters));
}

void PcreEngine::SetTextMemory(uint64_t memory)
{
    // The text's memory, to the megabyte above: the lines of a filter, of
    // lengths alike, share one stack. The interpreter's heap is held to it
    // also where the JIT runs: a search the JIT does not take goes to the
    // interpreter.
    const uint64_t megabyte = 1024 * 1024;
    m_textMemory = (memory + megabyte - 1) / megabyte * megabyte;
    pcre2_set_heap_limit(m_context,
                         static_cast<uint32_t>(std::min<uint64_t>(m_textMemory / 1024, 0xFFFFFFFF)));
}

bool PcreEngine::GrowJitStack()
{
    // The JIT begins on its own small stack, which most searches never
    // outgrow; one that does gets the text's memory (taken as it grows), at
    // a cost that would weigh on every search.
    if (!m_jitStackCode || m_textMemory <= kJitOwnStack ||
        (m_jitStack != nullptr && m_jitStackSize == m_textMemory))
        return false;
    if (m_jitStack != nullptr)
        pcre2_jit_stack_free(m_jitStack);
    m_jitStack = pcre2_jit_stack_create(kFirstJitStack, static_cast<size_t>(m_textMemory), nullptr);
    m_jitStackSize = m_textMemory;
    pcre2_jit_stack_assign(m_context, nullptr, m_jitStack);
    return m_jitStack != nullptr;
}

PcreEngine::Outcome PcreEngine::Search(const wchar_t* subject, size_t length, size_t from, bool anchored,
                                       std::vector<RegExSpan>* parts, Trial* trial)
{
    return Run(subject, length, from, anchored, parts, trial, trial != nullptr ? Mode::TRIAL : Mode::BUDGET);
}

PcreEngine::Outcome PcreEngine::Bridge(const wchar_t* subject, size_t length, size_t from, bool anchored,
                                       std::vector<RegExSpan>* parts, Trial& allowance)
{
    if (!PrepareBudget())
        return NOT_FOUND;
    // Half the text's memory: RE2's automaton, its copy of the text and the
    // result stand beside it, all within the text's memory.
    SetTextMemory(RegExWorkLimit::MemoryFor(length) / 2);
    const Outcome outcome = Run(subject, length, from, anchored, parts, &allowance, Mode::BRIDGE);
    // RE2 goes on without it.
    if (outcome == GAVE_UP && m_jitStack != nullptr)
    {
        pcre2_jit_stack_assign(m_context, nullptr, nullptr);
        pcre2_jit_stack_free(m_jitStack);
        m_jitStack = nullptr;
        m_jitStackSize = 0;
    }
    return outcome;
}

PcreEngine::Outcome PcreEngine::Run(const wchar_t* subject, size_t length, size_t from, bool anchored,
                                    std::vector<RegExSpan>* parts, Trial* trial, Mode mode)
{
    if (!(mode == Mode::TRIAL ? PrepareTrial() : PrepareBudget()))
        return NOT_FOUND;
    if (mode == Mode::BUDGET && (m_limit.Reached() || m_limit.Spend(RegExWorkLimit::kSearchWork)))
        return NOT_FOUND;
    if (trial != nullptr)
        trial->spent += RegExWorkLimit::kSearchWork;
    const bool trialCode = mode == Mode::TRIAL && m_trialCode != nullptr;
    pcre2_code* code = trialCode ? m_trialCode : m_code;
    bool codeOnJit = m_jit;
    uint32_t anchorOption = anchored ? PCRE2_ANCHORED : 0;
    if (anchored && !trialCode && PrepareAnchored())
    {
        code = m_anchoredCode;
        codeOnJit = m_anchoredJit;
        anchorOption = 0;
    }
    m_jitStackCode = !trialCode && codeOnJit;
    uint32_t trialOptions = trialCode ? TrialJit(*trial, length) : 0;
    const bool onJit = trialCode ? trialOptions == 0 : codeOnJit;
    if (!MayMatchFrom(subject, length, from, onJit))
        return NOT_FOUND;
    m_watch.trial = trial;
    m_watch.subject = subject;
    m_watch.length = length;
    m_watch.requiredKnown = false;
    m_watch.required = nullptr;
    if (m_requiredUnit != kNoRequiredUnit && !m_startMayMove && length - from >= kRequiredLooksWithin)
    {
        if (m_required.empty())
            m_required = CasesOf(m_requiredUnit, m_caseOptions);
        m_watch.required = &m_required;
    }
    int found = 0;
    for (;;)
    {
        m_watch.position = from;
        m_watch.start = from;
        m_watch.weight = trialOptions != 0 ? kInterpreterWeight : 1;
        m_watch.jitAfter = trialOptions != 0 && m_jitAllowed && !m_trialJit ? kTrialJitAfter : UINT64_MAX;
        m_watch.spentBefore = trial != nullptr ? trial->spent : 0;
        m_watch.from = from;
        found = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject), length, from,
                            m_matchOptions | (m_textChecked ? PCRE2_NO_UTF_CHECK : 0) | anchorOption |
                                trialOptions,
                            m_matchData, mode == Mode::TRIAL ? m_trialContext : m_context);
        if (found == PCRE2_ERROR_JIT_STACKLIMIT && mode != Mode::TRIAL && GrowJitStack())
            continue;
        if (found == kGoOnInJit)
        {
            trialOptions = TrialJit(*trial, length);
            continue;
        }
        // The interpreter keeps far more for each repeat than the JIT: a
        // trial that outgrew it goes on there.
        if (found == PCRE2_ERROR_HEAPLIMIT && trialCode && trialOptions != 0 && !m_trialOutgrewInterpreter)
        {
            m_trialOutgrewInterpreter = true;
            trialOptions = TrialJit(*trial, length);
            if (trialOptions == 0)
                continue;
        }
        break;
    }
    m_watch.trial = nullptr;
    if (found == PCRE2_ERROR_UTF32_ERR1 || found == PCRE2_ERROR_UTF32_ERR2)
        return INVALID_TEXT;
    m_textChecked = true;
    const bool memory = found == PCRE2_ERROR_JIT_STACKLIMIT || found == PCRE2_ERROR_HEAPLIMIT ||
                        found == PCRE2_ERROR_NOMEMORY;
    const bool work =
        found == PCRE2_ERROR_CALLOUT || found == PCRE2_ERROR_MATCHLIMIT || found == PCRE2_ERROR_DEPTHLIMIT;
    if (trial != nullptr && (memory || work))
        return GAVE_UP;
    // Any other error finds nothing, as with the toolkit.
    if (memory)
        m_limit.Stop(RegExWorkLimit::STOPPED_MEMORY);
    else if (work)
        m_limit.Stop(RegExWorkLimit::STOPPED_WORK);
    if (found <= 0)
        return NOT_FOUND;
    if (parts == nullptr)
        return FOUND;
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(m_matchData);
    parts->assign(m_groups + 1, RegExSpan());
    for (size_t i = 0; i <= m_groups && i < static_cast<size_t>(found); ++i)
    {
        const PCRE2_SIZE begin = offsets[2 * i];
        const PCRE2_SIZE end = offsets[2 * i + 1];
        if (begin == PCRE2_UNSET)
            continue;
        (*parts)[i].start = begin;
        (*parts)[i].length = end > begin ? end - begin : 0;
    }
    return FOUND;
}

bool PcreEngine::MayMatchFrom(const wchar_t* subject, size_t length, size_t from, bool onJit)
{
    // The JIT does not look for it; the interpreter only over a shorter rest.
    if (m_requiredUnit == kNoRequiredUnit || (!onJit && length - from < kEngineLooksWithin))
        return true;
    if (m_required.empty())
        m_required = CasesOf(m_requiredUnit, m_caseOptions);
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

int PcreEngine::OnCallout(pcre2_callout_block_32* block, void* data)
{
    // The work since the callout before: this step, and the characters
    // passed on the way (forward or back).
    Watch& watch = *static_cast<Watch*>(data);
    // Every match holds the required character after its start: none
    // begins after the last one, and the search ends there.
    if (watch.required != nullptr && (!watch.requiredKnown || block->start_match > watch.requiredAt))
    {
        const wchar_t* const from = watch.subject + block->start_match;
        const wchar_t* found = watch.subject + watch.length;
        for (const wchar_t c : *watch.required)
        {
            const wchar_t* const at = std::wmemchr(from, c, static_cast<size_t>(found - from));
            if (at != nullptr)
                found = at;
        }
        if (found == watch.subject + watch.length)
            return PCRE2_ERROR_NOMATCH;
        watch.requiredAt = static_cast<size_t>(found - watch.subject);
        watch.requiredKnown = true;
    }
    const size_t position = block->current_position;
    // A new start of the match: the characters passed since it.
    if (block->start_match != watch.start)
    {
        watch.start = block->start_match;
        watch.position = watch.start;
    }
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
    Trial* trial = watch.trial;
    if (trial == nullptr)
        return watch.limit->Spend(work) ? PCRE2_ERROR_CALLOUT : 0;
    // A trial may spend its base and so much for each character it reached;
    // a step of the interpreter takes some times as long as one of the JIT.
    trial->spent += work * watch.weight;
    trial->reach = std::max({trial->reach, position, static_cast<size_t>(block->start_match)});
    if (trial->spent > trial->base + trial->perCharacter * (trial->covered + trial->reach))
        return PCRE2_ERROR_CALLOUT;
    if (trial->spent < watch.jitAfter)
        return 0;
    // Only where what is left of the text would take the interpreter longer
    // than the JIT takes to compile, at the pace so far.
    const size_t searched = position - std::min(position, watch.from) + 1;
    const size_t left = block->subject_length - std::min<size_t>(position, block->subject_length);
    const uint64_t pace = (trial->spent - watch.spentBefore) / searched;
    return pace * left >= watch.jitAfter ? kGoOnInJit : 0;
}
