// Queued checks and the stop commands.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnCheckQueued(wxCommandEvent&) {}

void ZelvanorFrame::OnCheckAllQueued(wxCommandEvent&) {}

void ZelvanorFrame::OnPingQueued(wxCommandEvent&) {}

void ZelvanorFrame::OnPingAllQueued(wxCommandEvent&) {}

void ZelvanorFrame::OnStopAll(wxCommandEvent&) {}

void ZelvanorFrame::OnStopEntirely(wxCommandEvent&) {}
