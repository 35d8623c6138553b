// Menu state updates and the tools submenu: one pass enables every entry
// from a few conditions, keeps both "Run tools..." submenus in step with the
// tool registry, and runs a chosen tool on the focused item.
#include <wx/control.h>
#include <wx/event.h>
#include <wx/listctrl.h>
#include <wx/toolbar.h>

#include "AppConfigManager.h"
#include "CachedFileConfig.h"
#include "ConfigManager.h"
#include "DownloadThread.h"
#include "IdlePass.h"
#include "LogManager.h"
#include "MenuConditions.h"
#include "MonitoringManager.h"
#include "PingThread.h"
#include "UpdateActions.h"
#include "ZelvanorFrame.h"

namespace
{
bool IsSet(wxString text)
{
    return !text.Trim(true).empty();
}

bool IsBusy(const WorkerThread* thread)
{
    return thread != nullptr && (thread->HasItem() || thread->IsWorking());
}

bool IsUsable(const ToolMenuEntry& tool)
{
    return tool.menu_id >= 0 && !tool.id_text.empty() && !tool.command_line.empty();
}

// A pass runs on every change of a thread's state, twice per check: only
// the entries whose state changed are handed to the toolkit.
void SetEnabled(wxMenuItem* item, bool on)
{
    if (item != nullptr && item->IsEnabled() != on)
        item->Enable(on);
}

// The submenu entries sit in the menu itself: found without searching
// every submenu before them.
void SetEnabled(wxMenu& menu, long id, bool on)
{
    wxMenuItem* item = menu.FindChildItem(static_cast<int>(id));
    SetEnabled(item != nullptr ? item : menu.FindItem(static_cast<int>(id)), on);
}
} // namespace

void ZelvanorFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    using R = MenuConditions;
    // One pass sets every entry and tool at once.
    const unsigned long pass = IdlePass::Current();
    if (pass != 0 && pass == m_MenuStatePass)
        return;
    m_MenuStatePass = pass;

    MenuConditions now;
    if (m_ListCtrl != nullptr)
    {
        now.row = GetCommandRow();
        now.selected = m_ListCtrl->GetSelectedItemCount();
    }
    now.items = ConfigManager::Instance()->GetCount();
    now.queued = MonitoringManager::Instance()->HasQueuedJobs();
    AppConfigManager* settings = AppConfigManager::Instance();
    now.command = IsSet(settings->GetCommand());
    // Never unset: without a path of the user's the program's own sound
    // plays. Looking up where that file is cost file system calls on every
    // pass, several per result during a batch.
    now.sound = true;
    now.downloadBusy = IsBusy(m_DownloadThread);
    now.pingBusy = IsBusy(m_PingThread);
    now.checkAllActive = m_CheckAllActive;
    now.recent = !m_RecentlyOpened.empty();

    const bool toolsChanged = HasToolRegistryChanged();
    // Every condition an entry shows is compared, so a change in any of
    // them (the window's own threads included) shows at once.
    if (!toolsChanged && m_MenuShown && *m_MenuShown == now)
        return;
    m_MenuShown = std::make_shared<MenuConditions>(now);

    static const struct
    {
        wxMenuItem* ZelvanorFrame::*entry;
        MenuConditions::Rule rule;
    } entries[] = {
        {&ZelvanorFrame::m_MenuItemEdit, R::ONE},
        {&ZelvanorFrame::m_MenuItemInsertCopy, R::ONE},
        {&ZelvanorFrame::m_MenuItemRemove, R::ANY},
        {&ZelvanorFrame::m_MenuItemCopySettings, R::ONE_MANY},
        {&ZelvanorFrame::m_MenuItemSortAlphabetically, R::HAS},
        {&ZelvanorFrame::m_MenuItemSortByState, R::HAS},
        {&ZelvanorFrame::m_MenuItemSortByDomain, R::HAS},
        {&ZelvanorFrame::m_MenuItemMoveUp, R::ONE},
        {&ZelvanorFrame::m_MenuItemMoveDown, R::ONE},
        {&ZelvanorFrame::m_MenuItemReport, R::HAS},
        {&ZelvanorFrame::m_MenuItemSearch, R::HAS},
        {&ZelvanorFrame::m_MenuItemInfo, R::ONE},
        {&ZelvanorFrame::m_MenuItemCompare, R::ONE},
        {&ZelvanorFrame::m_MenuItemItemContent, R::ONE},
        {&ZelvanorFrame::m_MenuItemSetStateDefault, R::ANY},
        {&ZelvanorFrame::m_MenuItemSetStateUpdated, R::ANY},
        {&ZelvanorFrame::m_MenuItemSetStateBroken, R::ANY},
        {&ZelvanorFrame::m_MenuItemSelectAll, R::HAS},
        {&ZelvanorFrame::m_MenuItemSelectUpdated, R::HAS},
        {&ZelvanorFrame::m_MenuItemSelectBroken, R::HAS},
        {&ZelvanorFrame::m_MenuItemSelectDisabled, R::HAS},
        {&ZelvanorFrame::m_MenuItemCheckQueued, R::ANY},
        {&ZelvanorFrame::m_MenuItemCheckNow, R::ONE_IDLE},
        {&ZelvanorFrame::m_MenuItemCheckAll, R::HAS_IDLE},
        {&ZelvanorFrame::m_MenuItemCheckAllQueued, R::HAS},
        {&ZelvanorFrame::m_MenuItemPingQueued, R::ANY},
        // The ping thread does the work of Ping now, so its state counts.
        {&ZelvanorFrame::m_MenuItemPingNow, R::ONE_PING_IDLE},
        {&ZelvanorFrame::m_MenuItemPingAllQueued, R::HAS},
        {&ZelvanorFrame::m_MenuItemStopAll, R::STOPPABLE},
        {&ZelvanorFrame::m_MenuItemStopEntirely, R::STOPPABLE},
        {&ZelvanorFrame::m_MenuItemOpenAllUpdated, R::HAS},
        {&ZelvanorFrame::m_MenuItemOpenAllBroken, R::HAS},
        {&ZelvanorFrame::m_MenuItemOpenAllRecent, R::HAS_RECENT},
        {&ZelvanorFrame::m_MenuItemOpenAllSelected, R::ANY},
        {&ZelvanorFrame::m_PopupItemInfo, R::ONE},
        {&ZelvanorFrame::m_PopupItemCheckQueued, R::ANY},
        {&ZelvanorFrame::m_PopupItemCheckNow, R::ONE},
        {&ZelvanorFrame::m_PopupItemPingNow, R::ONE},
        {&ZelvanorFrame::m_PopupItemCompare, R::ONE},
        {&ZelvanorFrame::m_PopupItemItemContent, R::ONE},
        {&ZelvanorFrame::m_PopupItemSetStateDefault, R::ANY},
        {&ZelvanorFrame::m_PopupItemSetStateUpdated, R::ANY},
        {&ZelvanorFrame::m_PopupItemSetStateBroken, R::ANY},
        {&ZelvanorFrame::m_PopupItemEdit, R::ONE},
        {&ZelvanorFrame::m_PopupItemRemove, R::ANY},
        {&ZelvanorFrame::m_PopupItemInsertCopy, R::ONE},
        {&ZelvanorFrame::m_PopupItemCopySettings, R::ONE_MANY},
        {&ZelvanorFrame::m_QuickItemEnableContentCheck, R::ANY},
        {&ZelvanorFrame::m_QuickItemEnableHeaderDate, R::ANY},
        {&ZelvanorFrame::m_QuickItemEnableHeaderSize, R::ANY},
        {&ZelvanorFrame::m_QuickItemEnablePing, R::ANY},
        {&ZelvanorFrame::m_QuickItemEnableCookies, R::ANY},
        {&ZelvanorFrame::m_QuickItemEnableStripWhitespace, R::ANY},
        {&ZelvanorFrame::m_QuickItemEnableIgnores, R::ANY},
        {&ZelvanorFrame::m_QuickItemEnableCommand, R::ANY_COMMAND},
        {&ZelvanorFrame::m_QuickItemDisableCommand, R::ANY},
        {&ZelvanorFrame::m_QuickItemEnableSound, R::ANY_SOUND},
        {&ZelvanorFrame::m_QuickItemDisableSound, R::ANY},
        {&ZelvanorFrame::m_QuickItemEnableItem, R::ANY},
        {&ZelvanorFrame::m_QuickItemDisableItem, R::ANY},
    };
    for (const auto& row : entries)
        SetEnabled(this->*(row.entry), now.Holds(row.rule));
    if (m_MenuItems != nullptr)
    {
        SetEnabled(*m_MenuItems, idMenuSort, now.Holds(R::HAS));
        if (toolsChanged)
            BuildToolsMenu(m_MenuRunTools, m_MenuItemToolsAmount);
        SetEnabled(*m_MenuItems, idMenuRunTools,
                   m_MenuRunTools != nullptr && m_MenuRunTools->GetMenuItemCount() > 1);
    }
    if (toolsChanged)
        BuildToolsMenu(m_PopupRunTools, m_PopupItemToolsAmount);
    SetEnabled(m_PopupMenu, idPopupRunTools,
               m_PopupRunTools != nullptr && m_PopupRunTools->GetMenuItemCount() > 1);

    static const struct
    {
        const long* id;
        MenuConditions::Rule rule;
    } tools[] = {{&idToolEdit, R::ONE},
                 {&idToolInsertCopy, R::ONE},
                 {&idToolInfo, R::ONE},
                 {&idToolCheckNow, R::ONE},
                 {&idToolRemove, R::ANY}};
    if (m_ToolBar != nullptr)
        for (const auto& tool : tools)
            m_ToolBar->EnableTool(*tool.id, now.Holds(tool.rule));

    if (m_PopupItemSelectionCount != nullptr)
    {
        // Relabelling a toolkit menu entry costs more than the rest of the
        // pass, which runs on every change of a thread's state.
        const wxString count =
            wxString::Format(wxPLURAL("%d item selected.", "%d items selected.", now.selected),
                             static_cast<int>(now.selected));
        if (m_PopupItemSelectionCount->GetItemLabel() != count)
            m_PopupItemSelectionCount->SetItemLabel(count);
    }
}

bool ZelvanorFrame::HasToolRegistryChanged()
{
    AppConfigManager* settings = AppConfigManager::Instance();
    // Read again only after a change of the settings or of their store:
    // until then the registry is what the last reading synced.
    const unsigned long changes = CachedFileConfig::ChangeCount();
    const wxConfigBase* store = settings->GetConfig();
    if (m_ToolsRead && changes == m_ToolsReadAt && store == m_ToolsReadFrom)
        return false;
    m_ToolsRead = true;
    m_ToolsReadAt = changes;
    m_ToolsReadFrom = store;
    std::vector<ToolMenuEntry> registry;
    wxString id, command;
    for (long n = 1; settings->GetTool(n, id, command); ++n)
    {
        ToolMenuEntry tool;
        tool.command_line = command;
        tool.id_text = id;
        registry.push_back(tool);
    }

    size_t usable = 0;
    for (const ToolMenuEntry& tool : m_Tools)
        usable += IsUsable(tool) ? 1 : 0;
    bool changed = usable != registry.size();
    for (size_t i = 0; !changed && i < registry.size(); ++i)
        changed = i >= m_Tools.size() || m_Tools[i].id_text != registry[i].id_text ||
                  m_Tools[i].command_line != registry[i].command_line;
    if (!changed)
        return false;

    for (size_t i = 0; i < registry.size(); ++i)
    {
        if (i == m_Tools.size())
        {
            ToolMenuEntry fresh;
            // Kept for good: the window's command handler finds the entry
            // by it, whichever submenu was rebuilt.
            fresh.menu_id = wxNewId();
            m_Tools.push_back(fresh);
        }
        m_Tools[i].id_text = registry[i].id_text;
        m_Tools[i].command_line = registry[i].command_line;
    }
    for (size_t i = registry.size(); i < m_Tools.size(); ++i)
    {
        m_Tools[i].id_text.clear();
        m_Tools[i].command_line.clear();
    }
    return true;
}

void ZelvanorFrame::BuildToolsMenu(wxMenu* menu, wxMenuItem* amount)
{
    if (menu == nullptr)
        return;
    long count = 0;
    for (const ToolMenuEntry& tool : m_Tools)
    {
        if (menu->FindItem(tool.menu_id) != nullptr)
            menu->Destroy(tool.menu_id);
        if (!IsUsable(tool))
            continue;
        // The name is the user's text: "&" is no mnemonic in it.
        menu->Append(tool.menu_id, wxControl::EscapeMnemonics(tool.id_text), tool.command_line,
                     wxITEM_NORMAL);
        ++count;
    }
    if (amount != nullptr)
        amount->SetItemLabel(wxString::Format(_("Amount of tools: %ld"), count));
}

void ZelvanorFrame::OnRunTool(wxCommandEvent& event)
{
    if (m_ListCtrl == nullptr)
        return;
    const long row = GetCommandRow();
    const ConfigItem* item = row < 0 ? nullptr : ConfigManager::Instance()->ItemAt(static_cast<size_t>(row));
    if (item == nullptr)
        return;
    const ToolMenuEntry* tool = nullptr;
    for (const ToolMenuEntry& entry : m_Tools)
        if (entry.menu_id == event.GetId())
        {
            tool = &entry;
            break;
        }
    if (tool == nullptr || !IsUsable(*tool))
        return;

    // Split first, then each argument expanded on its own: what the item
    // holds stays inside its argument, and no shell sees it.
    wxString text;
    if (StartItemCommand(*item, tool->command_line, text) > 0)
        return;
    LogManager::Instance()->AddLog(
        wxString::Format(_("Could not issue tool command (ID='%s') for GUID='%s': '%s'"), tool->id_text,
                         item->guid, text),
        LOG_LEVEL_YELLOW, LOG_MSG_TYPE_NONE);
}
