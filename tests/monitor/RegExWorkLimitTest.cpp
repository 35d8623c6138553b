// A person's regular expression over a long page ends in time that grows
// with the page. What a finite automaton can run, RE2 runs: the expressions
// that backtracked without end before (a repeat tried from every position
// of a run, nested repeats) finish with their true result, at any length and
// within no limit. What needs backtracking (back references, lookaround)
// runs within the check's budget of work, which grows with the page and with
// the expression, and within a memory that grows with the page: one whose
// work grows faster than the page stops, counts as not found and says why.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "JsonSelection.h"
#include "OneBusyCore.h"
#include "PcreEngine.h"
#include "PricePages.h"
#include "RegExScanner.h"
#include "RegExWorkLimit.h"
#include "TestLanguage.h"
#include "TestText.h"
#include "TextFunctions.h"

// Named: a unity build puts this beside the other tests of the engine.
namespace regex_work_limit_test
{
const char* const kNoMatch =
    "Regular expression is not applicable for the selected content (no matches found).";

// A small budget for the hostile cases: what it stops runs for hours.
constexpr RegExWorkLimit::Budget kSmallBudget{20000000, 16};

wxString Page(const char* unit, size_t length, const char* tail = "")
{
    std::string text;
    text.reserve(length + 16);
    while (text.size() < length)
        text += unit;
    return wxString(text + tail);
}

// A selection as the RegEx filter makes it; error receives its reason and
// value the value.
bool Select(const wxString& content, const wxString& pattern, wxString* error = nullptr,
            wxString* value = nullptr)
{
    wxString result;
    wxString reason;
    size_t start = 0;
    size_t length = 0;
    const bool selected = SelectByRegEx(content, pattern, result, start, length, reason, RegExOptions());
    if (error != nullptr)
        *error = reason;
    if (value != nullptr)
        *value = result;
    return selected;
}

// The work of a selection within a budget of its own, and whether it was
// stopped.
uint64_t SelectionWork(const wxString& content, const wxString& pattern, bool& stopped)
{
    const RegExWorkLimit limit;
    Select(content, pattern);
    stopped = limit.Reached();
    return limit.Spent();
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Expressions whose work grows faster than the page on a backtracking
// engine, each over a page that makes it try every way, and what a replace
// of every match with "-" truly makes of the page: the run stays and the
// tail becomes this, or (null) the whole page is one match.
const struct
{
    const char* pattern;
    const char* unit; // repeated to the length
    const char* tail;
    const char* replaced;
} kAutomatonHostile[] = {
    {"a+b", "a", "</body>", "</body>"}, {"(a|aa)+$", "a", "b", "b"},
    {"(a|aa)+$", "a", "", nullptr},     {"(a*)*b", "a", "</body>", "</-ody>"},
    {"(a*)*b", "a", "b", nullptr},      {"(?:a|b)*d", "ab", "c</div>", "c</-iv>"},
    {"(.*?,){11}P", "a,", "bP", "bP"},  {"[^<]+EUR", "x", "EUx R<", "EUx R<"},
    {"(x+x+)+y", "x", "", ""},          {"^(\\w+\\s?)*$", "word ", "!", "!"},
};

// Expressions that need backtracking (a back reference, lookaround) and
// whose work grows faster than the page.
const struct
{
    const char* pattern;
    const char* unit;
    const char* tail;
} kBacktrackingHostile[] = {
    {"(a+)\\1b", "a", "xb"},      {"(?<=a)a*?b", "a", "xb"},        {"(a|aa)+(?=b)", "a", "x"},
    {"(?:a|b)*(?=d)", "ab", "c"}, {"(?=[a-z])(\\w+)+#", "a", "!#"},
};

// The expressions that backtracked without end finish, over 3 million
// characters, with what they truly find, in every function, within the
// budget that stops the backtracking ones (and spend none of it): RE2 runs
// them.
TEST(RegExWorkLimit, ExpressionsAnAutomatonRunsFinishWithTheirTrueResult)
{
    const RegExWorkLimit::TestBudget small(kSmallBudget);
    for (const auto& e : kAutomatonHostile)
    {
        const wxString run = Page(e.unit, 3000000);
        const wxString page = run + e.tail;
        const bool whole = e.replaced == nullptr;
        const bool found = whole || std::string(e.replaced) != e.tail;
        const RegExWorkLimit limit;
        const RegExOptions options;
        wxString replaced = page;
        EXPECT_EQ(found ? 1 : 0, ReplaceByRegEx(replaced, e.pattern, "-", options)) << e.pattern;
        EXPECT_TRUE(replaced == (whole ? wxString("-") : run + e.replaced)) << e.pattern;
        wxString error;
        Select(page, e.pattern, &error);
        EXPECT_EQ(found, Utf8(error) != kNoMatch) << e.pattern << ": " << Utf8(error);
        wxString filtered = page;
        FilterByRegEx(filtered, e.pattern, true, true, options);
        EXPECT_EQ(found, !filtered.empty()) << e.pattern;
        EXPECT_FALSE(limit.Reached()) << e.pattern;
    }
}

// The backtracking ones stop at the limit, in every function, and say it
// was the work their page allows.
TEST(RegExWorkLimit, BacktrackingExpressionsThatCannotFinishStopAtTheLimit)
{
    const RegExWorkLimit::TestBudget small(kSmallBudget);
    for (const auto& e : kBacktrackingHostile)
    {
        const wxString page = Page(e.unit, 1000000, e.tail);
        const RegExOptions options;
        {
            const RegExWorkLimit limit;
            wxString error;
            EXPECT_FALSE(Select(page, e.pattern, &error)) << e.pattern;
            EXPECT_EQ(
                Utf8(wxString::Format("The regular expression '%s' was stopped: it needs more work than a "
                                      "text of this length allows.",
                                      e.pattern)),
                Utf8(error));
            EXPECT_EQ(RegExWorkLimit::STOPPED_WORK, limit.Reason()) << e.pattern;
            // The backtracking expressions of one check share the limit:
            // the next one finds nothing either, however simple; one that
            // RE2 runs goes on.
            wxString text = "a1";
            EXPECT_EQ(0, ReplaceByRegEx(text, "(?<=a)[0-9]", "#", options)) << e.pattern;
            EXPECT_EQ(1, ReplaceByRegEx(text, "[0-9]", "#", options)) << e.pattern;
            EXPECT_EQ("a#", Utf8(text)) << e.pattern;
        }
        {
            const RegExWorkLimit limit;
            wxString replaced = page;
            EXPECT_EQ(0, ReplaceByRegEx(replaced, e.pattern, "-", options)) << e.pattern;
            EXPECT_EQ(page, replaced) << e.pattern;
            EXPECT_TRUE(limit.Reached()) << e.pattern;
        }
        for (const bool lineByLine : {false, true})
        {
            const RegExWorkLimit limit;
            wxString filtered = page;
            EXPECT_EQ(0, FilterByRegEx(filtered, e.pattern, lineByLine, true, options)) << e.pattern;
            EXPECT_EQ(page, filtered) << e.pattern;
            EXPECT_TRUE(limit.Reached()) << e.pattern;
        }
    }
}

// RE2 runs what it can express: every expression of the first kind, and
// none of the second.
TEST(RegExWorkLimit, RE2RunsWhatItCanExpressAndNothingElse)
{
    for (const auto& e : kAutomatonHostile)
    {
        RegExScanner scanner(e.pattern, 0, 0);
        EXPECT_TRUE(scanner.RunsOnRe2()) << e.pattern << ": " << Utf8(scanner.WhyNotRe2());
    }
    for (const auto& e : kBacktrackingHostile)
    {
        RegExScanner scanner(e.pattern, 0, 0);
        EXPECT_FALSE(scanner.RunsOnRe2()) << e.pattern;
    }
}

// The allowance of a text follows the expression's size: a backtracking
// search whose work grows with the page alone tries a few of its items for
// each character, and a long expression has many. A word list between
// lookarounds (no letter before or after) of thirty words, some 180 items,
// spends far more on a page of prose than a short expression is allowed,
// and finishes with an allowance of one unit for each item and character.
TEST(RegExWorkLimit, TheAllowanceFollowsTheExpressionsSize)
{
    const wxString pattern =
        "(?<![A-Za-z])(?:alpha|bravo|charlie|delta|echo|foxtrot|golf|hotel|india|juliett|kilo|lima|mike|"
        "november|oscar|papa|quebec|romeo|sierra|tango|uniform|victor|whiskey|xray|yankee|zulu|zero|one|two|"
        "three)(?![A-Za-z])";
    const wxString page = Page("The quick brown fox jumps over the lazy dog near the river bank. ", 5000000);
    const RegExWorkLimit::TestBudget perItem({0, 1});
    const RegExWorkLimit limit;
    wxString replaced = page;
    EXPECT_EQ(0, ReplaceByRegEx(replaced, pattern, "-", RegExOptions()));
    EXPECT_FALSE(limit.Reached());
    // The allowance of an expression of twenty items.
    EXPECT_GT(limit.Spent(), 20 * page.length());
}

// An expression that keeps memory for each repeat (a tempered token keeps
// some for each character it passes) stops where its page allows no more,
// and says it was the memory; with the memory a page of its length has, it
// finishes. The same with PCRE2's interpreter, which the engine uses where
// its JIT is missing, and which keeps more.
TEST(RegExWorkLimit, AnExpressionThatNeedsMoreMemoryThanItsPageAllowsStopsAndSaysSo)
{
    const wxString page = "<main>" + Page("<p>Some text of the main part.</p>\n", 300000) + "</main>";
    const wxString pattern = "<main>((?:(?!</main>).)*)</main>";
    for (const bool interpreter : {false, true})
    {
        std::unique_ptr<PcreEngine::TestInterpreter> noJit;
        if (interpreter)
            noJit = std::make_unique<PcreEngine::TestInterpreter>();
        {
            const RegExWorkLimit limit;
            wxString value;
            EXPECT_TRUE(Select(page, pattern, nullptr, &value)) << interpreter;
            EXPECT_EQ(page.length() - 13, value.length()) << interpreter;
            EXPECT_FALSE(limit.Reached()) << interpreter;
        }
        {
            const RegExWorkLimit::TestMemory little({1024 * 1024, 1});
            const RegExWorkLimit limit;
            wxString error;
            EXPECT_FALSE(Select(page, pattern, &error)) << interpreter;
            EXPECT_EQ(RegExWorkLimit::STOPPED_MEMORY, limit.Reason()) << interpreter;
            EXPECT_EQ(
                Utf8(wxString::Format("The regular expression '%s' was stopped: it needs more memory than a "
                                      "text of this length allows.",
                                      pattern)),
                Utf8(error))
                << interpreter;
        }
    }
}

// PCRE2's own limits never end a search first: a lazy "anything" up to a
// lookahead tries the rest at each character of a main part of ten million,
// far more often than PCRE2's default match limit allows (its JIT counts
// each try), and finds the part within the budget of its page.
TEST(RegExWorkLimit, TheEnginesOwnLimitsNeverEndASearchThatTheBudgetAllows)
{
    const wxString paragraph =
        U("<p>Der Preis beträgt 12,50 € und das Angebot gilt bis Montag, 3. März.</p>\n");
    wxString part;
    while (part.length() < 10000000)
        part += paragraph;
    const wxString page = "<html><main>" + part + U("</main> Preis: 17,30 €</html>");
    const RegExWorkLimit limit;
    wxString value;
    wxString error;
    EXPECT_TRUE(Select(page, "(?s)<main>(.*?)(?=</main>)", &error, &value)) << Utf8(error);
    EXPECT_TRUE(value == part);
    EXPECT_FALSE(limit.Reached());
}

// The reason names the expression and says in words what stopped it, the
// work or the memory a text of its length allows, in German too.
TEST(RegExWorkLimit, TheReasonSaysWhatStoppedTheExpressionInEnglishAndGerman)
{
    const wxString page = "<main>" + Page("<p>Some text.</p>\n", 300000) + "</main>";
    const wxString pattern = "<main>((?:(?!</main>).)*)</main>";
    const auto reason = [&](bool memory)
    {
        const RegExWorkLimit::TestMemory little({memory ? 1024 * 1024 : uint64_t(1) << 32, 1});
        const RegExWorkLimit::TestBudget budget({memory ? uint64_t(1) << 50 : 1000, 0});
        wxString error;
        EXPECT_FALSE(Select(page, pattern, &error)) << memory;
        return Utf8(error);
    };
    EXPECT_EQ(
        "The regular expression '<main>((?:(?!</main>).)*)</main>' was stopped: it needs more memory than a "
        "text of this length allows.",
        reason(true));
    EXPECT_EQ(
        "The regular expression '<main>((?:(?!</main>).)*)</main>' was stopped: it needs more work than a "
        "text of this length allows.",
        reason(false));
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    EXPECT_EQ("Der reguläre Ausdruck '<main>((?:(?!</main>).)*)</main>' wurde angehalten: Er braucht mehr "
              "Speicher, als ein Text dieser Länge erlaubt.",
              reason(true));
    EXPECT_EQ(
        "Der reguläre Ausdruck '<main>((?:(?!</main>).)*)</main>' wurde angehalten: Er braucht mehr Arbeit, "
        "als ein Text dieser Länge erlaubt.",
        reason(false));
}

// A pattern of many states over a long string: each character passes every
// state (9,000 here), minutes over a page.
// JSONPath's matcher is an automaton that passes each character once with
// at most all its states: its work grows with the text alone, so a search
// with many states over a long string finds its match, however small the
// allowance for other matchers. Once an expression of the check used the
// budget up, the query stops and says so.
TEST(RegExWorkLimit, AJsonPathSearchGrowsWithItsTextAndFinishesButStopsWithTheCheck)
{
    const RegExWorkLimit::TestBudget small({1000, 16});
    const wxString content = "[\"" + Page("a", 50000) + "\", \"a0\"]";
    const wxString query = "$[?search(@, '[a-z]{1,40}0')]";
    wxString result;
    wxString error;
    {
        const RegExWorkLimit limit;
        EXPECT_TRUE(SelectByJson(content, query, false, result, error)) << Utf8(error);
        EXPECT_FALSE(limit.Reached());
        EXPECT_EQ("a0", Utf8(result));
    }
    {
        const RegExWorkLimit limit;
        EXPECT_FALSE(Select(Page("a", 5000, "xb"), "(?<=a)a*?b"));
        ASSERT_TRUE(limit.Reached());
        EXPECT_FALSE(SelectByJson(content, query, false, result, error));
        EXPECT_TRUE(Utf8(error).find("Evaluation stopped: the query needs more work than allowed") !=
                    std::string::npos)
            << Utf8(error);
    }
}

// The work is counted, not timed. The same search counts the same work on
// a quiet processor and on one it shares with five busy threads, where it
// takes six times as long: a budget that lets it finish on the one lets it
// finish on the other, and a budget a tenth smaller stops it at the same
// count on both. (The clock stopped such a search on a busy machine only.)
TEST(RegExWorkLimit, TheCountDecidesNotTheTime)
{
    // Every start of the run scans the rest of it.
    const wxString page = Page("a", 20000, "xb");
    const char* const pattern = "(?<=a)a*?b";
    bool stopped = false;
    uint64_t quiet = 0;
    {
        const RegExWorkLimit::TestBudget plenty({uint64_t(1) << 50, 0});
        quiet = SelectionWork(page, pattern, stopped);
        ASSERT_FALSE(stopped);
    }
    {
        const RegExWorkLimit::TestBudget exact({quiet, 0});
        const OneBusyCore busy(5);
        EXPECT_EQ(quiet, SelectionWork(page, pattern, stopped));
        EXPECT_FALSE(stopped) << "stopped on a busy processor";
    }
    {
        const RegExWorkLimit::TestBudget short_({quiet - quiet / 10, 0});
        const uint64_t stoppedQuiet = SelectionWork(page, pattern, stopped);
        EXPECT_TRUE(stopped);
        const OneBusyCore busy(5);
        EXPECT_EQ(stoppedQuiet, SelectionWork(page, pattern, stopped));
        EXPECT_TRUE(stopped);
    }
}

// Every text a backtracking search starts on brings the allowance of its
// characters: a base that would not cover half of an ordinary expression's
// work over a page of 2 million characters does not stop it, while a
// hostile expression over a run of 100,000 characters stops.
TEST(RegExWorkLimit, EachTextBringsTheAllowanceOfItsCharacters)
{
    const RegExWorkLimit::TestBudget budget({500000, 26});
    const wxString table = HtmlPriceTable(2000000);
    const RegExOptions options;
    {
        const RegExWorkLimit limit;
        EXPECT_TRUE(Select(table, "(?<=<)/ta[a-z]+>"));
        EXPECT_FALSE(limit.Reached());
        EXPECT_GT(limit.Spent(), 1000000u);
    }
    {
        const RegExWorkLimit limit;
        wxString replaced = table;
        EXPECT_GT(ReplaceByRegEx(replaced, "<a href=\"[^\"]*\"(?=>)", "<a", options), 10000);
        EXPECT_FALSE(limit.Reached());
        EXPECT_GT(limit.Spent(), 1000000u);
    }
    {
        // Each line is a text of its own, with its own allowance.
        const RegExWorkLimit limit;
        wxString filtered = table;
        EXPECT_GT(FilterByRegEx(filtered, "(?<= )EUR", true, true, options), 10000);
        EXPECT_FALSE(limit.Reached());
        EXPECT_GT(limit.Spent(), 1000000u);
    }
    bool stopped = false;
    SelectionWork(Page("a", 100000, "xb"), "(?<=a)a*?b", stopped);
    EXPECT_TRUE(stopped);
}

// What the expressions before left of their allowance is kept only up to
// the base: five ordinary rules over a page of a million characters leave
// more than a thousand million, and a hostile expression after them still
// stops after the base and its own text's allowance, not after all that.
TEST(RegExWorkLimit, WhatTheExpressionsBeforeLeftIsKeptOnlyUpToTheBase)
{
    const RegExWorkLimit::Budget budget{1000000, 26};
    const RegExWorkLimit::TestBudget test(budget);
    const wxString table = HtmlPriceTable(1000000);
    const wxString hostile = Page("a", 100000, "xb");
    const RegExWorkLimit limit;
    for (int i = 0; i < 5; ++i)
    {
        wxString replaced = table;
        ReplaceByRegEx(replaced, "<a href=\"[^\"]*\"(?=>)", "<a", RegExOptions());
    }
    ASSERT_FALSE(limit.Reached());
    const uint64_t before = limit.Spent();
    const char* const pattern = "(?<=a)a*?b";
    EXPECT_FALSE(Select(hostile, pattern));
    EXPECT_TRUE(limit.Reached());
    // The expression has fewer than ten items; the last step may pass the
    // rest of the run.
    const uint64_t most = budget.base + budget.perItem * 10 * (hostile.length() + 1) + hostile.length() +
                          RegExWorkLimit::kStepWork + RegExWorkLimit::kSearchWork;
    EXPECT_LE(limit.Spent() - before, most);
}

// A replace or a line filter stopped on its way leaves the text as it was:
// the matches before the stop are not replaced, the lines before it not kept.
// The first branch matches at once; the run of a's makes the second try
// every way to split it, more than the budget allows.
TEST(RegExWorkLimit, AReplaceOrALineFilterStoppedOnItsWayLeavesTheTextAsItWas)
{
    const RegExWorkLimit::TestBudget budget({2000000, 0});
    const wxString text = "x1 x2\nx3\n" + std::string(40, 'a') + "bc\nx4\n";
    const wxString pattern = "x|(?:a|aa)+(?=c)";
    {
        const RegExWorkLimit limit;
        wxString replaced = text;
        EXPECT_EQ(0, ReplaceByRegEx(replaced, pattern, "-", RegExOptions()));
        EXPECT_EQ(text, replaced);
        EXPECT_TRUE(limit.Reached());
    }
    {
        const RegExWorkLimit limit;
        wxString filtered = text;
        EXPECT_EQ(0, FilterByRegEx(filtered, pattern, true, true, RegExOptions()));
        EXPECT_EQ(text, filtered);
        EXPECT_TRUE(limit.Reached());
    }
}

// A back reference compares its group's text without a step of the
// engine's own between: the characters it compares count too. Here every
// comparison of a long group fails only where the run ends, after hundreds
// of thousands of characters; without counting them the search ran for
// minutes of the processor's time before the budget stopped it.
TEST(RegExWorkLimit, ABackReferencesComparisonsCountAsWork)
{
    const wxString text = Page("a", 500000, "b") + Page("a", 500000, "c");
    const double before = ThreadSeconds();
    bool stopped = false;
    for (const char* pattern : {"(.+)\\1c", "(?i)(.+)\\1c"})
    {
        SelectionWork(text, pattern, stopped);
        EXPECT_TRUE(stopped) << pattern;
    }
    EXPECT_LT(ThreadSeconds() - before, 10.0);
}
} // namespace regex_work_limit_test
