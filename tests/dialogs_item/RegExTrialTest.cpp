// The RegEx testbed's trials on a text that repeats what the expression
// begins with and holds its last character only after that run: the
// expression fails at every start of the run, which took hours; each trial
// now stops at the work limit of the regular expressions and says so.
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
    const std::string stopped =
        "Regular expression did not finish within its work limit (20000000 steps plus 16 per character of the text).";
    {
        const RegExTrialResult trial = TryMatch(input, "a+b", options);
        EXPECT_FALSE(trial.ok);
        EXPECT_EQ(stopped, Utf8(trial.error));
    }
    {
        const RegExTrialResult trial = TryReplace(input, "a+b", "-", options);
        EXPECT_FALSE(trial.ok);
        EXPECT_EQ(stopped, Utf8(trial.error));
    }
    for (const bool lineByLine : {false, true})
    {
        const RegExTrialResult trial = TryFilter(input, "a+b", lineByLine, true, options);
        EXPECT_FALSE(trial.ok) << lineByLine;
        EXPECT_EQ(stopped, Utf8(trial.error)) << lineByLine;
    }
}
