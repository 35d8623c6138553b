// The settings dialog, the clean-up, the about box and the menu state.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnConfiguration(wxCommandEvent&) {}

void ZelvanorFrame::OnCleanUp(wxCommandEvent&) {}

void ZelvanorFrame::OnAbout(wxCommandEvent&) {}

void ZelvanorFrame::OnUpdateUI(wxUpdateUIEvent&) {}
