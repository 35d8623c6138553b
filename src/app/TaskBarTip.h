// The program's own notification window: a small undecorated pop-up in the
// bottom-right corner of the screen's work area with a title, the item's
// description and the message, buttons to open the item, dismiss the notice,
// close it or close all notices, and a countdown after which it asks to be
// closed. It never destroys itself while it has a manager: every request
// goes to the manager as a queued TaskBarTipCommand.
#pragma once

#include <functional>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

class wxButton;
class wxKeyEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxStaticText;
class TaskBarTipManager;
struct TaskBarTipInfo;

// The Int of TaskBarTipCommand, which a pop-up queues to its manager
// (String: the pop-up's GUID).
enum TaskBarTipCommandCode
{
    TIP_COMMAND_CLOSE_ME = -1, // ClientData: the pop-up, which waits to be destroyed;
                               // ExtraLong: its serial number
    TIP_COMMAND_OPEN = 0,
    TIP_COMMAND_DISMISS = 1,
    TIP_COMMAND_CLOSE_ALL = 2,
};

class TaskBarTip : public wxPopupWindow
{
public:
    TaskBarTip(wxWindow* parent, TaskBarTipManager* manager, const TaskBarTipInfo& info);
    ~TaskBarTip() override;

    void Display(unsigned timeoutMs);
    bool IsClosing() const { return m_Closing; }
    void UpdateMessage(const wxString& message, bool error);
    void SetTexts(const wxString& message, bool error, const wxString& title);
    void UpdateLayout(bool error);
    void LoadColours(bool error);
    void RequestClose();

    // The manager goes before its pop-ups: they then close on their own.
    void DetachManager() { m_Manager = nullptr; }
    const wxString& GetGUID() const { return m_GUID; }
    // Unique for the program run: a queued request of a destroyed pop-up
    // must not be taken for a newer one at the same address.
    long GetSerial() const { return m_Serial; }
    unsigned GetCloseTick() const { return m_CloseTick; }
    unsigned GetTicks() const { return m_Ticks; }

    // The work area pop-ups are placed in, for a display; tests set one
    // (a task bar on some edge); null restores the display's own.
    using WorkAreaSource = std::function<wxRect(int display)>;
    static void SetWorkAreaSource(WorkAreaSource source);

    // Handlers, also called directly by tests (the countdown in place of
    // real time).
    void OnTimer(wxTimerEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnDismiss(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnCloseAll(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);

    static const long ID_LBL_TITLE;
    static const long ID_LBL_DESCRIPTION;
    static const long ID_LBL_MESSAGE;
    static const long ID_BTN_OPEN;
    static const long ID_BTN_DISMISS;
    static const long ID_BTN_CLOSE;
    static const long ID_BTN_CLOSE_ALL;
    static const long ID_TIMER;

private:
    void BindHandlers(bool bind);
    void QueueCommand(int code);
    void DestroyLater();
    void ApplyColours(bool error);

    wxButton* m_BtnClose = nullptr;
    wxButton* m_BtnCloseAll = nullptr;
    wxButton* m_BtnDismiss = nullptr;
    wxButton* m_BtnOpen = nullptr;
    wxStaticText* m_LblDescription = nullptr;
    wxStaticText* m_LblMessage = nullptr;
    wxStaticText* m_LblTitle = nullptr;
    wxTimer m_Timer;
    wxWindow* m_Parent = nullptr;
    TaskBarTipManager* m_Manager = nullptr;
    wxString m_GUID;
    long m_Serial = 0;
    bool m_Closing = false;
    unsigned m_Ticks = 0;
    unsigned m_CloseTick = 1;
    int m_DisplayIndex = -1;
    wxRect m_WorkArea;
    wxColour m_NormalBack{255, 255, 196};
    wxColour m_NormalFore;
    wxColour m_NormalText;
    wxColour m_ErrorBack{255, 196, 196};
    wxColour m_ErrorFore;
    wxColour m_ErrorText;
};
