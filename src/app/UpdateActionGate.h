// Decides when the monitoring engine's events run an item's update command
// and sound. After a content check the item's triggers decide (the "on
// update" ones after every check while the item is flagged updated, the
// "only once" ones after the good check that changed a value, those on state
// change when its result changed), and each action runs at most once per
// check: a check that reports its header and its content result separately,
// or a result change that arrives as a warning before its report, still
// counts once. A job begins with its start event (or the window's own
// check); its reports until the next start make one check. GUI thread only.
#pragma once

#include <map>
#include <utility>
#include <wx/string.h>

class ConfigItem;

class UpdateActionGate
{
public:
    // What a report runs; stateChanged is the argument for both calls.
    struct Decision
    {
        bool command = false;
        bool sound = false;
        bool stateChanged = false;
    };

    // A new job of the type (1 content, 2 ping) begins for the item.
    void BeginJob(const wxString& guid, int jobType);
    // The job's result changed (taken into its report that follows).
    void NoteStateChanged(const wxString& guid, int jobType);
    // The report of a job with the engine's outcome code and the item as the
    // job left it. A content job runs what the item's triggers let run; a
    // ping job runs both only for an item that is only pinged.
    Decision Report(const wxString& guid, int jobType, int outcome, const ConfigItem& item);

    // Jobs remembered now (entries go with the next start of their job).
    size_t GetPendingCount() const { return m_jobs.size(); }

private:
    struct Job
    {
        bool stateChanged = false;
        bool commandRan = false;
        bool soundRan = false;
    };
    std::map<std::pair<wxString, int>, Job> m_jobs;
};
