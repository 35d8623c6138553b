// The whole program on a desktop of its own (a virtual screen, a window
// manager, the desktop's notification service), looked at as a person sees
// it: 200 items on the test's own server, "Check all" pressed through the
// display, and the screen read back while the checks go on. Every check's
// start is drawn in the list and the status line within a second, a key
// pressed meanwhile is drawn within half a second, and the log file takes
// each result as it comes. (The toolkit's own state is no proof: it changed
// while nothing was drawn.)
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "ChildProcess.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "DaemonProcess.h"
#include "DisplayCapture.h"
#include "DisplayUser.h"
#include "LoopbackServer.h"
#include "NotificationDaemon.h"
#include "ProgramTestSupport.h"
#include "ScreenOfItsOwn.h"
#include "Screenshot.h"

using namespace program_test;

// Named: a unity build puts this beside the other tests of the program.
namespace drawing_test
{
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kItems = 200;
// How long the checks are watched; the batch may go on after it.
constexpr milliseconds kWatched(6000);
// The longest a started check may wait to be drawn.
constexpr milliseconds kDrawnWithin(1000);
// The longest a key may wait to be drawn, and when into the checks it is
// pressed: after the quiet time that follows the key starting them.
constexpr milliseconds kKeyDrawnWithin(500);
constexpr milliseconds kKeyAfter(2500);
// The left part of the list and the status line, where the rows' pictures
// and names are: the notices of the desktop show at the screen's right.
constexpr int kStripWidth = 300;

// Runs xdotool on the display the environment names; its first line.
std::string Xdotool(const std::vector<std::string>& args)
{
    ChildProcess tool;
    if (!tool.Start(FindProgram("xdotool"), args))
        return std::string();
    std::string line;
    tool.ReadLine(line, 10000);
    tool.WaitForExit(10000);
    return line;
}

// A variable of this process's environment, which the programs started
// here inherit, set for the test's time.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        m_had = wxGetEnv(name, &m_old);
        wxSetEnv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            wxSetEnv(m_name, m_old);
        else
            wxUnsetEnv(m_name);
    }

private:
    wxString m_name, m_old;
    bool m_had = false;
};

// Lines of the strip in which a selected row shows: a run of the theme's
// selection blue across the row's name.
int SelectedLines(const std::vector<uint32_t>& pixels, int width)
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

class ProgramDrawingTest : public ProgramFixture
{
protected:
    void TearDown() override
    {
        // The program first, then its desktop.
        m_program.reset();
        m_person.reset();
        m_notices.Stop();
        m_display.reset();
        m_screen.reset();
        ProgramFixture::TearDown();
    }

    // A screen, a window manager and a notification service of the test's
    // own; the programs started here show on that screen.
    void StartDesktop()
    {
        m_screen = std::make_unique<ScreenOfItsOwn>("1280x1024x24");
        ASSERT_FALSE(m_screen->Display().empty()) << "Xvfb did not start";
        m_display = std::make_unique<ScopedVariable>("DISPLAY", m_screen->Display());
        ASSERT_TRUE(m_screen->StartWindowManager()) << "openbox did not start";
        std::string why;
        ASSERT_TRUE(m_notices.Start(why, m_screen->Display())) << why;
        m_person = std::make_unique<DisplayUser>(m_screen->Display());
        ASSERT_TRUE(m_person->IsOpen());
    }

    // The program on 200 items of the test's server, none due, its window
    // at the screen's left (away from the notices) and the keyboard focus
    // in its list, nothing selected.
    void StartProgram()
    {
        // Pages answered without waiting for the client's delayed ACK: the
        // checks come as fast as the program takes them.
        LoopbackServer::SetNoDelay(true);
        m_server = std::make_unique<LoopbackServer>();
        LoopbackServer::SetNoDelay(false);
        ConfigManager writer;
        for (int n = 1; n <= kItems; ++n)
        {
            const std::string path = "/page/" + std::to_string(n);
            m_server->Script(path, ScriptedResponse::Text("<html><head><title>Page " + std::to_string(n) +
                                                              "</title></head><body><p>Article " +
                                                              std::to_string(n) + "</p></body></html>",
                                                          "text/html; charset=utf-8"));
            ConfigItem item;
            item.guid = wxString::Format("0DA40000-00000000-00000000-%08X", n);
            item.description = wxString::Format("page %03d", n);
            item.address = m_server->WxUrl(path);
            // Checked just now: nothing is due, only "Check all" checks.
            item.last_check = wxDateTime::Now();
            writer.AddOrReplaceItem(item);
        }
        const wxString list = Dir().File("items.config");
        ASSERT_TRUE(writer.WriteConfig(list));
        WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                      "[Interval]\nDays=1\nHours=0\nMinutes=0\n");

        m_program = std::make_unique<ChildProcess>();
        ASSERT_TRUE(Start(*m_program, {"-c", Utf8(list), "-l", Utf8(LogFile())}));
        std::vector<std::string> output;
        ASSERT_TRUE(m_program->WaitForLine(kProgramShown, kProgramStartMs, &output));
        EXPECT_EQ(std::vector<std::string>{kProgramShown}, output) << "no message box";

        std::string window;
        ASSERT_TRUE(WaitFor(
            [&]
            {
                window = Xdotool({"search", "--onlyvisible", "--pid", std::to_string(m_program->Pid())});
                return !window.empty();
            },
            kProgramStartMs));
        Xdotool({"windowmove", window, "0", "0"});
        ASSERT_TRUE(WaitFor(
            [&]
            {
                m_inside = m_person->WindowArea(std::stoul(window));
                return !m_inside.IsEmpty() && m_inside.x < 100 && m_inside.y < 100;
            },
            10000))
            << "where the window is: " << m_inside.x << "," << m_inside.y;
        ASSERT_GE(m_inside.width, kStripWidth);
        ASSERT_GE(m_inside.height, 300);
        // Below the menu bar and the tool bar, above the status line; and
        // the status line at the window's foot.
        m_list = wxRect(m_inside.x, m_inside.y + 100, kStripWidth, m_inside.height - 160);
        m_status = wxRect(m_inside.x, m_inside.GetBottom() - 26, kStripWidth, 22);

        // A click into the list beside the rows' names gives it the keyboard
        // focus and selects nothing.
        ASSERT_TRUE(m_person->Click(m_inside.x + 250, m_list.y + 30));
        ASSERT_EQ(0, SelectedLines(m_person->Read(m_list), m_list.width)) << "no row is selected";
    }

    // "Check all", pressed: true once its first check reached the server.
    bool CheckAll()
    {
        return m_person->PressKeys({"Alt_L", "F5"}) &&
               WaitFor([&] { return m_server->RequestCount() > 0; }, kProgramStartMs);
    }

    std::unique_ptr<ScreenOfItsOwn> m_screen;
    std::unique_ptr<ScopedVariable> m_display;
    NotificationDaemon m_notices;
    std::unique_ptr<DisplayUser> m_person;
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<ChildProcess> m_program;
    wxRect m_inside, m_list, m_status;
};

struct Sample
{
    Clock::time_point at;
    size_t requests = 0;
    bool changed = false; // the list or the status line differs from the sample before
};
} // namespace drawing_test

using namespace drawing_test;

TEST_F(ProgramDrawingTest, CheckAllIsDrawnAsItGoesAndAKeyPressedMeanwhileAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    DisplayUser& person = *m_person;
    LoopbackServer& server = *m_server;
    const wxRect list = m_list, status = m_status;

    ASSERT_TRUE(CheckAll()) << "Check all started";
    const Clock::time_point firstCheck = Clock::now();
    const size_t firstRequests = server.RequestCount();
    Clock::time_point keyPressed{}, keyDrawn{};
    std::vector<Sample> samples;
    std::vector<uint32_t> lastList = person.Read(list), lastStatus = person.Read(status);
    const auto watching = [&]
    {
        const Clock::time_point now = Clock::now();
        if (keyPressed != Clock::time_point{} && keyDrawn == Clock::time_point{} &&
            now - keyPressed < kWatched)
            return true;
        return now - firstCheck < kWatched && server.RequestCount() < static_cast<size_t>(kItems);
    };
    while (watching())
    {
        Sample sample;
        sample.requests = server.RequestCount();
        std::vector<uint32_t> nowList = person.Read(list), nowStatus = person.Read(status);
        sample.at = Clock::now();
        sample.changed = nowList != lastList || nowStatus != lastStatus;
        if (keyPressed != Clock::time_point{} && keyDrawn == Clock::time_point{} &&
            SelectedLines(nowList, list.width) > 0)
            keyDrawn = sample.at;
        samples.push_back(sample);
        lastList.swap(nowList);
        lastStatus.swap(nowStatus);
        // A person presses Down once the checks are well under way, and the
        // quiet time after the key that started them has passed (or the
        // batch is half done).
        if (keyPressed == Clock::time_point{} &&
            (sample.at - firstCheck > kKeyAfter || sample.requests >= static_cast<size_t>(kItems / 2)))
        {
            ASSERT_EQ(0, SelectedLines(lastList, list.width)) << "no row is selected before the key";
            keyPressed = Clock::now();
            ASSERT_TRUE(person.PressKeys({"Down"}));
        }
        std::this_thread::sleep_for(milliseconds(30));
    }
    const Clock::time_point watchedUntil = Clock::now();
    const auto ms = [](Clock::duration span)
    { return static_cast<long>(std::chrono::duration_cast<milliseconds>(span).count()); };

    // Every check's start is drawn within a second: the next change on the
    // screen comes no later (the first check counts from the moment its
    // request was seen, each later one from the sample that saw it).
    ASSERT_GE(samples.size(), 2u);
    ASSERT_GE(samples.back().requests, 10u) << "the checks went on";
    std::vector<Clock::time_point> starts{firstCheck}, changes;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        if (samples[i].requests > (i == 0 ? firstRequests : samples[i - 1].requests))
            starts.push_back(samples[i].at);
        if (samples[i].changed)
            changes.push_back(samples[i].at);
    }
    long longestWait = 0;
    for (const Clock::time_point start : starts)
    {
        const auto next = std::lower_bound(changes.begin(), changes.end(), start);
        longestWait = std::max(longestWait, ms((next == changes.end() ? watchedUntil : *next) - start));
    }
    std::printf(
        "%zu checks started in %ld ms, %zu changes drawn in %zu samples, longest wait %ld ms; key drawn "
        "after %ld ms\n",
        samples.back().requests, ms(watchedUntil - firstCheck), changes.size(), samples.size(), longestWait,
        keyDrawn == Clock::time_point{} ? -1L : ms(keyDrawn - keyPressed));
    EXPECT_LE(longestWait, ms(kDrawnWithin))
        << "a started check waited this long (ms) to be drawn; " << changes.size() << " changes drawn in "
        << samples.size() << " samples while " << samples.back().requests << " checks started";

    // The key is drawn at once.
    ASSERT_NE(Clock::time_point{}, keyPressed);
    EXPECT_NE(Clock::time_point{}, keyDrawn) << "the Down key was never drawn";
    if (keyDrawn != Clock::time_point{})
        EXPECT_LE(ms(keyDrawn - keyPressed), ms(kKeyDrawnWithin)) << "ms from the key to its drawing";

    // The log file took the result of every check that had ended a second
    // before: Check all starts a check once the one before ended.
    size_t ended = 0;
    for (const Sample& sample : samples)
        if (watchedUntil - sample.at >= kDrawnWithin && sample.requests > 0)
            ended = sample.requests - 1;
    const std::vector<wxString> logged = LogTexts(LogFile());
    std::vector<size_t> missing;
    for (size_t n = 1; n <= ended; ++n)
    {
        const wxString line = "Download success for '" + server.WxUrl("/page/" + std::to_string(n)) + "'";
        if (std::none_of(logged.begin(), logged.end(),
                         [&](const wxString& text) { return text.StartsWith(line); }))
            missing.push_back(n);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " of the " << ended
                                 << " results due are missing from the log file, the first of page "
                                 << (missing.empty() ? 0 : missing.front());

    // The kill file ends it in the middle of the batch.
    ASSERT_EQ(0, EndByKillFile(*m_program));
    ExpectCleanEnd(LogFile());
}

TEST_F(ProgramDrawingTest, ScreenshotOfABatch)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(CheckAll());
    // The list follows the checked row, the status line says what is done.
    ASSERT_TRUE(WaitFor([&] { return m_server->RequestCount() >= 40; }, 60000));
    const wxRect window(0, 0, m_inside.GetRight() + 1, m_inside.GetBottom() + 1);
    EXPECT_TRUE(SaveDisplayArea(window, "program-check-all"));
    ASSERT_TRUE(m_person->PressKeys({"Down"}));
    ASSERT_TRUE(WaitFor([&] { return SelectedLines(m_person->Read(m_list), m_list.width) > 0; }, 5000));
    EXPECT_TRUE(SaveDisplayArea(window, "program-check-all-key-pressed"));
    ASSERT_EQ(0, EndByKillFile(*m_program));
}
