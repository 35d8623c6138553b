// The status line, notifications, the tray icon and the tray's commands.
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "LogManager.h"
#include "ModalWindows.h"
#include "SecretRedaction.h"
#include "TaskBarIcon.h"
#include "TaskBarTipManager.h"
#include "TrayAvailability.h"
#include "ZelvanorFrame.h"
#include "ZelvanorIcon.h"

void ZelvanorFrame::ShowStatus(const wxString& text, int kind, const wxString& guid)
{
    // Texts about an item name its address, whose password stays hidden.
    const wxString shown = RedactAddressPasswords(text);
    if (m_StatusBar != nullptr)
        m_StatusBar->SetStatusText(shown, 0);
    TaskBarTipManager::Instance()->ShowTip(shown, guid, kind);
}

void ZelvanorFrame::UpdateTaskBarIcon(long updated)
{
    if (!IsTrayAvailable() || m_TaskBarIcon == nullptr || !AppConfigManager::Instance()->GetShowTaskbarIcon())
        return;
    const unsigned long count = updated > 0 ? static_cast<unsigned long>(updated) : 0;
    LogManager* log = LogManager::Instance();
    bool set = true;
    if (count > 0)
    {
        // A count that could not be shown is not tried again until it changes.
        if (count == m_TrayLastCount)
            return;
        log->AddLog(wxString::Format("Setting taskbar icon to %lu entries", count), LOG_LEVEL_YELLOW,
                    LOG_MSG_TYPE_NONE);
        set = m_TaskBarIcon->SetIcon(ZelvanorUpdatedIcon(),
                                     wxString::Format("Zelvanor - %lu item(s) are updated.", count));
        m_TrayLastCount = count;
        m_TrayDefaultIconSet = false;
    }
    else
    {
        m_TrayLastCount = 0;
        if (m_TrayDefaultIconSet)
            return;
        set = m_TaskBarIcon->SetIcon(ZelvanorIcon(), AppConfigManager::GetAppName());
        m_TrayDefaultIconSet = true;
    }
    if (!set)
        log->AddLog(_("Unable to set the taskbar icon."), LOG_LEVEL_RED, LOG_MSG_TYPE_NONE);
}

void ZelvanorFrame::ShowTaskBarIcon(bool show)
{
    const bool available = IsTrayAvailable();
    if (show)
    {
        if (available && m_TaskBarIcon != nullptr && m_TaskBarIcon->IsIconInstalled())
            return;
        if (m_TaskBarIcon == nullptr)
            m_TaskBarIcon = new TaskBarIcon(this);
        // An icon object kept while the desktop had no tray gets its picture
        // once a tray is there.
        m_TrayLastCount = 0;
        m_TrayDefaultIconSet = false;
        // The picture tells what is updated now: an icon switched on again
        // while items are updated shows their number, not the default.
        if (available)
            UpdateTaskBarIcon(static_cast<long>(ConfigManager::Instance()->GetUpdatedCount()));
        if (m_MenuItemHideApplication != nullptr)
            m_MenuItemHideApplication->Enable(available);
        return;
    }
    if (m_TaskBarIcon == nullptr)
        return;
    // The object goes even when the tray has gone meanwhile: kept, it would
    // dock into a tray that appears later and call a window that is gone.
    // Without its icon a window hidden in the tray could not be reached any
    // more; a window that is closing stays as the close left it.
    if (available && m_CloseReason == -1)
    {
        if (!IsShown())
            Show(true);
        if (IsIconized())
            Iconize(false);
    }
    if (m_TaskBarIcon->IsIconInstalled())
        m_TaskBarIcon->RemoveIcon();
    delete m_TaskBarIcon;
    m_TaskBarIcon = nullptr;
    if (m_MenuItemHideApplication != nullptr)
    {
        RelabelHideApplication(_("&Hide application\tCTRL+H"));
        m_MenuItemHideApplication->Enable(false);
    }
}

void ZelvanorFrame::FollowTray()
{
    // The window's end has begun: its icon is gone for good.
    if (m_TrayWatch == nullptr)
        return;
    const bool available = IsTrayAvailable();
    // Without a tray the setting waits for one: the icon object is kept as
    // it is, and a tray that comes gets what the setting says.
    if (available)
    {
        const bool wanted = AppConfigManager::Instance()->GetShowTaskbarIcon();
        if (m_TaskBarIcon != nullptr && !wanted)
            ShowTaskBarIcon(false);
        else if (wanted)
            ShowTaskBarIcon(true);
    }
    // A window hidden in a tray that went could not be reached any more: it
    // comes back on the screen (a window that is closing stays as it is).
    if (!available && !IsShown() && m_CloseReason == -1)
    {
        Show(true);
        if (IsIconized())
            Iconize(false);
        if (m_MenuItemHideApplication != nullptr)
            RelabelHideApplication(_("&Hide application\tCTRL+H"));
    }
    // An icon kept through a tray that went docks into the next one by
    // itself; the entry follows the tray.
    if (m_MenuItemHideApplication != nullptr)
        m_MenuItemHideApplication->Enable(available && m_TaskBarIcon != nullptr);
}

void ZelvanorFrame::DoTaskBarCommand(int code, int minutes)
{
    // Commands that the window's menus carry too go the menus' way, so that
    // both reach the same handler.
    const auto command = [this](long id)
    {
        wxCommandEvent event(wxEVT_MENU, static_cast<int>(id));
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    };
    // A window opened over an open dialog would take no input until that
    // dialog is closed (a second settings dialog would even edit the same
    // settings twice): the user is told instead. Quit ends the dialogs first.
    if ((code == TBC_SHOW_LOG || code == TBC_CONFIGURATION || code == TBC_ABOUT) &&
        ModalWindows::DialogOpen())
    {
        ShowStatus(_("Close the open dialog first: this command opens a window of its own."), 0);
        return;
    }
    switch (code)
    {
    case TBC_CHECK_ALL:
        command(idMenuCheckAll);
        break;
    case TBC_CHECK_ALL_QUEUED:
        command(idMenuCheckAllQueued);
        break;
    case TBC_STOP_ALL:
        command(idMenuStopAll);
        break;
    case TBC_OPEN_ALL_UPDATED:
        OpenAll(0);
        break;
    case TBC_OPEN_ALL_BROKEN:
        OpenAll(1);
        break;
    case TBC_HIDE_SHOW:
        ToggleShow();
        break;
    case TBC_SHOW_LOG:
        LogManager::Instance()->ShowLogDlg(m_DownloadThread, m_PingThread,
                                           AppConfigManager::Instance()->GetLogStayOnTop());
        break;
    case TBC_CONFIGURATION:
        command(idMenuConfiguration);
        break;
    case TBC_SILENCE:
        if (minutes >= 0)
            TaskBarTipManager::Instance()->Silence(static_cast<unsigned long>(minutes));
        break;
    case TBC_ABOUT:
        command(idMenuAbout);
        break;
    case TBC_QUIT:
        Quit();
        break;
    default:
        break;
    }
}

void ZelvanorFrame::OnTaskBarTipManagerCommand(wxCommandEvent& event)
{
    const wxString guid = event.GetString();
    switch (event.GetInt())
    {
    case TIP_MANAGER_OPEN:
        if (!guid.empty())
            OpenItem(ConfigManager::Instance()->GetItem(guid).guid, wxEmptyString);
        break;
    case TIP_MANAGER_DISMISS:
        if (!guid.empty())
            SetItemState(guid, 0, true);
        break;
    case TIP_MANAGER_SILENCE_ENDED:
        if (IsTrayAvailable() && m_TaskBarIcon != nullptr &&
            AppConfigManager::Instance()->GetShowTaskbarIcon())
            m_TaskBarIcon->ResetSilenceSelection();
        break;
    default:
        break;
    }
}

void ZelvanorFrame::OnUpdates(wxCommandEvent& event)
{
    UpdateTaskBarIcon(event.GetInt());
}
