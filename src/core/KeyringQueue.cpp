#include "KeyringQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

#include <wx/app.h>

#include "MainThreadSignals.h"

namespace
{
struct Queue
{
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<std::function<void()>> calls;
    bool running = false;

    void Run()
    {
        for (;;)
        {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> lock(mutex);
                posted.wait(lock, [this] { return !calls.empty(); });
                call = std::move(calls.front());
                calls.pop_front();
            }
            call();
        }
    }
};

// Never destroyed: the thread may still wait in a call while the process
// ends.
Queue& TheQueue()
{
    static Queue* const queue = new Queue;
    return *queue;
}

// Whether the application object takes calls still; held while a call is
// handed over, so that the application cannot go meanwhile.
std::mutex g_windowLock;
bool g_windowEnded = false;
} // namespace

namespace KeyringQueue
{
void Post(std::function<void()> call)
{
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.calls.push_back(std::move(call));
    if (!queue.running)
    {
        try
        {
            MainThreadSignals::NewThread([&queue] { queue.Run(); }).detach();
            queue.running = true;
        }
        catch (const std::system_error&)
        {
            // No thread now: the call waits for the next post's try. Its
            // waiters give up after their own time.
        }
    }
    queue.posted.notify_one();
}

void ToWindow(std::function<void()> call)
{
    std::lock_guard<std::mutex> lock(g_windowLock);
    if (!g_windowEnded && wxTheApp != nullptr)
        wxTheApp->CallAfter(std::move(call));
}

void WindowEnds()
{
    std::lock_guard<std::mutex> lock(g_windowLock);
    g_windowEnded = true;
}
} // namespace KeyringQueue
