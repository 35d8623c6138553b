/*
 * Sends X requests through function pointers that are looked up by name in the running process and
 * kept in one table, filled at the first use of X() and shared by every XClient. The constructors
 * leave either a connection or null in m_display, and each request method does nothing, or returns
 * 0, while it is null. Xlib may hold requests back in its buffer, so a test calls Sync() before it
 * relies on their effect.
 */
#include "XClient.h"

#include <dlfcn.h>

// Named: a unity build puts this beside the other display helpers.
namespace x_client
{
using XWindow = unsigned long;
using XAtom = unsigned long;

template <class F> F Xlib(const char* name)
{
    // The type F is written by hand and the compiler cannot check it against the library: a wrong
    // parameter list still builds and fails only when called. A name that no loaded library
    // exports gives null.
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

struct Calls
{
    void* (*open)(const char*) = Xlib<void* (*)(const char*)>("XOpenDisplay");
    int (*close)(void*) = Xlib<int (*)(void*)>("XCloseDisplay");
    void* (*toolkit)() = Xlib<void* (*)()>("gdk_x11_get_default_xdisplay");
    XWindow (*root)(void*) = Xlib<XWindow (*)(void*)>("XDefaultRootWindow");
    XWindow (*create)(void*, XWindow, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long) =
        Xlib<XWindow (*)(void*, XWindow, int, int, unsigned, unsigned, unsigned, unsigned long,
                         unsigned long)>("XCreateSimpleWindow");
    int (*destroy)(void*, XWindow) = Xlib<int (*)(void*, XWindow)>("XDestroyWindow");
    int (*map)(void*, XWindow) = Xlib<int (*)(void*, XWindow)>("XMapWindow");
    int (*unmap)(void*, XWindow) = Xlib<int (*)(void*, XWindow)>("XUnmapWindow");
    int (*resize)(void*, XWindow, unsigned,
                  unsigned) = Xlib<int (*)(void*, XWindow, unsigned, unsigned)>("XResizeWindow");
    XAtom (*intern)(void*, const char*, int) = Xlib<XAtom (*)(void*, const char*, int)>("XInternAtom");
    int (*change)(void*, XWindow, XAtom, XAtom, int, int, const unsigned char*, int) =
        Xlib<int (*)(void*, XWindow, XAtom, XAtom, int, int, const unsigned char*, int)>("XChangeProperty");
    int (*reparent)(void*, XWindow, XWindow, int,
                    int) = Xlib<int (*)(void*, XWindow, XWindow, int, int)>("XReparentWindow");
    int (*query)(void*, XWindow, XWindow*, XWindow*, XWindow**, unsigned*) =
        Xlib<int (*)(void*, XWindow, XWindow*, XWindow*, XWindow**, unsigned*)>("XQueryTree");
    int (*free)(void*) = Xlib<int (*)(void*)>("XFree");
    int (*sync)(void*, int) = Xlib<int (*)(void*, int)>("XSync");
    int (*grab)(void*) = Xlib<int (*)(void*)>("XGrabServer");
    int (*ungrab)(void*) = Xlib<int (*)(void*)>("XUngrabServer");
};

const Calls& X()
{
    // Looked up once: a name that was null at the first call stays null for the rest of the
    // process, so the toolkit has to be loaded before.
    static const Calls calls;
    return calls;
}

constexpr XAtom kString = 31; // XA_STRING
constexpr int kReplace = 0;   // PropModeReplace
} // namespace x_client

using x_client::X;

// XOpenDisplay reads DISPLAY only when given null, not an empty string. The other pointers are
// reached only with a connection in hand.
XClient::XClient(const std::string& display)
    : m_display(X().open != nullptr ? X().open(display.empty() ? nullptr : display.c_str()) : nullptr),
      m_owned(true)
{
}

XClient XClient::Toolkit()
{
    return XClient(X().toolkit != nullptr ? X().toolkit() : nullptr, false);
}

XClient::XClient(XClient&& other) noexcept : m_display(other.m_display), m_owned(other.m_owned)
{
    // Without this the connection would be closed twice, by both destructors.
    other.m_display = nullptr;
}

XClient::~XClient()
{
    Close();
}

unsigned long XClient::Root() const
{
    return IsOpen() ? X().root(m_display) : 0;
}

unsigned long XClient::CreateWindow(unsigned long parent) const
{
    if (!IsOpen())
        return 0;
    return X().create(m_display, parent != 0 ? parent : Root(), 0, 0, 10, 10, 0, 0, 0);
}

void XClient::Destroy(unsigned long window) const
{
    if (IsOpen())
        X().destroy(m_display, window);
}

void XClient::Map(unsigned long window) const
{
    if (IsOpen())
        X().map(m_display, window);
}

void XClient::Unmap(unsigned long window) const
{
    if (IsOpen())
        X().unmap(m_display, window);
}

void XClient::Resize(unsigned long window, unsigned width, unsigned height) const
{
    if (IsOpen())
        X().resize(m_display, window, width, height);
}

void XClient::ChangeProperty(unsigned long window) const
{
    if (!IsOpen())
        return;
    static const unsigned char value[] = "zvn";
    // Format 8 with 3 elements stores "zvn" without its closing zero. Replacing keeps the value
    // the same size on repeated calls, yet each call still notifies those who watch the window's
    // properties.
    X().change(m_display, window, X().intern(m_display, "ZVN_TEST_PROPERTY", 0), x_client::kString, 8,
               x_client::kReplace, value, 3);
}

void XClient::Reparent(unsigned long window, unsigned long parent) const
{
    if (IsOpen())
        X().reparent(m_display, window, parent, 0, 0);
}

unsigned long XClient::Parent(unsigned long window) const
{
    if (!IsOpen())
        return 0;
    x_client::XWindow root = 0, parent = 0;
    x_client::XWindow* children = nullptr;
    unsigned count = 0;
    if (X().query(m_display, window, &root, &parent, &children, &count) == 0)
        return 0;
    // Xlib allocates the list of children even though only the parent is wanted here.
    if (children != nullptr)
        X().free(children);
    return parent;
}

void XClient::Sync() const
{
    // The 0 keeps events already queued; discarding them on the toolkit's connection would take
    // them from the program under test.
    if (IsOpen())
        X().sync(m_display, 0);
}

void XClient::Grab() const
{
    if (!IsOpen())
        return;
    X().grab(m_display);
    // Sends the grab at once, so that it holds when this returns.
    Sync();
}

void XClient::Ungrab() const
{
    if (!IsOpen())
        return;
    X().ungrab(m_display);
    // Left in the buffer, the release would keep every other client waiting.
    Sync();
}

void XClient::Close()
{
    // The toolkit's connection is only forgotten, as the toolkit goes on using it. The null makes
    // a second Close(), such as the destructor's, do nothing.
    if (m_display != nullptr && m_owned)
        X().close(m_display);
    m_display = nullptr;
}
