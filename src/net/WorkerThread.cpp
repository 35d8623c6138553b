#include "WorkerThread.h"

#include <chrono>

#include <pthread.h>
#include <signal.h>

#include <wx/intl.h>

#include "EventBatch.h"
#include "MainThreadSignals.h"
#include "ThreadManager.h"
#include "ThreadStateInfo.h"

// --- Exit signal ---

bool WorkerThread::ExitSignal::Wait(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_exited; });
}

bool WorkerThread::ExitSignal::HasExited()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_exited;
}

void WorkerThread::ExitSignal::Notify()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_exited = true;
    }
    m_changed.notify_all();
}

bool WorkerThread::WaitForExit(const std::vector<ExitHandle>& signals, unsigned timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool all = true;
    for (const ExitHandle& signal : signals)
    {
        if (!signal)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!signal->Wait(left.count() > 0 ? static_cast<unsigned>(left.count()) : 0))
            all = false;
    }
    return all;
}

// --- Construction and start ---

WorkerThread::WorkerThread(const Kind& kind, wxEvtHandler* handler, const wxString& threadName,
                           unsigned long index)
    : wxThread(wxTHREAD_DETACHED), m_kind(kind), m_handler(handler), m_threadName(threadName.Clone()),
      m_index(index), m_exit(std::make_shared<ExitSignal>())
{
}

void WorkerThread::Launch()
{
    m_state = WORKER_STATE_STARTING;
    PostState(WORKER_STATE_STARTING);

    // Registered before it runs and taken out again when it does not, so that
    // ThreadManager never waits for a thread that does not exist.
    ThreadManager::Instance()->AddThread(this);
    const wxThreadError created = CreateThread();
    if (created == wxTHREAD_NO_RESOURCE)
    {
        PostStartupResult(WORKER_RESULT_NO_RESOURCE);
    }
    else if (created == wxTHREAD_RUNNING)
    {
        PostStartupResult(WORKER_RESULT_ALREADY_RUNNING);
    }
    else
    {
        if (created == wxTHREAD_NO_ERROR)
            m_created = true;
        const wxThreadError run = RunThread();
        if (run == wxTHREAD_NO_ERROR || run == wxTHREAD_RUNNING)
        {
            m_created = true;
            m_started = true;
        }
        else
        {
            PostStartupResult(WORKER_RESULT_RUN_ERROR);
        }
    }
    if (!m_started)
        ThreadManager::Instance()->RemoveThread(this);

    // The thread may have moved on already; "Started" does not overwrite that.
    int expected = WORKER_STATE_STARTING;
    m_state.compare_exchange_strong(expected, WORKER_STATE_STARTED);
    PostState(WORKER_STATE_STARTED);
}

wxThreadError WorkerThread::CreateThread()
{
    // The thread is made here; it leaves the process's signals to the main
    // thread.
    const MainThreadSignals::ForNewThreads mainThreadOnly;
    return Create();
}

wxThreadError WorkerThread::RunThread()
{
    SetPriority(50);
    return Run();
}

WorkerThread::~WorkerThread()
{
    m_state = WORKER_STATE_DESTRUCTOR;
    PostState(WORKER_STATE_DESTRUCTOR);
    m_exit->Notify();
}

// --- States and posting ---

wxString WorkerThread::CommonStateToText(int state)
{
    switch (state)
    {
    case WORKER_STATE_INVALID:
        return _("Invalid");
    case WORKER_STATE_UNKNOWN:
        return _("Unknown");
    case WORKER_STATE_STARTING:
        return _("Starting");
    case WORKER_STATE_STARTED:
        return _("Started");
    case WORKER_STATE_STOPPING:
        return _("Stopping");
    case WORKER_STATE_STOPPED:
        return _("Stopped");
    case WORKER_STATE_EXITING:
        return _("Exiting");
    case WORKER_STATE_TEST_DESTROY_1:
        return _("TestDestroy1");
    case WORKER_STATE_TEST_DESTROY_2:
        return _("TestDestroy2");
    case WORKER_STATE_TEST_DESTROY_3:
        return _("TestDestroy3");
    case WORKER_STATE_TEST_DESTROY_4:
        return _("TestDestroy4");
    case WORKER_STATE_DESTRUCTOR:
        return _("Destructor");
    case WORKER_STATE_SETTING_ITEM:
        return _("SettingItem");
    case WORKER_STATE_ITEM_SET:
        return _("ItemSet");
    case WORKER_STATE_SLEEP:
        return _("Sleep");
    default:
        return _("UNKNOWN_STATE");
    }
}

wxString WorkerThread::GetStateText() const
{
    return m_kind.state_to_text(m_state);
}

void WorkerThread::SetWorkState(int state)
{
    int current = m_state;
    do
    {
        if (current == WORKER_STATE_STOPPING || current == WORKER_STATE_STOPPED)
            return;
    } while (!m_state.compare_exchange_weak(current, state));
}

bool WorkerThread::MayPost() const
{
    return m_handler != nullptr && !m_detached && !m_stop;
}

void WorkerThread::PostState(int state)
{
    wxMutexLocker lock(m_mutex);
    if (!MayPost())
        return;
    auto info = std::make_unique<ThreadStateInfo>();
    info->thread = this;
    info->guid = m_guid.Clone();
    info->thread_name = m_threadName.Clone();
    info->index = m_index;
    info->state = state;
    info->state_name = m_kind.state_to_text(state);
    PostRecord(m_kind.state_event, state, std::move(info), wxString());
}

bool WorkerThread::PostPlain(wxEventType type, int number, const wxString& text)
{
    wxMutexLocker lock(m_mutex);
    if (!MayPost())
        return false;
    return Deliver(MakeZvnEvent(type, text, number, static_cast<long>(m_index)));
}

bool WorkerThread::PostEvents(std::vector<std::unique_ptr<wxEvent>> events)
{
    wxMutexLocker lock(m_mutex);
    if (!MayPost())
        return false;
    for (std::unique_ptr<wxEvent>& event : events)
        Deliver(std::move(event));
    return true;
}

bool WorkerThread::Deliver(std::unique_ptr<wxEvent> event)
{
    wxMutexLocker lock(m_mutex);
    if (m_batching && wxThread::This() == this)
    {
        m_batch.push_back(std::move(event));
        return true;
    }
    m_handler->QueueEvent(event.release());
    return true;
}

void WorkerThread::BeginBatch()
{
    wxMutexLocker lock(m_mutex);
    m_batching = true;
}

void WorkerThread::SendBatch()
{
    wxMutexLocker lock(m_mutex);
    m_batching = false;
    std::vector<std::unique_ptr<wxEvent>> held;
    held.swap(m_batch);
    if (m_handler != nullptr && !m_detached)
        EventBatch::Queue(m_handler, std::move(held));
}

// --- Ending ---

void WorkerThread::DetachHandler()
{
    wxMutexLocker lock(m_mutex);
    m_detached = true;
    OnDetach();
}

void WorkerThread::Stop()
{
    // Held throughout: the thread cannot finish (and delete itself) before
    // this returns, because its exit notices need the lock too.
    wxMutexLocker lock(m_mutex);
    m_state = WORKER_STATE_STOPPING;
    PostState(WORKER_STATE_STOPPING);
    m_stop.exchange(true);
    // "Stopped" is never posted: the flag already forbids it.
    m_state = WORKER_STATE_STOPPED;
    Wake();
}

WorkerThread::ExitHandle WorkerThread::End()
{
    ExitHandle exit = m_exit;
    bool deleteNow = false;
    {
        wxMutexLocker lock(m_mutex);
        m_detached = true;
        OnDetach();
        if (m_started)
        {
            m_stop.exchange(true);
            Wake();
        }
        else if (m_created)
        {
            // A thread that was created but never ran waits to be released;
            // the toolkit then deletes the object on that thread.
            wxThread::Delete();
        }
        else
        {
            deleteNow = true;
        }
    }
    if (deleteNow)
        delete this;
    return exit;
}

wxThreadError WorkerThread::Delete(ExitCode* rc, wxThreadWait waitMode)
{
    {
        wxMutexLocker lock(m_mutex);
        if (m_created)
        {
            return wxThread::Delete(rc, waitMode);
        }
    }
    delete this;
    return wxTHREAD_NO_ERROR;
}

bool WorkerThread::TestDestroy()
{
    if (m_stop)
        return true;
    return wxThread::This() == this && wxThread::TestDestroy();
}

// --- The thread ---

bool WorkerThread::ClaimForRequest()
{
    if (m_hasItem)
        return false;
    m_hasItem = true;
    return true;
}

bool WorkerThread::TakeUpRequest()
{
    wxMutexLocker lock(m_mutex);
    if (!m_hasItem || m_working)
        return false;
    m_working = true;
    return true;
}

void WorkerThread::FinishJob()
{
    wxMutexLocker lock(m_mutex);
    m_guid.clear();
    m_hasItem = false;
    m_working = false;
}

void WorkerThread::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_wakePending = true;
    }
    m_wakeUp.notify_one();
}

void WorkerThread::IdleWait()
{
    // Every hand-over and every end request wakes the worker, so it has
    // nothing to look for on a timer: looking five times a second woke
    // each idle worker all day long, the program's largest cost at rest.
    std::unique_lock<std::mutex> lock(m_wakeLock);
    m_wakeUp.wait(lock, [this] { return m_wakePending; });
    m_wakePending = false;
    ++m_idleWakeUps;
}

void WorkerThread::OnDelete()
{
    Wake();
}

wxThread::ExitCode WorkerThread::Entry()
{
    // A write to a connection the server closed fails with an error here
    // rather than raising SIGPIPE; the transfer layer then spares libcurl
    // its own signal handling around every call.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    BeginThread();
    int exitState = 0;
    for (;;)
    {
        if (TestDestroy())
        {
            exitState = WORKER_STATE_TEST_DESTROY_1;
            break;
        }
        if (!TakeUpRequest())
        {
            SetWorkState(WORKER_STATE_SLEEP);
            IdleWait();
            continue;
        }
        exitState = DoJob();
        if (exitState != 0)
        {
            SendBatch();
            break;
        }
        // The job's result goes out only once the worker is free: an owner
        // that hands the next request over from the result's handler (check
        // all does) found the worker still busy now and then, and its chain
        // ended there.
        CleanupJob();
        FinishJob();
        SendBatch();
    }
    m_state = exitState;
    PostState(exitState);
    return nullptr;
}

void WorkerThread::OnExit()
{
    // "Exiting" is a notice only; the state number stays the exit state.
    PostState(WORKER_STATE_EXITING);
    ThreadManager::Instance()->RemoveThread(this);
}
