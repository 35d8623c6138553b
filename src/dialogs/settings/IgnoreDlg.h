// The editor of one global ignore or replace rule: a notebook page for each
// of the four kinds (From-To ignore, replace, RegEx replace, RegEx filter)
// and the groups the rule applies to. The ignores page fills it through the
// setters, shows it modally and after OK reads the rule back through the
// getters and IsOnlyType; the dialog itself only checks on OK that the rule
// is complete (IgnoreEntryCheck) and touches no list and no setting.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include "DlgSettings.h"

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxCommandEvent;
class wxListBox;
class wxNotebook;
class wxPanel;
class wxTextCtrl;

class IgnoreDlg : public wxDialog, public DlgSettings
{
public:
    explicit IgnoreDlg(wxWindow* parent);
    ~IgnoreDlg() override;

    // Page 1, 2 or 3 for those kinds, page 0 for any other value.
    void SetType(int type);

    wxString GetFrom() const;
    void SetFrom(const wxString& text);
    wxString GetTo() const;
    void SetTo(const wxString& text);
    bool GetIgnoreCaseSensitive() const;
    void SetIgnoreCaseSensitive(bool on);
    // 1 keeps From, 2 To, 3 both; the ticks whether or not the boxes are
    // enabled. Setting only ticks (1 and 3 From, 2 and 3 To), never unticks.
    int GetKeep() const;
    void SetKeep(int keep);
    wxString GetSearch() const;
    void SetSearch(const wxString& text);
    wxString GetReplace() const;
    void SetReplace(const wxString& text);
    bool GetReplaceCaseSensitive() const;
    void SetReplaceCaseSensitive(bool on);
    wxString GetRegExSearch() const;
    void SetRegExSearch(const wxString& text);
    wxString GetRegExReplace() const;
    void SetRegExReplace(const wxString& text);
    wxString GetRegExFilter() const;
    void SetRegExFilter(const wxString& text);
    bool GetLineByLine() const;
    // Also enables "Keep on match" exactly when on.
    void SetLineByLine(bool on);
    bool GetKeepOnMatch() const;
    void SetKeepOnMatch(bool on);
    bool GetApplyGroupOnly() const;
    void SetApplyGroupOnly(bool on);
    // The known groups offered in the combo, with the names added there;
    // sorted by character codes.
    wxArrayString GetGroups() const;
    void SetGroups(const wxArrayString& groups);
    // The rule's groups, sorted by character codes.
    wxArrayString GetSelectedGroups() const;
    void SetSelectedGroups(const wxArrayString& groups);

    // True when the pattern of that kind (From, Search, RegEx search, RegEx
    // filter) is the only one set, by the same rule OK checks with: a
    // pattern of blanks only is not set.
    bool IsOnlyType(int type) const;

    static const long ID_NB_IGNORE_TYPE;
    static const long ID_PAN_FROM_TO;
    static const long ID_TXT_FROM;
    static const long ID_CHK_KEEP_FROM;
    static const long ID_TXT_TO;
    static const long ID_CHK_KEEP_TO;
    static const long ID_CHK_IGNORE_CASE_SENSITIVE;
    static const long ID_PAN_REPLACE;
    static const long ID_TXT_SEARCH;
    static const long ID_TXT_REPLACE;
    static const long ID_CHK_REPLACE_CASE_SENSITIVE;
    static const long ID_PAN_REGEX_REPLACE;
    static const long ID_TXT_REGEX_SEARCH;
    static const long ID_TXT_REGEX_REPLACE;
    static const long ID_PAN_REGEX_FILTER;
    static const long ID_TXT_REGEX_FILTER;
    static const long ID_CHK_REGEX_FILTER_LINE_BY_LINE;
    static const long ID_CHK_REGEX_FILTER_KEEP_ON_MATCH;
    static const long ID_CBO_GROUPS;
    static const long ID_BTN_ADD;
    static const long ID_CHK_APPLY_GROUP_ONLY;
    static const long ID_LST_GROUPS_SELECTED;
    static const long ID_BTN_REMOVE;
    static const long ID_BTN_CLEAR;

private:
    void CreateControls();
    wxPanel* CreateFromToPage();
    wxPanel* CreateReplacePage();
    wxPanel* CreateRegExReplacePage();
    wxPanel* CreateRegExFilterPage();
    wxSizer* CreateGroupPicker();
    // Both Keep boxes are enabled exactly when From and To are non-empty.
    void UpdateKeepBoxes();
    // Appends the name to the rule's groups unless it holds it (letter case
    // aside); true when appended.
    bool AddSelectedGroup(const wxString& name);
    // Adds a typed or chosen name to the rule's groups, and a typed one to
    // the known groups; false (and the user told why) for a name that
    // cannot be a group.
    bool AddGroup(const wxString& name);

    void OnTxtFrom(wxCommandEvent& event);
    void OnTxtTo(wxCommandEvent& event);
    void OnChkRegexFilterLineByLine(wxCommandEvent& event);
    void OnCboGroupsText(wxCommandEvent& event);
    void OnCboGroups(wxCommandEvent& event);
    void OnBtnAdd(wxCommandEvent& event);
    void OnLstGroupsSelected(wxCommandEvent& event);
    void OnBtnRemove(wxCommandEvent& event);
    void OnBtnClear(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnInitDialog(wxInitDialogEvent& event);

    wxNotebook* m_nbIgnoreType = nullptr;
    wxTextCtrl* m_txtFrom = nullptr;
    wxCheckBox* m_chkKeepFrom = nullptr;
    wxTextCtrl* m_txtTo = nullptr;
    wxCheckBox* m_chkKeepTo = nullptr;
    wxCheckBox* m_chkIgnoreCaseSensitive = nullptr;
    wxTextCtrl* m_txtSearch = nullptr;
    wxTextCtrl* m_txtReplace = nullptr;
    wxCheckBox* m_chkReplaceCaseSensitive = nullptr;
    wxTextCtrl* m_txtRegExSearch = nullptr;
    wxTextCtrl* m_txtRegExReplace = nullptr;
    wxTextCtrl* m_txtRegExFilter = nullptr;
    wxCheckBox* m_chkLineByLine = nullptr;
    wxCheckBox* m_chkKeepOnMatch = nullptr;
    wxComboBox* m_cboGroups = nullptr;
    wxButton* m_btnAdd = nullptr;
    wxCheckBox* m_chkApplyGroupOnly = nullptr;
    wxListBox* m_lstGroupsSelected = nullptr;
    wxButton* m_btnRemove = nullptr;
    wxButton* m_btnClear = nullptr;
    // Trimmed on both sides: the combo's text after its last text event and
    // the item of its last selection event.
    wxString m_typedGroup;
    wxString m_chosenGroup;
    // A group was typed (or chosen) since the last "Add": OK takes it as
    // added.
    bool m_groupPending = false;
};
