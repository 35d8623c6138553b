// PaintHold.cpp - draws the changes of several check results together
#include "PaintHold.h"

#include <algorithm>
#include <cstddef>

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
    int (*viewable)(void*) = GtkFunction<int (*)(void*)>("gdk_window_is_viewable");
    void* (*ref)(void*) = GtkFunction<void* (*)(void*)>("g_object_ref");
    WindowCall unref = GtkFunction<WindowCall>("g_object_unref");
    void* (*frameClock)(void*) = GtkFunction<void* (*)(void*)>("gdk_window_get_frame_clock");
    unsigned long (*connect)(void*, const char*, void (*)(), void*, void*, int) =
        GtkFunction<unsigned long (*)(void*, const char*, void (*)(), void*, void*, int)>(
            "g_signal_connect_data");
    void (*disconnect)(void*, unsigned long) =
        GtkFunction<void (*)(void*, unsigned long)>("g_signal_handler_disconnect");
    int (*connected)(void*, unsigned long) =
        GtkFunction<int (*)(void*, unsigned long)>("g_signal_handler_is_connected");

    bool Complete() const
    {
        return widgetWindow && freeze && thaw && destroyed && viewable && ref && unref && frameClock &&
               connect && disconnect && connected;
    }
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

PaintHold::PaintHold(int holdMs, int quietMs)
    : m_holdMs(holdMs), m_quiet(quietMs), m_clock([] { return std::chrono::steady_clock::now(); }),
      m_timer(this)
{
    Bind(wxEVT_TIMER, &PaintHold::OnTimer, this);
    // Registered for the hold's lifetime: taking a filter out while events
    // pass through the filters would skip the filters after it.
    wxEvtHandler::AddFilter(this);
}

PaintHold::~PaintHold()
{
    Release();
    StopAwaitingAll();
    wxEvtHandler::RemoveFilter(this);
}

void PaintHold::SetWindows(const std::vector<wxWindow*>& windows)
{
    Release();
    StopAwaitingAll();
    m_windows.assign(windows.begin(), windows.end());
}

void PaintHold::Hold()
{
    if (m_held || m_holdMs <= 0 || m_blind || !Gtk().Complete() || InQuietTime() || AwaitsFrame())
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
    // Thawed, the toolkit draws what changed during the hold in one frame;
    // no hold starts before that frame was drawn. A window hidden meanwhile
    // draws none until it is shown again (its frame clock stands still):
    // awaited, it would keep the others from being held. (A top-level
    // window ended with Destroy() is hidden at once, and destroyed only by
    // a later idle pass.)
    for (void* surface : m_heldSurfaces)
    {
        if (!Gtk().destroyed(surface))
        {
            Gtk().thaw(surface);
            if (Gtk().viewable(surface))
                AwaitFrame(surface);
        }
        Gtk().unref(surface);
    }
    m_heldSurfaces.clear();
}

void PaintHold::AwaitFrame(void* surface)
{
    // A thawed window asks its clock for a frame; the clock's "after-paint"
    // follows the frame's drawing.
    void* clock = Gtk().frameClock(surface);
    const unsigned long handler =
        clock == nullptr
            ? 0
            : Gtk().connect(clock, "after-paint", reinterpret_cast<void (*)()>(&PaintHold::OnFrameDrawn),
                            this, nullptr, 0);
    // A window whose frames cannot be followed is never held again: a hold
    // that might keep its next frame away for good costs more than it saves.
    if (handler == 0)
    {
        m_blind = true;
        return;
    }
    m_awaited.push_back({Gtk().ref(surface), Gtk().ref(clock), handler});
}

void PaintHold::OnFrameDrawn(void* clock, void* self)
{
    PaintHold* hold = static_cast<PaintHold*>(self);
    for (size_t i = 0; i < hold->m_awaited.size(); ++i)
        if (hold->m_awaited[i].clock == clock)
        {
            // The window and the clock's idle source keep their own
            // references while the clock's signal runs.
            hold->StopAwaiting(i);
            return;
        }
}

bool PaintHold::AwaitsFrame()
{
    // A window destroyed or hidden since draws no frame that could be
    // awaited (one shown again draws its frame then, and is held again only
    // for the hold's time).
    for (size_t i = m_awaited.size(); i-- > 0;)
        if (Gtk().destroyed(m_awaited[i].surface) || !Gtk().viewable(m_awaited[i].surface))
            StopAwaiting(i);
    return !m_awaited.empty();
}

void PaintHold::StopAwaiting(size_t index)
{
    const Awaited awaited = m_awaited[index];
    m_awaited.erase(m_awaited.begin() + static_cast<std::ptrdiff_t>(index));
    // A destroyed window's clock has dropped its handlers already.
    if (Gtk().connected(awaited.clock, awaited.handler))
        Gtk().disconnect(awaited.clock, awaited.handler);
    Gtk().unref(awaited.clock);
    Gtk().unref(awaited.surface);
}

void PaintHold::StopAwaitingAll()
{
    while (!m_awaited.empty())
        StopAwaiting(m_awaited.size() - 1);
}

bool PaintHold::InQuietTime() const
{
    return m_hadInput && m_clock() - m_inputAt < m_quiet;
}

int PaintHold::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
        type == wxEVT_MIDDLE_DOWN || type == wxEVT_MOUSEWHEEL || type == wxEVT_LEFT_DCLICK ||
        type == wxEVT_MENU_OPEN)
    {
        m_hadInput = true;
        m_inputAt = m_clock();
        Release();
    }
    // Drawn at once too, but a pointer passing over the window, or a new
    // size (which the program's own layout sends as well), starts no quiet
    // time.
    else if (m_held && (type == wxEVT_MOTION || type == wxEVT_SIZE))
        Release();
    return Event_Skip;
}

void PaintHold::OnTimer(wxTimerEvent& /*event*/)
{
    Release();
}
