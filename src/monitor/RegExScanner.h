// The program's matcher for a person's regular expression over a server's
// text: the toolkit's syntax and options (ToolkitRegExSyntax) compiled for
// the toolkit's engine (PCRE2, UTF-32, as wxString holds the text), with the
// toolkit's verdict on the pattern and its count of parts, but searched
// directly, in one pass from an offset, within a budget of work.
//
// Why the limit: PCRE2 tries a pattern at every start position, and an
// expression that begins with a repeat (a+b, [0-9]+ EUR) spends at each
// start a scan of the rest of a run of what it begins with: a run of n such
// characters costs n*n/2 steps. PCRE2 skips that only where it can tell that
// nothing matches: the "required character" (b above) missing after the
// start. It looks for that character only while the rest of the text is
// shorter than 2,000,000 code units (REQ_CU_MAX * 1000 in its 16- and 32-bit
// libraries), so the cost jumps there; and wherever the character does occur
// later (in a page's closing markup), every start is tried, on a page of any
// length. So:
// - the required character is looked for here too, over any length, in
//   every case the engine takes for it: missing from the rest of the text,
//   nothing matches there;
// - every search runs with PCRE2's automatic callouts, which count the
//   engine's work against the budget of the check's expressions
//   (RegExWorkLimit) as the search goes on: each step, the characters passed
//   between steps, the characters a back reference compares, the memory the
//   engine takes for backtracking; a search that uses the budget up gives up
//   (Stopped), as if it had found nothing. So does one that the engine's own
//   limits end (steps, depth, memory): an expression that cannot finish ends
//   the same way whichever limit ends it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "RegExWorkLimit.h"

class wxRegEx;
struct pcre2_real_code_32;
struct pcre2_real_match_data_32;
struct pcre2_real_match_context_32;
struct pcre2_real_general_context_32;

// Where one part of a match lies; start is wxString::npos for a group that
// took no part in the match.
struct RegExSpan
{
    size_t start = wxString::npos;
    size_t length = 0;

    bool operator==(const RegExSpan& other) const { return start == other.start && length == other.length; }
};

class RegExScanner
{
public:
    // The flags as wxRegEx takes them (wxRE_*). The scanner's searches
    // count against the thread's RegExWorkLimit (its own when there is none);
    // each text it starts on (Start, Matches, Find on another text) brings
    // the allowance of its characters.
    RegExScanner(const wxString& pattern, int compileFlags, int matchFlags);
    ~RegExScanner();
    RegExScanner(const RegExScanner&) = delete;
    RegExScanner& operator=(const RegExScanner&) = delete;

    // Whether the toolkit compiles the pattern.
    bool IsValid() const;
    // The whole match plus the capture groups, as the toolkit counts them.
    size_t GetPartCount() const;

    // The first match in text (with the match flags), as the toolkit finds
    // it; false when there is none. Prepares Find for the same text, which
    // must not change until the last Find.
    bool Start(const wxString& text, std::vector<RegExSpan>& parts);
    // The first match that starts at or after from.
    bool Find(const wxString& text, size_t from, std::vector<RegExSpan>& parts);
    // Whether the length characters of text from start, taken as a text of
    // their own, match (the toolkit's Matches on that text).
    bool Matches(const wxString& text, size_t start, size_t length);

    // Whether the budget was used up (by this scanner's search or one
    // before it in the same check); every later search fails.
    bool Stopped() const { return m_limit.Reached(); }

private:
    struct Watch
    {
        RegExWorkLimit* limit = nullptr;
        size_t position = 0; // of the callout before
        // Where the pattern holds a back reference (by offset).
        const std::vector<char>* backReferences = nullptr;
    };

    bool Search(const wchar_t* subject, size_t length, size_t from, std::vector<RegExSpan>* parts);
    // Whether the required character occurs in subject[from, length).
    bool MayMatchFrom(const wchar_t* subject, size_t length, size_t from);
    static int OnCallout(struct pcre2_callout_block_32* block, void* data);
    // The engine's memory for backtracking, counted as work.
    static void* Allocate(size_t size, void* data);
    static void Free(void* block, void* data);

    std::unique_ptr<wxRegEx> m_regex;
    size_t m_parts = 0;
    uint32_t m_matchOptions = 0;
    pcre2_real_code_32* m_code = nullptr;
    pcre2_real_match_data_32* m_matchData = nullptr;
    pcre2_real_match_context_32* m_context = nullptr;
    pcre2_real_general_context_32* m_memory = nullptr;
    std::vector<char> m_backReferences;

    // The required character (none: kNoRequiredUnit) and, once needed, every
    // character the engine takes for it.
    static constexpr uint32_t kNoRequiredUnit = 0xFFFFFFFF;
    uint32_t m_requiredUnit = kNoRequiredUnit;
    uint32_t m_caseOptions = 0;
    std::vector<wchar_t> m_required;
    // The subject it was last looked for in, from where, and where it was
    // found (npos: missing from there to the end).
    const wchar_t* m_requiredText = nullptr;
    size_t m_requiredLength = 0;
    size_t m_requiredFrom = 0;
    size_t m_requiredAt = 0;

    // The text of Start, and whether it holds only valid code points.
    const wchar_t* m_text = nullptr;
    bool m_textValid = false;

    RegExWorkLimit m_limit;
    Watch m_watch;
};
