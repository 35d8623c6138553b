#include "UpdateActionGate.h"

#include "ConfigItem.h"
#include "UpdateActions.h"

namespace
{
bool OnlyOnce(int trigger)
{
    return trigger >= ACTION_TRIGGER_ITEM_ONCE && trigger <= ACTION_TRIGGER_GLOBAL_INITIAL_ONCE;
}

// Outcome bit 1: this check succeeded; bit 4: it marked the item updated
// with a changed header date, header size or checksum.
bool SucceededWithAChange(int outcome)
{
    return (outcome & 1) != 0 && (outcome & 4) != 0;
}

// The triggers "only once" wait for the good check that brought the change.
// A failed check moves no values, whatever its header brought: the stored
// ones still show the change of an earlier check, and a new value comes in
// with the next good check, which runs the action for it.
bool ThisCheckCounts(int trigger, int outcome)
{
    return !OnlyOnce(trigger) || SucceededWithAChange(outcome);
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
    bool command = false, sound = false;
    if (jobType == 2)
    {
        // A ping report never runs what belongs to the content check.
        command = sound = IsPingOnly(item.update_check);
    }
    else if (jobType == 1)
    {
        command =
            ThisCheckCounts(item.cmd_trigger, outcome) && UpdateCommandHolds(item, decision.stateChanged);
        sound = ThisCheckCounts(item.snd_trigger, outcome) && UpdateSoundHolds(item, decision.stateChanged);
    }
    decision.command = command && !job.commandRan;
    decision.sound = sound && !job.soundRan;
    job.commandRan |= decision.command;
    job.soundRan |= decision.sound;
    if (!job.commandRan && !job.soundRan && !job.stateChanged)
        m_jobs.erase(key);
    return decision;
}
