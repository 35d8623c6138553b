// The program's matcher for a person's regular expression over a server's
// text: the toolkit's syntax, options and results (ToolkitRegExSyntax, as
// the toolkit hands them to its engine, PCRE2), found in time that grows
// with the text alone wherever a finite automaton can find them.
//
// Every expression that RE2 can express with PCRE2's results
// (Re2Translation) is RE2's: a finite automaton, whose time is linear in the
// text and which needs no bound, so a word list, a date, a line filter or
// "anything up to a closing tag" finishes on a page of any length, and so
// does a pattern that would backtrack without end (nested repeats). PCRE2
// tries such an expression first, as a trial that may spend only a little
// for each character it reaches (PcreEngine::Trial): most find their first
// match, or their many small matches, at once that way, without the page
// converted for RE2; the first search that would cost more goes to RE2, and
// so does every search after it. Either way the results are the same.
//
// The rest (back references, lookaround and the like) runs on PCRE2 within
// the check's budget of work and memory (RegExWorkLimit): a search that uses
// it up gives up, as if it had found nothing (Stopped). The few results RE2
// leaves to PCRE2 (Re2Translation says which) are taken from PCRE2 where RE2
// found its match, within an allowance and a memory of the same size but
// outside the budget: where PCRE2 cannot give them within these, RE2's
// stand, so that an expression RE2 runs never stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "PcreEngine.h"
#include "RegExSpan.h"
#include "RegExWorkLimit.h"
#include "Utf8Text.h"

class wxRegEx;
class Re2Translation;
namespace re2
{
class RE2;
}

class RegExScanner
{
public:
    // The flags as wxRegEx takes them (wxRE_*). The scanner's searches
    // within a budget count against the thread's RegExWorkLimit (its own
    // when there is none).
    RegExScanner(const wxString& pattern, int compileFlags, int matchFlags);
    ~RegExScanner();
    RegExScanner(const RegExScanner&) = delete;
    RegExScanner& operator=(const RegExScanner&) = delete;

    // Whether the toolkit compiles the pattern.
    bool IsValid() const;
    // The whole match plus the capture groups, as the toolkit counts them.
    size_t GetPartCount() const;
    // The parts a caller reads, from the whole match on (all by default):
    // the others may stay unset, which spares RE2 work.
    void WantParts(size_t parts) { m_wanted = parts; }

    // The first match in text (with the match flags), as the toolkit finds
    // it; false when there is none. Prepares Find for the same text, which
    // must not change until the last Find.
    bool Start(const wxString& text, std::vector<RegExSpan>& parts);
    // The first match that starts at or after from.
    bool Find(const wxString& text, size_t from, std::vector<RegExSpan>& parts);
    // Whether the length characters of text from start, taken as a text of
    // their own, match (the toolkit's Matches on that text).
    bool Matches(const wxString& text, size_t start, size_t length);

    // Whether a search within the budget was stopped (this one or one before
    // it in the same check): every later one fails. RE2's never stop.
    bool Stopped() const { return m_usedBudget && m_limit.Reached(); }

    // Whether RE2 runs the pattern, and why not (for tests and the
    // benchmark).
    bool RunsOnRe2();
    wxString WhyNotRe2();
    // Whether a search went to RE2 (after the trial, or without one).
    bool SearchedOnRe2() const { return m_searchedOnRe2; }
    // Whether RE2 leaves the results of its matches to the engine, where it
    // can give them (a repeat whose body can match nothing that RE2 cannot
    // write out in the engine's order).
    bool LeavesResultsToEngine() const;

    // For tests: how the scanners made while it lives search.
    enum Engines
    {
        ENGINES_AS_BUILT,
        ENGINE_ONLY, // PCRE2 alone: the results RE2 must agree with
        RE2_ONLY,    // no trial: RE2 for every search it can run
        TRIAL_ONLY,  // a trial that gives up only on a blow-up, for what RE2 can run
    };
    class TestEngines
    {
    public:
        explicit TestEngines(Engines engines);
        ~TestEngines();
        TestEngines(const TestEngines&) = delete;
        TestEngines& operator=(const TestEngines&) = delete;

    private:
        Engines m_before;
    };

private:
    // The next match in the text of Start, from from.
    bool Search(size_t from, std::vector<RegExSpan>* parts);
    bool SearchRe2(size_t from, std::vector<RegExSpan>* parts);
    // A result RE2 leaves to the engine, from from (anchored: at from only):
    // GAVE_UP where the engine cannot give it within the bridge's allowance
    // and memory.
    PcreEngine::Outcome Bridge(const wchar_t* subject, size_t length, size_t from, bool anchored,
                               std::vector<RegExSpan>* parts);
    // On the engine within the budget; the text begins its allowance once.
    bool SearchWithinBudget(size_t from, bool anchored, std::vector<RegExSpan>* parts);
    bool MatchesOnRe2(const wchar_t* subject, size_t length);
    // RE2's pattern, compiled once it is needed; false where RE2 cannot run
    // it after all.
    bool CompileRe2();

    std::unique_ptr<wxRegEx> m_regex;
    size_t m_parts = 0;
    size_t m_wanted = static_cast<size_t>(-1);
    uint32_t m_matchOptions = 0;

    RegExWorkLimit m_limit;
    std::unique_ptr<PcreEngine> m_pcre;
    bool m_usedBudget = false;
    PcreEngine::Trial m_trial;
    bool m_trialOver = false;
    // What the engine may spend on the results RE2 leaves to it; whether it
    // gave up on the text searched now.
    PcreEngine::Trial m_bridge;
    bool m_bridgeOver = false;

    std::unique_ptr<Re2Translation> m_translation;
    bool m_re2Class = false;
    std::unique_ptr<re2::RE2> m_re2;
    wxString m_re2Error;
    // For each of the toolkit's groups, RE2's groups that hold it: one, or
    // a copy for each place the group stands in a repeat that RE2 writes
    // out (the copy set last holds the group).
    std::vector<std::vector<size_t>> m_re2GroupOf;
    bool m_searchedOnRe2 = false;

    // The text of Start and Find: valid code points only, as UTF-8 once RE2
    // searches it.
    const wchar_t* m_text = nullptr;
    size_t m_textLength = 0;
    bool m_textValid = false;
    bool m_textBegun = false;
    bool m_textConverted = false;
    Utf8Text m_utf8;
    // A piece of Matches as UTF-8.
    std::string m_pieceBytes;
};
