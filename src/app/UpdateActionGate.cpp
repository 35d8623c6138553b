#include "UpdateActionGate.h"

#include "ConfigItem.h"

namespace
{
bool OnStateChange(int trigger)
{
    return trigger == ACTION_TRIGGER_ITEM_STATE_CHANGE || trigger == ACTION_TRIGGER_GLOBAL_STATE_CHANGE;
}

// Outcome bits 2 and 4: this check marked the item updated.
bool MarkedUpdated(int outcome)
{
    return (outcome & 6) != 0;
}
} // namespace

void UpdateActionGate::BeginJob(const wxString& guid, int jobType)
{
    m_jobs.erase({guid, jobType});
}

void UpdateActionGate::NoteStateChanged(const wxString& guid, int jobType)
{
    m_jobs[{guid, jobType}].stateChanged = true;
}

UpdateActionGate::Decision UpdateActionGate::Report(const wxString& guid, int jobType, int outcome,
                                                    const ConfigItem& item)
{
    const auto key = std::make_pair(guid, jobType);
    Job& job = m_jobs[key];
    Decision decision;
    decision.stateChanged = job.stateChanged;
    job.stateChanged = false;
    if (!job.ran)
    {
        if (jobType == 2)
        {
            // A ping report never runs what belongs to the content check.
            decision.command = decision.sound = IsPingOnly(item.update_check);
        }
        else if (jobType == 1)
        {
            const bool updated = MarkedUpdated(outcome);
            decision.command = updated || (decision.stateChanged && OnStateChange(item.cmd_trigger));
            decision.sound = updated || (decision.stateChanged && OnStateChange(item.snd_trigger));
        }
        job.ran = decision.command || decision.sound;
    }
    if (!job.ran && !job.stateChanged)
        m_jobs.erase(key);
    return decision;
}
