// The ping worker and the life cycle it shares with the download worker: the
// probe is scripted through DoPing, so these tests see the frame alone (what
// a job posts, the start-up results, the states, stopping and ending, and
// what the owner may rely on afterwards).
#include <cerrno>
#include <netdb.h>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>
#include <wx/log.h>

#include "EventPump.h"
#include "IcmpProbeSystem.h"
#include "PingThread.h"
#include "TestEnvironment.h"
#include "TestLimits.h"
#include "ThreadManager.h"
#include "WorkerTestSupport.h"
#include "ZVNEventBase.h"

namespace
{
// Runs real ping workers against a probe whose answers the tests choose, and checks the events the
// workers post, the states they pass through and the way they end. ProbeScript holds the answers
// and a record of the calls; test and worker meet on its mutex and condition variable. A job goes
// in through SetItem, reaches DoPing on the worker's thread and comes back as an event, which the
// test receives by pumping the event queue. OwnedWorker ends the worker, and tests that hold the
// probe give it a callback that calls Release. Two tests near the end run PingThread with its own
// probe.
const char* const kPingGuid = "0123ABCD-89ABCDEF-00000000-FFFFFFFF";

// What the scripted probe answers and what it saw. Shared with the test, so
// that it outlives the worker, which deletes itself.
struct ProbeScript
{
    // DoPing copies the answers while it holds the lock. A test sets them before it hands over a
    // job, or takes the lock when the worker has already run one.
    bool alive = true;
    wxString log_text = "Received ICMP echo reply.";
    uint16_t sequence = 1;
    uint64_t response_us = 1234;
    wxString ip = "127.0.0.1";
    bool hold = false; // the probe waits until Release()

    // DoPing keeps this lock for its whole run, except while it waits to be released, so Calls and
    // Release can get in during a held probe.
    std::mutex lock;
    // Signalled both when a probe begins and when it is released, so a waiter has to test its own
    // condition on waking.
    std::condition_variable changed;
    std::vector<PingRequest> seen;
    std::vector<unsigned long> indexes;
    // Nothing sets this back to false: after one Release, later probes of the same script pass
    // straight through, and a second Release from a clean-up callback changes nothing.
    bool released = false;

    void Release()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }
    // Gives false when fewer than count probes have begun within kEffectMs. True means that a
    // probe has started, not that it has finished, because DoPing records the call before it
    // waits.
    bool WaitForCalls(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(kEffectMs),
                                [&] { return seen.size() >= count; });
    }
    size_t Calls()
    {
        std::lock_guard<std::mutex> guard(lock);
        return seen.size();
    }
};

// Replaces the probe alone; taking jobs, posting events and changing states stay with PingThread.
class ScriptedPingThread : public PingThread
{
public:
    ScriptedPingThread(wxEvtHandler* handler, unsigned long index, std::shared_ptr<ProbeScript> script,
                       const wxString& name = "MonitoringManager_PingThread_2")
        : PingThread(handler, name, index, DeferredLaunch()), m_script(std::move(script))
    {
        // Launch comes last because the running thread may call DoPing, which needs m_script, and
        // because a virtual call made during the base constructor would not reach the override in
        // this class.
        Launch();
    }

    // The request copy and the probe's members as they stand.
    PingRequest Request()
    {
        // The worker's thread changes these members during a job. The returned copy is made before
        // the locker is destroyed, so the caller gets one consistent request.
        wxMutexLocker lock(Mutex());
        return request;
    }
    void Members(wxString& log, uint16_t& seq, uint64_t& response, wxString& address)
    {
        wxMutexLocker lock(Mutex());
        log = log_text;
        seq = sequence;
        response = response_us;
        address = ip;
    }

protected:
    // Runs on the worker's thread. It records the request and signals first, so that WaitForCalls
    // returns while the probe is still held, then fills the members from which the worker makes
    // its result. The return value decides between PingSuccess and PingError.
    bool DoPing() override
    {
        ProbeScript& script = *m_script;
        std::unique_lock<std::mutex> guard(script.lock);
        script.seen.push_back(request);
        script.indexes.push_back(GetIndex());
        script.changed.notify_all();
        // The wait gives up the lock while it sleeps. If the lock were kept, Release could not set
        // the flag and the probe would hang.
        if (script.hold)
            script.changed.wait(guard, [&] { return script.released; });
        log_text = script.log_text;
        sequence = script.sequence;
        response_us = script.response_us;
        ip = script.ip;
        return script.alive;
    }

private:
    std::shared_ptr<ProbeScript> m_script;
};

// A ping worker whose thread creation or start the test makes fail.
class FailingPingThread : public PingThread
{
public:
    // For each of the two steps, wxTHREAD_NO_ERROR means that the real one is carried out; any
    // other value is returned in its place and the step does not happen.
    FailingPingThread(wxEvtHandler* handler, wxThreadError create, wxThreadError run)
        : PingThread(handler, "Failing", 1, DeferredLaunch()), m_create(create), m_run(run)
    {
        // Started here and not from the base constructor, where calls to CreateThread and
        // RunThread would go to the versions of PingThread and the chosen errors would have no
        // effect.
        Launch();
    }
    void LaunchAgain() { Launch(); }

protected:
    wxThreadError CreateThread() override
    {
        return m_create == wxTHREAD_NO_ERROR ? PingThread::CreateThread() : m_create;
    }
    wxThreadError RunThread() override
    {
        return m_run == wxTHREAD_NO_ERROR ? PingThread::RunThread() : m_run;
    }

private:
    wxThreadError m_create;
    wxThreadError m_run;
};

// Each number differs from the default that ExpectIdleRequest checks, such as a ttl of 128 against
// 64 or a count of 5 against 3. A field that did not reach the probe, or was not reset after the
// job, therefore shows up.
PingRequest PingRequestFor(const wxString& host)
{
    PingRequest request;
    request.guid = kPingGuid;
    request.host = host;
    request.ttl = 128;
    request.packet_size = 32;
    request.count = 5;
    request.timeout_us = 2500000;
    request.pause_ms = 50;
    return request;
}

// Counts the results since the recorder was last cleared, not the new ones: after a first job has
// been received, the second is awaited with a count of 2.
bool WaitForResults(WorkerEventRecorder& events, size_t count)
{
    return PumpUntil([&] { return events.Results().size() >= count; }, kEffectMs);
}

void ExpectIdleRequest(const PingRequest& request)
{
    EXPECT_TRUE(request.guid.empty());
    EXPECT_TRUE(request.host.empty());
    EXPECT_EQ(64, request.ttl);
    EXPECT_EQ(0, request.packet_size);
    EXPECT_EQ(3, request.count);
    EXPECT_EQ(1000000u, request.timeout_us);
    EXPECT_EQ(100u, request.pause_ms);
}

class PingThreadTest : public ZvnTest
{
protected:
    // Works off the events still queued before the base class tears down, so that they do not run
    // into the next test.
    void TearDown() override
    {
        PumpPending();
        ZvnTest::TearDown();
    }
};
} // namespace

// --- A job ---

TEST_F(PingThreadTest, AnsweredProbeIsPingSuccess)
{
    auto script = std::make_shared<ProbeScript>();
    script->response_us = (uint64_t(1) << 32) + 1234; // only the low 32 bits travel
    WorkerEventRecorder events;
    auto* worker = new ScriptedPingThread(&events, 2, script);
    OwnedWorker owned(worker, [script] { script->Release(); });
    ExpectIdleRequest(worker->Request());

    const PingRequest request = PingRequestFor("http://127.0.0.1/page");
    ASSERT_TRUE(worker->SetItem(request));
    ASSERT_TRUE(WaitForResults(events, 1));
    // The members are read again further down and must be back at their defaults by then, so the
    // test waits until the worker has given up the job.
    ASSERT_TRUE(PumpUntil([&] { return !worker->HasItem(); }));
    EXPECT_FALSE(worker->IsWorking());

    // The probe saw the request and the index.
    ASSERT_EQ(1u, script->Calls());
    // Read without the lock: the only job is done and no other has been handed over, so DoPing
    // cannot be writing to the list.
    const PingRequest& seen = script->seen[0];
    EXPECT_EQ(request.host, seen.host);
    EXPECT_EQ(128, seen.ttl);
    EXPECT_EQ(32, seen.packet_size);
    EXPECT_EQ(5, seen.count);
    EXPECT_EQ(2500000u, seen.timeout_us);
    EXPECT_EQ(50u, seen.pause_ms);
    EXPECT_EQ(2u, script->indexes[0]);

    const std::vector<WorkerEvent> results = events.Results();
    // Compares the whole list of names, so a second result for the same job would fail as well.
    ASSERT_EQ(std::vector<wxString>{"PingSuccess"}, Names(results));
    EXPECT_EQ(WORKER_RESULT_SUCCESS, results[0].number);
    EXPECT_EQ(2, results[0].extra);
    EXPECT_EQ("MonitoringManager_PingThread_2", results[0].text);
    ASSERT_TRUE(results[0].ping);
    const PingOutcome& outcome = *results[0].ping;
    EXPECT_EQ(kPingGuid, outcome.guid);
    EXPECT_EQ("MonitoringManager_PingThread_2", outcome.thread_name);
    EXPECT_EQ(2u, outcome.index);
    EXPECT_EQ(request.host, outcome.host);
    EXPECT_EQ("Received ICMP echo reply.", outcome.log_text);
    EXPECT_EQ(1u, outcome.sequence);
    // The script answered 4294968530, which is 4294967296 + 1234; cut to 32 bits, 1234 is left.
    EXPECT_EQ(1234u, outcome.response_us);
    EXPECT_EQ("127.0.0.1", outcome.ip);
    EXPECT_EQ("Host alive (ping successful).", outcome.result_text);

    // Between jobs the worker holds the defaults again.
    ExpectIdleRequest(worker->Request());
    wxString log, ip;
    // The nines make sure that the zeros expected below come from the worker and not from these
    // initial values.
    uint16_t sequence = 9;
    uint64_t response = 9;
    worker->Members(log, sequence, response, ip);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0, sequence);
    EXPECT_EQ(0u, response);
    EXPECT_TRUE(ip.empty());
    EXPECT_TRUE(owned.EndAndWait());
}

TEST_F(PingThreadTest, UnansweredProbeIsPingError)
{
    auto script = std::make_shared<ProbeScript>();
    script->alive = false;
    script->log_text = "Request timed out.";
    script->sequence = 4;
    WorkerEventRecorder events;
    auto* worker = new ScriptedPingThread(&events, 0, script);
    OwnedWorker owned(worker, [script] { script->Release(); });
    // Nothing is sent to this address, since the script answers in place of the network. The host
    // only has to be non-empty for the worker to get as far as DoPing.
    ASSERT_TRUE(worker->SetItem(PingRequestFor("http://192.0.2.1/")));
    ASSERT_TRUE(WaitForResults(events, 1));

    const std::vector<WorkerEvent> results = events.Results();
    ASSERT_EQ(std::vector<wxString>{"PingError"}, Names(results));
    EXPECT_EQ(WORKER_RESULT_HOST_BROKEN, results[0].number);
    EXPECT_EQ("Host seems to be broken.", results[0].ping->result_text);
    EXPECT_EQ("Request timed out.", results[0].ping->log_text);
    // A failed probe still hands on its sequence and log text; only the event, the code and the
    // result text differ from a success.
    EXPECT_EQ(4u, results[0].ping->sequence);
    EXPECT_TRUE(owned.EndAndWait());
}

TEST_F(PingThreadTest, EmptyHostEndsAtOnceAndFreesTheWorker)
{
    auto script = std::make_shared<ProbeScript>();
    WorkerEventRecorder events;
    auto* worker = new ScriptedPingThread(&events, 3, script);
    OwnedWorker owned(worker, [script] { script->Release(); });
    // An empty host is turned away before DoPing, so the log text expected below is the worker's
    // own and not the one in the script.
    ASSERT_TRUE(worker->SetItem(PingRequestFor(wxString())));
    ASSERT_TRUE(WaitForResults(events, 1));
    ASSERT_TRUE(PumpUntil([&] { return !worker->HasItem(); }));

    std::vector<WorkerEvent> results = events.Results();
    ASSERT_EQ(std::vector<wxString>{"PingError"}, Names(results));
    EXPECT_EQ(WORKER_RESULT_HOST_BROKEN, results[0].number);
    EXPECT_EQ("Failed to retrieve server from address ''.", results[0].ping->log_text);
    EXPECT_EQ(kPingGuid, results[0].ping->guid);
    EXPECT_EQ(0u, script->Calls()); // nothing was probed

    // A second job shows that the rejected one did not leave the worker occupied. The recorder
    // still holds the first result, hence the count of 2.
    ASSERT_TRUE(worker->SetItem(PingRequestFor("http://127.0.0.1/")));
    ASSERT_TRUE(WaitForResults(events, 2));
    EXPECT_EQ("PingSuccess", EventName(events.Results().back().type));
    EXPECT_TRUE(owned.EndAndWait());
}

TEST_F(PingThreadTest, EveryResultFindsItsWorkerFreeForTheNextRequest)
{
    auto script = std::make_shared<ProbeScript>();
    BusyAtQueueRecorder events;
    auto* worker = new ScriptedPingThread(&events, 3, script);
    OwnedWorker owned(worker);
    events.Watch(worker);
    const struct
    {
        const char* what;
        wxString host;
        bool alive;
    } cases[] = {{"an answer", "http://127.0.0.1/", true},
                 {"no answer", "http://127.0.0.1/", false},
                 {"an empty host", wxString(), true}};
    size_t results = 0;
    for (const auto& c : cases)
    {
        {
            std::lock_guard<std::mutex> guard(script->lock);
            // One worker lives through all the cases and its thread reads this field under the
            // same lock. The inner block frees the lock before SetItem, as DoPing needs it.
            script->alive = c.alive;
        }
        // Starts each case at the failing value, so the check below passes only if the recorder
        // has cleared it for this very job.
        events.lastQueuedWhileBusy = true;
        ASSERT_TRUE(worker->SetItem(PingRequestFor(c.host))) << c.what;
        ASSERT_TRUE(WaitForResults(events, ++results)) << c.what;
        // An owner that hands out the next request on receiving a result depends on this: SetItem
        // refuses a worker that still has an item, and that request would not be taken.
        EXPECT_FALSE(events.lastQueuedWhileBusy) << c.what;
        ASSERT_TRUE(PumpUntil([&] { return !worker->HasItem(); }));
    }
    EXPECT_TRUE(owned.EndAndWait());
}

TEST_F(PingThreadTest, RequestIsRefusedWhileTheWorkerHasOne)
{
    auto script = std::make_shared<ProbeScript>();
    script->hold = true;
    WorkerEventRecorder events;
    auto* worker = new ScriptedPingThread(&events, 4, script);
    OwnedWorker owned(worker, [script] { script->Release(); });
    ASSERT_TRUE(worker->SetItem(PingRequestFor("http://first.example/")));
    // Once the probe has begun, the worker is certain to be inside its job. Without this wait
    // IsWorking could be asked too early.
    ASSERT_TRUE(script->WaitForCalls(1));
    EXPECT_TRUE(worker->HasItem());
    EXPECT_TRUE(worker->IsWorking());
    // The refusal must also leave the first request untouched, which the host in the result
    // confirms further down.
    EXPECT_FALSE(worker->SetItem(PingRequestFor("http://second.example/")));
    script->Release();
    ASSERT_TRUE(WaitForResults(events, 1));
    EXPECT_EQ("http://first.example/", events.Results()[0].ping->host);
    EXPECT_TRUE(owned.EndAndWait());
}

TEST_F(PingThreadTest, WorkerWithoutHandlerWorksQuietly)
{
    auto script = std::make_shared<ProbeScript>();
    // With no handler there are no events to wait for, so the end of the job is seen from the
    // recorded call and from HasItem.
    auto* worker = new ScriptedPingThread(nullptr, 5, script);
    OwnedWorker owned(worker, [script] { script->Release(); });
    ASSERT_TRUE(worker->SetItem(PingRequestFor("http://127.0.0.1/")));
    ASSERT_TRUE(script->WaitForCalls(1));
    ASSERT_TRUE(PumpUntil([&] { return !worker->HasItem(); }));
    EXPECT_TRUE(owned.EndAndWait());
}

// --- Start-up ---

TEST_F(PingThreadTest, ConstructionRegistersAndEndingUnregisters)
{
    auto script = std::make_shared<ProbeScript>();
    WorkerEventRecorder events;
    // The manager is shared by the whole process, so the test compares with the count found here
    // instead of assuming that it starts at zero.
    const uint32_t registered = ThreadManager::Instance()->GetCount();
    auto* worker = new ScriptedPingThread(&events, 6, script, "Pinger");
    OwnedWorker owned(worker, [script] { script->Release(); });
    EXPECT_TRUE(worker->IsStarted());
    // Checked without pumping or waiting: the worker is registered by the time its constructor
    // returns.
    EXPECT_EQ(registered + 1, ThreadManager::Instance()->GetCount());
    ASSERT_TRUE(PumpUntil([&] { return events.States().size() >= 2; }));

    const std::vector<WorkerEvent> states = events.States();
    EXPECT_EQ((std::vector<wxString>{"PingState", "PingState"}), Names(states));
    EXPECT_EQ(WORKER_STATE_STARTING, states[0].number);
    EXPECT_EQ("Starting", states[0].state->state_name);
    EXPECT_EQ(WORKER_STATE_STARTED, states[1].number);
    EXPECT_EQ("Pinger", states[1].text);
    EXPECT_EQ(6, states[1].extra);
    EXPECT_EQ(6u, states[1].state->index);
    // The event carries the pointer for identification. It can be compared here because the worker
    // has not been ended yet.
    EXPECT_EQ(worker, states[1].state->thread);

    EXPECT_TRUE(owned.EndAndWait());
    EXPECT_EQ(registered, ThreadManager::Instance()->GetCount());
}

TEST_F(PingThreadTest, StartupFailures)
{
    struct Row
    {
        const char* quirk;
        wxThreadError create;
        wxThreadError run;
        wxEventType type;
        int code;
        const char* text;
    };
    // Each row lets one step fail. In the second the thread has already been created when running
    // it fails, and the worker must still not stay registered.
    const Row rows[] = {
        {"no resources for the thread", wxTHREAD_NO_RESOURCE, wxTHREAD_NO_ERROR, zvnEVT_PING_ERROR,
         WORKER_RESULT_NO_RESOURCE, "Insufficient resources to create the ping thread."},
        {"created but not run", wxTHREAD_NO_ERROR, wxTHREAD_MISC_ERROR, zvnEVT_PING_ERROR,
         WORKER_RESULT_RUN_ERROR, "Error running the ping thread."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.quirk);
        WorkerEventRecorder events;
        const uint32_t registered = ThreadManager::Instance()->GetCount();
        // The constructor returns normally although the start failed, so the owner has an object
        // to end and must ask IsStarted whether a thread is running.
        auto* worker = new FailingPingThread(&events, row.create, row.run);
        OwnedWorker owned(worker);
        EXPECT_FALSE(worker->IsStarted());
        // Not left registered: shut-down would wait for it in vain.
        EXPECT_EQ(registered, ThreadManager::Instance()->GetCount());
        PumpPending();

        // The full sequence matters: the Started state follows even after the error. A listener
        // cannot take that state as proof of a running thread; the error event and IsStarted tell.
        ASSERT_EQ((std::vector<wxString>{"PingState", "PingError", "PingState"}), Names(events.events));
        EXPECT_EQ(WORKER_STATE_STARTING, events.events[0].number);
        EXPECT_EQ(row.code, events.events[1].number);
        EXPECT_EQ(row.text, events.events[1].ping->result_text);
        EXPECT_EQ(row.code, events.events[1].ping->result_code);
        EXPECT_EQ("Failing", events.events[1].text);
        EXPECT_EQ(WORKER_STATE_STARTED, events.events[2].number);

        // The owner ends it like any other; nothing is posted any more.
        events.events.clear();
        // No thread ever ran here, yet ending the worker must still complete within the limit
        // instead of waiting for an exit that cannot come.
        EXPECT_TRUE(owned.EndAndWait(kEffectMs));
        PumpPending();
        EXPECT_TRUE(events.events.empty());
    }
}

TEST_F(PingThreadTest, SecondStartIsAWarning)
{
    WorkerEventRecorder events;
    auto* worker = new FailingPingThread(&events, wxTHREAD_NO_ERROR, wxTHREAD_NO_ERROR);
    OwnedWorker owned(worker);
    ASSERT_TRUE(worker->IsStarted());
    // Launching a running worker again posts a warning and leaves the thread as it is, so
    // IsStarted stays true and the worker can be ended normally.
    worker->LaunchAgain();
    PumpPending();
    // Filtered by type because the start-up states are in the recorder too.
    const std::vector<WorkerEvent> warnings = events.OfType(zvnEVT_PING_WARNING);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(WORKER_RESULT_ALREADY_RUNNING, warnings[0].number);
    EXPECT_EQ("Ping thread is already running.", warnings[0].ping->result_text);
    EXPECT_TRUE(worker->IsStarted());
    EXPECT_TRUE(owned.EndAndWait());
}

// --- Stopping and ending ---

TEST_F(PingThreadTest, StopPostsStoppingAndNothingAfter)
{
    auto script = std::make_shared<ProbeScript>();
    script->hold = true;
    WorkerEventRecorder events;
    auto* worker = new ScriptedPingThread(&events, 7, script);
    OwnedWorker owned(worker, [script] { script->Release(); });
    ASSERT_TRUE(worker->SetItem(PingRequestFor("http://127.0.0.1/")));
    ASSERT_TRUE(script->WaitForCalls(1));

    WorkerThread::ExitHandle done = owned.Stop();
    // The state is Stopped at once, though the thread is still inside the held probe; only the
    // exit handle tells when the thread has ended. The pointer may still be used because the
    // worker cannot get to deleting itself before Release.
    EXPECT_EQ(WORKER_STATE_STOPPED, worker->GetState());
    EXPECT_EQ("Stopped", worker->GetStateText());
    EXPECT_FALSE(done->Wait(50)); // the probe in progress is not interrupted
    script->Release();
    ASSERT_TRUE(done->Wait(kEffectMs));
    PumpPending();

    // The probe does finish with an answer after Release, but the stop came first and the answer
    // is dropped.
    EXPECT_TRUE(events.Results().empty());
    const std::vector<WorkerEvent> states = events.States();
    ASSERT_FALSE(states.empty());
    // The last state posted is Stopping, while GetState already gave Stopped above: the events and
    // the stored state do not end on the same value.
    EXPECT_EQ(WORKER_STATE_STOPPING, states.back().number);
    EXPECT_EQ("Stopping", states.back().state->state_name);
    EXPECT_EQ(kPingGuid, states.back().state->guid);
}

TEST_F(PingThreadTest, EndWaitsForTheProbeAndPostsNothing)
{
    auto script = std::make_shared<ProbeScript>();
    script->hold = true;
    WorkerEventRecorder events;
    const uint32_t registered = ThreadManager::Instance()->GetCount();
    auto* worker = new ScriptedPingThread(&events, 8, script);
    OwnedWorker owned(worker, [script] { script->Release(); });
    ASSERT_TRUE(worker->SetItem(PingRequestFor("http://127.0.0.1/")));
    ASSERT_TRUE(script->WaitForCalls(1));
    // Delivers the start-up states first, so that they are part of the number taken next.
    // Otherwise they could arrive later and look like events posted by ending.
    PumpPending();
    const size_t before = events.events.size();

    WorkerThread::ExitHandle done = owned.End();
    EXPECT_FALSE(done->HasExited());
    script->Release();
    ASSERT_TRUE(done->Wait(kEffectMs));
    // Checked right after the exit signal with no further wait: the worker must have left the
    // manager by the time it signals.
    EXPECT_EQ(registered, ThreadManager::Instance()->GetCount());
    PumpPending();
    EXPECT_EQ(before, events.events.size());
}

TEST_F(PingThreadTest, ToolkitDeletePostsTheExitNotices)
{
    struct Row
    {
        const char* quirk;
        bool probing;
        int exitState;
        const char* name;
    };
    const Row rows[] = {
        {"idle", false, WORKER_STATE_TEST_DESTROY_1, "TestDestroy1"},
        {"during the probe: after it, before the result", true, WORKER_STATE_TEST_DESTROY_4, "TestDestroy4"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.quirk);
        auto script = std::make_shared<ProbeScript>();
        // Has an effect only in the row that hands over a job; the idle worker does not enter
        // DoPing.
        script->hold = true;
        WorkerEventRecorder events;
        auto* worker = new ScriptedPingThread(&events, 9, script);
        OwnedWorker owned(worker, [script] { script->Release(); });
        if (row.probing)
        {
            ASSERT_TRUE(worker->SetItem(PingRequestFor("http://127.0.0.1/")));
            ASSERT_TRUE(script->WaitForCalls(1));
        }
        WorkerThread::ExitHandle done = owned.Delete(OwnedWorker::DeleteThrough::Worker);
        // Released only after the deletion was requested, so the worker finds the request when its
        // probe returns. It then leaves at TestDestroy4 and posts no result.
        script->Release();
        ASSERT_TRUE(done->Wait(kEffectMs));
        PumpPending();

        EXPECT_TRUE(events.Results().empty());
        const std::vector<WorkerEvent> states = events.States();
        // Two states from the start and three from the exit make at least five. The check also
        // keeps the subtraction below from wrapping around on a short list.
        ASSERT_GE(states.size(), 5u);
        // Points to the third state from the end, index 2 in a list of five, so that last[0] to
        // last[2] are the exit point, Exiting and Destructor.
        const WorkerEvent* last = &states[states.size() - 3];
        EXPECT_EQ(row.exitState, last[0].number);
        EXPECT_EQ(row.name, last[0].state->state_name);
        EXPECT_EQ(WORKER_STATE_EXITING, last[1].number);
        EXPECT_EQ(WORKER_STATE_DESTRUCTOR, last[2].number);
    }
}

TEST_F(PingThreadTest, DetachedWorkerPostsNothingMore)
{
    auto script = std::make_shared<ProbeScript>();
    script->hold = true;
    WorkerEventRecorder events;
    auto* worker = new ScriptedPingThread(&events, 10, script);
    OwnedWorker owned(worker, [script] { script->Release(); });
    ASSERT_TRUE(worker->SetItem(PingRequestFor("http://127.0.0.1/")));
    ASSERT_TRUE(script->WaitForCalls(1));
    PumpPending();
    const size_t before = events.events.size();

    worker->DetachHandler();
    // Fetched while the worker is sure to exist. The handle stays usable after the worker has
    // deleted itself.
    WorkerThread::ExitHandle done = worker->GetExitSignal();
    script->Release();
    // The job has to run to its end before the deletion. A deletion during the probe drops the
    // result anyway, and the test would then say nothing about the detached handler.
    ASSERT_TRUE(PumpUntil([&] { return !worker->HasItem(); }));
    owned.Delete(OwnedWorker::DeleteThrough::Worker);
    ASSERT_TRUE(done->Wait(kEffectMs));
    PumpPending();
    EXPECT_EQ(before, events.events.size()); // neither the result nor the exit notices
}

TEST_F(PingThreadTest, WaitForExitCoversEveryWorker)
{
    auto script = std::make_shared<ProbeScript>();
    script->hold = true;
    std::vector<WorkerThread::ExitHandle> signals;
    std::vector<ScriptedPingThread*> workers;
    std::vector<std::unique_ptr<OwnedWorker>> owned;
    for (unsigned long i = 0; i < 3; ++i)
    {
        // The workers share one script, so a single Release lets go of whichever of them is held.
        workers.push_back(new ScriptedPingThread(nullptr, i, script));
        owned.push_back(std::make_unique<OwnedWorker>(workers.back(), [script] { script->Release(); }));
    }
    ASSERT_TRUE(workers[1]->SetItem(PingRequestFor("http://127.0.0.1/")));
    ASSERT_TRUE(script->WaitForCalls(1));
    // All are told to end before the first wait. Two are idle and free to leave; the one with a
    // job keeps the common wait at false until its probe is released.
    for (const std::unique_ptr<OwnedWorker>& worker : owned)
        signals.push_back(worker->End());
    EXPECT_FALSE(WorkerThread::WaitForExit(signals, 100)); // one is still probing
    script->Release();
    EXPECT_TRUE(WorkerThread::WaitForExit(signals, kEffectMs));
}

// --- Texts ---

TEST(PingThreadTexts, StatesAndResults)
{
    // Samples both sides of the named range: -1 and 0 have texts of their own, while 15, 18 and 19
    // get the fallback.
    const std::pair<int, const char*> states[] = {
        {-1, "Invalid"}, {0, "Unknown"},  {2, "Started"},        {6, "TestDestroy1"},   {9, "TestDestroy4"},
        {13, "Sleep"},   {14, "Cleanup"}, {15, "UNKNOWN_STATE"}, {18, "UNKNOWN_STATE"}, {19, "UNKNOWN_STATE"},
    };
    for (const auto& [state, name] : states)
        EXPECT_EQ(name, PingThread::StateToText(state)) << state;

    // The codes 0 and 6 lie on either side of the specific texts and share the general one.
    const std::pair<int, const char*> results[] = {
        {0, "Unknown error while pinging host."}, {1, "Insufficient resources to create the ping thread."},
        {2, "Ping thread is already running."},   {3, "Error running the ping thread."},
        {4, "Host alive (ping successful)."},     {5, "Host seems to be broken."},
        {6, "Unknown error while pinging host."},
    };
    for (const auto& [code, text] : results)
        EXPECT_EQ(text, PingThread::ResultToText(code)) << code;
}

// --- The real probe ---

TEST_F(PingThreadTest, PingsTheLoopbackAddress)
{
    WorkerEventRecorder events;
    // This constructor starts the thread by itself; the scripted classes pass DeferredLaunch and
    // call Launch on their own.
    auto* worker = new PingThread(&events, "MainFrame_PingThread", 10);
    OwnedWorker owned(worker);
    // Only the guid and the host are set, so the probe runs with the default ttl, count, time-out
    // and pause.
    PingRequest request;
    request.guid = kPingGuid;
    request.host = "http://127.0.0.1/";
    ASSERT_TRUE(worker->SetItem(request));
    ASSERT_TRUE(WaitForResults(events, 1));
    EXPECT_TRUE(owned.EndAndWait());

    const WorkerEvent result = events.Results()[0];
    ASSERT_TRUE(result.ping);
    // Raw sockets need the privilege; without it the probe says so, and the
    // test says what the machine lacks.
    const wxString noPrivilege[] = {"Failed to call 'socket': " + wxSysErrorMsgStr(EPERM) + ".",
                                    "Failed to call 'socket': " + wxSysErrorMsgStr(EACCES) + "."};
    for (const wxString& text : noPrivilege)
        ASSERT_NE(text, result.ping->log_text)
            << "ICMP echo needs a raw socket: run the tests as root, or give the test program the "
               "capability CAP_NET_RAW (setcap cap_net_raw+ep)";
    EXPECT_EQ(WORKER_RESULT_SUCCESS, result.number) << result.ping->log_text;
    EXPECT_EQ(1u, result.ping->sequence);
    EXPECT_EQ("127.0.0.1", result.ping->ip);
    EXPECT_GT(result.ping->response_us, 0u);
}

// The worker looks a name beyond ASCII up in its IDNA form, and its log line
// names the host as written. The name resolves to 127.0.0.1 through the
// probe's system seam; no query leaves the host.
TEST_F(PingThreadTest, PingsANameBeyondAsciiByItsIdnaForm)
{
    // Knows the name in its IDNA form alone. A worker that looked the host up as written would get
    // EAI_NONAME and could not report success.
    struct Resolver : IcmpProbeSystem
    {
        std::mutex lock;
        std::vector<std::string> names;
        int Resolve(const char* name, const addrinfo& hints, addrinfo** list) override
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                names.push_back(name);
            }
            if (std::string(name) != "xn--bcher-kva.example")
                return EAI_NONAME;
            return IcmpProbeSystem::Resolve("127.0.0.1", hints, list);
        }
    } resolver;
    IcmpProbeSystem::SetForTesting(&resolver);
    struct Restore
    {
        // Declared after the resolver and so destroyed before it: the probe system is not left
        // pointing at a dead object, even when an ASSERT leaves the test early.
        ~Restore() { IcmpProbeSystem::SetForTesting(nullptr); }
    } restore; // after the worker has ended
    WorkerEventRecorder events;
    {
        // The inner block ends the worker first, so its thread no longer uses the resolver when
        // the names are read without the lock or when it is replaced.
        auto* worker = new PingThread(&events, "MainFrame_PingThread", 11);
        OwnedWorker owned(worker);
        PingRequest request;
        request.guid = kPingGuid;
        // The literal is split because a hex escape takes in all hex digits that follow: the c of
        // the next part would otherwise be read as belonging to the escape before it.
        request.host = wxString::FromUTF8("http://b\xC3\xBC"
                                          "cher.example/");
        ASSERT_TRUE(worker->SetItem(request));
        ASSERT_TRUE(WaitForResults(events, 1));
        EXPECT_TRUE(owned.EndAndWait());
    }

    // Compares the whole list: one lookup, and none for the name as written.
    EXPECT_EQ(std::vector<std::string>{"xn--bcher-kva.example"}, resolver.names);
    const WorkerEvent result = events.Results()[0];
    ASSERT_TRUE(result.ping);
    EXPECT_EQ(WORKER_RESULT_SUCCESS, result.number) << result.ping->log_text;
    EXPECT_TRUE(result.ping->log_text.StartsWith(wxString::FromUTF8("Received ICMP echo reply from 'b\xC3\xBC"
                                                                    "cher.example' ('127.0.0.1')")))
        << result.ping->log_text;
    EXPECT_EQ("127.0.0.1", result.ping->ip);
}
