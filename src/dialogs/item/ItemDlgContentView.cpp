// The item editor's content view: the start and stop tags that select the
// monitored part, its highlighting, and find in the view.
#include <initializer_list>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "ItemDlg.h"

void ItemDlg::UpdateContentView() {}

void ItemDlg::EnableStartTagControls(bool on)
{
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_txtTagStart, m_chkTagStartRegEx,
                                                              m_btnGotoStartTag, m_btnUseSelectionStart})
        control->Enable(on);
    UpdateContentView();
}

void ItemDlg::EnableStopTagControls(bool on)
{
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_txtTagStop, m_chkTagStopRegEx,
                                                              m_btnGoToStopTag, m_btnUseSelectionStop})
        control->Enable(on);
    UpdateContentView();
}

void ItemDlg::OnChkUseTagStart(wxCommandEvent& event)
{
    EnableStartTagControls(event.IsChecked());
}

void ItemDlg::OnTxtTag(wxCommandEvent& /*event*/)
{
    UpdateContentView();
}

void ItemDlg::OnChkTagStartRegEx(wxCommandEvent& /*event*/)
{
    UpdateContentView();
}

void ItemDlg::OnBtnGotoStartTag(wxCommandEvent& /*event*/) {}

void ItemDlg::OnBtnUseSelectionStart(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkUseTagStop(wxCommandEvent& event)
{
    EnableStopTagControls(event.IsChecked());
}

void ItemDlg::OnChkTagStopRegEx(wxCommandEvent& /*event*/)
{
    UpdateContentView();
}

void ItemDlg::OnBtnGoToStopTag(wxCommandEvent& /*event*/) {}

void ItemDlg::OnBtnUseSelectionStop(wxCommandEvent& /*event*/) {}

void ItemDlg::OnTxtFindEnter(wxCommandEvent& event)
{
    OnBtnFindNext(event);
}

void ItemDlg::OnBtnFindNext(wxCommandEvent& /*event*/) {}
