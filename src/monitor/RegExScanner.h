// The program's matcher for a person's regular expression over a server's
// text: the toolkit's syntax and options (ToolkitRegExSyntax) compiled for
// the toolkit's engine (PCRE2, UTF-32, as wxString holds the text), with the
// toolkit's verdict on the pattern and its count of parts, but searched
// directly, in one pass from an offset, within a time limit.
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
// - the required character is looked for here too, over any length: missing
//   from the rest of the text, nothing matches there;
// - every search runs with PCRE2's automatic callouts, which look at the time
//   limit (RegExTimeLimit) as the search goes on; a search that reaches it
//   gives up (TimedOut), as if it had found nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "RegExTimeLimit.h"

class wxRegEx;
struct pcre2_real_code_32;
struct pcre2_real_match_data_32;
struct pcre2_real_match_context_32;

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
    // count against the thread's RegExTimeLimit (its own when there is none).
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

    // Whether a search gave up at the time limit; every later one fails.
    bool TimedOut() const { return m_run.Over(); }

private:
    struct Watch
    {
        RegExTimeLimit::Run* run = nullptr;
        size_t position = 0; // of the callout before
    };

    bool Search(const wchar_t* subject, size_t length, size_t from, std::vector<RegExSpan>* parts);
    // Whether the required character occurs in subject[from, length).
    bool MayMatchFrom(const wchar_t* subject, size_t length, size_t from);
    static int OnCallout(struct pcre2_callout_block_32* block, void* data);

    std::unique_ptr<wxRegEx> m_regex;
    size_t m_parts = 0;
    uint32_t m_matchOptions = 0;
    pcre2_real_code_32* m_code = nullptr;
    pcre2_real_match_data_32* m_matchData = nullptr;
    pcre2_real_match_context_32* m_context = nullptr;

    // The required character in its cases; none when the pattern has none.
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

    RegExTimeLimit m_limit;
    RegExTimeLimit::Run m_run;
    Watch m_watch;
};
