// A picture for review by eye: the list's pop-up menu, opened by the real
// toolkit over two selected rows (the one-row entries greyed out, the
// selection count at the bottom).
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "ConfigItem.h"
#include "DisplayCapture.h"
#include "EventPump.h"
#include "Screenshot.h"
#include "TestLimits.h"
#include "WindowTest.h"
#include "ZelvanorFrame.h"

namespace
{
class ZelvanorFrameSelectionScreenshotTest : public WindowTest
{
protected:
    ZelvanorFrame* OpenWithItems()
    {
        const char* const names[] = {"Weather forecast", "Train timetable", "Release notes",
                                     "Library opening hours", "Council minutes"};
        const unsigned states[] = {0, ITEM_STATE_UPDATED, ITEM_STATE_BROKEN, 0, ITEM_STATE_DISABLED};
        wxString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n";
        for (size_t i = 0; i < std::size(names); ++i)
            xml += wxString::Format("  <Page guid=\"00000000-00000000-00000000-%08X\" description=\"%s\" "
                                    "state=\"%u\">http://127.0.0.1:9/%u</Page>\n",
                                    static_cast<unsigned>(i), names[i], states[i], static_cast<unsigned>(i));
        xml += "</ZelvanorConfig>\n";
        wxFFile file(DataDir() + "Zelvanor.config", "wb");
        file.Write(xml);
        file.Close();
        ZelvanorFrame* frame = Own(new ZelvanorFrame(CmdLineOptions()));
        frame->SetSize(wxSize(640, 420));
        frame->Move(0, 0);
        PumpUntil([] { return false; }, 600);
        return frame;
    }
};
} // namespace

TEST_F(ZelvanorFrameSelectionScreenshotTest, ScreenshotListPopupMenuOverTwoSelectedRows)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    ZelvanorFrame* frame = OpenWithItems();
    auto* list = dynamic_cast<wxListCtrl*>(frame->FindWindow("ID_LST_ITEMS"));
    ASSERT_NE(nullptr, list);
    frame->SelectRow(1, true, true);
    frame->SelectRow(2, true, true);
    PumpUntil([] { return false; }, 300);

    // The toolkit's own pop-up menu: it runs its loop until closed, so the
    // picture is taken, and the menu closed, from a timer inside that loop.
    DesktopServices* scripted = DesktopServices::Set(nullptr);
    using Popdown = void (*)(void*);
    const auto popdown = reinterpret_cast<Popdown>(dlsym(RTLD_DEFAULT, "gtk_menu_popdown"));
    ASSERT_NE(nullptr, popdown);
    bool saved = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   saved = SaveDisplayArea(wxRect(0, 0, 640, 520), "main-window-list-popup-menu");
                   popdown(frame->GetPopupMenu()->m_menu);
               });
    timer.StartOnce(800);
    wxRect row;
    list->GetItemRect(2, row);
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, list->GetId(),
                             list->ClientToScreen(wxPoint(row.x + 60, row.y + row.height / 2)));
    click.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(click);
    PumpUntil([&saved] { return saved; }, kEffectMs);
    DesktopServices::Set(scripted);
    EXPECT_TRUE(saved);
}
