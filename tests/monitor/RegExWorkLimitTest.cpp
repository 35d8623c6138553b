// A person's regular expression over a long page ends in bounded time. An
// expression that begins with a repeat is tried from every position of a run
// of what it begins with, each try scanning the rest of the run: without the
// required character anywhere after the run, nothing can match, and the
// search ends at once over any length; with it (a hostile page), the search
// stops at the work limit of the check's regular expressions and counts as
// not found. Before the limit, either took hours over 3,000,000 characters.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "JsonSelection.h"
#include "OneBusyCore.h"
#include "PricePages.h"
#include "RegExWorkLimit.h"
#include "TestText.h"
#include "TextFunctions.h"

// Named: a unity build puts this beside the other tests of the engine.
namespace regex_work_limit_test
{
const char* const kNoMatch =
    "Regular expression is not applicable for the selected content (no matches found).";

// A small budget for the hostile cases: what it stops runs for hours.
constexpr RegExWorkLimit::Budget kSmallBudget{20000000, 16};
const char* const kStopped = "Regular expression did not finish within its work limit (20000000 steps plus "
                             "16 per character of the text).";

// The expressions of the report, each with a run of what it begins with.
const struct
{
    const char* pattern;
    char fill;
    const char* hostileTail; // holds the required character, still no match
} kExpressions[] = {
    {"a+b", 'a', "xb"},
    {"[0-9]+ EUR", '7', " EUX R"},
    {"(x+)y", 'x', "-y"},
    {"[^<]+EUR", 'x', "EUx R<"},
};

wxString Page(char fill, size_t length, const char* tail = "")
{
    return wxString(std::string(length, fill) + tail);
}

// A selection as the RegEx filter makes it; error receives its reason.
bool Select(const wxString& content, const wxString& pattern, wxString* error = nullptr)
{
    wxString result;
    wxString reason;
    size_t start = 0;
    size_t length = 0;
    const bool selected = SelectByRegEx(content, pattern, result, start, length, reason, RegExOptions());
    if (error != nullptr)
        *error = reason;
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
} // namespace regex_work_limit_test

using namespace regex_work_limit_test;

TEST(RegExWorkLimit, ARunOfWhatTheExpressionBeginsWithIsNoMatchAtOnce)
{
    for (const auto& e : kExpressions)
    {
        const RegExWorkLimit limit;
        const wxString page = Page(e.fill, 3000000);
        const RegExOptions options;

        wxString error;
        EXPECT_FALSE(Select(page, e.pattern, &error)) << e.pattern;
        EXPECT_EQ(kNoMatch, Utf8(error)) << e.pattern;

        wxString replaced = page;
        EXPECT_EQ(0, ReplaceByRegEx(replaced, e.pattern, "-", options)) << e.pattern;
        EXPECT_EQ(page.length(), replaced.length()) << e.pattern;

        wxString filtered = page;
        EXPECT_EQ(0, FilterByRegEx(filtered, e.pattern, false, true, options)) << e.pattern;
        EXPECT_TRUE(filtered.empty()) << e.pattern;
        filtered = page + "\n" + page;
        EXPECT_EQ(0, FilterByRegEx(filtered, e.pattern, true, true, options)) << e.pattern;
        EXPECT_TRUE(filtered.empty()) << e.pattern;

        // None of it needed the limit.
        EXPECT_FALSE(limit.Reached()) << e.pattern;
    }
}

TEST(RegExWorkLimit, AMatchFailingAtEveryStartStopsAtTheLimit)
{
    const RegExWorkLimit::TestBudget small(kSmallBudget);
    for (const auto& e : kExpressions)
    {
        const wxString page = Page(e.fill, 1000000, e.hostileTail);
        const RegExOptions options;
        {
            const RegExWorkLimit limit;
            wxString error;
            EXPECT_FALSE(Select(page, e.pattern, &error)) << e.pattern;
            EXPECT_EQ(kStopped, Utf8(error)) << e.pattern;
            EXPECT_TRUE(limit.Reached()) << e.pattern;
            // The expressions of one check share the limit: the next one
            // finds nothing either, however simple.
            wxString text = "a1";
            EXPECT_EQ(0, ReplaceByRegEx(text, "[0-9]", "#", options)) << e.pattern;
            EXPECT_EQ("a1", text) << e.pattern;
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
    const wxString content = "[\"" + Page('a', 50000) + "\", \"a0\"]";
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
        EXPECT_FALSE(Select(Page('a', 5000, "xb"), "a+b"));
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
    // Every start of the run scans the rest of it: some 200 million steps.
    const wxString page = Page('a', 20000, "xb");
    bool stopped = false;
    uint64_t quiet = 0;
    {
        const RegExWorkLimit::TestBudget plenty({uint64_t(1) << 50, 0});
        quiet = SelectionWork(page, "a+b", stopped);
        ASSERT_FALSE(stopped);
    }
    {
        const RegExWorkLimit::TestBudget exact({quiet, 0});
        const OneBusyCore busy(5);
        EXPECT_EQ(quiet, SelectionWork(page, "a+b", stopped));
        EXPECT_FALSE(stopped) << "stopped on a busy processor";
    }
    {
        const RegExWorkLimit::TestBudget short_({quiet - quiet / 10, 0});
        const uint64_t stoppedQuiet = SelectionWork(page, "a+b", stopped);
        EXPECT_TRUE(stopped);
        const OneBusyCore busy(5);
        EXPECT_EQ(stoppedQuiet, SelectionWork(page, "a+b", stopped));
        EXPECT_TRUE(stopped);
    }
}

// Every text a matcher starts on brings the allowance of its characters: a
// base that would not cover half of an ordinary expression's work over a
// page of 2 million characters does not stop it, while a hostile expression
// over a run of 100,000 characters, which brings 26 million, stops.
TEST(RegExWorkLimit, EachTextBringsTheAllowanceOfItsCharacters)
{
    const RegExWorkLimit::TestBudget budget({1000000, 256});
    const wxString table = HtmlPriceTable(2000000);
    const RegExOptions options;
    {
        const RegExWorkLimit limit;
        EXPECT_TRUE(Select(table, "</ta[a-z]+>"));
        EXPECT_FALSE(limit.Reached());
        EXPECT_GT(limit.Spent(), 2000000u);
    }
    {
        const RegExWorkLimit limit;
        wxString replaced = table;
        EXPECT_GT(ReplaceByRegEx(replaced, "<a href=\"[^\"]*\">", "<a>", options), 10000);
        EXPECT_FALSE(limit.Reached());
        EXPECT_GT(limit.Spent(), 2000000u);
    }
    {
        // Each line is a text of its own, with its own allowance.
        const RegExWorkLimit limit;
        wxString filtered = table;
        EXPECT_GT(FilterByRegEx(filtered, "EUR", true, true, options), 10000);
        EXPECT_FALSE(limit.Reached());
        EXPECT_GT(limit.Spent(), 2000000u);
    }
    bool stopped = false;
    SelectionWork(Page('a', 100000, "xb"), "a+b", stopped);
    EXPECT_TRUE(stopped);
}

// What the expressions before left of their allowance is kept only up to
// the base: five ordinary rules over a page of a million characters leave
// more than a thousand million, and a hostile expression after them still
// stops after the base and its own text's allowance, not after all that.
TEST(RegExWorkLimit, WhatTheExpressionsBeforeLeftIsKeptOnlyUpToTheBase)
{
    const RegExWorkLimit::Budget budget{1000000, 256};
    const RegExWorkLimit::TestBudget test(budget);
    const wxString table = HtmlPriceTable(1000000);
    const wxString hostile = Page('a', 100000, "xb");
    const RegExWorkLimit limit;
    for (int i = 0; i < 5; ++i)
    {
        wxString replaced = table;
        ReplaceByRegEx(replaced, "<a href=\"[^\"]*\">", "<a>", RegExOptions());
    }
    ASSERT_FALSE(limit.Reached());
    const uint64_t before = limit.Spent();
    EXPECT_FALSE(Select(hostile, "a+b"));
    EXPECT_TRUE(limit.Reached());
    // The last step may pass the rest of the run.
    const uint64_t most = budget.base + budget.perCharacter * (hostile.length() + 1) + hostile.length() +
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
    const wxString pattern = "x|(?:a|aa)+c";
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
    const wxString text = Page('a', 500000, "b") + Page('a', 500000, "c");
    const double before = ThreadSeconds();
    bool stopped = false;
    for (const char* pattern : {"(.+)\\1c", "(?i)(.+)\\1c"})
    {
        SelectionWork(text, pattern, stopped);
        EXPECT_TRUE(stopped) << pattern;
    }
    EXPECT_LT(ThreadSeconds() - before, 10.0);
}
