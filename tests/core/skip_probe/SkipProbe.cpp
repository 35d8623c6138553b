// A test program of its own, built on the shared test main, with one case of
// each kind of skip: a screenshot maker, inner cases that their outer tests
// run on a screen or in a process of their own, and a case that skips
// because a tool is missing, which the test main must fail.
#include <cstdlib>

#include <gtest/gtest.h>

#include "Screenshot.h"

TEST(SkipProbe, MakesAScreenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
}

TEST(SkipProbe, RunsOnAScreenOfItsOwn)
{
    if (std::getenv("ZVN_SKIP_PROBE_SCREEN") == nullptr)
        GTEST_SKIP() << "run on a screen of its own by SkipProbe.Outer";
}

TEST(SkipProbe, RunsInAProcessOfItsOwn)
{
    if (std::getenv("ZVN_SKIP_PROBE_PROCESS") == nullptr)
        GTEST_SKIP() << "run in a process of its own by SkipProbe.Outer";
}

TEST(SkipProbe, MissesATool)
{
    GTEST_SKIP() << "zvn-no-such-tool is not installed";
}
