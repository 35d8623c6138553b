/*
 * Limits the toolkit's idle-time update events to windows carrying an extra style, and sets that
 * style on chosen windows.
 */
#include "IdleUpdates.h"

#include <wx/event.h>
#include <wx/fdrepdlg.h>
#include <wx/window.h>

namespace IdleUpdates
{
void AskMarkedWindowsOnly()
{
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}

void Mark(wxWindow& window)
{
    window.SetExtraStyle(window.GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
}

void MarkFindButtons(wxFindReplaceDialog& dialog)
{
    // A dialog without replace buttons yields null for their ids, which are skipped.
    for (const int id : {wxID_FIND, wxID_REPLACE, wxID_REPLACE_ALL})
        if (wxWindow* button = dialog.FindWindow(id))
            Mark(*button);
}
} // namespace IdleUpdates
