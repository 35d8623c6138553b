// Asks the desktop to open an address in its default browser, as the program
// does, in a process of its own, so that a test can give it the desktop's
// folders and search path. Exit status 0: a browser was started; 1: none.
// Usage: zvn_browser_probe <address>
#include <wx/init.h>

#include "DesktopServices.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    wxInitializer init;
    if (!init.IsOk())
        return 3;
    return DesktopServices::Get().LaunchDefaultBrowser(wxString::FromUTF8(argv[1])) ? 0 : 1;
}
