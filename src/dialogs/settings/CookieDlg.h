// Edits one global cookie: a name and a value. It checks nothing and writes
// nothing; the caller fills the fields, shows it and reads them back on OK.
#pragma once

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

    static const long ID_TXT_COOKIE_NAME;
    static const long ID_TXT_COOKIE_VALUE;

private:
    wxTextCtrl* m_TxtCookieName = nullptr;
    wxTextCtrl* m_TxtCookieValue = nullptr;
};
