/*
 * Lets tests act on the real display and wait for the results, over the toolkit's own X
 * connection. The X functions are looked up by name once and kept in static variables, while the
 * display is asked for on each call. Pointer moves and clicks are only sent off; SettleDisplay is
 * what waits for the server and then handles the events. Closing a window goes through a weak
 * reference and a pumped event loop until the window is destroyed.
 */
#include "DisplaySettle.h"

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "EventPump.h"
#include "TestLimits.h"

namespace
{
// Through the libraries loaded with the toolkit: the build machines have no
// GTK or X headers.
template <class F> F XFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

void* XDisplay()
{
    static const auto display = XFunction<void* (*)()>("gdk_x11_get_default_xdisplay");
    return display != nullptr ? display() : nullptr;
}
} // namespace

void SettleDisplay()
{
    static const auto sync = XFunction<int (*)(void*, int)>("XSync");
    void* display = XDisplay();
    ASSERT_TRUE(display != nullptr && sync != nullptr);
    // The 0 keeps the events that arrived in the queue; a 1 would discard them before PumpPending
    // could handle them.
    sync(display, 0);
    PumpPending();
}

bool WindowShownAt(int x, int y)
{
    using Window = unsigned long;
    static const auto root = XFunction<Window (*)(void*)>("XDefaultRootWindow");
    static const auto translate =
        XFunction<int (*)(void*, Window, Window, int, int, int*, int*, Window*)>("XTranslateCoordinates");
    void* display = XDisplay();
    if (display == nullptr || root == nullptr || translate == nullptr)
        return false;
    // The root's child that holds the point: only mapped windows count.
    int atX = 0, atY = 0;
    Window child = 0;
    const Window desktop = root(display);
    // Translating from the root to itself leaves the point as it is; the call is made for the
    // child it reports, which stays 0 over the bare desktop.
    return translate(display, desktop, desktop, x, y, &atX, &atY, &child) != 0 && child != 0;
}

void MovePointerOnDisplay(int x, int y)
{
    static const auto move = XFunction<int (*)(void*, int, int, int, unsigned long)>("XTestFakeMotionEvent");
    static const auto flush = XFunction<int (*)(void*)>("XFlush");
    void* display = XDisplay();
    ASSERT_TRUE(display != nullptr && move != nullptr && flush != nullptr);
    // The -1 means the screen the pointer is on, and the final 0 means no delay.
    move(display, -1, x, y, 0);
    flush(display);
}

void ClickOnDisplay(int x, int y, int button)
{
    static const auto press = XFunction<int (*)(void*, unsigned, int, unsigned long)>("XTestFakeButtonEvent");
    static const auto flush = XFunction<int (*)(void*)>("XFlush");
    MovePointerOnDisplay(x, y);
    void* display = XDisplay();
    // A failed assertion in MovePointerOnDisplay returns from that function alone, so the display
    // is checked again here.
    ASSERT_TRUE(display != nullptr && press != nullptr && flush != nullptr);
    press(display, static_cast<unsigned>(button), 1, 0);
    press(display, static_cast<unsigned>(button), 0, 0);
    flush(display);
}

bool CloseAndWaitUntilGone(wxTopLevelWindow* window, bool force)
{
    if (window == nullptr)
        return true;
    // Taken before Close, because the window may be destroyed from then on and the raw pointer
    // must not be used to find out.
    wxWeakRef<wxTopLevelWindow> ref(window);
    window->Close(force);
    return WaitUntilGone(ref);
}

bool PumpUntilGone(const std::function<bool()>& gone)
{
    return PumpUntil(
        [&gone]
        {
            // Idle processing is run by hand before each check, since that is when wxWidgets
            // deletes closed top-level windows.
            wxTheApp->ProcessIdle();
            return gone();
        },
        kEffectMs);
}
