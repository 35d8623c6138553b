// The program's one logging service. Any thread calls AddLog; the line is
// time-stamped and queued under a lock, and a 100 ms timer on the GUI thread
// hands everything queued to the sink (the log window, which also writes the
// log file). Callers never touch the GUI. Secrets (cookie values,
// authorisation headers) are hidden before a text is queued, so no sink ever
// sees them (SecretRedaction.h).
#pragma once

#include <ctime>

#include <deque>
#include <functional>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "LogSink.h"
#include "singleton.h"

class DownloadThread;
class PingThread;
class wxDateTime;
class wxTimer;
class wxTimerEvent;

// Values, not bits.
enum LogLevel
{
    LOG_LEVEL_DEFAULT = 0,
    LOG_LEVEL_GREEN = 1,
    LOG_LEVEL_YELLOW = 2,
    LOG_LEVEL_RED = 4
};

// One bit per kind of message.
enum LogMsgType
{
    LOG_MSG_TYPE_NONE = 0,
    LOG_MSG_TYPE_FILE_WIN_OPS = 1,
    LOG_MSG_TYPE_QUEUING = 2,
    LOG_MSG_TYPE_CONVERSION = 4,
    LOG_MSG_TYPE_APPLY_IGNORES = 8,
    LOG_MSG_TYPE_STATS = 16,
    LOG_MSG_TYPE_RESULT_DETAILS = 32,
    LOG_MSG_TYPE_HEADER = 64,
    LOG_MSG_TYPE_COOKIES = 128
};

class LogManager : public wxEvtHandler, public CSingleton<LogManager>
{
public:
    // Creates the sink (by default the log window): on the GUI thread,
    // before any worker thread logs.
    LogManager();
    ~LogManager() override;

    // Any thread. A text equal to the previous one is dropped, whatever its
    // level and kind. Both texts pass through RedactSecrets.
    void AddLog(const wxString& text, LogLevel level = LOG_LEVEL_DEFAULT,
                LogMsgType type = LOG_MSG_TYPE_NONE);
    void AddCurlLog(const wxString& text);

    // Also before the service exists (the settings file is loaded first):
    // the line then waits and is queued when the service is created. Same
    // thread as the service's creation.
    static void AddLogWhenReady(const wxString& text, LogLevel level);

    // GUI thread: hands both queues to the sink, all messages first.
    void Flush();
    // GUI thread: what the flush timer's tick does, now: the timer is
    // stopped and the queues handed over (nothing while a flush runs). A
    // timer of the caller's own that ticks as often hands the lines over
    // with its tick, so the program wakes once for both.
    void FlushNow();
    // Whether lines wait for the flush timer's tick.
    bool IsFlushPending() const;
    // GUI thread, once the display is gone: hands the queued messages to
    // the sink without its window (to the log file); the cURL texts, which
    // only the window shows, are dropped.
    void FlushWithoutWindow();

    // GUI thread, act on the log window only.
    void ShowLogDlg(DownloadThread* downloadThread, PingThread* pingThread, bool stayOnTop);
    void SetLogDlgStayOnTop(bool stayOnTop);
    // The main window the log window belongs to: that window's modal dialogs
    // stay in front of the log window. Null: none.
    void SetLogDlgOwner(wxTopLevelWindow* owner);
    void ApplyLogDlgSettings();
    // The log file was moved to path: queued lines and later ones go there.
    void SetLogFilePath(const wxString& path);
    void SaveLogDlgSettings();

    // Whether the service exists (Instance() would create it).
    static bool HasInstance() { return m_SingletonInstance != nullptr; }

    // "[date time]: text\n", the text taken literally.
    static wxString FormatLogLine(const wxDateTime& when, const wxString& text);

    // What the constructor creates as its sink; tests install a recorder.
    // An empty function restores the log window. Returns the previous one.
    using SinkFactory = std::function<LogSink*()>;
    static SinkFactory SetSinkFactory(SinkFactory factory);

private:
    void OnTimer(wxTimerEvent& event);
    // Caller holds the queue lock.
    void RequestTimer();
    // GUI thread only: the timer is never started from a worker.
    void ArmTimer();

    wxTimer* m_timer = nullptr;
    int m_timerId = 0;
    LogSink* m_sink = nullptr;
    wxMutex m_lock{wxMUTEX_RECURSIVE};
    std::deque<LogEntry> m_messages;
    std::deque<wxString> m_curlTexts;
    bool m_flushing = false;
    bool m_stopped = false;
    bool m_armRequested = false;
    wxString m_previousText;
    // The time stamp of the second in which the last line was logged: the
    // local time is converted and formatted once a second, not once a line.
    time_t m_stampSecond = -1;
    wxString m_stamp;
};
