// Whether the settings store's lock is held at a given moment: asked from a
// thread of its own, since the lock is recursive and the holding thread
// would simply take it again. BackendWriteProbe calls it at every key the
// settings backend writes (the toolkit traces each write under "fileconf"),
// on the writing thread, while the write happens.
#pragma once

#include <thread>
#include <utility>
#include <vector>

#include <wx/log.h>
#include <wx/thread.h>

#include "AppConfigManager.h"

inline bool StoreLockHeld()
{
    wxMutex& mutex = AppConfigManager::Instance()->GetMutex();
    bool held = false;
    std::thread probe(
        [&mutex, &held]
        {
            held = mutex.TryLock() == wxMUTEX_BUSY;
            if (!held)
                mutex.Unlock();
        });
    probe.join();
    return held;
}

class BackendWriteProbe : public wxLog
{
public:
    // Records only writes whose trace text contains the fragment.
    explicit BackendWriteProbe(const wxString& fragment) : m_fragment(fragment)
    {
        wxLog::AddTraceMask("fileconf");
        m_enabled = wxLog::EnableLogging(true);
        m_previous = wxLog::SetActiveTarget(this);
    }
    ~BackendWriteProbe() override
    {
        wxLog::SetActiveTarget(m_previous);
        wxLog::EnableLogging(m_enabled);
        wxLog::RemoveTraceMask("fileconf");
    }
    BackendWriteProbe(const BackendWriteProbe&) = delete;
    BackendWriteProbe& operator=(const BackendWriteProbe&) = delete;

    // Each write seen: its trace text and whether the lock was held.
    std::vector<std::pair<wxString, bool>> writes;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override
    {
        if (level == wxLOG_Trace && msg.Contains("Writing") && msg.Contains(m_fragment))
            writes.emplace_back(msg, StoreLockHeld());
        else if (m_previous != nullptr && level != wxLOG_Trace)
            m_previous->LogRecord(level, msg, info);
    }

private:
    wxString m_fragment;
    wxLog* m_previous = nullptr;
    bool m_enabled = true;
};
