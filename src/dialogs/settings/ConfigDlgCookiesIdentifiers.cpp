// The "Cookies" and "Identifiers" pages: the global cookies and the user
// agent identifiers per domain, two lists of name and value pairs.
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

namespace
{
// A list that takes the room beside a column of its "Add" and "Remove"
// buttons, which sit at the top.
wxStaticBoxSizer* ListWithButtons(wxPanel* panel, const wxString& title, wxListCtrl*& list, long listId,
                                  const char* listName, wxButton*& add, long addId, const char* addName,
                                  wxButton*& remove, long removeId, const char* removeName)
{
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, panel, title);
    wxWindow* b = box->GetStaticBox();
    list = new wxListCtrl(b, listId, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_ALIGN_LEFT | wxLC_NO_SORT_HEADER | wxWANTS_CHARS,
                          wxDefaultValidator, listName);
    list->SetMinSize(wxSize(300, 150));
    add = NewButton(b, addId, addName, _("Add"));
    remove = NewButton(b, removeId, removeName, _("Remove"));
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(add, 0, wxBOTTOM | wxEXPAND, 5);
    buttons->Add(remove, 0, wxEXPAND);
    buttons->AddStretchSpacer();
    box->Add(list, 1, wxALL | wxEXPAND, 5);
    box->Add(buttons, 0, wxTOP | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    panel->SetSizer(sizer);
    return box;
}
} // namespace

wxPanel* ConfigDlg::BuildCookiesPage(wxTreebook* book)
{
    m_PanCookies = new wxPanel(book, ID_PAN_COOKIES, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                               "ID_PAN_COOKIES");
    ListWithButtons(m_PanCookies, _("Global cookies"), m_LstCookies, ZVN_ID(ID_LST_COOKIES), m_BtnAddCookie,
                    ZVN_ID(ID_BTN_ADD_COOKIE), m_BtnRemoveCookie, ZVN_ID(ID_BTN_REMOVE_COOKIE));
    return m_PanCookies;
}

wxPanel* ConfigDlg::BuildIdentifiersPage(wxTreebook* book)
{
    m_PanIdentifiers = new wxPanel(book, ID_PAN_IDENTIFIERS, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL, "ID_PAN_IDENTIFIERS");
    ListWithButtons(m_PanIdentifiers, _("Domain-based identifiers"), m_LstIdentifiers,
                    ZVN_ID(ID_LST_IDENTIFIERS), m_BtnAddIdentifier, ZVN_ID(ID_BTN_ADD_IDENTIFIER),
                    m_BtnRemoveIdentifier, ZVN_ID(ID_BTN_REMOVE_IDENTIFIER));
    return m_PanIdentifiers;
}

bool ConfigDlg::LoadCookiesPage()
{
    return true;
}

bool ConfigDlg::LoadIdentifiersPage()
{
    return true;
}

// The lists are not written yet: their groups stay as stored.
void ConfigDlg::StoreCookiesPage(SettingsWriter&) {}
void ConfigDlg::StoreIdentifiersPage(SettingsWriter&) {}

void ConfigDlg::OnLstCookiesActivated(wxListEvent&) {}
void ConfigDlg::OnLstCookiesKeyDown(wxListEvent&) {}
void ConfigDlg::OnBtnAddCookie(wxCommandEvent&) {}
void ConfigDlg::OnBtnRemoveCookie(wxCommandEvent&) {}
void ConfigDlg::OnLstIdentifiersActivated(wxListEvent&) {}
void ConfigDlg::OnLstIdentifiersKeyDown(wxListEvent&) {}
void ConfigDlg::OnBtnAddIdentifier(wxCommandEvent&) {}
void ConfigDlg::OnBtnRemoveIdentifier(wxCommandEvent&) {}
