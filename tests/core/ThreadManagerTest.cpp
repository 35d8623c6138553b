/*
 * Checks a registry of threads and its timed wait, which returns how many threads are still
 * registered. The first two tests register made-up pointers, and the second also replaces the
 * registry's sleep with a virtual clock, so neither needs running threads or real time. The last
 * test runs real workers that leave the registry as they end, and steers them from inside the
 * replaced sleep.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "TestLimits.h"
#include "ThreadManager.h"

namespace
{
// A joinable worker that unregisters itself when told to finish, as the
// download and ping threads do in their exit hook.
class Worker : public wxThread
{
public:
    explicit Worker(ThreadManager& registry) : wxThread(wxTHREAD_JOINABLE), m_registry(registry) {}
    // Atomic because the test's thread sets it while the worker's loop reads it.
    std::atomic<bool> finish{false};

protected:
    ExitCode Entry() override
    {
        while (!finish)
            wxMilliSleep(1);
        return nullptr;
    }
    // Runs in the ending worker before Wait() returns, so after a join the registry no longer
    // holds this pointer.
    void OnExit() override { m_registry.RemoveThread(this); }

private:
    ThreadManager& m_registry;
};

// Fake sleep: advances a virtual clock and runs an action at a chosen time.
struct VirtualSleep
{
    unsigned now = 0;
    int sleeps = 0;
    unsigned actAt = 0;
    std::function<void()> action;
    void operator()(unsigned ms)
    {
        ++sleeps;
        const unsigned before = now;
        now += ms;
        // Fires only in the step that crosses actAt: with 600 and steps of 250, that is the third,
        // from 500 to 750. With actAt 0 it never fires.
        if (action && before < actAt && now >= actAt)
            action();
    }
};

wxThread* FakeThread(int n)
{
    // The pointers are only good for comparing, never for use as objects. The base keeps
    // FakeThread(0) from being null, which AddThread would not count.
    return reinterpret_cast<wxThread*>(static_cast<uintptr_t>(0x1000 + n * 16));
}
} // namespace

TEST(ThreadManager, RegistrationKeepsEachThreadOnce)
{
    ThreadManager registry;
    registry.AddThread(FakeThread(1));
    registry.AddThread(FakeThread(1));
    registry.AddThread(nullptr);
    EXPECT_EQ(1u, registry.GetCount());
    registry.AddThread(FakeThread(2));
    registry.RemoveThread(FakeThread(3));
    registry.RemoveThread(nullptr);
    EXPECT_EQ(2u, registry.GetCount());
    registry.RemoveThread(FakeThread(1));
    registry.RemoveThread(FakeThread(2));
    EXPECT_EQ(0u, registry.GetCount());
}

TEST(ThreadManager, WaitPollsInQuarterSeconds)
{
    struct Case
    {
        const char* why;
        int registered;
        unsigned timeout;
        unsigned leavesAt; // 0: never
        uint32_t expectedCount;
        int expectedSleeps;
    } cases[] = {
        {"nothing registered returns at once", 0, 5000, 0, 0, 0},
        {"time-out 0 returns at once with the count", 1, 0, 0, 1, 0},
        {"a thread leaving after 600 ms: three sleeps", 1, 5000, 600, 0, 3},
        {"a thread that never leaves: twenty sleeps", 1, 5000, 0, 1, 20},
        {"time-out 300: two sleeps", 1, 300, 0, 1, 2},
        {"two threads, one stays", 2, 1000, 250, 1, 4},
    };
    for (const Case& c : cases)
    {
        ThreadManager registry;
        for (int i = 0; i < c.registered; ++i)
            registry.AddThread(FakeThread(i));
        VirtualSleep sleep;
        sleep.actAt = c.leavesAt;
        if (c.leavesAt != 0)
            sleep.action = [&] { registry.RemoveThread(FakeThread(0)); };
        // Wrapped by reference, since a copied VirtualSleep would count in the copy and leave
        // sleep.sleeps at 0.
        registry.SetSleepFunction([&sleep](unsigned ms) { sleep(ms); });
        EXPECT_EQ(c.expectedCount, registry.WaitForThreads(c.timeout)) << c.why;
        EXPECT_EQ(c.expectedSleeps, sleep.sleeps) << c.why;
    }
}

TEST(ThreadManager, RealThreadsUnregisterWhileTheWaitRuns)
{
    ThreadManager registry;
    Worker ending(registry), stuck(registry);
    ASSERT_EQ(wxTHREAD_NO_ERROR, ending.Run());
    ASSERT_EQ(wxTHREAD_NO_ERROR, stuck.Run());
    // Adding after Run() is in time: no worker can end, and so unregister, before its finish is
    // set.
    registry.AddThread(&ending);
    registry.AddThread(&stuck);

    // The first "sleep" lets one worker end and waits until it has left the
    // registry; the wait must see the change without holding its lock.
    int sleeps = 0;
    registry.SetSleepFunction(
        [&](unsigned)
        {
            if (++sleeps == 1)
            {
                ending.finish = true;
                ending.Wait();
            }
        });
    EXPECT_EQ(1u, registry.WaitForThreads(1000));
    EXPECT_EQ(4, sleeps);

    // Ends and joins the second worker too, which must happen before both go out of scope.
    registry.SetSleepFunction(
        [&](unsigned)
        {
            stuck.finish = true;
            stuck.Wait();
        });
    EXPECT_EQ(0u, registry.WaitForThreads(kEffectMs));
}
