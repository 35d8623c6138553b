/*
 * Builds the search dialog, fills it from the caller's arguments and keeps OK in step with the
 * search text. Typing runs through OnTxtSearchForText to EnableOk, and Enter through
 * OnTxtSearchForEnter; both ask HasSearchText, so button and key follow one rule. The caller reads
 * the result back with GetSearchText and IsSearchIn while the dialog object still exists.
 */
#include "SearchItemDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

const long SearchItemDlg::ID_TXT_SEARCH_FOR = wxNewId();
const long SearchItemDlg::ID_CHK_ADDRESS = wxNewId();
const long SearchItemDlg::ID_CHK_DESCRIPTION = wxNewId();
const long SearchItemDlg::ID_CHK_ALT_ADDRESS = wxNewId();
const long SearchItemDlg::ID_CHK_GUID = wxNewId();

SearchItemDlg::SearchItemDlg(wxWindow* parent, const wxString& searchText, bool inAddress, bool inDescription,
                             bool inAltAddress, bool inGuid)
    : wxDialog(parent, wxID_ANY, _("Search for an item that contains..."), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "wxID_ANY"),
      DlgSettings("SearchItemDlg")
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(new wxStaticText(this, wxID_ANY, _("Find item containing:"), wxDefaultPosition,
                                    wxDefaultSize, 0, "wxID_ANY"),
                   0, wxALIGN_CENTER_VERTICAL);
    // Without wxTE_PROCESS_ENTER the control would send no wxEVT_TEXT_ENTER, and the handler bound
    // below would not run.
    m_txtSearchFor = new wxTextCtrl(this, ID_TXT_SEARCH_FOR, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxTE_PROCESS_ENTER, wxDefaultValidator, "ID_TXT_SEARCH_FOR");
    m_txtSearchFor->SetMinSize(wxSize(200, -1));
    m_txtSearchFor->SetToolTip(_("Enter the string to search for in parameters of an item."));
    searchRow->Add(m_txtSearchFor, 1, wxLEFT | wxEXPAND, 5);
    top->Add(searchRow, 0, wxALL | wxEXPAND, 5);

    top->Add(
        new wxStaticText(this, wxID_ANY, _("Search in:"), wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY"), 0,
        wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    struct CheckBoxSpec
    {
        long id;
        const char* name;
        wxString label;
        wxString tip;
    };
    // The order must match the Field enum and the flags array further down, because IsSearchIn
    // uses the field number directly as an index into m_chkField.
    const CheckBoxSpec checks[4] = {
        {ID_CHK_ADDRESS, "ID_CHK_ADDRESS", _("Address"),
         _("If enabled, the string will be searched for in the items' addresses.")},
        {ID_CHK_DESCRIPTION, "ID_CHK_DESCRIPTION", _("Description"),
         _("If enabled, the string will be searched for in the items' descriptions.")},
        {ID_CHK_ALT_ADDRESS, "ID_CHK_ALT_ADDRESS", _("Alt. address"),
         _("If enabled, the string will be searched for in the items' alternative addresses.")},
        {ID_CHK_GUID, "ID_CHK_GUID", _("GUID"),
         _("If enabled, the string will be searched for in the items' GUIDs.")},
    };
    auto* grid = new wxGridSizer(2, 2, 5, 5);
    for (int i = 0; i < 4; ++i)
    {
        m_chkField[i] = new wxCheckBox(this, checks[i].id, checks[i].label, wxDefaultPosition, wxDefaultSize,
                                       0, wxDefaultValidator, checks[i].name);
        m_chkField[i]->SetToolTip(checks[i].tip);
        grid->Add(m_chkField[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    top->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0,
             wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);

    SetSizer(top);
    // Fits the dialog to its contents and makes that its smallest size, so resizing cannot cut off
    // the controls.
    top->SetSizeHints(this);

    Bind(wxEVT_TEXT_ENTER, &SearchItemDlg::OnTxtSearchForEnter, this, ID_TXT_SEARCH_FOR);
    Bind(wxEVT_TEXT, &SearchItemDlg::OnTxtSearchForText, this, ID_TXT_SEARCH_FOR);

    // ChangeValue sends no wxEVT_TEXT, unlike SetValue, so the OK button is not updated here; the
    // EnableOk call below does that for the initial text.
    m_txtSearchFor->ChangeValue(searchText);
    // With the earlier text selected, typing replaces it at once.
    if (!searchText.empty())
        m_txtSearchFor->SelectAll();
    const bool flags[4] = {inAddress, inDescription, inAltAddress, inGuid};
    for (int i = 0; i < 4; ++i)
        m_chkField[i]->SetValue(flags[i]);

    Load(this);
    EnableOk();
    // A person types the search text first: without this the OK button
    // would take the keys, and Enter would search for nothing.
    m_txtSearchFor->SetFocus();
}

SearchItemDlg::~SearchItemDlg()
{
    // The body of this destructor runs before that of wxDialog, so the window still exists and can
    // be asked for its geometry.
    CaptureGeometry(this);
}

wxString SearchItemDlg::GetSearchText() const
{
    return m_txtSearchFor->GetValue();
}

bool SearchItemDlg::IsSearchIn(int field) const
{
    // Guards the array access: any number outside the enum is answered with false instead of
    // reading past the four check boxes.
    if (field < FIELD_ADDRESS || field > FIELD_GUID)
        return false;
    return m_chkField[field]->GetValue();
}

// Searching for nothing would select the first item as a match.
bool SearchItemDlg::HasSearchText() const
{
    // Only a truly empty text counts as nothing; a single blank can be confirmed and searched for.
    return !m_txtSearchFor->GetValue().empty();
}

void SearchItemDlg::EnableOk()
{
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Enable(HasSearchText());
}

void SearchItemDlg::OnTxtSearchForText(wxCommandEvent& event)
{
    EnableOk();
    // Skip lets the event go on to other handlers after this one.
    event.Skip();
}

// Enter in the text control arrives here and does not pass through the OK button, so the disabled
// button alone would not stop an empty search; the text is tested again.
void SearchItemDlg::OnTxtSearchForEnter(wxCommandEvent& /*event*/)
{
    // Enter confirms, as the OK button does; outside a modal run it hides.
    if (HasSearchText())
        EndDialog(wxID_OK);
}
