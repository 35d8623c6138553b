// The tray icon's menu and commands, the window's tray state and the
// notification manager's requests, on a display without a tray host (the
// tray's presence is set by the test) — the real tray host is in
// TaskBarIconTrayHostTest.cpp.
#include <memory>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/menu.h>
#include <wx/taskbar.h>

#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "EventPump.h"
#include "LogManager.h"
#include "TaskBarIcon.h"
#include "TestLimits.h"
#include "TrayAvailability.h"
#include "TrayFrameFixture.h"
#include "WxPrinters.h"
#include "ZVNEventBase.h"
#include "ZelvanorFrame.h"

namespace
{
const char* const kTrayUpdated = "00000000-00000000-00000000-0000000B";
const char* const kTrayBroken = "00000000-00000000-00000000-0000000C";

const std::vector<TrayTestItem> kTrayItems = {
    {kTrayUpdated, "Updated", "http://127.0.0.1:9/updated", "", ITEM_STATE_UPDATED},
    {kTrayBroken, "Broken", "http://127.0.0.1:9/broken", "", ITEM_STATE_BROKEN},
};

// The menu's entries top to bottom: label, help text, enabled, checked;
// submenus after their entry as "Submenu/Entry".
struct MenuLine
{
    wxString label, help;
    bool enabled = true, checked = false;
    bool operator==(const MenuLine& o) const
    {
        return label == o.label && help == o.help && enabled == o.enabled && checked == o.checked;
    }
};

void PrintTo(const MenuLine& line, std::ostream* os)
{
    *os << "{" << line.label.utf8_string() << " | " << line.help.utf8_string() << " | "
        << (line.enabled ? "on" : "off") << (line.checked ? " checked" : "") << "}";
}

void Collect(const wxMenu* menu, const wxString& prefix, std::vector<MenuLine>& lines)
{
    for (const wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSeparator())
        {
            lines.push_back({"-", "", true, false});
            continue;
        }
        lines.push_back({prefix + item->GetItemLabel(), item->GetHelp(), item->IsEnabled(),
                         item->IsCheckable() && item->IsChecked()});
        if (item->GetSubMenu() != nullptr)
            Collect(item->GetSubMenu(), item->GetItemLabel() + "/", lines);
    }
}

std::vector<MenuLine> MenuOf(TaskBarIcon* icon)
{
    std::unique_ptr<wxMenu> menu(icon->CreatePopupMenu());
    std::vector<MenuLine> lines;
    Collect(menu.get(), "", lines);
    return lines;
}

// The label of the one ticked silence entry.
wxString Ticked(TaskBarIcon* icon)
{
    wxString ticked;
    for (const MenuLine& line : MenuOf(icon))
        if (line.checked)
        {
            EXPECT_TRUE(ticked.empty()) << "two ticks";
            ticked = line.label.AfterFirst('/');
        }
    return ticked;
}

void Choose(TaskBarIcon* icon, long id)
{
    wxCommandEvent event(wxEVT_MENU, static_cast<int>(id));
    event.SetEventObject(icon);
    icon->ProcessEvent(event);
    PumpPending();
}

class ZelvanorFrameTrayTest : public TrayFrameTest
{
protected:
    void TipRequest(int request, const wxString& guid)
    {
        TaskBarTipManagerCommand event(zvnEVT_TASK_BAR_TIP_MANAGER_COMMAND);
        event.SetInt(request);
        event.SetString(guid);
        m_frame->GetEventHandler()->AddPendingEvent(event);
        PumpPending();
    }
};
} // namespace

TEST_F(ZelvanorFrameTrayTest, TrayMenuHoldsEveryCommandAndFollowsTheWindow)
{
    Open({}, true);
    TaskBarIcon* icon = m_frame->GetTaskBarIcon();
    ASSERT_NE(nullptr, icon);
    const std::vector<MenuLine> expected = {
        {"&Check all", "Check all items now"},
        {"Chec&k all queued", "Check all items queued"},
        {"Sto&p all", ""},
        {"Open all &updated", "Open all updated webpages in browser"},
        {"Open all &broken", "Open all broken webpages in browser"},
        {"-", ""},
        {"&Hide application", "Hide application into tray or restore from tray"},
        {"Show &log", "Show the log window with application messages"},
        {"-", ""},
        {"Con&figuration", "Show configuration dialog"},
        {"-", ""},
        {"Silence &tool tips for...", "Do not show any tool tips in tray for a certain amount of time"},
        {"Silence &tool tips for.../5 minutes", ""},
        {"Silence &tool tips for.../15 minutes", ""},
        {"Silence &tool tips for.../30 minutes", ""},
        {"Silence &tool tips for.../1 hour", ""},
        {"Silence &tool tips for.../2 hours", ""},
        {"Silence &tool tips for.../4 hours", ""},
        {"Silence &tool tips for.../8 hours", ""},
        {"Silence &tool tips for.../12 hours", ""},
        {"Silence &tool tips for.../Silencing turned off", "", true, true},
        {"-", ""},
        {"&About", "About the application"},
        {"-", ""},
        {"&Quit", "Quit the application"},
    };
    EXPECT_EQ(expected, MenuOf(icon));

    // The left click and the Hide/Show entry hide the window; the menu then
    // offers to show it again.
    wxTaskBarIconEvent click(wxEVT_TASKBAR_LEFT_DOWN, icon);
    icon->ProcessEvent(click);
    SettleDisplay();
    EXPECT_FALSE(m_frame->IsShown());
    EXPECT_EQ("&Show application", MenuOf(icon)[6].label);
    Choose(icon, TaskBarIcon::ID_HIDE_SHOW);
    SettleDisplay();
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_EQ("&Hide application", MenuOf(icon)[6].label);

    // Without a tray the entry stays but cannot be chosen.
    SetTrayAvailablePredicate([] { return false; });
    const MenuLine hideShow = MenuOf(icon)[6];
    EXPECT_EQ("&Hide application", hideShow.label);
    EXPECT_FALSE(hideShow.enabled);
}

TEST_F(ZelvanorFrameTrayTest, SilenceTickFollowsTheLastChoiceUntilSilencingEnds)
{
    Open({}, true);
    TaskBarIcon* icon = m_frame->GetTaskBarIcon();
    EXPECT_EQ("Silencing turned off", Ticked(icon));
    EXPECT_EQ("Silencing turned off", Ticked(icon)) << "built afresh each time";

    Choose(icon, TaskBarIcon::ID_SILENCE_2_HOURS);
    EXPECT_EQ("2 hours", Ticked(icon));
    Choose(icon, TaskBarIcon::ID_SILENCE_5_MIN);
    EXPECT_EQ("5 minutes", Ticked(icon));

    // The notification manager says silencing has ended.
    TipRequest(2, "");
    EXPECT_EQ("Silencing turned off", Ticked(icon));

    Choose(icon, TaskBarIcon::ID_SILENCE_12_HOURS);
    Choose(icon, TaskBarIcon::ID_SILENCE_OFF);
    EXPECT_EQ("Silencing turned off", Ticked(icon));
    EXPECT_EQ(TaskBarIcon::ID_SILENCE_OFF, icon->GetSilenceSelection());

    const struct
    {
        const long& id;
        int minutes;
    } minutes[] = {{TaskBarIcon::ID_SILENCE_5_MIN, 5},     {TaskBarIcon::ID_SILENCE_15_MIN, 15},
                   {TaskBarIcon::ID_SILENCE_30_MIN, 30},   {TaskBarIcon::ID_SILENCE_1_HOUR, 60},
                   {TaskBarIcon::ID_SILENCE_2_HOURS, 120}, {TaskBarIcon::ID_SILENCE_4_HOURS, 240},
                   {TaskBarIcon::ID_SILENCE_8_HOURS, 480}, {TaskBarIcon::ID_SILENCE_12_HOURS, 720},
                   {TaskBarIcon::ID_SILENCE_OFF, 0},       {TaskBarIcon::ID_ABOUT, -1}};
    for (const auto& m : minutes)
        EXPECT_EQ(m.minutes, TaskBarIcon::SilenceMinutes(m.id)) << m.minutes;

    // With the icon switched off in the settings, the end is not passed on.
    Choose(icon, TaskBarIcon::ID_SILENCE_1_HOUR);
    settings->Config()->Write("/Misc/ShowTaskbarIcon", false);
    TipRequest(2, "");
    EXPECT_EQ("1 hour", Ticked(icon));
}

TEST_F(ZelvanorFrameTrayTest, TrayCommandsReachTheWindowsCommands)
{
    Open(kTrayItems, true);
    TaskBarIcon* icon = m_frame->GetTaskBarIcon();
    auto* recorder = new MenuCommandRecorder(
        {ZelvanorFrame::idMenuCheckAll, ZelvanorFrame::idMenuCheckAllQueued, ZelvanorFrame::idMenuStopAll,
         ZelvanorFrame::idMenuConfiguration, ZelvanorFrame::idMenuAbout});
    m_frame->PushEventHandler(recorder);
    for (const long id :
         {TaskBarIcon::ID_CHECK_ALL, TaskBarIcon::ID_CHECK_ALL_QUEUED, TaskBarIcon::ID_STOP_ALL,
          TaskBarIcon::ID_CONFIGURATION, TaskBarIcon::ID_ABOUT, TaskBarIcon::ID_SHOW_LOG})
        Choose(icon, id);
    const std::vector<long> expected = {ZelvanorFrame::idMenuCheckAll, ZelvanorFrame::idMenuCheckAllQueued,
                                        ZelvanorFrame::idMenuStopAll, ZelvanorFrame::idMenuConfiguration,
                                        ZelvanorFrame::idMenuAbout};
    EXPECT_EQ(expected, recorder->seen);
    m_frame->PopEventHandler(true);

    // Open all updated and open all broken.
    desktop->BrowserAnswer(true);
    Choose(icon, TaskBarIcon::ID_OPEN_ALL_UPDATED);
    desktop->BrowserAnswer(true);
    Choose(icon, TaskBarIcon::ID_OPEN_ALL_BROKEN);
    EXPECT_EQ((std::vector<wxString>{"http://127.0.0.1:9/updated", "http://127.0.0.1:9/broken"}),
              desktop->browserUrls);
    EXPECT_EQ(0u, StateOf(kTrayUpdated) & ITEM_STATE_UPDATED);

    // Codes outside the table do nothing.
    m_frame->DoTaskBarCommand(11, -1);
    m_frame->DoTaskBarCommand(-1, -1);
    EXPECT_EQ(-1, m_frame->GetCloseReason());

    // Quit closes for good, also where closing would hide in the tray.
    settings->Config()->Write("/Misc/HideOnClose", true);
    Choose(icon, TaskBarIcon::ID_QUIT);
    EXPECT_TRUE(PumpUntil(
        [this]
        {
            wxTheApp->ProcessIdle();
            return !m_frame;
        },
        kEffectMs));
}

TEST_F(ZelvanorFrameTrayTest, NotificationRequestsOpenOrResetTheirItem)
{
    Open(kTrayItems, true);
    desktop->BrowserAnswer(true);
    TipRequest(0, kTrayUpdated);
    EXPECT_EQ(std::vector<wxString>{"http://127.0.0.1:9/updated"}, desktop->browserUrls);
    EXPECT_EQ(0u, StateOf(kTrayUpdated) & ITEM_STATE_UPDATED);

    TipRequest(1, kTrayBroken);
    EXPECT_EQ(0u, StateOf(kTrayBroken));

    // An empty GUID does nothing; a removed item is refused with a red line.
    log->Clear();
    TipRequest(0, "");
    TipRequest(1, "");
    TipRequest(7, kTrayUpdated);
    EXPECT_TRUE(log->Entries().empty());
    TipRequest(0, "00000000-00000000-00000000-000000FF");
    EXPECT_TRUE(log->Contains("Unable to launch item with empty GUID in the web-browser.", LOG_LEVEL_RED));
    EXPECT_EQ(1u, desktop->browserUrls.size());
}

TEST_F(ZelvanorFrameTrayTest, TrayPictureChangesOnlyWithTheCount)
{
    Open({}, true);
    log->Clear();
    for (long count : {3L, 3L, 0L, 0L, 4L})
        m_frame->UpdateTaskBarIcon(count);
    EXPECT_EQ(
        (std::vector<wxString>{"Setting taskbar icon to 3 entries", "Setting taskbar icon to 4 entries"}),
        log->Texts());

    // Off in the settings: nothing changes, not even the remembered count.
    settings->Config()->Write("/Misc/ShowTaskbarIcon", false);
    m_frame->UpdateTaskBarIcon(5);
    settings->Config()->Write("/Misc/ShowTaskbarIcon", true);
    m_frame->UpdateTaskBarIcon(4);
    EXPECT_EQ(2u, log->Texts().size());
}

TEST_F(ZelvanorFrameTrayTest, IconSwitchedOnAgainShowsTheItemsStillUpdated)
{
    Open(kTrayItems, true);
    m_frame->ShowTaskBarIcon(false);
    // An identical line in a row is dropped by the log service.
    LogManager::Instance()->AddLog("separator");
    log->Clear();
    m_frame->ShowTaskBarIcon(true);
    EXPECT_EQ(std::vector<wxString>{"Setting taskbar icon to 1 entries"}, log->Texts());

    m_frame->SetItemState(kTrayUpdated, 0, true);
    m_frame->ShowTaskBarIcon(false);
    log->Clear();
    m_frame->ShowTaskBarIcon(true);
    EXPECT_TRUE(m_frame->IsTrayUsable()) << "back with the default picture";
    EXPECT_TRUE(log->Texts().empty());
}

TEST_F(ZelvanorFrameTrayTest, WithoutATrayTheIconWaitsAndHideShowIsOff)
{
    Open({}, false);
    TaskBarIcon* icon = m_frame->GetTaskBarIcon();
    ASSERT_NE(nullptr, icon) << "kept while the desktop has no tray";
    EXPECT_FALSE(icon->IsIconInstalled());
    EXPECT_FALSE(m_frame->IsTrayUsable());
    wxMenuItem* hideShow = m_frame->GetMenuBar()->FindItem(ZelvanorFrame::idMenuHideApplication);
    EXPECT_FALSE(hideShow->IsEnabled());
    m_frame->UpdateTaskBarIcon(4);
    EXPECT_FALSE(log->Contains("Setting taskbar icon"));

    // A tray appears; switching the icon on again puts it there.
    SetTrayAvailablePredicate([] { return true; });
    m_frame->ShowTaskBarIcon(true);
    EXPECT_EQ(icon, m_frame->GetTaskBarIcon());
    EXPECT_TRUE(m_frame->IsTrayUsable());
    EXPECT_TRUE(hideShow->IsEnabled());

    // Switched off while hidden in the tray: the window comes back first.
    m_frame->ToggleShow();
    SettleDisplay();
    ASSERT_FALSE(m_frame->IsShown());
    m_frame->ShowTaskBarIcon(false);
    SettleDisplay();
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_EQ(nullptr, m_frame->GetTaskBarIcon());
    EXPECT_FALSE(hideShow->IsEnabled());
    EXPECT_EQ("&Hide application\tCTRL+H", hideShow->GetItemLabel());

    // Off and on again with nothing updated: the default picture.
    log->Clear();
    m_frame->ShowTaskBarIcon(true);
    EXPECT_TRUE(m_frame->IsTrayUsable());
    EXPECT_TRUE(hideShow->IsEnabled());
    m_frame->UpdateTaskBarIcon(0);
    EXPECT_FALSE(log->Contains("Unable to set the taskbar icon."));

    // The tray goes away: switching off still deletes the icon, which would
    // otherwise dock into the next tray and call a window that is gone.
    SetTrayAvailablePredicate([] { return false; });
    m_frame->ShowTaskBarIcon(false);
    EXPECT_EQ(nullptr, m_frame->GetTaskBarIcon());
}

// The window follows the desktop's tray as it comes and goes (the tray
// watch calls FollowTray; the real tray is in TaskBarIconTrayHostTest.cpp):
// the icon waits for a tray and is put in the one that comes, "Hide
// application" works only while a tray is there, and the icon switched off
// in the settings while no tray was there stays out of the tray that comes.
TEST_F(ZelvanorFrameTrayTest, TheIconAndHideApplicationFollowTheTrayAsItComesAndGoes)
{
    Open(kTrayItems, false);
    wxMenuItem* hideShow = m_frame->GetMenuBar()->FindItem(ZelvanorFrame::idMenuHideApplication);
    // Read by the window's end too, after the test's body.
    const auto tray = std::make_shared<bool>(false);
    SetTrayAvailablePredicate([tray] { return *tray; });
    const struct
    {
        const char* what;
        bool tray, iconWanted;
        bool iconObject, usable, entry;
    } steps[] = {
        {"no tray", false, true, true, false, false},
        {"a tray comes", true, true, true, true, true},
        {"the tray goes", false, true, true, false, false},
        {"a tray comes again", true, true, true, true, true},
        {"the tray goes, the icon is switched off", false, false, true, false, false},
        {"a tray comes", true, false, false, false, false},
        {"the icon is switched on", true, true, true, true, true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        *tray = step.tray;
        settings->Config()->Write("/Misc/ShowTaskbarIcon", step.iconWanted);
        m_frame->FollowTray();
        SettleDisplay();
        EXPECT_EQ(step.iconObject, m_frame->GetTaskBarIcon() != nullptr);
        EXPECT_EQ(step.usable, m_frame->IsTrayUsable());
        EXPECT_EQ(step.entry, hideShow->IsEnabled());
    }
    EXPECT_TRUE(log->Contains("Setting taskbar icon to 1 entries")) << "the icon shows the updated item";

    // Hidden into the tray while it is there; shown again from it.
    m_frame->ToggleShow();
    SettleDisplay();
    EXPECT_FALSE(m_frame->IsShown());
    m_frame->ToggleShow();
    SettleDisplay();
    EXPECT_TRUE(m_frame->IsShown());
}

// A log-out that was called off leaves the window as it was before the
// query: a person's close hides it into the tray again. Once the end is
// under way nothing calls it off.
TEST_F(ZelvanorFrameTrayTest, ALogOutCalledOffLeavesTheWindowAsBefore)
{
    Open(kTrayItems, true);
    settings->Config()->Write("/Misc/HideOnClose", true);
    m_frame->SetCloseReason(0);
    m_frame->CancelSessionEnd();
    EXPECT_EQ(-1, m_frame->GetCloseReason());
    EXPECT_TRUE(log->Contains("The end of the desktop session was called off; the program goes on."));
    m_frame->Close();
    SettleDisplay();
    // A window that closed is deleted in the idle pass.
    wxTheApp->ProcessIdle();
    ASSERT_TRUE(m_frame) << "hidden, not closed";
    EXPECT_FALSE(m_frame->IsShown());

    // A second query keeps what was before the first.
    m_frame->SetCloseReason(0);
    m_frame->SetCloseReason(0);
    m_frame->CancelSessionEnd();
    EXPECT_EQ(-1, m_frame->GetCloseReason());

    m_frame->SetCloseReason(0);
    m_frame->SetCloseReason(1);
    m_frame->CancelSessionEnd();
    EXPECT_EQ(1, m_frame->GetCloseReason());
}
