// Selection commands, the list's context menu and keys, sorting, moving
// and dragging items. The order rules themselves live in ItemOrder; every
// order change is made in ConfigManager first and then shown by a rebuild.
#include <memory>
#include <utility>
#include <vector>

#include <wx/accel.h>
#include <wx/busyinfo.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "ItemOrder.h"
#include "PointerOnWindow.h"
#include "SecretRedaction.h"
#include "ZelvanorFrame.h"

void ZelvanorFrame::RunMenuCommand(long id)
{
    wxCommandEvent command(wxEVT_MENU, static_cast<int>(id));
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void ZelvanorFrame::OnListContextMenu(wxContextMenuEvent& event)
{
    wxPoint position = event.GetPosition();
    if (position == wxDefaultPosition) // the menu key
        position = wxPoint(GetSize().GetWidth() / 2, GetSize().GetHeight() / 2);
    else
        position = ScreenToClient(position);

    const int selected = m_ListCtrl ? m_ListCtrl->GetSelectedItemCount() : 0;
    bool one = false, some = false, pair = false, commandSet = false, soundSet = false;
    if (GetCommandRow() >= 0)
    {
        const size_t count = ConfigManager::Instance()->GetCount();
        AppConfigManager* settings = AppConfigManager::Instance();
        one = selected == 1 && count > 0;
        some = selected > 0 && count > 0;
        pair = selected == 1 && count > 1;
        commandSet = !wxString(settings->GetCommand()).Trim(true).empty();
        soundSet = !wxString(settings->GetSoundPath()).Trim(true).empty();
    }
    auto enable = [](std::initializer_list<wxMenuItem*> entries, bool on)
    {
        for (wxMenuItem* entry : entries)
            if (entry)
                entry->Enable(on);
    };
    enable({m_PopupItemInfo, m_PopupItemCheckNow, m_PopupItemPingNow, m_PopupItemCompare,
            m_PopupItemItemContent, m_PopupItemEdit, m_PopupItemInsertCopy},
           one);
    enable({m_PopupItemCheckQueued, m_PopupItemSetStateDefault, m_PopupItemSetStateUpdated,
            m_PopupItemSetStateBroken, m_PopupItemRemove, m_QuickItemEnableContentCheck,
            m_QuickItemEnableHeaderDate, m_QuickItemEnableHeaderSize, m_QuickItemEnablePing,
            m_QuickItemEnableCookies, m_QuickItemEnableStripWhitespace, m_QuickItemEnableIgnores,
            m_QuickItemDisableCommand, m_QuickItemDisableSound, m_QuickItemEnableItem,
            m_QuickItemDisableItem},
           some);
    enable({m_QuickItemEnableCommand}, some && commandSet);
    enable({m_QuickItemEnableSound}, some && soundSet);
    enable({m_PopupItemCopySettings}, pair);
    if (m_PopupItemSelectionCount)
        m_PopupItemSelectionCount->SetItemLabel(
            wxString::Format(wxPLURAL("%d item selected.", "%d items selected.", selected), selected));

    DesktopServices::Get().ShowPopupMenu(this, m_PopupMenu, position);
}

bool ZelvanorFrame::FocusFirstRowByKey(int keyCode, int modifiers)
{
    const long count = m_ListCtrl->GetItemCount();
    if (count == 0 || (modifiers != wxMOD_NONE && modifiers != wxMOD_SHIFT))
        return false;
    long row = 0;
    switch (keyCode)
    {
    case WXK_END:
    case WXK_NUMPAD_END:
        row = count - 1;
        break;
    case WXK_DOWN:
    case WXK_UP:
    case WXK_HOME:
    case WXK_PAGEDOWN:
    case WXK_PAGEUP:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_HOME:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_NUMPAD_PAGEUP:
        break;
    default:
        return false;
    }
    for (long i = m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = m_ListCtrl->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        m_ListCtrl->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    SelectRow(row, true, true);
    return true;
}

namespace
{
// The shortcut entries of a menu and its submenus, the live keys (the user's
// own included) read from their labels.
void CollectShortcuts(wxMenu* menu, std::vector<std::pair<wxMenuItem*, wxAcceleratorEntry>>& shortcuts)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (wxMenu* sub = item->GetSubMenu())
        {
            CollectShortcuts(sub, shortcuts);
            continue;
        }
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->GetKeyCode() != 0)
            shortcuts.emplace_back(item, *accel);
    }
}

// A key that types a character without CTRL or ALT is the list's (its
// type-ahead, '<' and '>'); every other key may be a menu's shortcut.
bool IsCharacterKey(int keyCode)
{
    return keyCode >= WXK_SPACE && keyCode != WXK_DELETE && keyCode < WXK_START;
}
} // namespace

bool ZelvanorFrame::RunShortcutOf(const wxKeyEvent& event)
{
    if (m_MenuBar == nullptr)
        return false;
    const int modifiers = event.GetModifiers();
    const int keyCode = event.GetKeyCode();
    if ((modifiers & wxMOD_META) != 0 ||
        ((modifiers & (wxMOD_ALT | wxMOD_CONTROL)) == 0 && IsCharacterKey(keyCode)))
        return false;
    std::vector<std::pair<wxMenuItem*, wxAcceleratorEntry>> shortcuts;
    for (size_t i = 0; i < m_MenuBar->GetMenuCount(); ++i)
        CollectShortcuts(m_MenuBar->GetMenu(i), shortcuts);
    for (const auto& [item, accel] : shortcuts)
    {
        const int flags = accel.GetFlags();
        const int wanted = ((flags & wxACCEL_ALT) ? wxMOD_ALT : 0) |
                           ((flags & wxACCEL_CTRL) ? wxMOD_CONTROL : 0) |
                           ((flags & wxACCEL_SHIFT) ? wxMOD_SHIFT : 0);
        if (wanted != modifiers || accel.GetKeyCode() != keyCode)
            continue;
        if (item->IsEnabled())
            RunMenuCommand(item->GetId());
        return true;
    }
    return false;
}

void ZelvanorFrame::OnListKeyDown(wxKeyEvent& event)
{
    if (!m_ListCtrl)
        return;
    // The menus' shortcuts go before the list's own handling: the list would
    // take CTRL+I as Tab, and its input method CTRL+SHIFT+U as the start of a
    // character code. The key is consumed, so the menu does not run it again.
    if (RunShortcutOf(event))
        return;
    NoteListUse();
    const long focused = m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    const int modifiers = event.GetModifiers();
    if (focused < 0)
    {
        // The list ignores the arrow keys while no row has the focus, so the
        // keyboard alone could never reach a row: the first such key focuses
        // one, as a click would. Every other key goes on to the list.
        if (!FocusFirstRowByKey(event.GetKeyCode(), modifiers))
            event.Skip();
        return;
    }
    long command = 0;
    switch (event.GetKeyCode())
    {
    case WXK_INSERT:
        if (modifiers == wxMOD_NONE)
            command = idMenuAdd;
        else if (modifiers == wxMOD_SHIFT)
            command = idMenuEdit;
        break;
    case WXK_DELETE:
        if (modifiers == wxMOD_NONE)
            command = idMenuRemove;
        break;
    default:
        break;
    }
    // A key that ran its command is consumed: passed on, it would reach the
    // window again on its way up and run the command a second time. Every
    // other key goes on to the list's navigation and selection.
    if (command != 0)
        RunMenuCommand(command);
    else
        event.Skip();
}

void ZelvanorFrame::OnListChar(wxKeyEvent& event)
{
    // Moving is decided on the character typed, whatever keys typed it: a US
    // keyboard types '<' as Shift+comma, a German one has a key of its own.
    const wxChar typed = event.GetUnicodeKey();
    if (!m_ListCtrl || event.ControlDown() || event.AltDown() || event.MetaDown() ||
        (typed != '<' && typed != '>'))
    {
        event.Skip();
        return;
    }
    // Consumed, so that the menus' own '<' and '>' do not move the item again.
    // As the menu's Move entries, only for one selected row.
    if (m_ListCtrl->GetSelectedItemCount() == 1)
        RunMenuCommand(typed == '<' ? idMenuMoveUp : idMenuMoveDown);
}

void ZelvanorFrame::OnListBeginDrag(wxListEvent& event)
{
    if (!m_ListCtrl)
        return;
    int flags = 0;
    const long row = m_ListCtrl->HitTest(event.GetPoint(), flags);
    wxString guid;
    if (row < 0 || !GetSelectedGuid(guid, row))
        return;
    wxTextDataObject data(guid);
    m_DraggedGuid = guid;
    const int result = DesktopServices::Get().DragAndDrop(this, data, wxDrag_DefaultMove);
    m_DraggedGuid.clear();
    // A drop on a row moves the item whatever the drag's result says (the
    // user may have asked for a copy); the rows follow the list then too.
    if (result != wxDragMove && ConfigManager::Instance()->IndexOf(guid) == static_cast<size_t>(row))
        return;
    RefreshList();
    ListChangedByUser();
    SelectByGuid(guid, true);
}

void ZelvanorFrame::OnListItemSelected(wxListEvent& event)
{
    wxString guid;
    if (!GetSelectedGuid(guid, event.GetIndex()) || !m_StatusBar)
        return;
    m_StatusItemGuid = guid;
    m_StatusItemText = RedactAddress(ConfigManager::Instance()->GetItem(guid).address);
    m_StatusBar->SetStatusText(m_StatusItemText, 0);
}

void ZelvanorFrame::OnListSetFocus(wxFocusEvent& event)
{
    // Taken here, the event does not reach the rows' own handling, which
    // would focus the first row; the rows are drawn again in the colours of
    // a focused list.
    if (m_ListCtrl && m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED) < 0)
        m_ListCtrl->Refresh();
    else
        event.Skip();
}

void ZelvanorFrame::OnListLeftDown(wxMouseEvent& event)
{
    NoteListUse();
    ClearSelectionForPlainClick(event);
    // A click on a row focuses that row right after.
    if (m_ListCtrl && m_ListCtrl->GetItemCount() > 0 &&
        m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED) < 0)
        m_ListCtrl->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    event.Skip();
}

void ZelvanorFrame::OnListRightDown(wxMouseEvent& event)
{
    NoteListUse();
    ClearSelectionForPlainClick(event);
    event.Skip();
}

void ZelvanorFrame::OnListWheel(wxMouseEvent& event)
{
    NoteListUse();
    event.Skip();
}

void ZelvanorFrame::OnListPointer(wxMouseEvent& event)
{
    NoteListUse();
    event.Skip();
}

void ZelvanorFrame::OnListScroll(wxScrollWinEvent& event)
{
    NoteListUse();
    event.Skip();
}

void ZelvanorFrame::NoteListUse()
{
    m_ListUsedAt = m_Clock ? m_Clock() : std::chrono::steady_clock::now();
}

bool ZelvanorFrame::IsListInUse()
{
    // A pointer resting on the list is about to click a row or the scroll
    // bar. Where the pointer is decides, not the list's pointer events: the
    // scroll bars have none, and a pointer moved off at once after a click
    // leaves without one.
    if (m_ListCtrl && IsPointerOnWindow(m_ListCtrl))
    {
        // Wherever on the list it leaves from, the list rests after it as
        // after a pointer that left a row.
        NoteListUse();
        return true;
    }
    // As long as the window draws at once after a person's input.
    constexpr std::chrono::seconds kInUse{2};
    const std::chrono::steady_clock::time_point now = m_Clock ? m_Clock() : std::chrono::steady_clock::now();
    return m_ListUsedAt != std::chrono::steady_clock::time_point{} && now - m_ListUsedAt < kInUse;
}

void ZelvanorFrame::SetClock(PaintHold::Clock clock)
{
    m_Clock = clock;
    if (!clock)
        clock = [] { return std::chrono::steady_clock::now(); };
    m_PaintHold.SetClock(std::move(clock));
}

void ZelvanorFrame::ClearSelectionForPlainClick(const wxMouseEvent& event)
{
    if (!m_ListCtrl || event.ControlDown() || event.ShiftDown() || event.MetaDown())
        return;
    // The list replaces the selection on a click only when the focused row
    // is the selected one; with the focus elsewhere it would add the row.
    // A click on a selected row is left to the list: it keeps a selection
    // for a drag or the pop-up menu.
    int flags = 0;
    const long row = m_ListCtrl->HitTest(event.GetPosition(), flags);
    if (row < 0 || m_ListCtrl->GetItemState(row, wxLIST_STATE_SELECTED) != 0)
        return;
    for (long i = m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = m_ListCtrl->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        m_ListCtrl->SetItemState(i, 0, wxLIST_STATE_SELECTED);
}

void ZelvanorFrame::ForgetStatusOfGoneItem()
{
    if (m_StatusItemGuid.empty() || m_GuidRows.count(m_StatusItemGuid) != 0)
        return;
    // Only while the line still shows it: a later text stays.
    if (m_StatusBar && m_StatusBar->GetStatusText(0) == m_StatusItemText)
        m_StatusBar->SetStatusText(wxEmptyString, 0);
    m_StatusItemGuid.clear();
    m_StatusItemText.clear();
}

void ZelvanorFrame::SortItems(int kind, const wxString& question)
{
    ConfigManager* items = ConfigManager::Instance();
    if (items->GetCount() < 2)
        return;
    // The manual order cannot be restored: only Yes sorts (Escape and the
    // close box answer Cancel).
    if (ShowMessageBox(question, _("Zelvanor Question"), wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION,
                       this) != wxYES)
        return;
    RunMenuCommand(idMenuStopAll);
    const auto sortKind = static_cast<ItemOrder::SortKind>(kind);
    if (sortKind == ItemOrder::SORT_BY_STATE)
    {
        // Its steps follow the three groups that move ahead in turn (updated,
        // broken, enabled before disabled); one stable sort places all three.
        wxProgressDialog progress(_("Zelvanor Information"), _("Sorting items step 1/4. Please wait..."), 4,
                                  this, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        for (unsigned long step = 1; step <= 3; ++step)
            progress.Update(static_cast<int>(step),
                            wxString::Format(_("Sorting items step %lu/4. Please wait..."), step));
        ItemOrder::Sort(*items, sortKind);
        progress.Update(4, wxString::Format(_("Sorting items step %lu/4. Please wait..."), 4UL));
    }
    else
    {
        wxBusyInfo busy(wxBusyInfoFlags().Parent(this).Text(_("Sorting items.\nPlease wait...")));
        ItemOrder::Sort(*items, sortKind);
    }
    // The progress window disabled the list meanwhile, which took its
    // keyboard focus: without it, the next key would only move the focus.
    if (m_ListCtrl && !m_ListCtrl->HasFocus())
        m_ListCtrl->SetFocus();
    RefreshList();
    ListChangedByUser();
}

void ZelvanorFrame::OnSortAlphabetically(wxCommandEvent&)
{
    SortItems(ItemOrder::SORT_ALPHABETICALLY,
              _("Are you sure you want to sort all items in the list alphabetically?"));
}

void ZelvanorFrame::OnSortByState(wxCommandEvent&)
{
    SortItems(ItemOrder::SORT_BY_STATE, _("Are you sure you want to sort all items in the list by state?"));
}

void ZelvanorFrame::OnSortByDomain(wxCommandEvent&)
{
    SortItems(ItemOrder::SORT_BY_DOMAIN,
              _("Are you sure you want to sort all items in the list by their domain names?"));
}

void ZelvanorFrame::MoveItem(unsigned long row, int direction)
{
    ConfigManager* items = ConfigManager::Instance();
    unsigned long neighbour = 0;
    if (!ItemOrder::MoveTarget(row, direction, items->GetCount(), neighbour))
        return;
    items->SwapItems(items->GetItemAt(row).guid, items->GetItemAt(neighbour).guid);
    RefreshList();
    ListChangedByUser();
    if (m_ListCtrl && static_cast<long>(row) < m_ListCtrl->GetItemCount())
        m_ListCtrl->SetItemState(static_cast<long>(row), 0, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
    SelectRow(static_cast<long>(neighbour), true, true);
}

void ZelvanorFrame::OnMoveUp(wxCommandEvent&)
{
    const long row = GetCommandRow();
    if (row >= 0)
        MoveItem(static_cast<unsigned long>(row), ItemOrder::MOVE_UP);
}

void ZelvanorFrame::OnMoveDown(wxCommandEvent&)
{
    const long row = GetCommandRow();
    if (row >= 0)
        MoveItem(static_cast<unsigned long>(row), ItemOrder::MOVE_DOWN);
}

void ZelvanorFrame::SelectByState(uint32_t bits)
{
    if (!m_ListCtrl)
        return;
    ConfigManager* items = ConfigManager::Instance();
    m_ListCtrl->Freeze();
    for (long row = 0; row < m_ListCtrl->GetItemCount(); ++row)
    {
        wxString guid;
        if (!GetGuidByRow(row, guid))
            continue;
        m_ListCtrl->SetItemState(row, items->HasState(guid, bits) ? wxLIST_STATE_SELECTED : 0,
                                 wxLIST_STATE_SELECTED);
    }
    m_ListCtrl->Thaw();
}

void ZelvanorFrame::OnSelectAll(wxCommandEvent&)
{
    if (!m_ListCtrl)
        return;
    m_ListCtrl->Freeze();
    for (long row = 0; row < m_ListCtrl->GetItemCount(); ++row)
        m_ListCtrl->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_ListCtrl->Thaw();
}

void ZelvanorFrame::OnSelectUpdated(wxCommandEvent&)
{
    SelectByState(ITEM_STATE_UPDATED);
}

void ZelvanorFrame::OnSelectBroken(wxCommandEvent&)
{
    SelectByState(ITEM_STATE_BROKEN);
}

void ZelvanorFrame::OnSelectDisabled(wxCommandEvent&)
{
    SelectByState(ITEM_STATE_DISABLED);
}
