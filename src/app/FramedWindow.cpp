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
    Connect connect = GtkFunction<Connect>("g_signal_connect_data");
    void (*disconnect)(void*, unsigned long) =
        GtkFunction<void (*)(void*, unsigned long)>("g_signal_handler_disconnect");
    int (*connected)(void*, unsigned long) =
        GtkFunction<int (*)(void*, unsigned long)>("g_signal_handler_is_connected");

    bool Complete() const
    {
        return widgetWindow && defaultDisplay && x11DisplayType && isA && intern && property && release &&
               viewable && destroyed && scale && position && width && height && moveResize && connect &&
               disconnect && connected;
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
            m_placement.Observe(m_window->IsShown() && !m_window->IsIconized(), m_window->GetRect(), true);
        return;
    }
    void* const surface = Surface();
    if (surface == nullptr || !ShownByWindowManager(surface))
    {
        m_placement.Observe(false, wxRect(), m_reported);
        return;
    }
    std::array<long, 4> extents{};
    const wxRect outer = Outer(surface, extents);
    if (m_placement.Observe(true, outer, m_reported) == WindowPlacement::Step::Place)
    {
        m_reported = false;
        Request(surface, outer, extents);
    }
}

wxRect FramedWindow::Outer(void* surface, std::array<long, 4>& extents) const
{
    // The frame is taken as the window manager announces it, in the X
    // server's pixels.
    const std::vector<long> announced = Property(surface, "_NET_FRAME_EXTENTS", "CARDINAL", 4);
    const long scale = std::max(1, Gdk().scale(surface));
    for (size_t i = 0; i < extents.size(); ++i)
        extents[i] = i < announced.size() ? std::max(0L, announced[i]) / scale : 0;
    // As the window manager last reported it: while it animates the
    // window's way back from the task bar, the X server holds other places
    // for a while.
    int x = 0, y = 0;
    Gdk().position(surface, &x, &y);
    const int width = Gdk().width(surface);
    const int height = Gdk().height(surface);
    const auto [left, right, top, bottom] = extents;
    return wxRect(x - static_cast<int>(left), y - static_cast<int>(top),
                  width + static_cast<int>(left + right), height + static_cast<int>(top + bottom));
}

void FramedWindow::Request(void* surface, const wxRect& outer, const std::array<long, 4>& extents)
{
    const wxRect& stored = m_placement.Stored();
    const int frameWidth = static_cast<int>(extents[0] + extents[1]);
    const int frameHeight = static_cast<int>(extents[2] + extents[3]);
    const bool sized = stored.width > frameWidth && stored.height > frameHeight;
    const int width = sized ? stored.width - frameWidth : outer.width - frameWidth;
    const int height = sized ? stored.height - frameHeight : outer.height - frameHeight;
    // Asked of the X server directly: the toolkit leaves out a request for
    // the size it believes the window has, and for a window that was
    // minimised or framed late that belief is not what the screen shows.
    // The window manager puts the frame's corner at the place asked for.
    Gdk().moveResize(surface, stored.x == -1 ? outer.x : stored.x, stored.y == -1 ? outer.y : stored.y, width,
                     height);
}
