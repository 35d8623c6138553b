// The notification pop-up on its own: its countdown, its buttons, keys and
// clicks (each close request goes out once), its colours, its corner of the
// work area and the keyboard focus of the window the user works in.
#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "EventPump.h"
#include "NotificationsFixture.h"
#include "TaskBarTip.h"
#include "TaskBarTipInfo.h"
#include "TestLimits.h"
#include "WindowDriver.h"

namespace
{
// Builds pop-ups directly and not through ShowTip, so the manager has no record of them and a test
// must destroy those that do not close themselves.
class TaskBarTipTest : public NotificationsTest
{
protected:
    // The texts come with doubled ampersands, as the manager records them. A null owner means the
    // fixture's manager, so a pop-up without any manager cannot be made here.
    TaskBarTip* NewTip(const wxString& guid = kGuidA, bool error = false, TaskBarTipManager* owner = nullptr)
    {
        TaskBarTipInfo info;
        info.guid = guid;
        info.message = "Updated && changed";
        info.description = "Shop && more";
        info.error = error;
        return new TaskBarTip(parent, owner != nullptr ? owner : manager.get(), info);
    }
    // Counts the requests the manager has already handled; one that is still queued is not seen
    // until pending events are processed.
    size_t CloseRequests() const
    {
        size_t count = 0;
        for (const auto& command : manager->commands)
            count += command.first == TIP_COMMAND_CLOSE_ME ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F(TaskBarTipTest, TheCountdownAsksToCloseAfterTheDisplayTime)
{
    const struct
    {
        unsigned timeoutMs;
        // The display time is counted in whole periods of 5000 ms, rounded down but at least one:
        // 7000 and 4000 both give 1, and 7200000 gives 1440.
        unsigned periods;
    } cases[] = {{5000, 1}, {10000, 2}, {7000, 1}, {4000, 1}, {7200000, 1440}};
    wxTimer timer;
    wxTimerEvent tick(timer);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.timeoutMs);
        wxWeakRef<TaskBarTip> tip(NewTip());
        tip->Display(c.timeoutMs);
        // All periods but the last must leave the pop-up open; with a single period this loop does
        // not run.
        for (unsigned period = 1; period < c.periods; ++period)
            tip->OnTimer(tick);
        EXPECT_FALSE(tip->IsClosing());
        tip->OnTimer(tick);
        EXPECT_TRUE(tip->IsClosing());
        tip->Destroy();
    }
}

TEST_F(TaskBarTipTest, EveryWayToCloseSendsOneRequest)
{
    const std::function<void(TaskBarTip*)> closers[] = {
        [](TaskBarTip* tip) { WindowDriver(tip).Click("ID_BTN_CLOSE"); },
        [](TaskBarTip* tip)
        {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.SetEventObject(tip);
            tip->ProcessWindowEvent(key);
        },
        [](TaskBarTip* tip)
        {
            // Mouse events do not travel from a child window to its parent, so a click on the
            // label closes the pop-up only if it listens on its children too.
            auto* label = WindowDriver(tip).Find("ID_LBL_MESSAGE");
            wxMouseEvent click(wxEVT_LEFT_DOWN);
            click.SetEventObject(label);
            label->ProcessWindowEvent(click);
        },
        [](TaskBarTip* tip)
        {
            wxTimer timer;
            wxTimerEvent tick(timer);
            // One tick is enough, because the 5000 ms given to Display below are a single period.
            tip->OnTimer(tick); // the display time ran out
        },
    };
    for (size_t i = 0; i < std::size(closers); ++i)
    {
        SCOPED_TRACE(i);
        manager->commands.clear();
        wxWeakRef<TaskBarTip> tip(NewTip());
        tip->Display(5000);
        closers[i](tip.get());
        WindowDriver(tip.get()).Click("ID_BTN_CLOSE"); // a second click after it asked
        ASSERT_NE(nullptr, tip.get());                 // it waits for its manager
        EXPECT_TRUE(tip->IsShown());
        // Requests wait in the manager's queue, so a second one from the extra click would be
        // delivered here as well and counted.
        manager->ProcessPendingEvents();
        EXPECT_EQ(1u, CloseRequests());
        EXPECT_EQ(kGuidA, manager->commands.front().second);
        // No manager record leads to the pop-up, and it stays open after its request, so it is
        // destroyed by hand.
        tip->Destroy();
    }
}

TEST_F(TaskBarTipTest, ANoticeWithoutAnItemHasNoOpenOrDismiss)
{
    TaskBarTip* tip = NewTip("");
    WindowDriver ui(tip);
    EXPECT_FALSE(ui.Shown("ID_BTN_OPEN"));
    EXPECT_FALSE(ui.Shown("ID_BTN_DISMISS"));
    EXPECT_TRUE(ui.Shown("ID_BTN_CLOSE"));
    EXPECT_TRUE(ui.Shown("ID_BTN_CLOSE_ALL"));
    tip->Destroy();

    tip = NewTip(kGuidA);
    WindowDriver withItem(tip);
    EXPECT_TRUE(withItem.Shown("ID_BTN_OPEN"));
    EXPECT_TRUE(withItem.Shown("ID_BTN_DISMISS"));
    EXPECT_EQ("Close this notification and keep the state.", withItem.ToolTip("ID_BTN_CLOSE"));
    EXPECT_EQ("Zelvanor", ShownText(tip, "ID_LBL_TITLE"));
    EXPECT_EQ("Shop & more", ShownText(tip, "ID_LBL_DESCRIPTION"));
    EXPECT_EQ("Updated & changed", ShownText(tip, "ID_LBL_MESSAGE"));
    tip->Destroy();
}

TEST_F(TaskBarTipTest, ColoursComeFromTheSettingsOverTheBuiltInOnes)
{
    auto setColour = [this](const wxString& name, int r, int g, int b)
    {
        // 0 makes the stored red, green and blue count; 1 would mark the entry as the default, and
        // the built-in colour would be used.
        Set("/Colours/" + name + "_N", 0);
        Set("/Colours/" + name + "_R", r);
        Set("/Colours/" + name + "_G", g);
        Set("/Colours/" + name + "_B", b);
    };
    // Nothing is stored yet, so this shows the built-in error background.
    TaskBarTip* tip = NewTip(kGuidA, true);
    EXPECT_EQ(wxColour(255, 196, 196), tip->GetBackgroundColour());
    tip->Destroy();

    setColour("wxTaskBarTip_error_fore", 10, 20, 30);
    setColour("wxTaskBarTip_error_text", 40, 50, 60);
    setColour("wxTaskBarTip_default_back", 1, 2, 3);
    Set("/Colours/wxTaskBarTip_error_back_N", 1); // marked as the default: built-in stays
    tip = NewTip(kGuidA, true);
    EXPECT_EQ(wxColour(255, 196, 196), tip->GetBackgroundColour());
    EXPECT_EQ(wxColour(10, 20, 30), tip->GetForegroundColour());
    EXPECT_EQ(wxColour(40, 50, 60), WindowDriver(tip).Find("ID_LBL_MESSAGE")->GetForegroundColour());
    // The same pop-up turns to the normal set with a normal message.
    tip->UpdateMessage("fine", false);
    // The background now comes from the default set stored above, so an update changes the colours
    // along with the text.
    EXPECT_EQ(wxColour(1, 2, 3), tip->GetBackgroundColour());
    tip->Destroy();
}

TEST_F(TaskBarTipTest, ItSitsInTheBottomRightCornerAboveATaskBar)
{
    TaskBarTip::SetWorkAreaSource([](int) { return wxRect(0, 0, 1280, 990); }); // a bar of 34 pixels
    TaskBarTip* tip = NewTip();
    tip->Display(5000);
    PumpUntil([tip] { return tip->IsShownOnScreen(); }, kEffectMs);
    const wxRect shown = tip->GetScreenRect();
    // GetRight and GetBottom name the last pixel inside, hence the + 1. The pop-up touches the
    // right edge at 1280 and ends at 989, one pixel above the bottom of the work area at 990.
    EXPECT_EQ(1280, shown.GetRight() + 1);
    EXPECT_EQ(989, shown.GetBottom() + 1);
    const int height = shown.height;
    // A longer message grows it upwards, still in its corner.
    tip->UpdateMessage("one line\nand another\nand a third", false);
    const wxRect grown = tip->GetScreenRect();
    // The bottom edge stays at 989, so the added height must come from a higher top edge.
    EXPECT_GT(grown.height, height);
    EXPECT_EQ(1280, grown.GetRight() + 1);
    EXPECT_EQ(989, grown.GetBottom() + 1);
    tip->Destroy();
}

TEST_F(TaskBarTipTest, ThePopUpNeverTakesTheKeyboardFocus)
{
    auto* typing = new wxTextCtrl(parent, wxID_ANY);
    parent->Show();
    // Another test program on the same display may take the focus for a
    // while: it is asked for again until it comes.
    bool focused = false;
    // Up to 20 attempts of 1.5 seconds each, so a display that never gives the focus costs about
    // 30 seconds.
    for (int attempt = 0; attempt < 20 && !focused; ++attempt)
    {
        parent->Raise();
        typing->SetFocus();
        focused = PumpUntil([typing] { return wxWindow::FindFocus() == typing; }, 1500);
    }
    // Without the focus in the text field first, the checks below would prove nothing.
    ASSERT_TRUE(focused) << "the display never gave the test's window the keyboard focus";
    // Other test programs may take the focus meanwhile too: what counts is
    // that it never lands in the pop-up.
    auto inPopUp = [](TaskBarTip* tip)
    {
        // The focus could sit on a button inside the pop-up, so the chain of parents is followed
        // up to the top.
        for (wxWindow* focus = wxWindow::FindFocus(); focus != nullptr; focus = focus->GetParent())
            if (focus == tip)
                return true;
        return false;
    };
    for (long refocus : {1L, 0L})
    {
        SCOPED_TRACE(refocus);
        Set("/Misc/RaiseTaskBarTipAndReFocus", refocus);
        typing->SetFocus();
        TaskBarTip* tip = NewTip();
        tip->Display(5000);
        PumpUntil([tip] { return tip->IsShownOnScreen(); }, kEffectMs);
        // The condition is never true, so this just handles events for 100 ms and lets a late
        // change of focus arrive.
        PumpUntil([] { return false; }, 100);
        EXPECT_FALSE(inPopUp(tip));
        // An update lays out the open pop-up again and is a second occasion to take the focus, so
        // it is checked too.
        tip->UpdateMessage("again", false);
        PumpUntil([] { return false; }, 100);
        EXPECT_FALSE(inPopUp(tip));
        tip->Destroy();
    }
}

TEST_F(TaskBarTipTest, WithoutAManagerItClosesItself)
{
    for (const char* button : {"ID_BTN_CLOSE", "ID_BTN_CLOSE_ALL", "ID_BTN_OPEN"})
    {
        SCOPED_TRACE(button);
        TaskBarTipInfo info;
        info.guid = kGuidA;
        // Built directly, since NewTip would put the fixture's manager in place of the null one.
        wxWeakRef<TaskBarTip> tip(new TaskBarTip(parent, nullptr, info));
        tip->Display(5000);
        WindowDriver(tip.get()).Click(button);
        // Even the button for opening the item only closes the pop-up, as there is nobody to pass
        // the command to.
        EXPECT_TRUE(PumpUntil([&] { return tip.get() == nullptr; }, kEffectMs));
    }
}
