// The RegEx testbed's trials on a text that repeats what the expression
// begins with and holds its last character only after that run: the
// expression fails at every start of the run, which took hours; each trial
// now stops at the time limit of the regular expressions and says so.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "RegExTimeLimit.h"
#include "RegExTrial.h"
#include "TestText.h"

TEST(RegExTrial, EachTrialStopsAtTheTimeLimitAndSaysSo)
{
    const wxString input = wxString(std::string(1000000, 'a')) + "xb";
    const RegExOptions options;
    const std::chrono::milliseconds shortLimit(200);
    const std::string stopped = "Regular expression did not finish in time (limit: 200 ms).";
    {
        const RegExTimeLimit limit(shortLimit);
        const RegExTrialResult trial = TryMatch(input, "a+b", options);
        EXPECT_FALSE(trial.ok);
        EXPECT_EQ(stopped, Utf8(trial.error));
    }
    {
        const RegExTimeLimit limit(shortLimit);
        const RegExTrialResult trial = TryReplace(input, "a+b", "-", options);
        EXPECT_FALSE(trial.ok);
        EXPECT_EQ(stopped, Utf8(trial.error));
    }
    for (const bool lineByLine : {false, true})
    {
        const RegExTimeLimit limit(shortLimit);
        const RegExTrialResult trial = TryFilter(input, "a+b", lineByLine, true, options);
        EXPECT_FALSE(trial.ok) << lineByLine;
        EXPECT_EQ(stopped, Utf8(trial.error)) << lineByLine;
    }
}
