/*
 * Records the events a worker posts and ends that worker from a test. The constructor binds the
 * types of one table to OnEvent, which stores each event with its record in events; Results,
 * States, OfType and WaitFor work from that list. OwnedWorker takes an exit handle when built, so
 * that its destructor can wait for the thread without the worker pointer. End, Stop and Delete set
 * m_ended, which keeps the destructor from ending the worker twice.
 */
#include "WorkerTestSupport.h"

#include <cstdio>
#include <cstdlib>

#include "EventPosting.h"
#include "EventPump.h"
#include "TestLimits.h"
#include "ZVNEventBase.h"

namespace
{
struct NamedType
{
    const wxEventTypeTag<wxCommandEvent>* tag;
    const char* name;
};

// Serves both the binding and EventName: a type left out is not recorded and has no name. It holds
// addresses because wxWidgets gives event types their numbers at run time.
const NamedType kTypes[] = {
    {&zvnEVT_DOWNLOAD_PROGRESS, "Progress"},   {&zvnEVT_DOWNLOAD_DEBUG, "Debug"},
    {&zvnEVT_DOWNLOAD_HEADER, "Header"},       {&zvnEVT_DOWNLOAD_COOKIES, "Cookies"},
    {&zvnEVT_DOWNLOAD_STATS, "Stats"},         {&zvnEVT_DOWNLOAD_CONV, "Conv"},
    {&zvnEVT_DOWNLOAD_COMPLETED, "Completed"}, {&zvnEVT_DOWNLOAD_WARNING, "DownloadWarning"},
    {&zvnEVT_DOWNLOAD_ERROR, "DownloadError"}, {&zvnEVT_DOWNLOAD_THREAD_STATE, "DownloadState"},
    {&zvnEVT_PING_SUCCESS, "PingSuccess"},     {&zvnEVT_PING_WARNING, "PingWarning"},
    {&zvnEVT_PING_ERROR, "PingError"},         {&zvnEVT_PING_THREAD_STATE, "PingState"},
};

bool IsState(wxEventType type)
{
    return type == zvnEVT_DOWNLOAD_THREAD_STATE || type == zvnEVT_PING_THREAD_STATE;
}

bool IsTransfer(wxEventType type)
{
    return type == zvnEVT_DOWNLOAD_PROGRESS || type == zvnEVT_DOWNLOAD_DEBUG;
}
} // namespace

WorkerEventRecorder::WorkerEventRecorder()
{
    for (const NamedType& type : kTypes)
        Bind(*type.tag, &WorkerEventRecorder::OnEvent, this);
}

void WorkerEventRecorder::OnEvent(wxCommandEvent& event)
{
    WorkerEvent seen;
    seen.type = event.GetEventType();
    seen.text = event.GetString();
    seen.number = event.GetInt();
    seen.extra = event.GetExtraLong();
    // The type alone decides which record is taken. Whatever is neither a state, a ping result nor
    // progress or debug counts as a download result, so a new type with another record needs its
    // own branch.
    if (IsState(seen.type))
        seen.state = TakeEventRecord<ThreadStateInfo>(event);
    else if (seen.type == zvnEVT_PING_SUCCESS || seen.type == zvnEVT_PING_WARNING ||
             seen.type == zvnEVT_PING_ERROR)
        seen.ping = TakeEventRecord<PingOutcome>(event);
    else if (!IsTransfer(seen.type))
        seen.download = TakeEventRecord<DownloadOutcome>(event);
    events.push_back(std::move(seen));
}

// The copies keep the order of arrival and share their records with events.
std::vector<WorkerEvent> WorkerEventRecorder::Results() const
{
    std::vector<WorkerEvent> found;
    for (const WorkerEvent& event : events)
        if (!IsState(event.type) && !IsTransfer(event.type))
            found.push_back(event);
    return found;
}

std::vector<WorkerEvent> WorkerEventRecorder::States() const
{
    std::vector<WorkerEvent> found;
    for (const WorkerEvent& event : events)
        if (IsState(event.type))
            found.push_back(event);
    return found;
}

std::vector<WorkerEvent> WorkerEventRecorder::OfType(wxEventType type) const
{
    std::vector<WorkerEvent> found;
    for (const WorkerEvent& event : events)
        if (event.type == type)
            found.push_back(event);
    return found;
}

// Events recorded before the call count too: after one has been seen, waiting for the next takes a
// count of 2.
bool WorkerEventRecorder::WaitFor(wxEventType type, size_t count, int timeoutMs)
{
    return PumpUntil([&] { return Count(type) >= count; }, timeoutMs);
}

OwnedWorker::OwnedWorker(WorkerThread* worker, std::function<void()> unblock)
    : m_worker(worker), m_unblock(std::move(unblock)), m_exit(worker->GetExitSignal())
{
}

OwnedWorker::~OwnedWorker()
{
    // Comes before End and the wait, as a job still held back could not finish. An empty function
    // must not be called, hence the test.
    if (m_unblock)
        m_unblock();
    if (!m_ended)
        End();
    // Far beyond any end on a busy machine. A thread still running after it
    // would be left with its handler and transfer layer gone, a crash
    // somewhere else; the program ends here with the reason instead.
    if (!m_exit->Wait(HangMs(6000)))
    {
        std::fprintf(stderr, "A worker thread of the test did not end within %d s of its end request.\n",
                     HangMs(6000) / 1000);
        std::abort();
    }
}

WorkerThread::ExitHandle OwnedWorker::End()
{
    m_ended = true;
    return m_worker->End();
}

WorkerThread::ExitHandle OwnedWorker::Stop()
{
    m_ended = true;
    m_worker->Stop();
    return m_exit;
}

WorkerThread::ExitHandle OwnedWorker::Delete(DeleteThrough how)
{
    m_ended = true;
    // The cast picks wxThread's own Delete, which the worker's hides.
    if (how == DeleteThrough::Toolkit)
        static_cast<wxThread*>(m_worker)->Delete();
    else
        m_worker->Delete();
    return m_exit;
}

bool OwnedWorker::EndAndWait(unsigned timeoutMs)
{
    return End()->Wait(timeoutMs);
}

// A type outside the table gives its number, such as "type 10123".
wxString EventName(wxEventType type)
{
    for (const NamedType& named : kTypes)
        if (type == *named.tag)
            return named.name;
    return wxString::Format("type %d", static_cast<int>(type));
}

std::vector<wxString> Names(const std::vector<WorkerEvent>& events)
{
    std::vector<wxString> names;
    for (const WorkerEvent& event : events)
        names.push_back(EventName(event.type));
    return names;
}
