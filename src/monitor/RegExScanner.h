// Finds the successive matches of a regular expression in a text in one pass.
// The toolkit's replace-all re-validates the rest of the text at every match
// (minutes for a page with many matches) and never ends on a pattern that can
// match nothing. This class compiles the pattern for the engine the toolkit
// uses on this system (PCRE2, UTF-32) with the toolkit's own options and
// searches from an offset. A pattern that the toolkit rewrites before it
// compiles it (the "***" directors, the escapes and embedded options of the
// advanced flavour), or whose first match would differ from the toolkit's, is
// searched through the toolkit instead, match by match; there, as in the
// toolkit's own replace, the text after the previous match is a new subject,
// so a word boundary or look-behind right at that point sees a text start.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/string.h>

class wxRegEx;
struct pcre2_real_code_32;
struct pcre2_real_match_data_32;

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
    // The flags as wxRegEx takes them (wxRE_*).
    RegExScanner(const wxString& pattern, int compileFlags, int matchFlags);
    ~RegExScanner();
    RegExScanner(const RegExScanner&) = delete;
    RegExScanner& operator=(const RegExScanner&) = delete;

    // Whether the toolkit compiled the pattern.
    bool IsValid() const;
    // The whole match plus the capture groups.
    size_t GetPartCount() const;

    // The toolkit's first match in text (with the match flags); false when it
    // finds none. Prepares Find for the same text, which must not change
    // until the last Find.
    bool Start(const wxString& text, std::vector<RegExSpan>& parts);
    // The first match that starts at or after from.
    bool Find(const wxString& text, size_t from, std::vector<RegExSpan>& parts);

    // Whether Find runs on the engine directly (in one pass).
    bool IsDirect() const { return m_direct; }

private:
    bool FindDirect(const wxString& text, size_t from, std::vector<RegExSpan>& parts);
    bool FindByToolkit(const wxString& text, size_t from, std::vector<RegExSpan>& parts);
    void DropDirect();

    std::unique_ptr<wxRegEx> m_regex;
    int m_matchFlags = 0;
    size_t m_parts = 0;
    bool m_direct = false;
    pcre2_real_code_32* m_code = nullptr;
    pcre2_real_match_data_32* m_matchData = nullptr;
    unsigned m_directMatchOptions = 0;
};
