// A headless stand-in for the main window, for the end-to-end tests and the
// soak benchmark. It starts the engine's services in the order the window
// does (transfer layer with the options of the loaded settings, engine,
// history), loads the item list file, switches the history on as the
// settings say and becomes the engine's parent. It answers the engine's
// events as the window does: the command and the sound on update after every
// job report and, with "/Interval/StateChangedWarning" on, after every state
// change; the HTML logs after every batch. Every event it receives is
// recorded in order.
//
// The settings store must be loaded before a host is made. The destructor
// takes the services down in the window's order (the item list file is saved
// on the way) and waits for the worker threads.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "EventRecorder.h"

class EngineHost : public wxEvtHandler
{
public:
    explicit EngineHost(const wxString& itemListFile);
    ~EngineHost() override;
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    // Whether the item list file was read.
    bool IsLoaded() const { return m_loaded; }
    // Whether the history could be switched on (false when the settings keep
    // it off).
    bool IsHistoryOn() const { return m_historyOn; }

    const std::vector<RecordedEvent>& Events() const { return m_events; }
    std::vector<RecordedEvent> OfType(wxEventType type) const;
    size_t Count(wxEventType type) const;
    void ClearEvents() { m_events.clear(); }

    // Batches ended so far (JobsDone), whatever ClearEvents did.
    size_t BatchesDone() const { return m_batches; }
    // HTML log requests that the state logger refused.
    size_t RefusedHtmlLogs() const { return m_refusedHtmlLogs; }

    // Called with every event before the host reacts to it (benchmarks time
    // the jobs with it).
    using Observer = std::function<void(const RecordedEvent&)>;
    void SetObserver(Observer observer) { m_observer = std::move(observer); }
    // Off: events are only observed, not kept (long runs).
    void SetRecording(bool on) { m_recording = on; }

private:
    void OnEngineEvent(wxCommandEvent& event);
    void OnJobReport(const wxString& guid, long jobType);
    void OnStateChanged(const wxString& guid, int which);
    void OnJobsDone();
    void BindEngineEvents(bool bind);

    std::vector<RecordedEvent> m_events;
    Observer m_observer;
    bool m_recording = true;
    size_t m_batches = 0;
    size_t m_refusedHtmlLogs = 0;
    bool m_loaded = false;
    bool m_historyOn = false;
};
