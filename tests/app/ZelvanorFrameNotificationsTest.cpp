// The main window's notices: a result reported through the status line opens
// a pop-up over the window, a second result for the item updates it, and the
// window's shut-down closes every pop-up with the notification manager.
#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include "ConfigManager.h"
#include "EventPump.h"
#include "TaskBarTip.h"
#include "TaskBarTipManager.h"
#include "TestLimits.h"
#include "WindowTest.h"
#include "ZelvanorFrame.h"

namespace
{
class ZelvanorFrameNotificationsTest : public WindowTest
{
};
} // namespace

TEST_F(ZelvanorFrameNotificationsTest, ResultsShowAsPopUpsThatCloseWithTheWindow)
{
    desktop->MessageAnswer(wxOK); // the first-start box
    wxWeakRef<ZelvanorFrame> frame(Own(new ZelvanorFrame(CmdLineOptions())));
    settings->Config()->Write("/Misc/ToolTipsType", 0L);
    settings->Config()->Write("/Misc/ToolTipsFilter", 0L);
    const wxString guid = "0000000A-00000000-00000000-00000001";
    ConfigItem item;
    item.guid = guid;
    item.description = "Page A";
    item.address = "http://127.0.0.1/a";
    ConfigManager::Instance()->AddOrReplaceItem(item);

    frame->ShowStatus("Check succeeded.", 2, guid);
    frame->ShowStatus("Check succeeded (item updated now).", 6, guid);
    frame->ShowStatus("Jobs completed: 1 items, 1 updated, 0 broken.", 0);
    EXPECT_EQ("Jobs completed: 1 items, 1 updated, 0 broken.", frame->GetStatusBar()->GetStatusText(0));

    TaskBarTipManager* tips = TaskBarTipManager::Instance();
    ASSERT_EQ(2u, tips->LiveTips().size()); // one for the item, one for the summary
    std::vector<wxWeakRef<TaskBarTip>> popUps;
    for (TaskBarTip* tip : tips->LiveTips())
    {
        EXPECT_EQ(frame.get(), tip->GetParent());
        EXPECT_TRUE(tip->IsShown());
        popUps.emplace_back(tip);
    }

    frame->Quit();
    PumpUntil([&] { return frame.get() == nullptr; }, kEffectMs);
    EXPECT_FALSE(TaskBarTipManager::HasInstance());
    for (const auto& tip : popUps)
        EXPECT_EQ(nullptr, tip.get());
}
