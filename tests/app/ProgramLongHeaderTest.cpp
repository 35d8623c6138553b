// The whole program against a server that fills its header lines with "@":
// every check logs the response's header lines on the window's thread, with
// passwords hidden, so the cost of hiding them is the server's to choose
// unless it grows only with the length of the text. "Check all" of such a
// page ends as soon as that of a plain page, and a key pressed meanwhile is
// drawn at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BatchOnScreen.h"
#include "BatchProgramFixture.h"
#include "DisplayUser.h"
#include "LoopbackServer.h"
#include "ProgramTestSupport.h"
#include "TestLimits.h"

using namespace program_test;

// Named: a unity build puts this beside the other tests of the program.
namespace long_header_test
{
using Clock = std::chrono::steady_clock;

// From the first page's request to the second page's result in the log
// file, and from a key to its drawing. The two pages took 0.15 s on a quiet
// machine and a key 0.1 s; beside 24 busy loops on 8 cores, at most 2.3 s
// and 1.5 s. Before the hiding of passwords read its text once, the pages
// took 30 to 40 s, and a key pressed meanwhile waited as long.
constexpr long kCheckedWithinMs = 8000;
constexpr long kKeyDrawnWithinMs = 5000;

long MsSince(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class ProgramLongHeaderTest : public BatchProgramFixture
{
protected:
    // The result line of a page, once it is in the log file.
    bool ResultLogged(int page) const
    {
        const wxString of = " for '" + m_batch->Server().WxUrl("/page/" + std::to_string(page)) + "'";
        const std::vector<wxString> texts = LogTexts(m_batch->LogFile());
        return std::any_of(texts.begin(), texts.end(),
                           [&](const wxString& text)
                           { return text.StartsWith("Download ") && text.Contains(of); });
    }

    // A person presses End and Home in the list in turn, each once the one
    // before was drawn, until the page's result is in the log file: the
    // longest time from a key to its row drawn selected; -1 when one was
    // never drawn.
    long LongestKeyMs(int page)
    {
        long longest = 0;
        bool end = true;
        do
        {
            const int before = m_batch->FirstSelectedLine();
            const Clock::time_point pressed = Clock::now();
            if (!m_batch->Person().PressKeys({end ? "End" : "Home"}))
                return -1;
            if (!WaitFor(
                    [&]
                    {
                        const int now = m_batch->FirstSelectedLine();
                        return now >= 0 && now != before;
                    },
                    HangMs(4000)))
                return -1;
            longest = std::max(longest, MsSince(pressed));
            end = !end;
        } while (!ResultLogged(page));
        return longest;
    }
};
} // namespace long_header_test

using namespace long_header_test;

// Three pages checked one after the other: a plain one, one with three header
// lines of 100,000 "@" each, and one with a header line of 1,000,000 bytes
// of "@", ":" and "/", which the transfer library refuses (it takes a line of
// 100 KiB at most): that check ends in an error at once.
TEST_F(ProgramLongHeaderTest, HeaderLinesFullOfAtSignsAreCheckedAsFastAsAPlainPageAndTheWindowTakesAKey)
{
    ASSERT_EQ("", m_batch->StartDesktop());
    ASSERT_EQ("", m_batch->StartProgram(3));
    const std::string ats(100000, '@');
    std::string mixed;
    while (mixed.size() < 1000000)
        mixed += "@:/@@::/";
    m_batch->Server().Script("/page/2", ScriptedResponse::Text("<html><body><p>Article 2</p></body></html>",
                                                               "text/html; charset=utf-8")
                                            .Header("X-Note-1", ats)
                                            .Header("X-Note-2", ats)
                                            .Header("X-Note-3", ats));
    m_batch->Server().Script("/page/3", ScriptedResponse::Text("<html><body><p>Article 3</p></body></html>",
                                                               "text/html; charset=utf-8")
                                            .Header("X-Note", mixed));

    // The keys from the first request on, until the second page's result.
    ASSERT_EQ("", m_batch->CheckAll());
    const Clock::time_point requested = Clock::now();
    const long keyMs = LongestKeyMs(2);
    const long checkedMs = MsSince(requested);
    std::printf("the plain page and the one with long header lines checked in %ld ms, keys drawn within %ld "
                "ms\n",
                checkedMs, keyMs);
    EXPECT_LE(checkedMs, long_header_test::kCheckedWithinMs)
        << "ms from the first request to the second result";
    EXPECT_NE(-1, keyMs) << "a key was never drawn";
    EXPECT_LE(keyMs, long_header_test::kKeyDrawnWithinMs) << "ms from a key to its drawing";

    // The second page's header lines are in the log, whole; the transfer
    // refused the third page.
    EXPECT_TRUE(ReadText(m_batch->LogFile()).Contains(": " + wxString::FromUTF8(ats) + "\n"));
    EXPECT_TRUE(WaitFor([&] { return ResultLogged(3); }, HangMs(10000)))
        << "the page with a header line too long was not checked";
    const std::vector<wxString> texts = LogTexts(m_batch->LogFile());
    const wxString refused = "Download error for '" + m_batch->Server().WxUrl("/page/3") + "'";
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const wxString& text) { return text.StartsWith(refused); }));

    ASSERT_EQ(0, m_batch->End());
    ExpectCleanEnd(m_batch->LogFile());
}
