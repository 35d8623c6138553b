// The real program on a desktop of its own (a screen, the openbox window
// manager, trayer's tray) opens its window at the size it last had on the
// screen, however its run before ended: hidden in the tray (by CTRL+H or by
// minimising it) or shown, by the end of the session (SIGTERM) or by the
// tray's Quit; minimised into the tray, a click on the icon brings it back.
// Minimised on the task bar instead, or started so, it keeps its place as
// well as its size. Both are read from the X server, as the screen shows
// them, not from the toolkit. Under twm, which announces no frame, a window
// the person moved opens where it was left. A tray that starts after the
// program is used, and "Hide application" goes grey while none is there. A
// window started hidden in the tray first shows at its place and size, laid
// out at that size, when the tray goes or its icon is clicked.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/utils.h>

#include "AppConfigManager.h"
#include "BatchOnScreen.h"
#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "DisplayCapture.h"
#include "DisplayUser.h"
#include "GnomeSession.h"
#include "LoadedSettings.h"
#include "ProgramTestSupport.h"
#include "ScreenOfItsOwn.h"
#include "Screenshot.h"
#include "TestLimits.h"
#include "TestSessionManager.h"
#include "WxPrinters.h"

using namespace program_test;

// Named: a unity build puts this beside the other tests of the program.
namespace program_window_size
{
const wxRect kScreen(0, 0, 1280, 1024);

// How long a window stays unchanged before it counts as at rest: the program
// and the window manager answer each other within a few tens of
// milliseconds, at three times the cores' load well within this.
constexpr int kRestMs = 1000;

// The window where the settings place it, below the tray at the screen's top.
const char* const kPlacedWindow = "[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                                  "[Layout]\nX=40\nY=80\nWidth=640\nHeight=480\n";

// A variable of this process's environment, which the programs started
// here inherit, set for the test's time.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        m_had = wxGetEnv(m_name, &m_old);
        wxSetEnv(m_name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            wxSetEnv(m_name, m_old);
        else
            wxUnsetEnv(m_name);
    }

private:
    wxString m_name, m_old;
    bool m_had = false;
};

// Runs an X tool on the display the environment names; the lines it
// printed.
std::vector<std::string> XTool(const char* name, const std::vector<std::string>& args)
{
    std::vector<std::string> lines;
    ChildProcess tool;
    if (!tool.Start(FindProgram(name), args))
        return lines;
    std::string line;
    while (tool.ReadLine(line, HangMs(1000)))
        lines.push_back(line);
    tool.WaitForExit(10000);
    return lines;
}

std::vector<std::string> Xdotool(const std::vector<std::string>& args)
{
    // Searches are made as often as a window that went away meanwhile
    // breaks them.
    if (!args.empty() && args.front() == "search")
        return program_test::SearchWindows(std::vector<std::string>(args.begin() + 1, args.end()));
    return XTool("xdotool", args);
}

std::string Place(const wxRect& area)
{
    return std::to_string(area.x) + "," + std::to_string(area.y) + " " + std::to_string(area.width) + "x" +
           std::to_string(area.height);
}

std::string Size(const wxRect& area)
{
    return std::to_string(area.width) + "x" + std::to_string(area.height);
}

class ProgramWindowSizeTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        for (const char* tool : {"trayer", "xdotool", "xprop"})
            ASSERT_FALSE(FindProgram(tool).empty()) << tool << " is not installed (scripts/install-deps)";
        m_screen = std::make_unique<ScreenOfItsOwn>(std::to_string(kScreen.width) + "x" +
                                                    std::to_string(kScreen.height) + "x24");
        ASSERT_FALSE(m_screen->Display().empty()) << "Xvfb did not start";
        m_display = std::make_unique<ScopedVariable>("DISPLAY", m_screen->Display());
        ASSERT_TRUE(m_screen->StartWindowManager()) << "openbox did not start";
        ASSERT_NO_FATAL_FAILURE(StartTray());
        m_person = std::make_unique<DisplayUser>(m_screen->Display());
        ASSERT_TRUE(m_person->IsOpen());
        WriteSettings(kPlacedWindow);
    }

    void TearDown() override
    {
        m_program.reset();
        // A case that failed while the window manager was stopped left it so,
        // perhaps holding the display: the person's connection closes with
        // a round trip to the server, which only its end lets through.
        if (m_screen)
            m_screen->EndWindowManager();
        m_person.reset();
        TerminateDaemon(m_tray);
        m_display.reset();
        m_screen.reset();
        ProgramFixture::TearDown();
    }

    // trayer's tray at the screen's top right.
    void StartTray()
    {
        const int devNull = ::open("/dev/null", O_RDWR);
        std::string why;
        m_tray = SpawnDaemon({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                              "--height", "28", "--SetDockType", "true"},
                             EnvironmentWith({}), devNull, devNull, devNull, why);
        ::close(devNull);
        ASSERT_GT(m_tray, 0) << why;
        ASSERT_TRUE(WaitFor(
            [] {
                return !Xdotool({"search", "--classname", "trayer"}).empty();
            },
            kProgramStartMs))
            << "trayer shows no tray";
    }

    // The program's windows on the screen now, with their insides.
    std::vector<std::pair<unsigned long, wxRect>> ShownWindows() const
    {
        std::vector<std::pair<unsigned long, wxRect>> windows;
        for (const std::string& id :
             Xdotool({"search", "--onlyvisible", "--pid", std::to_string(m_program->Pid())}))
        {
            const unsigned long window = std::stoul(id);
            windows.emplace_back(window, m_person->WindowArea(window));
        }
        return windows;
    }

    // The main window among them (the tray's icon and its menu are small),
    // 0 when it is not shown.
    unsigned long MainWindow() const
    {
        for (const auto& [window, area] : ShownWindows())
            if (area.width >= 300 && area.height >= 200)
                return window;
        return 0;
    }

    // The main window whether shown or not (a minimised one is not on the
    // screen), 0 while the program has none.
    unsigned long AnyMainWindow() const
    {
        for (const std::string& id : Xdotool({"search", "--pid", std::to_string(m_program->Pid())}))
            if (WindowState(std::stoul(id)) != "none")
            {
                const wxRect area = m_person->WindowArea(std::stoul(id));
                if (area.width >= 300 && area.height >= 200)
                    return std::stoul(id);
            }
        return 0;
    }

    // The window's state as the window manager keeps it: "Normal",
    // "Iconic", "Withdrawn", or "none" for a window it does not manage.
    static std::string WindowState(unsigned long window)
    {
        for (const std::string& line : XTool("xprop", {"-id", std::to_string(window), "WM_STATE"}))
        {
            const size_t at = line.find("window state: ");
            if (at != std::string::npos)
                return line.substr(at + 14);
        }
        return "none";
    }

    // What the area of the screen shows once it was drawn, differs from
    // what it showed before and has come to rest; empty when that did not
    // come.
    std::vector<uint32_t> DrawnAnew(const wxRect& area, const std::vector<uint32_t>& before = {}) const
    {
        std::vector<uint32_t> last;
        const bool drawn = WaitFor(
            [&]
            {
                const std::vector<uint32_t> now = m_person->Read(area);
                // Not painted yet, a window shows black.
                const bool painted = std::any_of(now.begin(), now.end(),
                                                 [](uint32_t pixel) { return (pixel & 0xffffff) != 0; });
                const bool settled = painted && now == last && now != before;
                last = now;
                return settled;
            },
            kProgramStartMs);
        return drawn ? last : std::vector<uint32_t>();
    }

    // The inside of the main window once the window manager shows it in
    // its frame and it has come to rest: unchanged for a while and drawn out
    // to its corner, as a person sees it once the program and the window
    // manager are through with placing it. Empty when it does not come to
    // rest; m_lastLook then says what was seen last. A window at rest at
    // another size fails its test at once.
    wxRect AtRest(unsigned long window) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramStartMs);
        while (std::chrono::steady_clock::now() < end)
        {
            wxRect rest;
            auto since = std::chrono::steady_clock::now();
            const bool quiet = WaitFor(
                [&]
                {
                    const std::string state = WindowState(window);
                    const wxRect now = m_person->WindowArea(window);
                    m_lastLook = "state " + state + ", inside " + Place(now);
                    const auto at = std::chrono::steady_clock::now();
                    if (state != "Normal" || now.IsEmpty() || now != rest)
                    {
                        rest = state == "Normal" ? now : wxRect();
                        since = at;
                        return false;
                    }
                    return at - since >= std::chrono::milliseconds(kRestMs);
                },
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     end - std::chrono::steady_clock::now())
                                     .count()));
            if (!quiet)
                return wxRect();
            // The corner of what the screen shows of it.
            const wxRect shown = wxRect(rest).Intersect(kScreen);
            if (shown.IsEmpty() ||
                DrawnAnew(wxRect(shown.GetRight() - 15, shown.GetBottom() - 15, 16, 16)).empty())
            {
                m_lastLook += ", not drawn";
                return wxRect();
            }
            if (m_person->WindowArea(window) == rest && WindowState(window) == "Normal")
                return rest;
        }
        return wxRect();
    }

    // The frame's widths around the window as the window manager announces
    // them: left, right, top, bottom.
    static std::vector<int> FrameExtents(unsigned long window)
    {
        std::vector<int> extents;
        for (const std::string& line : XTool("xprop", {"-id", std::to_string(window), "_NET_FRAME_EXTENTS"}))
        {
            const size_t at = line.find(" = ");
            if (at == std::string::npos)
                continue;
            for (const wxString& item : wxSplit(wxString(line.substr(at + 3)), ','))
                extents.push_back(wxAtoi(item));
        }
        return extents;
    }

    // The inside of a frame at the place and size stored for the window.
    static wxRect InsideOf(const wxRect& frame, const std::vector<int>& extents)
    {
        if (extents.size() != 4)
            return wxRect();
        return wxRect(frame.x + extents[0], frame.y + extents[2], frame.width - extents[0] - extents[1],
                      frame.height - extents[2] - extents[3]);
    }

    // The frame around an inside, by the frame's widths (left, right, top,
    // bottom).
    static wxRect OuterOf(const wxRect& inside, const std::vector<int>& extents)
    {
        if (extents.size() != 4)
            return wxRect();
        return wxRect(inside.x - extents[0], inside.y - extents[2], inside.width + extents[0] + extents[1],
                      inside.height + extents[2] + extents[3]);
    }

    // The window's title bar dragged by the person, by that much, from its
    // middle. The window manager takes a drag up once the pointer went past
    // its threshold, and moves the window with the pointer's later moves:
    // the hand goes on in small steps until the window follows, then to the
    // end, watching the window follow each step.
    void DragByTheTitleBar(unsigned long window, const wxRect& inside, const std::vector<int>& extents,
                           const wxPoint& by) const
    {
        // openbox's threshold of a drag is 8 pixels.
        constexpr int kBeyondThreshold = 10;
        constexpr int kSteps = 4;
        const wxPoint from(inside.x + inside.width / 2, inside.y - extents[2] / 2);
        const int sign = by.x > 0 ? 1 : -1;
        const auto followed = [&](const wxPoint& to)
        { return m_person->WindowArea(window).GetPosition() == inside.GetPosition() + (to - from); };
        ASSERT_TRUE(m_person->Press(from.x, from.y));
        wxPoint at(from.x + sign * kBeyondThreshold, from.y);
        ASSERT_TRUE(m_person->MoveTo(at.x, at.y));
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProgramStartMs);
        while (!WaitFor([&] { return followed(at); }, 100))
        {
            ASSERT_LT(std::chrono::steady_clock::now(), end)
                << "the window did not follow the pointer: it is at " << Place(m_person->WindowArea(window));
            at.x += sign;
            ASSERT_TRUE(m_person->MoveTo(at.x, at.y));
        }
        for (int step = 1; step <= kSteps; ++step)
        {
            const wxPoint to(from.x + by.x * step / kSteps, from.y + by.y * step / kSteps);
            ASSERT_TRUE(m_person->MoveTo(to.x, to.y));
            ASSERT_TRUE(WaitFor([&] { return followed(to); }, kProgramStartMs))
                << "the window did not follow the pointer to " << Place(wxRect(to, wxSize())) << ": it is at "
                << Place(m_person->WindowArea(window));
        }
        ASSERT_TRUE(m_person->Release());
    }

    // The same once the window came to the inside it is expected at: the
    // program puts it there once it sees it on the screen, which on a busy
    // machine may come after the window manager's own place has rested a
    // while. Where it never comes, as AtRest.
    wxRect AtRestWhereExpected(unsigned long window, const wxRect& expected) const
    {
        WaitFor([&] { return m_person->WindowArea(window) == expected; }, kProgramStartMs);
        return AtRest(window);
    }

    // The place and size the settings hold for the window.
    static wxRect StoredLayout()
    {
        LoadedSettings store;
        wxConfigBase* config = store.Config();
        return wxRect(config->ReadLong("/Layout/X", -1), config->ReadLong("/Layout/Y", -1),
                      config->ReadLong("/Layout/Width", -1), config->ReadLong("/Layout/Height", -1));
    }

    // The window at rest inside the frame the settings say, then the end by
    // SIGTERM, which stores that frame again.
    void ExpectAsStoredUntilTheEnd(unsigned long window, const wxRect& stored)
    {
        const wxRect inside = AtRest(window);
        ASSERT_FALSE(inside.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
        EXPECT_EQ(Place(InsideOf(stored, FrameExtents(window))), Place(inside)) << "as the settings say";
        m_program->Signal(SIGTERM);
        ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
        ExpectCleanEnd(LogFile());
        EXPECT_EQ(Place(stored), Place(StoredLayout())) << "stored again";
    }

    // Starts the program and waits for its window on the screen: the
    // window's X id, 0 when it did not show.
    unsigned long Start()
    {
        m_program = std::make_unique<ChildProcess>();
        if (!ProgramFixture::Start(*m_program, {"-l", Utf8(LogFile())}) ||
            !m_program->WaitForLine(kProgramShown, kProgramStartMs))
            return 0;
        unsigned long window = 0;
        WaitFor([&] { return (window = MainWindow()) != 0; }, kProgramStartMs);
        return window;
    }

    // How a desktop's window manager can be held while the program starts.
    enum Hold
    {
        LATE,   // not running yet: it starts once the program's window is on the screen
        STOPPED // running, but answering nothing for a while
    };

    // Starts the program while the window manager is held, and lets the
    // window manager go on after the program has shown its window.
    void StartHeld(Hold hold)
    {
        if (hold == LATE)
            m_screen->EndWindowManager();
        else
            ASSERT_TRUE(m_screen->PauseWindowManager(true));
        m_program = std::make_unique<ChildProcess>();
        ASSERT_TRUE(ProgramFixture::Start(*m_program, {"-l", Utf8(LogFile())}));
        ASSERT_TRUE(m_program->WaitForLine(kProgramShown, kProgramStartMs));
        if (hold == LATE)
        {
            // Without a window manager the window is on the screen at once,
            // without a frame.
            ASSERT_TRUE(WaitFor([&] { return MainWindow() != 0; }, kProgramStartMs)) << "no window";
            ASSERT_TRUE(m_screen->StartWindowManager()) << "openbox did not start";
            return;
        }
        // The hold is the desktop's, not a wait for the program: longer than
        // the toolkit waits for the window manager to tell the frame's size
        // before it shows the window all the same.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ASSERT_TRUE(m_screen->PauseWindowManager(false));
    }

    // The tray icon of the program, 0 while the tray shows none.
    unsigned long TrayIcon() const
    {
        for (const auto& [window, area] : ShownWindows())
            if (area.width < 64 && area.height < 64 && area.x >= 0 && area.y >= 0)
                return window;
        return 0;
    }

    // CTRL+H pressed in the window, which hides it in the tray.
    void HideInTheTray(unsigned long window)
    {
        ASSERT_TRUE(WaitFor([&] { return TrayIcon() != 0; }, kProgramStartMs)) << "the tray shows no icon";
        if (m_twm)
        {
            // twm activates no window when asked: its focus follows the
            // pointer.
            Xdotool({"mousemove", "--window", std::to_string(window), "100", "100"});
            Xdotool({"windowfocus", "--sync", std::to_string(window)});
        }
        else
            Xdotool({"windowactivate", "--sync", std::to_string(window)});
        ASSERT_TRUE(m_person->PressKeys({"Control_L", "h"}));
        ASSERT_TRUE(WaitFor([&] { return MainWindow() == 0; }, kProgramStartMs)) << "the window stayed";
    }

    // The window minimised as its title bar's button does it, which hides it
    // in the tray by default.
    void MinimiseIntoTheTray(unsigned long window)
    {
        ASSERT_TRUE(WaitFor([&] { return TrayIcon() != 0; }, kProgramStartMs)) << "the tray shows no icon";
        Xdotool({"windowminimize", std::to_string(window)});
        ASSERT_TRUE(WaitFor([&] { return MainWindow() == 0; }, kProgramStartMs)) << "the window stayed";
    }

    // A click on the tray's icon, which shows the hidden window again.
    void ShowFromTheTray()
    {
        ASSERT_NO_FATAL_FAILURE(ClickTheTrayIcon());
        ASSERT_TRUE(WaitFor([&] { return MainWindow() != 0; }, kProgramStartMs))
            << "the window stayed hidden";
    }

    void ClickTheTrayIcon()
    {
        unsigned long icon = 0;
        ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon()) != 0; }, kProgramStartMs))
            << "the tray shows no icon";
        Xdotool({"mousemove", "--window", std::to_string(icon), "4", "4", "click", "1"});
    }

    // The tray icon's menu, opened with the right button; window: the main
    // window, shown or not.
    void OpenTheTrayMenu(unsigned long window)
    {
        unsigned long icon = 0;
        ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon()) != 0; }, kProgramStartMs))
            << "the tray shows no icon";
        Xdotool({"mousemove", "--window", std::to_string(icon), "4", "4", "click", "3"});
        ASSERT_TRUE(WaitFor(
            [&]
            {
                for (const auto& [shown, area] : ShownWindows())
                    if (shown != window && area.height >= 100)
                        return true;
                return false;
            },
            kProgramStartMs))
            << "the tray menu did not open";
    }

    // Quit chosen in the tray icon's menu.
    void QuitFromTheTray(unsigned long window)
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheTrayMenu(window));
        // Its last entry.
        ASSERT_TRUE(m_person->PressKeys({"Up"}));
        ASSERT_TRUE(m_person->PressKeys({"Return"}));
    }

    // "&Show application" (show) or "&Hide application" chosen in the tray
    // icon's menu by its key, and the main window shown or hidden.
    void HideOrShowFromTheTrayMenu(unsigned long window, bool show)
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheTrayMenu(window));
        ASSERT_TRUE(m_person->PressKeys({show ? "s" : "h"}));
        ASSERT_TRUE(WaitFor([&] { return (MainWindow() != 0) == show; }, kProgramStartMs))
            << (show ? "the window stayed hidden" : "the window stayed");
    }

    // Ends the window manager and starts twm in its place, with the fonts
    // the X server always has and the settings given; once it has framed
    // the tray, it frames the program's window too.
    void UseTwm(const std::string& settings)
    {
        ASSERT_FALSE(FindProgram("twm").empty()) << "twm is not installed (scripts/install-deps)";
        // A window without a place of its own (the tray) goes where twm
        // likes, never where a click puts it.
        const std::string startup = "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                                    "IconFont \"fixed\"\nIconManagerFont \"fixed\"\nRandomPlacement\n" +
                                    settings;
        const wxString startupFile = Dir().File("twmrc");
        wxFFile(startupFile, "wb").Write(startup.data(), startup.size());
        m_screen->EndWindowManager();
        ASSERT_TRUE(m_screen->StartTwm(Utf8(startupFile))) << "twm did not start";
        m_twm = true;
        ASSERT_TRUE(WaitFor(
            [] {
                return Xdotool({"search", "--onlyvisible", "--maxdepth", "1", "--classname", "trayer"})
                    .empty();
            },
            kProgramStartMs))
            << "twm did not frame the tray";
    }

    // The Tools menu opened with its key (ALT+T) in the shown window, as
    // drawn: its place and pixels. The hand rests away from it.
    void OpenTheToolsMenu(unsigned long window, wxRect& area, std::vector<uint32_t>& pixels)
    {
        ASSERT_TRUE(m_person->MoveTo(kScreen.GetRight() - 10, kScreen.GetBottom() - 10));
        Xdotool({"windowactivate", "--sync", std::to_string(window)});
        ASSERT_TRUE(m_person->PressKeys({"Alt_L", "t"}));
        ASSERT_TRUE(WaitFor(
            [&]
            {
                for (const auto& [shown, inside] : ShownWindows())
                    if (shown != window && inside.height >= 100)
                        area = inside;
                return !area.IsEmpty();
            },
            kProgramStartMs))
            << "the Tools menu did not open";
        pixels = DrawnAnew(area);
        ASSERT_FALSE(pixels.empty()) << "the Tools menu was not drawn";
    }

    // The menu bar and the tool bar of the window whose inside is given, as
    // drawn once at rest, down to where the list begins (its white, beside
    // the tool bar's end), the pointer away; empty when not drawn.
    std::vector<uint32_t> Bars(const wxRect& inside) const
    {
        if (!m_person->MoveTo(kScreen.GetRight() - 10, kScreen.GetBottom() - 10))
            return {};
        int listTop = -1;
        WaitFor(
            [&]
            {
                const std::vector<uint32_t> column =
                    m_person->Read(wxRect(inside.GetRight() - 20, inside.y, 1, inside.height / 2));
                for (size_t y = 30; y < column.size() && listTop < 0; ++y)
                    if ((column[y] & 0xffffff) == 0xffffff)
                        listTop = static_cast<int>(y);
                return listTop >= 0;
            },
            kProgramStartMs);
        if (listTop < 0)
            return {};
        return DrawnAnew(wxRect(inside.x, inside.y, inside.width, listTop));
    }

    void CloseTheMenu(unsigned long window)
    {
        ASSERT_TRUE(m_person->PressKeys({"Escape"}));
        ASSERT_TRUE(WaitFor(
            [&]
            {
                for (const auto& [shown, inside] : ShownWindows())
                    if (shown != window && inside.height >= 100)
                        return false;
                return true;
            },
            kProgramStartMs))
            << "the menu stayed open";
    }

    std::unique_ptr<ScreenOfItsOwn> m_screen;
    std::unique_ptr<ScopedVariable> m_display;
    std::unique_ptr<DisplayUser> m_person;
    std::unique_ptr<ChildProcess> m_program;
    pid_t m_tray = -1;
    bool m_twm = false; // twm manages the screen, not openbox
    mutable std::string m_lastLook;
};
} // namespace program_window_size

using namespace program_window_size;

TEST_F(ProgramWindowSizeTest, TheWindowOpensAtTheSizeItLastHadOnTheScreenHoweverTheProgramEnded)
{
    enum Leave
    {
        STAYS,
        CTRL_H,            // hidden in the tray
        MINIMISED,         // and so hidden in the tray
        MINIMISED_AND_BACK // then shown again by a click on the tray's icon
    };
    enum End
    {
        SIGTERM_SENT, // as the end of the desktop session sends it
        TRAY_QUIT,
        KILL_FILE
    };
    const struct
    {
        const char* what;
        Leave leave; // how the window left the screen first
        End end;
        int resize; // the window made this much wider and taller by the person first
    } runs[] = {
        {"SIGTERM in the tray", CTRL_H, SIGTERM_SENT, 0},
        {"SIGTERM in the tray", CTRL_H, SIGTERM_SENT, 0},
        {"SIGTERM in the tray", CTRL_H, SIGTERM_SENT, 0},
        {"SIGTERM while shown", STAYS, SIGTERM_SENT, 0},
        {"minimised, SIGTERM in the tray", MINIMISED, SIGTERM_SENT, 0},
        {"minimised, SIGTERM in the tray", MINIMISED, SIGTERM_SENT, 0},
        {"resized, the tray's Quit in the tray", CTRL_H, TRAY_QUIT, 40},
        {"the tray's Quit in the tray", CTRL_H, TRAY_QUIT, 0},
        {"minimised, the tray's Quit in the tray", MINIMISED, TRAY_QUIT, 0},
        {"the tray's Quit while shown", STAYS, TRAY_QUIT, 0},
        {"minimised, back from the tray, SIGTERM", MINIMISED_AND_BACK, SIGTERM_SENT, 0},
        {"resized, SIGTERM in the tray", CTRL_H, SIGTERM_SENT, -60},
        {"SIGTERM in the tray", CTRL_H, SIGTERM_SENT, 0},
        {"the kill file", STAYS, KILL_FILE, 0}, // the last start shows the end before
    };
    wxRect expected; // the inside of the window as the run before left it
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.what);
        const unsigned long window = Start();
        ASSERT_NE(0u, window) << "the program did not show its window";
        wxRect inside = AtRest(window);
        ASSERT_FALSE(inside.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
        if (expected.IsEmpty())
            expected = inside; // the first start, as the settings place it
        EXPECT_EQ(Size(expected), Size(inside)) << "as the run before left it";
        if (run.resize != 0)
        {
            const wxSize size(inside.width + run.resize, inside.height + run.resize);
            Xdotool({"windowsize", std::to_string(window), std::to_string(size.x), std::to_string(size.y)});
            ASSERT_TRUE(
                WaitFor([&] { return m_person->WindowArea(window).GetSize() == size; }, kProgramStartMs))
                << "the window manager did not resize the window";
            inside = m_person->WindowArea(window);
        }
        expected = inside;
        if (run.leave == CTRL_H)
        {
            ASSERT_NO_FATAL_FAILURE(HideInTheTray(window));
        }
        if (run.leave == MINIMISED || run.leave == MINIMISED_AND_BACK)
        {
            ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray(window));
        }
        if (run.leave == MINIMISED_AND_BACK)
        {
            ASSERT_NO_FATAL_FAILURE(ShowFromTheTray());
            inside = AtRest(window);
            EXPECT_EQ(Size(expected), Size(inside)) << "shown again from the tray";
        }
        if (run.end == KILL_FILE)
        {
            EXPECT_EQ(0, EndByKillFile(*m_program));
            continue;
        }
        if (run.end == TRAY_QUIT)
            ASSERT_NO_FATAL_FAILURE(QuitFromTheTray(window));
        else
            m_program->Signal(SIGTERM);
        ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
        ExpectCleanEnd(LogFile());
    }
}

// With "Hide on minimise" off, a window minimised stays on the task bar. One
// the person minimised before the session ended, and one started minimised
// ("Minimise / hide on start-up") and brought back by the window manager or
// by the tray's icon (a click hides it, the next shows it), opens where it
// last was, at its size; a run that ends before the window came back keeps
// the place stored before it.
TEST_F(ProgramWindowSizeTest, AWindowMinimisedOnTheTaskBarKeepsItsPlaceAndSizeAtEveryStart)
{
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\nHideOnMinimise=0\n"
                  "[Layout]\nX=150\nY=120\nWidth=1000\nHeight=700\n");
    enum Back
    {
        SHOWN,      // started shown
        ACTIVATED,  // started minimised, restored by the window manager
        TRAY_TWICE, // started minimised, hidden and shown by the tray's icon
        LEFT        // started minimised and left so
    };
    const struct
    {
        const char* what;
        Back back;
        bool minimiseAtEnd; // minimised by the person before the end
    } runs[] = {
        {"shown, minimised, SIGTERM", SHOWN, true},
        {"shown, SIGTERM", SHOWN, false},
        {"started minimised, restored by the window manager", ACTIVATED, false},
        {"started minimised, restored from the tray", TRAY_TWICE, false},
        {"started minimised, left so", LEFT, false},
        {"started minimised, restored by the window manager, minimised", ACTIVATED, true},
        {"started minimised, restored by the window manager", ACTIVATED, false},
        {"shown, SIGTERM", SHOWN, false},
    };
    wxRect expected; // the inside of the window where the run before left it
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.what);
        {
            LoadedSettings store;
            store.Config()->Write("/Misc/MinimiseHideOnStartup", run.back != SHOWN);
            ASSERT_TRUE(store.Store()->Flush());
        }
        m_program = std::make_unique<ChildProcess>();
        ASSERT_TRUE(ProgramFixture::Start(*m_program, {"-l", Utf8(LogFile())}));
        ASSERT_TRUE(m_program->WaitForLine(kProgramShown, kProgramStartMs));
        unsigned long window = 0;
        if (run.back == SHOWN)
        {
            ASSERT_TRUE(WaitFor([&] { return (window = MainWindow()) != 0; }, kProgramStartMs));
        }
        else
        {
            ASSERT_TRUE(
                WaitFor([&] { return (window = AnyMainWindow()) != 0 && WindowState(window) == "Iconic"; },
                        kProgramStartMs))
                << "the window did not start minimised";
            EXPECT_EQ(0u, MainWindow()) << "not on the screen";
        }
        if (run.back == ACTIVATED)
            Xdotool({"windowactivate", std::to_string(window)});
        if (run.back == TRAY_TWICE)
        {
            ASSERT_NO_FATAL_FAILURE(ClickTheTrayIcon());
            ASSERT_TRUE(WaitFor([&] { return WindowState(window) != "Iconic"; }, kProgramStartMs))
                << "the first click did not hide the window";
            ASSERT_NO_FATAL_FAILURE(ShowFromTheTray());
        }
        if (run.back != LEFT)
        {
            ASSERT_TRUE(WaitFor([&] { return MainWindow() == window; }, kProgramStartMs)) << "not shown";
            // Drawn out to its corner, so the program has taken the size too
            // before it is minimised or ended.
            const wxRect inside = AtRest(window);
            ASSERT_FALSE(inside.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
            if (expected.IsEmpty())
                expected = inside; // as the settings place it
            EXPECT_EQ(Place(expected), Place(inside)) << "as the run before left it";
        }
        if (run.minimiseAtEnd)
        {
            Xdotool({"windowminimize", std::to_string(window)});
            ASSERT_TRUE(WaitFor([&] { return WindowState(window) == "Iconic"; }, kProgramStartMs))
                << "the window was not minimised";
        }
        m_program->Signal(SIGTERM);
        ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
        ExpectCleanEnd(LogFile());
    }
}

// At the start of a desktop session the program may come up before the
// window manager is ready: the window manager starts seconds later, or does
// not answer for a while. However late it frames the window, the window
// opens where and as large as the settings say, and an end stores that place
// and size again, not one with the frame added or one the window manager
// gave the window before it was placed.
TEST_F(ProgramWindowSizeTest, AWindowFramedLateOpensAtItsStoredPlaceAndSizeAtEveryStart)
{
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                  "[Layout]\nX=150\nY=120\nWidth=1000\nHeight=700\n");
    const wxRect stored(150, 120, 1000, 700);
    const struct
    {
        const char* what;
        Hold hold;
    } runs[] = {
        {"the window manager started late", LATE},
        {"the window manager stopped for a while", STOPPED},
        {"the window manager started late", LATE},
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.what);
        ASSERT_NO_FATAL_FAILURE(StartHeld(run.hold));
        unsigned long window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = MainWindow()) != 0; }, kProgramStartMs)) << "no window";
        ASSERT_NO_FATAL_FAILURE(ExpectAsStoredUntilTheEnd(window, stored));
    }
}

// The same for a window started minimised on the task bar: once restored,
// it is where and as large as the settings say.
TEST_F(ProgramWindowSizeTest, AWindowStartedMinimisedAndFramedLateComesBackAtItsStoredPlaceAndSize)
{
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\nHideOnMinimise=0\n"
                  "MinimiseHideOnStartup=1\n[Layout]\nX=150\nY=120\nWidth=1000\nHeight=700\n");
    const wxRect stored(150, 120, 1000, 700);
    const struct
    {
        const char* what;
        Hold hold;
    } runs[] = {
        {"the window manager stopped for a while", STOPPED},
        {"the window manager started late", LATE},
        {"the window manager stopped for a while", STOPPED},
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.what);
        ASSERT_NO_FATAL_FAILURE(StartHeld(run.hold));
        // A window manager that came after the window was on the screen
        // leaves it there; one that was only stopped minimises it.
        unsigned long window = 0;
        ASSERT_TRUE(WaitFor(
            [&]
            {
                window = AnyMainWindow();
                const std::string state = window != 0 ? WindowState(window) : "";
                return state == "Iconic" || state == "Normal";
            },
            kProgramStartMs))
            << "the window manager did not take the window";
        // Restored as from the task bar.
        Xdotool({"windowactivate", std::to_string(window)});
        ASSERT_TRUE(WaitFor([&] { return MainWindow() == window; }, kProgramStartMs)) << "not restored";
        ASSERT_NO_FATAL_FAILURE(ExpectAsStoredUntilTheEnd(window, stored));
    }
}

// The screen as a person sees it when the window started minimised comes
// back from the task bar: where and as large as the settings say.
TEST_F(ProgramWindowSizeTest, ScreenshotOfAWindowBackFromAMinimisedStart)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\nHideOnMinimise=0\n"
                  "MinimiseHideOnStartup=1\n[Layout]\nX=150\nY=120\nWidth=1000\nHeight=700\n");
    m_program = std::make_unique<ChildProcess>();
    ASSERT_TRUE(ProgramFixture::Start(*m_program, {"-l", Utf8(LogFile())}));
    unsigned long window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = AnyMainWindow()) != 0 && WindowState(window) == "Iconic"; },
                        kProgramStartMs));
    Xdotool({"windowactivate", std::to_string(window)});
    // Once the window manager's animation of the way back is over.
    ASSERT_TRUE(WaitFor([&] { return MainWindow() == window; }, kProgramStartMs)) << "not restored";
    ASSERT_FALSE(AtRest(window).IsEmpty()) << "the window did not come to rest: " << m_lastLook;
    EXPECT_TRUE(SaveDisplayArea(kScreen, "program-back-from-a-minimised-start"));
    m_program->Signal(SIGTERM);
    ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
}

// A change of language asks for a restart in one of the desktop's own
// message boxes; after it, hidden in the tray and ended by SIGTERM, the
// window opens where it was (the place was taken without the frame after
// such a box, so the window crept at every restart).
TEST_F(ProgramWindowSizeTest, AfterAChangeOfLanguageTheWindowOpensWhereItWas)
{
    // Started in the built-in language, whatever the system's: the next
    // entry, the system's language, is then always another one.
    WriteSettings(std::string(kPlacedWindow) + "[Translation]\nEnabled=1\nActive=[default]\n");
    // Its boxes on the screen, as a person sees them.
    wxUnsetEnv("ZELVANOR_UNATTENDED");
    wxRect expected;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        m_program = std::make_unique<ChildProcess>();
        ASSERT_TRUE(ProgramFixture::Start(*m_program, {"-l", Utf8(LogFile())}));
        unsigned long window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = MainWindow()) != 0; }, kProgramStartMs));
        const auto others = [&](int minWidth)
        {
            std::vector<std::pair<unsigned long, wxRect>> found;
            for (const auto& shown : ShownWindows())
                if (shown.first != window && shown.second.width >= minWidth)
                    found.push_back(shown);
            return found;
        };
        if (run == 0)
        {
            // The settings file written here has no checksum: the program
            // says so first.
            std::vector<std::pair<unsigned long, wxRect>> box;
            ASSERT_TRUE(WaitFor([&] { return !(box = others(100)).empty(); }, kProgramStartMs));
            Xdotool({"windowactivate", "--sync", std::to_string(box[0].first)});
            ASSERT_TRUE(m_person->PressKeys({"Return"}));
            ASSERT_TRUE(WaitFor([&] { return others(100).empty(); }, kProgramStartMs));
        }
        const wxRect inside = AtRest(window);
        ASSERT_FALSE(inside.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
        if (expected.IsEmpty())
            expected = inside;
        EXPECT_EQ(Place(expected), Place(inside)) << "where the run before left it";
        if (run == 1)
        {
            m_program->Signal(SIGTERM);
            ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
            break;
        }

        // Settings, the language page, the system's language, OK.
        Xdotool({"windowactivate", "--sync", std::to_string(window)});
        ASSERT_TRUE(m_person->PressKeys({"Control_L", "g"}));
        std::vector<std::pair<unsigned long, wxRect>> dialog;
        ASSERT_TRUE(WaitFor([&] { return !(dialog = others(600)).empty(); }, kProgramStartMs))
            << "no settings dialog";
        const wxRect d = dialog[0].second;
        // The language's choice, drawn as the page shows it, and the list it
        // opens over it. Each step waits for what it changes on the screen to
        // be drawn: a click or key ahead of the drawing lands on what was
        // there before.
        const wxRect choice(d.x + 290, d.y + 64, 220, 24);
        const wxRect list(choice.x, choice.y, choice.width, 4 * choice.height);
        const std::vector<uint32_t> firstPage = DrawnAnew(choice);
        ASSERT_FALSE(firstPage.empty()) << "the settings dialog was not drawn";
        ASSERT_TRUE(m_person->Click(d.x + 80, d.y + 59));
        const std::vector<uint32_t> page = DrawnAnew(choice, firstPage);
        ASSERT_FALSE(page.empty()) << "the language page did not show";
        const std::vector<uint32_t> closed = m_person->Read(list);
        ASSERT_TRUE(m_person->Click(choice.x + 100, choice.y + 12));
        const std::vector<uint32_t> opened = DrawnAnew(list, closed);
        ASSERT_FALSE(opened.empty()) << "the list of languages did not open";
        ASSERT_TRUE(m_person->PressKeys({"Down"}));
        ASSERT_FALSE(DrawnAnew(list, opened).empty()) << "Down did not move to the next language";
        ASSERT_TRUE(m_person->PressKeys({"Return"}));
        ASSERT_FALSE(DrawnAnew(choice, page).empty()) << "no other language chosen";
        ASSERT_TRUE(WaitFor([&] { return others(100).size() == 1; }, kProgramStartMs))
            << "the list of languages stayed open";
        // OK, and the dialog goes before the restart box comes.
        ASSERT_TRUE(m_person->Click(d.x + d.width / 2 + 40, d.y + d.height - 23));
        ASSERT_TRUE(WaitFor([&] { return others(600).empty(); }, kProgramStartMs))
            << "the settings dialog stayed open";
        // The restart box, answered with its button.
        std::vector<std::pair<unsigned long, wxRect>> box;
        ASSERT_TRUE(WaitFor([&] { return (box = others(200)).size() == 1; }, kProgramStartMs))
            << "no restart box";
        Xdotool({"windowactivate", "--sync", std::to_string(box[0].first)});
        ASSERT_TRUE(m_person->PressKeys({"Return"}));
        ASSERT_TRUE(WaitFor([&] { return others(200).empty(); }, kProgramStartMs));

        ASSERT_NO_FATAL_FAILURE(HideInTheTray(window));
        m_program->Signal(SIGTERM);
        ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
        ExpectCleanEnd(LogFile());
    }
}

// Under a window manager that announces no frame (twm), a window the person
// moved stays where it was moved, and every start after opens it where it
// was left, moved or not, however that window manager places a new window:
// where it likes, where the program asks, or there with a frame whose corner
// is exactly the place asked for, so that a request for the stored place
// changes nothing and twm answers it with nothing.
TEST_F(ProgramWindowSizeTest, UnderAWindowManagerThatAnnouncesNoFrameTheWindowOpensWhereThePersonLeftIt)
{
    const struct
    {
        const char* what;
        const char* settings;
    } managers[] = {
        {"twm placing a new window where it likes", ""},
        {"twm placing a new window where the program asks", "UsePPosition \"on\"\n"},
        {"twm without borders placing a new window where the program asks",
         "UsePPosition \"on\"\nBorderWidth 0\n"},
    };
    // Where the person moves the window before the program ends.
    const struct
    {
        bool moved;
        wxPoint to;
    } runs[] = {{true, wxPoint(600, 400)}, {false, wxPoint()}, {true, wxPoint(420, 267)}, {false, wxPoint()}};
    for (const auto& manager : managers)
    {
        SCOPED_TRACE(manager.what);
        WriteSettings(kPlacedWindow);
        ASSERT_NO_FATAL_FAILURE(UseTwm(manager.settings));
        wxRect expected; // the inside of the window where the run before left it
        for (size_t i = 0; i < std::size(runs); ++i)
        {
            SCOPED_TRACE("start " + std::to_string(i + 1));
            const unsigned long window = Start();
            ASSERT_NE(0u, window) << "the program did not show its window";
            wxRect inside = AtRest(window);
            ASSERT_FALSE(inside.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
            if (!expected.IsEmpty())
            {
                EXPECT_EQ(Place(expected), Place(inside)) << "where the run before left it";
                EXPECT_EQ(Size(expected), Size(inside)) << "as large as the run before left it";
            }
            if (runs[i].moved)
            {
                const wxPoint to = runs[i].to;
                Xdotool({"windowmove", std::to_string(window), std::to_string(to.x), std::to_string(to.y)});
                // twm puts the frame's inside there, the title bar above the
                // window.
                inside = AtRest(window);
                ASSERT_FALSE(inside.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
                EXPECT_TRUE(inside.x == to.x && inside.y > to.y && inside.y < to.y + 64)
                    << "moved to " << to.x << "," << to.y << ", at rest at " << Place(inside);
            }
            expected = inside;
            m_program->Signal(SIGTERM);
            ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
            ExpectCleanEnd(LogFile());
        }
    }
}

// Hidden into the tray and shown again, the window is new to the window
// manager, which places it as it likes: openbox pulls a window that reaches
// past the screen's edge onto the screen, twm puts it where it likes. By
// CTRL+H, the tray icon's menu or a minimise, twice in a row or after
// another move, the window comes back where and as large as the person
// last left it, and the end stores that place for the next start.
TEST_F(ProgramWindowSizeTest, AWindowShownAgainFromTheTrayIsWhereThePersonLastLeftIt)
{
    enum Road
    {
        CTRL_H_AND_ICON,   // hidden by CTRL+H, shown by a click on the tray's icon
        TRAY_MENU,         // hidden and shown by the tray icon's menu
        MINIMISED_AND_ICON // minimised, and so hidden in the tray
    };
    const struct
    {
        const char* what;
        bool moved; // by the person, over the screen's right edge, first
        wxPoint to;
        int resize; // and made this much wider and taller
        Road road;
    } steps[] = {
        {"moved, CTRL+H and the icon", true, wxPoint(401, 320), 0, CTRL_H_AND_ICON},
        {"CTRL+H and the icon again", false, wxPoint(), 0, CTRL_H_AND_ICON},
        {"moved again and made smaller, the tray menu", true, wxPoint(520, 200), -100, TRAY_MENU},
        {"the tray menu again", false, wxPoint(), 0, TRAY_MENU},
        {"minimised and the icon", false, wxPoint(), 0, MINIMISED_AND_ICON},
    };
    for (const bool twm : {false, true})
    {
        SCOPED_TRACE(twm ? "twm" : "openbox");
        WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                      "[Layout]\nX=150\nY=120\nWidth=1000\nHeight=700\n");
        if (twm)
            ASSERT_NO_FATAL_FAILURE(UseTwm(""));
        const unsigned long window = Start();
        ASSERT_NE(0u, window) << "the program did not show its window";
        wxRect left = AtRest(window); // the inside of the window where the person left it
        ASSERT_FALSE(left.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.what);
            if (step.moved)
            {
                const wxPoint before = left.GetPosition();
                const wxSize size(left.width + step.resize, left.height + step.resize);
                Xdotool({"windowmove", std::to_string(window), std::to_string(step.to.x),
                         std::to_string(step.to.y)});
                Xdotool(
                    {"windowsize", std::to_string(window), std::to_string(size.x), std::to_string(size.y)});
                ASSERT_TRUE(WaitFor(
                    [&]
                    {
                        left = m_person->WindowArea(window);
                        return left.GetPosition() != before && left.GetSize() == size;
                    },
                    kProgramStartMs))
                    << "the window manager did not move the window";
                left = AtRest(window);
                ASSERT_FALSE(left.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
                ASSERT_GT(left.GetRight(), kScreen.GetRight()) << "over the screen's edge";
            }
            if (step.road == TRAY_MENU)
            {
                ASSERT_NO_FATAL_FAILURE(HideOrShowFromTheTrayMenu(window, false));
                ASSERT_NO_FATAL_FAILURE(HideOrShowFromTheTrayMenu(window, true));
            }
            else
            {
                if (step.road == CTRL_H_AND_ICON)
                    ASSERT_NO_FATAL_FAILURE(HideInTheTray(window));
                else
                    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray(window));
                ASSERT_NO_FATAL_FAILURE(ShowFromTheTray());
            }
            ASSERT_EQ(window, MainWindow()) << "another window shown";
            const wxRect inside = AtRestWhereExpected(window, left);
            ASSERT_FALSE(inside.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
            EXPECT_EQ(Place(left), Place(inside)) << "shown again from the tray";
        }
        const std::vector<int> extents = FrameExtents(window);
        m_program->Signal(SIGTERM);
        ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
        ExpectCleanEnd(LogFile());
        if (!twm)
            EXPECT_EQ(Place(left), Place(InsideOf(StoredLayout(), extents))) << "stored";
        // The next start opens it there.
        const unsigned long next = Start();
        ASSERT_NE(0u, next) << "the program did not show its window";
        EXPECT_EQ(Place(left), Place(AtRestWhereExpected(next, left))) << "at the next start";
        m_program->Signal(SIGTERM);
        ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
        ExpectCleanEnd(LogFile());
    }
}

// At some log-ins the desktop's tray (a panel) starts after the program: once
// it is there, the program's icon is in it, "Hide application" (CTRL+H, the
// list focused) hides the window into it, and a click on the icon brings the
// window back. A tray that goes away takes the entry with it: the Tools menu
// shows it greyed, and CTRL+H leaves the window on the screen.
TEST_F(ProgramWindowSizeTest, ATrayThatStartsAfterTheProgramIsUsedAndOneThatGoesIsNot)
{
    TerminateDaemon(m_tray);
    ASSERT_TRUE(WaitFor(
        [] {
            return Xdotool({"search", "--classname", "trayer"}).empty();
        },
        kProgramStartMs))
        << "trayer's tray stayed";
    const auto started = std::chrono::steady_clock::now();
    const unsigned long window = Start();
    ASSERT_NE(0u, window) << "the program did not show its window";
    EXPECT_EQ(0u, TrayIcon()) << "an icon without a tray";
    // The tray comes 4 s after the program, as a late panel's does: the
    // desktop's delay, not a wait for the program.
    std::this_thread::sleep_until(started + std::chrono::seconds(4));
    ASSERT_NO_FATAL_FAILURE(StartTray());
    ASSERT_NO_FATAL_FAILURE(HideInTheTray(window));
    ASSERT_NO_FATAL_FAILURE(ShowFromTheTray());
    ASSERT_EQ(window, MainWindow());

    wxRect menu;
    std::vector<uint32_t> withTray;
    ASSERT_NO_FATAL_FAILURE(OpenTheToolsMenu(window, menu, withTray));
    ASSERT_NO_FATAL_FAILURE(CloseTheMenu(window));

    TerminateDaemon(m_tray);
    wxRect again;
    std::vector<uint32_t> pixels;
    ASSERT_NO_FATAL_FAILURE(OpenTheToolsMenu(window, again, pixels));
    ASSERT_EQ(Place(menu), Place(again));
    // The open menu is drawn anew once the program has heard that the tray
    // went: one entry changes, "Hide application".
    std::vector<uint32_t> withoutTray;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            withoutTray = m_person->Read(menu);
            return withoutTray != withTray;
        },
        kProgramStartMs))
        << "the Tools menu stayed as it was with the tray";
    withoutTray = DrawnAnew(menu, withTray);
    int first = -1, last = -1;
    for (int y = 0; y < menu.height; ++y)
        if (!std::equal(withTray.begin() + y * menu.width, withTray.begin() + (y + 1) * menu.width,
                        withoutTray.begin() + y * menu.width))
        {
            first = first < 0 ? y : first;
            last = y;
        }
    // The entry the keyboard chooses first in the open menu (nothing else
    // can be chosen above it) moves down past the entry that went grey.
    const int chosenWithTray = BatchOnScreen::FirstSelectedLine(withTray, menu.width);
    const int chosenWithout = BatchOnScreen::FirstSelectedLine(withoutTray, menu.width);
    ASSERT_GE(chosenWithTray, 0) << "no entry chosen with the tray";
    EXPECT_GT(chosenWithout, chosenWithTray + 10) << "the keyboard still takes \"Hide application\"";
    EXPECT_LT(last - first, 60) << "more than that entry and the next changed: lines " << first << " to "
                                << last;
    EXPECT_LE(first, chosenWithTray + 2);
    ASSERT_NO_FATAL_FAILURE(CloseTheMenu(window));

    // CTRL+H, then the Tools menu: the menu opens over the window, which
    // stayed. The program takes the keys in the order they were pressed.
    ASSERT_TRUE(m_person->PressKeys({"Control_L", "h"}));
    ASSERT_NO_FATAL_FAILURE(OpenTheToolsMenu(window, again, pixels));
    const auto shown = ShownWindows();
    EXPECT_TRUE(
        std::any_of(shown.begin(), shown.end(), [window](const auto& at) { return at.first == window; }))
        << "CTRL+H hid the window without a tray";
    ASSERT_NO_FATAL_FAILURE(CloseTheMenu(window));

    m_program->Signal(SIGTERM);
    ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
    ExpectCleanEnd(LogFile());
}

// Started hidden in the tray ("Minimise / hide on start-up", where a window
// minimised hides in the tray), the window has never been on the screen
// when the tray goes away (a panel that ends or restarts) or its icon is
// clicked: it comes back where and as large as the settings say, its menu
// bar and tool bar drawn as at a start on the screen, and GTK does not
// complain (the test fails on what the program prints).
TEST_F(ProgramWindowSizeTest, AWindowStartedHiddenInATrayThatGoesComesBackAtItsPlaceAndSize)
{
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                  "[Layout]\nX=150\nY=120\nWidth=1000\nHeight=700\n");
    const wxRect stored(150, 120, 1000, 700);
    // A start on the screen first, which draws the bars to compare with.
    const unsigned long first = Start();
    ASSERT_NE(0u, first) << "the program did not show its window";
    const wxRect shown = AtRest(first);
    ASSERT_FALSE(shown.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
    const std::vector<uint32_t> bars = Bars(shown);
    ASSERT_FALSE(bars.empty()) << "the bars were not drawn at a start on the screen";
    m_program->Signal(SIGTERM);
    ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
    {
        LoadedSettings store;
        store.Config()->Write("/Misc/MinimiseHideOnStartup", true);
        ASSERT_TRUE(store.Store()->Flush());
    }

    const struct
    {
        const char* what;
        bool trayGoes; // else its icon is clicked
    } runs[] = {
        {"the tray goes", true},
        {"the tray's icon clicked", false},
        {"the tray goes", true},
        {"the tray goes", true},
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.what);
        if (m_tray <= 0)
            ASSERT_NO_FATAL_FAILURE(StartTray());
        m_program = std::make_unique<ChildProcess>();
        ASSERT_TRUE(ProgramFixture::Start(*m_program, {"-l", Utf8(LogFile())}));
        ASSERT_TRUE(WaitFor([&] { return TrayIcon() != 0; }, kProgramStartMs)) << "the tray shows no icon";
        EXPECT_EQ(0u, MainWindow()) << "started on the screen";
        if (run.trayGoes)
            TerminateDaemon(m_tray);
        else
            ASSERT_NO_FATAL_FAILURE(ClickTheTrayIcon());
        unsigned long window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = MainWindow()) != 0; }, kProgramStartMs))
            << "the window stayed hidden";
        const wxRect inside = AtRest(window);
        ASSERT_FALSE(inside.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
        EXPECT_EQ(Size(shown), Size(inside)) << "as large as at a start on the screen";
        EXPECT_TRUE(Bars(inside) == bars) << "the bars are not drawn as at a start on the screen";
        ASSERT_NO_FATAL_FAILURE(ExpectAsStoredUntilTheEnd(window, stored));
    }
}

// A log-out ends the window manager together with the program: openbox, a
// member of the session as a desktop's window manager is, lets the window go
// at the session's end. After the person moved the window by its title bar,
// or left the item editor open, the next start opens it where and as large
// as the person left it, its frame to the pixel, log-out after log-out, in
// the tests' own session manager and in gnome-session. Once the session
// manager is through, the session's processes that are left get SIGTERM, as
// the end of a login session sends it: the program ends in order all the
// same, and its log tells of the log-off alone, the window closed once.
// (The window once came back with its inside's size, at the inside's place or
// at the frame's corner, its frame read after the window manager had let it
// go: 20 px lower and 25 px shorter at every log-out; and the signal after
// the log-out was logged as a shut-down, the item editor's close then taking
// seconds.)
TEST_F(ProgramWindowSizeTest, AWindowComesBackAfterEveryLogOutWhereAndAsLargeAsThePersonLeftIt)
{
    constexpr int kLogOuts = 5;
    const char* const kShutDown = "Application shut-down initiated; log-off: no, shut-down: yes.";
    const char* const kSessionClose = "Application close initiated; shut-down/log-off: yes.";
    // Where the person drags the window by its title bar, at the runs that
    // move it.
    const wxPoint moves[] = {{-60, 40}, {90, -30}, {-30, 50}};
    for (const bool gnome : {false, true})
    {
        SCOPED_TRACE(gnome ? "gnome-session" : "the tests' session manager");
        WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                      "[Layout]\nX=150\nY=120\nWidth=900\nHeight=619\n");
        // The session starts its own window manager.
        m_screen->EndWindowManager();
        TestSessionManager manager;
        wxRect left; // the frame the person left before the log-out
        for (int run = 0; run <= kLogOuts; ++run)
        {
            SCOPED_TRACE("start " + std::to_string(run + 1));
            std::unique_ptr<GnomeSession> session;
            std::string address;
            if (gnome)
            {
                session = std::make_unique<GnomeSession>();
                std::string why;
                ASSERT_TRUE(session->Start(m_screen->Display(), kProgramStartMs, why)) << why;
                address = session->Address();
            }
            else
            {
                address = manager.Address();
                ASSERT_FALSE(address.empty()) << "the session manager did not start";
                // The one of the session before ended with it.
                ASSERT_TRUE(WaitFor([&] { return m_screen->StartWindowManager(address); }, kProgramStartMs))
                    << "openbox did not start";
            }
            const wxString log = LogFile(("run" + std::to_string(run) + ".log").c_str());
            m_program = std::make_unique<ChildProcess>();
            {
                const SessionManagerVariable variable(address);
                ASSERT_TRUE(ProgramFixture::Start(*m_program, {"-l", Utf8(log)}));
            }
            ASSERT_TRUE(m_program->WaitForLine(kProgramShown, kProgramStartMs));
            unsigned long window = 0;
            ASSERT_TRUE(WaitFor([&] { return (window = MainWindow()) != 0; }, kProgramStartMs))
                << "no window";
            // The frame's widths are announced once the window is framed.
            std::vector<int> extents;
            ASSERT_TRUE(
                WaitFor([&] { return (extents = FrameExtents(window)).size() == 4; }, kProgramStartMs))
                << "openbox announces no frame";
            const wxRect inside =
                left.IsEmpty() ? AtRest(window) : AtRestWhereExpected(window, InsideOf(left, extents));
            ASSERT_FALSE(inside.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
            if (!left.IsEmpty())
            {
                EXPECT_EQ(Place(left), Place(OuterOf(inside, extents))) << "as the person left it";
            }
            std::string number;
            if (!gnome)
            {
                number = manager.ClientOf("/zelvanor", kProgramStartMs);
                ASSERT_FALSE(number.empty()) << "the program did not join the session";
                ASSERT_EQ("save-done " + number + " 1",
                          manager.WaitFor("save-done " + number, kProgramStartMs));
            }
            else
            {
                ASSERT_TRUE(WaitFor([&] { return session->HasClient(m_program->Pid()); }, kProgramStartMs))
                    << "the program did not join the session";
            }
            if (run == kLogOuts)
            {
                EXPECT_EQ(0, EndByKillFile(*m_program));
                break;
            }

            if (run % 2 == 0)
            {
                ASSERT_NO_FATAL_FAILURE(DragByTheTitleBar(window, inside, extents, moves[run / 2]));
                const wxRect moved = AtRest(window);
                ASSERT_FALSE(moved.IsEmpty()) << "the window did not come to rest: " << m_lastLook;
                EXPECT_EQ(Size(inside), Size(moved)) << "the drag changed the size";
                left = OuterOf(moved, extents);
            }
            else
            {
                // CTRL+N in the window: the item editor, left open.
                Xdotool({"windowactivate", "--sync", std::to_string(window)});
                ASSERT_TRUE(m_person->PressKeys({"Control_L", "n"}));
                ASSERT_TRUE(WaitFor(
                    [&]
                    {
                        for (const auto& [shown, area] : ShownWindows())
                            if (shown != window && area.width >= 300 && area.height >= 200)
                                return true;
                        return false;
                    },
                    kProgramStartMs))
                    << "the item editor did not open";
                left = OuterOf(inside, extents);
            }

            std::string why;
            if (gnome)
            {
                ASSERT_TRUE(session->LogOut(why)) << why;
                ASSERT_TRUE(WaitFor([&] { return !session->Running(); }, kProgramEndMs))
                    << "the session did not end: " << session->Output();
            }
            else
            {
                // As GNOME's: the query, the end's save, then the end; the
                // program took the end once it answers the ping after it or
                // leaves the session.
                // Once, the session's processes are ended before the end
                // reached the program, as a busy machine may have it.
                for (const char* save : {"save global 1 any 0", "save global 1 none 1"})
                {
                    ASSERT_TRUE(manager.Send(save));
                    ASSERT_EQ("save-done " + number + " 1",
                              manager.WaitFor("save-done " + number, kProgramEndMs));
                }
                if (run != kLogOuts - 2)
                {
                    ASSERT_TRUE(manager.Send("die"));
                    ASSERT_TRUE(manager.Send("ping"));
                    // Or it left the session: its end may close the
                    // connection before the ping is read.
                    EXPECT_FALSE(
                        manager.WaitForAny({"pong " + number, "closed " + number}, kProgramEndMs).empty())
                        << "the program took no end";
                }
                else
                {
                    // The window manager is one of them.
                    m_screen->EndWindowManager();
                }
            }
            m_program->Signal(SIGTERM);
            ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs)) << "the log-out did not end the program";
            ExpectCleanEnd(log);
            const std::vector<wxString> texts = LogTexts(log);
            EXPECT_FALSE(Contains(texts, kShutDown)) << "a shut-down that did not happen";
            EXPECT_EQ(1, std::count(texts.begin(), texts.end(), wxString(kSessionClose)));
            EXPECT_EQ(Place(left), Place(StoredLayout())) << "stored";
        }
        m_screen->EndWindowManager();
    }
}
