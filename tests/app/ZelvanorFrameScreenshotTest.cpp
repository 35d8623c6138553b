// Pictures of the main window for review by eye: the window itself, and the
// window with each menu of its bar open. An open menu is a window of its
// own, so those pictures are read from the display through a connection of
// their own (a copy through the toolkit's connection stops its painting).
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "EventPump.h"
#include "Screenshot.h"
#include "WindowTest.h"
#include "ConfigManager.h"
#include "ZelvanorFrame.h"

namespace
{
// The parts of Xlib used here, from the library loaded with the toolkit (the
// build machines have no X headers).
struct XImageHead
{
    int width, height, xoffset, format;
    char* data;
    int byte_order, bitmap_unit, bitmap_bit_order, bitmap_pad, depth, bytes_per_line, bits_per_pixel;
    unsigned long red_mask, green_mask, blue_mask;
};

bool SaveDisplayArea(const wxRect& area, const wxString& name)
{
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    using Root = unsigned long (*)(void*);
    using GetImage = XImageHead* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
    using GetPixel = unsigned long (*)(XImageHead*, int, int);
    using Destroy = int (*)(void*);
    const auto open = reinterpret_cast<Open>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    const auto close = reinterpret_cast<Close>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    const auto root = reinterpret_cast<Root>(dlsym(RTLD_DEFAULT, "XDefaultRootWindow"));
    const auto getImage = reinterpret_cast<GetImage>(dlsym(RTLD_DEFAULT, "XGetImage"));
    const auto getPixel = reinterpret_cast<GetPixel>(dlsym(RTLD_DEFAULT, "XGetPixel"));
    const auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "XFree"));
    if (!open || !close || !root || !getImage || !getPixel || !destroy)
        return false;
    void* display = open(nullptr);
    if (display == nullptr)
        return false;
    constexpr int kZPixmap = 2;
    XImageHead* image =
        getImage(display, root(display), area.x, area.y, area.width, area.height, ~0UL, kZPixmap);
    bool saved = false;
    if (image != nullptr && image->bits_per_pixel >= 24)
    {
        wxImage picture(area.width, area.height);
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
            {
                const unsigned long pixel = getPixel(image, x, y);
                picture.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler());
        saved = picture.SaveFile(wxFileName(ScreenshotDir(), name + ".png").GetFullPath(), wxBITMAP_TYPE_PNG);
    }
    if (image != nullptr)
    {
        // XDestroyImage is a macro over the image's own function table.
        destroy(image->data);
        destroy(image);
    }
    close(display);
    return saved;
}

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
