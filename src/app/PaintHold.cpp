// PaintHold.cpp - draws the changes of several check results together
#include "PaintHold.h"

PaintHold::PaintHold(int holdMs) : m_holdMs(holdMs), m_timer(this)
{
    Bind(wxEVT_TIMER, &PaintHold::OnTimer, this);
    // Registered for the hold's lifetime: taking a filter out while events
    // pass through the filters would skip the filters after it.
    wxEvtHandler::AddFilter(this);
}

PaintHold::~PaintHold()
{
    Release();
    wxEvtHandler::RemoveFilter(this);
}

void PaintHold::SetWindows(const std::vector<wxWindow*>& windows)
{
    Release();
    m_windows.assign(windows.begin(), windows.end());
}

void PaintHold::Hold()
{
    if (m_held || m_holdMs <= 0)
        return;
    m_frozen.clear();
    for (const wxWeakRef<wxWindow>& window : m_windows)
        if (window && window->IsShownOnScreen())
        {
            window->Freeze();
            m_frozen.push_back(window);
        }
    if (m_frozen.empty())
        return;
    m_held = true;
    m_timer.StartOnce(m_holdMs);
}

void PaintHold::Release()
{
    if (!m_held)
        return;
    m_held = false;
    m_timer.Stop();
    for (const wxWeakRef<wxWindow>& window : m_frozen)
        if (window && window->IsFrozen())
            window->Thaw();
    m_frozen.clear();
}

int PaintHold::FilterEvent(wxEvent& event)
{
    if (!m_held)
        return Event_Skip;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
        type == wxEVT_MIDDLE_DOWN || type == wxEVT_MOUSEWHEEL || type == wxEVT_LEFT_DCLICK)
        Release();
    return Event_Skip;
}

void PaintHold::OnTimer(wxTimerEvent& /*event*/)
{
    Release();
}
