// The engine that runs the checks of the monitored items: a fixed pool of
// download/ping worker pairs, the queue of waiting jobs, the jobs in
// progress, and three timers on the GUI thread: the start-up delay, the job
// timer whose scheduling pass queues the items that are due, and the download
// timer that hands waiting jobs to idle pairs, one per tick. The workers
// report with the program's events; the manager evaluates them and tells its
// parent (the main window) what happened.
//
// MonitoringManager.cpp holds the frame (pool, queue, hand-over, end of a
// job, diagnostics), MonitoringManagerScheduling.cpp the scheduling pass and
// MonitoringManagerResults.cpp the handling of the workers' results.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "singleton.h"

class DownloadThread;
class PingThread;
class wxTimer;
class wxTimerEvent;
struct DownloadOutcome;
struct PingOutcome;

enum JobType
{
    JOB_TYPE_NONE = 0,
    JOB_TYPE_CONTENT = 1, // content check (download)
    JOB_TYPE_PING = 2
};

// One waiting or active job: a full copy of the item as it was queued.
struct MonitoringJob
{
    int type = JOB_TYPE_NONE;
    ConfigItem item;

    // Same type and the same GUID (exact).
    bool IsSame(int otherType, const wxString& guid) const { return type == otherType && item.guid == guid; }
};

// The periods of the manager's timers in milliseconds. The defaults are the
// program's; tests shorten them so that nothing waits long on a real timer.
struct MonitoringTimings
{
    int startup_minute_ms = 60000; // one minute of the start-up delay
    int first_pass_ms = 1000;      // first scheduling pass after construction
    int immediate_pass_ms = 10;    // after the start-up delay and on RunJobsNow
    int pass_period_ms = 60000;    // after every pass and every job start
    int download_tick_ms = 100;    // hand-over of waiting jobs
};

class MonitoringManager : public wxEvtHandler, public CSingleton<MonitoringManager>
{
public:
    using ThreadPair = std::pair<DownloadThread*, PingThread*>;

    MonitoringManager();
    ~MonitoringManager() override;

    void SetParent(wxEvtHandler* parent);

    // ---------------------------------------------------------------------
    // The job queue (GUI thread).
    // Appends a job; false when the same job already waits or runs.
    bool QueueJob(int type, const ConfigItem& item);
    // Removes the waiting job of that type for the item; active jobs stay.
    bool RemoveFromQueue(int type, const ConfigItem& item);
    void ClearQueue();
    // The same job waits or runs.
    bool IsQueued(int type, const wxString& guid) const;
    bool HasQueuedJobs() const;
    unsigned GetQueuedJobCount() const;
    unsigned GetActiveJobCount() const;

    // ---------------------------------------------------------------------
    // Diagnostics.
    unsigned GetDownloadThreadCount() const;
    unsigned GetPingThreadCount() const;
    // -1, or "DOWNLOAD_THREAD_NULL" / "PING_THREAD_NULL", past the pool.
    int GetDownloadThreadState(size_t index) const;
    int GetPingThreadState(size_t index) const;
    wxString GetDownloadThreadStateName(size_t index) const;
    wxString GetPingThreadStateName(size_t index) const;
    // One line each on the start-up, job and download timer.
    wxArrayString GetTimerStates() const;

    // When a pair is idle, lets a scheduling pass (and then the hand-over)
    // run at once.
    bool RunJobsNow();

    // Queues a notification event to the parent; nothing without one.
    void PostEvent(wxEventType type, const wxString& text, int number, long extraLong);

    // ---------------------------------------------------------------------
    // The hand-over of jobs to the pool.
    // The first pair whose download and ping worker both have no request.
    bool FindIdleThreads(ThreadPair& pair);
    // Moves the next runnable job from the queue to the active jobs; jobs of
    // a host over the error limit are dropped on the way.
    bool TakeNextJob(int& type, ConfigItem& item);
    // Gives the next job to the pair. A job it refuses leaves the active jobs
    // again at once.
    bool RunJob(DownloadThread* downloadThread, PingThread* pingThread);
    // Removes a finished job from the active jobs; the last one of a batch
    // reports the batch's end (JobsDone) and forgets the host error counts.
    void JobDone(int type, const wxString& guid);

    // ---------------------------------------------------------------------
    // Timer periods of managers created from now on (tests).
    static void SetTimings(const MonitoringTimings& timings);
    static MonitoringTimings GetTimings();

protected:
    // Timer handlers.
    void OnStartupDelayTimer(wxTimerEvent& event);
    void OnJobTimer(wxTimerEvent& event); // the scheduling pass
    void OnDownloadTimer(wxTimerEvent& event);

    // Worker events.
    void OnDownloadProgress(wxCommandEvent& event);
    void OnDownloadDebug(wxCommandEvent& event);
    void OnDownloadConv(wxCommandEvent& event);
    void OnDownloadStats(wxCommandEvent& event);
    void OnDownloadHeader(wxCommandEvent& event);
    void OnDownloadCookies(wxCommandEvent& event);
    void OnDownloadCompleted(wxCommandEvent& event);
    void OnDownloadWarning(wxCommandEvent& event);
    void OnDownloadError(wxCommandEvent& event);
    void OnDownloadThreadState(wxCommandEvent& event);
    void OnPingSuccess(wxCommandEvent& event);
    void OnPingWarning(wxCommandEvent& event);
    void OnPingError(wxCommandEvent& event);
    void OnPingThreadState(wxCommandEvent& event);

    // The evaluation of a pool worker's final result. kind 0 success,
    // 1 warning, 2 error; index the pair that reported; outcome may be null.
    void OnDownloadResult(std::unique_ptr<DownloadOutcome> outcome, long index, int kind);
    void OnPingResult(std::unique_ptr<PingOutcome> outcome, long index, int kind);
    // Placeholder until the evaluation exists: ends the active job of the
    // given type on the pair (being-checked bit cleared, JobDone).
    void EndPairJob(long index, int type);

    // The workers of a pair (null past the pool) and the item of the pair's
    // last job (null when the pair never had one).
    ThreadPair PairAt(size_t index) const;
    ConfigItem* ItemSlotAt(size_t index);
    // Whether the job runs on some pair now.
    bool IsActive(int type, const wxString& guid) const;
    // The type of the job the pair runs now (its item is in the pair's
    // slot), JOB_TYPE_NONE once JobDone has ended it or past the pool.
    int RunningJobType(size_t index) const;

    wxEvtHandler* m_parent = nullptr;
    std::vector<DownloadThread*> m_downloadThreads;
    std::vector<PingThread*> m_pingThreads;
    wxTimer* m_startupTimer = nullptr;
    wxTimer* m_jobTimer = nullptr;
    wxTimer* m_downloadTimer = nullptr;
    mutable wxMutex m_queueMutex{wxMUTEX_RECURSIVE};
    std::map<ThreadPair, ConfigItem> m_itemSlots;
    // The type of the job each pair runs, from its start until JobDone. A
    // worker is free again as soon as it has posted its result, before the
    // result is handled here; until then the pair is not idle, or its next
    // job would replace the item the result belongs to.
    std::map<ThreadPair, int> m_pairJobs;
    // Failed downloads per host (exact name) since the host was last queued.
    std::map<wxString, uint32_t> m_hostErrors;
    std::vector<MonitoringJob> m_jobQueue;
    std::vector<MonitoringJob> m_activeJobs;
    CheckEvaluation m_ownEvaluation;  // the main window's own checks
    CheckEvaluation m_poolEvaluation; // the pool workers' results

private:
    void BindWorkerEvents(bool bind);
    void StartTimer(wxTimer* timer, int periodMs, bool oneShot = false);
    void ReleaseWorkers();

    MonitoringTimings m_timings;
};
