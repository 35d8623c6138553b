// Opening items, the HTML logs and help pages in the browser.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnOpenAllUpdated(wxCommandEvent&) {}

void ZelvanorFrame::OnOpenAllBroken(wxCommandEvent&) {}

void ZelvanorFrame::OnOpenAllRecent(wxCommandEvent&) {}

void ZelvanorFrame::OnOpenAllSelected(wxCommandEvent&) {}

void ZelvanorFrame::OnShowHtmlContentLog(wxCommandEvent&) {}

void ZelvanorFrame::OnShowHtmlPingLog(wxCommandEvent&) {}

void ZelvanorFrame::OnHelpLink(wxCommandEvent&) {}
