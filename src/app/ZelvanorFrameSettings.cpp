// The settings dialog, the clean-up and the about box.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnConfiguration(wxCommandEvent&) {}

void ZelvanorFrame::OnCleanUp(wxCommandEvent&) {}

void ZelvanorFrame::OnAbout(wxCommandEvent&) {}
