// Asks the desktop to open an address in its default browser, as the program
// does, in a process of its own, so that a test can give it the desktop's
// folders and search path. Exit status 0: a browser was started; 1: none.
// With --execute, starts the program named (on the search path) with the
// address as its argument, as the program starts its commands and tools.
// The probe ignores SIGPIPE, as the program does once GLib's D-Bus
// connection is up, and blocks SIGUSR1: neither reaches what it starts.
// Usage: zvn_browser_probe [--execute <program>] <address>
#include <csignal>
#include <cstring>

#include <wx/arrstr.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "DesktopServices.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    wxInitializer init;
    if (!init.IsOk())
        return 3;
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    if (std::strcmp(argv[1], "--execute") == 0)
    {
        if (argc < 4)
            return 2;
        wxArrayString command;
        command.Add(wxString::FromUTF8(argv[2]));
        command.Add(wxString::FromUTF8(argv[3]));
        return DesktopServices::Get().Execute(command, wxEXEC_ASYNC) > 0 ? 0 : 1;
    }
    return DesktopServices::Get().LaunchDefaultBrowser(wxString::FromUTF8(argv[1])) ? 0 : 1;
}
