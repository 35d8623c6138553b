/*
 * Keeps a list of registered threads and lets a caller wait, within a time limit, for it to empty.
 * Adding and removing update the list and then the derived count and flag under one lock, and
 * WaitForThreads polls those.
 */
#include "ThreadManager.h"

#include <algorithm>
#include <wx/utils.h>

ThreadManager::ThreadManager() : m_sleep([](unsigned ms) { wxMilliSleep(ms); }) {}

ThreadManager::~ThreadManager() = default;

// The caller must already hold m_mutex.
void ThreadManager::Refresh()
{
    m_count = static_cast<uint32_t>(m_threads.size());
    m_running = m_count != 0;
}

void ThreadManager::AddThread(wxThread* thread)
{
    wxMutexLocker lock(m_mutex);
    if (thread == nullptr)
        return;
    if (std::find(m_threads.begin(), m_threads.end(), thread) == m_threads.end())
        m_threads.push_back(thread);
    Refresh();
}

void ThreadManager::RemoveThread(wxThread* thread)
{
    wxMutexLocker lock(m_mutex);
    if (thread == nullptr)
        return;
    auto it = std::find(m_threads.begin(), m_threads.end(), thread);
    if (it == m_threads.end())
        return;
    m_threads.erase(it);
    Refresh();
}

uint32_t ThreadManager::GetCount()
{
    wxMutexLocker lock(m_mutex);
    return m_count;
}

void ThreadManager::SetSleepFunction(SleepFunction sleep)
{
    m_sleep = std::move(sleep);
}

uint32_t ThreadManager::WaitForThreads(unsigned timeoutMs)
{
    unsigned elapsed = 0;
    for (;;)
    {
        {
            wxMutexLocker lock(m_mutex);
            if (!m_running || elapsed >= timeoutMs)
                return m_count;
        }
        // Never sleep holding the lock: ending threads unregister meanwhile.
        m_sleep(250);
        // Time is counted in nominal steps, so a limit of 600 ends after three sleeps, at 750; a
        // limit of 0 returns at once.
        elapsed += 250;
    }
}
