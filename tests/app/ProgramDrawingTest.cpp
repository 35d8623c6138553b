// The whole program on a desktop of its own (a virtual screen, a window
// manager, the desktop's notification service), looked at as a person sees
// it: 3,000 items on the test's own server, "Check all" pressed through the
// display, and the screen read back while the checks go on. The test judges
// a freeze, not speed: every check's start is drawn in the list and the
// status line within seconds, a key pressed meanwhile is drawn within
// seconds, and the log file takes each result as it comes. A batch whose
// event loop never gets back to the display draws nothing until its end;
// the figures of a healthy one (a second, half a second on a quiet machine)
// are the drawing benchmark's. (The toolkit's own state is no proof: it
// changed while nothing was drawn.)
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BatchOnScreen.h"
#include "BatchProgramFixture.h"
#include "DisplayCapture.h"
#include "DisplayUser.h"
#include "LoopbackServer.h"
#include "ProgramTestSupport.h"
#include "Screenshot.h"
#include "TestLimits.h"

using namespace program_test;

// Named: a unity build puts this beside the other tests of the program.
namespace drawing_test
{
using std::chrono::milliseconds;

// Enough items that a batch which never lets the event loop get back to the
// display stays undrawn for longer than the limits, and that the batch goes
// on past the key, pressed 2.5 s in, and the watch: a check with its result
// takes about 3.5 ms on a quiet machine, and 1,000 of them could end first.
constexpr int kItems = 3000;
// The longest a started check may wait to be drawn, and a key pressed
// meanwhile. Beside 16 busy loops on 8 cores (and other builds) the worst
// seen in 20 runs were 2.3 s and 1.8 s; a frozen batch left the checks
// undrawn for 8.5 s and the key never drawn. A freeze from the batch's start
// fails the checks' limit; the key's catches one that starts later.
constexpr long kDrawnWithinMs = 3000;
constexpr long kKeyDrawnWithinMs = 2500;

class ProgramDrawingTest : public BatchProgramFixture
{
protected:
    void Start()
    {
        const std::string desktop = m_batch->StartDesktop();
        ASSERT_EQ("", desktop);
        const std::string program = m_batch->StartProgram(kItems);
        ASSERT_EQ("", program);
    }
};
} // namespace drawing_test

using namespace drawing_test;

TEST_F(ProgramDrawingTest, CheckAllIsDrawnAsItGoesAndAKeyPressedMeanwhileAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ("", m_batch->CheckAll()) << "Check all started";
    const BatchOnScreen::Figures figures = m_batch->Watch(BatchOnScreen::Plan());
    std::printf(
        "%zu checks started in %ld ms, %zu changes drawn in %zu samples, longest wait %ld ms; key drawn "
        "after %ld ms\n",
        figures.started, figures.watchedMs, figures.changes, figures.samples.size(), figures.longestWaitMs,
        figures.keyMs);

    // Every check's start is drawn: the next change on the screen comes
    // within the limit.
    ASSERT_GE(figures.samples.size(), 2u);
    ASSERT_GE(figures.started, 10u) << "the checks went on";
    EXPECT_LE(figures.longestWaitMs, kDrawnWithinMs)
        << "a started check waited this long (ms) to be drawn; " << figures.changes << " changes drawn in "
        << figures.samples.size() << " samples while " << figures.started << " checks started";

    // The key is drawn.
    ASSERT_TRUE(figures.keyPressed);
    EXPECT_NE(-1, figures.keyMs) << "the Down key was never drawn";
    if (figures.keyMs != -1)
        EXPECT_LE(figures.keyMs, kKeyDrawnWithinMs) << "ms from the key to its drawing";

    // The log file took the result of every check that had ended the drawing
    // limit before: Check all starts a check once the one before ended.
    size_t ended = 0;
    for (const BatchOnScreen::Sample& sample : figures.samples)
        if (figures.watchedUntil - sample.at >= milliseconds(kDrawnWithinMs) && sample.requests > 0)
            ended = sample.requests - 1;
    const std::vector<wxString> logged = LogTexts(m_batch->LogFile());
    std::vector<size_t> missing;
    for (size_t n = 1; n <= ended; ++n)
    {
        const wxString line =
            "Download success for '" + m_batch->Server().WxUrl("/page/" + std::to_string(n)) + "'";
        if (std::none_of(logged.begin(), logged.end(),
                         [&](const wxString& text) { return text.StartsWith(line); }))
            missing.push_back(n);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " of the " << ended
                                 << " results due are missing from the log file, the first of page "
                                 << (missing.empty() ? 0 : missing.front());

    // The kill file ends it in the middle of the batch.
    ASSERT_EQ(0, m_batch->End());
    ExpectCleanEnd(m_batch->LogFile());
}

TEST_F(ProgramDrawingTest, ScreenshotOfABatch)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ("", m_batch->CheckAll());
    // The list follows the checked row, the status line says what is done.
    ASSERT_TRUE(WaitFor([&] { return m_batch->Server().RequestCount() >= 40; }, HangMs(6000)));
    EXPECT_TRUE(SaveDisplayArea(m_batch->Window(), "program-check-all"));
    ASSERT_TRUE(m_batch->Person().PressKeys({"Down"}));
    ASSERT_TRUE(WaitFor([&] { return m_batch->SelectedLines() > 0; }, kEffectMs));
    EXPECT_TRUE(SaveDisplayArea(m_batch->Window(), "program-check-all-key-pressed"));
    ASSERT_EQ(0, m_batch->End());
}
