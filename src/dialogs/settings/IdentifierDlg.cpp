/*
 * Builds a small dialog with two editable combo boxes and lets it close with OK once the caller's
 * check agrees. The caller fills the choices, selects the current texts, shows the dialog and
 * reads the two fields afterwards. The OK button and Enter in a field both go through Accepted, so
 * neither way out skips the check. Preselection and the Suggest button share SelectOrAppend, which
 * puts a text into a field without listing it twice.
 */
#include "IdentifierDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ConfigManager.h"
#include "RequestSetup.h"
#include "SettingsControls.h"
#include "TextHelpers.h"
#include "WholeTextField.h"

const long IdentifierDlg::ID_BTN_SUGGEST_IDENTIFIER = wxNewId();
const long IdentifierDlg::ID_CBO_DOMAIN = wxNewId();
const long IdentifierDlg::ID_CBO_IDENTIFIER = wxNewId();

IdentifierDlg::IdentifierDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Select identifier for domain"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "wxID_ANY"),
      DlgSettings("IdentifierDlg")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const auto label = [this, top](const wxString& text)
    {
        top->Add(new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY"), 0,
                 wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 5);
    };
    // wxTE_PROCESS_ENTER is what makes the fields send wxEVT_TEXT_ENTER; without it OnTxtEnter
    // would not be called.
    const auto combo = [this](long id, const char* name, const wxString& tip)
    {
        wxComboBox* box = NewWholeComboBox(this, id, wxCB_DROPDOWN | wxCB_SORT | wxTE_PROCESS_ENTER, name);
        box->SetToolTip(tip);
        return box;
    };

    // Tab order follows creation order, so this button comes before both fields; StartIn below is
    // what puts the first focus in the domain field.
    m_BtnSuggestIdentifier = new wxButton(this, ID_BTN_SUGGEST_IDENTIFIER, _("Suggest"), wxDefaultPosition,
                                          wxDefaultSize, 0, wxDefaultValidator, "ID_BTN_SUGGEST_IDENTIFIER");
    m_BtnSuggestIdentifier->SetToolTip(_("Suggest a common user agent identifier (Firefox)."));
    m_CboDomain = combo(ID_CBO_DOMAIN, "ID_CBO_DOMAIN",
                        _("Specify domain to setup a specific user agent identifier for."));
    m_CboIdentifier = combo(ID_CBO_IDENTIFIER, "ID_CBO_IDENTIFIER",
                            _("Setup the identifier for a user agent to use for this domain."));
    m_CboIdentifier->SetMinSize(wxSize(240, -1));

    label(_("Domain:"));
    top->Add(m_CboDomain, 0, wxALL | wxEXPAND, 5);
    label(_("User agent identifier:"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_CboIdentifier, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    row->Add(m_BtnSuggestIdentifier, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxALL | wxEXPAND, 5);

    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);

    SetSizer(top);
    top->SetSizeHints(this);

    Bind(wxEVT_BUTTON, &IdentifierDlg::OnBtnSuggestIdentifier, this, ID_BTN_SUGGEST_IDENTIFIER);
    // Handlers added with Bind run before wxDialog's own event table, so OnOK can stop the default
    // closing.
    Bind(wxEVT_BUTTON, &IdentifierDlg::OnOK, this, wxID_OK);
    // Enter in either field confirms, as it does in the other editors.
    Bind(wxEVT_TEXT_ENTER, &IdentifierDlg::OnTxtEnter, this, ID_CBO_DOMAIN);
    Bind(wxEVT_TEXT_ENTER, &IdentifierDlg::OnTxtEnter, this, ID_CBO_IDENTIFIER);
    SettingsControls::StartIn(this, m_CboDomain);

    Load(this);
}

IdentifierDlg::~IdentifierDlg()
{
    CaptureGeometry(this);
}

wxString IdentifierDlg::GetDomain() const
{
    return m_CboDomain->GetValue();
}

wxString IdentifierDlg::GetIdentifier() const
{
    return m_CboIdentifier->GetValue();
}

// Adds to the choices already in the combo without clearing them; duplicates are removed within
// this call's texts, not against earlier entries.
void IdentifierDlg::SetDomains(const wxArrayString& domains)
{
    wxArrayString all = ConfigManager::Instance()->GetHosts(); // sorted
    for (const wxString& domain : domains)
        all.Add(domain);
    RemoveDuplicates(all);
    if (!all.empty())
        m_CboDomain->Append(all);
}

void IdentifierDlg::SetIdentifiers(const wxArrayString& identifiers)
{
    if (!identifiers.empty())
        m_CboIdentifier->Append(identifiers);
}

void IdentifierDlg::SelectDomain(const wxString& domain)
{
    SelectOrAppend(m_CboDomain, domain);
}

void IdentifierDlg::SelectIdentifier(const wxString& identifier)
{
    SelectOrAppend(m_CboIdentifier, identifier);
}

void IdentifierDlg::SelectOrAppend(wxComboBox* combo, const wxString& text)
{
    // Compares with == because FindString ignores letter case by default: with "Example.com"
    // listed, "example.com" is appended as a choice of its own.
    int found = wxNOT_FOUND;
    for (unsigned int i = 0; i < combo->GetCount() && found == wxNOT_FOUND; ++i)
        if (combo->GetString(i) == text)
            found = static_cast<int>(i);
    // In a sorted combo Append returns the place where the text landed, not the last index: "b"
    // added to "a", "c" gives 1.
    if (found == wxNOT_FOUND)
        found = combo->Append(text);
    combo->SetSelection(found);
}

bool IdentifierDlg::Accepted() const
{
    return !m_check || m_check(GetDomain(), GetIdentifier());
}

void IdentifierDlg::OnOK(wxCommandEvent& event)
{
    // Skip passes the click on to wxDialog, which closes the dialog; without it the event ends
    // here and the dialog stays open.
    if (Accepted())
        event.Skip();
}

void IdentifierDlg::OnTxtEnter(wxCommandEvent&)
{
    if (Accepted())
        EndDialog(wxID_OK);
}

void IdentifierDlg::OnBtnSuggestIdentifier(wxCommandEvent&)
{
    // Pressing the button again finds the entry added the first time, so the list does not grow.
    SelectOrAppend(m_CboIdentifier, GetDefaultUserAgent());
}
