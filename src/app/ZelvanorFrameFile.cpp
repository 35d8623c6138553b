// The item list file commands and the automatic save.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnLoad(wxCommandEvent&) {}

void ZelvanorFrame::OnSave(wxCommandEvent&) {}

void ZelvanorFrame::OnSaveAs(wxCommandEvent&) {}

void ZelvanorFrame::OnImport(wxCommandEvent&) {}

void ZelvanorFrame::OnExport(wxCommandEvent&) {}

void ZelvanorFrame::OnSaveSettings(wxCommandEvent&) {}

void ZelvanorFrame::OnAutoSaveTimer(wxTimerEvent&) {}
