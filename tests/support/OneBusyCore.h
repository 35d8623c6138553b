// A brief load on one processor: the calling thread and some busy threads
// all run on the processor the caller ran on, so that the caller gets only
// its share of that processor (a sixth beside five busy threads) while the
// other processors stay as they were, for the tests that run beside it. For
// the span of a scope; the caller's own processors come back at its end.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include <sched.h>

class OneBusyCore
{
public:
    // With no busy thread, nothing changes.
    explicit OneBusyCore(int busyThreads);
    ~OneBusyCore();
    OneBusyCore(const OneBusyCore&) = delete;
    OneBusyCore& operator=(const OneBusyCore&) = delete;

private:
    cpu_set_t m_before;
    bool m_pinned = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_running{0};
    std::vector<std::thread> m_threads;
};
