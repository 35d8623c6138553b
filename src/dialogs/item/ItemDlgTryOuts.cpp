// The item editor's try-outs: the three content filters and the value
// interpreter run on the monitored part of the preview.
#include "ItemDlg.h"

wxString ItemDlg::ApplyRegExFilter()
{
    return wxString();
}

wxString ItemDlg::ApplyXmlXPathFilter()
{
    return wxString();
}

wxString ItemDlg::ApplyJsonXPathFilter()
{
    return wxString();
}

void ItemDlg::EnableRegExControls(bool /*on*/) {}

void ItemDlg::EnableXmlXPathControls(bool /*on*/) {}

void ItemDlg::EnableJsonXPathControls(bool /*on*/) {}

void ItemDlg::OnChkUseRegex(wxCommandEvent& /*event*/) {}

void ItemDlg::OnBtnRegexTry(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkUseXmlXPath(wxCommandEvent& /*event*/) {}

void ItemDlg::OnBtnXmlXPathTry(wxCommandEvent& /*event*/) {}

void ItemDlg::OnChkUseJsonXPath(wxCommandEvent& /*event*/) {}

void ItemDlg::OnBtnJsonXPathTry(wxCommandEvent& /*event*/) {}

void ItemDlg::OnBtnTry(wxCommandEvent& /*event*/) {}
