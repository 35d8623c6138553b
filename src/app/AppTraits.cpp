/*
 * Names the desktop from the toolkit option or, failing that, from the environment variable.
 */
#include "AppTraits.h"

#include <wx/arrstr.h>
#include <wx/sysopt.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

wxString AppTraits::GetDesktopEnvironment() const
{
    // The toolkit's own option first, as the toolkit reads it.
    const wxString chosen = wxSystemOptions::GetOption("gtk.desktop");
    if (!chosen.empty())
        return chosen;
    wxString desktops;
    wxGetEnv("XDG_CURRENT_DESKTOP", &desktops);
    return DesktopEnvironmentName(desktops);
}

wxString DesktopEnvironmentName(const wxString& currentDesktops)
{
    // Empty entries are skipped. Upper-casing ignores case, and the outer loop ranks GNOME before
    // KDE whatever their order: "kde:gnome" gives "GNOME".
    const wxArrayString names = wxStringTokenize(currentDesktops, ":", wxTOKEN_STRTOK);
    for (const char* known : {"GNOME", "KDE"})
        for (const wxString& name : names)
            if (name.Upper() == known)
                return known;
    return names.empty() ? wxString() : names.front();
}
