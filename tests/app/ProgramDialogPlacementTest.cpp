// The real program on a desktop of its own: a screen of 1280 x 800 with a
// panel of 44 along its bottom (trayer, holding its strip as a desktop's
// panel does) under openbox. CTRL+E pressed in the main window opens the
// item editor at the frame the settings hold, to the pixel, the first time
// and the next; a stored frame that reaches past the work area (onto the
// panel, taller than the area) opens inside it. The frames are read from the
// X server, as the screen shows them.
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/ffile.h>

#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "DisplayUser.h"
#include "LoadedSettings.h"
#include "ProgramTestSupport.h"
#include "ScreenOfItsOwn.h"
#include "SystemLocale.h"
#include "TestLimits.h"
#include "WxPrinters.h"

using namespace program_test;

// Named: a unity build puts this beside the other tests of the program.
namespace program_dialog_placement
{
const wxRect kWorkArea(0, 0, 1280, 756);

const char* const kList = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n"
                          "  <Page guid=\"00000000-00000000-00000000-0000000A\" description=\"A page\">"
                          "http://127.0.0.1:9/a</Page>\n</ZelvanorConfig>\n";

class ProgramDialogPlacementTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        for (const char* tool : {"trayer", "xdotool"})
            ASSERT_FALSE(FindProgram(tool).empty()) << tool << " is not installed (scripts/install-deps)";
        m_screen = std::make_unique<ScreenOfItsOwn>("1280x800x24");
        ASSERT_FALSE(m_screen->Display().empty()) << "Xvfb did not start";
        m_display = std::make_unique<ScopedEnv>("DISPLAY", m_screen->Display().c_str());
        ASSERT_TRUE(m_screen->StartWindowManager()) << "openbox did not start";
        m_person = std::make_unique<DisplayUser>(m_screen->Display());
        ASSERT_TRUE(m_person->IsOpen());
        const int devNull = ::open("/dev/null", O_RDWR);
        std::string why;
        m_panel = SpawnDaemon({"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                               "--height", "44", "--SetDockType", "true", "--SetPartialStrut", "true"},
                              EnvironmentWith({}), devNull, devNull, devNull, why);
        ::close(devNull);
        ASSERT_GT(m_panel, 0) << why;
        ASSERT_TRUE(WaitFor([&] { return WorkArea() == kWorkArea; }, kProgramStartMs))
            << "the panel holds no strip of the screen: the work area is "
            << ::testing::PrintToString(WorkArea());
        m_listFile = Dir().File("list.config");
        wxFFile(m_listFile, "wb").Write(kList, strlen(kList));
    }

    void TearDown() override
    {
        m_program.reset();
        m_person.reset();
        TerminateDaemon(m_panel);
        if (m_screen)
            m_screen->EndWindowManager();
        m_display.reset();
        m_screen.reset();
        ProgramFixture::TearDown();
    }

    wxRect WorkArea() const
    {
        const std::vector<long> area = m_person->Numbers(0, "_NET_WORKAREA");
        return area.size() >= 4 ? wxRect(area[0], area[1], area[2], area[3]) : wxRect();
    }

    // The program's large windows on the screen now (its icon sits in the
    // panel, which is a tray as well).
    std::vector<unsigned long> ShownWindows() const
    {
        std::vector<unsigned long> windows;
        for (const std::string& id :
             SearchWindows({"--onlyvisible", "--pid", std::to_string(m_program->Pid())}))
        {
            const wxRect inside = m_person->WindowArea(std::stoul(id));
            if (inside.width >= 300 && inside.height >= 200)
                windows.push_back(std::stoul(id));
        }
        return windows;
    }

    // A window's frame as the screen shows it: its inside with the frame the
    // window manager announces around it; empty while it announces none.
    wxRect Frame(unsigned long window) const
    {
        const std::vector<long> extents = m_person->Numbers(window, "_NET_FRAME_EXTENTS");
        const wxRect inside = m_person->WindowArea(window);
        if (extents.size() != 4 || inside.IsEmpty())
            return wxRect();
        return wxRect(inside.x - extents[0], inside.y - extents[2], inside.width + extents[0] + extents[1],
                      inside.height + extents[2] + extents[3]);
    }

    // Starts the program with the settings' [ItemDlg] group; the main
    // window's X id.
    unsigned long Start(const std::string& itemDlg, const char* log)
    {
        WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                      "[Layout]\nX=40\nY=96\nWidth=800\nHeight=600\n[ItemDlg]\n" +
                      itemDlg);
        m_program = std::make_unique<ChildProcess>();
        if (!ProgramFixture::Start(*m_program, {"-l", Utf8(LogFile(log)), "-c", Utf8(m_listFile)}) ||
            !m_program->WaitForLine(kProgramShown, kProgramStartMs))
            return 0;
        unsigned long window = 0;
        WaitFor(
            [&]
            {
                const std::vector<unsigned long> shown = ShownWindows();
                window = shown.size() == 1 ? shown.front() : 0;
                return window != 0;
            },
            kProgramStartMs);
        return window;
    }

    // The output of an xdotool command, its first line.
    static std::string Xdotool(const std::vector<std::string>& args)
    {
        ChildProcess tool;
        std::string line;
        if (tool.Start(FindProgram("xdotool"), args))
        {
            tool.ReadLine(line, kEffectMs);
            tool.WaitForExit(kEffectMs);
        }
        return line;
    }

    // The item selected by a click on its row, as drawn: the list takes the
    // keyboard's focus with it (a window just shown has it nowhere yet).
    void SelectTheItem(unsigned long mainWindow)
    {
        const wxRect inside = m_person->WindowArea(mainWindow);
        // The list's white begins below the menu bar, the tool bar and the
        // column heads, beside the row's names.
        int listTop = -1;
        ASSERT_TRUE(WaitFor(
            [&]
            {
                const std::vector<uint32_t> column =
                    m_person->Read(wxRect(inside.GetRight() - 20, inside.y, 1, inside.height / 2));
                for (size_t y = 30; y < column.size() && listTop < 0; ++y)
                    if (column[y] == 0xffffff)
                        listTop = static_cast<int>(y);
                return listTop >= 0;
            },
            kProgramStartMs))
            << "the list was not drawn";
        const wxRect rowEnd(inside.GetRight() - 30, inside.y + listTop + 4, 10, 8);
        const auto selected = [&]
        {
            const std::vector<uint32_t> pixels = m_person->Read(rowEnd);
            return std::any_of(pixels.begin(), pixels.end(),
                               [](uint32_t pixel) { return pixel != 0xffffff; });
        };
        // Selected still from the open before: a click on it would edit its
        // name.
        if (selected())
            return;
        ASSERT_TRUE(m_person->Click(inside.x + 250, inside.y + listTop + 8));
        ASSERT_TRUE(m_person->MoveTo(inside.GetRight() + 40, inside.y + inside.height / 2));
        ASSERT_TRUE(WaitFor(selected, kEffectMs)) << "the row was not drawn selected";
    }

    // CTRL+E pressed in the main window with the item selected (by a click
    // the first time; the editor gives the list the focus back), as a person
    // does: the editor's frame once the window manager shows it there, or the
    // last frame it showed.
    wxRect OpenTheEditor(unsigned long mainWindow, const wxRect& expected, bool first, unsigned long& editor)
    {
        const std::string main = std::to_string(mainWindow);
        Xdotool({"windowactivate", main});
        // The window manager tells the window is active before the X server
        // gives it the keyboard.
        EXPECT_TRUE(WaitFor([&] { return Xdotool({"getwindowfocus"}) == main; }, kEffectMs))
            << "the main window did not get the keyboard";
        if (first)
            SelectTheItem(mainWindow);
        if (::testing::Test::HasFatalFailure())
            return wxRect();
        EXPECT_TRUE(m_person->PressKeys({"Control_L", "e"}));
        editor = 0;
        WaitFor(
            [&]
            {
                for (const unsigned long window : ShownWindows())
                    if (window != mainWindow)
                        editor = window;
                return editor != 0;
            },
            kEffectMs);
        wxRect frame;
        if (editor != 0)
            WaitFor(
                [&]
                {
                    frame = Frame(editor);
                    return frame == expected;
                },
                kProgramStartMs);
        return frame;
    }

    void CloseTheEditor(unsigned long editor)
    {
        ASSERT_TRUE(m_person->PressKeys({"Escape"}));
        ASSERT_TRUE(WaitFor(
            [&]
            {
                const std::vector<unsigned long> shown = ShownWindows();
                return std::find(shown.begin(), shown.end(), editor) == shown.end();
            },
            kProgramStartMs))
            << "the editor stayed open";
    }

    // The frame the settings hold for the editor after the end.
    wxRect StoredFrame() const
    {
        LoadedSettings store;
        wxConfigBase* config = store.Config();
        return wxRect(config->ReadLong("/ItemDlg/FrameX", -1), config->ReadLong("/ItemDlg/FrameY", -1),
                      config->ReadLong("/ItemDlg/FrameW", -1), config->ReadLong("/ItemDlg/FrameH", -1));
    }

    std::unique_ptr<ScreenOfItsOwn> m_screen;
    std::unique_ptr<ScopedEnv> m_display;
    std::unique_ptr<DisplayUser> m_person;
    std::unique_ptr<ChildProcess> m_program;
    pid_t m_panel = -1;
    wxString m_listFile;
};
} // namespace program_dialog_placement

using namespace program_dialog_placement;

TEST_F(ProgramDialogPlacementTest, TheItemEditorOpensAtItsStoredFrameWithinTheWorkAreaFromTheFirstOpenOn)
{
    const struct
    {
        const char* what;
        const char* log;
        const char* stored; // the settings' [ItemDlg] group
        wxRect expected;    // the editor's frame on the screen, each time
    } runs[] = {
        // The frame's keys alone, as a settings file written elsewhere holds
        // them: the frame fills the work area's height.
        {"stored without the flags", "first.log", "FrameX=368\nFrameY=0\nFrameW=782\nFrameH=756\n",
         wxRect(368, 0, 782, 756)},
        {"stored reaching onto the panel, taller than the work area", "second.log",
         "FrameX=368\nFrameY=40\nFrameW=782\nFrameH=790\nIconised=0\nMaximised=0\n",
         wxRect(368, 0, 782, 756)},
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.what);
        const unsigned long mainWindow = Start(run.stored, run.log);
        ASSERT_NE(0u, mainWindow) << "the program did not show its window";
        for (const bool first : {true, false})
        {
            SCOPED_TRACE(first ? "the first open" : "the next open");
            unsigned long editor = 0;
            const wxRect frame = OpenTheEditor(mainWindow, run.expected, first, editor);
            ASSERT_NE(0u, editor) << "the editor did not open";
            EXPECT_EQ(run.expected, frame);
            EXPECT_TRUE(kWorkArea.Contains(frame)) << "within the work area";
            ASSERT_NO_FATAL_FAILURE(CloseTheEditor(editor));
        }
        EXPECT_EQ(0, EndByKillFile(*m_program));
        ExpectCleanEnd(LogFile(run.log));
        EXPECT_EQ(run.expected, StoredFrame()) << "stored as the screen showed it";
    }
}
