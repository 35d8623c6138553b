// The monitoring engine's results and the logging of transfer events.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnDownloadContent(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadProgress(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadDebug(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadConv(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadStats(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadHeader(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadCookies(wxCommandEvent&) {}

void ZelvanorFrame::OnDownloadThreadState(wxCommandEvent&) {}

void ZelvanorFrame::OnPingThreadState(wxCommandEvent&) {}

void ZelvanorFrame::OnFileIOError(wxCommandEvent&) {}

void ZelvanorFrame::OnEmptyHeaderDate(wxCommandEvent&) {}

void ZelvanorFrame::OnEmptyHeaderSize(wxCommandEvent&) {}

void ZelvanorFrame::OnEmptyContent(wxCommandEvent&) {}

void ZelvanorFrame::OnCrcInvalid(wxCommandEvent&) {}

void ZelvanorFrame::OnInterpreterError(wxCommandEvent&) {}

void ZelvanorFrame::OnContentSize(wxCommandEvent&) {}

void ZelvanorFrame::OnStateChanged(wxCommandEvent&) {}

void ZelvanorFrame::OnSizeChanged(wxCommandEvent&) {}

void ZelvanorFrame::OnJobStarted(wxCommandEvent&) {}

void ZelvanorFrame::OnJobReport(wxCommandEvent&) {}

void ZelvanorFrame::OnJobsDone(wxCommandEvent&) {}
