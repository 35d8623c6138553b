// Every window of the program fits the smallest screen it is made for,
// 1024x768, in English and in German: its opening size and the size its
// contents ask for lie within the screen's work area. The windows are
// measured on a virtual screen of that size of their own (an X server the
// test starts), by this test program started again there once per language:
// the toolkit squeezes a window into a smaller screen, and the items report
// widens itself to the screen it is on, so only a real small screen shows
// both.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include "ConfigDlg.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "CookieDlg.h"
#include "CopySettingsFromDlg.h"
#include "DateTimeSelectDlg.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "IdentifierDlg.h"
#include "IgnoreDlg.h"
#include "InfoDlg.h"
#include "ItemContentDlg.h"
#include "ItemDlg.h"
#include "ItemsReportDlg.h"
#include "LogDlg.h"
#include "RegExTestbedDlg.h"
#include "ReplaceWithOptDlg.h"
#include "ScreenOfItsOwn.h"
#include "SearchItemDlg.h"
#include "TestLanguage.h"
#include "TestLimits.h"
#include "TrayAvailability.h"
#include "WindowTest.h"
#include "ZelvanorFrame.h"

namespace
{
// Set for the test program started on the small screen.
const char* const kSmallScreenMark = "ZVN_WINDOW_SIZE_SCREEN";
const wxSize kSmallestScreen(1024, 768);

// Items with long texts, as a user's list has them.
void AddItems()
{
    const char* const names[] = {"Price of the blue kettle in the shop around the corner", "Weather station",
                                 "Release notes of the editor", "Train times"};
    for (int n = 0; n < 4; ++n)
    {
        ConfigItem item;
        item.guid = wxString::Format("0A1B2C3D-4E5F6071-8293A4B5-C6D7E8F%d", n);
        item.address =
            wxString::Format("https://shop.example/kettles/blue/with-a-long-path/%d?colour=blue", n);
        item.description = names[n];
        item.last_update = "2025-03-02 08:00:00";
        ConfigManager::Instance()->AddOrReplaceItem(item);
    }
}

struct MeasuredWindow
{
    const char* name;
    // Builds the window (with no parent) as the program fills it.
    std::function<wxTopLevelWindow*()> open;
};

const MeasuredWindow kWindows[] = {
    {"log window", [] { return new LogDlg(nullptr); }},
    {"history clean-up", [] { return new DateTimeSelectDlg(nullptr); }},
    {"settings", [] { return new ConfigDlg(nullptr, nullptr, false); }},
    {"ignore rule editor", [] { return new IgnoreDlg(nullptr); }},
    {"cookie editor", [] { return new CookieDlg(nullptr); }},
    {"identifier editor", [] { return new IdentifierDlg(nullptr); }},
    {"search and replace", [] { return new ReplaceWithOptDlg(nullptr); }},
    {"item editor", [] { return new ItemDlg(nullptr); }},
    {"item content",
     []
     {
         auto* dialog = new ItemContentDlg(nullptr);
         dialog->SetContent("<html>\n<body>\n<p>Price: 12 EUR</p>\n</body>\n</html>\n",
                            "<html>\n<body>\n<p>Price: 14 EUR</p>\n</body>\n</html>\n",
                            ConfigManager::Instance()->GetItemAt(0), AccelKey());
         return dialog;
     }},
    {"copy settings from",
     [] { return new CopySettingsFromDlg(nullptr, ConfigManager::Instance()->GetItemAt(0).guid); }},
    {"RegEx testbed", [] { return new RegExTestbedDlg(nullptr); }},
    {"item information",
     []
     {
         auto* dialog = new InfoDlg(nullptr);
         const ConfigItem item = ConfigManager::Instance()->GetItemAt(0);
         dialog->SetGUID(item.guid);
         dialog->SetDescription(item.description);
         dialog->SetAddress(item.address);
         dialog->SetLenCrc("length = 1407 (prev. length = 1370); CRC = 439041101 (prev. CRC = 253635900)");
         // A header longer than the screen is wide: the window widens to the
         // screen, and the field wraps.
         wxString dates;
         for (int i = 0; i < 6; ++i)
             dates += wxString::Format("Tue, %02d Mar 2024 10:40:00 GMT (replayed by a proxy at 10:%02d) ",
                                       i + 1, i);
         dialog->SetHeader("header/date = '" + dates + "' (prev. date = ''); header/size = '1407'");
         return dialog;
     }},
    {"items report", [] { return new ItemsReportDlg(nullptr); }},
    {"search", [] { return new SearchItemDlg(nullptr, "example.org", true, true, false, false); }},
    // Last: it takes the item list over and deletes it when it closes.
    {"main window",
     []
     {
         SetTrayAvailablePredicate([] { return false; });
         return new ZelvanorFrame(CmdLineOptions());
     }},
};

class WindowsOnTheSmallestScreen : public WindowTest
{
protected:
    void TearDown() override
    {
        delete ConfigManager::Instance();
        SetTrayAvailablePredicate(nullptr);
        WindowTest::TearDown();
    }
};
} // namespace

// Run by the test below on a 1024x768 screen of its own.
TEST_F(WindowsOnTheSmallestScreen, EveryWindowFitsTheScreen)
{
    if (std::getenv(kSmallScreenMark) == nullptr)
        GTEST_SKIP()
            << "run on a screen of its own by WindowSize.EveryWindowFitsA1024x768ScreenInEnglishAndGerman";
    const wxRect area = wxDisplay(0u).GetClientArea();
    ASSERT_EQ(kSmallestScreen, wxDisplay(0u).GetGeometry().GetSize());
    AddItems();
    for (const MeasuredWindow& measured : kWindows)
    {
        SCOPED_TRACE(measured.name);
        if (measured.name == std::string("main window"))
            desktop->MessageAnswer(wxOK); // its first-start box
        wxWeakRef<wxTopLevelWindow> window(measured.open());
        ASSERT_TRUE(window);
        window->Show();
        SettleDisplay();
        // The toolkit squeezes a window into the screen; the size its
        // contents ask for tells whether they fit.
        const wxSize size = window->GetSize();
        const wxSize wanted = window->GetBestSize();
        std::printf("%-20s %4d x %4d, its contents want %4d x %4d\n", measured.name, size.x, size.y, wanted.x,
                    wanted.y);
        EXPECT_LE(size.x, area.width) << "opens wider than the screen";
        EXPECT_LE(size.y, area.height) << "opens taller than the screen";
        EXPECT_LE(wanted.x, area.width) << "its contents are wider than the screen";
        EXPECT_LE(wanted.y, area.height) << "its contents are taller than the screen";
        EXPECT_TRUE(area.Contains(window->GetRect())) << "lies at " << window->GetPosition().x << ", "
                                                      << window->GetPosition().y << ", beyond the screen";
        window->Close(true);
        window->Destroy();
        ASSERT_TRUE(PumpUntil(
            [&window]
            {
                wxTheApp->ProcessIdle();
                return !window;
            },
            kEffectMs));
    }
}

TEST(WindowSize, EveryWindowFitsA1024x768ScreenInEnglishAndGerman)
{
    ScreenOfItsOwn("1024x768x24")
        .ExpectOwnCasesPassInEnglishAndGerman("WindowsOnTheSmallestScreen.*", kSmallScreenMark, 1);
}
