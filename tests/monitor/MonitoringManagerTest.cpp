// The monitoring manager's frame: the pool, the timers, the job queue, the
// hand-over to idle pairs, the host error limit, the end of a batch, the
// scheduling pass, and whole batches against the loopback server. The
// manager runs in the headless event loop with a recording parent; its timer
// periods and the scheduling clock are shortened or fixed by the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/config.h>
#include <wx/timer.h>

#include "CheckScheduling.h"
#include "ConfigManager.h"
#include "CurlManager.h"
#include "CurlSettings.h"
#include "DownloadOutcome.h"
#include "EventPosting.h"
#include "PingOutcome.h"
#include "DownloadThread.h"
#include "EventPump.h"
#include "ItemField.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "MonitoringManager.h"
#include "PingThread.h"
#include "TestEnvironment.h"
#include "TestLanguage.h"
#include "TestLimits.h"
#include "ThreadManager.h"
#include "ZVNEventBase.h"
#include "TestText.h"

namespace
{

// 2024-03-05 12:00:00 local time plus seconds.
wxDateTime ClockAt(long seconds)
{
    // Negative offsets give times before noon: ClockAt(-3599) is 11:00:01. The fixture fixes the
    // scheduling clock at ClockAt(0), so an item's age in seconds is simply the negated offset of
    // its last check.
    return wxDateTime(5, wxDateTime::Mar, 2024, 12, 0, 0) + wxTimeSpan::Seconds(seconds);
}

// A copy of one notification's fields, since the event object does not outlive its handler. For
// zvnEVT_JOB_STARTED the text is the item's GUID, number is the pair number counted from 1 and
// extra is the job type. For zvnEVT_UPDATES number is 1 when an item is in the updated state,
// otherwise 0.
struct Posted
{
    wxEventType type;
    wxString text;
    int number;
    long extra;
};

// The main window's part: records every notification it receives.
class RecordingParent : public wxEvtHandler
{
public:
    // Binds all five notification types to one handler. A type missing from this list would never
    // reach the events vector, so a count of it would be 0 whatever the manager sends; extend the
    // list before testing a further notification.
    RecordingParent()
    {
        for (const wxEventTypeTag<wxCommandEvent>& type :
             {zvnEVT_JOB_STARTED, zvnEVT_JOBS_DONE, zvnEVT_UPDATES, zvnEVT_DOWNLOAD_PROGRESS,
              zvnEVT_DOWNLOAD_DEBUG})
            Bind(type, &RecordingParent::OnEvent, this);
    }

    // Filters the recorded events by type and keeps their order of arrival, so [0] is the earliest
    // and back() the latest. The result is a temporary: callers that index it directly copy the
    // element into a Posted value instead of keeping a reference.
    std::vector<Posted> Of(wxEventType type) const
    {
        std::vector<Posted> found;
        for (const Posted& p : events)
            if (p.type == type)
                found.push_back(p);
        return found;
    }
    size_t Count(wxEventType type) const { return Of(type).size(); }

    // Grows over the whole test, also across several managers, because the parent belongs to the
    // fixture. Tests that check counts per case clear it themselves.
    std::vector<Posted> events;

private:
    void OnEvent(wxCommandEvent& event)
    {
        events.push_back({event.GetEventType(), event.GetString(), event.GetInt(), event.GetExtraLong()});
    }
};

// Opens the manager's inside to the tests and stands in as the process's
// manager while it lives.
class ManagerPeer : public MonitoringManager
{
public:
    // Runs after the base class constructor. From here on, code that asks for the process's
    // manager gets this object and not a separate one.
    ManagerPeer() { m_SingletonInstance = this; }

    using MonitoringManager::ItemSlotAt;
    using MonitoringManager::m_activeJobs;
    using MonitoringManager::m_hostErrors;
    using MonitoringManager::m_jobQueue;
    using MonitoringManager::PairAt;

    // Calls the job timer's handler directly with an event of a timer that was never started. The
    // pass is complete on return, so the queue and the timer states can be checked at once; its
    // notification to the parent is posted and still needs PumpPending().
    void Pass()
    {
        wxTimer timer;
        wxTimerEvent event(timer);
        OnJobTimer(event);
    }
    // Does for the download timer what Pass() does for the job timer: one call is exactly one
    // tick, without the event loop and without waiting. Results of workers are therefore not
    // handled between two ticks unless the test pumps.
    void Tick()
    {
        wxTimer timer;
        wxTimerEvent event(timer);
        OnDownloadTimer(event);
    }

    // Snapshots as (job type, GUID) pairs in list order, so one EXPECT_EQ checks both content and
    // order. The retry count and the item carried by a job are left out; tests that care about
    // those look at m_jobQueue or take the job.
    std::vector<std::pair<int, std::string>> Queue() const { return Jobs(m_jobQueue); }
    std::vector<std::pair<int, std::string>> Active() const { return Jobs(m_activeJobs); }

private:
    template <class JobList> static std::vector<std::pair<int, std::string>> Jobs(const JobList& jobs)
    {
        std::vector<std::pair<int, std::string>> out;
        for (const MonitoringJob& job : jobs)
            out.emplace_back(job.type, Utf8(job.guid));
        return out;
    }
};

// Builds an item without adding it to the list. The description is "Item " plus the GUID, which is
// why expected log lines read "Item a (GUID='a', ...)". The last check lies 172800 s back, twice
// the one-day interval that the fixture sets.
ConfigItem MakeItem(const std::string& guid, const wxString& address)
{
    ConfigItem item;
    item.guid = wxString::FromUTF8(guid.c_str());
    item.description = "Item " + item.guid;
    item.address = address;
    item.last_check = ClockAt(-86400 * 2); // due on any interval the tests use
    item.result = CHECK_RESULT_OK;
    return item;
}

// Gives each test fresh settings, a fresh item list, a frozen scheduling clock and default
// timings. The manager is not created here, because tests first write the settings that its
// constructor reads and then call Start(). m_parent is declared before m_manager, so the receiver
// outlives the sender even by plain member destruction.
class MonitoringManagerTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        m_settings = std::make_unique<LoadedSettings>();
        // Drops a list left from earlier use; the next Instance() call creates a new one. This
        // comes after the LoadedSettings object is made, so the new list works with this test's
        // settings.
        delete ConfigManager::Instance();
        Write("/Interval/Days", 1);
        Write("/Interval/Hours", 0);
        Write("/Interval/Minutes", 0);
        // Time stands still for the scheduling decisions, which makes borders of one second
        // testable: with an interval of 600 s an item checked 601 s ago is due, however slowly the
        // test runs.
        SetSchedulingClock([] { return ClockAt(0); });
        CurlSettings curl;
        curl.connect_timeout = 5;
        curl.timeout = 10;
        CurlManager::Instance()->SetSettings(curl);
        // Nothing fires unless a test pumps the event loop.
        MonitoringManager::SetTimings(MonitoringTimings());
    }

    // The manager goes first, while the item list, the transfer settings and the clock that its
    // workers and handlers use still exist. Pumping afterwards clears events that were already
    // posted, so that none is left over for the next test.
    void TearDown() override
    {
        m_manager.reset();
        PumpPending();
        delete CurlManager::Instance();
        delete ConfigManager::Instance();
        MonitoringManager::SetTimings(MonitoringTimings());
        SetSchedulingClock(nullptr);
        m_settings.reset();
        ZvnTest::TearDown();
    }

    void Write(const char* key, long value) { m_settings->Config()->Write(key, value); }

    // Creates the manager and connects the recording parent. Pool size and start-up delay are
    // taken in the constructor, so settings and timings must be written before this call. The new
    // manager is built before the assignment would release an old one; tests that start several
    // therefore call m_manager.reset() first, so that two never live at once.
    ManagerPeer& Start()
    {
        m_manager = std::make_unique<ManagerPeer>();
        m_manager->SetParent(&m_parent);
        return *m_manager;
    }

    // Puts the item in the list and returns it for QueueJob(). The default address suits tests
    // that only move jobs around; tests that really transfer something pass an address of their
    // loopback server.
    ConfigItem Add(const std::string& guid, const wxString& address = "http://127.0.0.1:1/")
    {
        ConfigItem item = MakeItem(guid, address);
        ConfigManager::Instance()->AddOrReplaceItem(item);
        return item;
    }

    // Fast timers for tests that run jobs: a pass at once, a tick every 5 ms,
    // and no second pass within the test.
    static MonitoringTimings Fast()
    {
        // Has to be handed to SetTimings() before Start(), since the constructor already starts a
        // timer. startup_minute_ms is the length of one configured minute of delay. The pass
        // period of 600000 ms is ten minutes, far longer than any wait in these tests, so exactly
        // one zvnEVT_UPDATES can be expected.
        MonitoringTimings t;
        t.startup_minute_ms = 10;
        t.first_pass_ms = 1;
        t.immediate_pass_ms = 1;
        t.pass_period_ms = 600000;
        t.download_tick_ms = 5;
        return t;
    }

    std::unique_ptr<LoadedSettings> m_settings;
    RecordingParent m_parent;
    std::unique_ptr<ManagerPeer> m_manager;
};
} // namespace

// The accepted range is 1 to 8, and anything else gives one pair: a stored 0 or 9 is not clamped
// to the nearer end. The count applies to both kinds of worker, as each pair holds one download
// and one ping thread with the same index.
TEST_F(MonitoringManagerTest, PoolSizes)
{
    struct Case
    {
        const char* quirk;
        long stored; // -1: key absent
        unsigned pairs;
    };
    const Case cases[] = {
        {"absent: one pair", -1, 1}, {"0 is out of range", 0, 1}, {"9 is out of range", 9, 1},
        {"three pairs", 3, 3},       {"eight pairs", 8, 8},
    };
    for (const Case& c : cases)
    {
        if (c.stored < 0)
            m_settings->Config()->DeleteEntry("/Interval/Threads");
        else
            Write("/Interval/Threads", c.stored);
        ManagerPeer& manager = Start();
        EXPECT_EQ(c.pairs, manager.GetDownloadThreadCount()) << c.quirk;
        EXPECT_EQ(c.pairs, manager.GetPingThreadCount()) << c.quirk;
        for (unsigned n = 0; n < c.pairs; ++n)
        {
            const MonitoringManager::ThreadPair pair = manager.PairAt(n);
            ASSERT_NE(nullptr, pair.first) << c.quirk;
            ASSERT_NE(nullptr, pair.second) << c.quirk;
            EXPECT_EQ(n, pair.first->GetIndex()) << c.quirk;
            EXPECT_EQ(n, pair.second->GetIndex()) << c.quirk;
            EXPECT_NE(-1, manager.GetDownloadThreadState(n));
            EXPECT_NE(-1, manager.GetPingThreadState(n));
            EXPECT_NE("DOWNLOAD_THREAD_NULL", manager.GetDownloadThreadStateName(n));
        }
        // Valid indexes run from 0 to pairs - 1, so the pair count itself is the first index
        // outside. With three pairs, index 3 must answer -1 and the NULL names instead of reaching
        // past the pool.
        EXPECT_EQ(-1, manager.GetDownloadThreadState(c.pairs)) << c.quirk;
        EXPECT_EQ(-1, manager.GetPingThreadState(c.pairs)) << c.quirk;
        EXPECT_EQ("DOWNLOAD_THREAD_NULL", manager.GetDownloadThreadStateName(c.pairs)) << c.quirk;
        EXPECT_EQ("PING_THREAD_NULL", manager.GetPingThreadStateName(c.pairs)) << c.quirk;
        m_manager.reset();
    }
}

// Names count from 1 while indexes count from 0, so the last of eight pairs is named 8 and has
// index 7. The capture must exist before Start(), and the test waits for the lines because the
// workers report their start from their own threads.
TEST_F(MonitoringManagerTest, WorkersAreNamedByPairNumber)
{
    LogCapture log;
    Write("/Interval/Threads", 8);
    Start();
    EXPECT_TRUE(
        log.WaitFor("Download thread state: Parent: 'MonitoringManager_DownloadThread_8' (index 7), state = "
                    "2 (Started)."));
    EXPECT_TRUE(log.WaitFor(
        "Ping thread state: Parent: 'MonitoringManager_PingThread_1' (index 0), state = 2 (Started)."));
}

// GetTimerStates() returns three lines in a fixed order: start-up delay, job timer, download
// timer. One configured minute is 60000 ms by default, so 5 gives 300000 ms. Values outside the
// range fall back to 5, not to the nearest limit: 16 also gives 300000 ms.
TEST_F(MonitoringManagerTest, TimersAfterConstruction)
{
    struct Case
    {
        const char* quirk;
        bool delay;
        long minutes; // -1: absent
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no delayed start: first pass after a second",
         false,
         5,
         {"Startup delay timer is inactive.", "Job timer is running with an interval of 1000 ms.",
          "Download timer is not running with an interval of 0 ms."}},
        {"delayed start of 5 minutes holds the job timer",
         true,
         5,
         {"Startup delay timer is running with an interval of 300000 ms.",
          "Job timer is not running with an interval of 0 ms.",
          "Download timer is not running with an interval of 0 ms."}},
        {"1 minute", true, 1, {"Startup delay timer is running with an interval of 60000 ms."}},
        {"15 minutes", true, 15, {"Startup delay timer is running with an interval of 900000 ms."}},
        {"16 is out of range: 5",
         true,
         16,
         {"Startup delay timer is running with an interval of 300000 ms."}},
        {"absent value: 5", true, -1, {"Startup delay timer is running with an interval of 300000 ms."}},
    };
    for (const Case& c : cases)
    {
        Write("/Interval/StartupDelay", c.delay);
        if (c.minutes < 0)
            m_settings->Config()->DeleteEntry("/Interval/StartupDelayValue");
        else
            Write("/Interval/StartupDelayValue", c.minutes);
        ManagerPeer& manager = Start();
        const wxArrayString lines = manager.GetTimerStates();
        ASSERT_EQ(3u, lines.size());
        // Cases may list fewer than three lines; only the leading ones given are compared, which
        // for the one-line cases is the start-up delay alone.
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(c.lines[i], Utf8(lines[i])) << c.quirk;
        m_manager.reset();
    }
}

// With a delay the job timer stays off until the start-up timer has fired. That single shot runs
// the first pass, which then sets the job timer to its regular period. The expired start-up timer
// still names its interval of 5 x 20 = 100 ms but no longer runs.
TEST_F(MonitoringManagerTest, DelayedStartRunsThePassWhenItEnds)
{
    Write("/Interval/StartupDelay", 1);
    Write("/Interval/StartupDelayValue", 5);
    MonitoringTimings timings = Fast();
    timings.startup_minute_ms = 20; // five "minutes" are 100 ms
    MonitoringManager::SetTimings(timings);
    // Taken before the manager exists, so the measured time includes the whole delay and the lower
    // bound of 100 ms does not depend on how long construction takes.
    const auto started = std::chrono::steady_clock::now();
    ManagerPeer& manager = Start();
    EXPECT_TRUE(manager.GetTimerStates()[1].StartsWith("Job timer is not running"))
        << "no pass before the delay";
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(zvnEVT_UPDATES) > 0; }, kEffectMs));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    EXPECT_EQ("Startup delay timer is not running with an interval of 100 ms.",
              Utf8(manager.GetTimerStates()[0]));
    EXPECT_EQ("Job timer is running with an interval of 600000 ms.", Utf8(manager.GetTimerStates()[1]));
    EXPECT_EQ(1u, m_parent.Count(zvnEVT_UPDATES));
}

// A job is identified by its type and the exact GUID together. Queueing refuses a duplicate among
// both waiting and active jobs, IsQueued() looks at both as well, while RemoveFromQueue(),
// ClearQueue() and GetQueuedJobCount() deal with the waiting ones only.
TEST_F(MonitoringManagerTest, QueueingAndRemoving)
{
    LogCapture log;
    ManagerPeer& manager = Start();
    const ConfigItem a = Add("a");
    const ConfigItem b = Add("b");

    EXPECT_TRUE(manager.QueueJob(JOB_TYPE_CONTENT, a));
    EXPECT_FALSE(manager.QueueJob(JOB_TYPE_CONTENT, a)) << "the same job waits already";
    EXPECT_TRUE(manager.QueueJob(JOB_TYPE_PING, a)) << "a ping of the same item is another job";
    EXPECT_TRUE(manager.QueueJob(JOB_TYPE_CONTENT, b));
    // Three calls so far named item a: its content job, the refused duplicate and its ping. The
    // line for queueing may appear just once among them.
    const std::vector<wxString> texts = log.Texts();
    EXPECT_EQ(1, std::count(texts.begin(), texts.end(),
                            wxString("Queuing Item a (GUID='a', http://127.0.0.1:1/) to operate.")));
    EXPECT_TRUE(
        log.Contains("Queuing Item a (GUID='a', http://127.0.0.1:1/) to operate.", LOG_LEVEL_DEFAULT));
    EXPECT_EQ(3u, manager.GetQueuedJobCount());
    EXPECT_TRUE(manager.HasQueuedJobs());
    EXPECT_TRUE(manager.IsQueued(JOB_TYPE_PING, "a"));
    EXPECT_FALSE(manager.IsQueued(JOB_TYPE_PING, "b"));
    EXPECT_FALSE(manager.IsQueued(JOB_TYPE_CONTENT, "A")) << "GUIDs compare exactly";

    // An active job counts as queued, is not removed, and survives ClearQueue.
    int type = 0;
    ConfigItem taken;
    // Moves the front job from the queue to the active jobs. Of the three jobs waiting before, the
    // ping of a and the content job of b remain; the content job of a now blocks a second one
    // until JobDone() is called for it.
    ASSERT_TRUE(manager.TakeNextJob(type, taken));
    EXPECT_EQ(JOB_TYPE_CONTENT, type);
    EXPECT_EQ("a", taken.guid);
    EXPECT_FALSE(manager.QueueJob(JOB_TYPE_CONTENT, a)) << "the same job runs";
    EXPECT_TRUE(manager.IsQueued(JOB_TYPE_CONTENT, "a"));
    EXPECT_FALSE(manager.RemoveFromQueue(JOB_TYPE_CONTENT, a));
    EXPECT_EQ(1u, manager.GetActiveJobCount());

    log.Clear();
    EXPECT_TRUE(manager.RemoveFromQueue(JOB_TYPE_PING, a));
    EXPECT_TRUE(log.Contains("Removed Item a (GUID='a', http://127.0.0.1:1/) from queue."));
    EXPECT_FALSE(manager.RemoveFromQueue(JOB_TYPE_PING, a));
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{JOB_TYPE_CONTENT, "b"}}), manager.Queue());

    manager.ClearQueue();
    EXPECT_FALSE(manager.HasQueuedJobs());
    EXPECT_EQ(0u, manager.GetQueuedJobCount());
    EXPECT_EQ(1u, manager.GetActiveJobCount());
    EXPECT_EQ(0u, m_parent.events.size()) << "queueing posts nothing";
}

// Error counts are kept by bare host name: the address with port 8080 and a path clears the entry
// "example.invalid". A new request for an item thus gives its host a fresh start, while entries of
// other hosts, including one that differs only in case, stay.
TEST_F(MonitoringManagerTest, QueueingForgetsTheHostsErrors)
{
    ManagerPeer& manager = Start();
    const ConfigItem a = Add("a", "http://example.invalid:8080/page");
    manager.m_hostErrors["example.invalid"] = 5;
    manager.m_hostErrors["EXAMPLE.invalid"] = 2;
    manager.m_hostErrors["other.invalid"] = 3;
    EXPECT_TRUE(manager.QueueJob(JOB_TYPE_CONTENT, a));
    EXPECT_EQ(0u, manager.m_hostErrors.count("example.invalid"));
    EXPECT_EQ(1u, manager.m_hostErrors.count("EXAMPLE.invalid")) << "host names compare exactly";

    manager.m_hostErrors["example.invalid"] = 5;
    EXPECT_FALSE(manager.QueueJob(JOB_TYPE_CONTENT, a));
    EXPECT_EQ(0u, manager.m_hostErrors.count("example.invalid")) << "forgotten also when the job is refused";

    // An address from which no host can be taken is queued all the same and clears nothing. The
    // two entries left are "EXAMPLE.invalid" and "other.invalid".
    ConfigItem noHost = Add("n", "no server part");
    EXPECT_TRUE(manager.QueueJob(JOB_TYPE_CONTENT, noHost));
    EXPECT_EQ(2u, manager.m_hostErrors.size());
}

// A job is dropped when its host's error count is greater than the limit, not when it equals it:
// with a limit of 8, a count of 8 still runs and 9 does not. The check is made when the job is
// taken, not when it is queued.
TEST_F(MonitoringManagerTest, HostErrorLimit)
{
    struct Case
    {
        const char* quirk;
        bool limitOn;
        long limit;
        uint32_t errors;
        bool taken;
    };
    const Case cases[] = {
        {"at the limit the job still runs", true, 8, 8, true},
        {"past the limit it is dropped", true, 8, 9, false},
        {"switch off: no limit", false, 8, 1000, true},
        {"limit 1, two errors", true, 1, 2, false},
        {"no errors counted", true, 1, 0, true},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        Write("/Interval/LimitSequentialChecks", c.limitOn);
        Write("/Interval/LimitSequentialChecksAmount", c.limit);
        ManagerPeer& manager = Start();
        const ConfigItem a = Add("a", "http://bad.invalid/1");
        manager.QueueJob(JOB_TYPE_CONTENT, a);
        // Must follow QueueJob(), which erases the count of the item's host. Set earlier, every
        // case would be taken with no errors counted.
        manager.m_hostErrors["bad.invalid"] = c.errors;
        int type = 0;
        ConfigItem item;
        EXPECT_EQ(c.taken, manager.TakeNextJob(type, item)) << c.quirk;
        // A dropped job leaves the queue without becoming active, so both counts are 0 afterwards;
        // it is not put back for a later try.
        EXPECT_EQ(c.taken ? 1u : 0u, manager.GetActiveJobCount()) << c.quirk;
        EXPECT_EQ(0u, manager.GetQueuedJobCount()) << c.quirk;
        EXPECT_EQ(!c.taken,
                  log.Contains(
                      "Skipping Item a (GUID='a', http://bad.invalid/1) as host causes too many connection "
                      "errors."))
            << c.quirk;
        m_manager.reset();
        delete ConfigManager::Instance();
    }
}

// One TakeNextJob() call goes on past dropped jobs until it finds one that may run. Here a, b and
// c are dropped and logged one after another, and the same call returns d, whose host has no
// errors.
TEST_F(MonitoringManagerTest, HostOverTheLimitDropsItsJobsOneByOne)
{
    LogCapture log;
    Write("/Interval/LimitSequentialChecks", 1);
    Write("/Interval/LimitSequentialChecksAmount", 8);
    ManagerPeer& manager = Start();
    for (const char* guid : {"a", "b", "c"})
        manager.QueueJob(JOB_TYPE_CONTENT, Add(guid, "http://bad.invalid/"));
    manager.QueueJob(JOB_TYPE_CONTENT, Add("d", "http://good.invalid/"));
    manager.m_hostErrors["bad.invalid"] = 9;

    int type = 0;
    ConfigItem item;
    ASSERT_TRUE(manager.TakeNextJob(type, item));
    EXPECT_EQ("d", item.guid);
    for (const char* guid : {"a", "b", "c"})
        EXPECT_TRUE(log.Contains(wxString::Format(
            "Skipping Item %s (GUID='%s', http://bad.invalid/) as host causes too many connection errors.",
            guid, guid)));

    // When every waiting job is dropped and nothing runs, the batch ends
    // without a report: nothing was started.
    manager.JobDone(JOB_TYPE_CONTENT, "d");
    // Ending d finished a batch, which posts a report and forgets all host errors. The report is
    // delivered and cleared so that the counts below start from zero, and the error count has to
    // be set again after e is queued.
    PumpPending();
    m_parent.events.clear();
    manager.QueueJob(JOB_TYPE_CONTENT, Add("e", "http://bad.invalid/"));
    manager.m_hostErrors["bad.invalid"] = 9;
    log.Clear();
    manager.Tick();
    EXPECT_TRUE(log.Contains("Unable to obtain and run job from queue.", LOG_LEVEL_YELLOW));
    PumpPending();
    EXPECT_EQ(0u, m_parent.Count(zvnEVT_JOBS_DONE));
    EXPECT_EQ(0u, m_parent.Count(zvnEVT_JOB_STARTED));
}

// A batch ends when JobDone() leaves neither an active nor a waiting job. The test holds it open
// first with a running ping, then with a waiting job, and only then lets it end. The summary
// covers the whole item list, not just the items of the batch.
TEST_F(MonitoringManagerTest, BatchEnd)
{
    LogCapture log;
    ManagerPeer& manager = Start();
    ConfigItem a = Add("a");
    Add("b");
    Add("c");
    ConfigManager::Instance()->SetState("b", ITEM_STATE_UPDATED);
    ConfigManager::Instance()->SetState("c", ITEM_STATE_BROKEN);
    // State values are bits and can be combined, so a counts as updated and as broken. With b
    // updated and c broken this makes 2 and 2, and d, added later with neither bit, brings the
    // total to 4 items.
    ConfigManager::Instance()->SetState("a", ITEM_STATE_UPDATED | ITEM_STATE_BROKEN);

    manager.QueueJob(JOB_TYPE_CONTENT, a);
    manager.QueueJob(JOB_TYPE_PING, a);
    int type = 0;
    ConfigItem item;
    ASSERT_TRUE(manager.TakeNextJob(type, item));
    ASSERT_TRUE(manager.TakeNextJob(type, item));
    manager.m_hostErrors["somewhere"] = 3;

    manager.JobDone(JOB_TYPE_CONTENT, "a");
    PumpPending();
    EXPECT_EQ(0u, m_parent.Count(zvnEVT_JOBS_DONE)) << "a job still runs";
    EXPECT_EQ(1u, manager.GetActiveJobCount());

    manager.QueueJob(JOB_TYPE_CONTENT, Add("d"));
    manager.JobDone(JOB_TYPE_PING, "a");
    PumpPending();
    EXPECT_EQ(0u, m_parent.Count(zvnEVT_JOBS_DONE)) << "a job still waits";
    // Host errors last for the whole batch: the entry is still there while a job waits and is gone
    // once the batch has ended. Clearing it earlier would let a failing host start over within the
    // same batch.
    EXPECT_EQ(1u, manager.m_hostErrors.size());

    manager.ClearQueue();
    manager.JobDone(JOB_TYPE_PING, "not active");
    PumpPending();
    ASSERT_EQ(1u, m_parent.Count(zvnEVT_JOBS_DONE)) << "a job that is not active still ends an empty batch";
    const Posted done = m_parent.Of(zvnEVT_JOBS_DONE)[0];
    EXPECT_EQ("Jobs completed: 4 items, 2 updated, 2 broken.", Utf8(done.text));
    EXPECT_EQ(0, done.number);
    EXPECT_EQ(0, done.extra);
    EXPECT_TRUE(log.Contains("Jobs completed: 4 items, 2 updated, 2 broken.", LOG_LEVEL_GREEN));
    EXPECT_TRUE(manager.m_hostErrors.empty());
}

// The summary picks its plural form by the number of items: one item gives "item" and "Eintrag",
// two give "Einträge", although the updated count stays at 1.
TEST_F(MonitoringManagerTest, BatchEndCountsInTheLanguagesPluralForms)
{
    ManagerPeer& manager = Start();
    const ConfigItem a = Add("a");
    ConfigManager::Instance()->SetState("a", ITEM_STATE_UPDATED);
    // Runs a whole batch of one job without a worker: queue, take, report done. JobDone() frees
    // the item, so the same job can be queued again on the next call. The parent keeps earlier
    // reports, hence back() for the newest; an empty string stands for no report and fails the
    // comparison instead of reading an empty vector.
    const auto batch = [&]
    {
        manager.QueueJob(JOB_TYPE_CONTENT, a);
        int type = 0;
        ConfigItem item;
        EXPECT_TRUE(manager.TakeNextJob(type, item));
        manager.JobDone(JOB_TYPE_CONTENT, "a");
        PumpPending();
        const std::vector<Posted> done = m_parent.Of(zvnEVT_JOBS_DONE);
        return done.empty() ? std::string() : Utf8(done.back().text);
    };
    EXPECT_EQ("Jobs completed: 1 item, 1 updated, 0 broken.", batch());

    // Switches the language for the rest of the scope. The report text is composed when a batch
    // ends, so the batches that follow come out in German with the same manager.
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    EXPECT_EQ("Aufträge erledigt: 1 Eintrag, 1 aktualisiert, 0 defekt.", batch());
    Add("b");
    EXPECT_EQ("Aufträge erledigt: 2 Einträge, 1 aktualisiert, 0 defekt.", batch());
}

// Without a parent a notification is dropped, not kept for later: after the parent is set again,
// only the event posted from then on arrives. JobDone() on an empty queue would otherwise post a
// report, so it is tried here as well.
TEST_F(MonitoringManagerTest, NoParentNoEvents)
{
    ManagerPeer& manager = Start();
    manager.SetParent(nullptr);
    manager.PostEvent(zvnEVT_JOBS_DONE, "x", 1, 2);
    manager.JobDone(JOB_TYPE_CONTENT, "x");
    PumpPending();
    EXPECT_TRUE(m_parent.events.empty());
    manager.SetParent(&m_parent);
    manager.PostEvent(zvnEVT_JOB_STARTED, "g", 3, 2);
    PumpPending();
    ASSERT_EQ(1u, m_parent.events.size());
    EXPECT_EQ("g", Utf8(m_parent.events[0].text));
    EXPECT_EQ(3, m_parent.events[0].number);
    EXPECT_EQ(2, m_parent.events[0].extra);
}

// QueueJob() accepts such jobs unchecked; RunJob() refuses them when it takes them. A refusal has
// to undo everything: no active job, no item on either worker, no checking state, and a pair that
// is free for the next job.
TEST_F(MonitoringManagerTest, RefusedJobsLeaveTheActiveJobs)
{
    struct Case
    {
        const char* quirk;
        int type;
        std::string guid;
        int updateCheck;
        const char* line;
    };
    const Case cases[] = {
        {"type 0", JOB_TYPE_NONE, "a", CHECK_TYPE_CONTENT,
         "The job queue contains an invalid job: Job type NOK; GUID OK."},
        {"empty GUID", JOB_TYPE_CONTENT, "", CHECK_TYPE_CONTENT,
         "The job queue contains an invalid job: Job type OK; GUID NOK."},
        {"type 3", 3, "a", CHECK_TYPE_CONTENT,
         "The job queue contains a job with an invalid job type for Item a (GUID='a', http://127.0.0.1:1/)."},
        {"content job of an item without content check", JOB_TYPE_CONTENT, "a", CHECK_TYPE_NO_CONTENT,
         "The job queue contains a job with an neither content nor ping job for Item a (GUID='a', "
         "http://127.0.0.1:1/)."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        m_parent.events.clear();
        ManagerPeer& manager = Start();
        // An item with GUID "a" is in the list in every case, also when the queued copy gets an
        // empty GUID. The later check for the checking state therefore has a real item to look at.
        ConfigItem item = Add(c.guid.empty() ? "a" : c.guid);
        item.guid = wxString::FromUTF8(c.guid.c_str());
        item.update_check = c.updateCheck;
        ASSERT_TRUE(manager.QueueJob(c.type, item)) << c.quirk;
        const MonitoringManager::ThreadPair pair = manager.PairAt(0);
        EXPECT_FALSE(manager.RunJob(pair.first, pair.second)) << c.quirk;
        EXPECT_TRUE(log.Contains(c.line, LOG_LEVEL_RED)) << c.quirk;
        EXPECT_EQ(0u, manager.GetActiveJobCount()) << c.quirk;
        EXPECT_FALSE(pair.first->HasItem()) << c.quirk;
        EXPECT_FALSE(pair.second->HasItem()) << c.quirk;
        EXPECT_FALSE(ConfigManager::Instance()->HasState("a", ITEM_STATE_CHECKING)) << c.quirk;
        ConfigItem idle;
        MonitoringManager::ThreadPair found;
        EXPECT_TRUE(manager.FindIdleThreads(found)) << c.quirk << ": the pair is free again";
        // Would be refused as a duplicate if the job were still among the active ones, so this
        // also proves that the refusal removed it.
        EXPECT_TRUE(manager.QueueJob(c.type, item)) << c.quirk << ": the item can be queued again";
        manager.ClearQueue();
        PumpPending();
        EXPECT_EQ(0u, m_parent.Count(zvnEVT_JOB_STARTED)) << c.quirk;
        // A refused job had been taken from the queue, so its end reports the batch although no
        // start was announced. This differs from jobs dropped for their host's errors, which end
        // without a report.
        EXPECT_EQ(1u, m_parent.Count(zvnEVT_JOBS_DONE)) << c.quirk << ": the batch ended";
        m_manager.reset();
        delete ConfigManager::Instance();
    }
}

// Runs one pass over seven items with a general interval of one hour. The pass follows the list
// order and queues the content job of an item before its ping. Items that are disabled, or that
// have neither a content check nor a ping, get no decision at all and so leave no log line.
TEST_F(MonitoringManagerTest, SchedulingPass)
{
    LogCapture log;
    Write("/Misc/DebugDecisionChecks", 1);
    Write("/Interval/Days", 0);
    Write("/Interval/Hours", 1);
    ManagerPeer& manager = Start();
    ConfigManager* items = ConfigManager::Instance();

    ConfigItem due = MakeItem("due", "http://h/1");
    due.ping = true;
    ConfigItem notDue = MakeItem("recent", "http://h/2");
    // With an interval of 3600 s, an age of 3599 s leaves one second, so the item is not queued.
    // It becomes the earliest one due and sets the job timer to 1000 ms below.
    notDue.last_check = ClockAt(-3599); // due in a second
    ConfigItem own = MakeItem("own", "http://h/3");
    // The item's own interval replaces the general hour: 10 minutes are 600 s and the last check
    // is 601 s old, so it is due. By the general interval it would not be.
    own.interval = true;
    own.days = 0;
    own.hours = 0;
    own.minutes = 10;
    own.last_check = ClockAt(-601);
    ConfigItem pingOnly = MakeItem("pingonly", "http://h/4");
    pingOnly.update_check = CHECK_TYPE_NO_CONTENT;
    pingOnly.ping = true;
    ConfigItem nothing = MakeItem("nothing", "http://h/5");
    nothing.update_check = CHECK_TYPE_NO_CONTENT;
    ConfigItem disabled = MakeItem("disabled", "http://h/6");
    disabled.ping = true;
    disabled.state = ITEM_STATE_DISABLED;
    ConfigItem updated = MakeItem("updated", "http://h/7");
    updated.state = ITEM_STATE_UPDATED;
    updated.last_check = ClockAt(0);
    for (const ConfigItem& item : {due, notDue, own, pingOnly, nothing, disabled, updated})
        items->AddOrReplaceItem(item);

    // This item is not in the list at all; the queue works on the item it is given. Together with
    // the next call it shows that a pass appends behind waiting jobs, and that the refused
    // duplicate of "own" keeps its old place.
    manager.QueueJob(JOB_TYPE_CONTENT, MakeItem("front", "http://h/0"));
    ASSERT_TRUE(manager.QueueJob(JOB_TYPE_CONTENT, own)) << "already waiting: refused in the pass";
    log.Clear();
    manager.Pass();

    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{JOB_TYPE_CONTENT, "front"},
                                                        {JOB_TYPE_CONTENT, "own"},
                                                        {JOB_TYPE_CONTENT, "due"},
                                                        {JOB_TYPE_PING, "due"},
                                                        {JOB_TYPE_PING, "pingonly"}}),
              manager.Queue());
    // One line for each decision made, in list order. A first number of 0 means that no job is
    // wanted; "own" gets a nonzero decision like the others that are due, yet adds no job because
    // it already waits.
    const std::vector<std::string> decisions = {
        "Decision for checking Item due (GUID='due', http://h/1): 1 (3).",
        "Decision for pinging Item due (GUID='due', http://h/1): 1 (3).",
        "Decision for checking Item recent (GUID='recent', http://h/2): 0 (4).",
        "Decision for checking Item own (GUID='own', http://h/3): 4 (3).",
        "Decision for pinging Item pingonly (GUID='pingonly', http://h/4): 1 (3).",
        "Decision for checking Item updated (GUID='updated', http://h/7): 0 (4).",
    };
    std::vector<std::string> logged;
    for (const CapturedLog& entry : log.Entries())
        if (entry.text.StartsWith("Decision for "))
        {
            logged.push_back(Utf8(entry.text));
            EXPECT_EQ(LOG_MSG_TYPE_QUEUING, entry.kind);
        }
    EXPECT_EQ(decisions, logged);

    PumpPending();
    ASSERT_EQ(1u, m_parent.Count(zvnEVT_UPDATES));
    const Posted updates = m_parent.Of(zvnEVT_UPDATES)[0];
    EXPECT_EQ("Items are updated.", Utf8(updates.text));
    // Set by the item "updated", which is in the updated state although it is not due for a check
    // itself.
    EXPECT_EQ(1, updates.number);
    EXPECT_EQ(0, updates.extra);
    const wxArrayString timers = manager.GetTimerStates();
    EXPECT_EQ("Job timer is running with an interval of 1000 ms.", Utf8(timers[1]))
        << "the next pass comes when the earliest item is due";
    EXPECT_EQ("Download timer is running with an interval of 100 ms.", Utf8(timers[2]));
}

// Even with checks switched off, the pass runs: it logs its decisions, posts zvnEVT_UPDATES and
// sets the job timer again. It queues nothing for an item that is long due, and with an empty
// queue the download timer is not started.
TEST_F(MonitoringManagerTest, SchedulingPassWithChecksDisabled)
{
    LogCapture log;
    Write("/Misc/DebugDecisionChecks", 1);
    Write("/Interval/EnableChecks", 0);
    ManagerPeer& manager = Start();
    ConfigItem item = MakeItem("a", "http://h/");
    item.ping = true;
    ConfigManager::Instance()->AddOrReplaceItem(item);
    manager.Pass();
    EXPECT_TRUE(manager.Queue().empty());
    EXPECT_TRUE(log.Contains("Decision for checking Item a (GUID='a', http://h/): 0 (0)."));
    EXPECT_TRUE(log.Contains("Decision for pinging Item a (GUID='a', http://h/): 0 (0)."));
    PumpPending();
    EXPECT_EQ(1u, m_parent.Count(zvnEVT_UPDATES));
    EXPECT_EQ(0, m_parent.Of(zvnEVT_UPDATES)[0].number);
    EXPECT_EQ("Job timer is running with an interval of 60000 ms.", Utf8(manager.GetTimerStates()[1]));
    EXPECT_EQ("Download timer is not running with an interval of 0 ms.", Utf8(manager.GetTimerStates()[2]));
}

// The general interval is one day, so an item checked 16 minutes ago is not due by it. It is
// queued only because its last check failed and the retry time of 15 minutes has passed. Only the
// content job is retried, although the item also asks for a ping.
TEST_F(MonitoringManagerTest, SchedulingPassCarriesTheRetryCount)
{
    Write("/Interval/EnableRetry", 1);
    Write("/Interval/RetryMinutes", 15);
    ManagerPeer& manager = Start();
    ConfigItem failed = MakeItem("failed", "http://h/");
    failed.result = CHECK_RESULT_CURL_ERROR;
    failed.last_check = ClockAt(-16 * 60);
    failed.retry_count = 1;
    failed.ping = true;
    ConfigManager::Instance()->AddOrReplaceItem(failed);
    manager.Pass();
    ASSERT_EQ(1u, manager.m_jobQueue.size()) << "the ping is not retried";
    EXPECT_EQ(JOB_TYPE_CONTENT, manager.m_jobQueue.front().type);
    // The stored count of 1 is raised to 2 in the job alone. The list keeps 1, so queueing a retry
    // does not by itself change the item.
    EXPECT_EQ(2u, manager.m_jobQueue.front().retry_count) << "the content job carries the raised count";
    EXPECT_EQ(1u, ConfigManager::Instance()->GetItem("failed").retry_count) << "the stored item is untouched";

    // The retry key missing: the default minutes apply, the item is retried.
    manager.ClearQueue();
    m_settings->Config()->DeleteEntry("/Interval/RetryMinutes");
    manager.Pass();
    ASSERT_FALSE(manager.m_jobQueue.empty());
    EXPECT_EQ(JOB_TYPE_CONTENT, manager.m_jobQueue.front().type);
}

// A queued job checks its item as it was when the pass queued it, whatever
// the list does to the item before the job starts.
TEST_F(MonitoringManagerTest, JobsCheckTheItemAsQueued)
{
    ManagerPeer& manager = Start();
    ConfigManager* list = ConfigManager::Instance();
    ConfigItem pinged = MakeItem("edited", "http://h/edited");
    pinged.ping = true;
    list->AddOrReplaceItem(pinged);
    for (const char* guid : {"state", "removed", "moved", "settings", "reloaded"})
        Add(guid, wxString("http://h/") + guid);
    // Two items share a GUID: the first is disabled, the second is due.
    ConfigItem first = MakeItem("twin", "http://h/first");
    first.state = ITEM_STATE_DISABLED;
    list->AddOrReplaceItem(first);
    // Added under another GUID and renamed afterwards, because AddOrReplaceItem() would replace
    // the first twin instead of adding a second item with the same GUID.
    ConfigItem second = MakeItem("second", "http://h/second");
    list->AddOrReplaceItem(second);
    second.guid = "twin";
    list->UpdateItem("second", second, 0);

    // Copies by list position, as a lookup by GUID could not tell the twins apart: 0 edited, 1
    // state, 2 removed, 3 moved, 4 settings, 5 reloaded, 6 the disabled twin, 7 the due twin.
    std::vector<ConfigItem> asQueued;
    for (size_t i = 0; i < list->GetCount(); ++i)
        asQueued.push_back(list->GetItemAt(i));
    manager.Pass();
    ASSERT_EQ((std::vector<std::pair<int, std::string>>{{JOB_TYPE_CONTENT, "edited"},
                                                        {JOB_TYPE_PING, "edited"},
                                                        {JOB_TYPE_CONTENT, "state"},
                                                        {JOB_TYPE_CONTENT, "removed"},
                                                        {JOB_TYPE_CONTENT, "moved"},
                                                        {JOB_TYPE_CONTENT, "settings"},
                                                        {JOB_TYPE_CONTENT, "reloaded"},
                                                        {JOB_TYPE_CONTENT, "twin"}}),
              manager.Queue());

    // From here each way of changing the list is tried on an item whose job already waits: edit,
    // state change, removal, move, copied settings, and at last a new list in which only
    // "reloaded" exists, with another address. A job that looked its item up again at the start
    // would differ or find nothing.
    ConfigItem changed = list->GetItem("edited");
    changed.description = "Changed";
    changed.address = "http://h/changed";
    list->UpdateItem("edited", changed, 0);
    changed.ping_result = PING_RESULT_ALIVE;
    list->UpdateItem("edited", changed, 1);
    list->SetState("state", ITEM_STATE_UPDATED);
    list->RemoveItem("removed");
    list->MoveItem("moved", "edited");
    ConfigItem source = MakeItem("source", "http://h/source");
    source.reg_ex = "changed";
    list->AddOrReplaceItem(source);
    list->CopySettings("source", "settings");
    delete ConfigManager::Instance(); // the list replaced as a whole
    list = ConfigManager::Instance();
    list->AddOrReplaceItem(MakeItem("reloaded", "http://h/new"));

    // The expected items in queue order. Position 0 appears twice, for the content job and the
    // ping of "edited", and position 6 is left out because the disabled twin was never queued; 7
    // proves that the job carries the due twin and not the first match for the GUID.
    for (const ConfigItem& expected : {asQueued[0], asQueued[0], asQueued[1], asQueued[2], asQueued[3],
                                       asQueued[4], asQueued[5], asQueued[7]})
    {
        int type = JOB_TYPE_NONE;
        ConfigItem item;
        ASSERT_TRUE(manager.TakeNextJob(type, item)) << Utf8(expected.guid);
        EXPECT_EQ(std::vector<std::string>(), ItemField::Differences(expected, item)) << Utf8(expected.guid);
        EXPECT_EQ(expected.state, item.state) << Utf8(expected.guid);
        manager.JobDone(type, item.guid);
    }
    EXPECT_TRUE(manager.Queue().empty());
}

// Brings the next pass forward by setting the job timer from its first 1000 ms to the immediate
// period of 10 ms. The pass is not run inside the call.
TEST_F(MonitoringManagerTest, RunJobsNow)
{
    ManagerPeer& manager = Start();
    EXPECT_TRUE(manager.RunJobsNow());
    EXPECT_EQ("Job timer is running with an interval of 10 ms.", Utf8(manager.GetTimerStates()[1]));
}

// Follows one job through a real transfer. RunJob() takes the job, marks the item as checking and
// hands it to the pair at once; the end of the job comes back as an event and is handled only when
// the loop is pumped. Of several idle pairs, the one with the lowest index is offered first.
TEST_F(MonitoringManagerTest, JobRunsOnItsPairAndEnds)
{
    LogCapture log;
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("hello"));
    Write("/Interval/Threads", 2);
    ManagerPeer& manager = Start();
    const ConfigItem a = Add("a", server.WxUrl("/page"));
    ASSERT_TRUE(manager.QueueJob(JOB_TYPE_CONTENT, a));
    MonitoringManager::ThreadPair pair;
    ASSERT_TRUE(manager.FindIdleThreads(pair));
    EXPECT_EQ(manager.PairAt(0), pair);

    ASSERT_TRUE(manager.RunJob(pair.first, pair.second));
    EXPECT_TRUE(ConfigManager::Instance()->HasState("a", ITEM_STATE_CHECKING));
    EXPECT_EQ(1u, manager.GetActiveJobCount());
    EXPECT_TRUE(log.Contains(wxString::Format(
        "Operating scheduled Item a (GUID='a', %s) on content thread #1.", server.WxUrl("/page"))));
    ASSERT_NE(nullptr, manager.ItemSlotAt(0));
    EXPECT_EQ("a", manager.ItemSlotAt(0)->guid);
    MonitoringManager::ThreadPair next;
    ASSERT_TRUE(manager.FindIdleThreads(next));
    EXPECT_EQ(manager.PairAt(1), next) << "the busy pair is passed over";

    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(zvnEVT_JOBS_DONE) > 0; }, HangMs(1500)));
    ASSERT_EQ(1u, m_parent.Count(zvnEVT_JOB_STARTED));
    const Posted started = m_parent.Of(zvnEVT_JOB_STARTED)[0];
    EXPECT_EQ("a", Utf8(started.text));
    // The pair at index 0 is announced as number 1, the same number that the log line shows as
    // thread #1.
    EXPECT_EQ(1, started.number) << "pair number";
    EXPECT_EQ(JOB_TYPE_CONTENT, started.extra);
    EXPECT_EQ(1u, server.RequestCount());
    EXPECT_EQ(0u, manager.GetActiveJobCount());
    EXPECT_FALSE(ConfigManager::Instance()->HasState("a", ITEM_STATE_CHECKING));
    EXPECT_EQ("a", manager.ItemSlotAt(0)->guid) << "the slot keeps the pair's last item";
}

TEST_F(MonitoringManagerTest, AllItemsOfABatchAreCheckedOnce)
{
    LoopbackServer server;
    // The first answer waits for a second request, which only another pair of
    // the pool can send: the check of parallel work does not hang on how long
    // an answer takes.
    std::atomic<bool> first{true};
    server.Script("/page",
                  [&server, &first](const RecordedRequest&)
                  {
                      // exchange() returns true to a single caller even when requests are served
                      // in parallel, so exactly one answer waits. The time limit keeps a pool that
                      // works one by one from hanging; it then fails the check for more than one
                      // pair.
                      if (first.exchange(false))
                          server.WaitForRequests(2, HangMs(3000));
                      return ScriptedResponse::Text("<html><body>same</body></html>",
                                                    "text/html; charset=utf-8");
                  });
    Write("/Interval/Threads", 8);
    const int kItems = 200;
    // Each item asks with its own query, so the recorded targets tell the items apart: 200
    // different targets with one request each mean that no item was skipped or checked twice.
    for (int i = 0; i < kItems; ++i)
        Add("item-" + std::to_string(i), server.WxUrl("/page?n=" + std::to_string(i)));
    MonitoringManager::SetTimings(Fast());

    ManagerPeer& manager = Start();
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(zvnEVT_JOBS_DONE) > 0; }, HangMs(6000)))
        << m_parent.Count(zvnEVT_JOB_STARTED) << " jobs started";
    PumpUntil([] { return false; }, 100); // nothing more may follow

    EXPECT_EQ(1u, m_parent.Count(zvnEVT_JOBS_DONE));
    EXPECT_EQ(1u, m_parent.Count(zvnEVT_UPDATES)) << "one scheduling pass";
    const std::vector<Posted> started = m_parent.Of(zvnEVT_JOB_STARTED);
    ASSERT_EQ(static_cast<size_t>(kItems), started.size());
    std::set<std::string> guids;
    std::set<int> pairs;
    for (const Posted& p : started)
    {
        guids.insert(Utf8(p.text));
        pairs.insert(p.number);
        EXPECT_EQ(JOB_TYPE_CONTENT, p.extra);
    }
    // The number of start events equals the number of different GUIDs, so no job was handed to two
    // pairs.
    EXPECT_EQ(static_cast<size_t>(kItems), guids.size());
    EXPECT_GT(pairs.size(), 1u) << "the pool works in parallel";
    EXPECT_GE(*pairs.begin(), 1);
    EXPECT_LE(*pairs.rbegin(), 8);

    std::map<std::string, int> perTarget;
    for (const RecordedRequest& request : server.Requests())
        ++perTarget[request.target];
    EXPECT_EQ(static_cast<size_t>(kItems), perTarget.size());
    for (const auto& [target, count] : perTarget)
        EXPECT_EQ(1, count) << target;
    EXPECT_EQ(0u, manager.GetActiveJobCount());
    EXPECT_EQ(0u, manager.GetQueuedJobCount());
    for (int i = 0; i < kItems; ++i)
        EXPECT_FALSE(ConfigManager::Instance()->HasState("item-" + std::to_string(i), ITEM_STATE_CHECKING));
}

TEST_F(MonitoringManagerTest, DestructionDuringATransfer)
{
    LoopbackServer server;
    // Eight seconds of body: the transfer is still running when the engine goes.
    server.Script("/slow", ScriptedResponse::Text(std::string(4000, 'x')).Slow(10, 20));
    // 4000 bytes at 10 bytes every 20 ms take 400 x 20 ms = 8 s, close to the fixture's transfer
    // limit of 10. Raising the limit to 60 makes sure that an early end comes from the destruction
    // and not from a timeout.
    CurlSettings curl = CurlManager::Instance()->GetSettings();
    curl.timeout = 60;
    CurlManager::Instance()->SetSettings(curl);
    Write("/Interval/Threads", 2);
    Add("slow", server.WxUrl("/slow"));
    MonitoringManager::SetTimings(Fast());
    // Other threads may be registered already, so the count is compared with this start value: two
    // pairs add four workers, and all four must be gone when the destructor returns.
    const uint32_t registered = ThreadManager::Instance()->GetCount();

    Start();
    EXPECT_EQ(registered + 4, ThreadManager::Instance()->GetCount());
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(zvnEVT_DOWNLOAD_PROGRESS) > 0; }, kEffectMs))
        << "progress reaches the parent through the manager";

    const auto start = std::chrono::steady_clock::now();
    m_manager.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "the transfer was cut";
    EXPECT_EQ(registered, ThreadManager::Instance()->GetCount()) << "every worker has ended";

    // Delivers what was posted before the manager ended, so that the number taken next is final.
    // The 300 ms of pumping that follow would show any event sent by a worker that had survived.
    PumpPending();
    const size_t seen = m_parent.events.size();
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(seen, m_parent.events.size()) << "nothing arrives once the engine is gone";
    EXPECT_EQ(0u, m_parent.Count(zvnEVT_JOBS_DONE));
}

// With no pool size written there is one pair, so b can only run on the pair that a uses. A worker
// without an item is not enough for the pair to be idle: its posted result must have been handled
// too, otherwise the next job would take over the pair's item slot before that result is read.
TEST_F(MonitoringManagerTest, PairStaysBusyUntilItsResultIsHandled)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("hello"));
    ManagerPeer& manager = Start();
    manager.QueueJob(JOB_TYPE_CONTENT, Add("a", server.WxUrl("/page")));
    manager.QueueJob(JOB_TYPE_CONTENT, Add("b", server.WxUrl("/page")));
    const MonitoringManager::ThreadPair pair = manager.PairAt(0);
    ASSERT_TRUE(manager.RunJob(pair.first, pair.second));

    // The worker is free once it has posted its result; the result itself
    // waits in the event queue, which is not run here.
    for (int i = 0; i < 1000 && pair.first->HasItem(); ++i)
        wxMilliSleep(5);
    ASSERT_FALSE(pair.first->HasItem());
    MonitoringManager::ThreadPair idle;
    EXPECT_FALSE(manager.FindIdleThreads(idle)) << "b must not take the slot whose result is still pending";
    EXPECT_FALSE(manager.RunJob(pair.first, pair.second));
    EXPECT_EQ(1u, manager.GetQueuedJobCount()) << "b still waits";
    // With no idle pair the request is refused and the job timer keeps its old interval of 1000
    // ms.
    EXPECT_FALSE(manager.RunJobsNow());
    EXPECT_EQ("Job timer is running with an interval of 1000 ms.", Utf8(manager.GetTimerStates()[1]));

    ASSERT_TRUE(PumpUntil([&] { return !manager.IsQueued(JOB_TYPE_CONTENT, "a"); }, kEffectMs));
    EXPECT_TRUE(manager.FindIdleThreads(idle));
    EXPECT_EQ(pair, idle);
}

// An event may end a job only if it fits the pair that runs it. The answer of five bytes comes one
// byte every 100 ms, about half a second in all, so job a is still running while the stray events
// are handled.
TEST_F(MonitoringManagerTest, ResultsWithoutAJobOfThePairChangeNothing)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("hello").Slow(1, 100));
    Write("/Interval/Threads", 2);
    ManagerPeer& manager = Start();
    manager.QueueJob(JOB_TYPE_CONTENT, Add("a", server.WxUrl("/page")));
    const MonitoringManager::ThreadPair pair = manager.PairAt(0);
    ASSERT_TRUE(manager.RunJob(pair.first, pair.second));

    // A start-up error of the idle pair, a ping result on the busy pair and a
    // result with an index past the pool: none of them ends the running job.
    auto startup = std::make_unique<DownloadOutcome>();
    startup->index = 1;
    QueueZvnEvent(&manager, zvnEVT_DOWNLOAD_ERROR, "x", 3, 1, std::move(startup));
    auto ping = std::make_unique<PingOutcome>();
    ping->index = 0;
    QueueZvnEvent(&manager, zvnEVT_PING_ERROR, "x", 5, 0, std::move(ping));
    auto far = std::make_unique<DownloadOutcome>();
    far->index = 9;
    QueueZvnEvent(&manager, zvnEVT_DOWNLOAD_COMPLETED, "x", 4, 9, std::move(far));
    // Carries no outcome object and the index -1, so the handler has to cope with a missing
    // payload as well as with an index below the pool.
    QueueZvnEvent(&manager, zvnEVT_PING_WARNING, "x", 2, -1);
    PumpPending();
    EXPECT_EQ(1u, manager.GetActiveJobCount());
    EXPECT_TRUE(ConfigManager::Instance()->HasState("a", ITEM_STATE_CHECKING));

    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(zvnEVT_JOBS_DONE) > 0; }, kEffectMs));
    EXPECT_EQ(0u, manager.GetActiveJobCount());
}

// The log gathers lines and delivers them later by its own timer. A tick that starts a job hands
// them over itself, so the waiting line and the new "Operating scheduled" line are delivered in
// this order before the tick returns.
TEST_F(MonitoringManagerTest, ATickThatStartsAJobHandsTheWaitingLogLinesOver)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("hello"));
    LogCapture log;
    ManagerPeer& manager = Start();
    Add("a", server.WxUrl("/page"));
    Add("b", server.WxUrl("/page"));
    manager.Pass();
    LogManager::Instance()->AddLog("a line waiting for the log's timer");
    ASSERT_TRUE(LogManager::Instance()->IsFlushPending());
    const size_t before = log.DeliveredCount();

    manager.Tick();
    // Without the event loop running: the tick itself handed the lines over,
    // and no wake-up of the log's timer is left for them.
    EXPECT_FALSE(LogManager::Instance()->IsFlushPending());
    const size_t delivered = log.DeliveredCount();
    const std::vector<CapturedLog>& got = log.Entries();
    EXPECT_EQ(delivered, got.size()) << "lines were still queued after the tick";
    ASSERT_GE(got.size(), before + 2);
    EXPECT_EQ("a line waiting for the log's timer", got[got.size() - 2].text);
    EXPECT_TRUE(got.back().text.StartsWith("Operating scheduled")) << Utf8(got.back().text);

    // Drops b, so that the end of a leaves nothing to start, and then lets the running job finish
    // before the server goes out of scope.
    manager.ClearQueue();
    ASSERT_TRUE(PumpUntil([&] { return manager.GetActiveJobCount() == 0; }, kEffectMs));
}

// Each tick starts at most one job, on the next idle pair. Three jobs on two pairs give
// active/waiting counts of 1/2, 2/1 and again 2/1. The loop is not pumped between the ticks, so no
// pair can become idle in between, even if its transfer has finished.
TEST_F(MonitoringManagerTest, DownloadTimerStartsOneJobPerTick)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("hello").Slow(1, 100));
    Write("/Interval/Threads", 2);
    ManagerPeer& manager = Start();
    for (const char* guid : {"a", "b", "c"})
        Add(guid, server.WxUrl("/page"));
    manager.Pass();
    EXPECT_EQ("Download timer is running with an interval of 100 ms.", Utf8(manager.GetTimerStates()[2]));

    struct Step
    {
        const char* quirk;
        unsigned active;
        unsigned queued;
        const char* downloadTimer;
    };
    const Step steps[] = {
        {"first job on pair 1", 1, 2, "Download timer is running with an interval of 100 ms."},
        {"second job on pair 2", 2, 1, "Download timer is running with an interval of 100 ms."},
        {"no idle pair: nothing starts, the timer goes on", 2, 1,
         "Download timer is running with an interval of 100 ms."},
    };
    for (const Step& step : steps)
    {
        manager.Tick();
        EXPECT_EQ(step.active, manager.GetActiveJobCount()) << step.quirk;
        EXPECT_EQ(step.queued, manager.GetQueuedJobCount()) << step.quirk;
        EXPECT_EQ(step.downloadTimer, Utf8(manager.GetTimerStates()[2])) << step.quirk;
        EXPECT_EQ("Job timer is running with an interval of 60000 ms.", Utf8(manager.GetTimerStates()[1]))
            << step.quirk;
    }

    // Removes c, which never started; that is why only two start events are expected at the end.
    // Pumping then handles both results and frees the pairs.
    manager.ClearQueue();
    ASSERT_TRUE(PumpUntil([&] { return manager.GetActiveJobCount() == 0; }, kEffectMs));
    // Only a tick that finds an idle pair and an empty queue stops the download timer. Its
    // interval of 100 ms is still shown, unlike the 0 ms of a timer that was never started. This
    // tick adds no second report of the finished batch.
    manager.Tick();
    EXPECT_EQ("Download timer is not running with an interval of 100 ms.", Utf8(manager.GetTimerStates()[2]))
        << "an idle pair and nothing waiting: the timer stops";
    const std::vector<Posted> started = m_parent.Of(zvnEVT_JOB_STARTED);
    ASSERT_EQ(2u, started.size());
    EXPECT_EQ(1, started[0].number);
    EXPECT_EQ(2, started[1].number);
    EXPECT_EQ(1u, m_parent.Count(zvnEVT_JOBS_DONE));
}
