// The whole program on a desktop of its own (a virtual screen, a window
// manager, the desktop's notification service), looked at as a person sees
// it: items on a loopback server of its own, "Check all" pressed through the
// display, the screen read back while the checks go on and a key pressed
// meanwhile. The drawing test judges its figures, the drawing benchmark
// prints them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "NoticeService.h"
#include "NotificationDaemon.h"
#include "TestLimits.h"

class ChildProcess;
class ConfigItem;
class DisplayUser;
class LoopbackServer;
class ScreenOfItsOwn;

class BatchOnScreen
{
public:
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::milliseconds;

    struct Sample
    {
        Clock::time_point at;
        size_t requests = 0;
        bool changed = false; // the list or the status line differs from the sample before
    };

    // What a watch saw.
    struct Figures
    {
        std::vector<Sample> samples;
        Clock::time_point firstCheck, watchedUntil;
        size_t firstRequests = 0;
        size_t started = 0;      // checks started by the end of the watch
        size_t changes = 0;      // samples that saw the screen changed
        long longestWaitMs = -1; // the longest a started check waited to be drawn
        long keyMs = -1;         // from the key to its drawing; -1: never drawn
        bool keyPressed = false;
        long watchedMs = 0;
        double framesPerSecond = 0; // changes drawn per second of the watch
    };

    struct Plan
    {
        // How long the checks are watched at most; the batch may go on.
        Milliseconds watched{6000};
        // Down is pressed this long after the first check, once the quiet
        // time that follows the key starting them has passed, or when this
        // many checks started (0: only by the time); the watch goes on
        // until it was drawn, for the watched time at most.
        Milliseconds keyAfter{2500};
        size_t keyAtRequests = 0;
        // Between two readings of the screen.
        Milliseconds sampleEvery{30};
    };

    // program: the program's file; dataDir: its per-user data folder (with
    // separator), where its settings and kill file go; work: a folder for
    // the item list, the log file and the program's working folder.
    BatchOnScreen(std::string program, wxString dataDir, wxString work);
    ~BatchOnScreen();
    BatchOnScreen(const BatchOnScreen&) = delete;
    BatchOnScreen& operator=(const BatchOnScreen&) = delete;

    // Each returns an empty text when done, else what went wrong.
    // A screen, a window manager and a notification service of its own;
    // the programs started meanwhile show on that screen. The service is
    // dunst, which shows the notices at the screen's right; or, given an
    // answer, the test's own, which shows nothing and answers each notice so
    // (Late: delayMs after it) and tells what it received: Notices().
    std::string StartDesktop();
    std::string StartDesktop(NoticeService::Answer answer, int delayMs = 0);
    // The screen and its window manager alone, without a notification
    // service; the program's session bus is the test's affair.
    std::string StartScreen();
    // The program on that many items of the server, none due, its window at
    // the screen's left (away from the notices) and the keyboard focus in
    // its list, nothing selected. throughProxy: the server is the proxy too,
    // with the user name "me", whose password the program asks its keyring
    // for. misc: more lines of the settings' group "Misc"; the settings file
    // ends with moreSettings.
    std::string StartProgram(int items, bool throughProxy = false, const std::string& misc = std::string(),
                             const std::string& moreSettings = std::string());
    // The program's standard error goes to this file instead of the one of
    // the test's programs, whose toolkit complaints fail the test: for a
    // test that judges them itself. Set before StartProgram.
    void KeepErrorsIn(const std::string& file) { m_errorFile = file; }
    // Settings of the items that StartProgram writes, beyond their address
    // and name: set before it, given each item and its number from 1.
    void AdjustItems(std::function<void(ConfigItem&, int)> adjust) { m_adjust = std::move(adjust); }
    // Every page of the server comes in pieces, a tenth of a second apart:
    // a batch is still under way seconds after it began.
    void SlowPages();
    // "Check all" pressed: its first check reached the server.
    std::string CheckAll();
    // Reads the screen while the checks go on; the key is pressed as the
    // plan says.
    Figures Watch(const Plan& plan);
    // Ends the program through its kill file: its exit status.
    int End();
    // Ends the screen under the program, as a display manager ends it: the
    // person at the display leaves first.
    void EndScreen();
    // Once it ended: what it printed after the line that its window was
    // shown (each message box it showed, unattended).
    std::vector<std::string> OutputAfterTheWindow();

    // The program's process, 0 before it started, and how many times
    // StartProgram looked for its window among those on the screen so far:
    // both safe to read from another thread.
    int ProgramPid() const { return m_pid.load(); }
    size_t WindowSearches() const { return m_windowSearches.load(); }
    // The screen, once started: its window manager can be held.
    ScreenOfItsOwn& Screen() { return *m_screen; }

    LoopbackServer& Server() { return *m_server; }
    // The program, once started: to send it a signal.
    ChildProcess& Program() { return *m_child; }
    DisplayUser& Person() { return *m_person; }
    // The test's own service, once StartDesktop was given an answer.
    const NoticeService& Notices() const { return *m_service; }
    wxString LogFile() const { return m_work + "/run.log"; }
    // The whole window, and the strip of the list and of the status line
    // whose changes count.
    wxRect Window() const { return wxRect(0, 0, m_inside.GetRight() + 1, m_inside.GetBottom() + 1); }
    wxRect List() const { return m_list; }
    wxRect Status() const { return m_status; }
    // Lines of the list's strip in which a selected row shows: on the
    // screen now, or in pixels read from it before.
    int SelectedLines() const;
    static int SelectedLines(const std::vector<uint32_t>& listPixels, int width);
    // The first such line in pixels read from the screen (a menu's chosen
    // entry shows the same), -1 for none.
    static int FirstSelectedLine(const std::vector<uint32_t>& pixels, int width);
    // The first line of the list's strip in which a selected row shows, -1
    // for none.
    int FirstSelectedLine() const;

    // The left part of the list and the status line, where the rows'
    // pictures and names are: the notices of the desktop show at the
    // screen's right.
    static constexpr int kStripWidth = 300;
    static constexpr int kStartMs = kProgramStartMs;
    // After a person's key in the list, the list keeps what it did in view
    // this long before it follows the checked rows again: checks started
    // meanwhile are drawn once it follows.
    static constexpr int kListRestMs = 2000;

private:
    class ScopedDisplay;

    // What a key that showed no effect says of where keys went: the
    // windows with the keyboard's focus and the program's.
    std::string KeyboardFocus() const;
    // The screen, its window manager, the notification service that
    // startNotices starts, and the person at the display.
    std::string StartDesktopWith(const std::function<bool(std::string& why)>& startNotices);

    std::string m_program;
    wxString m_dataDir, m_work;
    std::unique_ptr<ScreenOfItsOwn> m_screen;
    std::unique_ptr<ScopedDisplay> m_display;
    NotificationDaemon m_notices;
    std::unique_ptr<NoticeService> m_service;
    std::unique_ptr<DisplayUser> m_person;
    std::unique_ptr<LoopbackServer> m_server;
    std::unique_ptr<ChildProcess> m_child;
    wxRect m_inside, m_list, m_status;
    // The program's window, by number, once found.
    std::string m_window;
    int m_items = 0;
    std::function<void(ConfigItem&, int)> m_adjust;
    std::string m_errorFile;
    std::atomic<int> m_pid{0};
    std::atomic<size_t> m_windowSearches{0};
};
