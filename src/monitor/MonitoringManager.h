// The engine that runs the checks of the monitored items: a fixed pool of
// download/ping worker pairs, the queue of waiting jobs, the jobs in
// progress, and three timers on the GUI thread: the start-up delay, the job
// timer whose scheduling pass queues the items that are due, and the download
// timer that hands waiting jobs to idle pairs, one per tick. The workers
// report with the program's events; the manager evaluates them and tells its
// parent (the main window) what happened.
//
// MonitoringManager.cpp holds the frame (pool, queue, hand-over, end of a
// job, diagnostics), MonitoringManagerScheduling.cpp the scheduling pass,
// MonitoringManagerResults.cpp the workers' events on their way in,
// MonitoringManagerEvaluation.cpp the evaluation of downloads,
// MonitoringManagerPing.cpp that of pings, MonitoringManagerFinish.cpp the
// end of every check and MonitoringManagerContent.cpp the content units the
// evaluation hands text and files to.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "singleton.h"

class ConfigManager;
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

// Which values of an evaluation FinishJob takes into the item (compared for
// equality, not used as bits).
enum FinishParts
{
    FINISH_PARTS_NONE = 0,    // the download failed
    FINISH_PARTS_HEADER = 1,  // header date and size
    FINISH_PARTS_CONTENT = 2, // content, checksum and size
    FINISH_PARTS_PING = 4,    // ping result, response time and address
    FINISH_PARTS_ALL = 7      // header and content values
};

// One waiting or active job. A waiting job checks its item as it was when
// queued: a copy, or, for a job the scheduling pass queued for a listed item,
// no copy yet (item null) as long as the listed item stays as it was; the
// copy is taken when the job starts or just before the list changes the item.
// An active job's item is in its pair's slot.
struct MonitoringJob
{
    MonitoringJob() = default;
    MonitoringJob(int jobType, const ConfigItem& jobItem)
        : type(jobType), guid(jobItem.guid), retry_count(jobItem.retry_count),
          item(std::make_unique<ConfigItem>(jobItem))
    {
    }
    // A job whose copy of the listed item is deferred.
    MonitoringJob(int jobType, const wxString& listedGuid, uint32_t retryCount)
        : type(jobType), guid(listedGuid), retry_count(retryCount)
    {
    }

    int type = JOB_TYPE_NONE;
    wxString guid;
    uint32_t retry_count = 0; // the count the job carries, also in its copy
    std::unique_ptr<ConfigItem> item;

    // Same type and the same GUID (exact).
    bool IsSame(int otherType, const wxString& otherGuid) const
    {
        return type == otherType && guid == otherGuid;
    }
};

// The periods of the manager's timers in milliseconds. The defaults are the
// program's; tests shorten them so that nothing waits long on a real timer.
struct MonitoringTimings
{
    int startup_minute_ms = 60000; // one minute of the start-up delay
    int first_pass_ms = 1000;      // first scheduling pass after construction
    int immediate_pass_ms = 10;    // after the start-up delay and on RunJobsNow
    int pass_period_ms = 60000;    // the longest wait for the next pass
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
    // Whether the job runs on some pair now.
    bool IsActive(int type, const wxString& guid) const;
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
    // The first pair whose download and ping worker both have no request and
    // whose last job has been ended (JobDone).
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
    // The main window's own checks (its check-now and ping-now workers), each
    // on the main window's copy of the item, changed in place. They never end
    // a pool job: a pair checking the same item keeps its job and its result.
    // EvaluateDownload finishes a download once, as a scheduled check is
    // finished (result code 4 text, 5 binary, any other a download error).
    // The single steps finish the header values and the content separately.
    void EvaluateDownload(ConfigItem& item, int resultCode, const wxString& lastModified,
                          const wxString& contentLength, const wxString& content, const void* bytes,
                          size_t size);
    void EvaluateHeaderCheck(ConfigItem& item, const wxString& newDate, const wxString& newSize);
    void EvaluateBinaryContent(ConfigItem& item, const void* bytes, size_t size);
    void EvaluateTextContent(ConfigItem& item, const wxString& content);
    void EvaluateDownloadError(ConfigItem& item);
    // Nothing for an item that is not pinged.
    void EvaluatePing(ConfigItem& item, int resultCode, uint32_t responseUs, const wxString& ip);

    // ---------------------------------------------------------------------
    // The checks. Each fills the record and returns a CheckOutcome; a failed
    // check leaves its CheckResult in record.result and, except the filter
    // steps of the text check, posts an event to the parent.
    int CheckHeaderDate(CheckEvaluation& record, const ConfigItem& item, const wxString& newDate);
    int CheckHeaderSize(CheckEvaluation& record, const ConfigItem& item, const wxString& newSize);
    // The buffer stays the caller's.
    int CheckBinaryContent(CheckEvaluation& record, const ConfigItem& item, const void* bytes, size_t size);
    int CheckTextContent(CheckEvaluation& record, const ConfigItem& item, const wxString& text,
                         bool& contentContainsFound);
    // Always CHECK_OUTCOME_UNCHANGED: a ping never updates an item.
    int CheckPingResult(CheckEvaluation& record, const ConfigItem& item, int resultCode, uint32_t responseUs,
                        const wxString& ip);
    // The result line of a check: 2 updated, 0 error, else unchanged.
    static void LogCheckResult(const ConfigItem& item, int code);
    static void LogPingResult(const ConfigItem& item, int pingResult);

    // The end of every check: takes the record's values (FinishParts) into
    // the item copy, rotating current into previous values; stores only the
    // check's result fields into the listed item (what the user edited while
    // the check ran stays), sets its state bits, records the check in the
    // history and reports it (StateChanged, JobReport), then ends the job.
    // A content check of an item whose settings changed meanwhile stores
    // only its time (and its history row): its verdict belongs to the old
    // settings. A ping stores its own time (last_ping), and the check time
    // only for an item that is only pinged.
    // An item no longer listed is neither stored, recorded nor reported. A
    // check of the main window's own (ownCheck) ends no pool job; it only
    // reports the batch's end when the pool is idle.
    void FinishJob(int parts, const CheckEvaluation& record, ConfigItem& item, bool updated,
                   bool ownCheck = false);

    // ---------------------------------------------------------------------
    // Content files and the steps of the text check (ContentFiles.h,
    // TextContentCheck.h, GlobalIgnoreRules.h), with the parent as the
    // receiver of their events.
    static wxString GetContentFileName(const wxString& guid, bool rotate);
    bool WriteTextContentFile(const wxString& path, const wxString& text);
    bool WriteBinaryContentFile(const wxString& path, const void* bytes, size_t size);
    void UpdateTextContentFile(const wxString& guid, uint32_t checksum, bool changed, const wxString& text);
    void UpdateBinaryContentFile(const wxString& guid, uint32_t checksum, bool changed, const void* bytes,
                                 size_t size);
    static void WriteContentLog(const wxString& path, const wxString& guid, uint32_t checksum);
    static bool ApplyIgnores(wxString& content, const wxString& itemGroups);
    static bool ApplyStartStopTags(CheckEvaluation& record, const ConfigItem& item, wxString& content);
    static bool ApplyRegExFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content);
    static bool ApplyXPathFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content);
    static bool ApplyJsonFilter(CheckEvaluation& record, const ConfigItem& item, wxString& content);

    // ---------------------------------------------------------------------
    // Timer periods of managers created from now on (tests).
    static void SetTimings(const MonitoringTimings& timings);
    static MonitoringTimings GetTimings();

protected:
    // Timer handlers.
    void OnStartupDelayTimer(wxTimerEvent& event);
    // The scheduling pass. The next one comes when the earliest item that
    // was not due will be, at the latest a pass period later.
    void OnJobTimer(wxTimerEvent& event);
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
    // The item of the job of that type the pair runs now; null when the
    // pair runs no such job (a worker's start-up report, a late result).
    ConfigItem* RunningJobItem(long index, int type);
    static void LogRemovedItem(const ConfigItem& item);
    static void LogStaleResult(const ConfigItem& item);

    // The workers of a pair (null past the pool) and the item of the pair's
    // last job (null when the pair never had one).
    ThreadPair PairAt(size_t index) const;
    ConfigItem* ItemSlotAt(size_t index);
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
    // Waiting jobs, taken from the front, and the jobs in progress (at most
    // one per pair). Lists, so that a job passes from the queue to the active
    // jobs and leaves them without being copied or moved.
    std::list<MonitoringJob> m_jobQueue;
    std::list<MonitoringJob> m_activeJobs;
    CheckEvaluation m_ownEvaluation;  // the main window's own checks
    CheckEvaluation m_poolEvaluation; // the pool workers' results
    // When the earliest item not due at the last pass will be (scheduling
    // clock, whole seconds); invalid when none will be by time alone.
    wxDateTime m_nextPassDue;
    // When the job timer fires (scheduling clock), as it was last started.
    wxDateTime m_jobTimerFiresAt;

private:
    void BindWorkerEvents(bool bind);
    // JobsDone with its summary when no job waits or runs.
    void EndBatchIfIdle();
    // A download with content (result code 4 or 5) checked and finished as
    // the item's check type asks, header values and content in one step.
    void EvaluateDownloaded(CheckEvaluation& record, ConfigItem& item, int resultCode,
                            const wxString& lastModified, const wxString& contentLength,
                            const wxString& content, const void* bytes, size_t size, bool ownCheck);
    // Removes the job's key from the waiting jobs' keys.
    void ForgetQueuedKey(const MonitoringJob& job);
    // QueueJob with the retry count the job carries instead of the item's;
    // listed: the item is the list's own (the first of its GUID), so the
    // copy of it can wait.
    bool QueueJobOf(int type, const ConfigItem& item, uint32_t retryCount, bool listed);
    // Takes the deferred copies of the waiting jobs of the list's item at
    // that index (every item at GetCount()) before the list changes it.
    void TakeDeferredCopies(const ConfigManager& list, size_t index);
    static void WatchList(const ConfigManager& list, size_t index);

    // Type and GUID of every waiting job, so that "already queued" and the
    // job of an item are look-ups rather than scans of the queue. A key views
    // the GUID of its job, which stays in place while the job waits.
    using JobKey = std::pair<int, std::wstring_view>;
    struct JobKeyHash
    {
        size_t operator()(const JobKey& key) const
        {
            return std::hash<std::wstring_view>()(key.second) ^ static_cast<size_t>(key.first);
        }
    };
    static JobKey KeyOf(int type, const wxString& guid)
    {
        return JobKey(type, std::wstring_view(guid.wc_str(), guid.length()));
    }
    std::unordered_map<JobKey, std::list<MonitoringJob>::iterator, JobKeyHash> m_queuedKeys;

    // The last "all threads are working" line and the numbers in it.
    using BusyCounts = std::tuple<size_t, size_t, size_t>;
    BusyCounts m_busyCounts;
    wxString m_busyLine;
    void StartTimer(wxTimer* timer, int periodMs, bool oneShot = false);
    void ReleaseWorkers();
    // The job timer, with the moment it will fire.
    void StartJobTimer(int periodMs);
    // The job timer for the next pass due (m_nextPassDue), at the latest a
    // pass period from now.
    void ArmJobTimer();
    // A finished check of the item: the next pass comes no later than the
    // item's next check or ping is due.
    void ScheduleAfterCheck(const ConfigItem& item);

    MonitoringTimings m_timings;
};
