// The regular-expression and text functions that the content pipeline, the
// item editor and the RegEx testbed share, so that a filter tried out in a
// dialog behaves exactly as it will in a check. They keep no state; while
// they compile and match, the toolkit's own log output is off, so an invalid
// pattern never raises a toolkit message. They match through RegExScanner,
// with the toolkit's results: on RE2 where it can express the pattern, else
// on the toolkit's engine within the check's budget of work and memory
// (RegExWorkLimit): an expression stopped there counts as not found.
//
// The engine behind the toolkit's regular expressions is PCRE2 on this
// system, so the flavour settings do not mean what their names say:
// - "extended" (the default) compiles Perl-compatible syntax: \d, \w, \s,
//   lazy quantifiers, look-ahead and look-behind all work; a POSIX bracket
//   class like [[:alpha:]] works too, as do [[:<:]] and [[:>:]];
// - "advanced" is the same syntax plus a translation of a few Tcl escapes
//   (\y, \Y, \m, \M) and of leading embedded options such as (?b);
// - "basic" translates POSIX basic syntax: \( \) group, \{ \} count, and
//   + ? | are literal characters, while Perl escapes such as \d still work;
// - \w, \d and the POSIX classes know ASCII only (no Unicode properties),
//   while a case-insensitive match does fold non-ASCII letters;
// - without "support EOL" '.' matches a line break and ^ $ match only at
//   the ends of the text; with it, '.' stops at LF and ^ $ match at every
//   line. Only LF counts as a line break.
#pragma once

#include <cstddef>

#include <wx/string.h>

// The RegEx settings as the functions apply them; the overloads without
// options read them from the settings store on every call.
struct RegExOptions
{
    int compileFlags = 0; // wxRE_* compile flags (0 is wxRE_EXTENDED)
    int matchFlags = 0;   // wxRE_NOTBOL, wxRE_NOTEOL
    bool debugContentFilter = false;

    // "/Misc/RegExFlavour", "/Misc/RegExCaseSensitive", "/Misc/RegExSupportEOL",
    // "/Misc/RegExNotBOL", "/Misc/RegExNotEOL" and "/Misc/DebugContentFilter".
    static RegExOptions FromSettings();
};

// The toolkit's own message about a pattern that does not compile with the
// options' compile flags (PCRE2's reason, as the toolkit words it); empty
// when it compiles.
wxString RegExCompileError(const wxString& pattern, const RegExOptions& options);

// The reason a regular expression gives when its search was stopped at the
// check's limit of work or memory (RegExWorkLimit), naming the expression
// and what stopped it: it counts as not found.
wxString RegExStoppedError(const wxString& expression);
// The same for a line or text that names the expression itself.
wxString RegExStoppedReason();
// A reason for a line that names the expression itself: RegExStoppedError
// of that expression becomes RegExStoppedReason; any other stays as it is.
wxString RegExReasonBeside(const wxString& reason, const wxString& expression);

// True when exactly one value was selected: the first match's only group,
// or the whole match when the pattern has no group. result is cleared first;
// start and length (in characters) are set on success, error on failure
// (RegExStoppedError when stopped at the limit).
bool SelectByRegEx(const wxString& content, const wxString& pattern, wxString& result, size_t& start,
                   size_t& length, wxString& error);
bool SelectByRegEx(const wxString& content, const wxString& pattern, wxString& result, size_t& start,
                   size_t& length, wxString& error, const RegExOptions& options);

// Replaces every match (\N stands for group N, \0 and & for the whole match,
// a backslash before any other character for that character) and returns
// the number of replacements; 0 and the content unchanged for an empty or
// invalid pattern, no match, a back reference to a group the pattern does
// not have, or a search stopped at the work limit. A match of nothing is
// replaced once and the search goes on after the next character.
int ReplaceByRegEx(wxString& content, const wxString& pattern, const wxString& replacement);
int ReplaceByRegEx(wxString& content, const wxString& pattern, const wxString& replacement,
                   const RegExOptions& options);

// Line by line: keeps the non-empty lines whose match result equals
// keepOnMatch. Otherwise: the first match and each of its groups, one per
// line. Each written line ends with LF; the result replaces the content.
// Returns the number of lines written; 0 and the content unchanged for an
// empty or invalid pattern, or a search stopped at the work limit.
int FilterByRegEx(wxString& content, const wxString& pattern, bool lineByLine, bool keepOnMatch);
int FilterByRegEx(wxString& content, const wxString& pattern, bool lineByLine, bool keepOnMatch,
                  const RegExOptions& options);

// TAB to blank, CR to LF, runs of blanks to one, no blanks around LF, no
// empty lines, no LF at the end; with joinLines every LF becomes a blank.
void NormaliseWhitespace(wxString& text, bool joinLines);

// One trimmed line: LF removed, TAB to blank, white space trimmed at both
// ends; with removeBlanks every blank removed.
void CleanupText(wxString& text, bool removeBlanks);
