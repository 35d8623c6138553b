// The mark of the application's loop over its queued events: a wake-up asked
// for inside it, on the main thread and from the active event loop, needs
// no idle pass of its own; one asked for anywhere else still does.
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include "PendingEventPass.h"
#include "TestEnvironment.h"

namespace
{
// Runs `step` from a queued call inside a running event loop of its own,
// which ends once the step returned.
void InRunningLoop(const std::function<void()>& step)
{
    wxGUIEventLoop loop;
    wxTheApp->CallAfter(
        [&]
        {
            step();
            loop.Exit();
        });
    loop.Run();
}

bool CoversOnAnotherThread()
{
    bool covers = true;
    std::thread other([&covers] { covers = PendingEventPass::Covers(); });
    other.join();
    return covers;
}
} // namespace

TEST(PendingEventPass, CoversOnlyWakeUpsInsideTheMarkedLoopOfTheActiveEventLoop)
{
    bool outside = true, inside = false, otherThread = true, nestedLoop = true, nestedPass = false,
         afterNested = false, yielding = true, afterPass = true;
    InRunningLoop(
        [&]
        {
            outside = PendingEventPass::Covers();
            {
                const PendingEventPass pass;
                inside = PendingEventPass::Covers();
                otherThread = CoversOnAnotherThread();
                // A dialog's loop started by a handler runs passes of its own.
                InRunningLoop(
                    [&]
                    {
                        nestedLoop = PendingEventPass::Covers();
                        const PendingEventPass inner;
                        nestedPass = PendingEventPass::Covers();
                    });
                afterNested = PendingEventPass::Covers();
                // While the toolkit yields it may hold events back.
                wxTheApp->CallAfter([&] { yielding = PendingEventPass::Covers(); });
                wxTheApp->Yield(true);
            }
            afterPass = PendingEventPass::Covers();
        });
    EXPECT_FALSE(outside);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(otherThread);
    EXPECT_FALSE(nestedLoop);
    EXPECT_TRUE(nestedPass);
    EXPECT_TRUE(afterNested);
    EXPECT_FALSE(yielding);
    EXPECT_FALSE(afterPass);
}

// What the mark relies on: the application's loop over its queued events
// handles an event queued by one of its handlers before it returns.
TEST(PendingEventPass, TheMarkedLoopHandlesWhatItsHandlersQueue)
{
    int first = 0, second = 0;
    bool left = true;
    InRunningLoop(
        [&]
        {
            wxTheApp->CallAfter(
                [&]
                {
                    ++first;
                    wxTheApp->CallAfter([&] { ++second; });
                });
            {
                const PendingEventPass pass;
                wxTheApp->ProcessPendingEvents();
            }
            left = wxTheApp->HasPendingEvents();
        });
    EXPECT_EQ(1, first);
    EXPECT_EQ(1, second);
    EXPECT_FALSE(left);
}
