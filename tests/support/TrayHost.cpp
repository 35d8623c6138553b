/*
 * Runs trayer as the display's tray host and answers questions about this process's tray icon and
 * pop-up menus. Start() returns true only once the toolkit reports a tray. The queries use GTK,
 * GDK and Xlib functions looked up by name at run time, and search the process's top-level windows
 * anew on each call, so only the function addresses are kept between calls. The two OnScreen
 * queries take a rectangle from GTK's state and then ask the X server whether its middle point
 * really leads to that window.
 */
#include "TrayHost.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <glib.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/taskbar.h>

#include "DaemonProcess.h"
#include "EventPump.h"
#include "Screenshot.h"
#include "TestLimits.h"

namespace
{
// Nothing checks the signature given as F, so it must match the C declaration by hand. The result
// is null when no loaded library exports the name. Callers keep it in a function static, so the
// first answer, even a null, stays for the life of the process.
template <class F> F Symbol(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// Gives an empty string for a null instance, so comparing with a type name simply fails;
// MenuWindow() relies on this for a window without a child.
const char* TypeName(void* instance)
{
    static const auto typeName = Symbol<const char* (*)(void*)>("g_type_name_from_instance");
    return typeName != nullptr && instance != nullptr ? typeName(instance) : "";
}

bool Mapped(void* widget)
{
    static const auto mapped = Symbol<int (*)(void*)>("gtk_widget_get_mapped");
    return mapped != nullptr && mapped(widget) != 0;
}

// The first top-level widget of the process that the test accepts.
template <class Test> void* FindToplevel(Test test)
{
    static const auto list = Symbol<GList* (*)()>("gtk_window_list_toplevels");
    static const auto freeList = Symbol<void (*)(GList*)>("g_list_free");
    if (list == nullptr || freeList == nullptr)
        return nullptr;
    GList* all = list();
    void* found = nullptr;
    // Stops at the first accepted widget; a test that answers false each time is shown every
    // top-level window, which MenusShown() uses to count.
    for (GList* at = all; at != nullptr && found == nullptr; at = at->next)
        if (test(at->data))
            found = at->data;
    // Frees the list's cells only. The widgets still belong to GTK, so the returned pointer is
    // borrowed and is not kept beyond a query.
    freeList(all);
    return found;
}

bool Embedded(void* plug)
{
    static const auto embedded = Symbol<int (*)(void*)>("gtk_plug_get_embedded");
    return embedded != nullptr && embedded(plug) != 0;
}

// GtkStatusIcon shows itself through a plug of this type on X11; icons of
// earlier windows that the toolkit has not freed yet sit in no tray.
void* TrayIconWidget()
{
    return FindToplevel([](void* widget)
                        { return std::string(TypeName(widget)) == "GtkTrayIcon" && Embedded(widget); });
}

using XWindow = unsigned long;

// The widget's own X window (its GDK window's); 0 when it has none.
XWindow XWindowOf(void* widget)
{
    static const auto window = Symbol<void* (*)(void*)>("gtk_widget_get_window");
    static const auto xid = Symbol<XWindow (*)(void*)>("gdk_x11_window_get_xid");
    void* gdkWindow = widget != nullptr && window != nullptr ? window(widget) : nullptr;
    return gdkWindow != nullptr && xid != nullptr ? xid(gdkWindow) : 0;
}

// Whether a click at the screen point reaches the window: asked of the X
// server, from the root down through the windows shown at the point. GTK's
// own state says only what this process asked for: the tray icon counts as
// mapped once it has asked its tray host to show it, and the host, another
// process, shows it when it gets to it.
bool DisplayShowsAt(XWindow wanted, const wxPoint& at)
{
    static const auto display = Symbol<void* (*)()>("gdk_x11_get_default_xdisplay");
    static const auto root = Symbol<XWindow (*)(void*)>("XDefaultRootWindow");
    static const auto translate =
        Symbol<int (*)(void*, XWindow, XWindow, int, int, int*, int*, XWindow*)>("XTranslateCoordinates");
    void* connection = display != nullptr ? display() : nullptr;
    if (wanted == 0 || connection == nullptr || root == nullptr || translate == nullptr)
        return false;
    const XWindow desktop = root(connection);
    // Windows nest a few levels deep at most (tray, its socket, the icon).
    XWindow parent = desktop;
    // The point is given relative to the root in each round and only the parent changes, so x and
    // y are not needed. With the nesting above, depth 0 yields the tray, 1 its socket and 2 the
    // icon. The limit ends the walk in any case.
    for (int depth = 0; depth < 16; ++depth)
    {
        int x = 0, y = 0;
        XWindow child = 0;
        // The server names the mapped child of the parent that contains the point, or 0 when there
        // is none. A window lying over the wanted one is named in its place, so the walk goes down
        // the wrong branch and ends in false.
        if (translate(connection, desktop, parent, at.x, at.y, &x, &y, &child) == 0 || child == 0)
            return false;
        if (child == wanted)
            return true;
        parent = child;
    }
    return false;
}

// Halves are rounded down: an area at (1200, 0) of 28 by 28 gives (1214, 14).
wxPoint Middle(const wxRect& area)
{
    return wxPoint(area.x + area.width / 2, area.y + area.height / 2);
}
} // namespace

// Ends the host with the object, so a test that returns early leaves no tray on the display.
TrayHost::~TrayHost()
{
    Stop();
}

bool TrayHost::Start(std::string& why)
{
    if (FindProgram("trayer").empty())
    {
        why = "trayer is not installed (scripts/install-deps)";
        return false;
    }
    const int devNull = open("/dev/null", O_RDWR);
    m_pid = SpawnDaemon({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                         "28", "--SetDockType", "true", "--transparent", "false", "--tint", "0x404040"},
                        EnvironmentWith({}), devNull, devNull, devNull, why);
    // The child has its own copies by now; this one is closed whether or not the start succeeded,
    // unless open() itself failed.
    if (devNull >= 0)
        close(devNull);
    if (m_pid <= 0)
        return false;
    // A running trayer is not yet a tray: it must first announce itself on the display, so events
    // are pumped until the toolkit sees it. When the time runs out, the process that did start is
    // stopped again.
    if (!PumpUntil([] { return wxTaskBarIconBase::IsAvailable(); }, kHelperStartMs))
    {
        why = "trayer started but offers no tray";
        Stop();
        return false;
    }
    return true;
}

void TrayHost::Stop()
{
    TerminateDaemon(m_pid);
}

// Knows only GTK's view of the icon; IconOnScreen() also asks the display.
bool TrayHost::IconEmbedded()
{
    void* icon = TrayIconWidget();
    return icon != nullptr && Mapped(icon);
}

wxString TrayHost::IconToolTip()
{
    static const auto tip = Symbol<char* (*)(void*)>("gtk_widget_get_tooltip_text");
    static const auto freeText = Symbol<void (*)(void*)>("g_free");
    void* icon = TrayIconWidget();
    if (icon == nullptr || tip == nullptr)
        return wxString();
    // GTK hands out a newly allocated copy, to be freed here after the conversion, or null when
    // the icon has no tool tip.
    char* text = tip(icon);
    const wxString result = text != nullptr ? wxString::FromUTF8(text) : wxString();
    freeText(text);
    return result;
}

bool TrayHost::IconOnScreen()
{
    const wxRect icon = IconRect();
    // The empty rectangle is ruled out first, as its middle would be the unrelated point (0, 0).
    return !icon.IsEmpty() && DisplayShowsAt(XWindowOf(TrayIconWidget()), Middle(icon));
}

wxRect TrayHost::IconRect()
{
    static const auto window = Symbol<void* (*)(void*)>("gtk_widget_get_window");
    static const auto origin = Symbol<int (*)(void*, int*, int*)>("gdk_window_get_origin");
    static const auto width = Symbol<int (*)(void*)>("gtk_widget_get_allocated_width");
    static const auto height = Symbol<int (*)(void*)>("gtk_widget_get_allocated_height");
    void* icon = TrayIconWidget();
    if (icon == nullptr || !Mapped(icon) || window(icon) == nullptr)
        return wxRect();
    int x = 0, y = 0;
    // The icon's widget is a top-level plug with its own GDK window, so the window's origin is
    // already the icon's corner. MenuItemRect() has to add the allocation's offset instead.
    origin(window(icon), &x, &y);
    return wxRect(x, y, width(icon), height(icon));
}

namespace
{
void* Child(void* widget)
{
    static const auto child = Symbol<void* (*)(void*)>("gtk_bin_get_child");
    return child != nullptr ? child(widget) : nullptr;
}

// A shown top-level window that holds a menu.
bool MenuWindow(void* widget)
{
    // GTK puts a pop-up menu into a top-level window of its own, which can outlive the closing of
    // the menu, hence the check that it is mapped.
    return Mapped(widget) && std::string(TypeName(Child(widget))) == "GtkMenu";
}

// With a submenu open, more than one window fits; the first in GTK's list is taken.
void* ShownMenuWindow()
{
    return FindToplevel(MenuWindow);
}

void* ShownMenu()
{
    void* window = ShownMenuWindow();
    return window != nullptr ? Child(window) : nullptr;
}

// Laid out as GTK's GtkAllocation, which GTK fills through a pointer: the four ints must keep
// their type and order.
struct Allocation
{
    int x, y, width, height;
};
} // namespace

bool TrayHost::MenuShown()
{
    return ShownMenu() != nullptr;
}

int TrayHost::MenusShown()
{
    int count = 0;
    FindToplevel(
        [&count](void* widget)
        {
            if (MenuWindow(widget))
                ++count;
            // Accepts no widget, so that the search goes on to the last one.
            return false;
        });
    return count;
}

bool TrayHost::MenuItemOnScreen(const wxString& label)
{
    const wxRect entry = MenuItemRect(label);
    // Asks for the menu's top-level window, which the walk down from the root meets before any
    // window inside it.
    return !entry.IsEmpty() && DisplayShowsAt(XWindowOf(ShownMenuWindow()), Middle(entry));
}

wxRect TrayHost::MenuItemRect(const wxString& label)
{
    static const auto children = Symbol<GList* (*)(void*)>("gtk_container_get_children");
    static const auto freeList = Symbol<void (*)(GList*)>("g_list_free");
    static const auto itemLabel = Symbol<const char* (*)(void*)>("gtk_menu_item_get_label");
    static const auto window = Symbol<void* (*)(void*)>("gtk_widget_get_window");
    static const auto origin = Symbol<int (*)(void*, int*, int*)>("gdk_window_get_origin");
    static const auto allocation = Symbol<void (*)(void*, Allocation*)>("gtk_widget_get_allocation");
    void* menu = ShownMenu();
    if (menu == nullptr)
        return wxRect();
    wxRect found;
    GList* all = children(menu);
    for (GList* at = all; at != nullptr; at = at->next)
    {
        // A separator has no label to ask for; the null makes the next check pass over it.
        const char* text =
            std::string(TypeName(at->data)) == "GtkSeparatorMenuItem" ? nullptr : itemLabel(at->data);
        if (text == nullptr || wxString::FromUTF8(text) != label || window(at->data) == nullptr)
            continue;
        int x = 0, y = 0;
        origin(window(at->data), &x, &y);
        Allocation place{};
        allocation(at->data, &place);
        // The allocation is relative to the GDK window the entry is drawn in: an origin of (100,
        // 200) and a place of (0, 24) give (100, 224).
        found = wxRect(x + place.x, y + place.y, place.width, place.height);
        break;
    }
    freeList(all);
    return found;
}

void TrayHost::CloseMenu()
{
    static const auto deactivate = Symbol<void (*)(void*)>("gtk_menu_shell_deactivate");
    if (void* menu = ShownMenu())
        deactivate(menu);
}

bool TrayHost::SaveScreenArea(const wxRect& area, const wxString& name)
{
    static const auto root = Symbol<void* (*)()>("gdk_get_default_root_window");
    static const auto grab = Symbol<void* (*)(void*, int, int, int, int)>("gdk_pixbuf_get_from_window");
    static const auto pixels = Symbol<unsigned char* (*)(void*)>("gdk_pixbuf_get_pixels");
    static const auto stride = Symbol<int (*)(void*)>("gdk_pixbuf_get_rowstride");
    static const auto channels = Symbol<int (*)(void*)>("gdk_pixbuf_get_n_channels");
    static const auto unref = Symbol<void (*)(void*)>("g_object_unref");
    const wxString dir = ScreenshotDir();
    if (dir.empty() || root == nullptr || grab == nullptr)
        return false;
    void* pixbuf = grab(root(), area.x, area.y, area.width, area.height);
    if (pixbuf == nullptr)
        return false;
    wxImage image(area.width, area.height);
    // Points into the pixbuf's own memory, so the pixbuf may be released only after the copying
    // loop.
    const unsigned char* data = pixels(pixbuf);
    const int rowStride = stride(pixbuf);
    const int step = channels(pixbuf);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
        {
            // Rows lie rowStride bytes apart, which can be more than the pixels need. With 3
            // channels and a stride of 32, pixel (2, 1) starts at byte 32 + 6 = 38. A fourth
            // channel, if present, is skipped.
            const unsigned char* p = data + y * rowStride + x * step;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    unref(pixbuf);
    // Registered only when the program has not done so already; wxImage then owns the handler.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler());
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return image.SaveFile(wxFileName(dir, name + ".png").GetFullPath(), wxBITMAP_TYPE_PNG);
}
