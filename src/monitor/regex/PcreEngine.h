// The toolkit's engine, PCRE2 (UTF-32, over the toolkit's strings), compiled
// with the toolkit's pattern and options, for its JIT where it takes the
// pattern, with automatic callouts that count the search's work: each step
// (an item of the pattern tried), the characters passed between steps and
// those a back reference compares.
//
// Two ways to search:
// - within the check's budget (RegExWorkLimit), for the expressions that
//   need this engine (back references, lookaround and the like) and for the
//   results that RE2 leaves to it: each text brings an allowance that
//   follows the pattern's size (a backtracking search whose work grows with
//   the text alone tries at most a few of the pattern's items per
//   character, so it finishes; one whose work grows faster uses it up and
//   stops), and the memory the engine keeps for backtracking (a repeated
//   group keeps some for each repeat) is bounded by a limit that grows with
//   the text; an expression that needs more stops, and says so;
// - as a trial, for an expression that RE2 runs too: this engine finds the
//   first match or a dense run of small matches at once, where RE2 would
//   first convert the whole page; the trial gives up, leaving the rest to
//   RE2, once it spends more than a little for each character it reached,
//   or more memory than a little (Trial).
//
// PCRE2 looks for a pattern's required character (the b of a+b) only while
// the rest of the text is shorter than 2,000,000 code units, and its JIT not
// at all; the engine looks for it itself, in every case PCRE2 takes for it:
// where it is missing, nothing matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "RegExSpan.h"
#include "RegExWorkLimit.h"

struct pcre2_real_code_32;
struct pcre2_real_match_data_32;
struct pcre2_real_match_context_32;
struct pcre2_real_jit_stack_32;
struct pcre2_callout_block_32;
struct ToolkitEnginePattern;

class PcreEngine
{
public:
    // What a trial may spend, in the units of RegExWorkLimit: the base and
    // so much for each character it reached, over all its searches.
    struct Trial
    {
        uint64_t base = 100000;
        uint64_t perCharacter = 16;
        uint64_t spent = 0;
        // The characters of the texts before, and the farthest position
        // reached in the text searched now.
        uint64_t covered = 0;
        size_t reach = 0;

        // The next search is over a new text.
        void NextText()
        {
            covered += reach;
            reach = 0;
        }
    };

    enum Outcome
    {
        NOT_FOUND,
        FOUND,
        GAVE_UP,      // a trial that spent what it may: RE2 searches instead
        INVALID_TEXT, // a code point that is none: no engine takes the text
    };

    PcreEngine(const ToolkitEnginePattern& pattern, uint32_t matchOptions, RegExWorkLimit& limit);
    ~PcreEngine();
    PcreEngine(const PcreEngine&) = delete;
    PcreEngine& operator=(const PcreEngine&) = delete;

    bool IsValid() const;
    // The pattern a trial searches with: the same pattern with callouts only
    // where a backtracking search steps (Re2Translation::TrialPattern), which
    // spares the calls of the automatic callouts at every item. The work
    // between its callouts is bounded by the pattern's size.
    void SetTrialPattern(const wxString& pattern);
    // The groups of the pattern, without the whole match.
    size_t GroupCount() const { return m_groups; }
    // The pattern's items (its automatic callouts).
    size_t Items() const { return m_items; }

    // The searches that follow are over another text (which may lie where
    // the one before lay). Its first search checks that it holds valid code
    // points only, as the toolkit's engine does.
    void NextText()
    {
        m_requiredText = nullptr;
        m_textChecked = false;
    }
    // A text of this many characters will be searched within the budget:
    // its allowance of work and memory.
    void Begin(size_t characters);
    // The first match in subject[0, length) at or after from (anchored: at
    // from only); parts (when not null) receive the whole match and the
    // groups. Within the budget
    // (trial null), a search stopped there finds nothing and the limit says
    // why; a trial gives up instead.
    Outcome Search(const wchar_t* subject, size_t length, size_t from, bool anchored,
                   std::vector<RegExSpan>* parts, Trial* trial = nullptr);
    // The same with the budget's pattern, for a result that RE2 finds
    // otherwise: within the allowance given (in the units of
    // RegExWorkLimit, its base and so much for each character reached) and
    // the memory of a text of its length, but outside the check's budget.
    // It gives up where either runs out, and RE2's result stands.
    Outcome Bridge(const wchar_t* subject, size_t length, size_t from, bool anchored,
                   std::vector<RegExSpan>* parts, Trial& allowance);

    // For tests: the engines prepared while it lives search with PCRE2's
    // interpreter, as where its JIT is missing.
    class TestInterpreter
    {
    public:
        TestInterpreter();
        ~TestInterpreter();
        TestInterpreter(const TestInterpreter&) = delete;
        TestInterpreter& operator=(const TestInterpreter&) = delete;

    private:
        bool m_before;
    };

private:
    struct Watch
    {
        RegExWorkLimit* limit = nullptr;
        Trial* trial = nullptr;
        size_t position = 0; // of the callout before
        size_t start = 0;    // of the match it tried
        uint64_t weight = 1; // of a trial's work: the interpreter's steps take longer
        // The trial's work after which a search on the interpreter stops
        // to go on in the JIT.
        uint64_t jitAfter = UINT64_MAX;
        uint64_t spentBefore = 0; // by the trial before this search
        size_t from = 0;          // where this search began
        // The subject, and every case of the character each match holds
        // after its start (none: null); where it was found next.
        const wchar_t* subject = nullptr;
        size_t length = 0;
        const std::vector<wchar_t>* required = nullptr;
        size_t requiredAt = 0;
        bool requiredKnown = false;
        // Where the pattern holds a back reference (by offset).
        const std::vector<char>* backReferences = nullptr;
    };

    enum class Mode
    {
        BUDGET,
        TRIAL,
        BRIDGE,
    };

    bool Prepare();
    bool PrepareTrial();
    bool PrepareBudget();
    // The budget's pattern anchored when compiled: PCRE2's JIT does not
    // take an anchored search otherwise (its interpreter would run it).
    bool PrepareAnchored();
    // The memory the searches that follow may keep, in bytes.
    void SetTextMemory(uint64_t memory);
    Outcome Run(const wchar_t* subject, size_t length, size_t from, bool anchored,
                std::vector<RegExSpan>* parts, Trial* trial, Mode mode);
    // A stack of the text's memory for the JIT, after its own ran out;
    // false when there is no more to give.
    bool GrowJitStack();
    // The options that make a trial's search run on the interpreter, until
    // the trial did enough work to be worth the JIT.
    uint32_t TrialJit(const Trial& trial, size_t length);
    // Whether the required character occurs in subject[from, length).
    bool MayMatchFrom(const wchar_t* subject, size_t length, size_t from, bool onJit);
    static int OnCallout(pcre2_callout_block_32* block, void* data);

    RegExWorkLimit& m_limit;
    Watch m_watch;
    uint32_t m_matchOptions = 0;
    uint32_t m_caseOptions = 0;
    pcre2_real_code_32* m_code = nullptr;
    wxString m_pattern;
    pcre2_real_code_32* m_anchoredCode = nullptr;
    bool m_anchoredPrepared = false;
    bool m_anchoredJit = false;
    wxString m_trialPattern;
    uint32_t m_options = 0;
    pcre2_real_code_32* m_trialCode = nullptr;
    bool m_trialPrepared = false;
    bool m_trialJit = false;
    bool m_trialJitCompiled = false;
    bool m_trialOutgrewInterpreter = false;
    pcre2_real_match_data_32* m_matchData = nullptr;
    // The budget's context, with the text's memory, and the trial's.
    pcre2_real_match_context_32* m_context = nullptr;
    pcre2_real_match_context_32* m_trialContext = nullptr;
    pcre2_real_jit_stack_32* m_jitStack = nullptr;
    pcre2_real_jit_stack_32* m_trialJitStack = nullptr;
    size_t m_trialJitStackSize = 0;
    uint64_t m_jitStackSize = 0;
    // The memory of the text searched within the budget.
    uint64_t m_textMemory = 0;
    bool m_textChecked = false;
    bool m_prepared = false;
    bool m_budgetPrepared = false;
    bool m_jitAllowed = false;
    bool m_jit = false;          // the budget's searches run on the JIT
    bool m_jitStackCode = false; // the search under way runs on the JIT
    size_t m_groups = 0;
    size_t m_items = 0;
    std::vector<char> m_backReferences;

    // The required character (none: kNoRequiredUnit) and, once needed, every
    // character the engine takes for it.
    static constexpr uint32_t kNoRequiredUnit = 0xFFFFFFFF;
    uint32_t m_requiredUnit = kNoRequiredUnit;
    std::vector<wchar_t> m_required;
    // The subject it was last looked for in, from where, and where it was
    // found (npos: missing from there to the end).
    const wchar_t* m_requiredText = nullptr;
    size_t m_requiredLength = 0;
    size_t m_requiredFrom = 0;
    size_t m_requiredAt = 0;
    // Whether \K may move the start of a match past the required character.
    bool m_startMayMove = false;
};
