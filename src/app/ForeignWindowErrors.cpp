#include "ForeignWindowErrors.h"

#include <algorithm>
#include <deque>

#include <wx/intl.h>
#include <wx/string.h>

#include "GtkFunction.h"
#include "LogManager.h"

// Named: a batch of the folder's sources puts this beside their helpers.
namespace foreign_window_errors
{
// The display library's types and numbers, as far as they are used here.
using XDisplay = void;
using XWindow = unsigned long;

// XErrorEvent.
struct ErrorEvent
{
    int type;
    XDisplay* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};

// XDestroyWindowEvent, as the library makes it of what the server sent.
struct DestroyEvent
{
    int type;
    unsigned long serial;
    int sendEvent;
    XDisplay* display;
    XWindow event;
    XWindow window;
};

// The start of the library's Display as its public header lays it out; the
// two fields it names private3 and private4 hold the range of identifiers the
// server gave this connection (its base and mask): every window the program
// creates has an identifier in it.
struct DisplayStart
{
    void* extData;
    void* private1;
    int fd;
    int private2;
    int protocolMajor;
    int protocolMinor;
    char* vendor;
    unsigned long resourceBase;
    unsigned long resourceMask;
};

using ErrorHandler = int (*)(XDisplay*, ErrorEvent*);
using WireToEvent = int (*)(XDisplay*, void* event, void* wire);

constexpr int kDestroyNotify = 17;
constexpr unsigned char kBadWindow = 3;
constexpr unsigned char kBadDrawable = 9;
// The Render extension's: a picture (its view of a window) that is not
// there, and the request that frees a picture.
constexpr int kRenderBadPicture = 1;
constexpr unsigned char kRenderFreePicture = 7;
// Windows of the program's own whose end the server reported, kept for the
// errors that may still follow: the newest ones (an error follows its window's
// end within a few requests).
constexpr size_t kKeptWindows = 256;

struct Calls
{
    void* (*defaultDisplay)() = GtkFunction<void* (*)()>("gdk_display_get_default");
    unsigned long (*x11DisplayType)() = GtkFunction<unsigned long (*)()>("gdk_x11_display_get_type");
    int (*isA)(void*,
               unsigned long) = GtkFunction<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    XDisplay* (*xdisplay)(void*) = GtkFunction<XDisplay* (*)(void*)>("gdk_x11_display_get_xdisplay");
    void* (*lookup)(void*,
                    XWindow) = GtkFunction<void* (*)(void*, XWindow)>("gdk_x11_window_lookup_for_display");
    int (*destroyed)(void*) = GtkFunction<int (*)(void*)>("gdk_window_is_destroyed");
    ErrorHandler (*setHandler)(ErrorHandler) =
        GtkFunction<ErrorHandler (*)(ErrorHandler)>("XSetErrorHandler");
    int (*queryExtension)(XDisplay*, const char*, int*, int*, int*) =
        GtkFunction<int (*)(XDisplay*, const char*, int*, int*, int*)>("XQueryExtension");
    WireToEvent (*setWireToEvent)(XDisplay*, int, WireToEvent) =
        GtkFunction<WireToEvent (*)(XDisplay*, int, WireToEvent)>("XESetWireToEvent");

    bool Complete() const
    {
        return defaultDisplay && x11DisplayType && isA && xdisplay && lookup && destroyed && setHandler &&
               setWireToEvent;
    }
};

const Calls& X()
{
    static const Calls calls;
    return calls;
}

// All of it is used on the window's thread alone, the one that talks to the
// toolkit's display.
struct State
{
    bool installed = false;
    void* toolkitDisplay = nullptr;
    XDisplay* display = nullptr;
    unsigned long base = 0, mask = 0;
    // The Render extension's request number and first error, -1 without it.
    int renderRequest = -1, renderErrors = -1;
    ErrorHandler previous = nullptr;
    WireToEvent previousWireToEvent = nullptr;
    std::deque<XWindow> destroyed;
    bool logged = false;
};

State& Now()
{
    static State state;
    return state;
}

bool Own(XWindow window)
{
    return (window & ~Now().mask) == Now().base;
}

// The server reported the end of a window of the program's own: the toolkit
// may not have heard of it yet.
void NoteDestroyed(XWindow window)
{
    std::deque<XWindow>& destroyed = Now().destroyed;
    if (!Own(window) || std::find(destroyed.begin(), destroyed.end(), window) != destroyed.end())
        return;
    destroyed.push_back(window);
    if (destroyed.size() > kKeptWindows)
        destroyed.pop_front();
}

// Called as each event is read from the connection, before anything that
// follows it: the toolkit handles the event later.
int OnWireToEvent(XDisplay* display, void* event, void* wire)
{
    State& state = Now();
    const int kept = state.previousWireToEvent(display, event, wire);
    const auto* destroyed = static_cast<const DestroyEvent*>(event);
    if (display == state.display && destroyed->type == kDestroyNotify && !destroyed->sendEvent)
        NoteDestroyed(destroyed->window);
    return kept;
}

bool AboutAWindowThatIsGone(const ErrorEvent& error)
{
    // The server frees a window's pictures with the window: the toolkit's
    // drawing frees the picture of a window another client destroyed once
    // more. A picture that is gone is gone: its free changes nothing.
    const State& state = Now();
    if (state.renderErrors >= 0 && error.errorCode == state.renderErrors + kRenderBadPicture &&
        error.requestCode == state.renderRequest && error.minorCode == kRenderFreePicture)
        return Own(error.resourceId);
    if (error.errorCode != kBadWindow && error.errorCode != kBadDrawable)
        return false;
    // No window at all: the request was the program's fault.
    if (error.resourceId == 0)
        return false;
    if (!Own(error.resourceId))
        return true;
    const std::deque<XWindow>& destroyed = state.destroyed;
    if (std::find(destroyed.begin(), destroyed.end(), error.resourceId) != destroyed.end())
        return true;
    void* const gdkWindow = X().lookup(state.toolkitDisplay, error.resourceId);
    return gdkWindow != nullptr && X().destroyed(gdkWindow);
}

void LogOnce(const ErrorEvent& error)
{
    State& state = Now();
    if (state.logged)
        return;
    state.logged = true;
    // Only queued here: nothing in an error handler may ask the display.
    LogManager::AddLogWhenReady(
        wxString::Format(_("Another program destroyed a window that this program still used (as a tray or a "
                           "window manager does when it ends): the X Window System error about it is ignored "
                           "(%s, request %d, window 0x%lx)."),
                         error.errorCode == kBadWindow     ? "BadWindow"
                         : error.errorCode == kBadDrawable ? "BadDrawable"
                                                           : "RenderBadPicture",
                         static_cast<int>(error.requestCode), error.resourceId),
        LOG_LEVEL_YELLOW);
}

int OnError(XDisplay* display, ErrorEvent* error)
{
    State& state = Now();
    if (display == state.display && error != nullptr && AboutAWindowThatIsGone(*error))
    {
        LogOnce(*error);
        return 0;
    }
    return state.previous != nullptr ? state.previous(display, error) : 0;
}
} // namespace foreign_window_errors

namespace ForeignWindowErrors
{
void Install()
{
    using namespace foreign_window_errors;
    State& state = Now();
    const Calls& x = X();
    if (state.installed || !x.Complete())
        return;
    void* const display = x.defaultDisplay();
    if (display == nullptr || !x.isA(display, x.x11DisplayType()))
        return;
    XDisplay* const connection = x.xdisplay(display);
    if (connection == nullptr)
        return;
    const auto* start = static_cast<const DisplayStart*>(connection);
    // Without its range no window can be told the program's own.
    if (start->resourceMask == 0)
        return;
    state.toolkitDisplay = display;
    state.display = connection;
    state.base = start->resourceBase;
    state.mask = start->resourceMask;
    int firstEvent = 0;
    if (!x.queryExtension(connection, "RENDER", &state.renderRequest, &firstEvent, &state.renderErrors))
        state.renderRequest = state.renderErrors = -1;
    state.previousWireToEvent = x.setWireToEvent(connection, kDestroyNotify, &OnWireToEvent);
    // The toolkit set its own handler, which ends the process, when it opened
    // the display; its error traps set it again for their time and then
    // give this one back.
    state.previous = x.setHandler(&OnError);
    state.installed = true;
}

void Remove()
{
    using namespace foreign_window_errors;
    State& state = Now();
    if (!state.installed)
        return;
    X().setHandler(state.previous);
    X().setWireToEvent(state.display, kDestroyNotify, state.previousWireToEvent);
    state = State();
}
} // namespace ForeignWindowErrors
