// A test program of its own, built on the shared test main, whose cases
// after the first hang for ever: tests/scripts/case_limit_test.py registers
// it as a test suite is registered, with short limits, and runs it through
// CTest. Nothing else runs it.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace
{
[[noreturn]] void Hang()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
} // namespace

// Before the hang in the run of all cases in one process: the limit is the
// running case's, not the run's.
TEST(CaseLimitProbe, Passes)
{
    SUCCEED();
}

TEST(CaseLimitProbe, Hangs)
{
    Hang();
}

TEST(CaseLimitProbe, HangsAlone)
{
    Hang();
}
