// The item editor's dependent controls and small actions: the controls that
// a switch or a choice enables, the slider value labels, the address
// buttons, the sound chooser, the ignore groups and the wrap mode.
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "DesktopServices.h"
#include "ItemDlg.h"

void ItemDlg::EnableInterpreterControls(bool /*interpreterOn*/, bool /*useForUpdates*/,
                                        bool /*specificValue*/)
{
}

void ItemDlg::OnBtnFromClipboard(wxCommandEvent& /*event*/) {}

void ItemDlg::OnBtnOpen(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChoUpdateCheck(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkIgnores(wxCommandEvent& /*event*/) {}

void ItemDlg::OnBtnSelectIgnores(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkPing(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkPost(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkInterval(wxCommandEvent& /*event*/) {}

void ItemDlg::OnSldMinutes(wxScrollEvent& /*event*/)
{
    m_lblMinutesValue->SetLabel(wxString::Format("%d", m_sldMinutes->GetValue()));
}

void ItemDlg::OnSldHours(wxScrollEvent& /*event*/)
{
    m_lblHoursValue->SetLabel(wxString::Format("%d", m_sldHours->GetValue()));
}

void ItemDlg::OnSldDays(wxScrollEvent& /*event*/)
{
    m_lblDaysValue->SetLabel(wxString::Format("%d", m_sldDays->GetValue()));
}

void ItemDlg::OnChoCmdTrigger(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkContentContains(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChoSndTrigger(wxCommandEvent& /*event*/) {}

void ItemDlg::OnBtnSnd(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChoCompCmdTrigger(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkInterpreter(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkInterpreterUpdates(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChoInterpreterSpecificValue(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChoWrapMode(wxCommandEvent& /*event*/)
{
    RebuildContentSource(m_choWrapMode->GetSelection());
    UpdateContentView();
}

void ItemDlg::OnHypLink(wxHyperlinkEvent& event)
{
    DesktopServices::Get().LaunchDefaultBrowser(event.GetURL());
}
