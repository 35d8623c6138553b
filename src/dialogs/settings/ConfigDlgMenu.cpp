// The "Menu" page: the menu accelerators and the accelerator file.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include "ConfigDlg.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;

wxPanel* ConfigDlg::BuildMenuPage(wxTreebook* book)
{
    m_PanMenu =
        new wxPanel(book, ID_PAN_MENU, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PAN_MENU");
    wxPanel* p = m_PanMenu;
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* accels = new wxStaticBoxSizer(wxVERTICAL, p, _("Menu accelerators"));
    wxWindow* a = accels->GetStaticBox();
    accels->Add(Label(a, _("Select a menu entry, modify it accordingly and hit \"Update\" to apply.")), 0,
                wxALL, 5);
    m_LstMenuAccel = new wxListView(a, ID_LST_MENU_ACCEL, wxDefaultPosition, wxSize(-1, 150),
                                    wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "ID_LST_MENU_ACCEL");
    m_LstMenuAccel->SetMinSize(wxSize(450, 150));
    accels->Add(m_LstMenuAccel, 1, wxLEFT | wxRIGHT | wxEXPAND, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_ChkMenuAccelAlt = NewCheckBox(a, ZVN_ID(ID_CHK_MENU_ACCEL_ALT), _("ALT+"));
    m_ChkMenuAccelCtrl = NewCheckBox(a, ZVN_ID(ID_CHK_MENU_ACCEL_CTRL), _("CTRL+"));
    m_ChkMenuAccelShift = NewCheckBox(a, ZVN_ID(ID_CHK_MENU_ACCEL_SHIFT), _("SHIFT+"));
    m_TxtMenuAccelKeyStr = NewTextCtrl(a, ZVN_ID(ID_TXT_MENU_ACCEL_KEY_STR), wxTE_READONLY | wxTE_CENTRE);
    m_TxtMenuAccelKeyCode = NewTextCtrl(a, ZVN_ID(ID_TXT_MENU_ACCEL_KEY_CODE), wxTE_READONLY | wxTE_CENTRE);
    m_BtnMenuAccelUpdate = NewButton(a, ZVN_ID(ID_BTN_MENU_ACCEL_UPDATE), _("Update"));
    m_BtnMenuAccelRemove = NewButton(a, ZVN_ID(ID_BTN_MENU_ACCEL_REMOVE), _("Remove"));
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_ChkMenuAccelAlt), static_cast<wxWindow*>(m_ChkMenuAccelCtrl),
          static_cast<wxWindow*>(m_ChkMenuAccelShift), static_cast<wxWindow*>(Label(a, _("Key:"))),
          static_cast<wxWindow*>(m_TxtMenuAccelKeyStr), static_cast<wxWindow*>(Label(a, _("Key code:"))),
          static_cast<wxWindow*>(m_TxtMenuAccelKeyCode), static_cast<wxWindow*>(m_BtnMenuAccelUpdate),
          static_cast<wxWindow*>(m_BtnMenuAccelRemove)})
        row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    accels->Add(row, 0, wxALL, 5);
    accels->Add(Label(a, _("Hint: If the \"Key\" field has the focus you can press the full shortcut (incl. "
                           "accelerators) to set it up.")),
                0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    sizer->Add(accels, 1, wxALL | wxEXPAND, 5);

    auto* file = new wxStaticBoxSizer(wxHORIZONTAL, p, _("Accelerator file (for menu)"));
    wxWindow* f = file->GetStaticBox();
    m_TxtAccelFile = NewTextCtrl(f, ZVN_ID(ID_TXT_ACCEL_FILE));
    m_ChkAccelFilePortable = NewCheckBox(f, ZVN_ID(ID_CHK_ACCEL_FILE_PORTABLE), _("Portable"));
    m_BtnAccelFile = NewBrowseButton(f, ZVN_ID(ID_BTN_ACCEL_FILE));
    file->Add(m_TxtAccelFile, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    file->Add(m_ChkAccelFilePortable, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    file->Add(m_BtnAccelFile, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(file, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    p->SetSizer(sizer);
    return p;
}

bool ConfigDlg::LoadMenuPage()
{
    return true;
}

// The page's keys and the accelerator file are not written yet.
void ConfigDlg::StoreMenuPage(SettingsWriter&) {}

void ConfigDlg::OnLstMenuAccelSelected(wxListEvent&) {}
void ConfigDlg::OnBtnMenuAccelUpdate(wxCommandEvent&) {}
void ConfigDlg::OnBtnMenuAccelRemove(wxCommandEvent&) {}
void ConfigDlg::OnChkAccelFilePortable(wxCommandEvent&) {}
void ConfigDlg::OnBtnAccelFile(wxCommandEvent&) {}
void ConfigDlg::OnTxtMenuAccelKeyStrKeyDown(wxKeyEvent& event)
{
    event.Skip();
}
