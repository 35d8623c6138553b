// The test main ends a case that hangs once its own time limit is past,
// naming it and the modal dialog it hangs in, so that neither the run of
// all cases in one process nor a case run again in a process of its own
// waits for CTest's time-out, which would name no case and print nothing of
// the inner process.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include "CaseTimeLimit.h"
#include "ModalDialogDriver.h"
#include "OwnCase.h"
#include "TestLimits.h"

TEST(CaseTimeLimitTest, ACaseThatHangsIsNamedWithTheDialogItHangsInOnceItsLimitIsPast)
{
    const char* const kMark = "ZVN_CASE_TIME_LIMIT_HANG";
    const std::string test =
        "CaseTimeLimitTest.ACaseThatHangsIsNamedWithTheDialogItHangsInOnceItsLimitIsPast";
    // Time enough for the inner case to open its dialog.
    const long limit = kEffectMs / 1000;
    if (std::getenv(kMark) == nullptr)
    {
        std::string printed;
        EXPECT_FALSE(
            RunOwnCases(test, {{kMark, "1"}, {"ZVN_CASE_SECONDS", std::to_string(limit)}}, {}, printed))
            << printed;
        EXPECT_THAT(printed, testing::HasSubstr("[  HUNG    ] " + test + " did not end within its limit of " +
                                                std::to_string(limit) + " s"));
        EXPECT_THAT(printed, testing::HasSubstr("[  HUNG    ] A modal dialog was open: \"Hanging dialog\""));
        EXPECT_THAT(printed, testing::HasSubstr("[  FAILED  ] " + test));
        // What the hanging case would give cases that it runs in a process
        // of their own: less than what was left of its own limit.
        const size_t at = printed.find("Limit for the cases it runs: ");
        ASSERT_NE(std::string::npos, at) << printed;
        const long inner = std::atol(printed.c_str() + at + 29);
        EXPECT_GE(inner, 1);
        EXPECT_LT(inner, limit);
        return;
    }
    std::printf("Limit for the cases it runs: %s\n", CaseTimeLimit::ForCasesItRuns().c_str());
    std::fflush(stdout);
    wxDialog dialog(nullptr, wxID_ANY, "Hanging dialog");
    ModalDialogDriver::RunModal(dialog,
                                [](wxDialog&)
                                {
                                    for (;;)
                                        std::this_thread::sleep_for(std::chrono::seconds(1));
                                });
}
