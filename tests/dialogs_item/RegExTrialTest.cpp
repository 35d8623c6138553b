// The RegEx testbed's trials on a text that repeats what the expression
// begins with and holds its last character only after that run: an
// expression with lookbehind, which only backtracking runs, fails at every
// start of the run, which took hours; each trial now stops at the work limit
// of the regular expressions and says so, naming the expression.
#include <gtest/gtest.h>

#include <string>

#include "RegExWorkLimit.h"
#include "RegExTrial.h"
#include "TestText.h"

// Each trial with its own budget, without a scope of the test's around it:
// the trial's own budget is the one that stops it, and the one it names.
TEST(RegExTrial, EachTrialStopsAtTheWorkLimitAndSaysSo)
{
    const wxString input = wxString(std::string(1000000, 'a')) + "xb";
    const RegExOptions options;
    const RegExWorkLimit::TestBudget small({20000000, 16});
    const char* const pattern = "(?<=a)a*?b";
    const std::string stopped =
        "The regular expression '(?<=a)a*?b' was stopped: it needs more work than a text "
        "of this length allows.";
    {
        const RegExTrialResult trial = TryMatch(input, pattern, options);
        EXPECT_FALSE(trial.ok);
        EXPECT_EQ(stopped, Utf8(trial.error));
    }
    {
        const RegExTrialResult trial = TryReplace(input, pattern, "-", options);
        EXPECT_FALSE(trial.ok);
        EXPECT_EQ(stopped, Utf8(trial.error));
    }
    for (const bool lineByLine : {false, true})
    {
        const RegExTrialResult trial = TryFilter(input, pattern, lineByLine, true, options);
        EXPECT_FALSE(trial.ok) << lineByLine;
        EXPECT_EQ(stopped, Utf8(trial.error)) << lineByLine;
    }
}

// Each trial has a budget of its own: the testbed's window lives long, and
// a trial after one that used much of its budget still has all of its own.
// The lines a trial filters share the trial's. The expression tries every
// way to split the run of a's (its lookahead is for backtracking alone)
// before it finds "cd" after it.
TEST(RegExTrial, EachTrialHasABudgetOfItsOwnThatItsLinesShare)
{
    const wxString input = wxString(std::string(25, 'a')) + "b cd";
    const wxString pattern = "(?:a|aa)+(?=d)|cd";
    const RegExOptions options;
    uint64_t work = 0;
    {
        const RegExWorkLimit::TestBudget plenty({uint64_t(1) << 50, 0});
        const RegExWorkLimit limit;
        ASSERT_TRUE(TryMatch(input, pattern, options).ok);
        work = limit.Spent();
    }
    const RegExWorkLimit::TestBudget budget({work + work / 2, 0});
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ("cd", Utf8(TryMatch(input, pattern, options).result)) << i;
        EXPECT_TRUE(TryReplace(input, pattern, "-", options).ok) << i;
        EXPECT_TRUE(TryFilter(input, pattern, false, true, options).ok) << i;
        EXPECT_TRUE(TryFilter(input, pattern, true, true, options).ok) << i;
    }
    const RegExTrialResult lines = TryFilter(input + "\n" + input, pattern, true, true, options);
    EXPECT_FALSE(lines.ok);
    EXPECT_EQ(Utf8(RegExStoppedError(pattern)), Utf8(lines.error));
}
