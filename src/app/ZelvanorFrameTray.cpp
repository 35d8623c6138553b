// The status line, notifications and the tray icon.
#include <wx/intl.h>
#include <wx/statusbr.h>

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

void ZelvanorFrame::UpdateTaskBarIcon(long) {}

void ZelvanorFrame::ShowTaskBarIcon(bool show)
{
    if (show)
    {
        if (m_TaskBarIcon != nullptr || !IsTrayAvailable())
            return;
        m_TaskBarIcon = new TaskBarIcon(this);
        m_TaskBarIcon->SetIcon(ZelvanorIcon(), _("Zelvanor"));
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

void ZelvanorFrame::OnUpdates(wxCommandEvent&) {}
