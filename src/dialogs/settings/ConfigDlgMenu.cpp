// The "Menu" page: the menu accelerators and the accelerator file.
#include <wx/button.h>
#include <wx/accel.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/menuitem.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include <memory>
#include <utility>

#include "AppConfigManager.h"
#include "ConfigDlg.h"
#include "DesktopServices.h"
#include "FileChoosers.h"
#include "MenuAccelManager.h"
#include "SettingsControls.h"
#include "SettingsWriter.h"

using namespace SettingsControls;

// Lists the menu entries with their shortcuts and lets the user change one at a time. Update and
// Remove act on MenuAccelManager at once, not on OK, so LoadMenuPage() records the accelerators in
// force and RestoreAccels() can put them back. StoreMenuPage() then decides whether the
// accelerator file has to be written. Selecting a row or pressing a key fills the edit fields, and
// Update reads them. Each row carries the index of its entry in the manager as item data, and
// m_AccelsChanged tells the methods whether anything was altered.
wxPanel* ConfigDlg::BuildMenuPage(wxTreebook* book)
{
    m_PanMenu =
        new wxPanel(book, ID_PAN_MENU, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ID_PAN_MENU");
    wxPanel* p = m_PanMenu;
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* accels = new wxStaticBoxSizer(wxVERTICAL, p, _("Menu accelerators"));
    wxWindow* a = accels->GetStaticBox();
    accels->Add(WrappedLabel(a, _("Select a menu entry, modify it accordingly and hit \"Update\" to apply.")),
                0, wxALL, 5);
    // Single selection, because Update and Remove work on exactly one entry. RefreshAccelList()
    // writes columns 0 to 6, so they must have been added before it runs.
    m_LstMenuAccel = new wxListView(a, ID_LST_MENU_ACCEL, wxDefaultPosition, wxSize(-1, 150),
                                    wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, "ID_LST_MENU_ACCEL");
    m_LstMenuAccel->SetMinSize(wxSize(450, 150));
    accels->Add(m_LstMenuAccel, 1, wxLEFT | wxRIGHT | wxEXPAND, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_ChkMenuAccelAlt = NewCheckBox(a, ZVN_ID(ID_CHK_MENU_ACCEL_ALT), _("ALT+"));
    m_ChkMenuAccelCtrl = NewCheckBox(a, ZVN_ID(ID_CHK_MENU_ACCEL_CTRL), _("CTRL+"));
    m_ChkMenuAccelShift = NewCheckBox(a, ZVN_ID(ID_CHK_MENU_ACCEL_SHIFT), _("SHIFT+"));
    // Read-only, but able to take the focus and so to receive key presses. The name and the code
    // are filled by the handlers and always as a pair.
    m_TxtMenuAccelKeyStr = NewTextCtrl(a, ZVN_ID(ID_TXT_MENU_ACCEL_KEY_STR), wxTE_READONLY | wxTE_CENTRE);
    m_TxtMenuAccelKeyCode = NewTextCtrl(a, ZVN_ID(ID_TXT_MENU_ACCEL_KEY_CODE), wxTE_READONLY | wxTE_CENTRE);
    m_BtnMenuAccelUpdate = NewButton(a, ZVN_ID(ID_BTN_MENU_ACCEL_UPDATE), _("Update"));
    m_BtnMenuAccelRemove = NewButton(a, ZVN_ID(ID_BTN_MENU_ACCEL_REMOVE), _("Remove"));
    // The casts are needed: a braced list in a range-for must hold a single type, and these are
    // pointers to different control classes.
    for (wxWindow* window :
         {static_cast<wxWindow*>(m_ChkMenuAccelAlt), static_cast<wxWindow*>(m_ChkMenuAccelCtrl),
          static_cast<wxWindow*>(m_ChkMenuAccelShift), static_cast<wxWindow*>(Label(a, _("Key:"))),
          static_cast<wxWindow*>(m_TxtMenuAccelKeyStr), static_cast<wxWindow*>(Label(a, _("Key code:"))),
          static_cast<wxWindow*>(m_TxtMenuAccelKeyCode)})
        row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    accels->Add(row, 0, wxALL, 5);
    // The buttons on a row of their own keep the page narrow in every language.
    accels->Add(Row({m_BtnMenuAccelUpdate, m_BtnMenuAccelRemove}), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    accels->Add(WrappedLabel(a, _("Hint: If the \"Key\" field has the focus you can press the full shortcut "
                                  "(incl. accelerators) to set it up.")),
                0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    sizer->Add(accels, 1, wxALL | wxEXPAND, 5);

    auto* file = new wxStaticBoxSizer(wxHORIZONTAL, p, _("Accelerator file (for menu)"));
    wxWindow* f = file->GetStaticBox();
    m_TxtAccelFile = NewTextCtrl(f, ZVN_ID(ID_TXT_ACCEL_FILE));
    m_ChkAccelFilePortable = NewCheckBox(f, ZVN_ID(ID_CHK_ACCEL_FILE_PORTABLE), _("Portable"));
    m_BtnAccelFile = NewBrowseButton(f, ZVN_ID(ID_BTN_ACCEL_FILE));
    file->Add(m_TxtAccelFile, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    file->Add(m_ChkAccelFilePortable, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    file->Add(m_BtnAccelFile, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(file, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);

    const std::pair<wxWindow*, wxString> tips[] = {
        {m_LstMenuAccel, _("List of all available menu entries and their accelerators.")},
        {m_ChkMenuAccelAlt, _("Ticked when ALT is part of the accelerator.")},
        {m_ChkMenuAccelCtrl, _("Ticked when CTRL is part of the accelerator.")},
        {m_ChkMenuAccelShift, _("Ticked when SHIFT is part of the accelerator.")},
        {m_TxtMenuAccelKeyStr, _("Give this field the focus and press the desired shortcut, including ALT, "
                                 "CTRL and SHIFT.")},
        {m_TxtMenuAccelKeyCode, _("The numerical key code of the key.")},
        {m_BtnMenuAccelUpdate, _("Update the selected accelerator as set up above.")},
        {m_BtnMenuAccelRemove, _("Remove the selected accelerator definition.")},
        {m_TxtAccelFile, _("The file that stores the menu accelerator settings.")},
        {m_ChkAccelFilePortable,
         _("If enabled, the accelerator file is stored in the folder of the executable.")},
        {m_BtnAccelFile, _("Select the file to create for the menu accelerators.")},
    };
    for (const auto& [window, tip] : tips)
        window->SetToolTip(tip);

    p->SetSizer(sizer);
    return p;
}

namespace
{
// The function keys as the toolkit numbers them: they need no modifier.
bool IsFunctionKey(long keycode)
{
    // Both ends count. OnBtnMenuAccelUpdate() lets these keys pass without ALT or CTRL, so F5
    // alone is accepted.
    return keycode >= WXK_F1 && keycode <= WXK_F24;
}

void ShowAccelError(wxWindow* parent, const wxString& message)
{
    ShowMessageBox(message, _("Zelvanor Error"), wxOK | wxICON_ERROR, parent);
}

// The live accelerator of an entry as key code and flags, -1 each without.
std::pair<int, int> LiveAccel(size_t index)
{
    // A missing accelerator and one with key code 0 are treated alike. With one fixed pair for
    // "none", two results can be compared directly, as RestoreAccels() does.
    std::unique_ptr<wxAcceleratorEntry> accel = MenuAccelManager::Instance()->GetItemAccel(index);
    if (!accel || accel->GetKeyCode() == 0)
        return {-1, -1};
    return {accel->GetKeyCode(), accel->GetFlags()};
}
} // namespace

// The accelerators are recorded before the page is filled, so nothing done on it can slip into the
// record.
bool ConfigDlg::LoadMenuPage()
{
    // What Cancel puts back: the accelerators in force when the dialog opened.
    MenuAccelManager* accels = MenuAccelManager::Instance();
    // Position i belongs to entry i of the manager, and RestoreAccels() relies on that. Clearing
    // first keeps a repeated load from appending a second set.
    m_AccelsOnOpen.clear();
    for (size_t i = 0; i < accels->GetCount(); ++i)
        m_AccelsOnOpen.push_back(LiveAccel(i));
    m_AccelsChanged = false;
    RefreshAccelList();
    AppConfigManager* store = AppConfigManager::Instance();
    LoadPathRow(m_TxtAccelFile, m_ChkAccelFilePortable, m_BtnAccelFile, store->GetAccelFilePath(),
                store->GetAccelFilePortable());
    return true;
}

void ConfigDlg::StoreMenuPage(SettingsWriter& writer)
{
    AppConfigManager* store = AppConfigManager::Instance();
    // The old path has to be read before the setter runs, or the comparison below could not see a
    // change.
    const wxString before = store->GetAccelFilePath();
    // Only trailing blanks are cut off the typed path.
    writer.Record(store->SetAccelFilePath(wxString(m_TxtAccelFile->GetValue()).Trim(true),
                                          m_ChkAccelFilePortable->GetValue()));
    // Read back from the store instead of taken from the field, since the portable flag was handed
    // over with the text and both make up the setting.
    const wxString path = store->GetAccelFilePath();
    wxString current;
    MenuAccelManager* accels = MenuAccelManager::Instance();
    // The file the manager itself works with can differ from the configured one. SameAs() compares
    // normalised names, so two spellings of one path do not count as a change. Unchanged
    // accelerators are still written when the file does not exist.
    accels->GetFilePath(current);
    // The file is written only when an accelerator or the file changed, and
    // never from a store without menus: it would empty the user's file.
    if (accels->GetCount() > 0 && (m_AccelsChanged || path != before ||
                                   !wxFileName(path).SameAs(wxFileName(current)) || !wxFileExists(path)))
        writer.Record(accels->Save(path));
}

// Puts the accelerators recorded by LoadMenuPage() back into the manager, for the case that the
// user's changes are not to be kept.
void ConfigDlg::RestoreAccels()
{
    if (!m_AccelsChanged)
        return;
    MenuAccelManager* accels = MenuAccelManager::Instance();
    // Setting an entry also sets its twin of the other scope, so a second
    // pass mends a twin that had an accelerator of its own.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < accels->GetCount() && i < m_AccelsOnOpen.size(); ++i)
        {
            const auto [keycode, flags] = m_AccelsOnOpen[i];
            // Entries that already match are skipped, because setting one would needlessly
            // overwrite its twin as well.
            if (LiveAccel(i) == m_AccelsOnOpen[i])
                continue;
            // A key code of -1 was recorded for an entry without an accelerator; no modifiers and
            // an empty key name clear it, as the Remove button does.
            if (keycode < 0)
                accels->SetAccel(i, false, false, false, false, wxString());
            else
                // The toolkit's own key name: keys such as Del, which the
                // page cannot capture, come back as they were.
                accels->SetAccel(i, (flags & wxACCEL_ALT) != 0, (flags & wxACCEL_CTRL) != 0,
                                 (flags & wxACCEL_SHIFT) != 0, false,
                                 wxAcceleratorEntry(wxACCEL_NORMAL, keycode).ToRawString());
        }
    // Further calls return at once until Update or Remove changes something again.
    m_AccelsChanged = false;
}

// Rebuilds all rows from the manager, because one change can affect a second entry too.
void ConfigDlg::RefreshAccelList()
{
    // Remembered before the rows are deleted. It is a row position, not an entry.
    const long selected = m_LstMenuAccel->GetFirstSelected();
    MenuAccelManager* accels = MenuAccelManager::Instance();
    // Stops repainting while the rows are replaced; Thaw() has to be reached, so nothing in
    // between may return.
    m_LstMenuAccel->Freeze();
    m_LstMenuAccel->DeleteAllItems();
    for (size_t i = 0; i < accels->GetCount(); ++i)
    {
        MenuAccelEntry entry;
        // A skipped entry makes rows and indexes drift apart: if entry 2 is skipped, entry 3 lands
        // in row 2. That is why the index is stored with the row below.
        if (!accels->GetEntry(i, entry))
            continue;
        const long row = m_LstMenuAccel->InsertItem(m_LstMenuAccel->GetItemCount(), entry.parent);
        m_LstMenuAccel->SetItem(row, 1, entry.group);
        // The stored label serves entries without a live menu item; where there is one, its
        // present label and id are shown instead.
        wxString label = entry.label_text;
        int id = wxID_NONE;
        if (entry.item != nullptr)
        {
            label = entry.item->GetItemLabelText();
            id = entry.item->GetId();
        }
        m_LstMenuAccel->SetItem(row, 2, label);
        m_LstMenuAccel->SetItem(row, 3, wxString::Format("%d", id));
        std::unique_ptr<wxAcceleratorEntry> accel = accels->GetItemAccel(i);
        // The same test as in LiveAccel(); the entry itself is kept here because its text is shown
        // too. Without an accelerator, code and flags read -1 and the text stays empty.
        const bool has = accel && accel->GetKeyCode() != 0;
        m_LstMenuAccel->SetItem(row, 4, wxString::Format("%d", has ? accel->GetKeyCode() : -1));
        m_LstMenuAccel->SetItem(row, 5, wxString::Format("%d", has ? accel->GetFlags() : -1));
        m_LstMenuAccel->SetItem(row, 6, has ? accel->ToString() : wxString());
        m_LstMenuAccel->SetItemData(row, static_cast<long>(i));
    }
    m_LstMenuAccel->Thaw();
    const int rows = m_LstMenuAccel->GetItemCount();
    // An empty list has no row to select and no contents to fit.
    if (rows == 0)
        return;
    FitColumn(m_LstMenuAccel, 2);
    for (int column : {3, 4, 5})
        m_LstMenuAccel->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
    // Falls back to the first row when nothing was selected or the old row is gone: with 12 rows,
    // 11 is kept and 12 becomes 0. The item data must be set by now, since the selection handler
    // reads it.
    const long row = (selected >= 0 && selected < rows) ? selected : 0;
    m_LstMenuAccel->Select(row);
    m_LstMenuAccel->Focus(row);
}

// Copies the live accelerator of the chosen entry into the edit fields, where Update will read it.
void ConfigDlg::OnLstMenuAccelSelected(wxListEvent& event)
{
    event.Skip();
    const long row = event.GetIndex();
    if (row < 0 || row >= m_LstMenuAccel->GetItemCount())
        return;
    // The item data, not the row, is the index into the manager; it is checked again before use.
    const size_t index = static_cast<size_t>(m_LstMenuAccel->GetItemData(row));
    if (index >= MenuAccelManager::Instance()->GetCount())
        return;
    const auto [keycode, flags] = LiveAccel(index);
    // All fields are emptied, or Update would give this entry the key of the row selected before.
    if (keycode <= 0)
    {
        for (wxCheckBox* box : {m_ChkMenuAccelAlt, m_ChkMenuAccelCtrl, m_ChkMenuAccelShift})
            box->SetValue(false);
        // ChangeValue() sends no text event, unlike SetValue().
        m_TxtMenuAccelKeyStr->ChangeValue(wxString());
        m_TxtMenuAccelKeyCode->ChangeValue(wxString());
        return;
    }
    m_ChkMenuAccelAlt->SetValue((flags & wxACCEL_ALT) != 0);
    m_ChkMenuAccelCtrl->SetValue((flags & wxACCEL_CTRL) != 0);
    m_ChkMenuAccelShift->SetValue((flags & wxACCEL_SHIFT) != 0);
    wxString name = MenuAccelManager::KeyCodeToName(keycode, (flags & (wxACCEL_ALT | wxACCEL_CTRL)) != 0);
    // A key without a name of its own is shown as its character: code 65 appears as "A".
    if (name.empty())
        name = wxString(wxUniChar(static_cast<unsigned>(keycode)));
    m_TxtMenuAccelKeyStr->ChangeValue(name);
    // Padded to three places, so 65 becomes " 65"; Update trims the text before converting it.
    m_TxtMenuAccelKeyCode->ChangeValue(wxString::Format("%3d", keycode));
}

void ConfigDlg::OnTxtMenuAccelKeyStrKeyDown(wxKeyEvent& event)
{
    const bool altOrCtrl = event.AltDown() || event.ControlDown();
    // Without ALT or CTRL the boxes keep their state, so modifiers can be ticked by hand and the
    // key pressed alone. CTRL+SHIFT+K ticks CTRL and SHIFT and clears ALT; a plain F5 afterwards
    // leaves those ticks.
    if (altOrCtrl)
    {
        m_ChkMenuAccelAlt->SetValue(event.AltDown());
        m_ChkMenuAccelCtrl->SetValue(event.ControlDown());
        m_ChkMenuAccelShift->SetValue(event.ShiftDown());
    }
    // Name and code must describe the same key: Update checks for conflicts by code but sets the
    // accelerator by name.
    m_TxtMenuAccelKeyStr->ChangeValue(MenuAccelManager::KeyCodeToName(event.GetKeyCode(), altOrCtrl));
    m_TxtMenuAccelKeyCode->ChangeValue(wxString::Format("%3d", event.GetKeyCode()));
    event.Skip();
}

// Reports a missing or outdated selection itself, so callers simply return on false. The index is
// written only on success.
bool ConfigDlg::SelectedAccelEntry(size_t& index)
{
    const long row = m_LstMenuAccel->GetFirstSelected();
    // The row is tested first, because item data can be read only from an existing row.
    if (row < 0 ||
        static_cast<size_t>(m_LstMenuAccel->GetItemData(row)) >= MenuAccelManager::Instance()->GetCount())
    {
        ShowAccelError(this, _("Could not access the item selected."));
        return false;
    }
    index = static_cast<size_t>(m_LstMenuAccel->GetItemData(row));
    return true;
}

void ConfigDlg::OnBtnMenuAccelUpdate(wxCommandEvent&)
{
    size_t index = 0;
    if (!SelectedAccelEntry(index))
        return;
    // Empty means that no key was captured or that the selected entry has none.
    const wxString codeText = wxString(m_TxtMenuAccelKeyCode->GetValue()).Trim(false).Trim(true);
    if (codeText.empty())
    {
        ShowAccelError(this, _("Invalid key combination (character) setup."));
        return;
    }
    long keycode = 0;
    if (!codeText.ToLong(&keycode, 10))
    {
        ShowAccelError(this, _("Invalid key code (cannot convert keycode to numeric value)."));
        return;
    }
    const bool alt = m_ChkMenuAccelAlt->GetValue();
    const bool ctrl = m_ChkMenuAccelCtrl->GetValue();
    const bool shift = m_ChkMenuAccelShift->GetValue();
    // Other keys need ALT or CTRL, and SHIFT alone is not enough: SHIFT+A is refused, ALT+A goes
    // on to the conflict check.
    if (!IsFunctionKey(keycode))
    {
        if (!alt && !ctrl)
        {
            ShowAccelError(this, _("Invalid accelerator. ALT or CTRL must be selected."));
            return;
        }
        if (keycode < 1)
        {
            ShowAccelError(this, _("Unable to convert keycode. (Internal error.)"));
            return;
        }
    }
    MenuAccelManager* accels = MenuAccelManager::Instance();
    // The store gives the accelerator to the twin of the other scope too,
    // so it must be free there as well.
    bool conflict = accels->HasAccelConflict(index, alt, ctrl, shift, false, static_cast<int32_t>(keycode));
    // Scope and label of the chosen entry are needed to recognise its twin in the loop.
    MenuAccelEntry chosen;
    accels->GetEntry(index, chosen);
    const bool popup = chosen.parent == MenuAccelManager::PopupParent;
    for (size_t i = 0; i < accels->GetCount() && !conflict; ++i)
    {
        MenuAccelEntry twin;
        // A twin is another entry with a live menu item and the same label, where exactly one of
        // the two belongs to the popup menu. GetEntry() has to fill it before its fields are
        // compared.
        if (i != index && accels->GetEntry(i, twin) && twin.item != nullptr &&
            (twin.parent == MenuAccelManager::PopupParent) != popup && twin.label_text == chosen.label_text)
            conflict = accels->HasAccelConflict(i, alt, ctrl, shift, false, static_cast<int32_t>(keycode));
    }
    if (conflict)
    {
        ShowAccelError(this, _("This accelerator is already in use."));
        return;
    }
    if (!accels->SetAccel(index, alt, ctrl, shift, false, m_TxtMenuAccelKeyStr->GetValue()))
    {
        ShowAccelError(this, _("Unable to update menu entry: Accelerator seems invalid."));
        return;
    }
    // Set only after the manager accepted the change; otherwise there is nothing to save or to put
    // back.
    m_AccelsChanged = true;
    RefreshAccelList();
}

void ConfigDlg::OnBtnMenuAccelRemove(wxCommandEvent&)
{
    size_t index = 0;
    if (!SelectedAccelEntry(index))
        return;
    // No modifiers and an empty name clear the accelerator; what the edit fields show plays no
    // part.
    if (!MenuAccelManager::Instance()->SetAccel(index, false, false, false, false, wxString()))
    {
        ShowAccelError(this, _("Unable to update menu entry: Accelerator seems invalid."));
        return;
    }
    m_AccelsChanged = true;
    RefreshAccelList();
}

void ConfigDlg::OnChkAccelFilePortable(wxCommandEvent& event)
{
    EnablePathRow(m_TxtAccelFile, m_BtnAccelFile, event.IsChecked());
}

void ConfigDlg::OnBtnAccelFile(wxCommandEvent&)
{
    BrowseAccelFile(this, m_TxtAccelFile, _("Select accelerator file"), "ConfigDlg_AccelFile");
}
