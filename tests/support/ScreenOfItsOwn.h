// A virtual X server with one screen of a chosen size, for tests of how the
// windows behave on a screen other than the one the test runs on (the
// toolkit squeezes a window into a smaller screen, and windows size
// themselves after the screen they are on; a window manager stacks windows
// as a desktop does): such a test starts this test program again there,
// with only the cases it names. A test of the whole program starts the
// program there, with a desktop of the test's choosing.
#pragma once

#include <string>
#include <sys/types.h>

class ScreenOfItsOwn
{
public:
    // size as Xvfb takes it, e.g. "1024x768x24". The server picks its own
    // display number, so that servers started at once never collide.
    explicit ScreenOfItsOwn(const std::string& size);
    ~ScreenOfItsOwn();
    ScreenOfItsOwn(const ScreenOfItsOwn&) = delete;
    ScreenOfItsOwn& operator=(const ScreenOfItsOwn&) = delete;

    // ":N", empty when the server did not start.
    const std::string& Display() const { return m_display; }

    // Starts a window manager (openbox) on the screen, as a desktop has one;
    // false when it is not running within a few seconds. session: the
    // session it joins (SESSION_MANAGER's value), whose end ends it, as a
    // desktop's window manager is one of its session; empty for none.
    bool StartWindowManager(const std::string& session = std::string());
    // Starts twm instead, a window manager that announces no frame, with
    // the startup file given; false when it is not running. It tells
    // nothing once it manages the screen: a window it framed shows that.
    bool StartTwm(const std::string& startupFile);
    // Ends the window manager: the screen is as before it started.
    void EndWindowManager();
    // Stops the window manager's process where it is (a window manager that
    // does not answer for a while), or lets it go on; false when there is
    // none. It is stopped only where it holds no part of the display for
    // itself: a window manager holds the whole display for moments of its
    // work, and stopped in one it would keep every program off the display,
    // the one under test and the test's own connections too.
    bool PauseWindowManager(bool paused);
    // Whether a program started on the display now gets its first answer
    // within timeoutMs.
    bool Answers(int timeoutMs) const;

    // Ends the server, as a display manager ends it after the session:
    // every program on it loses its display.
    void EndServer();

    // Runs the cases of this test program the filter names on this screen,
    // in English and in German, with the variable mark set when given (cases
    // that run only there skip without it) and no screenshots taken; fails
    // the calling test unless each time all of them ran (as many as cases)
    // and passed.
    void ExpectOwnCasesPassInEnglishAndGerman(const std::string& filter, const char* mark, int cases) const;

private:
    // One such run in a language ("" for English, else as ZVN_TEST_LANGUAGE
    // takes it): whether it ended well; printed gets what it printed.
    bool RunOwnCases(const std::string& filter, const char* mark, const std::string& language,
                     std::string& printed) const;

    pid_t m_pid = -1;
    pid_t m_windowManager = -1;
    std::string m_display; // ":N", empty when the server did not start
};
