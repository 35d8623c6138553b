// The download worker against the loopback server: the events of a job in
// their order with their payloads, binary content, failures, the header-only
// forms, the proxy password, and ending a worker in the middle of a transfer.
#include <algorithm>
#include <atomic>
#include <chrono>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "CurlManager.h"
#include "DownloadThread.h"
#include "EventPump.h"
#include "LoopbackServer.h"
#include "NetTestSupport.h"
#include "PingThread.h"
#include "TestLanguage.h"
#include "TestLimits.h"
#include "ThreadManager.h"
#include "WorkerTestSupport.h"
#include "ZVNEventBase.h"

namespace
{
// The mixed case matters: the header event must show this text as sent, while the outcome must
// hold it in lower case, so the two checks in the text download test tell the two forms apart.
const char* const kDate = "Tue, 01 Feb 2022 10:11:12 GMT";

// A recorder that also counts what is queued to it, at the moment it is
// queued (from any thread), so a test can tell whether anything was posted
// after a given point without waiting for the event loop.
class QueueCountingRecorder : public WorkerEventRecorder
{
public:
    // Counts and then passes the event on. QueueEvent takes ownership of the pointer, so nothing
    // here may touch the event after the base call.
    void QueueEvent(wxEvent* event) override
    {
        ++queued;
        WorkerEventRecorder::QueueEvent(event);
    }
    // Atomic because worker threads raise it while the test thread reads it.
    std::atomic<int> queued{0};
};

// A download worker whose request copy the test can read.
class InspectableDownloadThread : public DownloadThread
{
public:
    // The base is told to hold the launch back, so Launch() must be called here; without it the
    // worker would be built but not started.
    InspectableDownloadThread(wxEvtHandler* handler, unsigned long index)
        : DownloadThread(handler, "Inspectable", index, DeferredLaunch())
    {
        Launch();
    }
    DownloadRequest Request()
    {
        // The worker changes its request on its own thread, so the copy is made under the worker's
        // mutex. The return value is built before the lock is released at the end of the scope.
        wxMutexLocker lock(Mutex());
        return request;
    }
};

// A download worker whose thread creation or start the test makes fail.
class FailingDownloadThread : public DownloadThread
{
public:
    // The name and the index 2 are fixed here; StartupResultsAreDownloadEvents checks both in the
    // events it receives.
    FailingDownloadThread(wxEvtHandler* handler, wxThreadError create, wxThreadError run)
        : DownloadThread(handler, "FailingDownload", 2, DeferredLaunch()), m_create(create), m_run(run)
    {
        // The launch has to wait for this constructor body. While the base constructor runs,
        // virtual calls do not reach the overrides below, and m_create and m_run are not set yet.
        Launch();
    }
    // Makes a second launch on an object whose constructor has already launched it, which is what
    // brings about the "already running" warning.
    void LaunchAgain() { Launch(); }

protected:
    wxThreadError CreateThread() override
    {
        // wxTHREAD_NO_ERROR means "do not interfere" and creates a real thread. Another value is
        // returned as it is, and no thread is created.
        return m_create == wxTHREAD_NO_ERROR ? DownloadThread::CreateThread() : m_create;
    }
    wxThreadError RunThread() override
    {
        // Works like CreateThread(), but one step later: with a failure set here the thread has
        // been created and is never run.
        return m_run == wxTHREAD_NO_ERROR ? DownloadThread::RunThread() : m_run;
    }

private:
    wxThreadError m_create;
    wxThreadError m_run;
};

// Gives each test fast curl settings and removes the CurlManager instance afterwards, so that a
// timeout of 60 set by one test does not reach the next. Workers belong to the test bodies and
// have left scope before TearDown() runs.
class DownloadThreadTest : public ZvnTest
{
protected:
    void SetUp() override
    {
        ZvnTest::SetUp();
        // Has to come before the test body, because the tests build their workers and hand over
        // requests without setting the curl options themselves.
        CurlManager::Instance()->SetSettings(FastSettings());
    }
    void TearDown() override
    {
        // Events still waiting in the queue are delivered while the CurlManager instance exists;
        // deleting it first would let their handling run without it.
        PumpPending();
        delete CurlManager::Instance();
        ZvnTest::TearDown();
    }

    // Hands the request over and runs the event loop until the job's result
    // has arrived and the worker is free again.
    static void RunJob(DownloadThread* worker, WorkerEventRecorder& events, const DownloadRequest& request)
    {
        // A job may end in either event, so both are counted together. Comparing with the count
        // from before lets one recorder serve several jobs: with one result already seen, the wait
        // is for a total of two.
        const size_t before = events.Count(zvnEVT_DOWNLOAD_COMPLETED) + events.Count(zvnEVT_DOWNLOAD_ERROR);
        // ASSERT macros return from the enclosing function, which is why this helper is void. A
        // failure here leaves RunJob only, and the calling test goes on to its own checks.
        ASSERT_TRUE(worker->SetItem(request));
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                return events.Count(zvnEVT_DOWNLOAD_COMPLETED) + events.Count(zvnEVT_DOWNLOAD_ERROR) >
                           before &&
                       !worker->HasItem();
            },
            kEffectMs));
        EXPECT_FALSE(worker->IsWorking());
    }
};
} // namespace

// --- A job's events ---

TEST_F(DownloadThreadTest, TextDownloadPostsItsEventsInOrder)
{
    // The order of these locals matters. They are destroyed in reverse, so the owner of the worker
    // goes first, while the recorder the worker posts to and the server it talks to still exist.
    LoopbackServer server;
    server.Script("/page",
                  ScriptedResponse::Text("hello worker").LastModified(kDate).SetCookie("sid=abc; Path=/"));
    QueueCountingRecorder events;
    // Taken before the worker is built: the count must be one higher straight after construction
    // and back at this value once the worker has ended.
    const uint32_t registered = ThreadManager::Instance()->GetCount();
    auto* worker = new DownloadThread(&events, "MonitoringManager_DownloadThread_3", 3);
    OwnedWorker owned(worker);
    ASSERT_TRUE(worker->IsStarted());
    EXPECT_EQ(registered + 1, ThreadManager::Instance()->GetCount());
    EXPECT_EQ(3u, worker->GetIndex());

    DownloadRequest request = RequestFor(server.Url("/page"));
    request.cookies.Add("sent=1"); // the cookie engine runs for requests with cookies
    // Kept as an index and not as an iterator, because the container grows while the job runs. The
    // events of the construction lie before this position and stay out of the counts below.
    const size_t seenBefore = events.events.size();
    const int queuedBefore = events.queued;
    RunJob(worker, events, request);
    EXPECT_EQ(request.user_agent, wxString::FromUTF8(server.LastRequest().Header("User-Agent")));

    const std::vector<WorkerEvent> results = events.Results();
    // The checks below reach into the results by position, so a wrong number of them has to stop
    // the test here.
    ASSERT_EQ((std::vector<wxString>{"Header", "Cookies", "Stats", "Conv", "Completed"}), Names(results));
    // The transfer's last progress (with the whole count), the job's four
    // records and its result woke the handler once; progress before the
    // last and debug events each travel on their own.
    const auto first = events.events.begin() + static_cast<std::ptrdiff_t>(seenBefore);
    const int transferEvents = static_cast<int>(std::count_if(first, events.events.end(),
                                                              [](const WorkerEvent& e) {
                                                                  return e.type == zvnEVT_DOWNLOAD_PROGRESS ||
                                                                         e.type == zvnEVT_DOWNLOAD_DEBUG;
                                                              }));
    ASSERT_GE(transferEvents, 1);
    // Each progress or debug event costs one call of QueueEvent, and the other records must cost
    // none. With three progress and two debug events the counter has to rise by exactly 5,
    // although Header, Cookies, Stats, Conv and Completed arrive as well.
    EXPECT_EQ(transferEvents, events.queued - queuedBefore);
    const auto headerAt = std::find_if(first, events.events.end(),
                                       [](const WorkerEvent& e) { return e.type == zvnEVT_DOWNLOAD_HEADER; });
    // Both ends are ruled out before the element in front of the header is read: at the first
    // position there would be no event of this job before it.
    ASSERT_TRUE(headerAt != first && headerAt != events.events.end());
    EXPECT_EQ(zvnEVT_DOWNLOAD_PROGRESS, (headerAt - 1)->type);
    EXPECT_EQ("100.00% downloaded", (headerAt - 1)->text);
    for (const WorkerEvent& event : results)
        EXPECT_EQ(3, event.extra) << EventName(event.type);

    const WorkerEvent& header = results[0];
    EXPECT_NE(wxNOT_FOUND, header.text.Find(wxString("Last-Modified: ") + kDate)) << header.text;
    // The header, cookie and statistics events carry the length of their text as their number; it
    // is compared with the text received and not with a fixed value, since the text depends on the
    // server's header.
    EXPECT_EQ(static_cast<int>(header.text.length()), header.number);
    ASSERT_TRUE(header.download);
    EXPECT_EQ(request.guid, header.download->guid);
    EXPECT_EQ("MonitoringManager_DownloadThread_3", header.download->thread_name);
    EXPECT_EQ(3u, header.download->index);
    EXPECT_EQ(request.address, header.download->address);
    EXPECT_EQ(request.user_agent, header.download->user_agent);
    EXPECT_TRUE(header.download->content.empty()); // identifying fields only
    EXPECT_EQ(0, header.download->result_code);

    const WorkerEvent& cookies = results[1];
    EXPECT_NE(wxNOT_FOUND, cookies.text.Find("sid")) << cookies.text;
    EXPECT_EQ(static_cast<int>(cookies.text.length()), cookies.number);
    ASSERT_TRUE(cookies.download);
    EXPECT_EQ(request.guid, cookies.download->guid);

    const WorkerEvent& stats = results[2];
    EXPECT_FALSE(stats.text.empty());
    EXPECT_EQ(static_cast<int>(stats.text.length()), stats.number);
    // Unlike the header and cookie events, this one has no download record attached, so a handler
    // must not read the pointer without a check.
    EXPECT_FALSE(stats.download);

    const WorkerEvent& conv = results[3];
    EXPECT_FALSE(conv.text.empty()); // the conversion log
    // Only this one bit is tested; the other bits of the number are left open. The binary test
    // expects the same bit to be set.
    EXPECT_EQ(0, conv.number & 8);   // not binary

    const WorkerEvent& done = results[4];
    EXPECT_EQ(WORKER_RESULT_SUCCESS, done.number);
    EXPECT_EQ("MonitoringManager_DownloadThread_3", done.text);
    ASSERT_TRUE(done.download);
    const DownloadOutcome& outcome = *done.download;
    EXPECT_EQ(request.guid, outcome.guid);
    EXPECT_EQ(request.address, outcome.address);
    EXPECT_EQ("hello worker", outcome.content);
    EXPECT_EQ(wxString(kDate).Lower(), outcome.last_modified); // as the header map keeps it
    // The length appears in three forms: as text, as the size of the content and as the bytes
    // received. "hello worker" is 5 + 1 + 6 = 12 characters, and all three must agree for a plain
    // text body.
    EXPECT_EQ("12", outcome.content_length);
    EXPECT_EQ(12u, outcome.content_size);
    EXPECT_EQ(12u, outcome.received_bytes);
    EXPECT_FALSE(outcome.raw_data);
    EXPECT_EQ("OK", outcome.status_text);
    EXPECT_EQ(WORKER_RESULT_SUCCESS, outcome.result_code);
    EXPECT_EQ("URL content successfully downloaded.", outcome.result_text);

    // The construction's notices came first.
    const std::vector<WorkerEvent> states = events.States();
    // Looks at all events from the start and not only at those after seenBefore, since these two
    // were posted before the request was handed over.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(WORKER_STATE_STARTING, states[0].number);
    EXPECT_EQ(WORKER_STATE_STARTED, states[1].number);
    ASSERT_TRUE(states[1].state);
    // Compares the address with the live worker, so this has to stay ahead of EndAndWait(), after
    // which the pointer is no longer used.
    EXPECT_EQ(worker, states[1].state->thread);
    EXPECT_EQ("Started", states[1].state->state_name);
    EXPECT_EQ("MonitoringManager_DownloadThread_3", states[1].text);
    EXPECT_EQ(3u, states[1].state->index);
    EXPECT_TRUE(states[1].state->guid.empty());

    EXPECT_TRUE(owned.EndAndWait());
    EXPECT_EQ(registered, ThreadManager::Instance()->GetCount());
}

// Binary content travels in raw_data with content_size, and the text field stays empty. The result
// code differs from that of a text page, yet the job still ends in Completed and not in an error.
TEST_F(DownloadThreadTest, BinaryContentCarriesItsBytes)
{
    // The length is given because the data contains zero bytes. Built from the bare literal, the
    // string would end at the first zero, after 8 of the 20 bytes.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\0\x01", 20);
    LoopbackServer server;
    server.Script("/image", ScriptedResponse::Binary(bytes, "image/png"));
    WorkerEventRecorder events;
    auto* worker = new DownloadThread(&events, "Binary", 0);
    OwnedWorker owned(worker);
    RunJob(worker, events, RequestFor(server.Url("/image")));

    const std::vector<WorkerEvent> results = events.Results();
    ASSERT_EQ((std::vector<wxString>{"Header", "Cookies", "Stats", "Conv", "Completed"}), Names(results));
    EXPECT_EQ(8, results[3].number & 8);
    const DownloadOutcome& outcome = *results[4].download;
    EXPECT_EQ(WORKER_RESULT_BINARY, results[4].number);
    EXPECT_EQ("URL content successfully downloaded, but is binary.", outcome.result_text);
    EXPECT_TRUE(outcome.content.empty());
    ASSERT_EQ(bytes.size(), outcome.content_size);
    ASSERT_TRUE(outcome.raw_data);
    // The size is passed along for the same reason: reading raw_data as a C string would stop at
    // its first zero byte and miss the rest.
    EXPECT_EQ(bytes, std::string(outcome.raw_data.get(), outcome.content_size));
    EXPECT_TRUE(owned.EndAndWait());
}

// A transfer that fails posts no Header, Cookies, Stats or Conv. The reason given by the transfer
// is in status_text, while result_text holds the fixed sentence for the result code.
TEST_F(DownloadThreadTest, FailedTransferPostsOnlyTheError)
{
    WorkerEventRecorder events;
    auto* worker = new DownloadThread(&events, "Failing", 1);
    OwnedWorker owned(worker);
    const std::string address = "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/page";
    RunJob(worker, events, RequestFor(address));

    const std::vector<WorkerEvent> results = events.Results();
    ASSERT_EQ(std::vector<wxString>{"DownloadError"}, Names(results));
    EXPECT_EQ(WORKER_RESULT_CONTENT_BROKEN, results[0].number);
    EXPECT_EQ("Failing", results[0].text);
    const DownloadOutcome& outcome = *results[0].download;
    EXPECT_EQ("URL content seems to be broken.", outcome.result_text);
    EXPECT_NE(wxNOT_FOUND, outcome.status_text.Find("Getting content of URL failed")) << outcome.status_text;
    EXPECT_EQ(wxString::FromUTF8(address), outcome.address);
    EXPECT_TRUE(owned.EndAndWait());
}

// An empty address is turned down before any connection is made, with a code of its own:
// URL_BROKEN here, against CONTENT_BROKEN for a port that nobody listens on.
TEST_F(DownloadThreadTest, EmptyAddressEndsAtOnceAndFreesTheWorker)
{
    LoopbackServer server;
    server.Script("/next", ScriptedResponse::Text("next"));
    WorkerEventRecorder events;
    auto* worker = new DownloadThread(&events, "Empty", 2);
    OwnedWorker owned(worker);
    // The request still has its guid, which the error must return so that a handler can match it
    // to the job.
    DownloadRequest empty = RequestFor(wxString());
    RunJob(worker, events, empty);

    std::vector<WorkerEvent> results = events.Results();
    ASSERT_EQ(std::vector<wxString>{"DownloadError"}, Names(results));
    EXPECT_EQ(WORKER_RESULT_URL_BROKEN, results[0].number);
    EXPECT_EQ("The address is empty.", results[0].download->status_text);
    EXPECT_EQ(empty.guid, results[0].download->guid);
    // Proves that nothing was sent. The check has to come before the second job, which does reach
    // the server.
    EXPECT_EQ(0u, server.RequestCount());

    // Not left busy: the next request is worked as usual.
    RunJob(worker, events, RequestFor(server.Url("/next")));
    // The recorder was not cleared, so the error of the first job is still in the list and the new
    // result is at its end.
    results = events.Results();
    EXPECT_EQ("Completed", EventName(results.back().type));
    EXPECT_EQ("next", results.back().download->content);
    EXPECT_TRUE(owned.EndAndWait());
}

// Stricter than the wait in RunJob, which lets the worker become free after the result. Here it
// must be free at the moment the result is queued, so that a handler can answer a result with the
// next request and not be refused.
TEST_F(DownloadThreadTest, EveryResultFindsItsWorkerFreeForTheNextRequest)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("page"));
    const struct
    {
        const char* what;
        wxString address;
    } cases[] = {
        {"a page", wxString::FromUTF8(server.Url("/page"))},
        {"a failed transfer",
         wxString::FromUTF8("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/page")},
        {"an empty address", wxString()},
    };
    // The worker needs its handler at construction, and the recorder needs the worker to ask
    // whether it is busy. That is why Watch() follows as a separate step.
    BusyAtQueueRecorder events;
    auto* worker = new DownloadThread(&events, "Chained", 1);
    OwnedWorker owned(worker);
    events.Watch(worker);
    for (const auto& c : cases)
    {
        // Set to the failing value before each job, so the check passes only if an event queued
        // during this job wrote false. A value left by the previous case cannot make it pass.
        events.lastQueuedWhileBusy = true;
        RunJob(worker, events, RequestFor(c.address));
        EXPECT_FALSE(events.lastQueuedWhileBusy) << c.what;
    }
    EXPECT_TRUE(owned.EndAndWait());
}

// A header-only job sends HEAD. Only if the answer has neither a date nor a length, and fallback
// is set, does a GET follow. For "/bare" that gives HEAD and GET with fallback and HEAD alone
// without; "/dated" needs one transfer either way.
TEST_F(DownloadThreadTest, HeaderOnlyRequests)
{
    LoopbackServer server;
    server.Script("/dated", ScriptedResponse::Text("dated body").LastModified(kDate));
    server.Script("/bare", ScriptedResponse::Text("bare body").WithoutLength());
    struct Row
    {
        const char* quirk;
        const char* path;
        bool fallback;
        std::vector<std::string> methods;
        const char* content;
    };
    const Row rows[] = {
        {"a date in the header: one header transfer", "/dated", false, {"HEAD"}, ""},
        {"neither value, fall-back: the content is fetched", "/bare", true, {"HEAD", "GET"}, "bare body"},
        {"neither value, no fall-back: the header alone", "/bare", false, {"HEAD"}, ""},
        {"a date and a fall-back: no second transfer", "/dated", true, {"HEAD"}, ""},
    };
    WorkerEventRecorder events;
    auto* worker = new DownloadThread(&events, "HeaderOnly", 4);
    OwnedWorker owned(worker);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.quirk);
        // One worker, server and recorder serve all rows, so requests and events are emptied here;
        // otherwise the methods and results of earlier rows would be counted again. The worker is
        // idle at this point, as RunJob has waited for it.
        server.ClearRequests();
        events.events.clear();
        DownloadRequest request = RequestFor(server.Url(row.path));
        request.header_only = true;
        request.fallback = row.fallback;
        RunJob(worker, events, request);

        std::vector<std::string> methods;
        for (const RecordedRequest& seen : server.Requests())
            methods.push_back(seen.method);
        EXPECT_EQ(row.methods, methods);
        const std::vector<WorkerEvent> results = events.Results();
        // The same five events are expected for one transfer and for two: a job with the fall-back
        // posts one set of records, not one per transfer.
        ASSERT_EQ((std::vector<wxString>{"Header", "Cookies", "Stats", "Conv", "Completed"}), Names(results));
        EXPECT_EQ(WORKER_RESULT_SUCCESS, results[4].number);
        EXPECT_EQ(row.content, results[4].download->content);
        // The number of requests decides what the Conv event holds. It is posted even when nothing
        // was converted, and then has 0 and an empty text.
        if (row.methods.size() == 1)
        {
            EXPECT_EQ(0, results[3].number); // no conversion for a header
            EXPECT_TRUE(results[3].text.empty());
        }
        else
        {
            EXPECT_FALSE(results[3].text.empty()); // the second transfer's conversion
        }
    }
    EXPECT_TRUE(owned.EndAndWait());
}

// --- The request copy ---

TEST_F(DownloadThreadTest, RequestIsForgottenAfterTheJob)
{
    // Nothing is scripted here. This server only lends its address, and the requests are expected
    // at the proxy.
    LoopbackServer origin;
    LoopbackServer proxy;
    // Sent without date and length so that the header transfer finds neither and the fall-back
    // starts a second transfer.
    proxy.Script("/bare", ScriptedResponse::Text("through the proxy").WithoutLength());
    WorkerEventRecorder events;
    auto* worker = new InspectableDownloadThread(&events, 5);
    OwnedWorker owned(worker);

    DownloadRequest request = RequestFor(origin.Url("/bare"));
    request.header_only = true;
    request.fallback = true; // two transfers: the password serves both
    request.cookies.Add("sid=abc");
    request.headers.Add("X-Extra: 1");
    request.post_fields = "a=1";
    request.proxy_server = "127.0.0.1";
    request.proxy_port = proxy.Port();
    request.proxy_type = 1;
    request.proxy_user = "user";
    request.proxy_password = "secret";
    RunJob(worker, events, request);

    // One request for the header and one for the content. If the password were wiped after the
    // first transfer, the second would arrive without the expected Proxy-Authorization value.
    ASSERT_EQ(2u, proxy.RequestCount());
    for (const RecordedRequest& seen : proxy.Requests())
        EXPECT_EQ("Basic dXNlcjpzZWNyZXQ=", seen.Header("Proxy-Authorization"));
    EXPECT_EQ("through the proxy", events.Results().back().download->content);

    // Read after RunJob has seen HasItem() turn false; a copy taken during the job would still
    // show the job's own values.
    const DownloadRequest left = worker->Request();
    EXPECT_TRUE(left.proxy_password.empty());
    EXPECT_TRUE(left.guid.empty());
    EXPECT_TRUE(left.address.empty());
    EXPECT_TRUE(left.user_agent.empty());
    EXPECT_TRUE(left.cookies.empty());
    EXPECT_TRUE(left.headers.empty());
    EXPECT_TRUE(left.post_fields.empty());
    EXPECT_FALSE(left.header_only);
    EXPECT_FALSE(left.fallback);
    EXPECT_EQ("127.0.0.1", left.proxy_server); // the rest waits for the next request
    EXPECT_FALSE(worker->HasItem());
    EXPECT_TRUE(owned.EndAndWait());
}

// A worker holds one request at a time. SetItem() returns false while one is being worked on, and
// the refused request is dropped, not kept for later: the server has seen one request at the end.
TEST_F(DownloadThreadTest, RequestIsRefusedWhileTheWorkerHasOne)
{
    LoopbackServer server;
    // The answer stops after 10 of its 100 characters until ReleaseStalled() is called, which
    // keeps the worker busy for as long as the test needs.
    server.Script("/stall", ScriptedResponse::Text(std::string(100, 's')).StallAfter(10));
    server.Script("/other", ScriptedResponse::Text("other"));
    WorkerEventRecorder events;
    auto* worker = new DownloadThread(&events, "Busy", 6);
    OwnedWorker owned(worker);
    ASSERT_TRUE(worker->SetItem(RequestFor(server.Url("/stall"))));
    // Without this wait the next checks could run before the transfer has begun; once the request
    // has reached the server, the worker is surely in the middle of it.
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_TRUE(worker->HasItem());
    EXPECT_TRUE(worker->IsWorking());
    EXPECT_FALSE(worker->SetItem(RequestFor(server.Url("/other"))));

    server.ReleaseStalled();
    ASSERT_TRUE(events.WaitFor(zvnEVT_DOWNLOAD_COMPLETED));
    // The refused request must not disturb the running one, so all 100 characters have to arrive,
    // the 90 held back included.
    EXPECT_EQ(std::string(100, 's'), std::string(events.Results().back().download->content.utf8_str()));
    EXPECT_EQ(1u, server.RequestCount());
    EXPECT_TRUE(owned.EndAndWait());
}

// --- Ending ---

TEST_F(DownloadThreadTest, EndAbortsATransferAndNothingFollows)
{
    LoopbackServer server;
    // A slow body keeps the transfer, and its progress events, going.
    server.Script("/slow", ScriptedResponse::Text(std::string(4000, 'x')).Slow(10, 20));
    CurlSettings settings = FastSettings();
    // Raised so that the timeout cannot end the transfer. With a short one, a quick finish would
    // not show that End() was what cut it off.
    settings.timeout = 60;
    CurlManager::Instance()->SetSettings(settings);
    QueueCountingRecorder events;
    const uint32_t registered = ThreadManager::Instance()->GetCount();
    auto* worker = new DownloadThread(&events, "Aborted", 7);
    OwnedWorker owned(worker);
    ASSERT_TRUE(worker->SetItem(RequestFor(server.Url("/slow"))));
    // A progress event proves that the body is being received, so End() meets a running transfer
    // and not a worker that has yet to start.
    ASSERT_TRUE(events.WaitFor(zvnEVT_DOWNLOAD_PROGRESS));

    const auto start = std::chrono::steady_clock::now();
    WorkerThread::ExitHandle done = owned.End();
    // Read directly after End() has returned. An event queued later by the worker would raise the
    // counter and fail the comparison below, even if it were never delivered.
    const int queuedAtEnd = events.queued;
    ASSERT_TRUE(done->Wait(kEffectMs));
    EXPECT_LT(SecondsSince(start), 3.0); // the transfer was cut, not finished
    EXPECT_EQ(registered, ThreadManager::Instance()->GetCount());
    // Delivers what was queued before the end, so that a result among those events would show up
    // in the two counts that follow.
    PumpPending();
    EXPECT_EQ(queuedAtEnd, events.queued.load());
    EXPECT_EQ(0u, events.Count(zvnEVT_DOWNLOAD_COMPLETED));
    EXPECT_EQ(0u, events.Count(zvnEVT_DOWNLOAD_ERROR));
}

TEST_F(DownloadThreadTest, AnIdleWorkerSleepsUntilAHandOverOrAnEnd)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("awake"));
    WorkerEventRecorder events;
    auto* worker = new DownloadThread(&events, "Sleeper", 4);
    OwnedWorker owned(worker);
    // The worker reaches its sleep on its own thread some time after construction; a count taken
    // earlier could still change while it settles.
    ASSERT_TRUE(PumpUntil([&] { return worker->GetState() == WORKER_STATE_SLEEP; }));
    const unsigned long asleep = worker->IdleWakeUps();
    // Nothing may happen here, so there is no effect to wait for: the worker
    // gets time in which a worker that looks on a timer would have looked.
    wxMilliSleep(600);
    EXPECT_EQ(asleep, worker->IdleWakeUps());

    // A hand-over wakes it once; then it sleeps again.
    RunJob(worker, events, RequestFor(server.Url("/page")));
    // Exactly one more: a worker that also woke for some other reason during or after the job
    // would show a higher number.
    EXPECT_EQ(asleep + 1, worker->IdleWakeUps());
    EXPECT_TRUE(owned.EndAndWait(kEffectMs));
}

// Deleting a worker posts three closing notices in a fixed order: the state in which it noticed
// the request, then Exiting, then Destructor. The first is TestDestroy1 for an idle worker and
// TestDestroy2 for one in a transfer.
TEST_F(DownloadThreadTest, ToolkitDeletePostsTheExitNotices)
{
    LoopbackServer server;
    // This test never releases the stalled answer, and the timeout is raised below, so only the
    // deletion can end the transfer.
    server.Script("/stall", ScriptedResponse::Text(std::string(100, 's')).StallAfter(10));
    CurlSettings settings = FastSettings();
    settings.timeout = 60;
    CurlManager::Instance()->SetSettings(settings);
    struct Row
    {
        const char* quirk;
        bool transfer;
        bool asToolkitThread;
        int exitState;
        const char* name;
    };
    const Row rows[] = {
        {"idle", false, false, WORKER_STATE_TEST_DESTROY_1, "TestDestroy1"},
        {"idle, through the toolkit's own interface", false, true, WORKER_STATE_TEST_DESTROY_1,
         "TestDestroy1"},
        {"during a transfer, which is aborted", true, false, WORKER_STATE_TEST_DESTROY_2, "TestDestroy2"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.quirk);
        // New for each row, so the position of the closing notices is counted within the states of
        // one worker.
        WorkerEventRecorder events;
        auto* worker = new DownloadThread(&events, "Deleted", 9);
        OwnedWorker owned(worker);
        const DownloadRequest request = RequestFor(server.Url("/stall"));
        if (row.transfer)
        {
            // Counted before the hand-over: the request may arrive at once.
            const size_t before = server.RequestCount();
            ASSERT_TRUE(worker->SetItem(request));
            ASSERT_TRUE(server.WaitForRequests(before + 1));
        }
        WorkerThread::ExitHandle done = owned.Delete(
            row.asToolkitThread ? OwnedWorker::DeleteThrough::Toolkit : OwnedWorker::DeleteThrough::Worker);
        ASSERT_TRUE(done->Wait(kEffectMs));
        // The notices come from the worker, and those still in the queue have to be delivered
        // before the recorder is read.
        PumpPending();

        const std::vector<WorkerEvent> states = events.States();
        // Two notices from the construction, Starting and Started, and three from the exit make 5
        // the smallest possible number.
        ASSERT_GE(states.size(), 5u);
        // Counted from the end, because the number of states in between varies. With 5 states this
        // points at index 2, and last[0] to last[2] are the three closing notices.
        const WorkerEvent* last = &states[states.size() - 3];
        EXPECT_EQ(row.exitState, last[0].number);
        EXPECT_EQ(row.name, last[0].state->state_name);
        // The exit notice names the job that was given up. An idle worker has none, so its guid
        // must be empty.
        EXPECT_EQ(row.transfer ? request.guid : wxString(), last[0].state->guid);
        EXPECT_EQ(WORKER_STATE_EXITING, last[1].number);
        EXPECT_EQ("Exiting", last[1].state->state_name);
        EXPECT_EQ(WORKER_STATE_DESTRUCTOR, last[2].number);
        EXPECT_EQ("Destructor", last[2].state->state_name);
        EXPECT_TRUE(events.Results().empty()); // an abandoned job posts no result
    }
}

// Problems at the launch reach the handler as download events with a full outcome, before any
// request exists. The two failures are errors; a second launch is only a warning, as the worker is
// already running.
TEST_F(DownloadThreadTest, StartupResultsAreDownloadEvents)
{
    struct Row
    {
        const char* quirk;
        wxThreadError create;
        wxThreadError run;
        bool again;
        const char* event;
        int code;
        const char* text;
    };
    const Row rows[] = {
        {"no resources", wxTHREAD_NO_RESOURCE, wxTHREAD_NO_ERROR, false, "DownloadError",
         WORKER_RESULT_NO_RESOURCE, "Insufficient resources to create the download thread."},
        {"not run", wxTHREAD_NO_ERROR, wxTHREAD_MISC_ERROR, false, "DownloadError", WORKER_RESULT_RUN_ERROR,
         "Error running the download thread."},
        {"started twice", wxTHREAD_NO_ERROR, wxTHREAD_NO_ERROR, true, "DownloadWarning",
         WORKER_RESULT_ALREADY_RUNNING, "Download thread is already running."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.quirk);
        WorkerEventRecorder events;
        auto* worker = new FailingDownloadThread(&events, row.create, row.run);
        OwnedWorker owned(worker);
        // Both error values of this row are wxTHREAD_NO_ERROR, so the constructor has started a
        // real thread and this second launch finds it running.
        if (row.again)
            worker->LaunchAgain();
        PumpPending();
        const std::vector<WorkerEvent> results = events.Results();
        ASSERT_EQ(std::vector<wxString>{row.event}, Names(results));
        EXPECT_EQ(row.code, results[0].number);
        EXPECT_EQ(2, results[0].extra);
        EXPECT_EQ("FailingDownload", results[0].text);
        const DownloadOutcome& outcome = *results[0].download;
        EXPECT_EQ(row.code, outcome.result_code);
        EXPECT_EQ(row.text, outcome.result_text);
        EXPECT_EQ("FailingDownload", outcome.thread_name);
        EXPECT_EQ(2u, outcome.index);
        EXPECT_TRUE(outcome.guid.empty());
        // Ending must also work for a worker whose thread was never created or never ran; waiting
        // for such a thread to finish by itself would not return.
        EXPECT_TRUE(owned.EndAndWait(kEffectMs));
    }
}

// A null handler is allowed: the job is worked as usual and its events go nowhere. The test
// therefore cannot wait for a result and watches the server and HasItem() instead.
TEST_F(DownloadThreadTest, WorkerWithoutHandlerWorksQuietly)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("quiet"));
    auto* worker = new DownloadThread(nullptr, "Quiet", 10);
    OwnedWorker owned(worker);
    ASSERT_TRUE(worker->SetItem(RequestFor(server.Url("/page"))));
    ASSERT_TRUE(server.WaitForRequests(1));
    ASSERT_TRUE(PumpUntil([&] { return !worker->HasItem(); }));
    EXPECT_TRUE(owned.EndAndWait());
}

TEST(DownloadThreadTexts, StatesAndResults)
{
    // Pins each number to its name, since a renumbered state would show under the wrong text. 0
    // has a name of its own, "Unknown", while numbers outside -1 to 18, such as 19 and -2, give
    // "UNKNOWN_STATE".
    const std::pair<int, const char*> states[] = {
        {-1, "Invalid"},       {0, "Unknown"},          {1, "Starting"},        {2, "Started"},
        {3, "Stopping"},       {4, "Stopped"},          {5, "Exiting"},         {6, "TestDestroy1"},
        {7, "TestDestroy2"},   {8, "TestDestroy3"},     {9, "TestDestroy4"},    {10, "Destructor"},
        {11, "SettingItem"},   {12, "ItemSet"},         {13, "Sleep"},          {14, "CreateCURL"},
        {15, "CURLCreated"},   {16, "ApplyingContent"}, {17, "ContentApplied"}, {18, "Cleanup"},
        {19, "UNKNOWN_STATE"}, {-2, "UNKNOWN_STATE"},
    };
    for (const auto& [state, name] : states)
        EXPECT_EQ(name, DownloadThread::StateToText(state)) << state;

    // Code 8 is past the last known result and gets the same sentence as 0.
    const std::pair<int, const char*> results[] = {
        {0, "Unknown error while obtaining content."},
        {1, "Insufficient resources to create the download thread."},
        {2, "Download thread is already running."},
        {3, "Error running the download thread."},
        {4, "URL content successfully downloaded."},
        {5, "URL content successfully downloaded, but is binary."},
        {6, "URL content seems to be broken."},
        {7, "URL seems to be broken (e.g. syntax / connection error)."},
        {8, "Unknown error while obtaining content."},
    };
    for (const auto& [code, text] : results)
        EXPECT_EQ(text, DownloadThread::ResultToText(code)) << code;
}

TEST(DownloadThreadTexts, StatesInTheProgramsLanguage)
{
    // The log shows "(Starting)", "(Started)": every name has its German.
    std::vector<wxString> english;
    // Collected before the language changes. The first state is -1, so each name sits at state +
    // 1: -1 at index 0 and 19 at index 20. The comparison below uses the same offset.
    for (int state = -1; state <= 19; ++state)
        english.push_back(DownloadThread::StateToText(state));
    const wxString pingCleanup = PingThread::StateToText(WORKER_STATE_PING_CLEANUP);

    // German applies while this object is in scope, so the English names, that of the ping worker
    // included, have to be read above it.
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    for (int state = -1; state <= 19; ++state)
    {
        const wxString shown = DownloadThread::StateToText(state);
        EXPECT_FALSE(shown.empty()) << state;
        // A text without a translation comes back in English and would equal the stored name. The
        // range runs to 19, so the name for unknown states needs its German too.
        EXPECT_NE(english[state + 1], shown) << state << " has no German";
    }
    // Being different from English does not make a translation right, so two names are compared
    // word for word, one from each kind of worker.
    EXPECT_EQ("Wird gestartet", DownloadThread::StateToText(WORKER_STATE_STARTING));
    EXPECT_EQ("Gestartet", PingThread::StateToText(WORKER_STATE_STARTED));
    EXPECT_NE(pingCleanup, PingThread::StateToText(WORKER_STATE_PING_CLEANUP));
}
