// The tray icon in a real tray host (trayer) on the test's display: it
// appears with its picture and tool tip, a left click hides and shows the
// main window, and a right click opens its menu, whose entries reach the
// window. These tests run alone (tests/app/CMakeLists.txt): the tray belongs
// to the whole display.
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "EventPump.h"
#include "Screenshot.h"
#include "TaskBarIcon.h"
#include "TrayFrameFixture.h"
#include "TrayHost.h"
#include "WxPrinters.h"
#include "ZelvanorFrame.h"

namespace
{
// Runs a step inside whichever event loop is running, the pop-up menu's own
// among them, once a condition holds.
class StepWhen : public wxTimer
{
public:
    StepWhen(std::function<bool()> condition, std::function<void()> step)
        : m_condition(std::move(condition)), m_step(std::move(step))
    {
        Start(20);
    }
    void Notify() override
    {
        if (done || !m_condition())
            return;
        done = true;
        Stop();
        m_step();
    }
    bool done = false;

private:
    std::function<bool()> m_condition;
    std::function<void()> m_step;
};

class TaskBarIconTrayHostTest : public TrayFrameTest
{
protected:
    // The window with its icon embedded in a running tray host.
    bool OpenInTray()
    {
        std::string why;
        if (!m_host.Start(why))
        {
            ADD_FAILURE() << why;
            return false;
        }
        Open();
        return PumpUntil(
            []
            {
                SettleDisplay();
                return TrayHost::IconEmbedded() && !TrayHost::IconRect().IsEmpty();
            },
            10000);
    }

    void ClickIcon(wxMouseButton button)
    {
        const wxRect icon = TrayHost::IconRect();
        wxUIActionSimulator mouse;
        mouse.MouseMove(icon.x + icon.width / 2, icon.y + icon.height / 2);
        mouse.MouseClick(button);
    }

    TrayHost m_host;
};
} // namespace

TEST_F(TaskBarIconTrayHostTest, IconAppearsWithItsToolTipAndAClickHidesAndShowsTheWindow)
{
    ASSERT_TRUE(OpenInTray()) << "the icon is embedded in the tray host";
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
    EXPECT_TRUE(PumpUntil(
        [this]
        {
            SettleDisplay();
            return !m_frame->IsShown();
        }))
        << "hidden into the tray";
    EXPECT_EQ("S&how application\tCTRL+H", hideShow->GetItemLabel());
    ClickIcon(wxMOUSE_BTN_LEFT);
    EXPECT_TRUE(PumpUntil(
        [this]
        {
            SettleDisplay();
            return m_frame->IsShown();
        }))
        << "back from the tray";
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

TEST_F(TaskBarIconTrayHostTest, RightClickOpensTheMenuWhoseEntriesReachTheWindow)
{
    ASSERT_TRUE(OpenInTray());
    auto* recorder = new MenuCommandRecorder({ZelvanorFrame::idMenuCheckAllQueued});
    m_frame->PushEventHandler(recorder);
    bool menuSeen = false;
    StepWhen choose([] { return TrayHost::MenuShown(); },
                    [&menuSeen]
                    {
                        menuSeen = true;
                        const wxRect entry = TrayHost::MenuItemRect("Chec_k all queued");
                        if (entry.IsEmpty())
                        {
                            TrayHost::CloseMenu();
                            return;
                        }
                        wxUIActionSimulator mouse;
                        mouse.MouseMove(entry.x + entry.width / 2, entry.y + entry.height / 2);
                        mouse.MouseClick();
                    });
    ClickIcon(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&recorder] { return !recorder->seen.empty(); }, 10000));
    EXPECT_TRUE(menuSeen);
    EXPECT_EQ(std::vector<long>{ZelvanorFrame::idMenuCheckAllQueued}, recorder->seen);
    EXPECT_TRUE(PumpUntil([] { return !TrayHost::MenuShown(); }));
    m_frame->PopEventHandler(true);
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
            PumpUntil([] { return TrayHost::MenusShown() == 2; }, 5000);
            // Painted on the menus' frame clock first.
            PumpUntil([] { return false; }, 600);
            const wxSize screen = wxGetDisplaySize();
            saved = TrayHost::SaveScreenArea(wxRect(screen.x - 640, 0, 640, 520), "tray-icon-menu");
            TrayHost::CloseMenu();
        });
    ClickIcon(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(PumpUntil([&picture] { return picture.done; }, 10000));
    EXPECT_TRUE(PumpUntil([] { return !TrayHost::MenuShown(); }));
    EXPECT_TRUE(saved);
}
