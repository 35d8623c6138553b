// The life cycle shared by the long-lived download and ping workers. A worker
// is a detached thread that its owner creates once with an event handler, a
// name and an index. It registers with ThreadManager, idles until the owner
// hands it a request, works the request, reports to the handler with the
// program's events (queued, so they are handled on the GUI thread), forgets
// the request and idles again, until the owner ends it.
//
// For the owner (the GUI thread):
//
//   auto* worker = new DownloadThread(this, name, index);  // running unless IsStarted() is false
//   if (!worker->HasItem())
//       worker->SetItem(request);                           // taken up at once
//   ...
//   WorkerThread::ExitHandle done = worker->End();          // worker must not be used afterwards
//   WorkerThread::WaitForExit({done}, 5000);                // before the handler or CurlManager goes
//
// End() detaches the handler (nothing is posted once it has returned, the
// transfer layer's progress and debug events included), asks the thread to
// stop (a transfer in progress is aborted) and hands back a signal that is
// set once the thread has left its loop, unregistered and deleted itself. A
// worker whose thread never started is deleted by End() at once.
//
// The toolkit's way (DetachHandler, then Delete) works as well; Delete is
// wrapped here so that the thread cannot end while the toolkit still touches
// it. After Stop(), End() or Delete() the pointer may dangle at any moment.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>
#include <wx/thread.h>

#include "EventPosting.h"

class wxEvtHandler;

// The state numbers of a worker (GetState); names from StateToText.
enum WorkerState
{
    WORKER_STATE_INVALID = -1,
    WORKER_STATE_UNKNOWN = 0,
    WORKER_STATE_STARTING = 1,
    WORKER_STATE_STARTED = 2,
    WORKER_STATE_STOPPING = 3,
    WORKER_STATE_STOPPED = 4,
    WORKER_STATE_EXITING = 5,
    WORKER_STATE_TEST_DESTROY_1 = 6, // ended while idling
    WORKER_STATE_TEST_DESTROY_2 = 7, // download: ended after a failed transfer
    WORKER_STATE_TEST_DESTROY_3 = 8, // download: ended after a successful transfer
    WORKER_STATE_TEST_DESTROY_4 = 9, // ended after the work, before the result
    WORKER_STATE_DESTRUCTOR = 10,
    WORKER_STATE_SETTING_ITEM = 11,
    WORKER_STATE_ITEM_SET = 12,
    WORKER_STATE_SLEEP = 13,
    WORKER_STATE_CREATE_CURL = 14,  // download worker
    WORKER_STATE_PING_CLEANUP = 14, // ping worker
    WORKER_STATE_CURL_CREATED = 15,
    WORKER_STATE_APPLYING_CONTENT = 16,
    WORKER_STATE_CONTENT_APPLIED = 17,
    WORKER_STATE_DOWNLOAD_CLEANUP = 18
};

// The result codes of a worker's events; texts from ResultToText.
enum WorkerResult
{
    WORKER_RESULT_UNKNOWN = 0,
    WORKER_RESULT_NO_RESOURCE = 1,     // the thread could not be created
    WORKER_RESULT_ALREADY_RUNNING = 2, // a warning
    WORKER_RESULT_RUN_ERROR = 3,       // the thread could not be run
    WORKER_RESULT_SUCCESS = 4,         // text downloaded, or host alive
    WORKER_RESULT_BINARY = 5,          // download: the content is binary
    WORKER_RESULT_HOST_BROKEN = 5,     // ping: no echo reply
    WORKER_RESULT_CONTENT_BROKEN = 6,  // download: the transfer failed
    WORKER_RESULT_URL_BROKEN = 7       // download: no usable handle, or no address
};

class WorkerThread : public wxThread
{
public:
    // Set once the worker's thread has left its loop and the worker object is
    // gone; the owner waits on it before destroying what the thread uses.
    class ExitSignal
    {
    public:
        // True when the signal was set before the time-out.
        bool Wait(unsigned timeoutMs);
        bool HasExited();
        void Notify();

    private:
        std::mutex m_lock;
        std::condition_variable m_changed;
        bool m_exited = false;
    };
    using ExitHandle = std::shared_ptr<ExitSignal>;

    ~WorkerThread() override;

    bool HasItem() const { return m_hasItem; }
    bool IsWorking() const { return m_working; }
    // How often the worker woke from its idle sleep.
    unsigned long IdleWakeUps() const { return m_idleWakeUps; }
    unsigned long GetIndex() const { return m_index; }
    int GetState() const { return m_state; }
    wxString GetStateText() const;
    wxString GetThreadName() const { return m_threadName.Clone(); }
    // False when the thread could not be created or run: the worker posted
    // result 1 or 3, is not registered with ThreadManager, and stays until
    // its owner calls End() (which deletes it).
    bool IsStarted() const { return m_started; }

    // From now on nothing of this worker reaches the handler.
    void DetachHandler();
    // The worker's own stop: posts "Stopping" and sets the stop flag; the
    // thread then leaves its loop (aborting a transfer) and deletes itself.
    void Stop();
    // The owner's end: DetachHandler, then ask the thread to end (or delete a
    // worker whose thread never started). Returns the exit signal.
    ExitHandle End();
    // The exit signal, for owners that end the worker another way; take it
    // before the end request.
    ExitHandle GetExitSignal() const { return m_exit; }
    // Waits for every signal, all within one time-out; true when all are set.
    static bool WaitForExit(const std::vector<ExitHandle>& signals, unsigned timeoutMs);

    // The toolkit's Delete, held against the thread ending meanwhile; deletes
    // a worker whose thread was never created.
    wxThreadError Delete(ExitCode* rc = nullptr, wxThreadWait waitMode = wxTHREAD_WAIT_DEFAULT);

    // True when the toolkit was asked to delete the thread or the stop flag is
    // set. Answers the toolkit's part only on the worker's own thread.
    bool TestDestroy() override;

protected:
    // What tells the two kinds of worker apart for the shared machinery.
    struct Kind
    {
        wxEventType state_event; // DownloadThreadState, PingThreadState
        wxString (*state_to_text)(int state);
    };

    // The derived constructor calls Launch() at its end, when the object is
    // complete; a class derived further passes DeferredLaunch and calls
    // Launch() at the end of its own constructor.
    struct DeferredLaunch
    {
    };
    WorkerThread(const Kind& kind, wxEvtHandler* handler, const wxString& threadName, unsigned long index);
    // The names of the states both kinds share (-1 to 13); "UNKNOWN_STATE"
    // for any other number. In the program's language: the log shows them.
    static wxString CommonStateToText(int state);
    // "Starting", create and run the thread, "Started", register it.
    void Launch();
    // Seams of the start-up: the toolkit's Create, and SetPriority with Run.
    virtual wxThreadError CreateThread();
    virtual wxThreadError RunThread();

    // The class's part, all on the worker's thread but the last two.
    virtual void BeginThread() {}
    // Works the request in hand; posts its result and answers 0, or answers
    // the exit state when an end request abandons the job.
    virtual int DoJob() = 0;
    // Forgets the request; the frame then clears HasItem and IsWorking.
    virtual void CleanupJob() = 0;
    // Posts start-up result 1, 2 or 3 (owner's thread, from Launch).
    virtual void PostStartupResult(int code) = 0;
    // Called under the mutex when the handler is detached (any thread).
    virtual void OnDetach() {}

    // Guards the request copy and every posting (recursive).
    wxMutex& Mutex() { return m_mutex; }
    // Whether events may reach the handler now (under Mutex()): there is one,
    // it is not detached and the stop flag is not set.
    bool MayPost() const;
    wxEvtHandler* Handler() const { return m_handler; }
    // A state of the work; kept from changing once Stop has begun.
    void SetWorkState(int state);
    // The GUID of the request in hand, for the state notices (under Mutex()).
    void SetCurrentGuid(const wxString& guid) { m_guid = guid.Clone(); }
    // Claims the worker for a new request (owner's thread, under Mutex()):
    // false while it still has one.
    bool ClaimForRequest();
    // Wakes the idle loop, so that a request is taken up at once.
    void Wake();

    // A state notice with a new ThreadStateInfo.
    void PostState(int state);
    // Queues an event with the index as ExtraLong; the text, or else the
    // record's thread name. Nothing (the record is deleted) when there is no
    // handler, it is detached or the stop flag is set.
    template <class Record>
    bool PostRecord(wxEventType type, int number, std::unique_ptr<Record> record, const wxString& text)
    {
        wxMutexLocker lock(m_mutex);
        if (!MayPost())
            return false;
        const wxString shown = !text.empty() ? text : (record ? record->thread_name : wxString());
        return Deliver(MakeZvnEvent(type, shown, number, static_cast<long>(m_index), std::move(record)));
    }
    bool PostPlain(wxEventType type, int number, const wxString& text);
    // Queues events made elsewhere (a transfer's last progress), as PostPlain does.
    bool PostEvents(std::vector<std::unique_ptr<wxEvent>> events);
    // From here to the end of the job, what the worker's own thread posts is
    // held and queued to the handler at once, in its order, when the job
    // ends: one wake of the handler's thread per job instead of one per
    // event. Notices posted from other threads (Stop) are never held.
    void BeginBatch();

private:
    ExitCode Entry() final;
    void OnExit() final;
    // The toolkit's own end request (its Delete) wakes an idle worker too.
    void OnDelete() final;

    bool TakeUpRequest();
    void FinishJob();
    // Queues the event, or holds it while a batch is open (under m_mutex).
    bool Deliver(std::unique_ptr<wxEvent> event);
    // Queues what the batch holds and closes it. Held events were allowed
    // when posted; they are dropped only when the handler has been detached
    // meanwhile (it may be gone).
    void SendBatch();
    // Sleeps until a hand-over or an end request wakes the worker.
    void IdleWait();

    const Kind m_kind;
    wxEvtHandler* m_handler;
    wxMutex m_mutex{wxMUTEX_RECURSIVE};
    const wxString m_threadName;
    const unsigned long m_index;
    std::atomic<int> m_state{WORKER_STATE_UNKNOWN};
    wxString m_guid;
    bool m_detached = false;
    bool m_batching = false;
    std::vector<std::unique_ptr<wxEvent>> m_batch;
    std::atomic<bool> m_hasItem{false};
    std::atomic<bool> m_working{false};
    std::atomic<bool> m_stop{false};

    // Whether a toolkit thread exists for this object, and whether it runs.
    std::atomic<bool> m_created{false};
    std::atomic<bool> m_started{false};

    std::mutex m_wakeLock;
    std::condition_variable m_wakeUp;
    bool m_wakePending = false;
    std::atomic<unsigned long> m_idleWakeUps{0};

    ExitHandle m_exit;
};
