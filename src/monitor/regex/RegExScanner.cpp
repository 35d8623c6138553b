#include "RegExScanner.h"

#include <algorithm>
#include <atomic>

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>
#include <re2/re2.h>

#include <wx/regex.h>

#include "Re2Translation.h"
#include "ToolkitRegExSyntax.h"

namespace regex_scanner
{
std::atomic<int> s_engines{RegExScanner::ENGINES_AS_BUILT};

// RE2's memory for a pattern and its automata; a pattern that needs more
// is left to the engine.
constexpr int64_t kRe2Memory = 32 << 20;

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

bool EndsWithLineBreak(const wchar_t* text, size_t length)
{
    return length > 0 && text[length - 1] == L'\n';
}

// Whether a byte of the text is no character's first.
bool IsInsideCharacter(const std::string& bytes, size_t at)
{
    return at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
}

size_t NextCharacter(const std::string& bytes, size_t at)
{
    while (IsInsideCharacter(bytes, at))
        ++at;
    return at;
}
} // namespace regex_scanner

using namespace regex_scanner;

namespace
{
// The allowance of a trial that tests compare: far above any trial's, below
// a backtracking blow-up's.
constexpr uint64_t kTrialOnlyBase = 50000000;
} // namespace

RegExScanner::RegExScanner(const wxString& pattern, int compileFlags, int matchFlags)
    : m_regex(std::make_unique<wxRegEx>()), m_matchOptions(MatchOptions(matchFlags))
{
    if (!m_regex->Compile(pattern, compileFlags))
        return;
    m_parts = m_regex->GetMatchCount();

    const ToolkitEnginePattern engine = ToolkitEngineSyntax(pattern, compileFlags);
    m_pcre = std::make_unique<PcreEngine>(engine, m_matchOptions, m_limit);
    if (!IsValid())
        return;

    const int engines = s_engines.load();
    if (engines == TRIAL_ONLY)
        m_trial.base = kTrialOnlyBase;
    m_trialOver = engines == RE2_ONLY;
    m_translation = std::make_unique<Re2Translation>(engine.pattern, engine.options, m_matchOptions);
    m_re2Class = engines != ENGINE_ONLY && m_translation->IsTranslated() &&
                 m_translation->EngineGroupCount() == m_pcre->GroupCount();
    if (m_re2Class)
        m_pcre->SetTrialPattern(m_translation->TrialPattern());
    // What a search within the budget may spend on a text.
    const RegExWorkLimit::Budget budget = m_limit.GetBudget();
    m_bridge.base = budget.base;
    m_bridge.perCharacter = budget.perItem * std::max<uint64_t>(m_pcre->Items(), 1);
}

bool RegExScanner::CompileRe2()
{
    // At the first search that needs it: most patterns find what they look
    // for in their trial.
    if (m_re2 != nullptr || !m_re2Class)
        return m_re2Class;
    RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(kRe2Memory);
    auto re2 = std::make_unique<RE2>(m_translation->Pattern(), options);
    const std::vector<size_t>& groups = m_translation->Groups();
    if (!re2->ok() || static_cast<size_t>(re2->NumberOfCapturingGroups()) != groups.size())
    {
        m_re2Error = wxString::FromUTF8(re2->ok() ? "groups" : re2->error());
        m_re2Class = false;
        return false;
    }
    // The toolkit may count groups where the engine has none (a parenthesis
    // in a class): those take no part in any match.
    m_re2GroupOf.assign(std::max(m_parts, groups.size() + 1), {});
    m_re2GroupOf[0] = {0};
    for (size_t k = 0; k < groups.size(); ++k)
        if (groups[k] != 0)
            m_re2GroupOf[groups[k]].push_back(k + 1);
    m_re2 = std::move(re2);
    return true;
}

RegExScanner::~RegExScanner() = default;

RegExScanner::TestEngines::TestEngines(Engines engines)
    : m_before(static_cast<Engines>(s_engines.exchange(engines)))
{
}

RegExScanner::TestEngines::~TestEngines()
{
    s_engines.store(m_before);
}

bool RegExScanner::IsValid() const
{
    return m_regex->IsValid() && m_pcre != nullptr && m_pcre->IsValid();
}

size_t RegExScanner::GetPartCount() const
{
    return m_parts;
}

bool RegExScanner::LeavesResultsToEngine() const
{
    return m_translation != nullptr && m_translation->MatchFromEngine();
}

bool RegExScanner::RunsOnRe2()
{
    return CompileRe2();
}

wxString RegExScanner::WhyNotRe2()
{
    if (CompileRe2())
        return wxString();
    if (!m_re2Error.empty())
        return "RE2: " + m_re2Error;
    if (m_translation != nullptr && !m_translation->IsTranslated())
        return m_translation->Reason();
    return "not compiled for RE2";
}

bool RegExScanner::Start(const wxString& text, std::vector<RegExSpan>& parts)
{
    if (!IsValid())
        return false;
    m_text = text.wx_str();
    m_textLength = text.length();
    m_textBegun = false;
    m_textConverted = false;
    m_trial.NextText();
    m_bridge.NextText();
    m_bridgeOver = false;
    m_pcre->NextText();
    m_textValid = true;
    return Search(0, &parts);
}

bool RegExScanner::Find(const wxString& text, size_t from, std::vector<RegExSpan>& parts)
{
    if (!IsValid() || from > text.length())
        return false;
    if (text.wx_str() != m_text || text.length() != m_textLength)
    {
        if (!Start(text, parts))
            return false;
        if (from == 0)
            return true;
    }
    return m_textValid && Search(from, &parts);
}

bool RegExScanner::Search(size_t from, std::vector<RegExSpan>* parts)
{
    if (!m_re2Class)
        return SearchWithinBudget(from, false, parts);
    if (!m_trialOver)
    {
        const PcreEngine::Outcome outcome =
            m_pcre->Search(m_text, m_textLength, from, false, parts, &m_trial);
        if (outcome == PcreEngine::FOUND && parts != nullptr)
            parts->resize(m_parts);
        if (outcome == PcreEngine::INVALID_TEXT)
            m_textValid = false;
        if (outcome != PcreEngine::GAVE_UP)
            return outcome == PcreEngine::FOUND;
        m_trialOver = true;
    }
    if (!CompileRe2())
        return SearchWithinBudget(from, false, parts);
    if (!m_textConverted)
    {
        m_textValid = m_utf8.Assign(m_text, m_textLength);
        m_textConverted = true;
    }
    return m_textValid && SearchRe2(from, parts);
}

bool RegExScanner::Matches(const wxString& text, size_t start, size_t length)
{
    if (!IsValid() || start > text.length() || length > text.length() - start)
        return false;
    // Each piece is a text of its own, with its own allowance.
    const wchar_t* const subject = text.wx_str() + start;
    m_pcre->NextText();
    if (m_re2Class)
    {
        if (!m_trialOver)
        {
            m_trial.NextText();
            const PcreEngine::Outcome outcome = m_pcre->Search(subject, length, 0, false, nullptr, &m_trial);
            if (outcome != PcreEngine::GAVE_UP)
                return outcome == PcreEngine::FOUND;
            m_trialOver = true;
        }
        if (CompileRe2())
        {
            // A line start at the end after a final line break, which the
            // engine does not take, may make RE2's answer: the engine's,
            // where it gives one.
            if (m_translation->LineStartAtEnd() && EndsWithLineBreak(subject, length))
            {
                m_bridge.NextText();
                m_bridgeOver = false;
                const PcreEngine::Outcome outcome = Bridge(subject, length, 0, false, nullptr);
                if (outcome != PcreEngine::GAVE_UP)
                    return outcome == PcreEngine::FOUND;
            }
            return MatchesOnRe2(subject, length);
        }
    }
    m_usedBudget = true;
    m_pcre->Begin(length);
    return m_pcre->Search(subject, length, 0, false, nullptr) == PcreEngine::FOUND;
}

bool RegExScanner::MatchesOnRe2(const wchar_t* subject, size_t length)
{
    m_searchedOnRe2 = true;
    std::string& bytes = m_pieceBytes;
    if (!Utf8Text::Convert(subject, length, bytes))
        return false;
    if (!m_translation->MayBeginInsideCharacter())
        return m_re2->Match(bytes, 0, bytes.size(), RE2::UNANCHORED, nullptr, 0);
    re2::StringPiece match;
    for (size_t from = 0; m_re2->Match(bytes, from, bytes.size(), RE2::UNANCHORED, &match, 1);)
    {
        from = static_cast<size_t>(match.data() - bytes.data());
        if (!IsInsideCharacter(bytes, from))
            return true;
        from = NextCharacter(bytes, from);
    }
    return false;
}

bool RegExScanner::SearchWithinBudget(size_t from, bool anchored, std::vector<RegExSpan>* parts)
{
    m_usedBudget = true;
    if (!m_textBegun)
    {
        m_pcre->Begin(m_textLength);
        m_textBegun = true;
    }
    const PcreEngine::Outcome outcome = m_pcre->Search(m_text, m_textLength, from, anchored, parts);
    if (outcome == PcreEngine::INVALID_TEXT)
        m_textValid = false;
    if (outcome != PcreEngine::FOUND)
        return false;
    // The toolkit's count of parts, which may differ from the engine's.
    if (parts != nullptr)
        parts->resize(m_parts);
    return true;
}

PcreEngine::Outcome RegExScanner::Bridge(const wchar_t* subject, size_t length, size_t from, bool anchored,
                                         std::vector<RegExSpan>* parts)
{
    if (m_bridgeOver)
        return PcreEngine::GAVE_UP;
    const PcreEngine::Outcome outcome = m_pcre->Bridge(subject, length, from, anchored, parts, m_bridge);
    if (outcome == PcreEngine::FOUND && parts != nullptr)
        parts->resize(m_parts);
    // Once it gives up, RE2 answers for the rest of the text: the engine
    // would spend as much again on the next match.
    m_bridgeOver = outcome == PcreEngine::GAVE_UP;
    return outcome;
}

bool RegExScanner::SearchRe2(size_t from, std::vector<RegExSpan>* parts)
{
    m_searchedOnRe2 = true;
    const std::string& bytes = m_utf8.Bytes();
    const size_t wanted = std::min(m_wanted, m_parts);
    size_t re2Groups = 0;
    for (size_t group = 1; group < wanted; ++group)
        for (const size_t index : m_re2GroupOf[group])
            re2Groups = std::max(re2Groups, index);
    // RE2 finds the match alone (its automaton, without the groups) where
    // the engine is to give the result.
    const bool bridged = m_translation->MatchFromEngine() && !m_bridgeOver;
    std::vector<re2::StringPiece> found(bridged ? 1 : re2Groups + 1);
    size_t matchStart = m_utf8.ByteOf(from);
    for (;;)
    {
        if (!m_re2->Match(bytes, matchStart, bytes.size(), RE2::UNANCHORED, found.data(),
                          static_cast<int>(found.size())))
            return false;
        matchStart = static_cast<size_t>(found[0].data() - bytes.data());
        // No position of the engine: the next match at one.
        if (!IsInsideCharacter(bytes, matchStart))
            break;
        matchStart = NextCharacter(bytes, matchStart);
    }
    const size_t matchEnd = matchStart + found[0].size();
    const bool atTheEnd = matchEnd == bytes.size() && EndsWithLineBreak(m_text, m_textLength);
    // A line start at the end after a final line break, which the engine
    // does not take, may have made this match; one that ends before the end
    // cannot have used it, and the engine has no match before this one.
    if (atTheEnd && m_translation->LineStartAtEnd())
    {
        const PcreEngine::Outcome outcome =
            Bridge(m_text, m_textLength, m_utf8.CharacterOf(matchStart), false, parts);
        if (outcome != PcreEngine::GAVE_UP)
            return outcome == PcreEngine::FOUND;
    }
    // Where a repeat whose body can match nothing ends.
    else if (m_translation->MatchFromEngine())
    {
        const PcreEngine::Outcome outcome =
            Bridge(m_text, m_textLength, m_utf8.CharacterOf(matchStart), true, parts);
        if (outcome != PcreEngine::GAVE_UP)
            return outcome == PcreEngine::FOUND;
    }
    // RE2's own groups, where the engine gave up on them.
    if (found.size() < re2Groups + 1)
    {
        found.assign(re2Groups + 1, re2::StringPiece());
        m_re2->Match(bytes, matchStart, bytes.size(), RE2::ANCHOR_START, found.data(),
                     static_cast<int>(found.size()));
    }

    // A match to the end may have taken the final line break for the end
    // of the text before it: it ends before that line break.
    bool beforeLineBreak = false;
    if (atTheEnd && m_translation->HasEndGroups())
    {
        const std::vector<size_t>& groups = m_translation->Groups();
        found.assign(groups.size() + 1, re2::StringPiece());
        m_re2->Match(bytes, matchStart, bytes.size(), RE2::ANCHOR_START, found.data(),
                     static_cast<int>(found.size()));
        for (size_t k = 0; k < groups.size(); ++k)
            if (groups[k] == 0 && !found[k + 1].empty())
                beforeLineBreak = true;
    }
    if (parts == nullptr)
        return true;
    parts->assign(m_parts, RegExSpan());
    for (size_t part = 0; part < wanted; ++part)
    {
        // Of a group's copies, the one set last: the later repeat holds it,
        // and repeats follow each other through the text.
        const re2::StringPiece* span = nullptr;
        for (const size_t index : m_re2GroupOf[part])
        {
            if (index >= found.size() || found[index].data() == nullptr)
                continue;
            const re2::StringPiece& copy = found[index];
            if (span == nullptr || copy.data() > span->data() ||
                (copy.data() == span->data() && copy.size() > span->size()))
                span = &copy;
        }
        if (span == nullptr)
            continue;
        const size_t first = static_cast<size_t>(span->data() - bytes.data());
        size_t begin = m_utf8.CharacterOf(first);
        size_t end = m_utf8.CharacterOf(first + span->size());
        if (beforeLineBreak)
        {
            begin = std::min(begin, m_textLength - 1);
            end = std::min(end, m_textLength - 1);
        }
        (*parts)[part].start = begin;
        (*parts)[part].length = end - begin;
    }
    return true;
}
