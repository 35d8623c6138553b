// The ping worker: checks whether one item's host answers ICMP echo requests
// (the probe runs in DoPing on the worker's thread) and posts PingSuccess
// (result 4) or PingError (result 5) with a PingOutcome, the worker's index
// as ExtraLong. Life cycle and ending: WorkerThread.
#pragma once

#include <cstdint>
#include <memory>

#include "PingRequest.h"
#include "WorkerThread.h"

struct PingOutcome;

class PingThread : public WorkerThread
{
public:
    // Starts the thread. handler may be null: then nothing is posted.
    PingThread(wxEvtHandler* handler, const wxString& threadName, unsigned long index);
    ~PingThread() override;

    // Copies the request into the worker, which takes it up at once. False,
    // with nothing changed, while the worker still has a request.
    bool SetItem(const PingRequest& request);

    static wxString StateToText(int state);
    static wxString ResultToText(int code);

protected:
    // For a class derived further, which calls Launch() itself.
    PingThread(wxEvtHandler* handler, const wxString& threadName, unsigned long index, DeferredLaunch);

    // The probe: reads the request copy and the index, writes the result
    // members below; true when the host sent an echo reply. Runs on the
    // worker's thread and does not look at TestDestroy.
    virtual bool DoPing();

    // The worker's copy of its request and the probe's results (guarded by
    // Mutex(); only the worker's thread touches them during a job).
    PingRequest request;
    wxString log_text;        // the probe's message about its last request
    uint16_t sequence = 0;    // sequence number of the last echo request
    uint64_t response_us = 0; // time of the last receive attempt
    wxString ip;              // the resolved address

private:
    int DoJob() override;
    void CleanupJob() override;
    void PostStartupResult(int code) override;

    // Fills the identifying fields and the probe's results, and posts.
    bool PostResult(wxEventType type, int code, std::unique_ptr<PingOutcome> outcome);
};
