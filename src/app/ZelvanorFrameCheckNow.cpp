// Check now, ping now and check all on the window's own threads, and the
// queued checks and stop commands.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnCheckQueued(wxCommandEvent&) {}

void ZelvanorFrame::OnCheckNow(wxCommandEvent&) {}

void ZelvanorFrame::OnCheckAllQueued(wxCommandEvent&) {}

void ZelvanorFrame::OnCheckAll(wxCommandEvent&) {}

void ZelvanorFrame::OnPingQueued(wxCommandEvent&) {}

void ZelvanorFrame::OnPingAllQueued(wxCommandEvent&) {}

void ZelvanorFrame::OnStopAll(wxCommandEvent&) {}

void ZelvanorFrame::OnStopEntirely(wxCommandEvent&) {}

void ZelvanorFrame::OnPingNow(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadCompleted(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadWarning(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadError(wxCommandEvent&) {}

void ZelvanorFrame::OnPingSuccess(wxCommandEvent&) {}

void ZelvanorFrame::OnPingWarning(wxCommandEvent&) {}

void ZelvanorFrame::OnPingError(wxCommandEvent&) {}
