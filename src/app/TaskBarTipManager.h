// Decides whether and how a notice about a check result is shown (the
// program's own pop-up, a notification of the desktop's notification service,
// sent without waiting for its answer, or only a record), keeps one record per shown notice so that a second
// notice for the same item updates the open pop-up, closes all notices on
// request, silences notices for a number of minutes and passes the pop-ups'
// commands on to the main window. GUI thread only.
#pragma once

#include <map>
#include <set>

#include <wx/event.h>
#include <wx/timer.h>

#include "TaskBarTipInfo.h"
#include "singleton.h"

class wxWindow;
class TaskBarTip;

// The Int of TaskBarTipManagerCommand, which the manager queues to its event
// sink (String: the item's GUID, empty for TIP_MANAGER_SILENCE_ENDED).
enum TaskBarTipManagerCommandCode
{
    TIP_MANAGER_OPEN = 0,          // open the item in the browser
    TIP_MANAGER_DISMISS = 1,       // reset the item to neutral
    TIP_MANAGER_SILENCE_ENDED = 2, // notices are shown again
};

class TaskBarTipManager : public wxEvtHandler, public CSingleton<TaskBarTipManager>
{
public:
    TaskBarTipManager();
    ~TaskBarTipManager() override;

    void SetParentWindow(wxWindow* parent) { m_ParentWindow = parent; }
    wxWindow* GetParentWindow() const { return m_ParentWindow; }
    void SetEventSink(wxEvtHandler* sink) { m_EventSink = sink; }
    wxEvtHandler* GetEventSink() const { return m_EventSink; }

    void ShowTip(const wxString& message, const wxString& guid, int kind);
    void CloseAll();
    void Silence(unsigned long minutes);
    bool IsClosing() const { return m_Closing; }
    bool IsSilenced() const { return m_SilenceTimer.IsRunning(); }

    // Whether a notice of this kind passes the filter "/Misc/ToolTipsFilter".
    static bool PassesFilter(long filter, int kind);

    // The records, for the tray and for tests.
    const std::map<wxString, TaskBarTipInfo>& NormalNotices() const { return m_Normal; }
    const std::map<wxString, TaskBarTipInfo>& ErrorNotices() const { return m_Errors; }
    const std::set<TaskBarTip*>& GuidlessTips() const { return m_GuidlessTips; }
    // Every pop-up of the manager still on screen, recorded or not.
    const std::set<TaskBarTip*>& LiveTips() const { return m_LiveTips; }

    // Set when the desktop's notification service refused a notice (or
    // there is none), until an own pop-up is displayed: notices are then
    // recorded but not sent. One for the whole process.
    static bool SystemNotificationsFailed() { return s_SystemNotificationsFailed; }
    // Set when the service did not answer a notice in time, until it
    // answers one again: said once in the log (SystemNotice).
    static bool SystemNotificationsUnanswered();
    // Forgets both.
    static void ResetSystemNotificationsFailed();

    // Called by a pop-up's destructor.
    void ForgetTip(TaskBarTip* tip);

    static bool HasInstance() { return m_SingletonInstance != nullptr; }

    void OnSilenceTimer(wxTimerEvent& event);
    void OnTaskBarTipCommand(wxCommandEvent& event);

    static const long ID_SILENCE_TIMER;

private:
    void QueueToSink(int code, const wxString& guid);
    // What came of a system notification (a SystemNotice::Outcome).
    void NoteSystemNotice(int outcome);
    void DestroyTip(TaskBarTip* tip);

    wxWindow* m_ParentWindow = nullptr;
    wxEvtHandler* m_EventSink = nullptr;
    wxTimer m_SilenceTimer;
    bool m_Closing = false;
    unsigned long m_SilenceTicks = 0;
    unsigned long m_SilenceMinutes = 5;
    std::map<wxString, TaskBarTipInfo> m_Normal;
    std::map<wxString, TaskBarTipInfo> m_Errors;
    std::set<TaskBarTip*> m_GuidlessTips;
    // A record can be replaced or erased while its pop-up stays open; this
    // set keeps every such pop-up within reach of CloseAll.
    std::set<TaskBarTip*> m_LiveTips;

    static bool s_SystemNotificationsFailed;
};
