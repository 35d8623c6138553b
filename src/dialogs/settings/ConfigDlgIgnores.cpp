// The "Ignores/Replace" page: the global ignore and replace rules.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treebook.h>

#include "ConfigDlg.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;

wxPanel* ConfigDlg::BuildIgnoresPage(wxTreebook* book)
{
    m_PanIgnores = new wxPanel(book, ID_PAN_IGNORES, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               "ID_PAN_IGNORES");
    wxPanel* p = m_PanIgnores;
    auto* box = new wxStaticBoxSizer(wxVERTICAL, p, _("Global ignore/replace patterns"));
    wxWindow* b = box->GetStaticBox();

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_LstIgnores = new wxListCtrl(b, ID_LST_IGNORES, wxDefaultPosition, wxSize(-1, 200),
                                  wxLC_REPORT | wxLC_NO_SORT_HEADER | wxWANTS_CHARS, wxDefaultValidator,
                                  "ID_LST_IGNORES");
    // Fourteen columns would make the list, and the dialog, wider than the screen.
    m_LstIgnores->SetMinSize(wxSize(450, 200));
    top->Add(m_LstIgnores, 1, wxEXPAND | wxRIGHT, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_BtnAddIgnore = NewButton(b, ZVN_ID(ID_BTN_ADD_IGNORE), _("Add"));
    m_BtnRemoveIgnore = NewButton(b, ZVN_ID(ID_BTN_REMOVE_IGNORE), _("Remove"));
    m_BtnIgnoreTop = NewButton(b, ZVN_ID(ID_BTN_IGNORE_TOP), _("Top"));
    m_BtnIgnoreUp = NewButton(b, ZVN_ID(ID_BTN_IGNORE_UP), _("Up"));
    m_BtnIgnoreToPos = NewButton(b, ZVN_ID(ID_BTN_IGNORE_TO_POS), _("To Pos..."));
    m_BtnIgnoreDown = NewButton(b, ZVN_ID(ID_BTN_IGNORE_DOWN), _("Down"));
    m_BtnIgnoreBottom = NewButton(b, ZVN_ID(ID_BTN_IGNORE_BOTTOM), _("Bottom"));
    m_BtnReplaceIgnore = NewButton(b, ZVN_ID(ID_BTN_REPLACE_IGNORE), _("Replace"));
    m_BtnValidateIgnore = NewButton(b, ZVN_ID(ID_BTN_VALIDATE_IGNORE), _("Validate"));
    m_BtnResetIgnore = NewButton(b, ZVN_ID(ID_BTN_RESET_IGNORE), _("Reset"));
    for (wxButton* button :
         {m_BtnAddIgnore, m_BtnRemoveIgnore, m_BtnIgnoreTop, m_BtnIgnoreUp, m_BtnIgnoreToPos, m_BtnIgnoreDown,
          m_BtnIgnoreBottom, m_BtnReplaceIgnore, m_BtnValidateIgnore, m_BtnResetIgnore})
        buttons->Add(button, 0, wxBOTTOM | wxEXPAND, 2);
    top->Add(buttons, 0);
    box->Add(top, 1, wxALL | wxEXPAND, 5);

    auto* apply = new wxBoxSizer(wxHORIZONTAL);
    m_ChkIgnoresBeforeContentFilter =
        NewCheckBox(b, ZVN_ID(ID_CHK_IGNORES_BEFORE_CONTENT_FILTER), _("before content filter"));
    m_ChkIgnoresAfterContentFilter =
        NewCheckBox(b, ZVN_ID(ID_CHK_IGNORES_AFTER_CONTENT_FILTER), _("after content filter"), true);
    apply->Add(Label(b, _("Apply ignores:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    apply->Add(m_ChkIgnoresBeforeContentFilter, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    apply->Add(m_ChkIgnoresAfterContentFilter, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(apply, 0, wxLEFT | wxRIGHT, 5);

    auto* csv = new wxBoxSizer(wxHORIZONTAL);
    m_BtnImportIgnore = NewButton(b, ZVN_ID(ID_BTN_IMPORT_IGNORE), _("Import"));
    m_BtnExportIgnore = NewButton(b, ZVN_ID(ID_BTN_EXPORT_IGNORE), _("Export"));
    csv->Add(Label(b, _("Hint: Right-click on items to assign them to groups.")), 1, wxALIGN_CENTER_VERTICAL);
    csv->Add(m_BtnImportIgnore, 0, wxLEFT, 5);
    csv->Add(m_BtnExportIgnore, 0, wxLEFT, 5);
    box->Add(csv, 0, wxALL | wxEXPAND, 5);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    p->SetSizer(sizer);
    return p;
}

bool ConfigDlg::LoadIgnoresPage()
{
    return true;
}

// The rules are not written yet: the group stays as stored.
void ConfigDlg::StoreIgnoresPage(SettingsWriter&) {}

void ConfigDlg::OnLstIgnoresActivated(wxListEvent&) {}
void ConfigDlg::OnLstIgnoresRightClick(wxListEvent&) {}
void ConfigDlg::OnLstIgnoresKeyDown(wxListEvent&) {}
void ConfigDlg::OnBtnAddIgnore(wxCommandEvent&) {}
void ConfigDlg::OnBtnRemoveIgnore(wxCommandEvent&) {}
void ConfigDlg::OnBtnIgnoreTop(wxCommandEvent&) {}
void ConfigDlg::OnBtnIgnoreUp(wxCommandEvent&) {}
void ConfigDlg::OnBtnIgnoreToPos(wxCommandEvent&) {}
void ConfigDlg::OnBtnIgnoreDown(wxCommandEvent&) {}
void ConfigDlg::OnBtnIgnoreBottom(wxCommandEvent&) {}
void ConfigDlg::OnBtnReplaceIgnore(wxCommandEvent&) {}
void ConfigDlg::OnBtnValidateIgnore(wxCommandEvent&) {}
void ConfigDlg::OnBtnResetIgnore(wxCommandEvent&) {}
void ConfigDlg::OnBtnImportIgnore(wxCommandEvent&) {}
void ConfigDlg::OnBtnExportIgnore(wxCommandEvent&) {}
void ConfigDlg::OnIgnoreGroupMenu(wxCommandEvent&) {}
