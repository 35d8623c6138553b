/*
 * Builds a small picker from a snapshot of the item list taken when it opens. CollectCopySources
 * delivers GUIDs, addresses and descriptions as parallel arrays, the choice shows the
 * descriptions, and the selected index leads back to the GUID and address. The constructor sets
 * the first result itself and OnChoItems replaces it, so a caller can read the GUID after the
 * dialog ends. With no item to offer, the same controls turn into a notice that can only be
 * cancelled.
 */
#include "CopySettingsFromDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ConfigManager.h"
#include "CopySources.h"

// Drawn from the toolkit's counter at start-up: distinct, but no compile-time constants, so they
// cannot serve as case labels.
const long CopySettingsFromDlg::ID_CHO_ITEMS = wxNewId();
const long CopySettingsFromDlg::ID_TXT_ITEM_ADDR = wxNewId();

CopySettingsFromDlg::CopySettingsFromDlg(wxWindow* parent, const wxString& targetGuid)
    : wxDialog(parent, wxID_ANY, _("Copy settings from another item."), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "wxID_ANY"),
      DlgSettings("CopySettingsFromDlg")
{
    CopySources sources = CollectCopySources(*ConfigManager::Instance(), targetGuid);
    m_guids = std::move(sources.guids);
    m_addresses = std::move(sources.addresses);
    m_descriptions = std::move(sources.descriptions);
    // Decides between the two layouts below; index 0 of the arrays may only be touched when this
    // is true.
    const bool any = !m_guids.empty();

    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* chooseLabel = new wxStaticText(this, wxID_ANY, _("Select item to copy settings from:"),
                                         wxDefaultPosition, wxDefaultSize, 0, "wxID_ANY");
    column->Add(chooseLabel, 0, wxBOTTOM | wxEXPAND, 5);
    m_choItems = new wxChoice(this, ID_CHO_ITEMS, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                              wxDefaultValidator, "ID_CHO_ITEMS");
    m_choItems->SetToolTip(_("Select the item to copy the settings from..."));
    column->Add(m_choItems, 0, wxBOTTOM | wxEXPAND, 5);
    auto* addressLabel = new wxStaticText(this, wxID_ANY, _("Selected item's address:"), wxDefaultPosition,
                                          wxDefaultSize, 0, "wxID_ANY");
    column->Add(addressLabel, 0, wxBOTTOM | wxEXPAND, 5);
    m_txtItemAddr = new wxTextCtrl(this, ID_TXT_ITEM_ADDR, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_READONLY, wxDefaultValidator, "ID_TXT_ITEM_ADDR");
    // The address line sets the width of the dialog; a longer address can still be scrolled and
    // copied in the read-only field.
    m_txtItemAddr->SetMinSize(wxSize(480, -1));
    m_txtItemAddr->SetToolTip(_("Show the address of the selected item."));
    column->Add(m_txtItemAddr, 0, wxBOTTOM | wxEXPAND, 5);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    // Realize arranges the buttons in the platform's order, so it has to come after the last
    // AddButton.
    buttons->Realize();
    column->Add(buttons, 1, wxALIGN_CENTER);

    // With no other item an empty choice would only puzzle: the dialog says
    // why there is nothing to choose, and there is nothing to confirm.
    if (!any)
    {
        // Done before SetSizeHints, so that the window is fitted to this sentence and the hidden
        // controls take no room.
        chooseLabel->SetLabel(_("There is no other item to copy the settings from."));
        for (wxWindow* window : {static_cast<wxWindow*>(m_choItems), static_cast<wxWindow*>(addressLabel),
                                 static_cast<wxWindow*>(m_txtItemAddr)})
            window->Hide();
        ok->Disable();
        // OK is disabled, so the Enter key goes to Cancel instead.
        buttons->GetCancelButton()->SetDefault();
    }

    outer->Add(column, 1, wxALL | wxEXPAND, 5);
    SetSizer(outer);
    outer->SetSizeHints(this);

    Bind(wxEVT_CHOICE, &CopySettingsFromDlg::OnChoItems, this, ID_CHO_ITEMS);

    Load(this);

    if (any)
    {
        // The choice is not sorted, so entry i stays the item at index i of the arrays. With items
        // A, B, C and target B it lists A and C, and index 1 means C.
        m_choItems->Append(m_descriptions);
        m_choItems->SetSelection(0);
        // Selecting from code sends no choice event, so OnChoItems does not run and the first GUID
        // and address are set here.
        m_selectedGuid = m_guids[0];
        m_txtItemAddr->ChangeValue(m_addresses[0]);
    }
}

CopySettingsFromDlg::~CopySettingsFromDlg()
{
    // The geometry has to be taken here, while the window still exists; the base destructors take
    // it down.
    CaptureGeometry(this);
}

void CopySettingsFromDlg::OnChoItems(wxCommandEvent& event)
{
    const int index = event.GetSelection();
    // An index outside the arrays leaves the previous choice standing. Going by index and not by
    // text keeps items with equal descriptions apart.
    if (index < 0 || static_cast<size_t>(index) >= m_guids.size())
        return;
    m_selectedGuid = m_guids[index];
    m_txtItemAddr->ChangeValue(m_addresses[index]);
}
