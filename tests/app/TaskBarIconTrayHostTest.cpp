// The tray icon in a real tray host (trayer) on the test's display: it
// appears with its picture and tool tip, a left click hides and shows the
// main window, and a right click opens its menu, whose entries reach the
// window, also while a dialog is open; an orderly end closes the open menu
// first. These tests run alone (tests/app/CMakeLists.txt): the tray belongs
// to the whole display.
#include <chrono>
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/dialog.h>
#include <wx/file.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "DesktopServices.h"
#include "EventPump.h"
#include "KeyboardDriver.h"
#include "LogDlg.h"
#include "ModalDialogDriver.h"
#include "ProgramTestSupport.h"
#include "Screenshot.h"
#include "StepWhen.h"
#include "TaskBarIcon.h"
#include "TestLimits.h"
#include "TrayFrameFixture.h"
#include "TrayHost.h"
#include "WxPrinters.h"
#include "ZelvanorFrame.h"

namespace
{
class TaskBarIconTrayHostTest : public TrayFrameTest
{
protected:
    // The window with its icon embedded in a running tray host, which shows
    // it on the screen.
    bool OpenInTray(const std::vector<TrayTestItem>& items = {})
    {
        std::string why;
        if (!m_host.Start(why))
        {
            ADD_FAILURE() << why;
            return false;
        }
        Open(items);
        return PumpUntil(
            []
            {
                SettleDisplay();
                return TrayHost::IconEmbedded() && TrayHost::IconOnScreen();
            },
            kEffectMs);
    }

    // Whether the main window comes to be shown (or hidden) in time.
    bool WindowComes(bool shown)
    {
        return PumpUntil(
            [this, shown]
            {
                SettleDisplay();
                return m_frame->IsShown() == shown;
            });
    }

    // A click where the display shows the icon: the tray host, another
    // process, may show it later than the toolkit counts it as shown.
    void ClickIcon(wxMouseButton button)
    {
        EXPECT_TRUE(PumpUntil(
            []
            {
                SettleDisplay();
                return TrayHost::IconOnScreen();
            },
            kEffectMs))
            << "the icon is not on the screen";
        const wxRect icon = TrayHost::IconRect();
        wxUIActionSimulator mouse;
        mouse.MouseMove(icon.x + icon.width / 2, icon.y + icon.height / 2);
        mouse.MouseClick(button);
    }

    // Opens the tray menu with a right click and clicks its entry (the label
    // as GTK keeps it, mnemonic marked with "_") where the display shows it;
    // false when the menu did not open or does not show such an entry in time
    // (then it is closed, so that its loop ends). Returns once the menu is
    // closed.
    bool ChooseInTrayMenu(const wxString& label)
    {
        bool clicked = false;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEffectMs);
        StepWhen choose(
            [&label, giveUp]
            {
                return TrayHost::MenuShown() &&
                       (TrayHost::MenuItemOnScreen(label) || std::chrono::steady_clock::now() > giveUp);
            },
            [&clicked, &label]
            {
                const wxRect entry = TrayHost::MenuItemRect(label);
                if (!TrayHost::MenuItemOnScreen(label))
                {
                    TrayHost::CloseMenu();
                    return;
                }
                wxUIActionSimulator mouse;
                mouse.MouseMove(entry.x + entry.width / 2, entry.y + entry.height / 2);
                mouse.MouseClick();
                clicked = true;
            });
        ClickIcon(wxMOUSE_BTN_RIGHT);
        const bool closed = PumpUntil([&choose] { return choose.done && !TrayHost::MenuShown(); }, kEffectMs);
        return clicked && closed;
    }

    static bool LogWindowShown()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<LogDlg*>(window) != nullptr && window->IsShown())
                return true;
        return false;
    }

    // Opens a modal dialog by the main window's command and, while it is
    // open, chooses Show log and then Quit from the tray menu: the first says
    // why it cannot show the log now, the second ends the dialog, as if
    // cancelled, and then the program. With toolkitPrompts the questions are
    // the toolkit's own message boxes, as on a desktop.
    void ShowLogAndQuitFromTheTrayWhileOpen(long command, bool toolkitPrompts = false)
    {
        ASSERT_TRUE(OpenInTray({kItem}));
        m_frame->SelectRow(0, true, true);
        DesktopServices* scripted = toolkitPrompts ? DesktopServices::Set(nullptr) : nullptr;
        bool showLogChosen = false, logShown = true, quitChosen = false, dialogEnded = false;
        wxString status;
        ModalDialogDriver driver(
            [&](wxDialog& dialog)
            {
                showLogChosen = ChooseInTrayMenu("Show _log");
                status = Status();
                logShown = LogWindowShown();
                quitChosen = ChooseInTrayMenu("_Quit");
                dialogEnded = PumpUntil([&dialog] { return !dialog.IsModal(); });
            });
        wxCommandEvent event(wxEVT_MENU, static_cast<int>(command));
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
        if (toolkitPrompts)
            DesktopServices::Set(scripted);
        EXPECT_EQ(1, driver.Count());
        EXPECT_TRUE(showLogChosen);
        EXPECT_EQ("Close the open dialog first: this command opens a window of its own.", status);
        EXPECT_FALSE(logShown);
        EXPECT_TRUE(quitChosen);
        EXPECT_TRUE(dialogEnded);
        ASSERT_TRUE(WaitUntilGone(m_frame)) << "the program ended";
        EXPECT_TRUE(program_test::ReadText(DataDir() + "Zelvanor.config").Contains(kItem.guid))
            << "the item was kept";
    }

    static constexpr TrayTestItem kItem = {"0B000000-00000000-00000000-00000001", "Weather",
                                           "http://127.0.0.1:9/w", "", 0};

    TrayHost m_host;
};
} // namespace

TEST_F(TaskBarIconTrayHostTest, IconAppearsWithItsToolTipAndAClickHidesAndShowsTheWindow)
{
    ASSERT_TRUE(OpenInTray()) << "the icon is embedded in the tray host and shown on the screen";
    EXPECT_TRUE(m_frame->IsTrayUsable());
    wxMenuItem* hideShow = m_frame->GetMenuBar()->FindItem(ZelvanorFrame::idMenuHideApplication);
    EXPECT_TRUE(hideShow->IsEnabled());
    EXPECT_EQ("Zelvanor", TrayHost::IconToolTip());

    m_frame->UpdateTaskBarIcon(2);
    EXPECT_TRUE(PumpUntil([] { return TrayHost::IconToolTip() == "Zelvanor - 2 item(s) are updated."; }))
        << TrayHost::IconToolTip();
    m_frame->UpdateTaskBarIcon(0);
    EXPECT_TRUE(PumpUntil([] { return TrayHost::IconToolTip() == "Zelvanor"; })) << TrayHost::IconToolTip();

    ClickIcon(wxMOUSE_BTN_LEFT);
    EXPECT_TRUE(WindowComes(false)) << "hidden into the tray";
    EXPECT_EQ("S&how application\tCTRL+H", hideShow->GetItemLabel());
    ClickIcon(wxMOUSE_BTN_LEFT);
    EXPECT_TRUE(WindowComes(true)) << "back from the tray";
    EXPECT_EQ("&Hide application\tCTRL+H", hideShow->GetItemLabel());

    // Switched off, the icon leaves the tray.
    m_frame->ShowTaskBarIcon(false);
    EXPECT_TRUE(PumpUntil(
        []
        {
            SettleDisplay();
            return !TrayHost::IconEmbedded();
        }));
}

// At some log-ins the desktop's tray (a panel) starts after the program: the
// icon goes into it once it is there, and "Hide application" and its key
// CTRL+H work from then on; while a tray that went is away they do not, and
// the icon goes into the next tray by itself.
TEST_F(TaskBarIconTrayHostTest, ATrayThatComesAfterTheWindowIsUsedAndOneThatGoesIsNot)
{
    Open({{"00000000-00000000-00000000-00000001", "Page", "http://127.0.0.1:9/", "", 0}});
    wxMenuItem* hideShow = m_frame->GetMenuBar()->FindItem(ZelvanorFrame::idMenuHideApplication);
    ASSERT_FALSE(m_frame->IsTrayUsable()) << "no tray yet";
    EXPECT_FALSE(hideShow->IsEnabled());

    const auto followed = [this, hideShow](bool tray)
    {
        return PumpUntil(
            [this, hideShow, tray]
            {
                SettleDisplay();
                return hideShow->IsEnabled() == tray && m_frame->IsTrayUsable() == tray &&
                       (!tray || (TrayHost::IconEmbedded() && TrayHost::IconOnScreen()));
            },
            kEffectMs);
    };
    std::string why;
    ASSERT_TRUE(m_host.Start(why)) << why;
    ASSERT_TRUE(followed(true)) << "the icon in the tray that came, and the entry on";

    KeyboardDriver keys;
    ASSERT_TRUE(keys.Focus(m_frame->FindWindow("ID_LST_ITEMS")));
    keys.Press('H', wxMOD_CONTROL);
    EXPECT_TRUE(WindowComes(false)) << "CTRL+H hid the window into the tray";
    ClickIcon(wxMOUSE_BTN_LEFT);
    EXPECT_TRUE(WindowComes(true)) << "back from the tray";

    m_host.Stop();
    EXPECT_TRUE(followed(false)) << "the entry off while no tray is there";
    ASSERT_NE(nullptr, m_frame->GetTaskBarIcon()) << "kept for the next tray";
    ASSERT_TRUE(m_host.Start(why)) << why;
    EXPECT_TRUE(followed(true)) << "the icon in the next tray, and the entry on";
}

// A window hidden into a tray that then goes (a panel that ends or restarts)
// could not be reached any more: it comes back on the screen.
TEST_F(TaskBarIconTrayHostTest, AWindowHiddenInATrayThatGoesIsShownAgain)
{
    ASSERT_TRUE(OpenInTray());
    wxMenuItem* hideShow = m_frame->GetMenuBar()->FindItem(ZelvanorFrame::idMenuHideApplication);
    KeyboardDriver keys;
    ASSERT_TRUE(keys.Focus(m_frame->FindWindow("ID_LST_ITEMS")));
    keys.Press('H', wxMOD_CONTROL);
    ASSERT_TRUE(WindowComes(false)) << "CTRL+H hid the window into the tray";

    m_host.Stop();
    EXPECT_TRUE(WindowComes(true)) << "the window came back when its tray went";
    EXPECT_FALSE(hideShow->IsEnabled());
    EXPECT_EQ(wxString("&Hide application"), hideShow->GetItemLabel().BeforeFirst('\t'));
}

TEST_F(TaskBarIconTrayHostTest, RightClickOpensTheMenuWhoseEntriesReachTheWindow)
{
    ASSERT_TRUE(OpenInTray());
    auto* recorder = new MenuCommandRecorder({ZelvanorFrame::idMenuCheckAllQueued});
    m_frame->PushEventHandler(recorder);
    EXPECT_TRUE(ChooseInTrayMenu("Chec_k all queued"));
    EXPECT_TRUE(PumpUntil([&recorder] { return !recorder->seen.empty(); }, kEffectMs));
    EXPECT_EQ(std::vector<long>{ZelvanorFrame::idMenuCheckAllQueued}, recorder->seen);
    EXPECT_FALSE(TrayHost::MenuShown());
    m_frame->PopEventHandler(true);
}

TEST_F(TaskBarIconTrayHostTest, TheKillFileClosesTheOpenTrayMenuFirst)
{
    ASSERT_TRUE(OpenInTray());
    settings->Config()->Write("/Misc/KillFileEnabled", true);
    ASSERT_TRUE(wxFile().Create(DataDir() + "Zelvanor.kill"));
    // The kill file is found while the menu waits for a choice.
    StepWhen kill([] { return TrayHost::MenuShown(); },
                  [this]
                  {
                      wxTimer timer;
                      wxTimerEvent tick(timer);
                      m_frame->OnKillFileTimer(tick);
                  });
    ClickIcon(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitUntilGone(m_frame));
    EXPECT_TRUE(kill.done);
    EXPECT_FALSE(TrayHost::MenuShown());
    EXPECT_TRUE(PumpUntil(
        []
        {
            SettleDisplay();
            return !TrayHost::IconEmbedded();
        }))
        << "the icon left the tray with the program";
}

TEST_F(TaskBarIconTrayHostTest, TrayMenuWhileAQuestionIsOpen)
{
    ShowLogAndQuitFromTheTrayWhileOpen(ZelvanorFrame::idMenuRemove, true);
}

TEST_F(TaskBarIconTrayHostTest, TrayMenuWhileTheItemEditorIsOpen)
{
    ShowLogAndQuitFromTheTrayWhileOpen(ZelvanorFrame::idMenuEdit);
}

TEST_F(TaskBarIconTrayHostTest, TrayMenuWhileTheSettingsDialogIsOpen)
{
    ShowLogAndQuitFromTheTrayWhileOpen(ZelvanorFrame::idMenuConfiguration);
}

TEST_F(TaskBarIconTrayHostTest, ScreenshotTrayHostWithTheIconAndItsMenu)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    ASSERT_TRUE(OpenInTray());
    m_frame->UpdateTaskBarIcon(3);
    m_frame->Show(false);
    bool saved = false;
    StepWhen picture(
        [] { return TrayHost::MenuShown(); },
        [&saved]
        {
            // The silence submenu opens under the pointer.
            const wxRect silence = TrayHost::MenuItemRect("Silence _tool tips for...");
            wxUIActionSimulator().MouseMove(silence.x + silence.width / 2, silence.y + silence.height / 2);
            PumpUntil([] { return TrayHost::MenusShown() == 2; }, kEffectMs);
            // Painted on the menus' frame clock first.
            PumpUntil([] { return false; }, 600);
            const wxSize screen = wxGetDisplaySize();
            saved = TrayHost::SaveScreenArea(wxRect(screen.x - 640, 0, 640, 520), "tray-icon-menu");
            TrayHost::CloseMenu();
        });
    ClickIcon(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&picture] { return picture.done; }, kEffectMs));
    EXPECT_TRUE(PumpUntil([] { return !TrayHost::MenuShown(); }));
    EXPECT_TRUE(saved);
}
