/*
 * Builds the two text fields and the OK and Cancel buttons in the constructor, and keeps the
 * cookie only as the text in those fields. A press of OK runs the caller's check first, and an
 * accepted pair goes on to the dialog's own closing. DlgSettings is called at the end of
 * construction and again on destruction, while the window still exists.
 */
#include "CookieDlg.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "SettingsControls.h"
#include "WholeTextField.h"

const long CookieDlg::ID_TXT_COOKIE_NAME = wxNewId();
const long CookieDlg::ID_TXT_COOKIE_VALUE = wxNewId();

CookieDlg::CookieDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Setup cookie and value"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "wxID_ANY"),
      DlgSettings("CookieDlg")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const auto field = [this, top](const wxString& label, long id, const char* name, const wxString& tip)
    {
        top->Add(new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY"), 0,
                 wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 5);
        wxTextCtrl* text = NewWholeTextCtrl(this, id, 0, name);
        text->SetMinSize(wxSize(200, -1));
        text->SetToolTip(tip);
        top->Add(text, 0, wxALL | wxEXPAND, 5);
        return text;
    };
    m_TxtCookieName = field(_("Cookie name:"), ID_TXT_COOKIE_NAME, "ID_TXT_COOKIE_NAME",
                            _("This is the name of the cookie to be set..."));
    m_TxtCookieValue = field(_("Cookie value:"), ID_TXT_COOKIE_VALUE, "ID_TXT_COOKIE_VALUE",
                             _("This is the value of the cookie to be set..."));

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    SetSizer(top);
    // Fits the window to the sizer and makes that its minimum size, so the controls must all be
    // added before.
    top->SetSizeHints(this);
    SettingsControls::StartIn(this, m_TxtCookieName);
    Bind(wxEVT_BUTTON, &CookieDlg::OnOK, this, wxID_OK);
    Load(this);
}

void CookieDlg::OnOK(wxCommandEvent& event)
{
    // With no check set, any pair passes; calling an empty std::function would throw.
    if (m_check && !m_check(GetName(), GetValue()))
        return;
    // Hands the click on to wxDialog, whose handler closes the window; without it OK would seem
    // dead.
    event.Skip();
}

CookieDlg::~CookieDlg()
{
    CaptureGeometry(this);
}

wxString CookieDlg::GetName() const
{
    return m_TxtCookieName->GetValue();
}

wxString CookieDlg::GetValue() const
{
    return m_TxtCookieValue->GetValue();
}

void CookieDlg::SetName(const wxString& name)
{
    // ChangeValue, unlike SetValue, sends no text event.
    m_TxtCookieName->ChangeValue(name);
}

void CookieDlg::SetValue(const wxString& value)
{
    m_TxtCookieValue->ChangeValue(value);
}
