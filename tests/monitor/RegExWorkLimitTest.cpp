// A person's regular expression over a long page ends in bounded time. An
// expression that begins with a repeat is tried from every position of a run
// of what it begins with, each try scanning the rest of the run: without the
// required character anywhere after the run, nothing can match, and the
// search ends at once over any length; with it (a hostile page), the search
// stops at the work limit of the check's regular expressions and counts as
// not found. Before the limit, either took hours over 3,000,000 characters.
#include <gtest/gtest.h>

#include <string>

#include "JsonSelection.h"
#include "RegExWorkLimit.h"
#include "TestText.h"
#include "TextFunctions.h"

// Named: a unity build puts this beside the other tests of the engine.
namespace regex_time_limit_test
{
const char* const kNoMatch =
    "Regular expression is not applicable for the selected content (no matches found).";

// A small budget for the hostile cases: what it stops runs for hours.
constexpr RegExWorkLimit::Budget kSmallBudget{20000000, 16};
const char* const kStopped =
    "Regular expression did not finish within its work limit (20000000 steps plus 16 per character of the text).";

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
} // namespace regex_time_limit_test

using namespace regex_time_limit_test;

TEST(RegExWorkLimit, ARunOfWhatTheExpressionBeginsWithIsNoMatchAtOnce)
{
    for (const auto& e : kExpressions)
    {
        const RegExWorkLimit limit;
        const wxString page = Page(e.fill, 3000000);
        const RegExOptions options;

        wxString result;
        wxString error;
        size_t start = 0;
        size_t length = 0;
        EXPECT_FALSE(SelectByRegEx(page, e.pattern, result, start, length, error, options)) << e.pattern;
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
            wxString result;
            wxString error;
            size_t start = 0;
            size_t length = 0;
            EXPECT_FALSE(SelectByRegEx(page, e.pattern, result, start, length, error, options)) << e.pattern;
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
TEST(RegExWorkLimit, AJsonPathMatchStopsAtTheLimit)
{
    const RegExWorkLimit::TestBudget small(kSmallBudget);
    const RegExWorkLimit limit;
    const wxString content = "[\"" + Page('a', 1000000) + "\", \"a0\"]";
    wxString result;
    wxString error;
    EXPECT_FALSE(SelectByJson(content, "$[?search(@, '[a-z]{1,9000}0')]", false, result, error));
    EXPECT_TRUE(limit.Reached());
    EXPECT_TRUE(Utf8(error).find("Evaluation stopped: the query needs more work than allowed") !=
                std::string::npos)
        << Utf8(error);
}
