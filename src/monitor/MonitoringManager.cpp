/*
 * Runs a queue of content and ping checks on pairs of worker threads, one download and one ping
 * thread to a pair. QueueJobOf adds a job; a tick of the download timer looks for a free pair, and
 * RunJob has TakeNextJob move the front job to the active list and its item into the pair's slot
 * before a worker is set up with it. Workers report through the events bound here, and JobDone
 * frees the pair and closes the batch once nothing is queued or active. The queue, its key index
 * and the active list belong together and are changed under the queue mutex.
 */
#include "MonitoringManager.h"

#include <algorithm>
#include <iterator>
#include <set>

#include <wx/intl.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "AppConfigManager.h"
#include "CheckResultLog.h"
#include "ConfigManager.h"
#include "DownloadThread.h"
#include "EventPosting.h"
#include "ItemHost.h"
#include "LogManager.h"
#include "PingThread.h"
#include "RequestSetup.h"
#include "SecretRedaction.h"
#include "ThreadStateInfo.h"
#include "ZVNEventBase.h"

namespace
{
// Drawn once per run from the toolkit's identifier pool, in this order.
struct TimerIds
{
    wxWindowID startup = wxWindow::NewControlId();
    wxWindowID job = wxWindow::NewControlId();
    wxWindowID download = wxWindow::NewControlId();
};

// A function-local static, so the identifiers are drawn when the first manager is built and not at
// program load. Constructor and destructor thus see the same ones, which Unbind needs to find its
// handlers.
const TimerIds& Ids()
{
    static const TimerIds ids;
    return ids;
}

// A ping in progress does not look for an end request: three echo requests
// with their time-outs are the longest wait at shutdown.
constexpr unsigned kWorkerExitTimeoutMs = 10000;

MonitoringTimings& SharedTimings()
{
    static MonitoringTimings timings;
    return timings;
}

void Log(const wxString& text, LogLevel level, LogMsgType type)
{
    LogManager::Instance()->AddLog(text, level, type);
}

// The managers alive now, told of every change of the process's item list.
std::set<MonitoringManager*>& LiveManagers()
{
    static std::set<MonitoringManager*> live;
    return live;
}

// The process's listed item of that GUID (the first), null when none.
const ConfigItem* ListedItem(const wxString& guid)
{
    const ConfigManager* list = ConfigManager::Instance();
    // Nothing is checked between the two calls: this counts on ItemAt giving null for whatever
    // index IndexOf returns for an unknown GUID.
    return list->ItemAt(list->IndexOf(guid));
}

} // namespace

void MonitoringManager::SetTimings(const MonitoringTimings& timings)
{
    // The constructor already starts timers from these values, so they have to be set before a
    // manager is built to affect its first pass.
    SharedTimings() = timings;
}

MonitoringTimings MonitoringManager::GetTimings()
{
    return SharedTimings();
}

MonitoringManager::MonitoringManager() : m_timings(SharedTimings())
{
    LiveManagers().insert(this);
    // Each manager sets the same static function, which then passes a change on to all live
    // managers, so a second manager does not displace the first.
    ConfigManager::SetChangeWatch(&MonitoringManager::WatchList);
    // Bound before a worker exists, so no worker event can meet this handler without its bindings.
    BindWorkerEvents(true);

    AppConfigManager* settings = AppConfigManager::Instance();
    // One pair per turn: a setting of 3 gives threads named _1 to _3 with the indexes 0 to 2.
    for (unsigned long n = 0; n < static_cast<unsigned long>(settings->GetIntervalThreads()); ++n)
    {
        auto* downloadThread =
            new DownloadThread(this, wxString::Format("MonitoringManager_DownloadThread_%lu", n + 1), n);
        m_downloadThreads.push_back(downloadThread);
        auto* pingThread =
            new PingThread(this, wxString::Format("MonitoringManager_PingThread_%lu", n + 1), n);
        m_pingThreads.push_back(pingThread);
        // The two pointers together are the key under which the pair's current item is kept until
        // ReleaseWorkers.
        m_itemSlots[ThreadPair(downloadThread, pingThread)] = ConfigItem();
    }

    const TimerIds& ids = Ids();
    if (settings->GetIntervalStartupDelay())
    {
        m_startupTimer = new wxTimer(this, ids.startup);
        Bind(wxEVT_TIMER, &MonitoringManager::OnStartupDelayTimer, this, ids.startup);
        // The setting is multiplied by the length of one startup minute: a delay of 2 with
        // startup_minute_ms at 60000 waits 120000 ms, once.
        StartTimer(m_startupTimer, settings->GetIntervalStartupDelayValue() * m_timings.startup_minute_ms,
                   true);
    }

    m_jobTimer = new wxTimer(this, ids.job);
    Bind(wxEVT_TIMER, &MonitoringManager::OnJobTimer, this, ids.job);
    // With a startup delay running, OnStartupDelayTimer starts the job timer instead. A startup
    // timer that could not be started must not hold the checks back for good, hence the test of
    // IsRunning.
    if (m_startupTimer == nullptr || !m_startupTimer->IsRunning())
        StartJobTimer(m_timings.first_pass_ms);

    // Only created and bound here; without a call to StartTimer it does not tick yet.
    m_downloadTimer = new wxTimer(this, ids.download);
    Bind(wxEVT_TIMER, &MonitoringManager::OnDownloadTimer, this, ids.download);
}

MonitoringManager::~MonitoringManager()
{
    // Comes first, so that no worker event is handled by an object already being taken apart.
    BindWorkerEvents(false);
    LiveManagers().erase(this);
    // The watch serves all managers and may go only with the last one.
    if (LiveManagers().empty())
        ConfigManager::SetChangeWatch(nullptr);

    Log("Destruction of MonitoringManager...", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    Log("MonitoringManager removing all timers...", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    const TimerIds& ids = Ids();
    if (m_startupTimer != nullptr)
    {
        Unbind(wxEVT_TIMER, &MonitoringManager::OnStartupDelayTimer, this, ids.startup);
        if (m_startupTimer->IsRunning())
            m_startupTimer->Stop();
    }
    if (m_jobTimer != nullptr)
    {
        Unbind(wxEVT_TIMER, &MonitoringManager::OnJobTimer, this, ids.job);
        if (m_jobTimer->IsRunning())
            m_jobTimer->Stop();
    }
    if (m_downloadTimer != nullptr)
    {
        Unbind(wxEVT_TIMER, &MonitoringManager::OnDownloadTimer, this, ids.download);
        if (m_downloadTimer->IsRunning())
            m_downloadTimer->Stop();
    }
    delete m_startupTimer;
    delete m_jobTimer;
    delete m_downloadTimer;
    // Cleared before the workers are released: StartTimer and RunJobsNow test for null, and
    // GetTimerStates reports a missing timer as inactive.
    m_startupTimer = m_jobTimer = m_downloadTimer = nullptr;

    ReleaseWorkers();

    // Whatever the workers queued before they were detached dies with this
    // handler's pending events (their records with them).
    DeletePendingEvents();
}

// Binding and unbinding walk the same table, as Unbind finds a handler only by the same event
// type, method and object. A new worker event needs just one new row here.
void MonitoringManager::BindWorkerEvents(bool bind)
{
    struct Binding
    {
        wxEventTypeTag<wxCommandEvent> type;
        void (MonitoringManager::*handler)(wxCommandEvent&);
    };
    const Binding bindings[] = {
        {zvnEVT_DOWNLOAD_PROGRESS, &MonitoringManager::OnDownloadProgress},
        {zvnEVT_DOWNLOAD_DEBUG, &MonitoringManager::OnDownloadDebug},
        {zvnEVT_DOWNLOAD_CONV, &MonitoringManager::OnDownloadConv},
        {zvnEVT_DOWNLOAD_STATS, &MonitoringManager::OnDownloadStats},
        {zvnEVT_DOWNLOAD_HEADER, &MonitoringManager::OnDownloadHeader},
        {zvnEVT_DOWNLOAD_COOKIES, &MonitoringManager::OnDownloadCookies},
        {zvnEVT_DOWNLOAD_COMPLETED, &MonitoringManager::OnDownloadCompleted},
        {zvnEVT_DOWNLOAD_WARNING, &MonitoringManager::OnDownloadWarning},
        {zvnEVT_DOWNLOAD_ERROR, &MonitoringManager::OnDownloadError},
        {zvnEVT_DOWNLOAD_THREAD_STATE, &MonitoringManager::OnDownloadThreadState},
        {zvnEVT_PING_SUCCESS, &MonitoringManager::OnPingSuccess},
        {zvnEVT_PING_WARNING, &MonitoringManager::OnPingWarning},
        {zvnEVT_PING_ERROR, &MonitoringManager::OnPingError},
        {zvnEVT_PING_THREAD_STATE, &MonitoringManager::OnPingThreadState},
    };
    for (const Binding& b : bindings)
    {
        if (bind)
            Bind(b.type, b.handler, this);
        else
            Unbind(b.type, b.handler, this);
    }
}

void MonitoringManager::StartTimer(wxTimer* timer, int periodMs, bool oneShot)
{
    // Zero and negative periods become 1 ms; wxTimer would read -1 as "use the previous interval".
    if (timer != nullptr)
        timer->Start(std::max(1, periodMs), oneShot ? wxTIMER_ONE_SHOT : wxTIMER_CONTINUOUS);
}

void MonitoringManager::ReleaseWorkers()
{
    // Each worker is detached first, so nothing it does from now on reaches
    // this handler, and asked to end (a transfer in progress is aborted).
    // The wait makes sure no thread is still inside a transfer or a probe
    // when the services it uses (the transfer layer) are taken down after
    // the engine at shutdown.
    std::vector<WorkerThread::ExitHandle> exits;
    // Goes through one vector from the last created thread to the first, and leaves it empty.
    auto release = [&exits](auto& threads, const char* heading, const char* deleting)
    {
        Log(heading, LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
        for (auto it = threads.rbegin(); it != threads.rend(); ++it)
        {
            WorkerThread* thread = *it;
            if (thread == nullptr)
                continue;
            // Asked before End, after which the thread object may be gone.
            const bool alive = thread->IsAlive();
            if (alive)
                Log(deleting, LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
            // The handle is kept in place of the thread, since the wait below needs something that
            // outlives the thread object.
            exits.push_back(thread->End()); // the pointer may dangle from here on
            if (alive)
                Log("Done.", LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
        }
        threads.clear();
    };
    release(m_downloadThreads, "Destroying monitoring download threads (if any)...",
            "Deleting detached monitoring download thread...");
    release(m_pingThreads, "Destroying monitoring ping threads (if any)...",
            "Deleting detached monitoring ping thread...");
    // Both maps are keyed by the pointers of the workers just ended, so their entries are
    // worthless now.
    m_itemSlots.clear();
    m_pairJobs.clear();

    // Running out of time is only logged; the shutdown goes on regardless.
    if (!WorkerThread::WaitForExit(exits, kWorkerExitTimeoutMs))
        Log("Monitoring threads are still ending.", LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
}

void MonitoringManager::SetParent(wxEvtHandler* parent)
{
    // Null is allowed: PostEvent then drops its events.
    m_parent = parent;
}

// ---------------------------------------------------------------------------
// The job queue

bool MonitoringManager::QueueJob(int type, const ConfigItem& item)
{
    // Passes false for listed, so the job is built from this very item and not only from its GUID;
    // the caller's item need not be in the process's list.
    return QueueJobOf(type, item, item.retry_count, false);
}

// With listed set only the GUID and the retry count enter the queue, and TakeNextJob looks the
// item up later, which spares a pass over thousands of items as many copies. Until then
// TakeDeferredCopies may give the job a copy of its own. Without listed the retryCount argument is
// not used. Returns false when the same job is already waiting or running.
bool MonitoringManager::QueueJobOf(int type, const ConfigItem& item, uint32_t retryCount, bool listed)
{
    // A host that is queued again gets a fresh chance, also when this very
    // job is refused below.
    if (!m_hostErrors.empty())
    {
        const wxString host = ItemHost::Escaped(item.address);
        if (!host.empty())
            m_hostErrors.erase(host);
    }

    // Type and GUID together make a duplicate, so one item may have a content job and a ping job
    // at the same time.
    if (IsQueued(type, item.guid))
        return false;

    // A wide literal: a pass queues thousands of items, and a narrow one is
    // converted through the locale on every call.
    Log(ItemLine(wxT("Queuing %s (GUID='%s', %s) to operate."), item), LOG_LEVEL_DEFAULT,
        LOG_MSG_TYPE_QUEUING);
    wxMutexLocker lock(m_queueMutex);
    if (listed)
        m_jobQueue.emplace_back(type, item.guid, retryCount);
    else
        m_jobQueue.emplace_back(type, item);
    // Built from the GUID inside the stored job and not from item.guid, because the key only views
    // the string and must live as long as the job. The iterator kept with it stays valid while
    // other jobs come and go.
    m_queuedKeys.emplace(KeyOf(type, m_jobQueue.back().guid), std::prev(m_jobQueue.end()));
    return true;
}

void MonitoringManager::ForgetQueuedKey(const MonitoringJob& job)
{
    // Call this while the job still exists, as the key views its GUID, and with the queue mutex
    // held, as TakeNextJob does.
    m_queuedKeys.erase(KeyOf(job.type, job.guid));
}

// Gives waiting jobs that carry only a GUID their own copy of the listed item, so that a change of
// the list does not alter what was queued. An index within the list concerns that item alone; any
// other concerns the whole list. With 5 items, index 2 touches at most two jobs, and index 5 walks
// the entire queue.
void MonitoringManager::TakeDeferredCopies(const ConfigManager& list, size_t index)
{
    wxMutexLocker lock(m_queueMutex);
    auto take = [&list](MonitoringJob& job)
    {
        // A job that has its item keeps it; a second copy would replace the state it was queued
        // with.
        if (job.item)
            return;
        const ConfigItem* listed = list.ItemAt(list.IndexOf(job.guid));
        // The job stays without a copy, and TakeNextJob drops it if the item is still not listed
        // by then.
        if (listed == nullptr)
            return;
        job.item = std::make_unique<ConfigItem>(*listed);
        // The count given at queueing wins over the one in the listed item.
        job.item->retry_count = job.retry_count;
    };
    if (index >= list.GetCount())
    {
        for (MonitoringJob& job : m_jobQueue)
            take(job);
        return;
    }
    const wxString& guid = list.ItemAt(index)->guid;
    for (const int type : {JOB_TYPE_CONTENT, JOB_TYPE_PING})
    {
        const auto found = m_queuedKeys.find(KeyOf(type, guid));
        if (found != m_queuedKeys.end())
            take(*found->second);
    }
}

void MonitoringManager::WatchList(const ConfigManager& list, size_t index)
{
    for (MonitoringManager* manager : LiveManagers())
        manager->TakeDeferredCopies(list, index);
}

// Finds waiting jobs only: for a job already running it returns false and changes nothing.
bool MonitoringManager::RemoveFromQueue(int type, const ConfigItem& item)
{
    {
        wxMutexLocker lock(m_queueMutex);
        const auto found = m_queuedKeys.find(KeyOf(type, item.guid));
        if (found == m_queuedKeys.end())
            return false;
        const auto job = found->second;
        m_queuedKeys.erase(found); // before the job: the key views its GUID
        m_jobQueue.erase(job);
    }
    Log(ItemLine("Removed %s (GUID='%s', %s) from queue.", item), LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
    return true;
}

void MonitoringManager::ClearQueue()
{
    // Jobs already running stay in the active list and end through JobDone.
    wxMutexLocker lock(m_queueMutex);
    m_jobQueue.clear();
    m_queuedKeys.clear();
}

// Covers running jobs too, so an item being checked is not queued a second time. The key index
// answers for the waiting jobs without a walk through the queue.
bool MonitoringManager::IsQueued(int type, const wxString& guid) const
{
    if (m_queuedKeys.count(KeyOf(type, guid)) != 0)
        return true;
    return IsActive(type, guid);
}

bool MonitoringManager::IsActive(int type, const wxString& guid) const
{
    for (const MonitoringJob& job : m_activeJobs)
        if (job.IsSame(type, guid))
            return true;
    return false;
}

bool MonitoringManager::HasQueuedJobs() const
{
    return !m_jobQueue.empty();
}

unsigned MonitoringManager::GetQueuedJobCount() const
{
    return static_cast<unsigned>(m_jobQueue.size());
}

unsigned MonitoringManager::GetActiveJobCount() const
{
    return static_cast<unsigned>(m_activeJobs.size());
}

// ---------------------------------------------------------------------------
// Diagnostics

unsigned MonitoringManager::GetDownloadThreadCount() const
{
    return static_cast<unsigned>(m_downloadThreads.size());
}

unsigned MonitoringManager::GetPingThreadCount() const
{
    return static_cast<unsigned>(m_pingThreads.size());
}

// Gives -1 for an index without a thread, which after ReleaseWorkers means every index.
int MonitoringManager::GetDownloadThreadState(size_t index) const
{
    if (index >= m_downloadThreads.size() || m_downloadThreads[index] == nullptr)
        return -1;
    return m_downloadThreads[index]->GetState();
}

int MonitoringManager::GetPingThreadState(size_t index) const
{
    if (index >= m_pingThreads.size() || m_pingThreads[index] == nullptr)
        return -1;
    return m_pingThreads[index]->GetState();
}

wxString MonitoringManager::GetDownloadThreadStateName(size_t index) const
{
    if (index >= m_downloadThreads.size() || m_downloadThreads[index] == nullptr)
        return "DOWNLOAD_THREAD_NULL";
    return m_downloadThreads[index]->GetStateText();
}

wxString MonitoringManager::GetPingThreadStateName(size_t index) const
{
    if (index >= m_pingThreads.size() || m_pingThreads[index] == nullptr)
        return "PING_THREAD_NULL";
    return m_pingThreads[index]->GetStateText();
}

wxArrayString MonitoringManager::GetTimerStates() const
{
    wxArrayString lines;
    // Each format has to take a string and an int in this order, as both are passed through
    // unchecked.
    auto line = [&lines](const wxTimer* timer, const char* format, const char* inactive)
    {
        if (timer == nullptr)
            lines.Add(inactive);
        else
            lines.Add(wxString::Format(format, timer->IsRunning() ? "running" : "not running",
                                       timer->GetInterval()));
    };
    line(m_startupTimer, "Startup delay timer is %s with an interval of %d ms.",
         "Startup delay timer is inactive.");
    line(m_jobTimer, "Job timer is %s with an interval of %d ms.", "Job timer is inactive.");
    line(m_downloadTimer, "Download timer is %s with an interval of %d ms.", "Download timer is inactive.");
    return lines;
}

// Starts no job itself: it brings the next pass forward by restarting the job timer with the short
// delay. The pair found serves only as proof that a job could run; without a free one nothing
// changes and the result is false.
bool MonitoringManager::RunJobsNow()
{
    ThreadPair pair;
    if (!FindIdleThreads(pair) || m_jobTimer == nullptr)
        return false;
    m_jobTimer->Stop();
    StartJobTimer(m_timings.immediate_pass_ms);
    return true;
}

void MonitoringManager::PostEvent(wxEventType type, const wxString& text, int number, long extraLong)
{
    // Without a parent the event is dropped. Otherwise AddPendingEvent queues a copy, so the
    // parent handles it later from its event loop and not in the middle of the caller's work.
    if (m_parent == nullptr)
        return;
    wxCommandEvent event(type, 0);
    event.SetString(text);
    event.SetInt(number);
    event.SetExtraLong(extraLong);
    m_parent->AddPendingEvent(event);
}

// ---------------------------------------------------------------------------
// Hand-over

bool MonitoringManager::FindIdleThreads(ThreadPair& pair)
{
    // Reset first, so a false result leaves two null pointers and not the pair of an earlier
    // search.
    pair = ThreadPair(nullptr, nullptr);
    // As many active jobs as download threads means that no pair can be free, and the search is
    // skipped.
    if (m_downloadThreads.size() > m_activeJobs.size())
    {
        for (size_t n = 0; n < m_downloadThreads.size(); ++n)
        {
            DownloadThread* downloadThread = m_downloadThreads[n];
            PingThread* pingThread = n < m_pingThreads.size() ? m_pingThreads[n] : nullptr;
            // A worker whose thread never started would keep its job for ever.
            if (downloadThread == nullptr || !downloadThread->IsStarted() || downloadThread->HasItem())
                continue;
            if (pingThread == nullptr || !pingThread->IsStarted() || pingThread->HasItem())
                continue;
            // The pair stays taken until JobDone removes its entry, even if neither worker holds
            // an item any more, because its slot still names the job that is ending.
            if (RunningJobType(n) != JOB_TYPE_NONE)
                continue;
            pair = ThreadPair(downloadThread, pingThread);
            return true;
        }
    }
    // Logged on every busy tick, mostly to be dropped as a repetition: the
    // text is formatted again only when one of its numbers changed.
    const BusyCounts counts{m_downloadThreads.size(), m_jobQueue.size(), m_activeJobs.size()};
    if (m_busyLine.empty() || counts != m_busyCounts)
    {
        m_busyCounts = counts;
        m_busyLine = wxString::Format(
            "All %lu threads are working. %lu item(s) remain in the queue. %lu item(s) are actively "
            "processed.",
            static_cast<unsigned long>(std::get<0>(counts)), static_cast<unsigned long>(std::get<1>(counts)),
            static_cast<unsigned long>(std::get<2>(counts)));
    }
    Log(m_busyLine, LOG_LEVEL_YELLOW, LOG_MSG_TYPE_QUEUING);
    return false;
}

// Starts at most one job per tick, which spaces the starts out. With three waiting jobs and enough
// free pairs, three ticks start them and a fourth finds the queue empty and leaves the timer
// stopped. While no pair is free the timer is left as it is, to try again.
void MonitoringManager::OnDownloadTimer(wxTimerEvent&)
{
    ThreadPair pair;
    if (!FindIdleThreads(pair))
        return;
    m_downloadTimer->Stop();
    if (m_jobQueue.empty())
        return;
    if (m_jobTimer->IsRunning())
        m_jobTimer->Stop();
    if (!RunJob(pair.first, pair.second))
        Log("Unable to obtain and run job from queue.", LOG_LEVEL_YELLOW, LOG_MSG_TYPE_QUEUING);
    // Also after a failed start, so that the jobs behind the failed one get their turn.
    StartTimer(m_downloadTimer, m_timings.download_tick_ms);
    // A job start does not put the next pass off: it still comes when the
    // next item is due.
    ArmJobTimer();
    // The lines of the last result and of this job start go to the log now:
    // the log's own timer, armed by the result, would wake the program again
    // just before the next tick.
    if (LogManager::HasInstance())
        LogManager::Instance()->FlushNow();
}

// Drops jobs from the front until one can run: those whose item is no longer listed and those
// whose host failed too often. False means that the queue ran empty. On true the job is in the
// active list and item holds a copy for the worker, so the caller must see to it that JobDone
// follows.
bool MonitoringManager::TakeNextJob(int& type, ConfigItem& item)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    while (!m_jobQueue.empty())
    {
        const bool limitOn = settings->GetIntervalLimitSequentialChecks();
        const unsigned long limit =
            static_cast<unsigned long>(settings->GetIntervalLimitSequentialChecksAmount());
        // Locked anew in each turn and held until the job is either erased or moved, so the key
        // and its job change together.
        wxMutexLocker lock(m_queueMutex);
        const auto next = m_jobQueue.begin();
        ForgetQueuedKey(*next);
        // A deferred copy: the listed item is still as it was queued.
        const ConfigItem* queued = next->item ? next->item.get() : ListedItem(next->guid);
        if (queued == nullptr)
        {
            m_jobQueue.erase(next);
            continue;
        }

        if (limitOn)
        {
            const wxString host = ItemHost::Escaped(queued->address);
            // An address that yields no host is not held back by the limit.
            auto found = host.empty() ? m_hostErrors.end() : m_hostErrors.find(host);
            // The limit itself is still allowed: with a limit of 3, a host is skipped from its
            // fourth counted error on.
            if (found != m_hostErrors.end() && found->second > limit)
            {
                // Comes before the erase, because queued may point to the copy inside the job.
                Log(ItemLine(_("Skipping %s (GUID='%s', %s) as host causes too many connection errors."),
                             *queued),
                    LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
                m_jobQueue.erase(next);
                continue;
            }
        }
        type = next->type;
        // Copied before the reset below, which may destroy what queued points to.
        item = *queued;
        item.retry_count = next->retry_count;
        next->item.reset(); // the pair's slot holds the item from now on
        // Moves the list node itself, so the job is neither copied nor ever missing from both
        // lists while the mutex is held.
        m_activeJobs.splice(m_activeJobs.end(), m_jobQueue, next);
        return true;
    }
    return false;
}

bool MonitoringManager::RunJob(DownloadThread* downloadThread, PingThread* pingThread)
{
    // Only a free pair takes a job: a job handed to a busy worker would be
    // refused by it and never end.
    const ThreadPair pair(downloadThread, pingThread);
    if (downloadThread == nullptr || pingThread == nullptr || downloadThread->HasItem() ||
        pingThread->HasItem() || m_pairJobs.count(pair) != 0)
        return false;
    // A reference into the map: TakeNextJob writes the item straight into the pair's slot, where
    // JobDone later compares the GUID.
    ConfigItem& slot = m_itemSlots[pair];
    int type = JOB_TYPE_NONE;
    if (!TakeNextJob(type, slot))
        return false;

    // A refused job never runs and no result will end it: it leaves the active
    // jobs at once, so it holds back neither the idle search, nor the end of
    // the batch, nor a later queueing of its item.
    auto refuse = [this, type, &slot]
    {
        // This pair has no entry in m_pairJobs yet, so JobDone only takes the job off the active
        // list and closes the batch if it was the last.
        JobDone(type, slot.guid);
        return false;
    };
    if (type == JOB_TYPE_NONE || slot.guid.empty())
    {
        Log(wxString::Format("The job queue contains an invalid job: Job type %s; GUID %s.",
                             type != JOB_TYPE_NONE ? "OK" : "NOK", slot.guid.empty() ? "NOK" : "OK"),
            LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return refuse();
    }
    if (type != JOB_TYPE_CONTENT && type != JOB_TYPE_PING)
    {
        Log(ItemLine("The job queue contains a job with an invalid job type for %s (GUID='%s', %s).", slot),
            LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return refuse();
    }
    // An item set to ping only has no content to fetch, so a content job for it contradicts its
    // own settings.
    if (type == JOB_TYPE_CONTENT && IsPingOnly(slot.update_check))
    {
        Log(ItemLine(
                "The job queue contains a job with an neither content nor ping job for %s (GUID='%s', %s).",
                slot),
            LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
        return refuse();
    }

    // Counted from 1 for people, like the numbers in the thread names: index 0 is shown as #1.
    const int pairNumber = static_cast<int>(downloadThread->GetIndex()) + 1;
    Log(wxString::Format("Operating scheduled %s (GUID='%s', %s) on %s thread #%d.", slot.description,
                         slot.guid, RedactAddress(slot.address),
                         type == JOB_TYPE_CONTENT ? "content" : "ping", pairNumber),
        LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_QUEUING);
    ConfigManager::Instance()->SetState(slot.guid, ITEM_STATE_CHECKING);
    // Noted before a worker is set up, as JobDone finds the pair to free through this entry.
    m_pairJobs[pair] = type;
    // The number carries the pair and the extra long the job type, so the parent can tell a
    // content check from a ping.
    PostEvent(zvnEVT_JOB_STARTED, slot.guid, pairNumber, type);
    if (type == JOB_TYPE_CONTENT)
        SetupDownloadThread(downloadThread, slot);
    else
        SetupPingThread(pingThread, slot);
    return true;
}

// Finds the pair through type and GUID, as the caller does not name the pair. For a job that is
// not running nothing is removed, but the check for the end of the batch still takes place.
void MonitoringManager::JobDone(int type, const wxString& guid)
{
    // The pair that ran the job is free for the next one.
    for (auto it = m_pairJobs.begin(); it != m_pairJobs.end(); ++it)
    {
        auto slot = m_itemSlots.find(it->first);
        if (it->second == type && slot != m_itemSlots.end() && slot->second.guid == guid)
        {
            m_pairJobs.erase(it);
            break;
        }
    }
    {
        // The lock has to end with this block: EndBatchIfIdle takes the same mutex, and a thread
        // must not lock a default wxMutex twice.
        wxMutexLocker lock(m_queueMutex);
        auto it = std::find_if(m_activeJobs.begin(), m_activeJobs.end(),
                               [&](const MonitoringJob& job) { return job.IsSame(type, guid); });
        if (it != m_activeJobs.end())
            m_activeJobs.erase(it);
    }
    EndBatchIfIdle();
}

void MonitoringManager::EndBatchIfIdle()
{
    {
        wxMutexLocker lock(m_queueMutex);
        // Waiting jobs keep the batch open as well, so a moment with no job running between two
        // ticks does not end it.
        if (!m_activeJobs.empty() || !m_jobQueue.empty())
            return;
    }

    ConfigManager* items = ConfigManager::Instance();
    // The figures cover the whole item list and not just this batch. The number of items picks the
    // wording: one item gives "Jobs completed: 1 item", two give "2 items".
    const wxString summary = wxString::Format(wxPLURAL("Jobs completed: %lu item, %lu updated, %lu broken.",
                                                       "Jobs completed: %lu items, %lu updated, %lu broken.",
                                                       static_cast<unsigned>(items->GetCount())),
                                              static_cast<unsigned long>(items->GetCount()),
                                              static_cast<unsigned long>(items->GetUpdatedCount()),
                                              static_cast<unsigned long>(items->GetBrokenCount()));
    Log(summary, LOG_LEVEL_GREEN, LOG_MSG_TYPE_QUEUING);
    PostEvent(zvnEVT_JOBS_DONE, summary, 0, 0);
    // Error counts last for one batch; in the next one each host starts from zero again.
    m_hostErrors.clear();
}

// ---------------------------------------------------------------------------
// Pairs and their items

MonitoringManager::ThreadPair MonitoringManager::PairAt(size_t index) const
{
    // A missing half comes back as null, so callers need no range check of their own.
    return ThreadPair(index < m_downloadThreads.size() ? m_downloadThreads[index] : nullptr,
                      index < m_pingThreads.size() ? m_pingThreads[index] : nullptr);
}

int MonitoringManager::RunningJobType(size_t index) const
{
    // RunJob refuses null threads, so a pair with a missing half is not found here and counts as
    // having no job.
    auto found = m_pairJobs.find(PairAt(index));
    return found != m_pairJobs.end() ? found->second : JOB_TYPE_NONE;
}

// The pointer leads into m_itemSlots: the pair's next job overwrites the item, and ReleaseWorkers
// destroys it, so it should not be kept.
ConfigItem* MonitoringManager::ItemSlotAt(size_t index)
{
    const ThreadPair pair = PairAt(index);
    if (pair.first == nullptr || pair.second == nullptr)
        return nullptr;
    auto found = m_itemSlots.find(pair);
    return found != m_itemSlots.end() ? &found->second : nullptr;
}

// ---------------------------------------------------------------------------
// Timers and worker state events

void MonitoringManager::OnStartupDelayTimer(wxTimerEvent&)
{
    // The job timer was created but not started while the delay ran; from here on the passes
    // follow.
    StartJobTimer(m_timings.immediate_pass_ms);
}

void MonitoringManager::OnDownloadThreadState(wxCommandEvent& event)
{
    // The record's ownership moves into info, which frees it after the log line; an event without
    // a record logs nothing.
    if (std::unique_ptr<ThreadStateInfo> info = TakeEventRecord<ThreadStateInfo>(event))
        Log(wxString::Format(_("Download thread state: Parent: '%s' (index %lu), state = %d (%s)."),
                             info->thread_name, info->index, info->state, info->state_name),
            LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    // Lets further handlers see the event too, though its record has been taken by now.
    event.Skip();
}

void MonitoringManager::OnPingThreadState(wxCommandEvent& event)
{
    // Works like the download handler above: the record is taken over and freed here, and the
    // event is passed on in either case.
    if (std::unique_ptr<ThreadStateInfo> info = TakeEventRecord<ThreadStateInfo>(event))
        Log(wxString::Format(_("Ping thread state: Parent: '%s' (index %lu), state = %d (%s)."),
                             info->thread_name, info->index, info->state, info->state_name),
            LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
    event.Skip();
}
