// Decides whether and how a notice about a check result is shown, keeps one
// record per shown notice, closes them all on request and passes the
// pop-ups' commands on to the main window. This first form knows its parent
// window and event sink, closes and forgets, and shows nothing yet.
#pragma once

#include <wx/event.h>
#include <wx/timer.h>

#include "singleton.h"

class wxWindow;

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

    static bool HasInstance() { return m_SingletonInstance != nullptr; }

    void OnSilenceTimer(wxTimerEvent& event);
    void OnTaskBarTipCommand(wxCommandEvent& event);

    static const long ID_SILENCE_TIMER;

private:
    wxWindow* m_ParentWindow = nullptr;
    wxEvtHandler* m_EventSink = nullptr;
    wxTimer m_SilenceTimer;
    bool m_Closing = false;
    unsigned long m_SilenceTicks = 0;
    unsigned long m_SilenceMinutes = 5;
};
