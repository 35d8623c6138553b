// The tool windows and item dialogs: search, information, report, content
// window, RegEx testbed, compare command and the log window.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnReport(wxCommandEvent&) {}

void ZelvanorFrame::OnSearch(wxCommandEvent&) {}

void ZelvanorFrame::OnInfo(wxCommandEvent&) {}

void ZelvanorFrame::OnItemContent(wxCommandEvent&) {}

void ZelvanorFrame::OnCompare(wxCommandEvent&) {}

void ZelvanorFrame::OnShowLog(wxCommandEvent&) {}

void ZelvanorFrame::OnRegExTestbed(wxCommandEvent&) {}
