// The modal dialog in which the user picks the item whose settings are
// copied onto a target item. It only offers the choice and hands back the
// chosen item's GUID; the main window does the copying.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include "DlgSettings.h"

class wxChoice;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

class CopySettingsFromDlg : public wxDialog, public DlgSettings
{
public:
    CopySettingsFromDlg(wxWindow* parent, const wxString& targetGuid);
    ~CopySettingsFromDlg() override;

    // The chosen item's GUID; empty when there was no other item.
    wxString GetSelectedGUID() const { return m_selectedGuid; }

    static const long ID_CHO_ITEMS;
    static const long ID_TXT_ITEM_ADDR;

private:
    void OnChoItems(wxCommandEvent& event);

    wxChoice* m_choItems = nullptr;
    wxTextCtrl* m_txtItemAddr = nullptr;
    wxString m_selectedGuid;
    wxArrayString m_guids;
    wxArrayString m_addresses;
    wxArrayString m_descriptions;
};
