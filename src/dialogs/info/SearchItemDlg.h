// The item search dialog: asks for a search text and the item fields to
// search in (address, description, alternative address, GUID) and hands them
// back untouched; the main window searches its list itself. An empty text
// cannot be confirmed.
#pragma once

#include <wx/dialog.h>

#include "DlgSettings.h"

class wxCheckBox;
class wxCommandEvent;
class wxTextCtrl;

class SearchItemDlg : public wxDialog, public DlgSettings
{
public:
    // Field numbers of IsSearchIn.
    enum Field
    {
        FIELD_ADDRESS = 0,
        FIELD_DESCRIPTION = 1,
        FIELD_ALT_ADDRESS = 2,
        FIELD_GUID = 3
    };

    SearchItemDlg(wxWindow* parent, const wxString& searchText, bool inAddress, bool inDescription,
                  bool inAltAddress, bool inGuid);
    ~SearchItemDlg() override;

    // As typed, blanks at either end included.
    wxString GetSearchText() const;
    // False for a number outside 0 to 3.
    bool IsSearchIn(int field) const;

    static const long ID_TXT_SEARCH_FOR;
    static const long ID_CHK_ADDRESS;
    static const long ID_CHK_DESCRIPTION;
    static const long ID_CHK_ALT_ADDRESS;
    static const long ID_CHK_GUID;

private:
    // An empty text cannot be confirmed: OK stays disabled, Enter does nothing.
    bool HasSearchText() const;
    void EnableOk();
    void OnTxtSearchForEnter(wxCommandEvent& event);
    void OnTxtSearchForText(wxCommandEvent& event);

    wxTextCtrl* m_txtSearchFor = nullptr;
    wxCheckBox* m_chkField[4] = {};
};
