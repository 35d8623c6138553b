// Asks the desktop to open an address in its default browser, as the program
// does, in a process of its own, so that a test can give it the desktop's
// folders and search path. Exit status 0: a browser was started; 1: none.
// With --execute, starts the program named (on the search path) with the
// address as its argument, as the program starts its commands and tools.
// With --library-start, starts it as a library of the process starts its
// own helpers, with the process's environment as it stands.
// The probe ignores SIGPIPE, as the program does once GLib's D-Bus
// connection is up, and SIGHUP, SIGINT and SIGQUIT, as the program keeps
// them when a script started it with `nohup` in the background; it blocks
// SIGUSR1. None of that reaches what it starts. It
// sets the file names' charset around the toolkit's start as the program
// does.
// Usage: zvn_browser_probe [--execute|--library-start <program>] <address>
#include <csignal>
#include <cstring>

#include <glib.h>
#include <wx/arrstr.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "DesktopServices.h"
#include "FileNames.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    FileNames::BeforeToolkitStart();
    wxInitializer init;
    FileNames::AfterToolkitStart();
    if (!init.IsOk())
        return 3;
    for (const int signal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT})
        std::signal(signal, SIG_IGN);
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
    if (std::strcmp(argv[1], "--library-start") == 0)
    {
        if (argc < 4)
            return 2;
        char* command[] = {argv[2], argv[3], nullptr};
        return g_spawn_async(nullptr, command, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                             nullptr)
                   ? 0
                   : 1;
    }
    return DesktopServices::Get().LaunchDefaultBrowser(wxString::FromUTF8(argv[1])) ? 0 : 1;
}
