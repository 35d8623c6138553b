// The regular-expression and text functions, with the behaviour the
// toolkit's regular expressions really have on this system (PCRE2).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <wx/config.h>
#include <wx/log.h>
#include <wx/regex.h>

#include "LoadedSettings.h"
#include "LogCapture.h"
#include "RegExScanner.h"
#include "TestEnvironment.h"
#include "TextFunctions.h"
#include "TestText.h"
#include "ToolkitMatch.h"

namespace
{
// Builds the options by hand so that a test does not depend on stored settings. wxRE_EXTENDED has
// the value 0, so the tables below that write 0 as compile flags ask for extended, case-sensitive
// matching, the same as the default here.
RegExOptions Flags(int compileFlags = wxRE_EXTENDED, int matchFlags = 0, bool debug = false)
{
    RegExOptions options;
    options.compileFlags = compileFlags;
    options.matchFlags = matchFlags;
    options.debugContentFilter = debug;
    return options;
}

// Counts what reaches the toolkit's log while it is the active target.
class CountingLog : public wxLog
{
public:
    // SetActiveTarget hands back the target it replaces without deleting it, so the constructor
    // must keep that pointer and the destructor must put it back. Otherwise the toolkit would go
    // on logging into an object whose scope has ended. Two of these must therefore be destroyed in
    // the reverse order of their creation.
    CountingLog() { m_previous = wxLog::SetActiveTarget(this); }
    ~CountingLog() override { wxLog::SetActiveTarget(m_previous); }
    int count = 0;

protected:
    // Overriding the record level counts a message before any formatting and passes nothing on, so
    // counted messages do not appear anywhere else.
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++count; }

private:
    wxLog* m_previous = nullptr;
};

// The tables compare these texts as a whole, so a change of wording in the function needs the same
// change here.
const char* const kNotValid = "Regular expression is not valid (and cannot be compiled).";
const char* const kNoMatch =
    "Regular expression is not applicable for the selected content (no matches found).";
const char* const kEmpty =
    "Regular expression: Error obtaining result / match: Result is empty or has invalid index.";
} // namespace

// A selection succeeds with either no group, where the whole match is the result, or exactly one
// group, where the group is. The whole match counts as a part of its own, which is why "(a)(b)" on
// "ab" is reported as 3 matches: "ab", "a" and "b".
TEST(SelectByRegEx, Table)
{
    const struct
    {
        const char* quirk;
        const char* content;
        const char* pattern;
        int compileFlags;
        int matchFlags;
        bool ok;
        const char* result;
        // Position of the selected part, not of the whole match: in "price: 42" the match begins
        // at 0 but the group at 7. Units are characters. In the row with the accented word and the
        // emoji, the three letters, a blank, the emoji and another blank take indexes 0 to 5, so
        // "42" starts at 6 although many more bytes precede it.
        size_t start;
        size_t length;
        const char* error;
    } cases[] = {
        {"one group", "price: 42", "price: ([0-9]+)", 0, 0, true, "42", 7, 2, ""},
        {"no group: the first match only", "abc 123 def 456", "[0-9]+", 0, 0, true, "123", 4, 3, ""},
        {"two groups are three parts", "ab", "(a)(b)", 0, 0, false, "", 0, 0,
         "Regular expression is valid but has multiple (3) matches for the selected content (instead of "
         "exactly one)."},
        {"empty group", "abc", "(x*)", 0, 0, false, "", 0, 0, kEmpty},
        {"empty whole match", "abc", "x*", 0, 0, false, "", 0, 0, kEmpty},
        {"group that took no part", "b", "(x)?b", 0, 0, false, "", 0, 0, kEmpty},
        {"invalid pattern", "abc", "(", 0, 0, false, "", 0, 0, kNotValid},
        {"no match", "abc", "[0-9]", 0, 0, false, "", 0, 0, kNoMatch},
        {"empty pattern: no error text", "abc", "", 0, 0, false, "", 0, 0, ""},
        {"positions count characters, not bytes", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 42", "[0-9]+", 0, 0,
         true, "42", 6, 2, ""},
        {"non-capturing group is no part", "id=7", "(?:id)=([0-9])", 0, 0, true, "7", 3, 1, ""},
        {"not BOL: ^ cannot match at the start", "abc", "^a", 0, wxRE_NOTBOL, false, "", 0, 0, kNoMatch},
        {"not EOL: $ cannot match at the end", "abc", "c$", 0, wxRE_NOTEOL, false, "", 0, 0, kNoMatch},
        {"case-insensitive", "Price: 5", "price: ([0-9])", wxRE_ICASE, 0, true, "5", 7, 1, ""},
    };
    for (const auto& c : cases)
    {
        // The preset values make leftovers visible. A failing call must empty the result, since
        // the rows with ok false expect "" and would otherwise see "stale". Start and length are
        // compared on success only, so the test sets no rule for what they hold after a failure.
        wxString result = "stale";
        size_t start = 99;
        size_t length = 99;
        wxString error;
        const bool ok = SelectByRegEx(U(c.content), U(c.pattern), result, start, length, error,
                                      Flags(c.compileFlags, c.matchFlags));
        EXPECT_EQ(c.ok, ok) << c.quirk;
        EXPECT_EQ(std::string(c.result), Utf8(result)) << c.quirk;
        EXPECT_EQ(std::string(c.error), Utf8(error)) << c.quirk;
        if (c.ok)
        {
            EXPECT_EQ(c.start, start) << c.quirk;
            EXPECT_EQ(c.length, length) << c.quirk;
        }
    }
}

// What the flavour settings really do with the toolkit's PCRE2 engine.
TEST(SelectByRegEx, FlavoursAsTheyReallyBehave)
{
    const struct
    {
        const char* quirk;
        int compileFlags;
        const char* pattern;
        const char* content;
        // Several texts hold an earlier near miss, so that the result tells the two readings
        // apart. With "***=a.b" on "axb a.b", a dot read as a wildcard would select "axb"; the
        // literal reading skips it and selects "a.b". Likewise "\\w+" on the accented word gives
        // just "t", because the letters on both sides of it are not ASCII.
        const char* result; // nullptr: no selection
    } cases[] = {
        {"extended knows Perl escapes", wxRE_EXTENDED, "\\d+", "ab 12", "12"},
        {"extended knows lazy quantifiers", wxRE_EXTENDED, "<(.+?)>", "<a><b>", "a"},
        {"extended knows look-ahead", wxRE_EXTENDED, "[0-9]+(?= EUR)", "5 USD 7 EUR", "7"},
        {"extended keeps POSIX classes", wxRE_EXTENDED, "[[:digit:]]+", "x42", "42"},
        {"extended: \\y is no word boundary", wxRE_EXTENDED, "\\ycd", "ab cd", nullptr},
        {"advanced: \\y is a word boundary", wxRE_ADVANCED, "\\ycd", "ab cd", "cd"},
        {"advanced: \\m starts a word", wxRE_ADVANCED, "\\mcd", "abcd cd", "cd"},
        {"advanced also knows Perl escapes", wxRE_ADVANCED, "\\d+", "ab 12", "12"},
        {"basic: \\( \\) is a group", wxRE_BASIC, "a\\(b\\)", "ab", "b"},
        {"basic: + is a plain character", wxRE_BASIC, "a+", "aa+", "a+"},
        {"basic: \\{ \\} counts", wxRE_BASIC, "a\\{2\\}", "aaa", "aa"},
        {"basic: Perl escapes still work", wxRE_BASIC, "\\d", "5", "5"},
        {"\\w knows ASCII letters only", wxRE_EXTENDED, "\\w+", "\xC3\xA9t\xC3\xA9s", "t"},
        {"case folding knows non-ASCII letters", wxRE_ICASE, "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89",
         "\xC3\x89T\xC3\x89"},
        {"without support EOL '.' matches a line break", wxRE_EXTENDED, "b.c", "ab\ncd", "b\nc"},
        {"with support EOL '.' stops at LF", wxRE_NEWLINE, "b.c", "ab\ncd", nullptr},
        {"without support EOL ^ only at the start", wxRE_EXTENDED, "^cd", "ab\ncd", nullptr},
        {"with support EOL ^ after every LF", wxRE_NEWLINE, "^cd", "ab\ncd", "cd"},
        {"only LF ends a line", wxRE_NEWLINE, "b$", "ab\r\ncd", nullptr},
        {"the director ***= makes the rest literal", wxRE_EXTENDED, "***=a.b", "axb a.b", "a.b"},
    };
    for (const auto& c : cases)
    {
        wxString result;
        size_t start = 0;
        size_t length = 0;
        wxString error;
        const bool ok =
            SelectByRegEx(U(c.content), U(c.pattern), result, start, length, error, Flags(c.compileFlags));
        // The error text is printed with the quirk because a row that fails to select says there
        // whether the pattern was rejected or merely found nothing.
        EXPECT_EQ(c.result != nullptr, ok) << c.quirk << ": " << error;
        if (c.result != nullptr)
        {
            EXPECT_EQ(std::string(c.result), Utf8(result)) << c.quirk;
        }
    }
}

// A successful selection logs one line with query, result and position. A selection refused for
// having too many parts logs one line per part, numbered from 1, with the whole match first. The
// two calls below therefore leave 1 + 3 = 4 entries.
TEST(SelectByRegEx, DebugLines)
{
    LogCapture log;
    wxString result;
    wxString error;
    size_t start = 0;
    size_t length = 0;
    EXPECT_TRUE(
        SelectByRegEx("price: 42", "price: ([0-9]+)", result, start, length, error, Flags(0, 0, true)));
    EXPECT_FALSE(SelectByRegEx("ab", "(a)(b)", result, start, length, error, Flags(0, 0, true)));
    const std::vector<CapturedLog>& entries = log.Entries();
    // This has to be an ASSERT, because the lines after it index the entries and would read past
    // the end if fewer had arrived.
    ASSERT_EQ(4u, entries.size());
    EXPECT_EQ("RegEx: [query: 'price: ([0-9]+)'][result: '42'](index: 7, length: 2)", entries[0].text);
    EXPECT_EQ("RegEx #1/3: 'ab'", entries[1].text);
    EXPECT_EQ("RegEx #2/3: 'a'", entries[2].text);
    EXPECT_EQ("RegEx #3/3: 'b'", entries[3].text);
    for (const CapturedLog& entry : entries)
    {
        EXPECT_EQ(LOG_LEVEL_DEFAULT, entry.level);
        EXPECT_EQ(LOG_MSG_TYPE_QUEUING, entry.kind);
    }

    // The same successful call with the debug option off must log nothing. Clearing first is
    // needed, as the four earlier entries would still be there.
    log.Clear();
    SelectByRegEx("price: 42", "price: ([0-9]+)", result, start, length, error, Flags());
    EXPECT_TRUE(log.Entries().empty());
}

TEST(ReplaceByRegEx, Table)
{
    // Ten groups are the least that can show how "\\10" is read. On "abcdefghij" the replacement
    // "\\10\\1" gives "ja": group ten, then group one. Read as group one followed by a zero, it
    // would begin with "a0".
    std::string groups10 = "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)";
    const struct
    {
        const char* quirk;
        const char* content;
        std::string pattern;
        const char* replacement;
        int compileFlags;
        // Matches of nothing count too. For "a*" on "baaac" there is an empty match before b, then
        // "aaa", then an empty one directly after it in front of c, and one at the end: four
        // replacements, "-b--c-". The look-behind row shows that the search runs over the original
        // text: the last a of "aaa" still sees an a before it, although that one has already
        // become X.
        const char* expected;
        // 0 also stands for an empty pattern, an invalid pattern and a reference to a group that
        // the pattern does not have. In those rows the content must come back unchanged, so the
        // number alone does not tell a caller why nothing was replaced.
        int count;
    } cases[] = {
        {"every match", "a1b22", "[0-9]", "#", 0, "a#b##", 3},
        {"back references, & and \\0", "a1b2", "([a-z])([0-9])", "\\2\\1&\\0", 0, "1aa1a12bb2b2", 2},
        {"backslash quotes the next character", "a1", "[0-9]", "\\&\\\\\\x", 0, "a&\\x", 1},
        {"trailing lone backslash stays", "a1", "[0-9]", "x\\", 0, "ax\\", 1},
        {"two-digit back reference", "abcdefghij", groups10, "\\10\\1", 0, "ja", 1},
        {"group that took no part is empty", "ab", "(a)|(b)", "[\\1\\2]", 0, "[a][b]", 2},
        {"back reference to a missing group: unchanged", "a1", "([0-9])", "\\2", 0, "a1", 0},
        {"empty pattern", "a1", "", "#", 0, "a1", 0},
        {"invalid pattern", "a1", "(", "#", 0, "a1", 0},
        {"no match", "abc", "[0-9]", "#", 0, "abc", 0},
        {"replacing by nothing", "a1b2", "[0-9]", "", 0, "ab", 2},
        {"a match of nothing everywhere", "abc", "x*", "-", 0, "-a-b-c-", 4},
        {"end of text", "abc", "$", "-", 0, "abc-", 1},
        {"start of text", "abc", "^", "-", 0, "-abc", 1},
        {"empty match after a match", "baaac", "a*", "-", 0, "-b--c-", 4},
        {"look-behind sees the text before the last match", "aaa", "(?<=a)a", "X", 0, "aXX", 2},
        {"^ matches only at the start", "aaa", "^a", "X", 0, "Xaa", 1},
        {"support EOL: every line", "ab\ncd", "^.", "X", wxRE_NEWLINE, "Xb\nXd", 2},
        {"characters beyond the BMP", "x\xF0\x9F\x98\x80y\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "!", 0,
         "x!y!", 2},
        {"case-insensitive", "aAa", "a", "b", wxRE_ICASE, "bbb", 3},
        {"basic syntax", "a1b2", "\\([0-9]\\)", "<\\1>", wxRE_BASIC, "a<1>b<2>", 2},
        // Patterns that the toolkit rewrites first.
        {"director ***:", "a1b22", "***:[0-9]", "#", 0, "a#b##", 3},
        {"advanced \\y", "ab b cb b", "\\yb", "X", wxRE_ADVANCED, "ab X cb X", 2},
        {"match of nothing after a director", "abc", "***:x*", "-", 0, "-a-b-c-", 4},
    };
    for (const auto& c : cases)
    {
        wxString content = U(c.content);
        // The function edits its first argument in place, so both the returned count and the
        // changed content are checked.
        const int count =
            ReplaceByRegEx(content, U(c.pattern.c_str()), U(c.replacement), Flags(c.compileFlags));
        EXPECT_EQ(c.count, count) << c.quirk;
        EXPECT_EQ(std::string(c.expected), Utf8(content)) << c.quirk;
    }
}

TEST(ReplaceByRegEx, MatchFlagsApply)
{
    wxString content = "abc";
    EXPECT_EQ(0, ReplaceByRegEx(content, "^a", "X", Flags(0, wxRE_NOTBOL)));
    EXPECT_EQ("abc", content);
    content = "abc";
    EXPECT_EQ(0, ReplaceByRegEx(content, "c$", "X", Flags(0, wxRE_NOTEOL)));
    content = "ab\nab";
    // Not BOL takes away only the start of the text. With line support on, the position after the
    // LF is still a line start, so of the two a's just the second is replaced.
    EXPECT_EQ(1, ReplaceByRegEx(content, "^a", "X", Flags(wxRE_NEWLINE, wxRE_NOTBOL)));
    EXPECT_EQ("ab\nXb", content);
}

TEST(ReplaceByRegEx, LongContentInOnePass)
{
    // Many matches in a long text: finishes at once (the toolkit's own
    // replace-all needs minutes for this).
    wxString content;
    // Each round adds 8 characters with two digits in them, so 20,000 rounds give 160,000
    // characters and 40,000 matches. The replacement is one character for one, hence the length
    // must stay the same.
    for (int i = 0; i < 20000; ++i)
        content += "ab1 cd2 ";
    EXPECT_EQ(40000, ReplaceByRegEx(content, "[0-9]", "#", Flags()));
    EXPECT_FALSE(content.Contains("1"));
    EXPECT_EQ(160000u, content.length());
}

// The scanner compiles the pattern as the toolkit does and must find what
// the toolkit finds, also for the patterns the toolkit rewrites first.
TEST(RegExScanner, FindsWhatTheToolkitFinds)
{
    // The list mixes plain syntax with directors ("***:", "***="), embedded options such as "(?i)"
    // and "(?q)", and word escapes such as "\\m" and "\\Y". A pattern may be invalid in some
    // flavours. That is fine here, as long as scanner and toolkit agree on it.
    const char* const patterns[] = {
        "[0-9]+",       "([a-z]+)([0-9]*)",
        "(a)|(b)",      "\\bcd\\b",
        "[[:<:]]c",     "a.*z",
        "a.*?z",        "(?i)ÉT",
        "x*",           "(?<=b)c",
        "^a",           "c$",
        "\\u0041",      "\\x41",
        "[[:alpha:]]+", "(\\w+)\\s+\\1",
        "\xC3\xA9+",    ".",
        "[(]c",         "***:\\yc",
        "***=a.z",      "***:(?i)\\mAA",
        "(?n)^c.",      "(?q)a.z",
        "(?b)\\(b\\)",  "(?e)(b)+",
        "\\Mc",         "\\Yb",
        "a+(?i)Z",      "[zZ]",
    };
    const char* const texts[] = {"ab12 cd3 zz", "b\ncd\nAA c", "\xC3\xA9t\xC3\xA9 \xC3\x89T\xC3\x89 a z",
                                 "the the end", "aaa bbc z",   "a.z (c) bb"};
    const int flagSets[] = {wxRE_EXTENDED, wxRE_ICASE, wxRE_NEWLINE, wxRE_NEWLINE | wxRE_ICASE,
                            wxRE_ADVANCED, wxRE_BASIC};
    int compared = 0;
    for (const char* pattern : patterns)
    {
        for (int flags : flagSets)
        {
            RegExScanner scanner(U(pattern), flags, 0);
            wxRegEx toolkit;
            {
                // Compiling a bad pattern makes the toolkit log an error. The inner block limits
                // the silence to this one comparison, and logging is back on when the matching
                // starts.
                wxLogNull quiet;
                EXPECT_EQ(toolkit.Compile(U(pattern), flags), scanner.IsValid())
                    << pattern << " flags " << flags;
            }
            if (!scanner.IsValid())
                continue;
            // Both numbers include the whole match, so a pattern without groups has one part.
            EXPECT_EQ(toolkit.GetMatchCount(), scanner.GetPartCount()) << pattern;
            for (const char* text : texts)
            {
                std::vector<RegExSpan> expected;
                std::vector<RegExSpan> parts;
                const bool found = ToolkitMatch(U(pattern), flags, U(text), expected);
                EXPECT_EQ(found, scanner.Start(U(text), parts))
                    << pattern << " flags " << flags << " on " << text;
                if (found)
                {
                    // Compares the spans of all parts, not only the whole match, so a group that
                    // is shifted or missing shows up even where the overall match is right.
                    EXPECT_EQ(expected, parts) << pattern << " flags " << flags << " on " << text;
                    ++compared;
                }
            }
        }
    }
    // Guards against a test that passes without testing. If both sides rejected the patterns or
    // found nothing, every check above would still hold. There are 30 patterns, 6 flag sets and 6
    // texts, thus at most 1,080 comparisons.
    EXPECT_GT(compared, 200);
}

// After the first match the search goes on from an offset in the same text:
// '^' and a look-behind see the text before it.
TEST(RegExScanner, FindGoesOnInTheSameText)
{
    const struct
    {
        const char* pattern;
        int flags;
        // Offset in "a a", whose a's stand at 0 and 2. From 1, a plain a is found at 2, but "^a"
        // finds nothing because 1 is not the start of the text. From 2, the look-behind still sees
        // the blank at 1. Offset 3 is the end of the text: a legal place to search from, with
        // nothing left to find.
        size_t from;
        size_t start; // npos: none
    } cases[] = {
        {"***:a", wxRE_EXTENDED, 1, 2},
        {"***=a", wxRE_BASIC, 1, 2},
        {"\\ya", wxRE_ADVANCED, 1, 2},
        {"(?n)a", wxRE_ADVANCED, 1, 2},
        {"^a", wxRE_EXTENDED, 1, wxString::npos},
        {"(?<= )a", wxRE_EXTENDED, 2, 2},
        {"\\ba", wxRE_ADVANCED, 3, wxString::npos},
    };
    for (const auto& c : cases)
    {
        RegExScanner scanner(c.pattern, c.flags, 0);
        std::vector<RegExSpan> parts;
        // A row is only meaningful if the pattern matches the text at all; otherwise the expected
        // "none" from Find would prove nothing.
        ASSERT_TRUE(scanner.Start("a a", parts)) << c.pattern;
        EXPECT_EQ(c.start != wxString::npos, scanner.Find("a a", c.from, parts)) << c.pattern;
        if (c.start != wxString::npos)
            EXPECT_EQ(c.start, parts[0].start) << c.pattern;
    }
}

// Past 2,000,000 characters the engine no longer looks for an expression's
// required character itself; the scanner does, in every case that the
// engine matches for it, which are the engine's own: ß and the capital ẞ,
// the Roman numerals and the circled letters in their two forms, which
// the desktop's Unicode tables give no other case. The scanner finds on a
// page of 2,100,000 blanks what the toolkit finds on the same page with ten.
TEST(RegExScanner, ARequiredCharacterIsFoundInEveryCaseOfTheEnginePastItsLookAhead)
{
    const struct
    {
        const char* pattern;
        int flags;
        // The text that follows the blanks. The literal with the Kelvin sign is split in two
        // because a hex escape takes in as many hex digits as follow, and the E of "ELVIN" is one.
        const char* tail;
    } cases[] = {
        {"groß", wxRE_ICASE, "<h1>PREIS: GROẞ</h1>"},
        {"GROẞ", wxRE_ICASE, "<h1>preis: groß</h1>"},
        {"GRO[ßẞ]", wxRE_EXTENDED, "<h1>PREIS: GROẞ</h1>"},
        {"Kapitel ⅻ", wxRE_ICASE, "<h2>KAPITEL Ⅻ</h2>"},
        {"Kapitel Ⅳ", wxRE_ICASE, "<h2>kapitel ⅳ</h2>"},
        {"Punkt ⓚ", wxRE_ICASE, "<li>PUNKT Ⓚ</li>"},
        // Letters whose cases the desktop's tables know too.
        {"grün", wxRE_ICASE, "<p>GRÜN</p>"},
        {"preis", wxRE_ICASE, "<b>PREIſ</b>"},
        {"kelvin", wxRE_ICASE,
         "<b>\xE2\x84\xAA"
         "ELVIN</b>"},
    };
    // Built once for all rows, and 100,000 characters longer than the limit, so the wanted text
    // lies wholly beyond it.
    const wxString longBlanks(' ', 2100000);
    for (const auto& c : cases)
    {
        const wxString pattern = U(c.pattern);
        std::vector<RegExSpan> expected;
        ASSERT_TRUE(ToolkitMatch(pattern, c.flags, wxString(' ', 10) + U(c.tail), expected)) << c.pattern;
        RegExScanner scanner(pattern, c.flags, 0);
        std::vector<RegExSpan> parts;
        // Not an ASSERT, so that one missing pattern does not hide the results of the rows after
        // it. The continue is needed because parts is read below and holds no usable match in this
        // case.
        if (!scanner.Start(longBlanks + U(c.tail), parts))
        {
            ADD_FAILURE() << c.pattern << " not found";
            continue;
        }
        // Moves the position from the short page to the long one. "GROẞ" stands 11 characters into
        // its tail, so the toolkit reports 21 and the scanner must report 2,100,011. The
        // subtraction cannot go below zero, as none of the patterns begins with a blank and a
        // match therefore starts after the ten.
        EXPECT_EQ(expected[0].start - 10 + longBlanks.length(), parts[0].start) << c.pattern;
        EXPECT_EQ(expected[0].length, parts[0].length) << c.pattern;
    }
}

TEST(FilterByRegEx, Table)
{
    const struct
    {
        const char* quirk;
        const char* content;
        const char* pattern;
        // True tests every line as a text of its own and keeps or drops it whole. False searches
        // the content once and writes the match and then its groups, one per line: "x12" gives
        // "x12", "x" and "12".
        bool lineByLine;
        bool keepOnMatch;
        int matchFlags;
        const char* expected;
        // Kept lines, each ended by a single LF whatever break it had before. A group that took no
        // part still adds an empty line and is counted. 0 can mean two things: a valid pattern
        // that keeps nothing empties the content, while an empty or invalid pattern leaves it as
        // it was.
        int lines;
    } cases[] = {
        {"keep matching lines", "a1\nb\nc2", "[0-9]", true, true, 0, "a1\nc2\n", 2},
        {"keep other lines", "a1\nb\nc2", "[0-9]", true, false, 0, "b\n", 1},
        {"CR, LF and CRLF split; empty lines skipped", "a1\r\n\r\nb2\rc\n\nd4\n", "[0-9]", true, true, 0,
         "a1\nb2\nd4\n", 3},
        {"each line is its own subject for ^", "x a\na x", "^a", true, true, 0, "a x\n", 1},
        {"match flags per line", "a\na", "^a", true, true, wxRE_NOTBOL, "", 0},
        {"nothing kept: the content becomes empty", "a\nb", "[0-9]", true, true, 0, "", 0},
        {"whole content: match and groups", "x12", "([a-z]+)([0-9]+)", false, true, 0, "x12\nx\n12\n", 3},
        {"whole content: group that took no part", "b", "(a)?b", false, true, 0, "b\n\n", 2},
        {"whole content: only the first match", "a1 b2", "[a-z][0-9]", false, true, 0, "a1\n", 1},
        {"whole content: no match empties", "abc", "[0-9]", false, true, 0, "", 0},
        {"empty pattern: unchanged", "abc", "", true, true, 0, "abc", 0},
        {"invalid pattern: unchanged", "abc", "(", false, true, 0, "abc", 0},
    };
    for (const auto& c : cases)
    {
        wxString content = U(c.content);
        const int lines =
            FilterByRegEx(content, U(c.pattern), c.lineByLine, c.keepOnMatch, Flags(0, c.matchFlags));
        EXPECT_EQ(c.lines, lines) << c.quirk;
        EXPECT_EQ(std::string(c.expected), Utf8(content)) << c.quirk;
    }
}

TEST(TextFunctions, InvalidPatternsRaiseNoToolkitMessage)
{
    CountingLog counter;
    {
        // The counter sees what the toolkit logs for a bad pattern.
        wxRegEx direct("(");
        wxLog::FlushActive();
        // Proves that the counter works. Without this, the zero expected at the end could just as
        // well come from messages that never reach it.
        ASSERT_GT(counter.count, 0);
    }
    counter.count = 0;
    wxString content = "abc";
    wxString result;
    wxString error;
    size_t start = 0;
    size_t length = 0;
    EXPECT_FALSE(SelectByRegEx(content, "(", result, start, length, error, Flags()));
    EXPECT_EQ(0, ReplaceByRegEx(content, "(", "x", Flags()));
    EXPECT_EQ(0, ReplaceByRegEx(content, "([a-z])", "\\7", Flags())); // the toolkit would assert here
    EXPECT_EQ(0, FilterByRegEx(content, "[", true, true, Flags()));
    // On another thread the thread's own switch is used.
    std::thread worker(
        [&]()
        {
            // The worker has its own strings, so the two threads share no text, and its results
            // are ignored: only the silence matters here.
            wxString text = "abc";
            wxString r;
            wxString e;
            size_t s = 0;
            size_t l = 0;
            SelectByRegEx(text, "(", r, s, l, e, Flags());
            ReplaceByRegEx(text, "(", "x", Flags());
            FilterByRegEx(text, "(", false, true, Flags());
        });
    // The toolkit holds back messages logged on other threads until the main thread flushes. So
    // the worker has to be finished first, then the flush delivers whatever it logged, and only
    // then does the count say something about it.
    worker.join();
    wxLog::FlushActive();
    EXPECT_EQ(0, counter.count);
    // Whatever silences the toolkit during the calls must be undone afterwards, or the program's
    // later messages would be lost.
    EXPECT_TRUE(wxLog::IsEnabled());
}

// Runs of blanks and tabs become one blank, runs of line breaks one LF, and blanks beside a break
// go. A break at the end is dropped, one at the start stays. With the second argument true, the
// remaining breaks turn into blanks, so "a \n b" gives "a\nb" or "a b".
TEST(NormaliseWhitespace, Table)
{
    const struct
    {
        const char* text;
        const char* expected;
        const char* joined;
    } cases[] = {
        {" \ta  b\r\n\nc\n\n", " a b\nc", " a b c"},
        {"", "", ""},
        {"\n\na", "\na", " a"},        // empty lines collapse, one leading LF stays
        {"\na", "\na", " a"},          // a single leading LF stays
        {"a  ", "a ", "a "},           // trailing blanks stay without a final LF
        {"a \n b", "a\nb", "a b"},     // blanks around line breaks
        {"a\t\t\tb", "a b", "a b"},    // tab runs
        {"a\r\rb", "a\nb", "a b"},     // CR runs
        {"a\n \n \nb", "a\nb", "a b"}, // lines of blanks
        {"        ", " ", " "},        // a long run of blanks
        {"a\xC2\xA0\xC2\xA0"
         "b",
         "a\xC2\xA0\xC2\xA0"
         "b",
         "a\xC2\xA0\xC2\xA0"
         "b"}, // no-break spaces are no blanks
    };
    for (const auto& c : cases)
    {
        wxString text = U(c.text);
        NormaliseWhitespace(text, false);
        EXPECT_EQ(std::string(c.expected), Utf8(text)) << c.text;
        text = U(c.text);
        NormaliseWhitespace(text, true);
        EXPECT_EQ(std::string(c.joined), Utf8(text)) << c.text;
    }
}

// Every text of up to seven characters of blank, tab, CR, LF and a letter
// against the rules applied one after the other, each until nothing changes.
TEST(NormaliseWhitespace, EqualsItsRulesRepeatedOnEveryShortText)
{
    // Replaces the first occurrence and searches again from the start until none is left. This
    // ends only because the replacement is shorter than what it replaces in all four uses below; a
    // replacement containing the searched text would loop for ever.
    const auto repeat = [](std::wstring s, const std::wstring& from, const std::wstring& to)
    {
        for (size_t at = s.find(from); at != std::wstring::npos; at = s.find(from))
            s.replace(at, from.size(), to);
        return s;
    };
    const wchar_t alphabet[] = {L' ', L'\t', L'\r', L'\n', L'a'};
    std::vector<std::wstring> texts = {L""};
    // Grows the list while walking it: each text shorter than seven characters adds five longer
    // ones at the end. The texts are thereby ordered by length, and the loop can stop at the first
    // one with seven. The outcome is 1 + 5 + 25 and so on up to 5^7, together 97,656 texts.
    // Indexing is needed, since push_back may move the elements.
    for (size_t from = 0; texts[from].size() < 7; ++from)
        for (wchar_t c : alphabet)
            texts.push_back(texts[from] + c);
    for (const std::wstring& original : texts)
    {
        std::wstring s = original;
        for (wchar_t& c : s)
            c = c == L'\t' ? L' ' : c == L'\r' ? L'\n' : c;
        // The innermost call runs first, and the order matters. Blanks beside breaks must go
        // before the breaks are merged: in "\n \n" the two LFs only become neighbours once the
        // blank is gone.
        s = repeat(repeat(repeat(repeat(s, L"  ", L" "), L" \n", L"\n"), L"\n ", L"\n"), L"\n\n", L"\n");
        // Comes last for the same kind of reason. "a \n" has to lose its blank to the LF and end
        // as "a"; with the LF removed first, "a " would be left, which is the right result only
        // for a text without a final break.
        while (!s.empty() && s.back() == L'\n')
            s.pop_back();
        wxString text(original);
        NormaliseWhitespace(text, false);
        // Stops at the first difference, as one broken rule would otherwise be reported for
        // thousands of texts.
        ASSERT_EQ(s, text.ToStdWstring()) << Utf8(wxString(original));
    }
}

// LF is removed without leaving a blank, as "a\r\nb" becoming "a\rb" shows, while a CR inside the
// text stays. With the second argument true the inner blanks go as well, which turns "1 234,5"
// into "1234,5".
TEST(CleanupText, Table)
{
    const struct
    {
        const char* text;
        const char* expected;
        const char* withoutBlanks;
    } cases[] = {
        {"  a\n\tb  ", "a b", "ab"},
        {"", "", ""},
        {"\n\n", "", ""},
        {" 1 234,5 \r", "1 234,5", "1234,5"}, // CR is trimmed at the end only
        {"a\r\nb", "a\rb", "a\rb"},
        {"\t x y \t", "x y", "xy"},
    };
    for (const auto& c : cases)
    {
        wxString text = U(c.text);
        CleanupText(text, false);
        EXPECT_EQ(std::string(c.expected), Utf8(text)) << c.text;
        text = U(c.text);
        CleanupText(text, true);
        EXPECT_EQ(std::string(c.withoutBlanks), Utf8(text)) << c.text;
    }
}

namespace
{
// Keeps the settings object strictly inside the lifetime of the base environment: it is created
// after the base SetUp and destroyed before the base TearDown. Leaving the release to the
// fixture's destructor would put it after the environment has been taken down.
class SettingsTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        settings = std::make_unique<LoadedSettings>();
    }
    void TearDown() override
    {
        settings.reset();
        ZvnTest::TearDown();
    }
    std::unique_ptr<LoadedSettings> settings;
};
} // namespace

// Uses the overloads without an options argument. The settings are written between the calls and
// add up: case-insensitivity, once set, holds to the end of the test, which is why "^A" later
// matches a small a.
TEST_F(SettingsTest, RegExFunctionsReadTheSettingsOnEveryCall)
{
    LogCapture log;
    wxConfigBase* config = settings->Config();
    wxString result;
    wxString error;
    size_t start = 0;
    size_t length = 0;

    // Defaults: extended, case-sensitive, no debug lines.
    EXPECT_FALSE(SelectByRegEx("ABC", "b", result, start, length, error));
    EXPECT_TRUE(SelectByRegEx("aab", "a+b", result, start, length, error) && result == "aab");

    config->Write("/Misc/RegExCaseSensitive", false);
    config->Write("/Misc/RegExFlavour", 0L);
    config->Write("/Misc/DebugContentFilter", true);
    EXPECT_TRUE(SelectByRegEx("ABC", "b", result, start, length, error));
    // Passes only if both new settings are in force: the plus has to be a plain character, as in
    // basic syntax, and the case has to be ignored.
    EXPECT_TRUE(SelectByRegEx("A+B", "a+b", result, start, length, error) && result == "A+B");
    EXPECT_TRUE(log.Contains("RegEx: [query: 'b'][result: 'B'](index: 1, length: 1)"));

    config->Write("/Misc/RegExFlavour", 1L);
    config->Write("/Misc/RegExSupportEOL", true);
    config->Write("/Misc/RegExNotBOL", true);
    wxString content = "a\na";
    // The a at the very start is ruled out by not BOL, the one after the LF counts as a line
    // start, so one replacement is made.
    EXPECT_EQ(1, ReplaceByRegEx(content, "^A", "x"));
    EXPECT_EQ("a\nx", content);

    content = "ab\nb";
    EXPECT_EQ(0, FilterByRegEx(content, "^b", true, true));
    EXPECT_EQ("", content); // not BOL applies to each line

    config->Write("/Misc/RegExNotBOL", false);
    config->Write("/Misc/RegExNotEOL", true);
    content = "ab\nb";
    // The whole content is searched this time. The b at index 1 stands before an LF, which is
    // still a line end with line support on, although the end of the text no longer is. That match
    // is the single line written.
    EXPECT_EQ(1, FilterByRegEx(content, "b$", false, true));
    EXPECT_EQ("b\n", content);
}
