// The whole program on a desktop of its own whose notification service is the
// test's: one that answers late and one that never answers. "Check all" of
// 200 items on the test's own server, pressed through the display, goes on
// drawn on the screen and a key pressed meanwhile is drawn; the late service
// gets every check's notice in the order of the checks, the silent one the
// first notices in that order, and it costs one log line. (The notices once
// held the whole window while the service answered, 25 s at a time when it
// never did.)
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/datetime.h>
#include <wx/utils.h>

#include "ChildProcess.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "DaemonProcess.h"
#include "DisplayUser.h"
#include "LoopbackServer.h"
#include "NoticeService.h"
#include "ProgramTestSupport.h"
#include "ScreenOfItsOwn.h"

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
// The left part of the list and the status line: the desktop's notices are
// the test's own and show nothing.
constexpr int kNoticeStripWidth = 300;
const char* const kUnansweredLine =
    "The desktop's notification service does not answer; task bar tips may not be shown.";

long Ms(NoticeClock::duration span)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
}

// Runs xdotool on the display the environment names; its first line.
std::string RunXdotool(const std::vector<std::string>& args)
{
    ChildProcess tool;
    if (!tool.Start(FindProgram("xdotool"), args))
        return std::string();
    std::string line;
    tool.ReadLine(line, 10000);
    tool.WaitForExit(10000);
    return line;
}

// Lines of the strip in which a selected row shows: a run of the theme's
// selection blue across the row's name.
int SelectedRowLines(const std::vector<uint32_t>& pixels, int width)
{
    int lines = 0;
    for (size_t start = 0; start + static_cast<size_t>(width) <= pixels.size();
         start += static_cast<size_t>(width))
    {
        int blue = 0;
        for (size_t x = start; x < start + static_cast<size_t>(width); ++x)
        {
            const int r = (pixels[x] >> 16) & 0xff, g = (pixels[x] >> 8) & 0xff, b = pixels[x] & 0xff;
            if (b >= 150 && b >= r + 80 && b >= g + 40)
                ++blue;
        }
        if (blue >= 30)
            ++lines;
    }
    return lines;
}

// What a batch looked like on the screen.
struct Watched
{
    bool allChecked = false;
    long batchMs = 0;
    long longestStillMs = 0; // while the checks went on
    long keyDrawnMs = -1;    // -1: never drawn
};

class ProgramNoticeTest : public program_test::ProgramFixture
{
protected:
    void TearDown() override
    {
        // The program first, then its desktop.
        m_program.reset();
        m_person.reset();
        m_service.Stop();
        if (m_hadDisplay)
            wxSetEnv("DISPLAY", m_oldDisplay);
        else
            wxUnsetEnv("DISPLAY");
        m_screen.reset();
        program_test::ProgramFixture::TearDown();
    }

    // A screen, a window manager and the test's notification service; the
    // program started here shows on that screen and uses that service.
    void StartDesktop(NoticeService::Answer answer, int delayMs = 0)
    {
        m_screen = std::make_unique<ScreenOfItsOwn>("1280x1024x24");
        ASSERT_FALSE(m_screen->Display().empty()) << "Xvfb did not start";
        m_hadDisplay = wxGetEnv("DISPLAY", &m_oldDisplay);
        wxSetEnv("DISPLAY", m_screen->Display());
        ASSERT_TRUE(m_screen->StartWindowManager()) << "openbox did not start";
        std::string why;
        ASSERT_TRUE(m_service.Start(why)) << why;
        m_service.SetAnswer(answer, delayMs);
        m_person = std::make_unique<DisplayUser>(m_screen->Display());
        ASSERT_TRUE(m_person->IsOpen());
    }

    // The program on 200 items of the test's server, none due, with the
    // desktop's notices (the settings' default), its window at the screen's
    // left and the keyboard focus in its list, nothing selected.
    void StartProgram()
    {
        LoopbackServer::SetNoDelay(true);
        m_server = std::make_unique<LoopbackServer>();
        LoopbackServer::SetNoDelay(false);
        ConfigManager writer;
        for (int n = 1; n <= kNoticeItems; ++n)
        {
            const std::string path = "/page/" + std::to_string(n);
            m_server->Script(path, ScriptedResponse::Text("<html><head><title>Page " + std::to_string(n) +
                                                              "</title></head><body><p>Article " +
                                                              std::to_string(n) + "</p></body></html>",
                                                          "text/html; charset=utf-8"));
            ConfigItem item;
            item.guid = wxString::Format("0DA50000-00000000-00000000-%08X", n);
            item.description = wxString::Format("page %03d", n);
            item.address = m_server->WxUrl(path);
            item.last_check = wxDateTime::Now();
            writer.AddOrReplaceItem(item);
        }
        const wxString list = Dir().File("items.config");
        ASSERT_TRUE(writer.WriteConfig(list));
        WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                      "[Interval]\nDays=1\nHours=0\nMinutes=0\n");

        m_program = std::make_unique<ChildProcess>();
        ASSERT_TRUE(Start(*m_program, {"-c", program_test::Utf8(list), "-l", program_test::Utf8(LogFile())}));
        std::vector<std::string> output;
        ASSERT_TRUE(
            m_program->WaitForLine(program_test::kProgramShown, program_test::kProgramStartMs, &output));

        std::string window;
        ASSERT_TRUE(program_test::WaitFor(
            [&]
            {
                window = RunXdotool({"search", "--onlyvisible", "--pid", std::to_string(m_program->Pid())});
                return !window.empty();
            },
            program_test::kProgramStartMs));
        RunXdotool({"windowmove", window, "0", "0"});
        wxRect inside;
        ASSERT_TRUE(program_test::WaitFor(
            [&]
            {
                inside = m_person->WindowArea(std::stoul(window));
                return !inside.IsEmpty() && inside.x < 100 && inside.y < 100;
            },
            10000));
        ASSERT_GE(inside.width, kNoticeStripWidth);
        ASSERT_GE(inside.height, 300);
        m_list = wxRect(inside.x, inside.y + 100, kNoticeStripWidth, inside.height - 160);
        m_status = wxRect(inside.x, inside.GetBottom() - 26, kNoticeStripWidth, 22);
        // A click into the list beside the rows' names gives it the keyboard
        // focus and selects nothing.
        ASSERT_TRUE(m_person->Click(inside.x + 250, m_list.y + 30));
        ASSERT_EQ(0, SelectedRowLines(m_person->Read(m_list), m_list.width));
    }

    // The results the log file has taken.
    size_t ResultsLogged() const
    {
        const std::vector<wxString> texts = program_test::LogTexts(LogFile());
        return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                                 [](const wxString& text)
                                                 { return text.StartsWith("Download success for '"); }));
    }

    // "Check all", pressed; the screen watched until the log file has every
    // result, with Down pressed once the checks are under way.
    Watched CheckAllWatched()
    {
        Watched watched;
        LoopbackServer& server = *m_server;
        if (!m_person->PressKeys({"Alt_L", "F5"}) ||
            !program_test::WaitFor([&] { return server.RequestCount() > 0; }, program_test::kProgramStartMs))
            return watched;
        const NoticeClock::time_point first = NoticeClock::now();
        NoticeClock::time_point lastChange = first, keyPressed{};
        std::vector<uint32_t> lastList = m_person->Read(m_list), lastStatus = m_person->Read(m_status);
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
            std::vector<uint32_t> list = m_person->Read(m_list), status = m_person->Read(m_status);
            if (list != lastList || status != lastStatus)
                lastChange = now;
            else if (results < static_cast<size_t>(kNoticeItems))
                watched.longestStillMs = std::max(watched.longestStillMs, Ms(now - lastChange));
            if (keyPressed != NoticeClock::time_point{} && watched.keyDrawnMs < 0 &&
                SelectedRowLines(list, m_list.width) > 0)
                watched.keyDrawnMs = Ms(now - keyPressed);
            lastList.swap(list);
            lastStatus.swap(status);
            if (keyPressed == NoticeClock::time_point{} &&
                (server.RequestCount() >= static_cast<size_t>(kNoticeItems / 2) ||
                 now - first > std::chrono::seconds(2)))
            {
                keyPressed = NoticeClock::now();
                m_person->PressKeys({"Down"});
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

    // The notices the service received are those of the first checks, in
    // the order of the checks; with every: one for each check.
    void ExpectNoticesInOrder(bool every)
    {
        const size_t count = every ? static_cast<size_t>(kNoticeItems) : 1u;
        ASSERT_TRUE(program_test::WaitFor([&] { return m_service.Received().size() >= count; }, 60000))
            << m_service.Received().size() << " notices";
        const std::vector<NoticeService::Notice> notices = m_service.Received();
        std::vector<std::string> pages, expected;
        for (const NoticeService::Notice& notice : notices)
        {
            pages.push_back(notice.body.substr(0, notice.body.find(':')));
            expected.push_back(wxString::Format("page %03zu", expected.size() + 1).ToStdString());
        }
        EXPECT_EQ(expected, pages);
        if (every)
        {
            EXPECT_EQ(count, notices.size());
        }
    }

    size_t UnansweredLines() const
    {
        const std::vector<wxString> texts = program_test::LogTexts(LogFile());
        return static_cast<size_t>(std::count(texts.begin(), texts.end(), wxString(kUnansweredLine)));
    }

    std::unique_ptr<ScreenOfItsOwn> m_screen;
    bool m_hadDisplay = false;
    wxString m_oldDisplay;
    NoticeService m_service;
    std::unique_ptr<DisplayUser> m_person;
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<ChildProcess> m_program;
    wxRect m_list, m_status;
};
} // namespace notice_program_test

using notice_program_test::ProgramNoticeTest;

TEST_F(ProgramNoticeTest, CheckAllGoesOnDrawnWhileTheNotificationServiceNeverAnswers)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop(NoticeService::Answer::Never));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ExpectDrawnThroughout(CheckAllWatched());
    ExpectNoticesInOrder(false);
    // The program says once that the service does not answer; the notices'
    // waits end meanwhile, and none says it again.
    EXPECT_TRUE(program_test::WaitFor([&] { return UnansweredLines() > 0; }, 60000))
        << "the log never said that the service does not answer";
    ASSERT_EQ(0, EndByKillFile(*m_program));
    ExpectCleanEnd(LogFile());
    EXPECT_EQ(1u, UnansweredLines());
}

TEST_F(ProgramNoticeTest, CheckAllGoesOnDrawnWhileALateServiceGetsEveryNoticeInOrder)
{
    // Each answer comes two seconds after its notice.
    ASSERT_NO_FATAL_FAILURE(StartDesktop(NoticeService::Answer::Late, 2000));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ExpectDrawnThroughout(CheckAllWatched());
    ExpectNoticesInOrder(true);
    ASSERT_EQ(0, EndByKillFile(*m_program));
    ExpectCleanEnd(LogFile());
    EXPECT_EQ(0u, UnansweredLines());
}
