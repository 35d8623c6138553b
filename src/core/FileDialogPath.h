// The last folder and file name of a named file chooser, kept under
// "/<name>/Dir" and "/<name>/File".
#pragma once

#include <wx/string.h>

struct FileDialogPath
{
    wxString dir;
    wxString file;
};
