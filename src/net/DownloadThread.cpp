/*
 * Runs downloads on a worker thread, one request at a time. SetItem copies a request in under the
 * mutex and wakes the thread; DoJob transfers it through the pool handle numbered like the worker,
 * gathers the results in a local record and posts them as events; CleanupJob then empties the
 * request. The request and the handler flag are shared between threads and guarded by Mutex(). The
 * proxy password is overwritten as soon as a job has no further use for it.
 */
#include "DownloadThread.h"

#include <wx/intl.h>

#include "CurlManager.h"
#include "DownloadOutcome.h"
#include "HeaderLineBreaks.h"
#include "ZVNEventBase.h"

namespace
{
// Copies each string with Clone, because wxString copies may share one reference-counted buffer in
// some builds, and these strings pass from one thread to another.
wxArrayString CloneArray(const wxArrayString& source)
{
    wxArrayString copy;
    copy.Alloc(source.size());
    for (const wxString& entry : source)
        copy.Add(entry.Clone());
    return copy;
}

// What one transfer brought, collected for the events and the result.
struct Collected
{
    wxString header_text;
    wxString last_modified;
    wxString content_length;
    wxString content;
    std::unique_ptr<char[]> raw_data;
    unsigned long content_size = 0;
    int conversion_flags = 0;
    bool binary = false;
    wxString conversion_log;
    wxString statistics;
    wxString cookies;
    wxString status_text;
    unsigned long received_bytes = 0;
};
} // namespace

DownloadThread::DownloadThread(wxEvtHandler* handler, const wxString& threadName, unsigned long index)
    : DownloadThread(handler, threadName, index, DeferredLaunch())
{
    // Launched only after the delegated constructor has finished, so that m_curl is set and this
    // class's overrides are in place when the thread first calls them. A class derived further
    // must launch from its own constructor for the same reason.
    Launch();
}

DownloadThread::DownloadThread(wxEvtHandler* handler, const wxString& threadName, unsigned long index,
                               DeferredLaunch)
    : WorkerThread(Kind{zvnEVT_DOWNLOAD_THREAD_STATE, &DownloadThread::StateToText}, handler, threadName,
                   index),
      m_curl(CurlManager::Instance())
{
}

DownloadThread::~DownloadThread()
{
    // Covers a request that was set but whose job never came to a wipe of its own.
    WipeProxyPassword(request);
}

wxString DownloadThread::StateToText(int state)
{
    switch (state)
    {
    case WORKER_STATE_CREATE_CURL:
        return _("CreateCURL");
    case WORKER_STATE_CURL_CREATED:
        return _("CURLCreated");
    case WORKER_STATE_APPLYING_CONTENT:
        return _("ApplyingContent");
    case WORKER_STATE_CONTENT_APPLIED:
        return _("ContentApplied");
    case WORKER_STATE_DOWNLOAD_CLEANUP:
        return _("Cleanup");
    default:
        return CommonStateToText(state);
    }
}

wxString DownloadThread::ResultToText(int code)
{
    switch (code)
    {
    case WORKER_RESULT_NO_RESOURCE:
        return _("Insufficient resources to create the download thread.");
    case WORKER_RESULT_ALREADY_RUNNING:
        return _("Download thread is already running.");
    case WORKER_RESULT_RUN_ERROR:
        return _("Error running the download thread.");
    case WORKER_RESULT_SUCCESS:
        return _("URL content successfully downloaded.");
    case WORKER_RESULT_BINARY:
        return _("URL content successfully downloaded, but is binary.");
    case WORKER_RESULT_CONTENT_BROKEN:
        return _("URL content seems to be broken.");
    case WORKER_RESULT_URL_BROKEN:
        return _("URL seems to be broken (e.g. syntax / connection error).");
    default:
        return _("Unknown error while obtaining content.");
    }
}

bool DownloadThread::SetItem(const DownloadRequest& source)
{
    SetWorkState(WORKER_STATE_SETTING_ITEM);
    {
        wxMutexLocker lock(Mutex());
        // Claiming and copying share one lock, so two callers cannot both fill the request, and a
        // refused caller leaves the current one untouched.
        if (!ClaimForRequest())
            return false;
        // Plain assignment could release the old password's buffer without overwriting it, so it
        // is wiped first.
        WipeProxyPassword(request);
        request.user_agent = source.user_agent.Clone();
        request.header_only = source.header_only;
        request.fallback = source.fallback;
        request.guid = source.guid.Clone();
        request.address = source.address.Clone();
        request.cookies = CloneArray(source.cookies);
        request.headers = CloneArray(source.headers);
        request.post_fields = source.post_fields.Clone();
        request.proxy_server = source.proxy_server.Clone();
        request.proxy_port = source.proxy_port;
        request.proxy_type = source.proxy_type;
        request.proxy_user = source.proxy_user.Clone();
        request.proxy_password = source.proxy_password.Clone();
        SetCurrentGuid(request.guid);
    }
    SetWorkState(WORKER_STATE_ITEM_SET);
    // Comes after the block has released the mutex, when the whole request is in place for the
    // thread to read.
    Wake();
    return true;
}

void DownloadThread::BeginThread()
{
    SetWorkState(WORKER_STATE_CREATE_CURL);
    {
        // Under the lock, so that a handler detached meanwhile is not set again.
        wxMutexLocker lock(Mutex());
        if (MayPost())
        {
            // The last progress of a transfer goes with its results.
            m_curl->SetEventHandler(GetIndex(), Handler(), true);
            // Remembers that the handle was given a handler, so that OnDetach withdraws just what
            // was registered here.
            m_handlerSet = true;
        }
    }
    SetWorkState(WORKER_STATE_CURL_CREATED);
}

// Takes the handler away from the pool handle, so that a transfer still running stops posting to
// it. Clearing the flag makes a second call do nothing.
void DownloadThread::OnDetach()
{
    if (m_handlerSet)
    {
        m_curl->SetEventHandler(GetIndex(), nullptr);
        m_handlerSet = false;
    }
}

// Returns 0 once a completed or error event has been posted, or a TEST_DESTROY state when the
// worker was told to stop, in which case neither event is posted. An empty address and unusable
// handles skip the transfer but still end in an error event, so the requester gets an answer.
int DownloadThread::DoJob()
{
    const unsigned index = static_cast<unsigned>(GetIndex());
    Collected got;
    int result = WORKER_RESULT_UNKNOWN;

    // The handle's status after a failure: what it said and what arrived.
    auto takeFailure = [&]
    {
        got.status_text = m_curl->GetStatusText(index);
        got.content_size = m_curl->GetContentSize(index);
        got.received_bytes = m_curl->GetReceivedBytes(index);
    };

    if (request.address.empty())
    {
        // Nothing to transfer: answered at once rather than left pending.
        WipeProxyPassword(request);
        got.status_text = _("The address is empty.");
        result = WORKER_RESULT_URL_BROKEN;
    }
    else if (!m_curl->AreHandlesValid())
    {
        WipeProxyPassword(request);
        takeFailure();
        result = WORKER_RESULT_URL_BROKEN;
    }
    else if (TestDestroy())
    {
        return WORKER_STATE_TEST_DESTROY_4;
    }
    else
    {
        for (;;)
        {
            // The request is read without the lock, which works because SetItem refuses a new one
            // while the worker still has this one. The callback lets the running transfer notice
            // that the worker should stop.
            const bool transferred = m_curl->GetContent(index, request, [this] { return TestDestroy(); });
            // Taken before the outcome is looked at, since success, failure and the fallback each
            // post it at a different point.
            std::vector<std::unique_ptr<wxEvent>> finalProgress = m_curl->TakeFinalProgress(index);
            if (!transferred)
            {
                PostEvents(std::move(finalProgress));
                WipeProxyPassword(request);
                // A transfer aborted by a stop request also comes back as false. Without this test
                // it would be reported as broken content.
                if (TestDestroy())
                    return WORKER_STATE_TEST_DESTROY_2;
                takeFailure();
                result = WORKER_RESULT_CONTENT_BROKEN;
                break;
            }
            if (TestDestroy())
                return WORKER_STATE_TEST_DESTROY_3;

            SetWorkState(WORKER_STATE_APPLYING_CONTENT);
            {
                wxMutexLocker lock(Mutex());
                // Starts clean on each pass, so nothing from a header-only attempt mixes with the
                // full download that may follow it. After a header-only pass the content stays
                // empty and its size 0.
                got = Collected();
                got.header_text = m_curl->GetHeaderText(index);
                got.last_modified = m_curl->GetLastModified(index);
                got.content_length = m_curl->GetContentLength(index);
                if (!request.header_only)
                {
                    // Swapped in, not assigned: the toolkit's strings have no
                    // move, and a page may be tens of megabytes.
                    wxString converted = m_curl->GetConvertedContent(index, got.conversion_flags, got.binary,
                                                                     got.conversion_log);
                    got.content.swap(converted);
                    if (got.binary)
                    {
                        // Binary content has no useful text form, so the converted text is dropped
                        // and the raw bytes are copied out instead; the size is then the number
                        // CopyContent returns.
                        got.content.clear();
                        got.content_size = m_curl->CopyContent(index, got.raw_data);
                    }
                    else
                    {
                        got.content_size = m_curl->GetContentSize(index);
                    }
                }
                got.statistics = m_curl->GetStatistics(index);
                got.cookies = m_curl->GetCookies(index);
                got.status_text = m_curl->GetStatusText(index);
                got.received_bytes = m_curl->GetReceivedBytes(index);
            }
            SetWorkState(WORKER_STATE_CONTENT_APPLIED);

            // Both values must be missing: a header with a content length but no date is enough to
            // compare and is not repeated.
            if (request.header_only && request.fallback && got.last_modified.empty() &&
                got.content_length.empty())
            {
                // The header told nothing to compare: fetch the content instead.
                wxMutexLocker lock(Mutex());
                // Also ends the loop: the next pass fails the test above, so a job makes at most
                // two transfers.
                request.header_only = false;
                PostEvents(std::move(finalProgress));
                continue;
            }
            // Placed after the fallback decision, because a second pass needs the same password
            // for the proxy.
            WipeProxyPassword(request);

            // The job's records and its result reach the handler together.
            BeginBatch();
            PostEvents(std::move(finalProgress));
            // The event's integer carries the text length here and for the cookies and statistics,
            // but the conversion flags for the conversion event.
            PostResult(zvnEVT_DOWNLOAD_HEADER, static_cast<int>(got.header_text.length()),
                       std::make_unique<DownloadOutcome>(), got.header_text);
            PostResult(zvnEVT_DOWNLOAD_COOKIES, static_cast<int>(got.cookies.length()),
                       std::make_unique<DownloadOutcome>(), got.cookies);
            PostPlain(zvnEVT_DOWNLOAD_STATS, static_cast<int>(got.statistics.length()), got.statistics);
            PostPlain(zvnEVT_DOWNLOAD_CONV, got.conversion_flags, got.conversion_log);
            result = got.binary ? WORKER_RESULT_BINARY : WORKER_RESULT_SUCCESS;
            break;
        }
    }

    // Last chance to stop; past this point the final event is posted.
    if (TestDestroy())
        return WORKER_STATE_TEST_DESTROY_4;

    auto outcome = std::make_unique<DownloadOutcome>();
    outcome->last_modified = got.last_modified;
    outcome->content_length = got.content_length;
    outcome->content.swap(got.content); // a page may be tens of megabytes
    outcome->raw_data = std::move(got.raw_data);
    outcome->content_size = got.content_size;
    outcome->status_text = got.status_text;
    outcome->received_bytes = got.received_bytes;
    outcome->result_code = result;
    outcome->result_text = ResultToText(result);
    // Binary content counts as completed, and the result code tells it from text. Every other
    // result goes out as an error.
    const wxEventType type = result == WORKER_RESULT_SUCCESS || result == WORKER_RESULT_BINARY
                                 ? zvnEVT_DOWNLOAD_COMPLETED
                                 : zvnEVT_DOWNLOAD_ERROR;
    // A failed job opens its batch here, while a successful one already opened it before its
    // header event.
    BeginBatch(); // held until the job is finished (see the worker's loop)
    PostResult(type, result, std::move(outcome));
    return 0;
}

// Must run after the job's events are posted, because PostResult reads the guid, address and user
// agent from the request. Done under the lock, since SetItem writes the same fields from another
// thread.
void DownloadThread::CleanupJob()
{
    SetWorkState(WORKER_STATE_DOWNLOAD_CLEANUP);
    wxMutexLocker lock(Mutex());
    request.user_agent.clear();
    request.address.clear();
    request.guid.clear();
    request.cookies.Clear();
    request.headers.Clear();
    request.post_fields.clear();
    request.header_only = false;
    request.fallback = false;
    // The other proxy fields wait for the next request; the password does not.
    WipeProxyPassword(request);
}

// Reports a failed start in the same record a finished job uses, so a handler reads both alike. An
// already running thread is only a warning, since that worker carries on; other codes are errors.
// Before the first SetItem the guid and address in the record are empty.
void DownloadThread::PostStartupResult(int code)
{
    auto outcome = std::make_unique<DownloadOutcome>();
    outcome->result_code = code;
    outcome->result_text = ResultToText(code);
    PostResult(code == WORKER_RESULT_ALREADY_RUNNING ? zvnEVT_DOWNLOAD_WARNING : zvnEVT_DOWNLOAD_ERROR, code,
               std::move(outcome));
}

bool DownloadThread::PostResult(wxEventType type, int code, std::unique_ptr<DownloadOutcome> outcome,
                                const wxString& text)
{
    // Held while the fields are copied, so that guid, address and user agent all come from one
    // request. The strings are cloned because the record is read on the handler's side while this
    // copy is later cleared.
    wxMutexLocker lock(Mutex());
    outcome->guid = request.guid.Clone();
    outcome->thread_name = GetThreadName();
    outcome->index = GetIndex();
    outcome->address = request.address.Clone();
    // Named in the log as it was sent.
    outcome->user_agent = WithoutLineBreaks(request.user_agent);
    return PostRecord(type, code, std::move(outcome), text);
}
