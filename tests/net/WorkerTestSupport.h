// Helpers of the worker tests: a handler that records every event a download
// or ping worker posts, in order, with the record it carried, and the way an
// owner ends a worker.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "DownloadOutcome.h"
#include "PingOutcome.h"
#include "TestLimits.h"
#include "ThreadStateInfo.h"
#include "WorkerThread.h"

struct WorkerEvent
{
    wxEventType type = wxEVT_NULL;
    wxString text;
    int number = 0;
    long extra = 0;
    // The record the event carried, taken by the recorder (at most one).
    std::shared_ptr<DownloadOutcome> download;
    std::shared_ptr<PingOutcome> ping;
    std::shared_ptr<ThreadStateInfo> state;
};

class WorkerEventRecorder : public wxEvtHandler
{
public:
    WorkerEventRecorder();

    std::vector<WorkerEvent> events; // every event, progress and debug included

    // The events without state notices, progress and debug.
    std::vector<WorkerEvent> Results() const;
    std::vector<WorkerEvent> States() const;
    std::vector<WorkerEvent> OfType(wxEventType type) const;
    size_t Count(wxEventType type) const { return OfType(type).size(); }
    // Runs the event loop until an event of the type has arrived count times.
    bool WaitFor(wxEventType type, size_t count = 1, int timeoutMs = kEffectMs);

private:
    void OnEvent(wxCommandEvent& event);
};

// A recorder that notes, as each event is queued to it (on the worker's
// thread), whether the watched worker still held a request then. After a job
// the last event queued is its result, which must find the worker free: an
// owner hands the next request over from the result's handler.
class BusyAtQueueRecorder : public WorkerEventRecorder
{
public:
    void Watch(const WorkerThread* worker) { m_worker = worker; }
    void QueueEvent(wxEvent* event) override
    {
        if (const WorkerThread* worker = m_worker.load())
            lastQueuedWhileBusy = worker->HasItem() || worker->IsWorking();
        WorkerEventRecorder::QueueEvent(event);
    }
    std::atomic<bool> lastQueuedWhileBusy{false};

private:
    std::atomic<const WorkerThread*> m_worker{nullptr};
};

// A worker the test made, ended when the test's scope ends whatever its
// outcome (an assertion that returned early included): ended with End()
// unless the test ended it, then waited for. Declared after the handler and
// whatever else the worker uses, so that none of it goes, nor the fixture's
// transfer layer, while the worker's thread runs.
class OwnedWorker
{
public:
    // unblock: what lets a job the test holds back go on (called before the
    // end at the scope's end, whether or not the test ended the worker).
    explicit OwnedWorker(WorkerThread* worker, std::function<void()> unblock = {});
    ~OwnedWorker();
    OwnedWorker(const OwnedWorker&) = delete;
    OwnedWorker& operator=(const OwnedWorker&) = delete;

    // The test's own end, after which the worker must not be used: End(),
    // Stop(), the worker's Delete or the toolkit's Delete (called through
    // wxThread).
    WorkerThread::ExitHandle End();
    WorkerThread::ExitHandle Stop();
    enum class DeleteThrough
    {
        Worker,
        Toolkit
    };
    WorkerThread::ExitHandle Delete(DeleteThrough how);
    // End() and a wait for the exit; true when the thread was gone in time.
    bool EndAndWait(unsigned timeoutMs = kEffectMs);

private:
    WorkerThread* m_worker;
    std::function<void()> m_unblock;
    WorkerThread::ExitHandle m_exit;
    bool m_ended = false;
};

// The names of event types in test output.
wxString EventName(wxEventType type);
std::vector<wxString> Names(const std::vector<WorkerEvent>& events);
