/*
 * Builds a dialog in which an expression is matched, replaced or used as a filter on a sample
 * text. Each of the three buttons reads the fields afresh, calls its trial function with
 * m_options, and passes the outcome to ShowTrial, which fills the result field or opens an error
 * box. ReadSettings fills m_options together with the disabled settings controls, in the
 * constructor and at each showing. The controls must therefore be created before the settings are
 * read.
 */
#include "RegExTestbedDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "AppConfigManager.h"
#include "DesktopServices.h"
#include "RegExTrial.h"
#include "WholeTextField.h"

// wxNewId hands out the numbers while the program starts, so they are not fixed values to store or
// to write into other code. The window names given in CreateControls are the stable way to find a
// control.
const long RegExTestbedDlg::ID_TXT_INPUT = wxNewId();
const long RegExTestbedDlg::ID_TXT_REGEX = wxNewId();
const long RegExTestbedDlg::ID_HYP_REGEX = wxNewId();
const long RegExTestbedDlg::ID_TXT_REPLACE = wxNewId();
const long RegExTestbedDlg::ID_CHK_LINE_BY_LINE = wxNewId();
const long RegExTestbedDlg::ID_CHK_KEEP_ON_MATCH = wxNewId();
const long RegExTestbedDlg::ID_TXT_RESULT = wxNewId();
const long RegExTestbedDlg::ID_CHO_REGEX_FLAVOUR = wxNewId();
const long RegExTestbedDlg::ID_CHK_REGEX_CASE_SENSITIVE = wxNewId();
const long RegExTestbedDlg::ID_CHK_REGEX_SUPPORT_EOL = wxNewId();
const long RegExTestbedDlg::ID_CHK_REGEX_NOT_BOL = wxNewId();
const long RegExTestbedDlg::ID_CHK_REGEX_NOT_EOL = wxNewId();
const long RegExTestbedDlg::ID_CHK_REGEX_EMPTY_MATCHES = wxNewId();

namespace
{
wxStaticText* TestbedLabel(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY");
}

wxCheckBox* CheckBox(wxWindow* parent, long id, const char* name, const wxString& label, const wxString& tip)
{
    auto* check =
        new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    check->SetToolTip(tip);
    return check;
}

// The value goes in through ChangeValue, which sends no text event; an empty value needs no call
// since the field starts empty.
wxTextCtrl* TextCtrl(wxWindow* parent, long id, const char* name, const wxString& value, long style,
                     const wxString& tip)
{
    wxTextCtrl* text = NewWholeTextCtrl(parent, id, style, name);
    if (!value.empty())
        text->ChangeValue(value);
    text->SetToolTip(tip);
    return text;
}

// The whole page is one translatable message. Changing a single character changes the key by which
// its translations are found.
wxString SamplePage()
{
    return _("<!DOCTYPE html>\n"
             "<html lang=\"en\">\n"
             "<head>\n"
             "<title>Title</title>\n"
             "<script>\n"
             "if (window.location.hostname !== \"localhost\") {\n"
             "  console.log(\"Not served from the local host.\");\n"
             "}\n"
             "</script>\n"
             "</head>\n"
             "<body>\n"
             "<h1>Heading</h1>\n"
             "<p>A link: <a href=\"https://www.wikipedia.org/\">Wikipedia</a></p>\n"
             "</body>\n"
             "</html>\n");
}
} // namespace

// The order matters: ReadSettings writes into controls that CreateControls makes, and Load is
// given the dialog once it is complete.
RegExTestbedDlg::RegExTestbedDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("RegEx testbed"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX, "wxID_ANY"),
      DlgSettings("RegExTestbedDlg")
{
    CreateControls();

    // The buttons carry standard identifiers for the sake of their placing, not their meaning: YES
    // is Match, NO is Replace, APPLY is Filter and HELP is Close. These lines, the destructor and
    // CreateControls have to agree on them.
    Bind(wxEVT_BUTTON, &RegExTestbedDlg::OnBtnMatch, this, wxID_YES);
    Bind(wxEVT_BUTTON, &RegExTestbedDlg::OnBtnReplace, this, wxID_NO);
    Bind(wxEVT_BUTTON, &RegExTestbedDlg::OnBtnFilter, this, wxID_APPLY);
    Bind(wxEVT_BUTTON, &RegExTestbedDlg::OnBtnClose, this, wxID_HELP);
    Bind(wxEVT_HYPERLINK, &RegExTestbedDlg::OnHypRegex, this, ID_HYP_REGEX);
    Bind(wxEVT_SHOW, &RegExTestbedDlg::OnShow, this);

    ReadSettings();
    Load(this);
}

// The geometry is captured here because the window still exists in this body; it is gone once the
// wxDialog base has been destroyed.
RegExTestbedDlg::~RegExTestbedDlg()
{
    Unbind(wxEVT_BUTTON, &RegExTestbedDlg::OnBtnMatch, this, wxID_YES);
    Unbind(wxEVT_BUTTON, &RegExTestbedDlg::OnBtnReplace, this, wxID_NO);
    Unbind(wxEVT_BUTTON, &RegExTestbedDlg::OnBtnFilter, this, wxID_APPLY);
    Unbind(wxEVT_BUTTON, &RegExTestbedDlg::OnBtnClose, this, wxID_HELP);
    CaptureGeometry(this);
}

// Lays out five groups from top to bottom. Only the input group has a proportion above 0 in the
// top sizer, so it alone takes up the extra height when the dialog is enlarged.
void RegExTestbedDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    // 1: the input.
    auto* inputBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Input:"));
    // Controls inside a static box sizer are made children of its box, not of the dialog; the
    // result and settings groups do the same.
    m_txtInput = TextCtrl(inputBox->GetStaticBox(), ID_TXT_INPUT, "ID_TXT_INPUT", SamplePage(),
                          wxTE_MULTILINE, _("Enter the input text to parse/apply regex on..."));
    // Only the width is given; -1 leaves the height to the control. SetSizeHints at the end takes
    // this width into the dialog's minimum size.
    m_txtInput->SetMinSize(wxSize(350, -1));
    inputBox->Add(m_txtInput, 1, wxEXPAND);
    top->Add(inputBox, 1, wxALL | wxEXPAND, 5);

    // 2: expression, replacement and filter options.
    auto* grid = new wxFlexGridSizer(3, 3, 5, 5);
    // Columns count from 0, so it is the middle one, with the input fields, that widens with the
    // dialog.
    grid->AddGrowableCol(1);
    grid->Add(TestbedLabel(this, _("RegEx:")), 0, wxALIGN_CENTER_VERTICAL);
    m_txtRegex = TextCtrl(this, ID_TXT_REGEX, "ID_TXT_REGEX", wxEmptyString, 0,
                          _("Enter the regular expression (RegEx) to test..."));
    grid->Add(m_txtRegex, 1, wxEXPAND);
    // The address passes through the translation too, so a catalogue can point to another page.
    // OnHypRegex opens whatever address the control holds.
    auto* link = new wxHyperlinkCtrl(
        this, ID_HYP_REGEX, "[?]", _("https://docs.wxwidgets.org/3.2/overview_resyntax.html"),
        wxDefaultPosition, wxDefaultSize, wxHL_ALIGN_LEFT | wxHL_CONTEXTMENU, "ID_HYP_REGEX");
    link->SetToolTip(_("This link opens a webpage that explains the syntax of the RegEx flavour used."));
    grid->Add(link, 0, wxALIGN_CENTER_VERTICAL);

    grid->Add(TestbedLabel(this, _("Replace:")), 0, wxALIGN_CENTER_VERTICAL);
    m_txtReplace = TextCtrl(this, ID_TXT_REPLACE, "ID_TXT_REPLACE", wxEmptyString, 0,
                            _("Enter the replace string to test..."));
    grid->Add(m_txtReplace, 1, wxEXPAND);
    // Fills the third cell of this row. The grid places items strictly in sequence, so without it
    // the "Filter:" label would land here and shift everything after it.
    grid->AddSpacer(0);

    grid->Add(TestbedLabel(this, _("Filter:")), 0, wxALIGN_CENTER_VERTICAL);
    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    m_chkLineByLine =
        CheckBox(this, ID_CHK_LINE_BY_LINE, "ID_CHK_LINE_BY_LINE", _("Line-by-line"), wxEmptyString);
    m_chkKeepOnMatch =
        CheckBox(this, ID_CHK_KEEP_ON_MATCH, "ID_CHK_KEEP_ON_MATCH", _("Keep on match"), wxEmptyString);
    filterRow->Add(m_chkLineByLine, 1, wxALIGN_CENTER_VERTICAL);
    filterRow->Add(m_chkKeepOnMatch, 1, wxALIGN_CENTER_VERTICAL);
    grid->Add(filterRow, 1, wxEXPAND);
    grid->AddSpacer(0);
    top->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    // 3: the result.
    auto* resultBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Result:"));
    // Read-only applies to the user; ShowTrial can still replace the text from code.
    m_txtResult = TextCtrl(resultBox->GetStaticBox(), ID_TXT_RESULT, "ID_TXT_RESULT", wxEmptyString,
                           wxTE_MULTILINE | wxTE_READONLY,
                           _("Shows the result after \"Test\" has been pressed/performed."));
    resultBox->Add(m_txtResult, 1, wxEXPAND);
    auto* note = TestbedLabel(resultBox->GetStaticBox(),
                              _("Note: To get more info, enable debugging and inspect the log."));
    note->SetToolTip(_("RegEx (content filter) debugging can be enabled in the configuration.\n"
                       "This will result in a detailed reporting to the logs.\n"
                       "Also, you must enable to show operations in the logs."));
    resultBox->Add(note, 0, wxTOP | wxEXPAND, 5);
    top->Add(resultBox, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    // 4: the settings the trials use, read-only.
    auto* settingsBox = new wxStaticBoxSizer(
        wxVERTICAL, this, _("RegEx settings (read-only, to be changed in configuration):"));
    wxWindow* box = settingsBox->GetStaticBox();
    // Two rows of four cells: a label, the flavour and two check boxes, then a label and three
    // check boxes. The loop below lets columns 1 to 3 grow and keeps the label column at its own
    // width.
    auto* settingsGrid = new wxFlexGridSizer(2, 4, 5, 5);
    for (int column = 1; column < 4; ++column)
        settingsGrid->AddGrowableCol(column);
    settingsGrid->Add(TestbedLabel(box, _("Compile flavour:")), 0, wxALIGN_CENTER_VERTICAL);
    // ReadSettings casts the flavour setting straight to an index into this list, so the order
    // must follow the setting's numbers: 0 shows Basic, 1 Extended and 2 Advanced.
    const wxString flavours[] = {_("Basic"), _("Extended"), _("Advanced")};
    m_choRegexFlavour = new wxChoice(box, ID_CHO_REGEX_FLAVOUR, wxDefaultPosition, wxDefaultSize, 3, flavours,
                                     0, wxDefaultValidator, "ID_CHO_REGEX_FLAVOUR");
    m_choRegexFlavour->SetToolTip(_("Select one of the RegEx flavours offered. The default and the also "
                                    "recommended flavour is \"Extended\"."));
    settingsGrid->Add(m_choRegexFlavour, 1, wxEXPAND);
    m_chkRegexCaseSensitive = CheckBox(
        box, ID_CHK_REGEX_CASE_SENSITIVE, "ID_CHK_REGEX_CASE_SENSITIVE", _("Case sensitive"),
        _("Enable to enforce that RegEx queries are always case-sensitive (applied to ignores and filter)."));
    settingsGrid->Add(m_chkRegexCaseSensitive, 0, wxALIGN_CENTER_VERTICAL);
    m_chkRegexSupportEol = CheckBox(
        box, ID_CHK_REGEX_SUPPORT_EOL, "ID_CHK_REGEX_SUPPORT_EOL", _("Support EOL"),
        _("If enabled \\\n is special: It is not matched by . and ^ and $ always match after/before it."));
    settingsGrid->Add(m_chkRegexSupportEol, 0, wxALIGN_CENTER_VERTICAL);

    settingsGrid->Add(TestbedLabel(box, _("Match options:")), 0, wxALIGN_CENTER_VERTICAL);
    m_chkRegexNotBol = CheckBox(box, ID_CHK_REGEX_NOT_BOL, "ID_CHK_REGEX_NOT_BOL", _("'^' Not BOL"),
                                _("'^' doesn't match at the start of line."));
    settingsGrid->Add(m_chkRegexNotBol, 0, wxALIGN_CENTER_VERTICAL);
    m_chkRegexNotEol = CheckBox(box, ID_CHK_REGEX_NOT_EOL, "ID_CHK_REGEX_NOT_EOL", _("'$' Not EOL"),
                                _("'$' doesn't match at the end of line."));
    settingsGrid->Add(m_chkRegexNotEol, 0, wxALIGN_CENTER_VERTICAL);
    m_chkRegexEmptyMatches = CheckBox(
        box, ID_CHK_REGEX_EMPTY_MATCHES, "ID_CHK_REGEX_EMPTY_MATCHES", _("Empty matches"),
        _("Accept empty string as a valid match. Otherwise, do not accept empty matches as being valid.\n"
          "In the latter case, if the regex matches an empty string, try alternatives, if there are any, or "
          "fail."));
    settingsGrid->Add(m_chkRegexEmptyMatches, 0, wxALIGN_CENTER_VERTICAL);
    // Disabled controls can still be set from code, which ReadSettings relies on. The casts give
    // the braced list one common element type; with the different control types the loop wouldn't
    // compile.
    for (wxWindow* control :
         {static_cast<wxWindow*>(m_choRegexFlavour), static_cast<wxWindow*>(m_chkRegexCaseSensitive),
          static_cast<wxWindow*>(m_chkRegexSupportEol), static_cast<wxWindow*>(m_chkRegexNotBol),
          static_cast<wxWindow*>(m_chkRegexNotEol), static_cast<wxWindow*>(m_chkRegexEmptyMatches)})
        control->Disable();
    settingsBox->Add(settingsGrid, 1, wxEXPAND);
    top->Add(settingsBox, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    // 5: the buttons, placed by their standard identifiers.
    auto* buttons = new wxStdDialogButtonSizer();
    // AddButton only sorts a button into its role by identifier, and Realize then lays the buttons
    // out in the platform's order. Realize must therefore come after the last AddButton, and the
    // order of these calls doesn't decide the order on the screen.
    buttons->AddButton(new wxButton(this, wxID_YES, _("Match")));
    buttons->AddButton(new wxButton(this, wxID_NO, _("Replace")));
    buttons->AddButton(new wxButton(this, wxID_APPLY, _("Filter")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("Close")));
    buttons->Realize();
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);

    SetSizer(top);
    // Fits the dialog to its contents and makes that its minimum size, so it has to come after
    // everything has been added.
    top->SetSizeHints(this);
}

// Updates the display and the options in one go, so the two can't drift apart. Add a new setting
// to both: a control that is set here but missing from the options would show something the trials
// don't use.
void RegExTestbedDlg::ReadSettings()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    m_choRegexFlavour->SetSelection(static_cast<int>(settings->GetRegExFlavour()));
    m_chkRegexCaseSensitive->SetValue(settings->GetRegExCaseSensitive());
    m_chkRegexSupportEol->SetValue(settings->GetRegExSupportEOL());
    m_chkRegexNotBol->SetValue(settings->GetRegExNotBOL());
    m_chkRegexNotEol->SetValue(settings->GetRegExNotEOL());
    m_chkRegexEmptyMatches->SetValue(settings->GetRegExEmptyMatches());
    // The trials work with this copy and never read the disabled controls. A setting changed while
    // the dialog is open takes effect at its next showing.
    m_options = RegExOptions::FromSettings();
}

// Shared end of the three trials. After a failure the field still holds the text of the last
// successful trial, so it may belong to an earlier expression.
void RegExTestbedDlg::ShowTrial(bool ok, const wxString& result, const wxString& error)
{
    if (ok)
        m_txtResult->ChangeValue(result);
    else
        ShowMessageBox(QuoteInBox(error, {m_txtRegex->GetValue(), m_txtReplace->GetValue()}),
                       _("Zelvanor Error"), wxOK | wxICON_ERROR, this);
}

void RegExTestbedDlg::OnBtnMatch(wxCommandEvent& /*event*/)
{
    const RegExTrialResult trial = TryMatch(m_txtInput->GetValue(), m_txtRegex->GetValue(), m_options);
    ShowTrial(trial.ok, trial.result, trial.error);
}

void RegExTestbedDlg::OnBtnReplace(wxCommandEvent& /*event*/)
{
    const RegExTrialResult trial =
        TryReplace(m_txtInput->GetValue(), m_txtRegex->GetValue(), m_txtReplace->GetValue(), m_options);
    ShowTrial(trial.ok, trial.result, trial.error);
}

// The call resolves to the free function for trials. Line-by-line and keep-on-match are read for
// this button only; Match and Replace take no notice of them.
void RegExTestbedDlg::OnBtnFilter(wxCommandEvent& /*event*/)
{
    const RegExTrialResult trial =
        TryFilter(m_txtInput->GetValue(), m_txtRegex->GetValue(), m_chkLineByLine->GetValue(),
                  m_chkKeepOnMatch->GetValue(), m_options);
    ShowTrial(trial.ok, trial.result, trial.error);
}

// The argument false lets a close handler veto. The default handling of wxDialog hides the window
// and doesn't destroy it, so the entered texts and the last result are there at the next opening.
void RegExTestbedDlg::OnBtnClose(wxCommandEvent& /*event*/)
{
    Close(false);
}

// The event isn't skipped, which counts as handled; otherwise the hyperlink control would open the
// address itself as well.
void RegExTestbedDlg::OnHypRegex(wxHyperlinkEvent& event)
{
    // Through the desktop seam, not the toolkit's own launch.
    DesktopServices::Get().LaunchDefaultBrowser(event.GetURL());
}

// The event arrives for hiding as well as for showing, and only showing reads the settings.
void RegExTestbedDlg::OnShow(wxShowEvent& event)
{
    // Each opening shows, and then uses, the settings as they are now.
    if (event.IsShown())
        ReadSettings();
    // Passes the event on, so that other handlers for showing and hiding still get it.
    event.Skip();
}
