// Where the logging service hands its lines on the GUI thread: the log
// window in the program, a recorder in tests. The window operations have
// no effect on a sink without a window.
#pragma once

#include <deque>

#include <wx/string.h>

class DownloadThread;
class PingThread;
class wxTopLevelWindow;

// One queued message; level and kind pass through unchanged.
struct LogEntry
{
    int kind = 0;  // LOG_MSG_TYPE_NONE
    int level = 0; // LOG_LEVEL_DEFAULT
    wxString line;
};

class LogSink
{
public:
    virtual ~LogSink() = default;

    // One finished line "[time]: text\n" with the caller's level and kind.
    virtual void AppendLog(const wxString& line, int level, int kind) = 0;
    // What the service queued since its last hand-over, in order.
    virtual void AppendLogs(const std::deque<LogEntry>& entries)
    {
        for (const LogEntry& entry : entries)
            AppendLog(entry.line, entry.level, entry.kind);
    }
    // The same once the display is gone: where the lines are kept beyond
    // the window (the log file) alone. A sink without a window takes them as
    // always.
    virtual void AppendLogsWithoutWindow(const std::deque<LogEntry>& entries) { AppendLogs(entries); }
    // Raw libcurl debug text.
    virtual void AppendCurlLog(const wxString& text) = 0;

    // The window behind the sink, if there is one.
    virtual wxTopLevelWindow* GetSinkWindow() { return nullptr; }
    virtual void SetDownloadThread(DownloadThread* /*thread*/) {}
    virtual void SetPingThread(PingThread* /*thread*/) {}
    virtual void ApplyColours() {}
    // The log file now lives at path (moved there): later lines go to it,
    // and nothing already in it is dropped or backed up.
    virtual void SetLogFilePath(const wxString& /*path*/) {}
    virtual void SaveDlgSettings() {}
    // From now on the sink reads no setting (the store is gone).
    virtual void DisableConfigAccess() {}

    // Ends the sink: a window asks for the toolkit's deferred destruction.
    virtual void DestroySink() { delete this; }
};
