// PaintHold.cpp - draws the changes of several check results together
#include "PaintHold.h"

#include <algorithm>

#include <wx/toplevel.h>

#include "GtkFunction.h"

namespace
{
using WindowCall = void (*)(void*);

struct Toolkit
{
    void* (*widgetWindow)(void*) = GtkFunction<void* (*)(void*)>("gtk_widget_get_window");
    WindowCall freeze = GtkFunction<WindowCall>("gdk_window_freeze_updates");
    WindowCall thaw = GtkFunction<WindowCall>("gdk_window_thaw_updates");
    int (*destroyed)(void*) = GtkFunction<int (*)(void*)>("gdk_window_is_destroyed");
    void* (*ref)(void*) = GtkFunction<void* (*)(void*)>("g_object_ref");
    WindowCall unref = GtkFunction<WindowCall>("g_object_unref");

    bool Complete() const { return widgetWindow && freeze && thaw && destroyed && ref && unref; }
};

const Toolkit& Gtk()
{
    static const Toolkit toolkit;
    return toolkit;
}

// The drawing window of a top-level window: a change anywhere in it is
// drawn in a frame of this window.
void* Surface(wxWindow* window)
{
    wxWindow* top = wxGetTopLevelParent(window);
    if (!top || !top->GetHandle() || !Gtk().Complete())
        return nullptr;
    return Gtk().widgetWindow(top->GetHandle());
}
} // namespace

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
    for (const wxWeakRef<wxWindow>& window : m_windows)
    {
        // A hidden or minimised window draws nothing anyway.
        if (!window || !window->IsShownOnScreen())
            continue;
        void* surface = Surface(window);
        if (!surface ||
            std::find(m_heldSurfaces.begin(), m_heldSurfaces.end(), surface) != m_heldSurfaces.end())
            continue;
        Gtk().ref(surface);
        Gtk().freeze(surface);
        m_heldSurfaces.push_back(surface);
    }
    if (m_heldSurfaces.empty())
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
    if (m_onRelease)
        m_onRelease();
    // Thawed, the toolkit draws what changed during the hold in one frame.
    for (void* surface : m_heldSurfaces)
    {
        if (!Gtk().destroyed(surface))
            Gtk().thaw(surface);
        Gtk().unref(surface);
    }
    m_heldSurfaces.clear();
}

int PaintHold::FilterEvent(wxEvent& event)
{
    if (!m_held)
        return Event_Skip;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
        type == wxEVT_MIDDLE_DOWN || type == wxEVT_MOUSEWHEEL || type == wxEVT_LEFT_DCLICK ||
        type == wxEVT_MOTION || type == wxEVT_MENU_OPEN || type == wxEVT_SIZE)
        Release();
    return Event_Skip;
}

void PaintHold::OnTimer(wxTimerEvent& /*event*/)
{
    Release();
}
