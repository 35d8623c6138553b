#include "DisplaySettle.h"

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "EventPump.h"

void SettleDisplay()
{
    // Through the libraries loaded with the toolkit: the build machines have
    // no GTK or X headers.
    using GetDisplay = void* (*)();
    using Sync = int (*)(void*, int);
    static const auto display =
        reinterpret_cast<GetDisplay>(dlsym(RTLD_DEFAULT, "gdk_x11_get_default_xdisplay"));
    static const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "XSync"));
    ASSERT_TRUE(display != nullptr && sync != nullptr);
    sync(display(), 0);
    PumpPending();
}

bool CloseAndWaitUntilGone(wxTopLevelWindow* window, bool force)
{
    if (window == nullptr)
        return true;
    wxWeakRef<wxTopLevelWindow> ref(window);
    window->Close(force);
    return WaitUntilGone(ref);
}

bool PumpUntilGone(const std::function<bool()>& gone)
{
    return PumpUntil(
        [&gone]
        {
            wxTheApp->ProcessIdle();
            return gone();
        },
        10000);
}
