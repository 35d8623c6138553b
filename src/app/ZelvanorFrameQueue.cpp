// Queued checks and the stop commands: jobs for the engine's pool instead of
// the window's own threads.
#include <wx/confbase.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/thread.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "ItemJobRules.h"
#include "LogManager.h"
#include "MonitoringManager.h"
#include "ZelvanorFrame.h"

namespace
{
// Logged only after a job was queued and RunJobsNow returned false, so the user learns that the
// accepted jobs still have to wait.
void LogJobsWait()
{
    LogManager::Instance()->AddLog(_("Job(s) will be processed as soon as possible."), LOG_LEVEL_DEFAULT,
                                   LOG_MSG_TYPE_NONE);
}
} // namespace

void ZelvanorFrame::QueueAll(int jobType)
{
    if (m_ListCtrl == nullptr)
        return;
    ConfigManager* items = ConfigManager::Instance();
    MonitoringManager* engine = MonitoringManager::Instance();
    // Only items whose settings ask for the job: a pair never gets a job
    // it cannot run.
    bool added = false;
    // QueueJob stands left of the || so that it runs for each index. With the operands swapped,
    // the first accepted job would short-circuit the rest and only that one would be queued.
    for (size_t index : ItemJobRules::QueueAllIndexes(*items, jobType))
        added = engine->QueueJob(jobType, items->GetItemAt(index)) || added;
    if (added && !engine->RunJobsNow())
        LogJobsWait();
}

void ZelvanorFrame::CheckAllQueued()
{
    QueueAll(JOB_TYPE_CONTENT);
}

void ZelvanorFrame::OnCheckAllQueued(wxCommandEvent&)
{
    CheckAllQueued();
}

void ZelvanorFrame::OnPingAllQueued(wxCommandEvent&)
{
    QueueAll(JOB_TYPE_PING);
}

void ZelvanorFrame::OnCheckQueued(wxCommandEvent&)
{
    if (m_ListCtrl == nullptr || m_ListCtrl->GetSelectedItemCount() == 0)
        return;
    ConfigManager* items = ConfigManager::Instance();
    MonitoringManager* engine = MonitoringManager::Instance();
    bool added = false, refused = false;
    // Starting at -1 includes row 0 in the search; passing the last row found continues below it,
    // and -1 coming back ends the loop.
    for (long row = m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_ListCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        wxString guid;
        if (!GetGuidByRow(row, guid))
            continue;
        if (engine->QueueJob(JOB_TYPE_CONTENT, items->GetItem(guid)))
            added = true;
        else
            refused = true;
    }
    // The refusal is also reported when other rows were accepted. With three rows selected, two
    // queued and one refused, the refusal is logged if RunJobsNow returns true; if it returns
    // false, only the waiting message appears.
    if (added && !engine->RunJobsNow())
        LogJobsWait();
    else if (refused)
        LogManager::Instance()->AddLog(_("Selected job(s) were rejected due to being in the queue already."),
                                       LOG_LEVEL_DEFAULT, LOG_MSG_TYPE_NONE);
}

void ZelvanorFrame::OnPingQueued(wxCommandEvent&)
{
    if (m_ListCtrl == nullptr || m_ListCtrl->GetSelectedItemCount() == 0)
        return;
    ConfigManager* items = ConfigManager::Instance();
    MonitoringManager* engine = MonitoringManager::Instance();
    bool added = false;
    for (long row = m_ListCtrl->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_ListCtrl->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        wxString guid;
        // Disabled items are skipped without a message, and a refused ping is not reported either,
        // unlike in OnCheckQueued.
        if (!GetGuidByRow(row, guid) || items->HasState(guid, ITEM_STATE_DISABLED))
            continue;
        added = engine->QueueJob(JOB_TYPE_PING, items->GetItem(guid)) || added;
    }
    if (added && !engine->RunJobsNow())
        LogJobsWait();
}

void ZelvanorFrame::StopAll()
{
    LogManager::Instance()->AddLog(_("Stopping all (un-/queued) jobs."), LOG_LEVEL_DEFAULT,
                                   LOG_MSG_TYPE_NONE);
    StopJobsForListChange();
}

void ZelvanorFrame::OnStopAll(wxCommandEvent&)
{
    StopAll();
}

// Interval checks are switched off in the settings before the jobs are stopped. A failed save only
// shows a message: StopAll runs in either case.
void ZelvanorFrame::OnStopEntirely(wxCommandEvent&)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    bool written = false;
    {
        // The inner block releases the mutex before Flush and the message box, so it is not held
        // while the box waits for the user.
        wxMutexLocker lock(settings->GetMutex());
        wxConfigBase* config = settings->GetConfig();
        // A null config leaves written false, which skips Flush and leads to the same message as a
        // failed write.
        written = config != nullptr && config->Write("/Interval/EnableChecks", false);
    }
    // Saved at once: a crash right after must not switch the checks on again.
    if (!written || !settings->Flush())
        ShowMessageBox(_("Unable to disable interval checks."), _("Zelvanor Error"),
                       wxOK | wxICON_EXCLAMATION, this);
    StopAll();
}
