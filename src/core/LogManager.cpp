#include "LogManager.h"

#include <cstdio>
#include <vector>

#include <wx/datetime.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "AppConfigManager.h"
#include "DesktopHelpers.h"
#include "LogDlg.h"
#include "LogSink.h"
#include "SecretRedaction.h"

namespace
{
const int kFlushIntervalMs = 100;

LogManager::SinkFactory& Factory()
{
    static LogManager::SinkFactory factory;
    return factory;
}

std::vector<LogEntry>& WaitingLines()
{
    static std::vector<LogEntry> lines;
    return lines;
}
} // namespace

void LogManager::AddLogWhenReady(const wxString& text, LogLevel level)
{
    if (HasInstance())
    {
        Instance()->AddLog(text, level, LOG_MSG_TYPE_NONE);
        return;
    }
    WaitingLines().push_back(LogEntry{LOG_MSG_TYPE_NONE, level, text});
    // Also seen when no log service follows (a save at the end of the run).
    std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
}

LogManager::SinkFactory LogManager::SetSinkFactory(SinkFactory factory)
{
    SinkFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

LogManager::LogManager()
{
    // One identifier for the program's run, allocated on first use.
    static const int timerId = wxWindow::NewControlId();
    m_timerId = timerId;
    m_timer = new wxTimer(this, m_timerId);
    Bind(wxEVT_TIMER, &LogManager::OnTimer, this, m_timerId);

    m_sink = Factory() ? Factory()() : new LogDlg(nullptr);

    std::vector<LogEntry> waiting;
    waiting.swap(WaitingLines());
    for (const LogEntry& entry : waiting)
        AddLog(entry.line, static_cast<LogLevel>(entry.level), LOG_MSG_TYPE_NONE);
}

LogManager::~LogManager()
{
    if (m_timer != nullptr)
    {
        Unbind(wxEVT_TIMER, &LogManager::OnTimer, this, m_timerId);
        if (m_timer->IsRunning())
            m_timer->Stop();
        delete m_timer;
        m_timer = nullptr;
    }
    if (m_sink != nullptr)
        m_sink->DisableConfigAccess();

    // Whatever is still queued, the farewell line included, reaches the sink.
    Flush();

    {
        wxMutexLocker lock(m_lock);
        m_stopped = true;
    }
    if (m_sink != nullptr)
    {
        m_sink->DestroySink();
        m_sink = nullptr;
    }
}

namespace
{
wxString LineWithStamp(const wxString& stamp, const wxString& text)
{
    wxString line;
    line.reserve(stamp.length() + text.length() + 5);
    // Wide literals: a narrow one is converted through the locale each time.
    line << wxT('[') << stamp << wxT("]: ") << text << wxT('\n');
    return line;
}
} // namespace

wxString LogManager::FormatLogLine(const wxDateTime& when, const wxString& text)
{
    return LineWithStamp(DateTimeToString(when, ' '), text);
}

void LogManager::AddLog(const wxString& text, LogLevel level, LogMsgType type)
{
    wxMutexLocker lock(m_lock);
    if (m_sink == nullptr || m_stopped)
        return;
    // Test and replacement form one step under the lock, so of two equal
    // texts logged at once exactly one gets through.
    if (text == m_previousText)
        return;
    // A copy of its own (the text may be shared with another thread's
    // string), written into the buffer of the last one: a scheduling pass
    // logs thousands of lines at once.
    m_previousText.assign(text.wx_str(), text.length());
    // Secrets are hidden before anything is queued, so no sink ever sees
    // them, whatever the kind of the message.
    const wxString shown = RedactSecrets(text);

    const time_t now = std::time(nullptr);
    if (now != m_stampSecond)
    {
        m_stampSecond = now;
        m_stamp = DateTimeToString(wxDateTime(now), ' ');
    }
    // The toolkit's strings cannot be moved: the line is swapped into its
    // place in the queue rather than copied there.
    wxString line = LineWithStamp(m_stamp, shown);
    m_messages.emplace_back();
    LogEntry& entry = m_messages.back();
    entry.kind = type;
    entry.level = level;
    entry.line.swap(line);
    RequestTimer();
}

void LogManager::AddCurlLog(const wxString& text)
{
    // The debug text may carry cookies and request headers.
    const wxString shown = RedactSecrets(text);
    wxMutexLocker lock(m_lock);
    if (m_sink == nullptr || m_stopped)
        return;
    m_curlTexts.push_back(shown.Clone());
    RequestTimer();
}

void LogManager::RequestTimer()
{
    if (wxThread::IsMain())
    {
        ArmTimer();
        return;
    }
    // A worker asks the GUI thread to arm the timer; one request at a time.
    if (!m_armRequested)
    {
        m_armRequested = true;
        CallAfter(&LogManager::ArmTimer);
    }
}

void LogManager::ArmTimer()
{
    wxMutexLocker lock(m_lock);
    m_armRequested = false;
    if (m_timer != nullptr && !m_stopped && !m_timer->IsRunning())
        m_timer->Start(kFlushIntervalMs);
}

void LogManager::OnTimer(wxTimerEvent& /*event*/)
{
    FlushNow();
}

void LogManager::FlushNow()
{
    // A tick during a flush leaves the timer armed: it fires again later.
    if (m_flushing || m_stopped)
        return;
    if (m_timer != nullptr)
        m_timer->Stop();
    Flush();
}

bool LogManager::IsFlushPending() const
{
    return m_timer != nullptr && m_timer->IsRunning();
}

void LogManager::Flush()
{
    if (m_sink == nullptr || m_stopped)
        return;
    m_flushing = true;
    {
        // The lock is recursive: a line logged on the GUI thread while the
        // sink works joins the queue being emptied.
        wxMutexLocker lock(m_lock);
        while (!m_messages.empty())
        {
            // All that is queued in one hand-over: the window shows a batch
            // for little more than one line costs it.
            std::deque<LogEntry> batch;
            batch.swap(m_messages);
            m_sink->AppendLogs(batch);
        }
        while (!m_curlTexts.empty())
        {
            wxString text;
            text.swap(m_curlTexts.front());
            m_curlTexts.pop_front();
            m_sink->AppendCurlLog(text);
        }
    }
    m_flushing = false;
}

void LogManager::FlushWithoutWindow()
{
    wxMutexLocker lock(m_lock);
    if (m_sink == nullptr || m_stopped)
        return;
    // A flush that the display's end broke off had written its lines to the
    // file before it reached the window.
    std::deque<LogEntry> batch;
    batch.swap(m_messages);
    m_curlTexts.clear();
    m_sink->AppendLogsWithoutWindow(batch);
}

void LogManager::ShowLogDlg(DownloadThread* downloadThread, PingThread* pingThread, bool stayOnTop)
{
    if (m_sink == nullptr || m_stopped)
        return;
    m_sink->SetDownloadThread(downloadThread);
    m_sink->SetPingThread(pingThread);
    if (wxTopLevelWindow* window = m_sink->GetSinkWindow())
    {
        window->Show();
        window->Raise();
        SetStayOnTop(window, stayOnTop);
    }
}

void LogManager::SetLogDlgStayOnTop(bool stayOnTop)
{
    if (m_sink == nullptr || m_stopped)
        return;
    if (wxTopLevelWindow* window = m_sink->GetSinkWindow())
        SetStayOnTop(window, stayOnTop);
}

void LogManager::SetLogDlgOwner(wxTopLevelWindow* owner)
{
    if (m_sink == nullptr || m_stopped)
        return;
    if (wxTopLevelWindow* window = m_sink->GetSinkWindow())
        SetOwnerWindow(window, owner);
}

void LogManager::ApplyLogDlgSettings()
{
    if (m_sink == nullptr || m_stopped)
        return;
    m_sink->ApplyColours();
}

void LogManager::SetLogFilePath(const wxString& path)
{
    if (m_sink == nullptr || m_stopped)
        return;
    m_sink->SetLogFilePath(path);
}

void LogManager::SaveLogDlgSettings()
{
    if (m_sink != nullptr)
        m_sink->SaveDlgSettings();
}
