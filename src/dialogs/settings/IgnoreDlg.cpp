// The rule editor's window: the four pages, the group picker and the
// buttons; values and checks live in IgnoreDlgValues.cpp, the group picker's
// handlers in IgnoreDlgGroups.cpp.
#include "IgnoreDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "WholeTextField.h"

// These ids are drawn during static initialisation, so they are not compile-time constants and
// cannot serve as case labels. The constructor binds its handlers by them, so a control and its
// Bind call must use the same one.
const long IgnoreDlg::ID_NB_IGNORE_TYPE = wxNewId();
const long IgnoreDlg::ID_PAN_FROM_TO = wxNewId();
const long IgnoreDlg::ID_TXT_FROM = wxNewId();
const long IgnoreDlg::ID_CHK_KEEP_FROM = wxNewId();
const long IgnoreDlg::ID_TXT_TO = wxNewId();
const long IgnoreDlg::ID_CHK_KEEP_TO = wxNewId();
const long IgnoreDlg::ID_CHK_IGNORE_CASE_SENSITIVE = wxNewId();
const long IgnoreDlg::ID_PAN_REPLACE = wxNewId();
const long IgnoreDlg::ID_TXT_SEARCH = wxNewId();
const long IgnoreDlg::ID_TXT_REPLACE = wxNewId();
const long IgnoreDlg::ID_CHK_REPLACE_CASE_SENSITIVE = wxNewId();
const long IgnoreDlg::ID_PAN_REGEX_REPLACE = wxNewId();
const long IgnoreDlg::ID_TXT_REGEX_SEARCH = wxNewId();
const long IgnoreDlg::ID_TXT_REGEX_REPLACE = wxNewId();
const long IgnoreDlg::ID_PAN_REGEX_FILTER = wxNewId();
const long IgnoreDlg::ID_TXT_REGEX_FILTER = wxNewId();
const long IgnoreDlg::ID_CHK_REGEX_FILTER_LINE_BY_LINE = wxNewId();
const long IgnoreDlg::ID_CHK_REGEX_FILTER_KEEP_ON_MATCH = wxNewId();
const long IgnoreDlg::ID_CBO_GROUPS = wxNewId();
const long IgnoreDlg::ID_BTN_ADD = wxNewId();
const long IgnoreDlg::ID_CHK_APPLY_GROUP_ONLY = wxNewId();
const long IgnoreDlg::ID_LST_GROUPS_SELECTED = wxNewId();
const long IgnoreDlg::ID_BTN_REMOVE = wxNewId();
const long IgnoreDlg::ID_BTN_CLEAR = wxNewId();

namespace
{
// The parent window owns the label and deletes it, as it does with the controls from the helpers
// below; callers need not keep the pointer.
wxStaticText* IgnoreLabel(wxWindow* parent, const wxString& text)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY");
}

// The minimum width of 260 feeds into the sizer's minimum size, and so into the smallest size the
// dialog can take; -1 leaves the height to the control.
wxTextCtrl* Text(wxWindow* parent, long id, const char* name, const wxString& tip)
{
    wxTextCtrl* text = NewWholeTextCtrl(parent, id, 0, name);
    text->SetMinSize(wxSize(260, -1));
    text->SetToolTip(tip);
    return text;
}

// SetValue sends no checkbox event, so the initial tick triggers no handler. A box whose enabled
// state depends on other controls must be set up by the caller, as the Keep boxes and "Keep on
// match" are.
wxCheckBox* Check(wxWindow* parent, long id, const char* name, const wxString& label, const wxString& tip,
                  bool ticked)
{
    auto* check =
        new wxCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    check->SetToolTip(tip);
    check->SetValue(ticked);
    return check;
}

// The button starts disabled, because at first there is no name to add and no group to remove. The
// group handlers and SetSelectedGroups enable the buttons later; a new button made here stays grey
// until some code enables it.
wxButton* Button(wxWindow* parent, long id, const char* name, const wxString& label, const wxString& tip)
{
    auto* button =
        new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
    button->SetToolTip(tip);
    button->Disable();
    return button;
}

// A grid of label / text rows whose text column grows.
wxFlexGridSizer* TextGrid()
{
    // Zero rows means that the row count follows from the cells added: six cells in three columns
    // make two rows. Column 1 is the middle one, with the text field; the third holds the Keep
    // box.
    auto* grid = new wxFlexGridSizer(0, 3, 5, 5);
    grid->AddGrowableCol(1);
    return grid;
}

// wxTAB_TRAVERSAL lets the Tab key move between the controls on the page.
wxPanel* Page(wxWindow* parent, long id, const char* name)
{
    return new wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name);
}

// A function rather than a constant, because _() looks up the translation at the moment it runs; a
// constant at namespace scope would be set before the program has chosen its language. Both RegEx
// pages show this text.
wxString RegExOptionsNote()
{
    return _("RegEx options can be setup under configuration > misc.");
}
} // namespace

// The controls are built before any handler is bound, so events raised during construction do not
// reach handlers that use members not yet set. The caller then fills in the rule through the
// setters before showing the dialog.
IgnoreDlg::IgnoreDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Setup ignore/replace definition"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "wxID_ANY"),
      DlgSettings("IgnoreDlg")
{
    CreateControls();

    // These two fire when the user edits the fields. SetFrom and SetTo change the text without an
    // event and update the Keep boxes themselves.
    Bind(wxEVT_TEXT, &IgnoreDlg::OnTxtFrom, this, ID_TXT_FROM);
    Bind(wxEVT_TEXT, &IgnoreDlg::OnTxtTo, this, ID_TXT_TO);
    Bind(wxEVT_CHECKBOX, &IgnoreDlg::OnChkRegexFilterLineByLine, this, ID_CHK_REGEX_FILTER_LINE_BY_LINE);
    // The combo reports typing and choosing through separate events, and the two names are stored
    // separately; OnBtnAdd prefers the typed one and falls back on the chosen one.
    Bind(wxEVT_TEXT, &IgnoreDlg::OnCboGroupsText, this, ID_CBO_GROUPS);
    Bind(wxEVT_COMBOBOX, &IgnoreDlg::OnCboGroups, this, ID_CBO_GROUPS);
    Bind(wxEVT_BUTTON, &IgnoreDlg::OnBtnAdd, this, ID_BTN_ADD);
    Bind(wxEVT_LISTBOX, &IgnoreDlg::OnLstGroupsSelected, this, ID_LST_GROUPS_SELECTED);
    Bind(wxEVT_BUTTON, &IgnoreDlg::OnBtnRemove, this, ID_BTN_REMOVE);
    Bind(wxEVT_BUTTON, &IgnoreDlg::OnBtnClear, this, ID_BTN_CLEAR);
    // OnOK does not skip the event, so wxDialog's own OK handling does not run and the dialog
    // closes only where OnOK ends it.
    Bind(wxEVT_BUTTON, &IgnoreDlg::OnOK, this, wxID_OK);
    // This event comes when the dialog is about to be shown, after the caller's SetType, so the
    // focus can go to the page that was selected.
    Bind(wxEVT_INIT_DIALOG, &IgnoreDlg::OnInitDialog, this);

    Load(this);
}

IgnoreDlg::~IgnoreDlg()
{
    // The arguments must match the Bind call in the constructor, since Unbind finds the handler by
    // them.
    Unbind(wxEVT_BUTTON, &IgnoreDlg::OnOK, this, wxID_OK);
    // Has to happen in this destructor: the window still exists here, while the wxDialog base
    // destructor that follows takes it down.
    CaptureGeometry(this);
}

// Stacks the notebook, the group picker and the buttons from top to bottom. The group picker sits
// outside the notebook because groups apply to a rule of any of the four kinds.
void IgnoreDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    // Must exist before the Create...Page calls, which use m_nbIgnoreType as the parent of their
    // panels.
    m_nbIgnoreType =
        new wxNotebook(this, ID_NB_IGNORE_TYPE, wxDefaultPosition, wxDefaultSize, 0, "ID_NB_IGNORE_TYPE");
    // The page order is also the numbering of the rule kinds: 0 From-To, 1 replace, 2 RegEx
    // replace, 3 RegEx filter. SetType, IsOnlyType and OnInitDialog rely on it, so a page that is
    // moved or inserted means changing all three.
    m_nbIgnoreType->AddPage(CreateFromToPage(), _("From-To Ignore"), true);
    m_nbIgnoreType->AddPage(CreateReplacePage(), _("Replace"));
    m_nbIgnoreType->AddPage(CreateRegExReplacePage(), _("RegEx Replace (Ignore)"));
    m_nbIgnoreType->AddPage(CreateRegExFilterPage(), _("RegEx Filter"));
    // Proportion 1 gives the notebook the extra height when the dialog is enlarged; the other rows
    // are added with 0 and keep theirs.
    top->Add(m_nbIgnoreType, 1, wxALL | wxEXPAND, 5);

    top->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "wxID_ANY"),
             0, wxLEFT | wxRIGHT | wxEXPAND, 5);
    top->Add(IgnoreLabel(this, _("Setup groups where this ignore/replace pattern applies to:")), 0,
             wxALL | wxEXPAND, 5);
    top->Add(CreateGroupPicker(), 0, wxLEFT | wxRIGHT | wxEXPAND, 5);
    top->Add(
        IgnoreLabel(this, _("Note: If no group is assigned, the ignore/replace pattern is always applied.")),
        0, wxALL | wxEXPAND, 5);
    top->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "wxID_ANY"),
             0, wxLEFT | wxRIGHT | wxEXPAND, 5);

    // Creates buttons with the standard ids. The wxID_OK click arrives at OnOK, while Cancel has
    // no handler here and is left to wxDialog.
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    SetSizer(top);
    // Fits the dialog to its contents and makes that size the minimum, so the user cannot shrink
    // it until controls are cut off.
    top->SetSizeHints(this);
}

// Lays out two rows of label, text and Keep box, with the case option below the grid so that its
// long label does not widen a column.
wxPanel* IgnoreDlg::CreateFromToPage()
{
    wxPanel* page = Page(m_nbIgnoreType, ID_PAN_FROM_TO, "ID_PAN_FROM_TO");
    auto* grid = TextGrid();

    wxStaticText* fromLabel = IgnoreLabel(page, _("Ignore (from):"));
    fromLabel->SetToolTip(
        _("Either the string between \"From\" and \"To\" is being ignored or all occurrences "
          "of \"From\", in case \"To\" is empty."));
    m_txtFrom =
        Text(page, ID_TXT_FROM, "ID_TXT_FROM",
             _("Anything between this string and \"To\" is ignored, or every occurrence of this string "
               "when \"To\" is empty."));
    m_chkKeepFrom =
        Check(page, ID_CHK_KEEP_FROM, "ID_CHK_KEEP_FROM", _("Keep \"From\""),
              _("The default behaviour is to ignore anything between \"From\" and \"To\", including "
                "\"From\".\nThis option enables to only ignore content after \"From\", thus, keeping "
                "the \"From\" string."),
              false);
    // Matches what UpdateKeepBoxes computes for two empty fields; it is not called during
    // construction, so the state is set by hand here and for "Keep To".
    m_chkKeepFrom->Disable();
    // The grid fills row by row, so each row needs exactly three cells in the order label, text,
    // box; a missing one would shift all cells after it.
    grid->Add(fromLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtFrom, 1, wxEXPAND);
    grid->Add(m_chkKeepFrom, 0, wxALIGN_CENTER_VERTICAL);

    m_txtTo = Text(page, ID_TXT_TO, "ID_TXT_TO",
                   _("The string that ends the ignored stretch; \"From\" must then be set as well."));
    m_chkKeepTo =
        Check(page, ID_CHK_KEEP_TO, "ID_CHK_KEEP_TO", _("Keep \"To\""),
              _("The default behaviour is to ignore anything between \"From\" and \"To\", including "
                "\"To\".\nThis option enables to only ignore content before \"To\", thus, keeping the "
                "\"To\" string."),
              false);
    m_chkKeepTo->Disable();
    grid->Add(IgnoreLabel(page, _("...to:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtTo, 1, wxEXPAND);
    grid->Add(m_chkKeepTo, 0, wxALIGN_CENTER_VERTICAL);

    // Starts ticked, so a new rule is case sensitive unless the caller or the user changes it.
    m_chkIgnoreCaseSensitive =
        Check(page, ID_CHK_IGNORE_CASE_SENSITIVE, "ID_CHK_IGNORE_CASE_SENSITIVE",
              _("Set ignore to be case sensitive"),
              _("If enabled, \"From\" and \"To\" are matched case sensitive (the default)."), true);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL | wxEXPAND, 5);
    column->Add(m_chkIgnoreCaseSensitive, 0, wxALL, 5);
    page->SetSizer(column);
    return page;
}

wxPanel* IgnoreDlg::CreateReplacePage()
{
    wxPanel* page = Page(m_nbIgnoreType, ID_PAN_REPLACE, "ID_PAN_REPLACE");
    // Two columns instead of TextGrid's three, since these rows have no Keep box; column 1 is
    // again the text column that grows.
    auto* grid = new wxFlexGridSizer(0, 2, 5, 5);
    grid->AddGrowableCol(1);
    m_txtSearch = Text(page, ID_TXT_SEARCH, "ID_TXT_SEARCH", _("The pattern to search for and replace."));
    m_txtReplace = Text(page, ID_TXT_REPLACE, "ID_TXT_REPLACE",
                        _("The replacement; when empty, every occurrence of the pattern is removed."));
    grid->Add(IgnoreLabel(page, _("Replace:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtSearch, 1, wxEXPAND);
    grid->Add(IgnoreLabel(page, _("...with:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtReplace, 1, wxEXPAND);
    m_chkReplaceCaseSensitive =
        Check(page, ID_CHK_REPLACE_CASE_SENSITIVE, "ID_CHK_REPLACE_CASE_SENSITIVE",
              _("Set replace to be case sensitive"),
              _("If enabled, the pattern is matched case sensitive (the default)."), true);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL | wxEXPAND, 5);
    column->Add(m_chkReplaceCaseSensitive, 0, wxALL, 5);
    page->SetSizer(column);
    return page;
}

// Has no case option of its own: the compile flags for expressions come from the application's
// settings, which is where the note on the page sends the user.
wxPanel* IgnoreDlg::CreateRegExReplacePage()
{
    wxPanel* page = Page(m_nbIgnoreType, ID_PAN_REGEX_REPLACE, "ID_PAN_REGEX_REPLACE");
    auto* grid = new wxFlexGridSizer(0, 2, 5, 5);
    grid->AddGrowableCol(1);
    m_txtRegExSearch = Text(page, ID_TXT_REGEX_SEARCH, "ID_TXT_REGEX_SEARCH",
                            _("Every match of this regular expression is replaced."));
    m_txtRegExReplace = Text(page, ID_TXT_REGEX_REPLACE, "ID_TXT_REGEX_REPLACE",
                             _("The replacement; when empty, every match is removed."));
    grid->Add(IgnoreLabel(page, _("RegEx to replace:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtRegExSearch, 1, wxEXPAND);
    grid->Add(IgnoreLabel(page, _("...with:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_txtRegExReplace, 1, wxEXPAND);

    auto* notes = new wxFlexGridSizer(0, 2, 5, 5);
    notes->Add(IgnoreLabel(page, _("Note:")));
    notes->Add(IgnoreLabel(page, _("A RegEx that has multiple matches will replace all of those.")));
    // Fills the first cell of the second row, so that the next note lands in column 1 under the
    // first one; without it the text would stand under "Note:".
    notes->AddSpacer(0);
    notes->Add(IgnoreLabel(page, RegExOptionsNote()));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL | wxEXPAND, 5);
    column->Add(notes, 0, wxALL | wxEXPAND, 5);
    page->SetSizer(column);
    return page;
}

// Combines the filter expression with two boxes that depend on each other: "Keep on match" can be
// changed only while line-by-line is ticked.
wxPanel* IgnoreDlg::CreateRegExFilterPage()
{
    wxPanel* page = Page(m_nbIgnoreType, ID_PAN_REGEX_FILTER, "ID_PAN_REGEX_FILTER");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_txtRegExFilter = Text(
        page, ID_TXT_REGEX_FILTER, "ID_TXT_REGEX_FILTER",
        _("Search for any pattern matching the RegEx and ignore (remove) all others.\nThe default operation "
          "will "
          "apply the RegEx on the complete content and keep all matches, whereas line-by-line mode will "
          "tokenise "
          "the content beforehand and apply the RegEx for each line individually. Those with a match will be "
          "kept, all others will be removed.\n\nNote: In contrast to all other ignore patterns, a RegEx that "
          "does "
          "not match will result in an empty content to be monitored (or an ignored / empty line in the case "
          "of "
          "line-by-line mode)."));
    row->Add(IgnoreLabel(page, _("RegEx to filter:")), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_txtRegExFilter, 1, wxLEFT | wxEXPAND, 5);

    m_chkLineByLine = Check(
        page, ID_CHK_REGEX_FILTER_LINE_BY_LINE, "ID_CHK_REGEX_FILTER_LINE_BY_LINE",
        _("Apply RegEx line-by-line"),
        _("If enabled, the RegEx is applied for each line of the content instead of the whole content at "
          "once."),
        false);
    // Ticked although disabled at first, so switching on line-by-line starts with keeping the
    // matching lines. GetKeepOnMatch returns the tick even while the box is disabled, so its
    // result has to be read together with GetLineByLine.
    m_chkKeepOnMatch = Check(
        page, ID_CHK_REGEX_FILTER_KEEP_ON_MATCH, "ID_CHK_REGEX_FILTER_KEEP_ON_MATCH", _("Keep on match"),
        _("If enabled (and line-by-line is active), only the lines of the content that "
          "match the RegEx are kept. Otherwise the lines that match the RegEx are removed."),
        true);
    // Agrees with the unticked line-by-line box above; from here on SetLineByLine and
    // OnChkRegexFilterLineByLine keep the two in step.
    m_chkKeepOnMatch->Disable();
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);
    boxes->Add(m_chkLineByLine, 0, wxRIGHT, 10);
    boxes->Add(m_chkKeepOnMatch);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxALL | wxEXPAND, 5);
    column->Add(boxes, 0, wxALL, 5);
    column->Add(IgnoreLabel(page, _("Note:") + " " + RegExOptionsNote()), 0, wxALL, 5);
    page->SetSizer(column);
    return page;
}

// Builds three columns: the combo with "Add" and the group-only option, the list of the rule's
// groups, and the buttons that act on that list. The controls are children of the dialog; the
// returned sizer belongs to the sizer the caller adds it to.
wxSizer* IgnoreDlg::CreateGroupPicker()
{
    auto* picker = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* comboRow = new wxBoxSizer(wxHORIZONTAL);
    // The combo is not read-only, so a group that is not yet known can be typed. Its list holds
    // the known groups, not those of the rule.
    m_cboGroups = NewWholeComboBox(this, ID_CBO_GROUPS, wxCB_SORT, "ID_CBO_GROUPS");
    m_cboGroups->SetMinSize(wxSize(160, -1));
    m_cboGroups->SetToolTip(_("Choose or type the group this ignore/replace pattern applies to."));
    m_btnAdd =
        Button(this, ID_BTN_ADD, "ID_BTN_ADD", _("Add"), _("Add the group to the groups of this pattern."));
    comboRow->Add(m_cboGroups, 1, wxALIGN_CENTER_VERTICAL);
    comboRow->Add(m_btnAdd, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    // OnOK refuses a rule that has this ticked while the group list is empty, since such a rule
    // names no group to apply to.
    m_chkApplyGroupOnly = Check(
        this, ID_CHK_APPLY_GROUP_ONLY, "ID_CHK_APPLY_GROUP_ONLY", _("Apply only for a group"),
        _("All ignore patterns are applied if ignore patterns are selected/active for an item and no group "
          "for this item is selected.\nIf a group (or multiple groups) are selected for an item, only those "
          "ignore pattern(s) of the group(s) are applied.\nEnable this option if you want to apply an "
          "ignore pattern explicitly only if the group is selected for an item (i.e. not if no group is "
          "selected at all)."),
        false);
    left->Add(comboRow, 0, wxEXPAND);
    left->Add(m_chkApplyGroupOnly, 0, wxTOP, 5);
    picker->Add(left, 1, wxEXPAND);

    // wxLB_SINGLE matters to OnBtnRemove, which asks for one selected index. With wxLB_SORT a new
    // name lands at its sorted place, so code must use the index Append returns and not assume the
    // end.
    m_lstGroupsSelected =
        new wxListBox(this, ID_LST_GROUPS_SELECTED, wxDefaultPosition, wxSize(160, 90), 0, nullptr,
                      wxLB_SINGLE | wxLB_SORT, wxDefaultValidator, "ID_LST_GROUPS_SELECTED");
    m_lstGroupsSelected->SetToolTip(_("The groups this ignore/replace pattern applies to."));
    picker->Add(m_lstGroupsSelected, 1, wxLEFT | wxEXPAND, 10);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // "Remove" waits for a selected entry, "Clear" for a list that is not empty; two separate
    // conditions, so the handlers set them separately.
    m_btnRemove = Button(this, ID_BTN_REMOVE, "ID_BTN_REMOVE", _("Remove"), _("Remove the selected group."));
    m_btnClear = Button(this, ID_BTN_CLEAR, "ID_BTN_CLEAR", _("Clear"), _("Remove all groups."));
    right->Add(m_btnRemove, 0, wxEXPAND);
    right->Add(m_btnClear, 0, wxTOP | wxEXPAND, 5);
    picker->Add(right, 0, wxLEFT, 5);
    return picker;
}
