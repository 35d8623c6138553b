// The program's event family: identity of every class and type, the copy
// the toolkit queues, and records posted from many threads at once.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/thread.h>

#include "EventBatch.h"
#include "EventPosting.h"
#include "EventPump.h"
#include "TestApp.h"
#include "TestLimits.h"
#include "ZVNEventBase.h"

namespace
{
// Checks that the program's events keep their identity, text and attached record on the way from a
// posting thread to a handler. The kEvents table drives the registration, cloning and threading
// tests, so a row added there is checked by all three. Records are CountedRecord objects whose
// static counters the fixture clears before each test and checks after pumping what is still
// queued, so a leak fails the test that caused it. Handlers run only while the test pumps; each
// test therefore posts first, then pumps until its own condition holds, and only then looks at the
// results.
struct EventRow
{
    const char* className;
    const wxEventTypeTag<wxCommandEvent>& type;
    bool carriesRecord;
};

// In the order in which the types are allocated and the classes registered.
const EventRow kEvents[] = {
    {"TaskBarTipCommand", zvnEVT_TASK_BAR_TIP_COMMAND, false},
    {"TaskBarTipManagerCommand", zvnEVT_TASK_BAR_TIP_MANAGER_COMMAND, false},
    {"DownloadContent", zvnEVT_DOWNLOAD_CONTENT, false},
    {"DownloadProgress", zvnEVT_DOWNLOAD_PROGRESS, false},
    {"DownloadDebug", zvnEVT_DOWNLOAD_DEBUG, false},
    {"DownloadConv", zvnEVT_DOWNLOAD_CONV, false},
    {"DownloadStats", zvnEVT_DOWNLOAD_STATS, false},
    {"DownloadHeader", zvnEVT_DOWNLOAD_HEADER, true},
    {"DownloadCookies", zvnEVT_DOWNLOAD_COOKIES, true},
    {"DownloadCompleted", zvnEVT_DOWNLOAD_COMPLETED, true},
    {"DownloadWarning", zvnEVT_DOWNLOAD_WARNING, true},
    {"DownloadError", zvnEVT_DOWNLOAD_ERROR, true},
    {"DownloadThreadState", zvnEVT_DOWNLOAD_THREAD_STATE, true},
    {"PingSuccess", zvnEVT_PING_SUCCESS, true},
    {"PingWarning", zvnEVT_PING_WARNING, true},
    {"PingError", zvnEVT_PING_ERROR, true},
    {"PingThreadState", zvnEVT_PING_THREAD_STATE, true},
    {"FileIOError", zvnEVT_FILE_IO_ERROR, false},
    {"Updates", zvnEVT_UPDATES, false},
    {"EmptyHeaderDate", zvnEVT_EMPTY_HEADER_DATE, false},
    {"EmptyHeaderSize", zvnEVT_EMPTY_HEADER_SIZE, false},
    {"EmptyContent", zvnEVT_EMPTY_CONTENT, false},
    {"CrcInvalid", zvnEVT_CRC_INVALID, false},
    {"InterpreterError", zvnEVT_INTERPRETER_ERROR, false},
    {"ContentSize", zvnEVT_CONTENT_SIZE, false},
    {"StateChanged", zvnEVT_STATE_CHANGED, false},
    {"SizeChanged", zvnEVT_SIZE_CHANGED, false},
    {"JobStarted", zvnEVT_JOB_STARTED, false},
    {"JobReport", zvnEVT_JOB_REPORT, false},
    {"JobsDone", zvnEVT_JOBS_DONE, false},
};

// A result record that counts its lives, so a test sees every one deleted.
struct CountedRecord
{
    // Atomic because worker threads construct records while others do the same, and the main
    // thread deletes them later.
    static std::atomic<int> alive;
    // Only goes up during a test, so it can be compared with the number of records a receiver
    // took; alive alone could not tell a taken record from one deleted unseen.
    static std::atomic<int> made;

    // Clone() makes a deep copy, so the record shares no character buffer with the string that the
    // posting thread goes on to clear.
    explicit CountedRecord(const wxString& text, int n) : content(text.Clone()), number(n)
    {
        ++alive;
        ++made;
    }
    ~CountedRecord() { --alive; }
    // An implicit copy would skip the increments but still run the decrement, driving alive below
    // the true count. Records therefore travel by pointer only.
    CountedRecord(const CountedRecord&) = delete;

    wxString content;
    int number;
};
std::atomic<int> CountedRecord::alive{0};
std::atomic<int> CountedRecord::made{0};

// Has nothing in common with CountedRecord; it serves only as the wrong type to ask
// TakeEventRecord for.
struct OtherRecord
{
};

class EventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counters are static and outlive the fixture object, so a leak in one test would
        // otherwise also fail the tests after it.
        CountedRecord::alive = 0;
        CountedRecord::made = 0;
    }
    void TearDown() override
    {
        // Events still queued may own records. They have to be dispatched and deleted before the
        // count, or they would be reported as leaks.
        PumpPending();
        EXPECT_EQ(0, CountedRecord::alive.load()) << "records left undeleted";
    }
};
} // namespace

TEST_F(EventsTest, EveryClassIsRegisteredWithItsOwnTypeInTableOrder)
{
    // The posting test picks its rows with a literal % 30, so a change in the table's size has to
    // be made there too.
    ASSERT_EQ(30u, sizeof(kEvents) / sizeof(kEvents[0]));
    const wxClassInfo* base = wxClassInfo::FindClass("ZVNEventBase");
    ASSERT_NE(nullptr, base);
    EXPECT_STREQ(L"wxCommandEvent", base->GetBaseClassName1());

    // wxEVT_NULL lies below every allocated type, so the first row passes the same comparison as
    // the others.
    wxEventType previous = wxEVT_NULL;
    for (const EventRow& row : kEvents)
    {
        SCOPED_TRACE(row.className);
        const wxClassInfo* info = wxClassInfo::FindClass(row.className);
        ASSERT_NE(nullptr, info);
        EXPECT_STREQ(L"wxCommandEvent", info->GetBaseClassName1());
        EXPECT_EQ(nullptr, info->GetBaseClassName2());

        // CreateObject() runs the default constructor, which is why the type is still wxEVT_NULL
        // and the id 0 in the checks that follow.
        std::unique_ptr<wxObject> object(info->CreateObject());
        auto* event = dynamic_cast<ZVNEventBase*>(object.get());
        ASSERT_NE(nullptr, event);
        EXPECT_EQ(wxEVT_NULL, event->GetEventType());
        EXPECT_EQ(0, event->GetId());
        // The very same wxClassInfo object must come back. A class that failed to declare its own
        // run-time information would report that of its base here.
        EXPECT_EQ(info, event->GetClassInfo());
        EXPECT_EQ(wxEVT_CATEGORY_USER_INPUT, event->GetEventCategory());

        // Types are handed out during static initialisation, one per class,
        // in the order of the table.
        EXPECT_NE(wxEVT_NULL, row.type);
        // Strictly greater proves two things at once: no two rows share a type, and allocation
        // follows the table. Gaps between types are allowed.
        EXPECT_GT(row.type, previous);
        previous = row.type;
    }
}

TEST_F(EventsTest, CloneCopiesThePayloadAndSharesThePointers)
{
    int clientData = 0;
    // Lives on the stack and is shared by all rows, so neither an event nor its copy may delete
    // it.
    wxStringClientData clientObject("object");
    for (const EventRow& row : kEvents)
    {
        SCOPED_TRACE(row.className);
        std::unique_ptr<wxObject> object(wxClassInfo::FindClass(row.className)->CreateObject());
        auto* event = static_cast<ZVNEventBase*>(object.get());
        // The object came from the default constructor without a type, so the row's type is set by
        // hand before cloning.
        event->SetEventType(row.type);
        event->SetString(wxString::Format("guid of %s", row.className));
        event->SetInt(-7);
        event->SetExtraLong(123456789L);
        event->SetClientData(&clientData);
        event->SetClientObject(&clientObject);
        event->SetTimestamp(4242);

        // Clone() is what the toolkit calls when an event is queued by reference, so a field lost
        // here would be lost on that path as well.
        std::unique_ptr<wxEvent> copy(event->Clone());
        auto* command = dynamic_cast<ZVNEventBase*>(copy.get());
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(row.type, command->GetEventType());
        EXPECT_EQ(0, command->GetId());
        EXPECT_EQ(4242, command->GetTimestamp());
        EXPECT_EQ(event->GetString(), command->GetString());
        // A copy that may cross threads owns its text.
        EXPECT_NE(event->GetString().wx_str(), command->GetString().wx_str());
        EXPECT_EQ(-7, command->GetInt());
        EXPECT_EQ(123456789L, command->GetExtraLong());
        EXPECT_EQ(&clientData, command->GetClientData());
        EXPECT_EQ(&clientObject, command->GetClientObject());
        command->SetClientObject(nullptr);
    }

    // The case with nothing set but the type: the untouched string must survive cloning too.
    ZVNEventBase empty(zvnEVT_JOBS_DONE);
    std::unique_ptr<wxEvent> copy(empty.Clone());
    EXPECT_EQ(empty.GetString(), static_cast<wxCommandEvent*>(copy.get())->GetString());
}

namespace
{
// Receives the record-carrying types and one plain type, as a monitoring
// engine would: checks each payload and takes each record.
class Receiver : public wxEvtHandler
{
public:
    Receiver()
    {
        // One method serves all rows of the table, plain and record-carrying alike, so the checks
        // in it must hold for both.
        for (const EventRow& row : kEvents)
            Bind(row.type, &Receiver::OnEvent, this);
    }

    // The counters are plain integers because handlers are expected on the main thread alone;
    // offMainThread would reveal a call from elsewhere.
    void OnEvent(wxCommandEvent& event)
    {
        if (!wxThread::IsMain())
            ++offMainThread;
        // Null for the plain types. Otherwise the record now belongs to this call and is deleted
        // when it returns, which brings alive back to 0 by the end of the test.
        std::unique_ptr<CountedRecord> record = TakeEventRecord<CountedRecord>(event);
        const long sender = event.GetExtraLong();
        const int sequence = event.GetInt();
        // Rebuilds the text from the two numbers that travelled beside it: sender 3 and sequence
        // 17 must arrive with "sender 3 event 17". A mix-up between events shows as a mismatch.
        const wxString expected = wxString::Format("sender %ld event %d", sender, sequence);
        if (event.GetString() != expected)
            ++corrupted;
        if (record && (record->content != expected || record->number != sequence))
            ++corrupted;
        // The sender number comes out of the event, so it is checked before it serves as an index;
        // a corrupted one must not reach outside the vector.
        if (sender >= 0 && sender < static_cast<long>(lastSequence.size()))
        {
            // Order is required within one sender only, since the threads interleave freely. The
            // slots start at -1, so the first expected sequence is 0.
            if (sequence != lastSequence[sender] + 1)
                ++outOfOrder;
            // Stores what arrived rather than what was expected, so one gap counts once: for 0, 1,
            // 3, 4 only the 3 is out of order.
            lastSequence[sender] = sequence;
        }
        ++received;
        if (record)
            ++records;
    }

    // One slot per sender, sized by the test before the workers start.
    std::vector<int> lastSequence;
    int received = 0;
    int records = 0;
    int corrupted = 0;
    int outOfOrder = 0;
    int offMainThread = 0;
};
} // namespace

TEST_F(EventsTest, ManyWorkersPostingAtOnceLoseAndCorruptNothing)
{
    const int kThreads = 8;
    const int kPerThread = 400;
    Receiver receiver;
    receiver.lastSequence.assign(kThreads, -1);

    // Holds all workers back until the last one has been created, so that they post at the same
    // time instead of one after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
    {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because the workers are joined before those locals go away.
        workers.emplace_back(
            [&, t]
            {
                while (!go)
                    std::this_thread::yield();
                for (int i = 0; i < kPerThread; ++i)
                {
                    // The sender's text dies right after posting.
                    wxString text = wxString::Format("sender %d event %d", t, i);
                    // Each thread starts at another row: thread 0 at row 0, thread 1 at 400 % 30 =
                    // 10, DownloadWarning. With 400 events each goes through the 30 rows at least
                    // 13 times, so every type is posted by every thread.
                    const EventRow& row = kEvents[(t * kPerThread + i) % 30];
                    if (row.carriesRecord)
                        QueueZvnEvent(&receiver, row.type, text, i, t,
                                      std::make_unique<CountedRecord>(text, i));
                    else
                        QueueZvnEvent(&receiver, row.type, text, i, t);
                    text.clear();
                }
            });
    }
    go = true;
    // Joined before the first ASSERT, because leaving the test with a joinable std::thread would
    // terminate the process. The events wait in the receiver's queue meanwhile.
    for (std::thread& worker : workers)
        worker.join();

    ASSERT_TRUE(PumpUntil([&] { return receiver.received == kThreads * kPerThread; }, HangMs(2000)))
        << receiver.received << " of " << kThreads * kPerThread << " events arrived";
    EXPECT_EQ(0, receiver.corrupted);
    EXPECT_EQ(0, receiver.outOfOrder);
    EXPECT_EQ(0, receiver.offMainThread);
    // Keeps the next comparison from passing as 0 == 0. Rows 7 to 16 carry records, so the 3200
    // events bring 106 * 10 + 10 = 1070 of them.
    EXPECT_GT(receiver.records, 0);
    // Each record made was also taken by the handler; one lost on the way, even if properly
    // deleted, would make the numbers differ.
    EXPECT_EQ(receiver.records, CountedRecord::made.load());
    EXPECT_EQ(0, CountedRecord::alive.load());
}

TEST_F(EventsTest, RecordsThatNoHandlerTakesAreDeletedWithTheirEvent)
{
    // A handler that ignores the event and leaves the record where it is.
    {
        wxEvtHandler ignoring;
        int calls = 0;
        ignoring.Bind(zvnEVT_DOWNLOAD_COMPLETED, [&](wxCommandEvent&) { ++calls; });
        QueueZvnEvent(&ignoring, zvnEVT_DOWNLOAD_COMPLETED, "x", 4, 0,
                      std::make_unique<CountedRecord>("x", 4));
        ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
        // The handler never touched the record, so it must have been deleted together with the
        // event after dispatch.
        EXPECT_EQ(0, CountedRecord::alive.load());
    }
    // A type nobody binds.
    {
        wxEvtHandler unbound;
        QueueZvnEvent(&unbound, zvnEVT_PING_ERROR, "y", 5, 0, std::make_unique<CountedRecord>("y", 5));
        // With no handler bound there is no condition to wait for, so the queue is processed
        // directly.
        unbound.ProcessPendingEvents();
        EXPECT_EQ(0, CountedRecord::alive.load());
    }
    // A receiver that goes away with events still queued.
    {
        auto closing = std::make_unique<wxEvtHandler>();
        for (int i = 0; i < 5; ++i)
            QueueZvnEvent(closing.get(), zvnEVT_DOWNLOAD_THREAD_STATE, "z", i, 0,
                          std::make_unique<CountedRecord>("z", i));
        // Nothing has been pumped yet, so all five records must still be alive; without this check
        // the 0 below could come from records dropped while queuing.
        EXPECT_EQ(5, CountedRecord::alive.load());
        closing.reset();
        EXPECT_EQ(0, CountedRecord::alive.load());
    }
    // No receiver at all.
    EXPECT_FALSE(QueueZvnEvent<CountedRecord>(nullptr, zvnEVT_PING_SUCCESS, "w", 4, 0,
                                              std::make_unique<CountedRecord>("w", 4)));
    // The form without a record reports a missing receiver in the same way, by returning false.
    EXPECT_FALSE(QueueZvnEvent(nullptr, zvnEVT_JOBS_DONE, "w"));
    EXPECT_EQ(0, CountedRecord::alive.load());
}

TEST_F(EventsTest, TakenRecordBelongsToTheHandler)
{
    wxEvtHandler receiver;
    // Declared outside the handler so that the record can outlive the event it came with.
    std::unique_ptr<CountedRecord> kept;
    receiver.Bind(zvnEVT_PING_SUCCESS,
                  [&](wxCommandEvent& event)
                  {
                      kept = TakeEventRecord<CountedRecord>(event);
                      // Once the record is taken, the event must no longer point to it, or two
                      // owners would delete the same object.
                      EXPECT_EQ(nullptr, event.GetClientData());
                      EXPECT_EQ(nullptr, TakeEventRecord<CountedRecord>(event)); // only once
                  });
    QueueZvnEvent(&receiver, zvnEVT_PING_SUCCESS, "alive", 4, 2, std::make_unique<CountedRecord>("alive", 4));
    ASSERT_TRUE(PumpUntil([&] { return kept != nullptr; }));
    EXPECT_EQ(1, CountedRecord::alive.load()); // the event is gone, the record lives on
    EXPECT_EQ("alive", kept->content);
    kept.reset();
}

TEST_F(EventsTest, RecordOfAnotherTypeStaysWithTheEvent)
{
    wxEvtHandler receiver;
    bool handled = false;
    receiver.Bind(zvnEVT_DOWNLOAD_ERROR,
                  [&](wxCommandEvent& event)
                  {
                      ScopedExpectAsserts expect;
                      // A request for the wrong type yields null and must leave the record where
                      // it is. The count of 0 at the end shows that the event still owned and
                      // deleted it.
                      EXPECT_EQ(nullptr, TakeEventRecord<OtherRecord>(event));
                      handled = true;
                  });
    QueueZvnEvent(&receiver, zvnEVT_DOWNLOAD_ERROR, "broken", 7, 0,
                  std::make_unique<CountedRecord>("broken", 7));
    ASSERT_TRUE(PumpUntil([&] { return handled; }));
    EXPECT_EQ(0, CountedRecord::alive.load());
}

TEST_F(EventsTest, PassedOnCopyCarriesTheSamePayloadToTheNextHandler)
{
    // As the monitoring engine passes progress on to the main window, and as
    // any handler may pass a record-carrying event on: exactly one owner.
    wxEvtHandler mainWindow;
    wxEvtHandler engine;
    std::vector<wxString> seen;
    std::unique_ptr<CountedRecord> record;
    engine.Bind(zvnEVT_DOWNLOAD_PROGRESS,
                [&](wxCommandEvent& event)
                {
                    // Skip() marks the event as not fully handled, yet the copy passed on must
                    // still reach the main window exactly once.
                    event.Skip();
                    mainWindow.AddPendingEvent(event);
                });
    // AddPendingEvent queues a clone, while the original is deleted soon after this handler
    // returns. The record has to stay valid for the clone and be deleted just once.
    engine.Bind(zvnEVT_DOWNLOAD_COMPLETED, [&](wxCommandEvent& event) { mainWindow.AddPendingEvent(event); });
    mainWindow.Bind(zvnEVT_DOWNLOAD_PROGRESS,
                    [&](wxCommandEvent& event) {
                        // Joins text, number and extra long into one string, so the single
                        // comparison below covers the whole payload.
                        seen.push_back(wxString::Format("%s|%d|%ld", event.GetString(), event.GetInt(),
                                                        event.GetExtraLong()));
                    });
    mainWindow.Bind(zvnEVT_DOWNLOAD_COMPLETED,
                    [&](wxCommandEvent& event) { record = TakeEventRecord<CountedRecord>(event); });

    QueueZvnEvent(&engine, zvnEVT_DOWNLOAD_PROGRESS, "12.50% downloaded", 3, 2048);
    QueueZvnEvent(&engine, zvnEVT_DOWNLOAD_COMPLETED, "done", 4, 1,
                  std::make_unique<CountedRecord>("done", 4));
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 1 && record != nullptr; }));
    EXPECT_EQ("12.50% downloaded|3|2048", seen[0]);
    EXPECT_EQ("done", record->content);
    EXPECT_EQ(1, CountedRecord::alive.load());
    record.reset();
}

TEST_F(EventsTest, UnownedClientDataPassesThroughUntouched)
{
    // A notification window posts itself; the receiver decides its fate.
    wxEvtHandler manager;
    // Any address will do as the payload. It is not on the heap, so deleting it by mistake would
    // fail loudly.
    int window = 0;
    void* got = nullptr;
    manager.Bind(zvnEVT_TASK_BAR_TIP_COMMAND,
                 [&](wxCommandEvent& event)
                 {
                     EXPECT_EQ(-1, event.GetInt());
                     got = event.GetClientData();
                 });
    // A raw pointer instead of a unique_ptr: the event carries it without owning it.
    QueueZvnEvent(&manager, zvnEVT_TASK_BAR_TIP_COMMAND, "GUID", -1, 0, &window);
    ASSERT_TRUE(PumpUntil([&] { return got != nullptr; }));
    EXPECT_EQ(&window, got);
}

TEST_F(EventsTest, BatchWakesOnceAndDispatchesItsEventsInOrder)
{
    // Counts what is queued to it, as the receiving thread is woken per event.
    class CountingHandler : public wxEvtHandler
    {
    public:
        // Counts the call, then hands the event to the base class, which takes ownership of it.
        void QueueEvent(wxEvent* event) override
        {
            ++queued;
            wxEvtHandler::QueueEvent(event);
        }
        int queued = 0;
    };
    CountingHandler receiver;
    std::vector<wxString> seen;
    std::unique_ptr<CountedRecord> record;
    receiver.Bind(zvnEVT_DOWNLOAD_HEADER,
                  [&](wxCommandEvent& event)
                  {
                      seen.push_back("header " + event.GetString());
                      // A handler may queue more: it comes after the batch.
                      QueueZvnEvent(&receiver, zvnEVT_JOBS_DONE, "later");
                  });
    receiver.Bind(zvnEVT_DOWNLOAD_STATS,
                  [&](wxCommandEvent& event) { seen.push_back("stats " + event.GetString()); });
    receiver.Bind(zvnEVT_DOWNLOAD_COMPLETED,
                  [&](wxCommandEvent& event)
                  {
                      seen.push_back(wxString::Format("done %d", event.GetInt()));
                      record = TakeEventRecord<CountedRecord>(event);
                  });
    receiver.Bind(zvnEVT_JOBS_DONE, [&](wxCommandEvent& event) { seen.push_back(event.GetString()); });

    EventBatch::Events events;
    events.push_back(MakeZvnEvent(zvnEVT_DOWNLOAD_HEADER, "h", 1));
    events.push_back(MakeZvnEvent(zvnEVT_DOWNLOAD_STATS, "s", 1));
    // The event's number is 0 and the record's is 1, so "done 0" further down can only have come
    // from the event.
    events.push_back(
        MakeZvnEvent(zvnEVT_DOWNLOAD_COMPLETED, "c", 0, 0, std::make_unique<CountedRecord>("c", 1)));
    EventBatch::Queue(&receiver, std::move(events));
    // Three events went in as one queued item. This is checked before pumping because the header
    // handler queues another event to the same receiver.
    EXPECT_EQ(1, receiver.queued);
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 4; }));
    // "later" was queued while the first event of the batch was being handled, yet comes last: a
    // batch runs to its end before anything queued meanwhile.
    EXPECT_EQ((std::vector<wxString>{"header h", "stats s", "done 0", "later"}), seen);
    ASSERT_TRUE(record);
    EXPECT_EQ("c", record->content);
    record.reset();

    // A single event travels as itself; none, nothing.
    receiver.queued = 0;
    EventBatch::Events one;
    one.push_back(MakeZvnEvent(zvnEVT_JOBS_DONE, "alone"));
    EventBatch::Queue(&receiver, std::move(one));
    EventBatch::Queue(&receiver, EventBatch::Events());
    // Only the single event was counted; the empty batch queued nothing.
    EXPECT_EQ(1, receiver.queued);
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 5; }));
    EXPECT_EQ("alone", seen.back());

    // A receiver that goes away with a batch still queued: every record is
    // deleted with it.
    {
        auto closing = std::make_unique<wxEvtHandler>();
        EventBatch::Events held;
        for (int i = 0; i < 3; ++i)
            held.push_back(
                MakeZvnEvent(zvnEVT_DOWNLOAD_COMPLETED, "z", i, 0, std::make_unique<CountedRecord>("z", i)));
        EventBatch::Queue(closing.get(), std::move(held));
        // The batch holds the records until its receiver goes, so all three are alive here.
        EXPECT_EQ(3, CountedRecord::alive.load());
        closing.reset();
        EXPECT_EQ(0, CountedRecord::alive.load());
    }
}
