#include "EventPump.h"

#include <chrono>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

namespace
{
// The tests run no main loop of their own; a loop is made active for the span
// of a pump so that timers and queued events are dispatched. It is one loop for
// the whole process, never destroyed: a worker thread that posts an event wakes
// the loop it found active, and a loop destroyed meanwhile would have closed
// its wake-up pipe, whose descriptors the next loop's pipe may then reuse.
class ActiveLoop
{
public:
    ActiveLoop()
    {
        m_loop = wxEventLoopBase::GetActive();
        if (m_loop == nullptr)
        {
            static wxEventLoopBase* const shared = wxTheApp->GetTraits()->CreateEventLoop();
            m_loop = shared;
            m_own = true;
            wxEventLoopBase::SetActive(m_loop);
        }
    }
    ~ActiveLoop()
    {
        if (m_own)
            wxEventLoopBase::SetActive(nullptr);
    }
    wxEventLoopBase* operator->() const { return m_loop; }

private:
    wxEventLoopBase* m_loop = nullptr;
    bool m_own = false;
};
} // namespace

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    ActiveLoop loop;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        wxTheApp->ProcessPendingEvents();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        loop->DispatchTimeout(10);
    }
}

void PumpPending()
{
    ActiveLoop loop;
    for (int i = 0; i < 100 && loop->Pending(); ++i)
        loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
}
