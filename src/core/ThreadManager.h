// The registry of running worker threads, so that shut-down can wait until
// they have ended. It does not own the threads.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>
#include <wx/thread.h>

#include "singleton.h"

class ThreadManager : public CSingleton<ThreadManager>
{
public:
    ThreadManager();
    virtual ~ThreadManager();

    void AddThread(wxThread* thread);
    void RemoveThread(wxThread* thread);

    // Polls every 250 ms until no thread is registered or the time-out has
    // passed; returns the number of threads still registered.
    uint32_t WaitForThreads(unsigned timeoutMs);

    uint32_t GetCount();

    // Tests replace the sleep between two polls.
    using SleepFunction = std::function<void(unsigned ms)>;
    void SetSleepFunction(SleepFunction sleep);

private:
    void Refresh();

    std::vector<wxThread*> m_threads;
    wxMutex m_mutex;
    uint32_t m_count = 0;
    bool m_running = false;
    SleepFunction m_sleep;
};
