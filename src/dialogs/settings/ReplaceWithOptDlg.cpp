/*
 * Asks for a search text, a replacement and up to four options. The caller names the options and
 * hides the unused ones with SetOption, runs the dialog, and then reads the texts and ticks
 * through the getters. Both ways of confirming, the OK button and Enter in a text field, first ask
 * m_check if one is set, and the dialog stays open when it returns false.
 */
#include "ReplaceWithOptDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "SettingsControls.h"
#include "WholeTextField.h"

// The ids are drawn once at program start and shared by all instances; the Bind calls use the
// first two to tell the fields apart.
const long ReplaceWithOptDlg::ID_TXT_SEARCH_FOR = wxNewId();
const long ReplaceWithOptDlg::ID_TXT_REPLACE_WITH = wxNewId();
const long ReplaceWithOptDlg::ID_CHK_OPT_1 = wxNewId();
const long ReplaceWithOptDlg::ID_CHK_OPT_2 = wxNewId();
const long ReplaceWithOptDlg::ID_CHK_OPT_3 = wxNewId();
const long ReplaceWithOptDlg::ID_CHK_OPT_4 = wxNewId();

ReplaceWithOptDlg::ReplaceWithOptDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Search and replace..."), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "wxID_ANY"),
      DlgSettings("ReplaceWithOptDlg")
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* texts = new wxFlexGridSizer(0, 2, 5, 5);
    // The column with the text fields takes the extra width when the dialog is made wider.
    texts->AddGrowableCol(1);
    // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, and OnTxtEnter would
    // not run.
    m_txtSearchFor = NewWholeTextCtrl(this, ID_TXT_SEARCH_FOR, wxTE_PROCESS_ENTER, "ID_TXT_SEARCH_FOR");
    m_txtSearchFor->SetMinSize(wxSize(250, -1));
    m_txtSearchFor->SetToolTip(_("Enter the string to search for."));
    m_txtReplaceWith = NewWholeTextCtrl(this, ID_TXT_REPLACE_WITH, wxTE_PROCESS_ENTER, "ID_TXT_REPLACE_WITH");
    texts->Add(
        new wxStaticText(this, wxID_ANY, _("Search for:"), wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY"),
        0, wxALIGN_CENTER_VERTICAL);
    texts->Add(m_txtSearchFor, 1, wxEXPAND);
    texts->Add(
        new wxStaticText(this, wxID_ANY, _("Replace with:"), wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY"),
        0, wxALIGN_CENTER_VERTICAL);
    texts->Add(m_txtReplaceWith, 1, wxEXPAND);
    top->Add(texts, 0, wxALL | wxEXPAND, 5);

    top->Add(
        new wxStaticText(this, wxID_ANY, _("Search in:"), wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY"), 0,
        wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    // The order of this table is the index that SetOption and IsOptionChecked use.
    const struct
    {
        long id;
        const char* name;
        wxString label;
    } options[4] = {{ID_CHK_OPT_1, "ID_CHK_OPT_1", _("Opt1")},
                    {ID_CHK_OPT_2, "ID_CHK_OPT_2", _("Opt2")},
                    {ID_CHK_OPT_3, "ID_CHK_OPT_3", _("Opt3")},
                    {ID_CHK_OPT_4, "ID_CHK_OPT_4", _("Opt4")}};
    auto* grid = new wxGridSizer(2, 2, 5, 5);
    for (int i = 0; i < 4; ++i)
    {
        m_chkOption[i] = new wxCheckBox(this, options[i].id, options[i].label, wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, options[i].name);
        m_chkOption[i]->SetValue(true);
        grid->Add(m_chkOption[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    top->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0,
             wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);

    SetSizer(top);
    // Fits the window to its content and makes that its smallest size.
    top->SetSizeHints(this);

    Bind(wxEVT_TEXT_ENTER, &ReplaceWithOptDlg::OnTxtEnter, this, ID_TXT_SEARCH_FOR);
    Bind(wxEVT_TEXT_ENTER, &ReplaceWithOptDlg::OnTxtEnter, this, ID_TXT_REPLACE_WITH);
    Bind(wxEVT_BUTTON, &ReplaceWithOptDlg::OnOK, this, wxID_OK);
    SettingsControls::StartIn(this, m_txtSearchFor);

    // Comes after SetSizeHints, which resizes the window and would undo a size set earlier.
    Load(this);
}

ReplaceWithOptDlg::~ReplaceWithOptDlg()
{
    // Done in the destructor's body, while the window still exists; the base classes take it down
    // afterwards.
    CaptureGeometry(this);
}

// One switch drives three states: an option that is off is disabled, hidden and unticked, and one
// that is on starts ticked. An index outside 0 to 3 is ignored.
void ReplaceWithOptDlg::SetOption(int index, bool on, const wxString& label)
{
    if (index < 0 || index > 3)
        return;
    wxCheckBox* box = m_chkOption[index];
    box->Enable(on);
    box->Show(on);
    box->SetValue(on);
    box->SetLabel(label);
    // A longer label must not be clipped by the size the dialog was given.
    const wxSize fitting = GetSizer()->ComputeFittingWindowSize(this);
    SetMinSize(fitting);
    wxSize size = GetSize();
    // IncTo only ever enlarges: a dialog of 400 x 200 with a fitting size of 350 x 220 becomes 400
    // x 220, so a width the user chose is kept.
    size.IncTo(fitting);
    SetSize(size);
    Layout();
}

bool ReplaceWithOptDlg::IsOptionChecked(int index) const
{
    if (index < 0 || index > 3)
        return false;
    // A disabled box counts as not ticked, whatever value it holds.
    return m_chkOption[index]->IsEnabled() && m_chkOption[index]->GetValue();
}

wxString ReplaceWithOptDlg::GetSearchFor() const
{
    return m_txtSearchFor->GetValue();
}

wxString ReplaceWithOptDlg::GetReplaceWith() const
{
    return m_txtReplaceWith->GetValue();
}

// EndDialog closes without sending the OK button's event, so OnOK does not run and m_check has to
// be asked here as well.
void ReplaceWithOptDlg::OnTxtEnter(wxCommandEvent& /*event*/)
{
    // Enter confirms, as the OK button does; outside a modal run it hides.
    if (!m_check || m_check())
        EndDialog(wxID_OK);
}

// Skipping passes the event on to wxDialog, whose own handling closes the dialog. Without the skip
// it ends here and the dialog stays open; telling the user why is left to m_check.
void ReplaceWithOptDlg::OnOK(wxCommandEvent& event)
{
    if (!m_check || m_check())
        event.Skip();
}
