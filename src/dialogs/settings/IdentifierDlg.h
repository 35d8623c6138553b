// Edits one domain-based identifier: a domain and the user agent text to use
// for it. The domain choices are the hosts of the monitored items and the
// domains already in use; "Suggest" offers a common browser user agent. It
// checks nothing and writes nothing: the caller reads the fields on OK.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include "DlgSettings.h"

class wxButton;
class wxComboBox;
class wxCommandEvent;

class IdentifierDlg : public wxDialog, public DlgSettings
{
public:
    explicit IdentifierDlg(wxWindow* parent);
    ~IdentifierDlg() override;

    // The text of the combo box's field, typed or chosen.
    wxString GetDomain() const;
    wxString GetIdentifier() const;

    // The items' hosts and the given domains, each text once.
    void SetDomains(const wxArrayString& domains);
    // Appends the texts in their order.
    void SetIdentifiers(const wxArrayString& identifiers);
    void SelectDomain(const wxString& domain);
    void SelectIdentifier(const wxString& identifier);

    // Selects the choice equal to the text, appending it first when there is
    // none. A choice that differs only in case is not taken for it, so the
    // field always shows the text exactly as given.
    static void SelectOrAppend(wxComboBox* combo, const wxString& text);

    static const long ID_BTN_SUGGEST_IDENTIFIER;
    static const long ID_CBO_DOMAIN;
    static const long ID_CBO_IDENTIFIER;

private:
    void OnBtnSuggestIdentifier(wxCommandEvent& event);

    wxButton* m_BtnSuggestIdentifier = nullptr;
    wxComboBox* m_CboDomain = nullptr;
    wxComboBox* m_CboIdentifier = nullptr;
};
