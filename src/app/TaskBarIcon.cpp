/*
 * Puts the program's icon in the desktop's tray and turns clicks and menu choices into commands
 * for the main window. Construction binds one handler per command; each handler passes its command
 * to the owner's DoTaskBarCommand, so no work is done here. The menu is built anew each time it is
 * asked for, from the owner's visibility and the last silence choice, and shown from a hidden
 * dialog that hands its events back to this object. Setting and removing the icon also take and
 * drop references to the GTK widgets behind it.
 */
#include "TaskBarIcon.h"

#include <algorithm>
#include <string>

#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/taskbar.h>

#include "GtkFunction.h"
#include "ModalWindows.h"
#include "TrayAvailability.h"
#include "ZelvanorFrame.h"

// The ids are handed out while the program starts, so they are not compile-time constants and
// cannot be case labels; handlers are matched to them through tables instead.
const long TaskBarIcon::ID_CHECK_ALL = wxNewId();
const long TaskBarIcon::ID_CHECK_ALL_QUEUED = wxNewId();
const long TaskBarIcon::ID_STOP_ALL = wxNewId();
const long TaskBarIcon::ID_OPEN_ALL_UPDATED = wxNewId();
const long TaskBarIcon::ID_OPEN_ALL_BROKEN = wxNewId();
const long TaskBarIcon::ID_HIDE_SHOW = wxNewId();
const long TaskBarIcon::ID_SHOW_LOG = wxNewId();
const long TaskBarIcon::ID_CONFIGURATION = wxNewId();
const long TaskBarIcon::ID_SILENCE_5_MIN = wxNewId();
const long TaskBarIcon::ID_SILENCE_15_MIN = wxNewId();
const long TaskBarIcon::ID_SILENCE_30_MIN = wxNewId();
const long TaskBarIcon::ID_SILENCE_1_HOUR = wxNewId();
const long TaskBarIcon::ID_SILENCE_2_HOURS = wxNewId();
const long TaskBarIcon::ID_SILENCE_4_HOURS = wxNewId();
const long TaskBarIcon::ID_SILENCE_8_HOURS = wxNewId();
const long TaskBarIcon::ID_SILENCE_12_HOURS = wxNewId();
const long TaskBarIcon::ID_SILENCE_OFF = wxNewId();
const long TaskBarIcon::ID_ABOUT = wxNewId();
const long TaskBarIcon::ID_QUIT = wxNewId();

namespace
{
// One row gives the submenu its item, the binding its id and the handler its minutes, so a new
// duration needs its id and a row here.
struct SilenceEntry
{
    // A reference, so the id is read when the row is used, not copied when the table is built.
    const long& id;
    // Untranslated: wxTRANSLATE only marks the text for the catalogue, and CreatePopupMenu
    // translates it in the language then in force.
    const char* label;
    // 0 turns silencing off; negative values must stay unused, as SilenceMinutes returns -1 for an
    // unknown id.
    int minutes;
};

const SilenceEntry kSilenceEntries[] = {
    {TaskBarIcon::ID_SILENCE_5_MIN, wxTRANSLATE("5 minutes"), 5},
    {TaskBarIcon::ID_SILENCE_15_MIN, wxTRANSLATE("15 minutes"), 15},
    {TaskBarIcon::ID_SILENCE_30_MIN, wxTRANSLATE("30 minutes"), 30},
    {TaskBarIcon::ID_SILENCE_1_HOUR, wxTRANSLATE("1 hour"), 60},
    {TaskBarIcon::ID_SILENCE_2_HOURS, wxTRANSLATE("2 hours"), 120},
    {TaskBarIcon::ID_SILENCE_4_HOURS, wxTRANSLATE("4 hours"), 240},
    {TaskBarIcon::ID_SILENCE_8_HOURS, wxTRANSLATE("8 hours"), 480},
    {TaskBarIcon::ID_SILENCE_12_HOURS, wxTRANSLATE("12 hours"), 720},
    {TaskBarIcon::ID_SILENCE_OFF, wxTRANSLATE("Silencing turned off"), 0},
};

using Handler = void (TaskBarIcon::*)(wxCommandEvent&);

// GLib's GList.
struct ToplevelList
{
    // The order and types of the fields must match GLib's own, since the list is made by GTK and
    // read through this layout.
    void* data;
    ToplevelList* next;
    ToplevelList* previous;
};

// While a modal window is open the toolkit passes on the commands of a menu
// only when the menu was shown from a dialog, so the tray menu is shown from
// a dialog of its own (never shown itself); it does not keep the program
// running once the main window is gone.
class TrayMenuHost : public wxDialog
{
public:
    TrayMenuHost() : wxDialog(nullptr, wxID_ANY, wxEmptyString) {}
    bool ShouldPreventAppExit() const override { return false; }
};
} // namespace

TaskBarIcon::TaskBarIcon(ZelvanorFrame* owner) : m_Owner(owner)
{
    BindHandlers(true);
}

TaskBarIcon::~TaskBarIcon()
{
    // The toolkit's icon goes while its widgets are still held.
    RemoveIcon();
    // Runs through the same tables as the constructor, so that what is unbound matches what was
    // bound.
    BindHandlers(false);
    if (m_MenuHost != nullptr)
    {
        // Takes this object off the dialog's handler chain before it is gone; false because the
        // chain must not delete an object already being destroyed. Destroy() may delete the dialog
        // only later, so this has to come first.
        m_MenuHost->PopEventHandler(false);
        m_MenuHost->Destroy();
    }
}

bool TaskBarIcon::SetIcon(const wxBitmapBundle& icon, const wxString& tooltip)
{
    const bool set = wxTaskBarIcon::SetIcon(icon, tooltip);
    // After the base call, as the tray window exists only once the icon is made. Changing the icon
    // later comes through here too.
    HoldTrayWidgets();
    return set;
}

bool TaskBarIcon::RemoveIcon()
{
    const bool removed = wxTaskBarIcon::RemoveIcon();
    // Only after the base call, so that the widgets outlive the toolkit's own removal of the icon.
    ReleaseTrayWidgets();
    return removed;
}

void TaskBarIcon::HoldTrayWidgets()
{
    // Looked up by name once per run. If any one is missing nothing is held, and the icon works
    // without the extra references.
    static const auto toplevels = GtkFunction<ToplevelList* (*)()>("gtk_window_list_toplevels");
    static const auto freeList = GtkFunction<void (*)(ToplevelList*)>("g_list_free");
    static const auto typeName = GtkFunction<const char* (*)(void*)>("g_type_name_from_instance");
    static const auto child = GtkFunction<void* (*)(void*)>("gtk_bin_get_child");
    static const auto ref = GtkFunction<void* (*)(void*)>("g_object_ref");
    if (toplevels == nullptr || freeList == nullptr || typeName == nullptr || child == nullptr ||
        ref == nullptr)
        return;
    ToplevelList* all = toplevels();
    for (ToplevelList* at = all; at != nullptr; at = at->next)
    {
        // GtkStatusIcon's window on X11, made with the icon.
        const char* type = typeName(at->data);
        // A window already held is passed over: the first SetIcon adds the window and its picture,
        // and a second one with the same window adds nothing, so each reference taken is dropped
        // once.
        if (type == nullptr || std::string(type) != "GtkTrayIcon" ||
            std::find(m_heldWidgets.begin(), m_heldWidgets.end(), at->data) != m_heldWidgets.end())
            continue;
        m_heldWidgets.push_back(ref(at->data));
        if (void* picture = child(at->data))
            m_heldWidgets.push_back(ref(picture));
    }
    // Frees the list alone; the windows in it belong to GTK, apart from the references taken
    // above.
    freeList(all);
}

void TaskBarIcon::ReleaseTrayWidgets()
{
    static const auto unref = GtkFunction<void (*)(void*)>("g_object_unref");
    if (unref != nullptr)
        for (void* widget : m_heldWidgets)
            unref(widget);
    // Emptied so that a second removal, such as the destructor's after an earlier RemoveIcon,
    // drops no reference twice.
    m_heldWidgets.clear();
}

void TaskBarIcon::BindHandlers(bool bind)
{
    const struct
    {
        const long& id;
        Handler handler;
    } commands[] = {
        {ID_CHECK_ALL, &TaskBarIcon::OnCheckAll},
        {ID_CHECK_ALL_QUEUED, &TaskBarIcon::OnCheckAllQueued},
        {ID_STOP_ALL, &TaskBarIcon::OnStopAll},
        {ID_OPEN_ALL_UPDATED, &TaskBarIcon::OnOpenAllUpdated},
        {ID_OPEN_ALL_BROKEN, &TaskBarIcon::OnOpenAllBroken},
        {ID_HIDE_SHOW, &TaskBarIcon::OnHideShow},
        {ID_SHOW_LOG, &TaskBarIcon::OnShowLog},
        {ID_CONFIGURATION, &TaskBarIcon::OnConfiguration},
        {ID_ABOUT, &TaskBarIcon::OnAbout},
        {ID_QUIT, &TaskBarIcon::OnQuit},
    };
    for (const auto& command : commands)
    {
        if (bind)
            wxEvtHandler::Bind(wxEVT_MENU, command.handler, this, command.id);
        else
            wxEvtHandler::Unbind(wxEVT_MENU, command.handler, this, command.id);
    }
    // All durations share one handler, which tells them apart by the event's id.
    for (const SilenceEntry& entry : kSilenceEntries)
    {
        if (bind)
            wxEvtHandler::Bind(wxEVT_MENU, &TaskBarIcon::OnSilence, this, entry.id);
        else
            wxEvtHandler::Unbind(wxEVT_MENU, &TaskBarIcon::OnSilence, this, entry.id);
    }
    if (bind)
        wxEvtHandler::Bind(wxEVT_TASKBAR_LEFT_DOWN, &TaskBarIcon::OnLeftDown, this);
    else
        wxEvtHandler::Unbind(wxEVT_TASKBAR_LEFT_DOWN, &TaskBarIcon::OnLeftDown, this);
}

wxMenu* TaskBarIcon::CreatePopupMenu()
{
    auto* menu = new wxMenu();
    menu->Append(ID_CHECK_ALL, _("&Check all"), _("Check all items now"));
    menu->Append(ID_CHECK_ALL_QUEUED, _("Chec&k all queued"), _("Check all items queued"));
    menu->Append(ID_STOP_ALL, _("Sto&p all"));
    menu->Append(ID_OPEN_ALL_UPDATED, _("Open all &updated"), _("Open all updated webpages in browser"));
    menu->Append(ID_OPEN_ALL_BROKEN, _("Open all &broken"), _("Open all broken webpages in browser"));
    menu->AppendSeparator();
    // Without an owner the window counts as hidden, and the item reads "Show application".
    const bool shown = m_Owner != nullptr && m_Owner->IsShown();
    wxMenuItem* hideShow = menu->Append(ID_HIDE_SHOW, shown ? _("&Hide application") : _("&Show application"),
                                        _("Hide application into tray or restore from tray"));
    hideShow->Enable(IsTrayAvailable());
    menu->Append(ID_SHOW_LOG, _("Show &log"), _("Show the log window with application messages"));
    menu->AppendSeparator();
    menu->Append(ID_CONFIGURATION, _("Con&figuration"), _("Show configuration dialog"));
    menu->AppendSeparator();

    auto* silence = new wxMenu();
    for (const SilenceEntry& entry : kSilenceEntries)
    {
        wxMenuItem* item = silence->AppendCheckItem(entry.id, wxGetTranslation(entry.label));
        // A selection of -1 means nothing was chosen yet, and the row with 0 minutes is checked.
        // After "30 minutes" only that row matches, as the selection then holds its id.
        const bool chosen =
            entry.id == m_SilenceSelection || (entry.minutes == 0 && m_SilenceSelection == -1);
        item->Check(chosen);
    }
    menu->Append(wxID_ANY, _("Silence &tool tips for..."), silence,
                 _("Do not show any tool tips in tray for a certain amount of time"));
    menu->AppendSeparator();
    menu->Append(ID_ABOUT, _("&About"), _("About the application"));
    menu->AppendSeparator();
    menu->Append(ID_QUIT, _("&Quit"), _("Quit the application"));
    return menu;
}

bool TaskBarIcon::PopupMenu(wxMenu* menu)
{
    if (menu == nullptr)
        return false;
    if (m_MenuHost == nullptr)
    {
        // Made at the first popup and kept for later ones, so the handler is pushed only once.
        m_MenuHost = new TrayMenuHost();
        // The menu's commands reach this icon's handlers.
        m_MenuHost->PushEventHandler(this);
    }
    ModalWindows::PopupMenu(*m_MenuHost, *menu, wxDefaultPosition);
    return true;
}

// Gives 60 for ID_SILENCE_1_HOUR, 0 for ID_SILENCE_OFF and -1 for an id outside the table.
int TaskBarIcon::SilenceMinutes(long id)
{
    for (const SilenceEntry& entry : kSilenceEntries)
        if (entry.id == id)
            return entry.minutes;
    return -1;
}

void TaskBarIcon::OnCheckAll(wxCommandEvent&)
{
    // The second argument carries the minutes for TBC_SILENCE; the other commands pass -1.
    m_Owner->DoTaskBarCommand(TBC_CHECK_ALL, -1);
}

void TaskBarIcon::OnCheckAllQueued(wxCommandEvent&)
{
    m_Owner->DoTaskBarCommand(TBC_CHECK_ALL_QUEUED, -1);
}

void TaskBarIcon::OnStopAll(wxCommandEvent&)
{
    m_Owner->DoTaskBarCommand(TBC_STOP_ALL, -1);
}

void TaskBarIcon::OnOpenAllUpdated(wxCommandEvent&)
{
    m_Owner->DoTaskBarCommand(TBC_OPEN_ALL_UPDATED, -1);
}

void TaskBarIcon::OnOpenAllBroken(wxCommandEvent&)
{
    m_Owner->DoTaskBarCommand(TBC_OPEN_ALL_BROKEN, -1);
}

void TaskBarIcon::OnHideShow(wxCommandEvent&)
{
    m_Owner->DoTaskBarCommand(TBC_HIDE_SHOW, -1);
}

void TaskBarIcon::OnShowLog(wxCommandEvent&)
{
    m_Owner->DoTaskBarCommand(TBC_SHOW_LOG, -1);
}

void TaskBarIcon::OnConfiguration(wxCommandEvent&)
{
    m_Owner->DoTaskBarCommand(TBC_CONFIGURATION, -1);
}

void TaskBarIcon::OnSilence(wxCommandEvent& event)
{
    const int minutes = SilenceMinutes(event.GetId());
    // Only an unknown id stops here; 0 goes on, as it is the request to end silencing.
    if (minutes < 0)
        return;
    m_Owner->DoTaskBarCommand(TBC_SILENCE, minutes);
    // Keeps the id rather than the minutes, for the check mark of the next menu.
    m_SilenceSelection = event.GetId();
}

void TaskBarIcon::OnAbout(wxCommandEvent&)
{
    m_Owner->DoTaskBarCommand(TBC_ABOUT, -1);
}

void TaskBarIcon::OnQuit(wxCommandEvent&)
{
    m_Owner->DoTaskBarCommand(TBC_QUIT, -1);
}

void TaskBarIcon::OnLeftDown(wxTaskBarIconEvent&)
{
    // A left click sends the same command as the menu's hide or show item.
    m_Owner->DoTaskBarCommand(TBC_HIDE_SHOW, -1);
}
