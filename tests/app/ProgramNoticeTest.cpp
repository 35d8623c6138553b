// The whole program on a desktop of its own whose notification service is the
// test's: one that answers late, one that takes a second over each notice,
// one after the other, and one that never answers. "Check all" of 200 items
// on the test's own server, pressed through the display, goes on drawn on the
// screen and a key pressed meanwhile is drawn; a service that answers, however
// slowly, gets every check's notice in the order of the checks and is never
// said not to answer; the silent one gets the notices shown before the program
// gave it up and then one at a time, in that order, and it costs one log line.
// (The notices once held the whole window while the service answered, 25 s at
// a time when it never did.)
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BatchOnScreen.h"
#include "BatchProgramFixture.h"
#include "DisplayUser.h"
#include "LoopbackServer.h"
#include "NoticeService.h"
#include "ProgramTestSupport.h"
#include "SystemNotice.h"
#include "TestLimits.h"

// Named, and only the fixture's name brought to the file's scope: a unity
// build puts this beside the other tests of the program.
namespace notice_program_test
{
using NoticeClock = std::chrono::steady_clock;

constexpr int kNoticeItems = 200;
// Limits a loaded machine meets, and a window held 25 s by one notice does
// not: the longest the screen may stand still while the checks go on, the
// longest a key may wait to be drawn, and the time of the whole batch.
constexpr std::chrono::seconds kStillAtMost(5);
constexpr std::chrono::seconds kKeyDrawnWithin(5);
constexpr std::chrono::seconds kBatchWithin(120);
const char* const kUnansweredLine =
    "The desktop's notification service does not answer; task bar tips may not be shown.";

long Ms(NoticeClock::duration span)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
}

// What a batch looked like on the screen.
struct Watched
{
    NoticeClock::time_point began; // the first check
    bool allChecked = false;
    long batchMs = 0;
    long longestStillMs = 0; // while the checks went on
    long keyDrawnMs = -1;    // -1: never drawn
};

class ProgramNoticeTest : public BatchProgramFixture
{
protected:
    // A screen, a window manager and the test's notification service
    // answering so; then the program on 200 items of the test's server,
    // none due, with the desktop's notices (the settings' default), its
    // window at the screen's left (the test's notices show nothing) and the
    // keyboard focus in its list, nothing selected.
    void Start(NoticeService::Answer answer, int delayMs = 0)
    {
        const std::string desktop = m_batch->StartDesktop(answer, delayMs);
        ASSERT_EQ("", desktop);
        const std::string program = m_batch->StartProgram(kNoticeItems);
        ASSERT_EQ("", program);
    }

    // The results the log file has taken.
    size_t ResultsLogged() const
    {
        const std::vector<wxString> texts = program_test::LogTexts(m_batch->LogFile());
        return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                                 [](const wxString& text)
                                                 { return text.StartsWith("Download success for '"); }));
    }

    // "Check all", pressed; the screen watched until the log file has every
    // result, with Down pressed once the checks are under way.
    Watched CheckAllWatched()
    {
        Watched watched;
        LoopbackServer& server = m_batch->Server();
        DisplayUser& person = m_batch->Person();
        const wxRect listArea = m_batch->List(), statusArea = m_batch->Status();
        if (!m_batch->CheckAll().empty())
            return watched;
        const NoticeClock::time_point first = NoticeClock::now();
        watched.began = first;
        NoticeClock::time_point lastChange = first, keyPressed{};
        std::vector<uint32_t> lastList = person.Read(listArea), lastStatus = person.Read(statusArea);
        size_t results = 0;
        for (int sample = 0;; ++sample)
        {
            const NoticeClock::time_point now = NoticeClock::now();
            if (sample % 10 == 0)
                results = ResultsLogged();
            const bool keyDone = keyPressed != NoticeClock::time_point{} &&
                                 (watched.keyDrawnMs >= 0 || now - keyPressed > kKeyDrawnWithin * 2);
            if ((results >= static_cast<size_t>(kNoticeItems) && keyDone) || now - first > kBatchWithin)
                break;
            std::vector<uint32_t> list = person.Read(listArea), status = person.Read(statusArea);
            if (list != lastList || status != lastStatus)
                lastChange = now;
            else if (results < static_cast<size_t>(kNoticeItems))
                watched.longestStillMs = std::max(watched.longestStillMs, Ms(now - lastChange));
            if (keyPressed != NoticeClock::time_point{} && watched.keyDrawnMs < 0 &&
                BatchOnScreen::SelectedLines(list, listArea.width) > 0)
                watched.keyDrawnMs = Ms(now - keyPressed);
            lastList.swap(list);
            lastStatus.swap(status);
            // Early in the batch: a quiet machine runs the rest in a second,
            // and a row selected near its end may stay below the watched
            // strip (the list follows the checked row) until the batch ends.
            if (keyPressed == NoticeClock::time_point{} &&
                (server.RequestCount() >= static_cast<size_t>(kNoticeItems / 10) ||
                 now - first > std::chrono::seconds(2)))
            {
                keyPressed = NoticeClock::now();
                person.PressKeys({"Down"});
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        watched.allChecked = ResultsLogged() >= static_cast<size_t>(kNoticeItems);
        watched.batchMs = Ms(NoticeClock::now() - first);
        std::printf("%zu checks asked for, %zu results logged in %ld ms, screen still at most %ld ms, key "
                    "drawn after %ld ms\n",
                    server.RequestCount(), results, watched.batchMs, watched.longestStillMs,
                    watched.keyDrawnMs);
        return watched;
    }

    void ExpectDrawnThroughout(const Watched& watched)
    {
        EXPECT_TRUE(watched.allChecked) << "not every result was logged within " << kBatchWithin.count()
                                        << " s, only " << ResultsLogged();
        EXPECT_LE(watched.longestStillMs, Ms(kStillAtMost)) << "ms the screen stood still during the checks";
        EXPECT_GE(watched.keyDrawnMs, 0) << "the Down key was never drawn";
        EXPECT_LE(watched.keyDrawnMs, Ms(kKeyDrawnWithin)) << "ms from the key to its drawing";
    }

    // The service received one notice for each check, in the order of the
    // checks.
    void ExpectEveryNoticeInOrder()
    {
        const size_t count = static_cast<size_t>(kNoticeItems);
        ASSERT_TRUE(program_test::WaitFor([&] { return m_batch->Notices().Received().size() >= count; },
                                          HangMs(6000)))
            << m_batch->Notices().Received().size() << " notices";
        const std::vector<NoticeService::Notice> notices = m_batch->Notices().Received();
        std::vector<std::string> pages, expected;
        for (const NoticeService::Notice& notice : notices)
            pages.push_back(notice.body.substr(0, notice.body.find(':')));
        for (size_t n = 1; n <= count; ++n)
            expected.push_back(wxString::Format("page %03zu", n).ToStdString());
        EXPECT_EQ(expected, pages);
    }

    // What a service that never answers gets: the notices shown before the
    // program gave it up (no answer within its wait) in the order of the
    // checks, then one at a time, each given up after the wait and the
    // others dropped meanwhile: later checks' notices, at most one a wait.
    void ExpectNoticesOfASilentService(NoticeClock::time_point began)
    {
        const std::vector<NoticeService::Notice> notices = m_batch->Notices().Received();
        const long spanMs = Ms(NoticeClock::now() - began);
        ASSERT_FALSE(notices.empty());
        std::vector<int> pages;
        for (const NoticeService::Notice& notice : notices)
        {
            int page = 0;
            EXPECT_EQ(1, std::sscanf(notice.body.c_str(), "page %d:", &page)) << notice.body;
            pages.push_back(page);
        }
        std::string shown;
        for (int page : pages)
            shown += " " + std::to_string(page);
        EXPECT_EQ(1, pages.front()) << "pages:" << shown;
        EXPECT_EQ(pages.end(), std::adjacent_find(pages.begin(), pages.end(), std::greater_equal<int>()))
            << "not in the order of the checks:" << shown;
        size_t run = 1;
        while (run < pages.size() && pages[run] == pages[run - 1] + 1)
            ++run;
        const long waitMs = static_cast<long>(SystemNotice::kAnswerWait.count());
        EXPECT_LE(static_cast<long>(pages.size() - run), 1 + spanMs / waitMs)
            << "more than one notice a wait once the service was given up, in " << spanMs << " ms:" << shown;
    }

    size_t UnansweredLines() const
    {
        const std::vector<wxString> texts = program_test::LogTexts(m_batch->LogFile());
        return static_cast<size_t>(std::count(texts.begin(), texts.end(), wxString(kUnansweredLine)));
    }
};
} // namespace notice_program_test

using notice_program_test::ProgramNoticeTest;

TEST_F(ProgramNoticeTest, CheckAllGoesOnDrawnWhileTheNotificationServiceNeverAnswers)
{
    ASSERT_NO_FATAL_FAILURE(Start(NoticeService::Answer::Never));
    const notice_program_test::Watched watched = CheckAllWatched();
    ExpectDrawnThroughout(watched);
    // The program says once that the service does not answer; the notices'
    // waits end meanwhile, and none says it again.
    EXPECT_TRUE(program_test::WaitFor([&] { return UnansweredLines() > 0; }, HangMs(6000)))
        << "the log never said that the service does not answer";
    ASSERT_EQ(0, m_batch->End());
    ExpectCleanEnd(m_batch->LogFile());
    EXPECT_EQ(1u, UnansweredLines());
    ExpectNoticesOfASilentService(watched.began);
}

TEST_F(ProgramNoticeTest, CheckAllGoesOnDrawnWhileALateServiceGetsEveryNoticeInOrder)
{
    // Each answer comes two seconds after its notice.
    ASSERT_NO_FATAL_FAILURE(Start(NoticeService::Answer::Late, 2000));
    ExpectDrawnThroughout(CheckAllWatched());
    ExpectEveryNoticeInOrder();
    ASSERT_EQ(0, m_batch->End());
    ExpectCleanEnd(m_batch->LogFile());
    EXPECT_EQ(0u, UnansweredLines());
}

TEST_F(ProgramNoticeTest, CheckAllGoesOnDrawnWhileAServiceTakingASecondOverEachNoticeGetsEveryOne)
{
    // One notice after the other, a second over each: the batch's last
    // notices wait minutes for their answers, while answers keep coming.
    ASSERT_NO_FATAL_FAILURE(Start(NoticeService::Answer::OneByOne, 1000));
    ExpectDrawnThroughout(CheckAllWatched());
    ExpectEveryNoticeInOrder();
    // Answers went on for longer than the program's answer wait.
    const size_t beyondTheWait =
        static_cast<size_t>(
            std::chrono::duration_cast<std::chrono::seconds>(SystemNotice::kAnswerWait).count()) +
        2;
    EXPECT_TRUE(program_test::WaitFor([&] { return m_batch->Notices().AnsweredCount() >= beyondTheWait; },
                                      HangMs(12000)))
        << m_batch->Notices().AnsweredCount() << " answered";
    ASSERT_EQ(0, m_batch->End());
    ExpectCleanEnd(m_batch->LogFile());
    EXPECT_EQ(0u, UnansweredLines()) << "a service that answers was said not to";
}
