/*
 * Fetches the X11, XFixes and GDK functions by name, once, and asks the X server to report owner
 * changes of the tray selection on the root window. The constructor returns at the first condition
 * that fails, leaving m_watching false. Otherwise raw events pass through Filter, which compares
 * them with the event base and atom the constructor stored and calls m_onChange on a match. The
 * destructor takes the filter out again.
 */
#include "TrayWatch.h"

#include <cstdio>
#include <utility>

#include "GtkFunction.h"

// Named: a batch of the folder's sources puts this beside their helpers.
namespace tray_watch
{
// The display library's types and numbers, as far as they are used here.
using XDisplay = void;
using XWindow = unsigned long;
using XAtom = unsigned long;
constexpr int kSelectionNotify = 0; // XFixesSelectionNotify, the first of XFixes' events
constexpr unsigned long kOwnerChanges = (1ul << 0) | (1ul << 1) | (1ul << 2); // set, owner destroyed, closed
constexpr int kFilterContinue = 0;                                            // GDK_FILTER_CONTINUE

// XFixesSelectionNotifyEvent.
struct SelectionNotify
{
    // Order and types must match the library's own struct, because Filter reads the raw event
    // through this layout.
    int type;
    unsigned long serial;
    int sendEvent;
    XDisplay* display;
    XWindow window;
    int subtype;
    XWindow owner;
    XAtom selection;
    unsigned long timestamp;
    unsigned long selectionTimestamp;
};

using Filter = int (*)(void*, void*, void*);

struct XCalls
{
    void* (*defaultDisplay)() = GtkFunction<void* (*)()>("gdk_display_get_default");
    unsigned long (*x11DisplayType)() = GtkFunction<unsigned long (*)()>("gdk_x11_display_get_type");
    int (*isA)(void*,
               unsigned long) = GtkFunction<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    XDisplay* (*xdisplay)(void*) = GtkFunction<XDisplay* (*)(void*)>("gdk_x11_display_get_xdisplay");
    int (*screen)() = GtkFunction<int (*)()>("gdk_x11_get_default_screen");
    XWindow (*root)(XDisplay*) = GtkFunction<XWindow (*)(XDisplay*)>("XDefaultRootWindow");
    XAtom (*intern)(XDisplay*, const char*,
                    int) = GtkFunction<XAtom (*)(XDisplay*, const char*, int)>("XInternAtom");
    int (*query)(XDisplay*, int*, int*) = GtkFunction<int (*)(XDisplay*, int*, int*)>("XFixesQueryExtension");
    void (*select)(XDisplay*, XWindow, XAtom, unsigned long) =
        GtkFunction<void (*)(XDisplay*, XWindow, XAtom, unsigned long)>("XFixesSelectSelectionInput");
    void (*addFilter)(void*, Filter,
                      void*) = GtkFunction<void (*)(void*, Filter, void*)>("gdk_window_add_filter");
    void (*removeFilter)(void*, Filter,
                         void*) = GtkFunction<void (*)(void*, Filter, void*)>("gdk_window_remove_filter");

    // One missing function leaves the display unwatched, so the calls made after this check need
    // no null tests.
    bool Complete() const
    {
        return defaultDisplay && x11DisplayType && isA && xdisplay && screen && root && intern && query &&
               select && addFilter && removeFilter;
    }
};

const XCalls& X()
{
    static const XCalls calls;
    return calls;
}
} // namespace tray_watch

TrayWatch::TrayWatch(std::function<void()> onChange) : m_onChange(std::move(onChange))
{
    const tray_watch::XCalls& x = tray_watch::X();
    void* const display = x.Complete() ? x.defaultDisplay() : nullptr;
    // The type test must precede x.xdisplay, which is valid only for an X11 display; a Wayland one
    // ends here.
    if (display == nullptr || !x.isA(display, x.x11DisplayType()))
        return;
    tray_watch::XDisplay* const connection = x.xdisplay(display);
    int errorBase = 0;
    if (connection == nullptr || !x.query(connection, &m_eventBase, &errorBase))
        return;
    char name[32];
    std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", x.screen());
    // The 0 has the atom created if it does not exist yet, so a tray that starts later still
    // matches.
    m_selection = x.intern(connection, name, 0);
    // The filter sees the display's events before the toolkit makes its own
    // of them (no window of the toolkit's receives these).
    x.addFilter(nullptr, &TrayWatch::Filter, this);
    x.select(connection, x.root(connection), m_selection, tray_watch::kOwnerChanges);
    m_watching = true;
}

TrayWatch::~TrayWatch()
{
    if (!m_watching)
        return;
    // The filter holds this object as a bare pointer, so it has to go before the object does, with
    // the same arguments that added it.
    tray_watch::X().removeFilter(nullptr, &TrayWatch::Filter, this);
}

int TrayWatch::Filter(void* xevent, void*, void* self)
{
    auto* watch = static_cast<TrayWatch*>(self);
    const auto* event = static_cast<const tray_watch::SelectionNotify*>(xevent);
    // Every X event begins with its int type, but selection exists only in this kind, so the type
    // is compared first. With an event base of 87, type 87 matches.
    if (event->type == watch->m_eventBase + tray_watch::kSelectionNotify &&
        event->selection == watch->m_selection && watch->m_onChange)
        watch->m_onChange();
    return tray_watch::kFilterContinue;
}
