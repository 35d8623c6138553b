// The RegEx testbed: a tool window in which the user tries a regular
// expression on a text of their own with exactly the program's matching,
// replacing and filtering (RegExTrial, which calls the engine's functions).
// The RegEx settings are read whenever the window opens; the read-only box
// shows them and the three trials use them, so what is shown is what runs.
// The main window builds it once and keeps it; closing only hides it.
#pragma once

#include <wx/dialog.h>

#include "DlgSettings.h"
#include "TextFunctions.h"

class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxHyperlinkEvent;
class wxShowEvent;
class wxTextCtrl;

class RegExTestbedDlg : public wxDialog, public DlgSettings
{
public:
    explicit RegExTestbedDlg(wxWindow* parent);
    ~RegExTestbedDlg() override;

    // The settings the trials use, as last read.
    const RegExOptions& GetOptions() const { return m_options; }

    static const long ID_TXT_INPUT;
    static const long ID_TXT_REGEX;
    static const long ID_HYP_REGEX;
    static const long ID_TXT_REPLACE;
    static const long ID_CHK_LINE_BY_LINE;
    static const long ID_CHK_KEEP_ON_MATCH;
    static const long ID_TXT_RESULT;
    static const long ID_CHO_REGEX_FLAVOUR;
    static const long ID_CHK_REGEX_CASE_SENSITIVE;
    static const long ID_CHK_REGEX_SUPPORT_EOL;
    static const long ID_CHK_REGEX_NOT_BOL;
    static const long ID_CHK_REGEX_NOT_EOL;
    static const long ID_CHK_REGEX_EMPTY_MATCHES;

private:
    void CreateControls();
    // Reads the RegEx settings into the settings box and the options.
    void ReadSettings();
    // The result on success, an error box otherwise (the result stays).
    void ShowTrial(bool ok, const wxString& result, const wxString& error);

    void OnBtnMatch(wxCommandEvent& event);
    void OnBtnReplace(wxCommandEvent& event);
    void OnBtnFilter(wxCommandEvent& event);
    void OnBtnClose(wxCommandEvent& event);
    void OnHypRegex(wxHyperlinkEvent& event);
    void OnShow(wxShowEvent& event);

    wxTextCtrl* m_txtInput = nullptr;
    wxTextCtrl* m_txtRegex = nullptr;
    wxTextCtrl* m_txtReplace = nullptr;
    wxCheckBox* m_chkLineByLine = nullptr;
    wxCheckBox* m_chkKeepOnMatch = nullptr;
    wxTextCtrl* m_txtResult = nullptr;
    wxChoice* m_choRegexFlavour = nullptr;
    wxCheckBox* m_chkRegexCaseSensitive = nullptr;
    wxCheckBox* m_chkRegexSupportEol = nullptr;
    wxCheckBox* m_chkRegexNotBol = nullptr;
    wxCheckBox* m_chkRegexNotEol = nullptr;
    wxCheckBox* m_chkRegexEmptyMatches = nullptr;
    RegExOptions m_options;
};
