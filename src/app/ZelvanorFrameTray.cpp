// The status line, notifications and the tray icon.
#include <wx/intl.h>
#include <wx/statusbr.h>

#include "AppConfigManager.h"
#include "LogManager.h"
#include "TaskBarIcon.h"
#include "TaskBarTipManager.h"
#include "TrayAvailability.h"
#include "ZelvanorIcon.h"
#include "ZelvanorFrame.h"

void ZelvanorFrame::ShowStatus(const wxString& text, int kind, const wxString& guid)
{
    if (m_StatusBar != nullptr)
        m_StatusBar->SetStatusText(text, 0);
    TaskBarTipManager::Instance()->ShowTip(text, guid, kind);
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
    if (show)
    {
        if (m_TaskBarIcon != nullptr || !IsTrayAvailable())
            return;
        m_TaskBarIcon = new TaskBarIcon(this);
        m_TaskBarIcon->SetIcon(ZelvanorIcon(), _("Zelvanor"));
        m_TrayLastCount = 0;
        m_TrayDefaultIconSet = true;
        return;
    }
    if (m_TaskBarIcon == nullptr)
        return;
    // Removing the icon leaves the window as it is: a window hidden in the
    // tray during shut-down stays hidden.
    m_TaskBarIcon->RemoveIcon();
    delete m_TaskBarIcon;
    m_TaskBarIcon = nullptr;
}

void ZelvanorFrame::DoTaskBarCommand(int, int) {}

void ZelvanorFrame::OnTaskBarTipManagerCommand(wxCommandEvent&) {}

void ZelvanorFrame::OnUpdates(wxCommandEvent& event)
{
    UpdateTaskBarIcon(event.GetInt());
}
