// The mark of the application's loop over its queued events: a wake-up asked
// for inside it, on the main thread and from the active event loop, needs
// no idle pass of its own; one asked for anywhere else still does.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include "PendingEventPass.h"
#include "TestEnvironment.h"
#include "ZelvanorApp.h"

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

// The application's own loop over its queued events gives the event loop
// back once it has run for a while, even while each handled event queues
// the next (as Check all does, each result starting the next check): the
// display's input, the timers and the drawing get their turn, and the rest
// keeps its order for the next passes.
TEST(PendingEventPass, TheApplicationsLoopLeavesAChainThatNeverEndsForTheNextPass)
{
    constexpr int kChain = 500;
    int inFirstPass = -1, passes = 0;
    std::vector<int> handled;
    InRunningLoop(
        [&]
        {
            // An application object makes itself the instance (where
            // QueueEvent appends its handlers) as it is made, and leaves none
            // as it goes.
            wxAppConsole* const testApp = wxAppConsole::GetInstance();
            auto owned = std::make_unique<ZelvanorApp>();
            ZelvanorApp& app = *owned;
            EXPECT_EQ(&app, wxAppConsole::GetInstance());
            wxEvtHandler sink;
            std::function<void(int)> step = [&](int n)
            {
                handled.push_back(n);
                // Each event takes a millisecond and queues the next.
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
                while (std::chrono::steady_clock::now() < until)
                {
                }
                if (n + 1 < kChain)
                    sink.CallAfter([&step, n] { step(n + 1); });
            };
            sink.CallAfter([&step] { step(0); });
            app.ProcessPendingEvents();
            ++passes;
            inFirstPass = static_cast<int>(handled.size());
            while (app.HasPendingEvents() && passes < 10 * kChain)
            {
                app.ProcessPendingEvents();
                ++passes;
            }
            owned.reset();
            wxAppConsole::SetInstance(testApp);
        });
    EXPECT_GT(inFirstPass, 0);
    EXPECT_LT(inFirstPass, kChain) << "the first pass ran the whole chain";
    ASSERT_EQ(static_cast<size_t>(kChain), handled.size());
    for (int n = 0; n < kChain; ++n)
        ASSERT_EQ(n, handled[n]) << "in order";
}
