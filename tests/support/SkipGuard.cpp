/*
 * Turns a skipped test into a failure unless its skip message starts with an allowed beginning.
 * The listener looks at each finished test and asks Allowed() about every skip it recorded.
 */
#include "SkipGuard.h"

#include <gtest/gtest.h>

#include "Screenshot.h"

namespace
{
const char* const kAllowedBeginnings[] = {
    kScreenshotSkip,
    "run on a screen ",
    "run in a process of its own by ",
};

class FailOnSkips : public testing::EmptyTestEventListener
{
public:
    // Called before the result is printed (listeners hear of a test's end in
    // reverse order), so that the failure shows with the test.
    void OnTestEnd(const testing::TestInfo& info) override
    {
        const testing::TestResult* result = info.result();
        // Skipped() is false for a test that also failed, which is already reported.
        if (result == nullptr || !result->Skipped())
            return;
        for (int i = 0; i < result->total_part_count(); ++i)
        {
            const testing::TestPartResult& part = result->GetTestPartResult(i);
            if (part.skipped() && !SkipGuard::Allowed(part.message()))
                ADD_FAILURE() << "The test ended skipped (\"" << part.message()
                              << "\"). A test that cannot run fails, naming what it misses; only screenshot "
                                 "makers and inner cases that their outer tests run may skip (SkipGuard.h).";
        }
    }
};
} // namespace

bool SkipGuard::Allowed(const std::string& message)
{
    for (const char* beginning : kAllowedBeginnings)
        if (message.rfind(beginning, 0) == 0)
            return true;
    return false;
}

testing::TestEventListener* SkipGuard::Listener()
{
    // Appending it to GoogleTest's listeners hands over ownership, and GoogleTest deletes it.
    return new FailOnSkips;
}
