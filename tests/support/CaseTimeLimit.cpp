#include "CaseTimeLimit.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include "TestApp.h"
#include "TestLimits.h"

namespace
{
using Clock = std::chrono::steady_clock;

constexpr const char* kVariable = "ZVN_CASE_SECONDS";

// The limit the environment sets; 0 for none.
long LimitSeconds()
{
    const char* value = std::getenv(kVariable);
    if (value == nullptr)
        return 0;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    return (end != value && *end == '\0' && seconds > 0) ? seconds : 0;
}

// Watches the running case from a thread of its own: the case's thread may
// be the one that hangs.
class Watcher : public ::testing::EmptyTestEventListener
{
public:
    explicit Watcher(long seconds) : m_seconds(seconds) {}

    void OnTestProgramStart(const ::testing::UnitTest&) override
    {
        if (m_seconds <= 0)
            return;
        // Made with every signal blocked, which it keeps: the process's
        // signals go to the main thread alone, as the program's tests check.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        m_thread = std::thread(&Watcher::Watch, this);
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_case = std::string(info.test_suite_name()) + "." + info.name();
        m_deadline = Clock::now() + std::chrono::seconds(m_seconds);
        m_running = true;
        m_changed.notify_all();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_changed.notify_all();
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    // Seconds left of the running case's limit; -1 when none runs or there
    // is no limit.
    long SecondsLeft()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_seconds <= 0 || !m_running)
            return -1;
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::seconds>(m_deadline - Clock::now()).count());
    }

    long Seconds() const { return m_seconds; }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop)
        {
            if (!m_running)
            {
                m_changed.wait(lock);
                continue;
            }
            const Clock::time_point deadline = m_deadline;
            if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_running && !m_stop &&
                m_deadline == deadline)
                Hung();
        }
    }

    // Says what hung and ends the program: the case cannot be ended from
    // here, and the next would start beside it.
    [[noreturn]] void Hung()
    {
        std::string report = "\n[  HUNG    ] " + m_case + " did not end within its limit of " +
                             std::to_string(m_seconds) + " s (" + kVariable + ").\n";
        for (const std::string& dialog : OpenModalDialogs())
            report += "[  HUNG    ] A modal dialog was open: " + dialog + "\n";
        report += "[  FAILED  ] " + m_case + "\n";
        std::fflush(stdout);
        std::fputs(report.c_str(), stdout);
        std::fflush(stdout);
        std::_Exit(EXIT_FAILURE);
    }

    const long m_seconds;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    std::string m_case;
    Clock::time_point m_deadline;
    bool m_running = false;
    bool m_stop = false;
};

Watcher* g_watcher = nullptr;
} // namespace

::testing::TestEventListener* CaseTimeLimit::Listener()
{
    g_watcher = new Watcher(LimitSeconds());
    return g_watcher;
}

std::string CaseTimeLimit::ForCasesItRuns()
{
    const long left = g_watcher != nullptr ? g_watcher->SecondsLeft() : -1;
    if (left < 0)
        return std::string();
    // Time to read and print what they printed: the quiet duration of a case.
    const long margin = std::max(1L, g_watcher->Seconds() / kHangScale);
    return std::to_string(std::max(1L, left - margin));
}
