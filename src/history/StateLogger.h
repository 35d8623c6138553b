// The state logger records every finished check in the history database and
// keeps the two HTML logs (content checks and pings) up to date.
//
// GUI thread: EnableStateDB / OpenStateDB switch the history on and off,
// AddEntry stores one finished check (the monitoring engine calls it after
// writing the item back), RequestHtmlLog asks for a log to be rewritten (the
// main window, after each batch of jobs). The writer thread takes the newest
// request of each log, writes the file from the history (StateLoggerHtml.cpp)
// and reports to the logger itself with a wxThreadEvent, which OnThreadEvent
// logs with the time the write took.
//
// The destructor stops the writer and waits until it has left its loop
// before anything it uses goes away; its reports that are still queued are
// dropped with the logger.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/thread.h>

#include "HtmlLogRequest.h"
#include "StateEntry.h"
#include "singleton.h"

class AtomicFileWriter;
class ConfigItem;
class wxThreadEvent;

// Whether a log last requested at `last` may be requested again at `now`:
// "/Log/HTMLLogInterval" minutes (absent, 0 or less: always).
bool IsHtmlLogDue(const wxDateTime& last, const wxDateTime& now);
bool IsHtmlLogDue(const wxDateTime& last);

class StateLogger : public wxEvtHandler, public wxThreadHelper, public CSingleton<StateLogger>
{
public:
    // Starts the writer thread (idle until a request arrives); does not open
    // the database.
    StateLogger();
    ~StateLogger() override;

    // Whether the service exists (Instance() would create it and its writer
    // thread).
    static bool HasInstance() { return m_SingletonInstance != nullptr; }

    // GUI thread.
    bool EnableStateDB(bool enable);
    bool OpenStateDB();
    // Records one finished job of the given type (1 content check, 2 ping;
    // anything else records nothing) from the item as written back.
    void AddEntry(int jobType, const ConfigItem& item);
    // HTML_LOG_CONTENT or HTML_LOG_PING. False: history off or not ready, an
    // unknown kind, or no writer thread; true: queued, or not yet due.
    bool RequestHtmlLog(int kind);
    void OnThreadEvent(wxThreadEvent& event);

    // The current local time, for the request interval and the headings of
    // the logs; tests set a fixed one. Empty restores the system clock.
    using Clock = std::function<wxDateTime()>;
    void SetClock(Clock clock);

    // Writer thread (and tests, benchmarks): writes one HTML file completely
    // and replaces the old one only when everything was written.
    bool WriteHtmlLog(const HtmlLogRequest& request);

    // Cells and lines of the logs, appended as UTF-8; texts are escaped.
    static void HtmlHeading(std::string& out, const wxString& text);
    static void HtmlCell(std::string& out, const wxString& text, bool header);
    static void HtmlLinkCell(std::string& out, const wxString& description, const wxString& address);
    static void HtmlNumberCell(std::string& out, std::uint32_t number);
    static void HtmlMillisecondsCell(std::string& out, double milliseconds);

protected:
    // The writer thread's body and stop test.
    void* Entry() override;
    virtual bool TestDestroy();

private:
    friend class StateLoggerTestPeer;

    // Takes the newest pending request, the content log first on its turn;
    // false when none waits. Request mutex held.
    bool TakeRequest(HtmlLogRequest& request);
    void StopWorker();
    wxDateTime Now() const;

    // The writer chain (StateLoggerHtml.cpp).
    bool WriteHtmlHead(AtomicFileWriter& file, const HtmlLogRequest& request);
    bool WriteHtmlStyle(AtomicFileWriter& file);
    bool WriteHtmlBody(AtomicFileWriter& file, const HtmlLogRequest& request);
    bool WriteHtmlTable(AtomicFileWriter& file, const HtmlLogRequest& request);
    bool WriteHtmlTableHeader(AtomicFileWriter& file, const HtmlLogRequest& request);
    bool WriteHtmlItems(AtomicFileWriter& file, const HtmlLogRequest& request);
    bool WriteHtmlItemRows(AtomicFileWriter& file, const wxString& guid, const StateEntryList& entries,
                           const HtmlLogRequest& request);

    wxEvtHandler* m_eventSink = nullptr;
    std::vector<HtmlLogRequest> m_contentRequests; // at most one
    std::vector<HtmlLogRequest> m_pingRequests;    // at most one
    mutable std::recursive_mutex m_requestMutex;   // the two lists, the clock and the turn
    std::condition_variable_any m_wake;            // a request or the stop flag
    bool m_contentTurn = true;                     // writer thread
    unsigned long m_idleLooks = 0;                 // times the writer found nothing to do
    bool m_workerStarted = false;                  // the thread ran and must be waited for
    bool m_workerRunning = false;
    std::atomic<bool> m_stop{false};
    bool m_historyEnabled = false;
    bool m_historyReady = false;
    wxDateTime m_lastContentRequest;
    long m_contentWriteTime = 0;
    wxDateTime m_lastPingRequest;
    long m_pingWriteTime = 0;
    Clock m_clock;
};
