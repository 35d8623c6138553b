// Item commands: new, edit, delete, copy, copy settings, set state, quick
// configuration.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnAdd(wxCommandEvent&) {}

void ZelvanorFrame::OnEdit(wxCommandEvent&) {}

void ZelvanorFrame::OnRemove(wxCommandEvent&) {}

void ZelvanorFrame::OnInsertCopy(wxCommandEvent&) {}

void ZelvanorFrame::OnCopySettings(wxCommandEvent&) {}

void ZelvanorFrame::OnSetState(wxCommandEvent&) {}

void ZelvanorFrame::OnQuickConfiguration(wxCommandEvent&) {}
