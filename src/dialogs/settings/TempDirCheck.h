// Whether a folder typed for temporary files can be used, without the window:
// the settings store would silently put its own fallback folder in place of
// one that can be neither found nor created, so the dialog asks first.
#pragma once

#include <wx/string.h>

// The message to show the user, or empty when the folder exists (or has just
// been created) and files can be written in it.
wxString TempDirProblem(const wxString& typed);
