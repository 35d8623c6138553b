// Pictures of the main window for review by eye: the window itself, and the
// window with each menu of its bar open. An open menu is a window of its
// own, so those pictures are read from the display through a connection of
// their own (a copy through the toolkit's connection stops its painting).
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "DisplayCapture.h"
#include "EventPump.h"
#include "Screenshot.h"
#include "WindowTest.h"
#include "ConfigManager.h"
#include "ZelvanorFrame.h"

namespace
{
class ZelvanorFrameScreenshotTest : public WindowTest
{
};
} // namespace

TEST_F(ZelvanorFrameScreenshotTest, ScreenshotMainWindowWithEachMenuOpen)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    desktop->MessageAnswer(wxOK);
    ZelvanorFrame* frame = Own(new ZelvanorFrame(CmdLineOptions()));
    frame->SetSize(wxSize(640, 420));
    frame->Move(0, 0);
    frame->SetStatusText("Jobs completed: 0 items, 0 updated, 0 broken.");
    PumpUntil([] { return false; }, 600);

    // The window's own picture first, then the menus over it.
    EXPECT_TRUE(SaveDisplayArea(wxRect(0, 0, 640, 420), "main-window"));
    // Room below the window for the longest menu.
    const wxRect area(0, 0, 640, 665);
    wxUIActionSimulator input;
    const wxPoint inside = frame->GetScreenPosition() + wxPoint(300, 200);
    input.MouseMove(inside);
    PumpUntil([] { return false; }, 200);
    frame->Raise();
    frame->SetFocus();
    const char* const names[] = {"main-window-menu-file", "main-window-menu-items", "main-window-menu-tools",
                                 "main-window-menu-help"};
    for (size_t i = 0; i < std::size(names); ++i)
    {
        if (i == 0)
            input.Char(WXK_F10);
        else
            input.Char(WXK_RIGHT);
        PumpUntil([] { return false; }, 700);
        EXPECT_TRUE(SaveDisplayArea(area, names[i])) << names[i];
    }
    input.Char(WXK_ESCAPE);
    PumpUntil([] { return false; }, 200);
    frame->Quit();
    PumpUntil([] { return false; }, 300);
}

TEST_F(ZelvanorFrameScreenshotTest, ScreenshotMainWindowWithItemsInEveryState)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    desktop->MessageAnswer(wxOK);
    ZelvanorFrame* frame = Own(new ZelvanorFrame(CmdLineOptions()));
    // One row per state picture, in picture order.
    const char* const results[] = {"", "broken", "broken and updated", "updated"};
    ConfigManager* items = ConfigManager::Instance();
    for (int picture = 0; picture < 16; ++picture)
    {
        ConfigItem item;
        item.guid = wxString::Format("00000000-00000000-00000000-%08X", picture + 1);
        item.description = wxString::Format("Page %d%s%s%s", picture + 1, picture & 8 ? ", disabled" : "",
                                            picture & 4 ? ", being checked" : "",
                                            picture % 4 ? wxString(", ") + results[picture % 4] : wxString());
        items->AddOrReplaceItem(item);
        const uint32_t result[] = {0, ITEM_STATE_BROKEN, ITEM_STATE_BROKEN | ITEM_STATE_UPDATED,
                                   ITEM_STATE_UPDATED};
        items->SetState(item.guid, result[picture % 4] | (picture & 8 ? ITEM_STATE_DISABLED : 0) |
                                       (picture & 4 ? ITEM_STATE_CHECKING : 0));
    }
    frame->RefreshList();
    frame->SelectRow(3, true, true);
    frame->SetSize(wxSize(640, 560));
    frame->Move(0, 0);
    frame->SetStatusText("Jobs completed: 16 items, 8 updated, 8 broken.");
    PumpUntil([] { return false; }, 600);
    EXPECT_TRUE(SaveDisplayArea(wxRect(0, 0, 640, 560), "main-window-items"));
    frame->Quit();
    PumpUntil([] { return false; }, 300);
}
