// Every window of the program fits the smallest screen it is made for,
// 1024x768, in English and in German: its opening size and the size its
// contents ask for lie within the screen's work area. The windows are
// measured on a virtual screen of that size of their own (an X server the
// test starts), by this test program started again there once per language:
// the toolkit squeezes a window into a smaller screen, and the items report
// widens itself to the screen it is on, so only a real small screen shows
// both.
#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include "ConfigDlg.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "CookieDlg.h"
#include "CopySettingsFromDlg.h"
#include "DaemonProcess.h"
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
#include "SearchItemDlg.h"
#include "TempDir.h"
#include "TestLanguage.h"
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
            10000));
    }
}

namespace
{
// A virtual X server with one 1024x768 screen, on a display number it picks
// itself (so that servers started at once never collide).
class SmallScreen
{
public:
    SmallScreen()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const int null = ::open("/dev/null", O_WRONLY);
        std::string why;
        m_pid = SpawnDaemon({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-noreset"},
                            EnvironmentWith({}), -1, null, null, why);
        ::close(fds[1]);
        ::close(null);
        // The server writes its display number once it takes clients.
        pollfd ready{fds[0], POLLIN, 0};
        char number[16] = {};
        if (m_pid > 0 && ::poll(&ready, 1, 60000) == 1 && ::read(fds[0], number, sizeof number - 1) > 0)
            m_display = ":" + std::to_string(std::strtol(number, nullptr, 10));
        ::close(fds[0]);
    }
    ~SmallScreen() { TerminateDaemon(m_pid); }
    SmallScreen(const SmallScreen&) = delete;
    SmallScreen& operator=(const SmallScreen&) = delete;

    // ":N", empty when the server did not start.
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// This test program's own path.
std::string OwnProgram()
{
    char path[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}
} // namespace

TEST(WindowSize, EveryWindowFitsA1024x768ScreenInEnglishAndGerman)
{
    const SmallScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const TempDir outputs;
    for (const char* language : {"", "de_DE"})
    {
        SCOPED_TRACE(*language ? language : "English");
        const std::string output = std::string(outputs.File(*language ? language : "en").utf8_str());
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(out, 0);
        std::vector<std::pair<std::string, std::string>> variables = {{"DISPLAY", screen.Display()},
                                                                      {kSmallScreenMark, "1"}};
        std::vector<std::string> dropped = {"ZVN_SCREENSHOT_DIR"};
        if (*language)
            variables.emplace_back("ZVN_TEST_LANGUAGE", language);
        else
            dropped.emplace_back("ZVN_TEST_LANGUAGE");
        std::string why;
        const pid_t child = SpawnDaemon({OwnProgram(), "--gtest_filter=WindowsOnTheSmallestScreen.*"},
                                        EnvironmentWith(variables, dropped), -1, out, out, why);
        ::close(out);
        ASSERT_GT(child, 0) << why;
        int status = -1;
        // A hang ends with the run's time-out; nothing here waits on a clock.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
            ;
        const std::string printed = ReadWholeFile(output);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
        EXPECT_NE(std::string::npos, printed.find("[  PASSED  ] 1 test.")) << printed;
    }
}
