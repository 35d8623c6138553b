/*
 * Runs ping jobs on a worker thread and reports finished ones with a PingOutcome. SetItem copies a
 * request in under the mutex and wakes the worker; DoJob then probes the host through DoPing, and
 * PostResult copies the result members into the posted record. CleanupJob puts the request and the
 * results back to their defaults, so it has to come after posting.
 */
#include "PingThread.h"

#include <wx/intl.h>

#include "IcmpProbe.h"
#include "PingOutcome.h"
#include "ZVNEventBase.h"

PingThread::PingThread(wxEvtHandler* handler, const wxString& threadName, unsigned long index)
    : PingThread(handler, threadName, index, DeferredLaunch())
{
    // The delegated constructor has finished here, so the object is a complete PingThread before
    // its thread can call a virtual method. A further derived class has to launch from its own
    // constructor, or the thread could run this class's DoPing instead of the override.
    Launch();
}

PingThread::PingThread(wxEvtHandler* handler, const wxString& threadName, unsigned long index, DeferredLaunch)
    : WorkerThread(Kind{zvnEVT_PING_THREAD_STATE, &PingThread::StateToText}, handler, threadName, index)
{
}

PingThread::~PingThread() = default;

wxString PingThread::StateToText(int state)
{
    if (state == WORKER_STATE_PING_CLEANUP)
        return _("Cleanup");
    return CommonStateToText(state);
}

wxString PingThread::ResultToText(int code)
{
    switch (code)
    {
    case WORKER_RESULT_NO_RESOURCE:
        return _("Insufficient resources to create the ping thread.");
    case WORKER_RESULT_ALREADY_RUNNING:
        return _("Ping thread is already running.");
    case WORKER_RESULT_RUN_ERROR:
        return _("Error running the ping thread.");
    case WORKER_RESULT_SUCCESS:
        return _("Host alive (ping successful).");
    case WORKER_RESULT_HOST_BROKEN:
        return _("Host seems to be broken.");
    default:
        return _("Unknown error while pinging host.");
    }
}

bool PingThread::SetItem(const PingRequest& source)
{
    SetWorkState(WORKER_STATE_SETTING_ITEM);
    {
        wxMutexLocker lock(Mutex());
        // Claim and copy share one lock, so two callers cannot both fill the request.
        if (!ClaimForRequest())
            return false;
        // Clone makes a deep copy, so caller and worker share no string buffer across threads.
        request.guid = source.guid.Clone();
        request.host = source.host.Clone();
        request.ttl = source.ttl;
        request.packet_size = source.packet_size;
        request.count = source.count;
        request.timeout_us = source.timeout_us;
        request.pause_ms = source.pause_ms;
        log_text.clear();
        sequence = 0;
        response_us = 0;
        SetCurrentGuid(request.guid);
    }
    SetWorkState(WORKER_STATE_ITEM_SET);
    Wake();
    return true;
}

bool PingThread::DoPing()
{
    IcmpProbeResult probe;
    // The probe fills a local without the lock, so other threads need not wait on the mutex for
    // its whole duration; only the copying below is guarded.
    const bool alive = IcmpProbe::Run(request, GetIndex(), probe);
    wxMutexLocker lock(Mutex());
    log_text = probe.log_text;
    sequence = probe.sequence;
    response_us = probe.response_us;
    ip = probe.ip;
    return alive;
}

int PingThread::DoJob()
{
    int result = WORKER_RESULT_UNKNOWN;
    if (!TestDestroy())
    {
        if (request.host.empty())
        {
            // Nothing to probe: answered at once rather than left pending.
            wxMutexLocker lock(Mutex());
            log_text = wxString::Format(_("Failed to retrieve server from address '%s'."), request.host);
            result = WORKER_RESULT_HOST_BROKEN;
        }
        else
        {
            result = DoPing() ? WORKER_RESULT_SUCCESS : WORKER_RESULT_HOST_BROKEN;
        }
    }
    // DoPing ignores destroy requests, so one that came during the probe is noticed here and the
    // result is dropped unposted.
    if (TestDestroy() || result == WORKER_RESULT_UNKNOWN)
        return WORKER_STATE_TEST_DESTROY_4;

    auto outcome = std::make_unique<PingOutcome>();
    outcome->result_code = result;
    outcome->result_text = ResultToText(result);
    BeginBatch(); // held until the job is finished (see the worker's loop)
    PostResult(result == WORKER_RESULT_SUCCESS ? zvnEVT_PING_SUCCESS : zvnEVT_PING_ERROR, result,
               std::move(outcome));
    return 0;
}

void PingThread::CleanupJob()
{
    SetWorkState(WORKER_STATE_PING_CLEANUP);
    wxMutexLocker lock(Mutex());
    request = PingRequest();
    log_text.clear();
    ip.clear();
    sequence = 0;
    response_us = 0;
}

void PingThread::PostStartupResult(int code)
{
    auto outcome = std::make_unique<PingOutcome>();
    outcome->result_code = code;
    outcome->result_text = ResultToText(code);
    PostResult(code == WORKER_RESULT_ALREADY_RUNNING ? zvnEVT_PING_WARNING : zvnEVT_PING_ERROR, code,
               std::move(outcome));
}

bool PingThread::PostResult(wxEventType type, int code, std::unique_ptr<PingOutcome> outcome)
{
    wxMutexLocker lock(Mutex());
    outcome->guid = request.guid.Clone();
    outcome->thread_name = GetThreadName();
    outcome->index = GetIndex();
    outcome->host = request.host.Clone();
    outcome->log_text = log_text.Clone();
    outcome->sequence = sequence;
    // The mask gives the same figure where unsigned long has 64 bits as where it has 32:
    // 4294967297 becomes 1, so times wrap after about 71.6 minutes.
    outcome->response_us = static_cast<unsigned long>(response_us & 0xFFFFFFFFu);
    outcome->ip = ip.Clone();
    return PostRecord(type, code, std::move(outcome), wxString());
}
