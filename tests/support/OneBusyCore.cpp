/*
 * Pins the calling thread and its spinning helpers to one processor until the object goes away.
 * The constructor returns once the helpers have started; the destructor stops and joins them and
 * restores the saved mask, so both must run on the same thread.
 */
#include "OneBusyCore.h"

#include <pthread.h>

namespace
{
bool PinTo(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}
} // namespace

OneBusyCore::OneBusyCore(int busyThreads)
{
    CPU_ZERO(&m_before);
    const int cpu = sched_getcpu();
    if (busyThreads <= 0 || cpu < 0 ||
        pthread_getaffinity_np(pthread_self(), sizeof m_before, &m_before) != 0)
        return;
    // Pinned before any helper starts: on failure there is no thread to stop and no mask to
    // restore.
    m_pinned = PinTo(cpu);
    if (!m_pinned)
        return;
    for (int i = 0; i < busyThreads; ++i)
        m_threads.emplace_back(
            [this, cpu]
            {
                PinTo(cpu);
                m_running.fetch_add(1);
                while (!m_stop.load(std::memory_order_relaxed))
                {
                }
            });
    // Loaded once every busy thread spins on that processor.
    while (m_running.load() < busyThreads)
        std::this_thread::yield();
}

OneBusyCore::~OneBusyCore()
{
    m_stop.store(true);
    for (std::thread& thread : m_threads)
        thread.join();
    if (m_pinned)
        pthread_setaffinity_np(pthread_self(), sizeof m_before, &m_before);
}
