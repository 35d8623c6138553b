// The test main fails a case that ends skipped, unless it is a screenshot
// maker or an inner case run by its outer test: CTest would count it passed.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "SystemLocale.h"
#include "TestLimits.h"

TEST(SkipGuardTest, OnlyScreenshotMakersAndInnerCasesMaySkip)
{
    const ScopedEnv noPictures("ZVN_SCREENSHOT_DIR", "");
    const struct
    {
        const char* test;
        bool passes;
        const char* shown;
    } cases[] = {
        {"SkipProbe.MakesAScreenshot", true, "[  SKIPPED ] 1 test"},
        {"SkipProbe.RunsOnAScreenOfItsOwn", true, "[  SKIPPED ] 1 test"},
        {"SkipProbe.RunsInAProcessOfItsOwn", true, "[  SKIPPED ] 1 test"},
        {"SkipProbe.MissesATool", false, "The test ended skipped (\"zvn-no-such-tool is not installed\")"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.test);
        ChildProcess probe;
        ASSERT_TRUE(probe.Start(ZVN_SKIP_PROBE, {std::string("--gtest_filter=") + c.test}));
        std::string output, line;
        while (probe.ReadLine(line, HangMs(6000)))
            output += line + "\n";
        const int status = probe.WaitForExit(60000);
        EXPECT_THAT(output, testing::HasSubstr(c.shown));
        if (c.passes)
        {
            EXPECT_EQ(0, status) << output;
        }
        else
        {
            EXPECT_NE(0, status) << output;
            EXPECT_THAT(output, testing::HasSubstr("[  FAILED  ] 1 test"));
        }
    }
}
