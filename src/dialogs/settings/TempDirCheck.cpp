#include "TempDirCheck.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "DesktopServices.h"

wxString TempDirProblem(const wxString& typed)
{
    // Trimmed on both ends, as the settings store trims it.
    const wxString dir = wxString(typed).Trim(true).Trim(false);
    if (dir.empty())
        return _("Please enter a directory for temporary files.");
    wxLogNull silence; // the reason goes into the message, not a toolkit box
    if (!wxDirExists(dir) && !wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL))
        return wxString::Format(
            _("The directory for temporary files \"%s\" does not exist and cannot be created."),
            QuoteInBox(dir));
    if (!wxFileName::IsDirWritable(dir))
        return wxString::Format(_("The directory for temporary files \"%s\" is not writable."),
                                QuoteInBox(dir));
    return wxString();
}
