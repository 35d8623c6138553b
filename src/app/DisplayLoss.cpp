#include "DisplayLoss.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

#include <wx/intl.h>

#include "EndSave.h"
#include "GtkFunction.h"
#include "LogManager.h"
#include "StateDB.h"
#include "StateLogger.h"

namespace
{
// The display library's types, as far as they are used here.
using XDisplay = void;
using IOErrorHandler = int (*)(XDisplay*);
using IOErrorExitHandler = void (*)(XDisplay*, void*);

std::function<void()>& LayoutKeeper()
{
    static std::function<void()> keep;
    return keep;
}

std::function<void()>& Lastly()
{
    static std::function<void()> lastly;
    return lastly;
}

// Set once the end has begun.
bool g_ending = false;

int OnIOError(XDisplay*)
{
    // A call that still reached the display on the way out meets the
    // broken connection once more: the end under way goes on.
    if (g_ending)
        return 0;
    g_ending = true;
    DisplayLoss::EndWithoutWindows();
    if (Lastly())
        Lastly()();
    // Nothing of the toolkit's own clean-up, which would touch the display.
    std::fflush(nullptr);
    _exit(0);
}

void OnIOErrorReturned(XDisplay*, void*)
{
    // Only a call made during the end gets here: it returns, failed.
}
} // namespace

namespace DisplayLoss
{
void Install(std::function<void()> lastly)
{
    Lastly() = std::move(lastly);
    using IsA = int (*)(void*, unsigned long);
    const auto defaultDisplay = GtkFunction<void* (*)()>("gdk_display_get_default");
    const auto x11DisplayType = GtkFunction<unsigned long (*)()>("gdk_x11_display_get_type");
    const auto isA = GtkFunction<IsA>("g_type_check_instance_is_a");
    const auto xdisplay = GtkFunction<XDisplay* (*)(void*)>("gdk_x11_display_get_xdisplay");
    const auto setHandler = GtkFunction<IOErrorHandler (*)(IOErrorHandler)>("XSetIOErrorHandler");
    const auto setExitHandler =
        GtkFunction<void (*)(XDisplay*, IOErrorExitHandler, void*)>("XSetIOErrorExitHandler");
    if (defaultDisplay == nullptr || x11DisplayType == nullptr || isA == nullptr || xdisplay == nullptr ||
        setHandler == nullptr)
        return;
    void* display = defaultDisplay();
    if (display == nullptr || !isA(display, x11DisplayType()))
        return;
    // The toolkit set its own handler, which ends the process, when it
    // opened the display.
    setHandler(&OnIOError);
    // What follows a handler that returns (libX11 1.8): the call fails and
    // the program goes on, here only within its end.
    if (setExitHandler != nullptr)
        setExitHandler(xdisplay(display), &OnIOErrorReturned, nullptr);
}

void SetLayoutKeeper(std::function<void()> keep)
{
    LayoutKeeper() = std::move(keep);
}

void EndWithoutWindows()
{
    const bool logging = LogManager::HasInstance();
    if (logging)
        LogManager::Instance()->AddLog(
            _("The connection to the display was lost: the item list, the settings and the history are "
              "saved, and the program ends."),
            LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
    if (LayoutKeeper())
        LayoutKeeper()();
    EndSave::SaveNow();
    // As the orderly end stops them: the writer thread leaves its loop and
    // the database is closed, its write-ahead log taken into the file.
    if (StateLogger::HasInstance())
        delete StateLogger::Instance();
    {
        StateDB::Lock lock;
        delete lock.Existing();
    }
    if (logging)
    {
        LogManager::Instance()->AddLog(_("The program ends without its display."), LOG_LEVEL_DEFAULT,
                                       LOG_MSG_TYPE_NONE);
        LogManager::Instance()->FlushWithoutWindow();
    }
}
} // namespace DisplayLoss
