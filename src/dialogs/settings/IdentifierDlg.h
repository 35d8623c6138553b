// Edits one domain-based identifier: a domain and the user agent text to use
// for it. The domain choices are the hosts of the monitored items and the
// domains already in use; "Suggest" offers a common browser user agent. It
// writes nothing: the caller hands in its check and reads the fields on OK.
// The domain field has the focus when it opens.
#pragma once

#include <functional>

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
    // Asked on OK with the texts as typed; false keeps the editor open with
    // them (the check tells the user why).
    using Check = std::function<bool(const wxString& domain, const wxString& identifier)>;
    void SetCheck(Check check) { m_check = std::move(check); }

    // Selects the choice equal to the text, appending it first when there is
    // none. A choice that differs only in case is not taken for it, so the
    // field always shows the text exactly as given.
    static void SelectOrAppend(wxComboBox* combo, const wxString& text);

    static const long ID_BTN_SUGGEST_IDENTIFIER;
    static const long ID_CBO_DOMAIN;
    static const long ID_CBO_IDENTIFIER;

private:
    void OnBtnSuggestIdentifier(wxCommandEvent& event);
    // The texts pass the caller's check (or there is none).
    bool Accepted() const;
    void OnOK(wxCommandEvent& event);
    void OnTxtEnter(wxCommandEvent& event);

    Check m_check;
    wxButton* m_BtnSuggestIdentifier = nullptr;
    wxComboBox* m_CboDomain = nullptr;
    wxComboBox* m_CboIdentifier = nullptr;
};
