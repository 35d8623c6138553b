/*
 * Builds a notice pop-up, fits it to its texts, places it and runs its countdown. The constructor
 * creates labels and buttons, binds the handlers and lays everything out; Display then shows the
 * pop-up and starts the timer. A change of text goes through SetTexts to UpdateLayout, which
 * colours, sizes and moves the window again. Button, key, mouse and timer handlers mostly end in
 * RequestClose, which sets m_Closing; from then on showing, changing texts and layout do nothing.
 * With a manager the pop-up only queues commands and waits to be destroyed; without one it
 * destroys itself through a deferred call.
 */
#include "TaskBarTip.h"

#include <algorithm>

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AppConfigManager.h"
#include "TaskBarTipInfo.h"
#include "TaskBarTipManager.h"
#include "ZVNEventBase.h"

// Taken at run time during static initialisation, so these identifiers cannot serve as case
// labels.
const long TaskBarTip::ID_LBL_TITLE = wxNewId();
const long TaskBarTip::ID_LBL_DESCRIPTION = wxNewId();
const long TaskBarTip::ID_LBL_MESSAGE = wxNewId();
const long TaskBarTip::ID_BTN_OPEN = wxNewId();
const long TaskBarTip::ID_BTN_DISMISS = wxNewId();
const long TaskBarTip::ID_BTN_CLOSE = wxNewId();
const long TaskBarTip::ID_BTN_CLOSE_ALL = wxNewId();
const long TaskBarTip::ID_TIMER = wxNewId();

namespace
{
constexpr int kPeriodMs = 5000;

// One source is shared by all pop-ups. As a local static it is constructed on first use, whatever
// the order of static initialisation; while it is empty, UpdateLayout asks the display itself.
TaskBarTip::WorkAreaSource& WorkAreaSourceSlot()
{
    static TaskBarTip::WorkAreaSource source;
    return source;
}

// The size a label took at its creation is its minimum, and GTK measures a
// new font only once it has drawn it: the text is measured here with the
// label's font, so that nothing of it is cut off.
void FitLabel(wxStaticText* label)
{
    const wxFont font = label->GetFont();
    wxSize text;
    // GetLabelText gives the text as displayed, with "&&" already reduced to "&". The '\0' turns
    // off wxSplit's escape character, so a backslash in a message does not swallow a line break.
    for (const wxString& line : wxSplit(label->GetLabelText(), '\n', '\0'))
    {
        int width = 0;
        int height = 0;
        // An empty line is measured as a space to get a line's height: "a\n\nb" adds up to three
        // lines, as wide as the wider of "a" and "b".
        label->GetTextExtent(line.empty() ? wxString(" ") : line, &width, &height, nullptr, nullptr, &font);
        text.x = std::max(text.x, width);
        text.y += height;
    }
    // Drops the cached best size, which may still belong to the former text or font.
    label->InvalidateBestSize();
    const wxSize best = label->GetBestSize();
    label->SetMinSize(wxSize(std::max(best.x, text.x), std::max(best.y, text.y)));
}

wxStaticText* NewLabel(wxWindow* parent, long id, const char* name, const wxString& text, int points,
                       wxFontFamily family, wxFontWeight weight)
{
    auto* label = new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE, name);
    label->SetFont(wxFont(points, family, wxFONTSTYLE_NORMAL, weight, false, "Arial"));
    FitLabel(label);
    return label;
}

wxButton* NewButton(wxWindow* parent, long id, const char* name, const wxString& label, const wxString& tip)
{
    auto* button = new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                wxDefaultValidator, name);
    button->SetToolTip(tip);
    return button;
}
} // namespace

void TaskBarTip::SetWorkAreaSource(WorkAreaSource source)
{
    // A pop-up that has already fetched the work area of its display keeps it until it is found on
    // another display.
    WorkAreaSourceSlot() = std::move(source);
}

TaskBarTip::TaskBarTip(wxWindow* parent, TaskBarTipManager* manager, const TaskBarTipInfo& info)
    : wxPopupWindow(parent, wxBORDER_SIMPLE | wxCLIP_CHILDREN | wxFRAME_TOOL_WINDOW), m_Parent(parent),
      m_Manager(manager)
{
    static long serials = 0;
    // Serials start at 1. The counter has no lock, as windows are created on the GUI thread only.
    m_Serial = ++serials;
    // The identifier must match the one OnTimer is bound with, or the countdown's events would go
    // unhandled.
    m_Timer.SetOwner(this, ID_TIMER);

    auto* box = new wxBoxSizer(wxVERTICAL);
    m_LblTitle =
        NewLabel(this, ID_LBL_TITLE, "ID_LBL_TITLE", info.title, 11, wxFONTFAMILY_SWISS, wxFONTWEIGHT_BOLD);
    box->Add(m_LblTitle, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    m_LblDescription = NewLabel(this, ID_LBL_DESCRIPTION, "ID_LBL_DESCRIPTION", info.description, 10,
                                wxFONTFAMILY_DEFAULT, wxFONTWEIGHT_BOLD);
    box->Add(m_LblDescription, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    m_LblMessage = NewLabel(this, ID_LBL_MESSAGE, "ID_LBL_MESSAGE", info.message, 10, wxFONTFAMILY_DEFAULT,
                            wxFONTWEIGHT_NORMAL);
    box->Add(m_LblMessage, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_BtnOpen = NewButton(
        this, ID_BTN_OPEN, "ID_BTN_OPEN", _("Open"),
        _("Open item related to this notification in a web-browser (and clear \"updated\" state)."));
    buttons->Add(m_BtnOpen, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_BtnDismiss = NewButton(this, ID_BTN_DISMISS, "ID_BTN_DISMISS", _("Dismiss"),
                             _("Dismiss this notification and clear \"updated\" state."));
    buttons->Add(m_BtnDismiss, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    m_BtnClose = NewButton(this, ID_BTN_CLOSE, "ID_BTN_CLOSE", _("X"),
                           _("Close this notification and keep the state."));
    buttons->Add(m_BtnClose, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    m_BtnCloseAll = NewButton(this, ID_BTN_CLOSE_ALL, "ID_BTN_CLOSE_ALL", _("[X]"),
                              _("Close all notifications currently visible and keep their states."));
    buttons->Add(m_BtnCloseAll, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    box->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 5);

    SetSizer(box);
    box->SetSizeHints(this);

    BindHandlers(true);

    // A notice without a GUID has no item to open or dismiss. Both buttons are hidden, not left
    // out, because BindHandlers uses them again in the destructor; hiding them before UpdateLayout
    // lets the sizer leave out their space.
    if (!info.guid.empty())
        m_GUID = info.guid;
    else
    {
        m_BtnOpen->Hide();
        m_BtnDismiss->Hide();
    }
    LoadColours(info.error);
    UpdateLayout(info.error);
}

TaskBarTip::~TaskBarTip()
{
    // Unbinding uses the labels and buttons, which still exist here: the base class destroys the
    // children after this body.
    m_Timer.Stop();
    BindHandlers(false);
    // However it goes (destroyed by the manager or with its parent window),
    // the manager must not keep a pointer to it.
    if (m_Manager != nullptr)
        m_Manager->ForgetTip(this);
}

namespace
{
// Unbind finds a handler only when given the same arguments as Bind, so both go through one call.
// Event is deduced from the type and from the handler, so a mismatched pair does not compile.
template <class Event>
void BindOrUnbind(bool bind, wxEvtHandler* source, const wxEventTypeTag<Event>& type,
                  void (TaskBarTip::*handler)(Event&), TaskBarTip* tip, int id = wxID_ANY)
{
    if (bind)
        source->Bind(type, handler, tip, id);
    else
        source->Unbind(type, handler, tip, id);
}
} // namespace

void TaskBarTip::BindHandlers(bool bind)
{
    BindOrUnbind(bind, m_BtnOpen, wxEVT_BUTTON, &TaskBarTip::OnOpen, this);
    BindOrUnbind(bind, m_BtnDismiss, wxEVT_BUTTON, &TaskBarTip::OnDismiss, this);
    BindOrUnbind(bind, m_BtnClose, wxEVT_BUTTON, &TaskBarTip::OnCloseButton, this);
    BindOrUnbind(bind, m_BtnCloseAll, wxEVT_BUTTON, &TaskBarTip::OnCloseAll, this);
    BindOrUnbind(bind, this, wxEVT_TIMER, &TaskBarTip::OnTimer, this, ID_TIMER);
    BindOrUnbind(bind, this, wxEVT_PAINT, &TaskBarTip::OnPaint, this);
    // Key and mouse events do not propagate to the parent window, so a click on a label would
    // never reach the pop-up; each label is bound as well. The buttons are left out, so that a
    // press there runs only their own action.
    for (wxWindow* target : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_LblTitle),
                             static_cast<wxWindow*>(m_LblDescription), static_cast<wxWindow*>(m_LblMessage)})
    {
        BindOrUnbind(bind, target, wxEVT_KEY_DOWN, &TaskBarTip::OnKeyDown, this);
        BindOrUnbind(bind, target, wxEVT_LEFT_DOWN, &TaskBarTip::OnLeftDown, this);
    }
}

void TaskBarTip::Display(unsigned timeoutMs)
{
    if (m_Closing)
        return;
    const bool refocus = AppConfigManager::Instance()->GetRaiseTaskBarTipAndReFocus();
    // Remembered before the pop-up is shown, which may take the focus. It is null when no window
    // of the program has the focus, and then nothing is restored.
    wxWindow* focus = refocus ? wxWindow::FindFocus() : nullptr;
    // Show does nothing on a window already visible; hiding first makes it take effect.
    Hide();
    Show();
    if (focus != nullptr)
        focus->SetFocus();
    m_Timer.Stop();
    m_Ticks = 0;
    // Whole periods, rounded down: 15000 ms gives 3 and closes after 15 s, 12000 ms gives 2 and
    // closes after 10 s. Below 5000 ms it is 0, yet the pop-up stays for one period, as OnTimer
    // first runs then.
    m_CloseTick = timeoutMs / kPeriodMs;
    m_Timer.StartOnce(kPeriodMs);
}

// Used by the manager when the item's pop-up is still open. Ticks and timer are left alone, so the
// pop-up closes when the last Display call set it to. The message must come with "&" doubled,
// since labels read a single one as a mnemonic.
void TaskBarTip::UpdateMessage(const wxString& message, bool error)
{
    if (m_Closing)
        return;
    const bool refocus = AppConfigManager::Instance()->GetRaiseTaskBarTipAndReFocus();
    wxWindow* focus = refocus ? wxWindow::FindFocus() : nullptr;
    SetTexts(message, error, "Zelvanor");
    if (refocus)
    {
        Raise();
        if (focus != nullptr)
            focus->SetFocus();
    }
}

void TaskBarTip::SetTexts(const wxString& message, bool error, const wxString& title)
{
    if (m_Closing)
        return;
    m_LblMessage->SetLabel(message);
    m_LblTitle->SetLabel(title);
    // The minimum sizes must follow the new texts before UpdateLayout, as the sizer lays out by
    // them.
    FitLabel(m_LblMessage);
    FitLabel(m_LblTitle);
    UpdateLayout(error);
}

void TaskBarTip::ApplyColours(bool error)
{
    const wxColour& back = error ? m_ErrorBack : m_NormalBack;
    const wxColour& fore = error ? m_ErrorFore : m_NormalFore;
    const wxColour& text = error ? m_ErrorText : m_NormalText;
    // A null colour is skipped and leaves the window as it is. With the built-in values only the
    // background is set.
    if (back.IsOk())
        SetBackgroundColour(back);
    if (fore.IsOk())
        SetForegroundColour(fore);
    if (text.IsOk())
        for (wxStaticText* label : {m_LblTitle, m_LblDescription, m_LblMessage})
            label->SetForegroundColour(text);
}

void TaskBarTip::LoadColours(bool error)
{
    AppConfigManager* settings = AppConfigManager::Instance();
    // Ties each setting to its member; a colour that is not stored keeps the member's present
    // value, at first the built-in one.
    const std::pair<const char*, wxColour*> colours[] = {
        {"wxTaskBarTip_default_back", &m_NormalBack}, {"wxTaskBarTip_default_fore", &m_NormalFore},
        {"wxTaskBarTip_default_text", &m_NormalText}, {"wxTaskBarTip_error_back", &m_ErrorBack},
        {"wxTaskBarTip_error_fore", &m_ErrorFore},    {"wxTaskBarTip_error_text", &m_ErrorText}};
    for (const auto& [name, colour] : colours)
    {
        wxColour stored;
        // A colour marked as the default reads as the null colour.
        if (settings->GetColour(name, stored) && stored.IsOk())
            *colour = stored;
    }
    ApplyColours(error);
}

void TaskBarTip::UpdateLayout(bool error)
{
    if (m_Closing)
        return;
    ApplyColours(error);
    Layout();
    Update();
    Fit();

    int display = wxDisplay::GetFromWindow(this);
    if (display == wxNOT_FOUND)
        display = 0;
    // The index starts at -1, so the first layout always fetches the work area; later ones reuse
    // it while the display stays the same.
    if (display != m_DisplayIndex)
    {
        if (WorkAreaSourceSlot())
            m_WorkArea = WorkAreaSourceSlot()(display);
        else
        {
            const wxDisplay screen(static_cast<unsigned>(display));
            // Keeps only the part of the client area that lies on this display.
            m_WorkArea = screen.GetGeometry().Intersect(screen.GetClientArea());
        }
        m_DisplayIndex = display;
    }
    const wxSize size = GetClientSize();
    // In a work area at 0,0 of 1920x1040, a client size of 300x120 goes to x = 1620 and y = 919,
    // one pixel above the bottom edge.
    Move(m_WorkArea.x + m_WorkArea.width - size.x, m_WorkArea.y + m_WorkArea.height - size.y - 1);
}

// Callers must have checked m_Manager. The event is copied into the manager's queue and handled
// later, so the pop-up is not destroyed inside its own handler.
void TaskBarTip::QueueCommand(int code)
{
    TaskBarTipCommand command(zvnEVT_TASK_BAR_TIP_COMMAND);
    command.SetString(m_GUID);
    command.SetInt(code);
    if (code == TIP_COMMAND_CLOSE_ME)
    {
        command.SetClientData(this);
        command.SetExtraLong(m_Serial);
    }
    m_Manager->AddPendingEvent(command);
}

void TaskBarTip::DestroyLater()
{
    // Deferred: this runs inside one of the pop-up's own handlers. A call
    // queued to the pop-up goes with it, should it be destroyed first.
    CallAfter([this] { Destroy(); });
}

void TaskBarTip::RequestClose()
{
    if (m_Closing)
        return;
    // Set before queuing, so that further clicks or ticks ask for nothing more, and the manager
    // opens a new pop-up for the item instead of updating this one.
    m_Closing = true;
    m_Timer.Stop();
    if (m_Manager == nullptr)
    {
        DestroyLater();
        return;
    }
    QueueCommand(TIP_COMMAND_CLOSE_ME);
}

void TaskBarTip::OnTimer(wxTimerEvent&)
{
    ++m_Ticks;
    // The timer is one-shot and armed again for each period. With m_CloseTick at 2 the first event
    // counts 1 and restarts it, the second counts 2 and closes.
    if (m_Ticks < m_CloseTick)
        m_Timer.StartOnce(kPeriodMs);
    else
        RequestClose();
}

void TaskBarTip::OnOpen(wxCommandEvent&)
{
    // Queued ahead of the close request, so the manager passes the item on before it destroys the
    // pop-up.
    if (m_Manager != nullptr && !m_GUID.empty())
        QueueCommand(TIP_COMMAND_OPEN);
    RequestClose();
}

void TaskBarTip::OnDismiss(wxCommandEvent&)
{
    if (m_Manager != nullptr && !m_GUID.empty())
        QueueCommand(TIP_COMMAND_DISMISS);
    RequestClose();
}

// Sends the close request alone; the manager then drops the pop-up and its record without telling
// its event sink about the item.
void TaskBarTip::OnCloseButton(wxCommandEvent&)
{
    RequestClose();
}

void TaskBarTip::OnCloseAll(wxCommandEvent&)
{
    if (m_Manager == nullptr)
    {
        if (!m_Closing)
        {
            m_Closing = true;
            m_Timer.Stop();
            DestroyLater();
        }
        return;
    }
    // No close request of its own is needed: the manager's CloseAll destroys this pop-up along
    // with the others.
    QueueCommand(TIP_COMMAND_CLOSE_ALL);
}

void TaskBarTip::OnKeyDown(wxKeyEvent&)
{
    RequestClose();
}

void TaskBarTip::OnLeftDown(wxMouseEvent&)
{
    RequestClose();
}

void TaskBarTip::OnPaint(wxPaintEvent& event)
{
    if (m_Closing)
    {
        event.Skip();
        return;
    }
    {
        // The block ends the paint DC before the window is laid out and resized below.
        wxPaintDC dc(this);
        const wxSize client = GetClientSize();
        if (client.x >= 1 && client.y >= 1)
        {
            // The pen draws a one-pixel frame in the foreground colour and the brush fills the
            // inside, so both follow ApplyColours.
            dc.SetPen(wxPen(GetForegroundColour(), 1, wxPENSTYLE_SOLID));
            dc.SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
            dc.DrawRectangle(wxPoint(0, 0), client);
        }
    }
    // Laid out again without Update(): repainting from inside a paint
    // handler would recurse.
    Layout();
    Fit();
    event.Skip();
}
