// Item commands, the tool windows and the item dialogs, opening items in
// the browser.
#include <wx/event.h>

#include "ZelvanorFrame.h"

void ZelvanorFrame::OnAdd(wxCommandEvent&) {}

void ZelvanorFrame::OnEdit(wxCommandEvent&) {}

void ZelvanorFrame::OnRemove(wxCommandEvent&) {}

void ZelvanorFrame::OnInsertCopy(wxCommandEvent&) {}

void ZelvanorFrame::OnCopySettings(wxCommandEvent&) {}

void ZelvanorFrame::OnSetState(wxCommandEvent&) {}

void ZelvanorFrame::OnQuickConfiguration(wxCommandEvent&) {}

void ZelvanorFrame::OnReport(wxCommandEvent&) {}

void ZelvanorFrame::OnSearch(wxCommandEvent&) {}

void ZelvanorFrame::OnInfo(wxCommandEvent&) {}

void ZelvanorFrame::OnItemContent(wxCommandEvent&) {}

void ZelvanorFrame::OnCompare(wxCommandEvent&) {}

void ZelvanorFrame::OnShowLog(wxCommandEvent&) {}

void ZelvanorFrame::OnRegExTestbed(wxCommandEvent&) {}

void ZelvanorFrame::OnOpenAllUpdated(wxCommandEvent&) {}

void ZelvanorFrame::OnOpenAllBroken(wxCommandEvent&) {}

void ZelvanorFrame::OnOpenAllRecent(wxCommandEvent&) {}

void ZelvanorFrame::OnOpenAllSelected(wxCommandEvent&) {}

void ZelvanorFrame::OnShowHtmlContentLog(wxCommandEvent&) {}

void ZelvanorFrame::OnShowHtmlPingLog(wxCommandEvent&) {}

void ZelvanorFrame::OnHelpLink(wxCommandEvent&) {}
