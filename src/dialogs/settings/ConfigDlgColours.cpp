// The "Colours" page: the colours of the program's own controls.
#include <wx/button.h>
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

wxPanel* ConfigDlg::BuildColoursPage(wxTreebook* book)
{
    m_PanColours = new wxPanel(book, ID_PAN_COLOURS, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               "ID_PAN_COLOURS");
    wxPanel* p = m_PanColours;
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, p, _("Colours"));
    wxWindow* b = box->GetStaticBox();
    m_LstColours = new wxListCtrl(b, ID_LST_COLOURS, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "ID_LST_COLOURS");
    m_LstColours->SetMinSize(wxSize(300, 150));
    m_BtnColoursSet = NewButton(b, ZVN_ID(ID_BTN_COLOURS_SET), _("Set"));
    m_BtnColoursReset = NewButton(b, ZVN_ID(ID_BTN_COLOURS_RESET), _("Reset"));
    m_BtnColoursResetAll = NewButton(b, ZVN_ID(ID_BTN_COLOURS_RESET_ALL), _("Reset All"));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (wxButton* button : {m_BtnColoursSet, m_BtnColoursReset, m_BtnColoursResetAll})
        buttons->Add(button, 0, wxBOTTOM | wxEXPAND, 5);
    buttons->AddStretchSpacer();
    box->Add(m_LstColours, 1, wxALL | wxEXPAND, 5);
    box->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    p->SetSizer(sizer);
    return p;
}

bool ConfigDlg::LoadColoursPage()
{
    return true;
}

// The colours are not written yet: the group stays as stored.
void ConfigDlg::StoreColoursPage(SettingsWriter&) {}

// The dialog keeps the desktop theme until the colours are edited here.
void ConfigDlg::ApplyColours() {}

void ConfigDlg::OnLstColoursActivated(wxListEvent&) {}
void ConfigDlg::OnBtnColoursSet(wxCommandEvent&) {}
void ConfigDlg::OnBtnColoursReset(wxCommandEvent&) {}
void ConfigDlg::OnBtnColoursResetAll(wxCommandEvent&) {}
