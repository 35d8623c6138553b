// Edits one global cookie: a name and a value. It writes nothing; the caller
// fills the fields, hands in its check, shows it and reads the fields back on
// OK. The name field has the focus when it opens.
#pragma once

#include <functional>

#include <wx/dialog.h>

#include "DlgSettings.h"

class wxTextCtrl;

class CookieDlg : public wxDialog, public DlgSettings
{
public:
    explicit CookieDlg(wxWindow* parent);
    ~CookieDlg() override;

    // As typed, blanks at either end included.
    wxString GetName() const;
    wxString GetValue() const;
    void SetName(const wxString& name);
    void SetValue(const wxString& value);
    // Asked on OK with the texts as typed; false keeps the editor open with
    // them (the check tells the user why).
    using Check = std::function<bool(const wxString& name, const wxString& value)>;
    void SetCheck(Check check) { m_check = std::move(check); }

    static const long ID_TXT_COOKIE_NAME;
    static const long ID_TXT_COOKIE_VALUE;

private:
    void OnOK(wxCommandEvent& event);

    Check m_check;
    wxTextCtrl* m_TxtCookieName = nullptr;
    wxTextCtrl* m_TxtCookieValue = nullptr;
};
