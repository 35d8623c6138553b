#include "TaskBarTipManager.h"

#include "ZVNEventBase.h"

const long TaskBarTipManager::ID_SILENCE_TIMER = wxNewId();

TaskBarTipManager::TaskBarTipManager()
{
    Bind(zvnEVT_TASK_BAR_TIP_COMMAND, &TaskBarTipManager::OnTaskBarTipCommand, this);
    m_SilenceTimer.SetOwner(this, ID_SILENCE_TIMER);
    Bind(wxEVT_TIMER, &TaskBarTipManager::OnSilenceTimer, this, ID_SILENCE_TIMER);
}

TaskBarTipManager::~TaskBarTipManager()
{
    m_Closing = true;
    m_SilenceTimer.Stop();
    Unbind(zvnEVT_TASK_BAR_TIP_COMMAND, &TaskBarTipManager::OnTaskBarTipCommand, this);
    Unbind(wxEVT_TIMER, &TaskBarTipManager::OnSilenceTimer, this, ID_SILENCE_TIMER);
    // Commands queued by pop-ups must not reach a manager that is gone.
    DeletePendingEvents();
}

void TaskBarTipManager::ShowTip(const wxString&, const wxString&, int) {}

void TaskBarTipManager::CloseAll()
{
    m_Closing = true;
    m_Closing = false;
}

void TaskBarTipManager::Silence(unsigned long minutes)
{
    m_SilenceTicks = 0;
    if (minutes == 0)
    {
        m_SilenceTimer.Stop();
        return;
    }
    m_SilenceMinutes = minutes;
    m_SilenceTimer.Start(60000, wxTIMER_ONE_SHOT);
}

void TaskBarTipManager::OnSilenceTimer(wxTimerEvent&) {}

void TaskBarTipManager::OnTaskBarTipCommand(wxCommandEvent&) {}
