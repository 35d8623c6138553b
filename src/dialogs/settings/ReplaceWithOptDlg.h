// A small dialog that asks for a search text, a replacement and up to four
// yes/no options whose labels the caller chooses. It searches nothing: the
// caller hands in its check, reads the texts and options after OK and does
// the work (the ignores page replaces text inside the patterns of its
// rules). The search field has the focus when it opens.
#pragma once

#include <functional>

#include <wx/dialog.h>

#include "DlgSettings.h"

class wxCheckBox;
class wxCommandEvent;
class wxTextCtrl;

class ReplaceWithOptDlg : public wxDialog, public DlgSettings
{
public:
    explicit ReplaceWithOptDlg(wxWindow* parent);
    ~ReplaceWithOptDlg() override;

    // Index 0 to 3: on shows, enables and ticks the box, off hides,
    // disables and unticks it; the label becomes the given text. Other
    // indexes change nothing.
    void SetOption(int index, bool on, const wxString& label);
    // True when the box of that index is enabled and ticked.
    bool IsOptionChecked(int index) const;

    // As typed, blanks at either end included.
    wxString GetSearchFor() const;
    wxString GetReplaceWith() const;
    // Asked on OK and on Enter, when the getters give what the user typed;
    // false keeps the dialog open with it (the check tells the user why).
    using Check = std::function<bool()>;
    void SetCheck(Check check) { m_check = std::move(check); }

    static const long ID_TXT_SEARCH_FOR;
    static const long ID_TXT_REPLACE_WITH;
    static const long ID_CHK_OPT_1;
    static const long ID_CHK_OPT_2;
    static const long ID_CHK_OPT_3;
    static const long ID_CHK_OPT_4;

private:
    void OnTxtEnter(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    Check m_check;
    wxTextCtrl* m_txtSearchFor = nullptr;
    wxTextCtrl* m_txtReplaceWith = nullptr;
    wxCheckBox* m_chkOption[4] = {};
};
