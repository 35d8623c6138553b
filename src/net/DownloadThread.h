// The download worker: downloads one item's content at a time through its own
// handle of CurlManager's pool (the handle whose number is the worker's
// index) and reports the header, cookies, statistics, conversion and result
// to its handler. Life cycle and ending: WorkerThread.
//
// Events of one job, in this order, each with the worker's index as
// ExtraLong: DownloadHeader, DownloadCookies, DownloadStats, DownloadConv
// (after a successful transfer), then DownloadCompleted (result 4 text, 5
// binary) or DownloadError (6 transfer failed, 7 no usable handle or no
// address), carrying a DownloadOutcome. While the transfer runs, the handle
// posts DownloadProgress and DownloadDebug to the same handler.
#pragma once

#include <memory>

#include "DownloadRequest.h"
#include "WorkerThread.h"

class CurlManager;
struct DownloadOutcome;

class DownloadThread : public WorkerThread
{
public:
    // Starts the thread (GUI thread; CurlManager is created here when it does
    // not exist yet). handler may be null: then nothing is posted. index is
    // the worker's own handle: 0 to 7, 9 or 10, never two workers at once on
    // one handle, and never 8 (the address check's, which has no progress
    // callback and so could not be aborted).
    DownloadThread(wxEvtHandler* handler, const wxString& threadName, unsigned long index);
    ~DownloadThread() override;

    // Copies the request into the worker, which takes it up at once. False,
    // with nothing changed, while the worker still has a request.
    bool SetItem(const DownloadRequest& request);

    static wxString StateToText(int state);
    static wxString ResultToText(int code);

protected:
    // For a class derived further, which calls Launch() itself.
    DownloadThread(wxEvtHandler* handler, const wxString& threadName, unsigned long index, DeferredLaunch);

    // The worker's copy of its request (guarded by Mutex()).
    DownloadRequest request;

private:
    void BeginThread() override;
    int DoJob() override;
    void CleanupJob() override;
    void PostStartupResult(int code) override;
    void OnDetach() override;

    // Fills the identifying fields from the request copy and posts.
    bool PostResult(wxEventType type, int code, std::unique_ptr<DownloadOutcome> outcome,
                    const wxString& text = wxString());

    CurlManager* m_curl = nullptr;
    bool m_handlerSet = false; // the handle's events go to the handler (under Mutex())
};
