// Check now and ping now on the window's own threads, check all, and
// their results.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnCheckNow(wxCommandEvent&) {}

void ZelvanorFrame::OnCheckAll(wxCommandEvent&) {}

void ZelvanorFrame::OnPingNow(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadCompleted(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadWarning(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadError(wxCommandEvent&) {}

void ZelvanorFrame::OnPingSuccess(wxCommandEvent&) {}

void ZelvanorFrame::OnPingWarning(wxCommandEvent&) {}

void ZelvanorFrame::OnPingError(wxCommandEvent&) {}
