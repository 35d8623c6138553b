// Records what the program logs, in order, with level and kind, without a
// log window. While a LogCapture lives, LogManager::Instance() is a fresh
// logging service whose sink is this recorder; the destructor deletes that
// service again. (Without a LogCapture, tests log into a sink that drops
// everything, so no test builds the log window by accident.)
//
//   LogCapture log;
//   DoSomething();
//   EXPECT_TRUE(log.Contains("Configuration saved."));
//   EXPECT_EQ(LOG_LEVEL_RED, log.Entries().back().level);
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "LogManager.h"
#include "TestLimits.h"

struct CapturedLog
{
    wxString line; // "[date time]: text\n" as the service queued it
    wxString text; // the caller's text
    int level = LOG_LEVEL_DEFAULT;
    int kind = LOG_MSG_TYPE_NONE;
};

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged so far (flushes the queues first; GUI thread).
    const std::vector<CapturedLog>& Entries();
    std::vector<wxString> Texts();
    const std::vector<wxString>& CurlTexts();

    // What the sink has received, without flushing the queues.
    size_t DeliveredCount() const;

    // Whether some text contains the fragment (optionally at a level).
    bool Contains(const wxString& fragment);
    bool Contains(const wxString& fragment, int level);
    size_t CountLevel(int level);

    // Runs the event loop, without flushing by hand, until some text contains
    // the fragment: lines from worker threads arrive through the timer.
    bool WaitFor(const wxString& fragment, int timeoutMs = kEffectMs);
    // Likewise until the sink holds at least count messages.
    bool WaitForCount(size_t count, int timeoutMs = kEffectMs);

    void Clear();

    struct State;

private:
    std::shared_ptr<State> m_state;
    LogManager::SinkFactory m_previousFactory;
};
