// FramedWindow.cpp - a top-level window as the screen shows it in the window
// manager's frame
#include "FramedWindow.h"

#include <algorithm>
#include <cstring>

#include <wx/toplevel.h>

#include "GtkFunction.h"

namespace
{
using Atom = void*;

struct GdkCalls
{
    using Property = int (*)(void*, Atom, Atom, unsigned long, unsigned long, int, Atom*, int*, int*,
                             unsigned char**);
    using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
    using WindowInt = int (*)(void*);
    using WindowPoint = void (*)(void*, int*, int*);
    using WindowRect = void (*)(void*, int, int, int, int);
    // A GdkRectangle: x, y, width, height.
    using FrameRect = void (*)(void*, int*);

    void* (*widgetWindow)(void*) = GtkFunction<void* (*)(void*)>("gtk_widget_get_window");
    void* (*defaultDisplay)() = GtkFunction<void* (*)()>("gdk_display_get_default");
    unsigned long (*x11DisplayType)() = GtkFunction<unsigned long (*)()>("gdk_x11_display_get_type");
    using IsA = int (*)(void*, unsigned long);
    IsA isA = GtkFunction<IsA>("g_type_check_instance_is_a");
    Atom (*intern)(const char*, int) = GtkFunction<Atom (*)(const char*, int)>("gdk_atom_intern");
    Property property = GtkFunction<Property>("gdk_property_get");
    void (*release)(void*) = GtkFunction<void (*)(void*)>("g_free");
    WindowInt viewable = GtkFunction<WindowInt>("gdk_window_is_viewable");
    WindowInt destroyed = GtkFunction<WindowInt>("gdk_window_is_destroyed");
    WindowInt scale = GtkFunction<WindowInt>("gdk_window_get_scale_factor");
    WindowPoint position = GtkFunction<WindowPoint>("gdk_window_get_position");
    WindowInt width = GtkFunction<WindowInt>("gdk_window_get_width");
    WindowInt height = GtkFunction<WindowInt>("gdk_window_get_height");
    WindowRect moveResize = GtkFunction<WindowRect>("gdk_window_move_resize");
    WindowPoint origin = GtkFunction<WindowPoint>("gdk_window_get_origin");
    FrameRect frame = GtkFunction<FrameRect>("gdk_window_get_frame_extents");
    Connect connect = GtkFunction<Connect>("g_signal_connect_data");
    void (*disconnect)(void*, unsigned long) =
        GtkFunction<void (*)(void*, unsigned long)>("g_signal_handler_disconnect");
    int (*connected)(void*, unsigned long) =
        GtkFunction<int (*)(void*, unsigned long)>("g_signal_handler_is_connected");
    void* (*screen)(void*) = GtkFunction<void* (*)(void*)>("gdk_window_get_screen");
    int (*supports)(void*, Atom) = GtkFunction<int (*)(void*, Atom)>("gdk_x11_screen_supports_net_wm_hint");

    bool Complete() const
    {
        return widgetWindow && defaultDisplay && x11DisplayType && isA && intern && property && release &&
               viewable && destroyed && scale && position && width && height && moveResize && origin &&
               frame && connect && disconnect && connected && screen && supports;
    }
};

const GdkCalls& Gdk()
{
    static const GdkCalls calls;
    return calls;
}

// Up to count 32-bit items of a property of the window, as the X server
// holds them (they come as C longs); empty when it has none.
std::vector<long> Property(void* surface, const char* name, const char* type, size_t count)
{
    std::vector<long> items;
    Atom got = nullptr;
    int format = 0, bytes = 0;
    unsigned char* data = nullptr;
    if (Gdk().property(surface, Gdk().intern(name, 0), Gdk().intern(type, 0), 0, count * 4, 0, &got, &format,
                       &bytes, &data) &&
        data != nullptr && format == 32 && bytes >= static_cast<int>(sizeof(long)))
    {
        items.resize(std::min(count, static_cast<size_t>(bytes) / sizeof(long)));
        std::memcpy(items.data(), data, items.size() * sizeof(long));
    }
    if (data != nullptr)
        Gdk().release(data);
    return items;
}

// The window manager's state of the window: it shows the window framed.
bool ShownByWindowManager(void* surface)
{
    constexpr long kNormalState = 1;
    const std::vector<long> state = Property(surface, "WM_STATE", "WM_STATE", 1);
    return !state.empty() && state[0] == kNormalState && Gdk().viewable(surface);
}

// Whether the window manager announces the frames of its windows (it names
// _NET_FRAME_EXTENTS among what it supports).
bool AnnouncesFrames(void* surface)
{
    return Gdk().supports(Gdk().screen(surface), Gdk().intern("_NET_FRAME_EXTENTS", 0)) != 0;
}
} // namespace

FramedWindow::FramedWindow(wxTopLevelWindow* window, const wxRect& stored)
    : m_window(window), m_placement(stored)
{
    const GdkCalls& gdk = Gdk();
    void* const display = gdk.Complete() ? gdk.defaultDisplay() : nullptr;
    m_x11 = display != nullptr && gdk.isA(display, gdk.x11DisplayType()) && window != nullptr &&
            window->GetHandle() != nullptr;
    if (!m_x11)
    {
        m_placement.Settle();
        return;
    }
    for (const char* signal : {"configure-event", "property-notify-event", "map-event", "window-state-event"})
    {
        const unsigned long handler =
            gdk.connect(window->GetHandle(), signal,
                        reinterpret_cast<void (*)()>(&FramedWindow::OnWindowEvent), this, nullptr, 0);
        if (handler != 0)
            m_handlers.push_back(handler);
    }
}

FramedWindow::~FramedWindow()
{
    if (m_window == nullptr || m_window->GetHandle() == nullptr)
        return;
    for (const unsigned long handler : m_handlers)
        if (Gdk().connected(m_window->GetHandle(), handler))
            Gdk().disconnect(m_window->GetHandle(), handler);
}

int FramedWindow::OnWindowEvent(void* /*widget*/, void* event, void* self)
{
    // Every event begins with its type.
    constexpr int kConfigure = 13;
    FramedWindow* const watch = static_cast<FramedWindow*>(self);
    if (event != nullptr && *static_cast<const int*>(event) == kConfigure)
        watch->m_reported = true;
    watch->LookSoon();
    // The toolkit's own handlers run as well.
    return 0;
}

void FramedWindow::LookSoon()
{
    // Once the events of a batch were handled, the toolkit's among them.
    if (m_lookDue)
        return;
    m_lookDue = true;
    CallAfter(
        [this]
        {
            m_lookDue = false;
            Look();
        });
}

void* FramedWindow::Surface() const
{
    if (m_window == nullptr || m_window->GetHandle() == nullptr)
        return nullptr;
    void* const surface = Gdk().widgetWindow(m_window->GetHandle());
    return surface != nullptr && !Gdk().destroyed(surface) ? surface : nullptr;
}

void FramedWindow::Look()
{
    if (!m_x11)
    {
        if (m_window != nullptr)
            m_placement.Observe(m_window->IsShown() && !m_window->IsIconized(), m_window->GetRect(), true,
                                true);
        return;
    }
    void* const surface = Surface();
    if (surface == nullptr || !ShownByWindowManager(surface))
    {
        m_placement.Observe(false, wxRect(), true, m_reported);
        return;
    }
    bool announced = false;
    wxSize inside;
    const wxRect outer = Outer(surface, announced, inside);
    // A window manager that announces frames has framed the window once it
    // announced its frame. KWin shows a window shown again from the tray a
    // moment before it announces the frame again: the geometry until then
    // has no frame, and the stored size asked for then would grow by it.
    if (!announced && AnnouncesFrames(surface))
    {
        m_placement.Observe(false, wxRect(), true, m_reported);
        return;
    }
    if (m_placement.Observe(true, outer, announced, m_reported) == WindowPlacement::Step::Place)
    {
        m_reported = false;
        Request(surface, outer, inside);
    }
}

wxRect FramedWindow::Outer(void* surface, bool& announced, wxSize& inside) const
{
    // As the window manager last reported it: while it animates the
    // window's way back from the task bar, the X server holds other places
    // for a while.
    int x = 0, y = 0;
    Gdk().position(surface, &x, &y);
    inside = wxSize(Gdk().width(surface), Gdk().height(surface));
    // The frame is taken as the window manager announces it, in the X
    // server's pixels.
    const std::vector<long> extents = Property(surface, "_NET_FRAME_EXTENTS", "CARDINAL", 4);
    announced = extents.size() == 4;
    if (announced)
    {
        const long scale = std::max(1, Gdk().scale(surface));
        const auto side = [&](size_t i) { return static_cast<int>(std::max(0L, extents[i]) / scale); };
        return wxRect(x - side(0), y - side(2), inside.x + side(0) + side(1), inside.y + side(2) + side(3));
    }
    // Where it announces none, its frame is the window it put the window
    // into (the window itself where there is none), as the X server holds
    // them now.
    int frame[4] = {};
    Gdk().frame(surface, frame);
    int insideX = 0, insideY = 0;
    Gdk().origin(surface, &insideX, &insideY);
    return wxRect(x - (insideX - frame[0]), y - (insideY - frame[1]), std::max(inside.x, frame[2]),
                  std::max(inside.y, frame[3]));
}

void FramedWindow::Request(void* surface, const wxRect& outer, const wxSize& inside)
{
    const wxRect& stored = m_placement.Stored();
    const int frameWidth = outer.width - inside.x;
    const int frameHeight = outer.height - inside.y;
    const bool sized = stored.width > frameWidth && stored.height > frameHeight;
    const wxSize size = sized ? stored.GetSize() : outer.GetSize();
    // Asked of the X server directly: the toolkit leaves out a request for
    // the size it believes the window has, and for a window that was
    // minimised or framed late that belief is not what the screen shows.
    // The window manager puts the frame's corner at the place asked for.
    const wxPoint& at = m_placement.Asked();
    Gdk().moveResize(surface, at.x, at.y, size.x - frameWidth, size.y - frameHeight);
}
