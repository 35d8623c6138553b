// The real program in KDE Plasma sessions on a display of the test's own,
// started by the session's autostart (~/.config/autostart of the test's
// HOME), its icon taken into Plasma's tray by xembedsniproxy. Three log-outs
// in a row, each through ksmserver: at each the program ends in order, every
// step of its end in its log to the last line (its history closed), with
// status 0, whatever the tray does with the icon's window meanwhile
// (xembedsniproxy destroys the window that holds it), an X error about that
// window logged once at most.
// Under KWin, the window hidden into the tray and shown again by the tray's
// click keeps its frame's place and size to the pixel, and the start after
// the log-out opens it there.
// (Every log-out once ended the program by the toolkit's X error about the
// icon's window, with status 1 and its end cut off; and the first show from
// the tray grew the window by KWin's title bar.)
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filefn.h>

#include "ChildProcess.h"
#include "DaemonProcess.h"
#include "DisplayUser.h"
#include "LoadedSettings.h"
#include "PlasmaSession.h"
#include "ProgramTestSupport.h"
#include "ScreenOfItsOwn.h"
#include "SystemLocale.h"
#include "TestLimits.h"
#include "ToolkitMessages.h"
#include "WxPrinters.h"

using namespace program_test;

// Named: a unity build puts this beside the other tests of the program.
namespace program_plasma_session
{
const char* const kQueried = "Application shut-down initiated; log-off: yes, shut-down: no.";
const char* const kSessionClose = "Application close initiated; shut-down/log-off: yes.";
const char* const kIgnored = "Another program destroyed a window that this program still used";
// The frame the settings hold at the first start.
const wxRect kStored(140, 200, 800, 600);
// A session of Plasma up to its autostart, on a quiet machine.
constexpr int kSessionStartMs = HangMs(15000);
// How long a window stays unchanged before it counts as at rest: the
// program and the window manager answer each other within a few tens of
// milliseconds.
constexpr int kRestMs = 1000;

std::string Place(const wxRect& area)
{
    return std::to_string(area.x) + "," + std::to_string(area.y) + " " + std::to_string(area.width) + "x" +
           std::to_string(area.height);
}

// The lines an X tool prints, run on the display the environment names.
std::vector<std::string> XTool(const char* name, const std::vector<std::string>& args)
{
    std::vector<std::string> lines;
    ChildProcess tool;
    tool.SetErrorFile("/dev/null");
    if (!tool.Start(FindProgram(name), args))
        return lines;
    for (std::string line; tool.ReadLine(line, kEffectMs);)
        lines.push_back(line);
    tool.WaitForExit(kEffectMs);
    return lines;
}

// The frame's widths the window manager announces (left, right, top,
// bottom); empty while it announces none.
std::vector<int> FrameExtents(unsigned long window)
{
    std::vector<int> extents;
    for (const std::string& line : XTool("xprop", {"-id", std::to_string(window), "_NET_FRAME_EXTENTS"}))
    {
        const size_t at = line.find(" = ");
        if (at != std::string::npos)
            for (const wxString& item : wxSplit(wxString(line.substr(at + 3)), ','))
                extents.push_back(wxAtoi(item));
    }
    return extents;
}

// The program as the session's autostart starts it: an entry of the user's
// autostart folder that runs it through a shell, which notes its process
// and its exit status in files of the test's folder. Its standard error
// goes to a file of its own, its output to another; its session calls are
// noted by the session probe (see session_probe/SessionProbe.cpp).
class Autostarted
{
public:
    explicit Autostarted(const wxString& folder) : m_folder(Utf8(folder)) {}

    // The entry, for the session that starts next (its files anew).
    void Write()
    {
        for (const char* file : {"pid", "status", "probe", "output"})
            wxRemoveFile(wxString::FromUTF8(m_folder + "/" + file));
        const std::string script = m_folder + "/autostart.sh";
        const std::string text =
            "#!/bin/sh\n"
            "LD_PRELOAD='" ZVN_SESSION_PROBE "' ZVN_SESSION_PROBE_FILE='" +
            m_folder +
            "/probe' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" '" ZVN_PROGRAM "' -l '" + Log() +
            "' >'" + m_folder + "/output' 2>>'" + Errors() + "' &\n" + "echo $! >'" + m_folder +
            "/pid.part' && mv '" + m_folder + "/pid.part' '" + m_folder + "/pid'\n" + "wait $!\n" +
            "echo $? >'" + m_folder + "/status.part' && mv '" + m_folder + "/status.part' '" + m_folder +
            "/status'\n";
        wxFFile(wxString::FromUTF8(script), "wb").Write(text.data(), text.size());
        const std::string entry =
            "[Desktop Entry]\nType=Application\nName=Zelvanor\nExec=/bin/sh " + script + "\n";
        const std::string file = PlasmaSession::AutostartFolder() + "/zelvanor.desktop";
        wxFFile(wxString::FromUTF8(file), "wb").Write(entry.data(), entry.size());
    }

    // 0 before it started.
    pid_t Pid() const { return static_cast<pid_t>(std::atoi(ReadWholeFile(m_folder + "/pid").c_str())); }
    // -1 while it runs.
    int Status() const
    {
        const std::string status = ReadWholeFile(m_folder + "/status");
        return status.empty() ? -1 : std::atoi(status.c_str());
    }
    bool Shown() const
    {
        return ReadWholeFile(m_folder + "/output").find(kProgramShown) != std::string::npos;
    }
    // It answered the session's first save: it is the session manager's
    // client.
    bool Joined() const
    {
        return ReadWholeFile(m_folder + "/probe").find("SmcSaveYourselfDone") != std::string::npos;
    }
    std::string Log() const { return m_folder + "/run.log"; }
    std::string Errors() const { return m_folder + "/errors"; }

private:
    std::string m_folder;
};

std::string LogTail(const std::string& file)
{
    const std::string text = ReadWholeFile(file);
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
}

class ProgramPlasmaSessionTest : public ProgramFixture
{
protected:
    // The program's main window, 0 while it shows none.
    static unsigned long MainWindow(pid_t pid)
    {
        for (const std::string& id : SearchWindows({"--onlyvisible", "--pid", std::to_string(pid)}))
            if (XTool("xdotool", {"getwindowname", id}) == std::vector<std::string>{"Zelvanor"})
                return std::stoul(id);
        return 0;
    }

    // The window's frame once shown in it and unchanged for a while, as a
    // person sees it once the program and the window manager are through
    // with placing it; empty when that does not come.
    wxRect FrameAtRest(unsigned long window) const
    {
        wxRect last;
        auto since = std::chrono::steady_clock::now();
        const bool rested = WaitFor(
            [&]
            {
                const std::vector<int> extents = FrameExtents(window);
                const wxRect inside = m_person->WindowArea(window);
                const wxRect frame = extents.size() == 4 && !inside.IsEmpty()
                                         ? wxRect(inside.x - extents[0], inside.y - extents[2],
                                                  inside.width + extents[0] + extents[1],
                                                  inside.height + extents[2] + extents[3])
                                         : wxRect();
                const auto now = std::chrono::steady_clock::now();
                if (frame.IsEmpty() || frame != last)
                {
                    last = frame;
                    since = now;
                    return false;
                }
                return now - since >= std::chrono::milliseconds(kRestMs);
            },
            kProgramStartMs);
        return rested ? last : wxRect();
    }

    // Hidden into the tray by CTRL+H in the window, and shown again by a click
    // on its item in the tray.
    void HideAndShowByTheTray(PlasmaSession& session, pid_t pid, unsigned long window)
    {
        XTool("xdotool", {"windowactivate", "--sync", std::to_string(window)});
        ASSERT_TRUE(m_person->PressKeys({"Control_L", "h"}));
        ASSERT_TRUE(WaitFor([&] { return MainWindow(pid) == 0; }, kProgramStartMs)) << "the window stayed";
        const std::string item = session.TrayItem("zelvanor");
        ASSERT_FALSE(item.empty()) << "the icon is not in the tray";
        const wxPoint at(1000, 900);
        ASSERT_TRUE(m_person->MoveTo(at.x, at.y));
        ASSERT_TRUE(session.ClickTrayItem(item, at.x, at.y));
        ASSERT_TRUE(WaitFor([&] { return MainWindow(pid) == window; }, kProgramStartMs))
            << "the window stayed hidden";
    }

    // The complaints of the program's toolkit, less its note that another
    // program destroyed the window of its icon.
    static std::vector<std::string> Complaints(const std::string& errors)
    {
        std::vector<std::string> complaints = ToolkitMessages::ComplaintsIn(ReadWholeFile(errors));
        complaints.erase(std::remove_if(complaints.begin(), complaints.end(),
                                        [](const std::string& line)
                                        { return line.find("unexpectedly destroyed") != std::string::npos; }),
                         complaints.end());
        return complaints;
    }

    // The person's connection closes before its display ends.
    std::unique_ptr<ScreenOfItsOwn> m_screen;
    std::unique_ptr<DisplayUser> m_person;
};

TEST_F(ProgramPlasmaSessionTest, EveryLogOutEndsTheProgramInOrderAndTheWindowKeepsItsFrameThroughTheTray)
{
    constexpr int kLogOuts = 3;
    constexpr int kHidesAndShows = 3;
    m_screen = std::make_unique<ScreenOfItsOwn>("1280x1024x24");
    ScreenOfItsOwn& screen = *m_screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const ScopedEnv display("DISPLAY", screen.Display().c_str());
    m_person = std::make_unique<DisplayUser>(screen.Display());
    ASSERT_TRUE(m_person->IsOpen());
    const wxString history = m_work + "/history.db";
    WriteSettings(
        "[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n[Log]\nStateDBEnabled=1\nStateDB=" +
        Utf8(history) + "\n[Layout]\nX=" + std::to_string(kStored.x) + "\nY=" + std::to_string(kStored.y) +
        "\nWidth=" + std::to_string(kStored.width) + "\nHeight=" + std::to_string(kStored.height) + "\n");
    Autostarted program(m_work);
    wxRect left; // the frame as the person left it before the log-out
    for (int run = 1; run <= kLogOuts; ++run)
    {
        SCOPED_TRACE("log-out " + std::to_string(run));
        wxRemoveFile(wxString::FromUTF8(program.Log()));
        program.Write();
        PlasmaSession session;
        std::string why;
        ASSERT_TRUE(session.Start(screen.Display(), kSessionStartMs, why)) << why;
        ASSERT_TRUE(WaitFor([&] { return program.Shown(); }, kProgramStartMs))
            << "the session did not start the program: " << session.Output();
        const pid_t pid = program.Pid();
        ASSERT_TRUE(WaitFor([&] { return program.Joined(); }, kProgramStartMs))
            << "the program did not answer the session's first save; connected: " << session.HasClient(pid);
        ASSERT_TRUE(WaitFor([&] { return !session.TrayItem("zelvanor").empty(); }, kProgramStartMs))
            << "xembedsniproxy did not take the icon into the tray";
        unsigned long window = 0;
        ASSERT_TRUE(WaitFor([&] { return (window = MainWindow(pid)) != 0; }, kProgramStartMs)) << "no window";
        const wxRect frame = FrameAtRest(window);
        ASSERT_FALSE(frame.IsEmpty()) << "the window did not come to rest";
        EXPECT_EQ(Place(run == 1 ? kStored : left), Place(frame)) << "where the run before left it";
        left = frame;
        if (run == 1)
        {
            for (int shown = 1; shown <= kHidesAndShows; ++shown)
            {
                SCOPED_TRACE("shown again " + std::to_string(shown));
                ASSERT_NO_FATAL_FAILURE(HideAndShowByTheTray(session, pid, window));
                EXPECT_EQ(Place(left), Place(FrameAtRest(window))) << "shown again from the tray";
            }
        }

        ASSERT_TRUE(session.LogOut(why)) << why;
        ASSERT_TRUE(WaitFor([&] { return program.Status() != -1; }, kProgramEndMs))
            << "the log-out did not end the program: " << LogTail(program.Log());
        EXPECT_EQ(0, program.Status());
        ExpectCleanEnd(wxString::FromUTF8(program.Log()));
        const std::vector<wxString> texts = LogTexts(wxString::FromUTF8(program.Log()));
        // The session's question, and its end (told in the same words,
        // which the log drops unless a line came between them).
        EXPECT_TRUE(Contains(texts, kQueried));
        EXPECT_EQ(1, std::count(texts.begin(), texts.end(), wxString(kSessionClose))) << "closed once";
        EXPECT_LE(std::count_if(texts.begin(), texts.end(),
                                [](const wxString& text) { return text.StartsWith(kIgnored); }),
                  1)
            << "logged once";
        EXPECT_EQ(std::vector<std::string>(), Complaints(program.Errors()));
        // The history's writer stopped and the database closed, its
        // write-ahead log taken into the file (before the test reads it).
        EXPECT_FALSE(wxFileExists(history + "-wal")) << "the history was not closed";
        EXPECT_EQ("ok", HistoryValue(history, "pragma integrity_check;"));
        {
            LoadedSettings settings;
            wxConfigBase* config = settings.Config();
            EXPECT_EQ(
                Place(left),
                Place(wxRect(config->ReadLong("/Layout/X", -1), config->ReadLong("/Layout/Y", -1),
                             config->ReadLong("/Layout/Width", -1), config->ReadLong("/Layout/Height", -1))))
                << "stored";
        }
        EXPECT_TRUE(WaitFor([&] { return !session.Running(); }, kProgramEndMs))
            << "the session did not end: " << session.Output();
        ASSERT_FALSE(HasFailure()) << LogTail(program.Log());
    }
}
} // namespace program_plasma_session
