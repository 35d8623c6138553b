#include "ScreenOfItsOwn.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "OwnCase.h"
#include "TempDir.h"
#include "TestLimits.h"

ScreenOfItsOwn::ScreenOfItsOwn(const std::string& size)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const int null = ::open("/dev/null", O_WRONLY);
    std::string why;
    m_pid = SpawnDaemon(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp", "-noreset"},
        EnvironmentWith({}), -1, null, null, why);
    ::close(fds[1]);
    ::close(null);
    // The server writes its display number once it takes clients.
    pollfd ready{fds[0], POLLIN, 0};
    char number[16] = {};
    if (m_pid > 0 && ::poll(&ready, 1, kHelperStartMs) == 1 && ::read(fds[0], number, sizeof number - 1) > 0)
        m_display = ":" + std::to_string(std::strtol(number, nullptr, 10));
    ::close(fds[0]);
}

ScreenOfItsOwn::~ScreenOfItsOwn()
{
    EndWindowManager();
    TerminateDaemon(m_pid);
}

bool ScreenOfItsOwn::StartWindowManager(const std::string& session)
{
    // One that ended with its session is done with.
    if (m_windowManager > 0 && DaemonExited(m_windowManager))
        m_windowManager = -1;
    if (m_display.empty() || m_windowManager > 0)
        return false;
    // Openbox runs its start-up command once it manages the screen.
    const TempDir folder;
    const std::string started = std::string(folder.File("started").utf8_str());
    const int null = ::open("/dev/null", O_WRONLY);
    std::string why;
    std::vector<std::string> command = {"openbox", "--startup", "touch " + started};
    std::vector<std::pair<std::string, std::string>> variables = {{"DISPLAY", m_display}};
    if (session.empty())
        command.insert(command.begin() + 1, "--sm-disable");
    else
        variables.emplace_back("SESSION_MANAGER", session);
    m_windowManager =
        SpawnDaemon(command, EnvironmentWith(variables, {"SESSION_MANAGER"}), -1, null, null, why);
    ::close(null);
    for (int waited = 0; m_windowManager > 0 && waited < kHelperStartMs; waited += 20)
    {
        if (::access(started.c_str(), F_OK) == 0)
            return true;
        if (DaemonExited(m_windowManager))
            break;
        ::poll(nullptr, 0, 20);
    }
    return false;
}

bool ScreenOfItsOwn::StartTwm(const std::string& startupFile)
{
    if (m_display.empty() || m_windowManager > 0)
        return false;
    const int null = ::open("/dev/null", O_WRONLY);
    std::string why;
    m_windowManager = SpawnDaemon({"twm", "-f", startupFile}, EnvironmentWith({{"DISPLAY", m_display}}), -1,
                                  null, null, why);
    ::close(null);
    return m_windowManager > 0 && !DaemonExited(m_windowManager);
}

void ScreenOfItsOwn::EndWindowManager()
{
    // A stopped process ends only once it goes on.
    if (m_windowManager > 0)
        ::kill(m_windowManager, SIGCONT);
    TerminateDaemon(m_windowManager);
}

void ScreenOfItsOwn::EndServer()
{
    TerminateDaemon(m_pid);
}

bool ScreenOfItsOwn::PauseWindowManager(bool paused)
{
    if (m_windowManager <= 0)
        return false;
    if (!paused)
        return ::kill(m_windowManager, SIGCONT) == 0;
    // openbox holds the display while it takes a window under its care or
    // reads its icons, which on a busy machine may come just as the test
    // stops it: stopped in such a moment, it goes on until it lets go, and
    // is stopped again.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHelperStartMs);
    while (std::chrono::steady_clock::now() < end)
    {
        if (::kill(m_windowManager, SIGSTOP) != 0 ||
            !PollUntil([this] { return ProcessState(m_windowManager) == 'T'; }, kEffectMs))
            break;
        // Asked twice: by the second answer the server has taken what the
        // window manager sent before it stopped, a grab of the display too.
        if (Answers(kEffectMs) && Answers(kEffectMs))
            return true;
        ::kill(m_windowManager, SIGCONT);
        // Its moment's work done, it lets go.
        Answers(kHelperStartMs);
    }
    ::kill(m_windowManager, SIGCONT);
    return false;
}

bool ScreenOfItsOwn::Answers(int timeoutMs) const
{
    ChildProcess tool;
    std::string line;
    return tool.Start(FindProgram("xprop"), {"-display", m_display, "-root", "_NET_SUPPORTING_WM_CHECK"}) &&
           tool.ReadLine(line, timeoutMs);
}

bool ScreenOfItsOwn::RunOwnCases(const std::string& filter, const char* mark, const std::string& language,
                                 std::string& printed) const
{
    std::vector<std::pair<std::string, std::string>> variables = {{"DISPLAY", m_display}};
    if (mark != nullptr)
        variables.emplace_back(mark, "1");
    std::vector<std::string> dropped = {"ZVN_SCREENSHOT_DIR"};
    if (!language.empty())
        variables.emplace_back("ZVN_TEST_LANGUAGE", language);
    else
        dropped.emplace_back("ZVN_TEST_LANGUAGE");
    return ::RunOwnCases(filter, variables, dropped, printed);
}

void ScreenOfItsOwn::ExpectOwnCasesPassInEnglishAndGerman(const std::string& filter, const char* mark,
                                                          int cases) const
{
    ASSERT_FALSE(m_display.empty()) << "Xvfb did not start";
    const std::string passed = "[  PASSED  ] " + std::to_string(cases) + (cases == 1 ? " test." : " tests.");
    for (const char* language : {"", "de_DE"})
    {
        SCOPED_TRACE(*language ? language : "English");
        std::string printed;
        EXPECT_TRUE(RunOwnCases(filter, mark, language, printed)) << printed;
        // None skipped, and the filter named them all.
        EXPECT_NE(std::string::npos, printed.find(passed)) << printed;
    }
}
