// The real program in a desktop's session and on a display that ends, as a
// log-out ends them: a session manager (the tests' own, on libSM's manager
// side) that saves for a shut-down and then ends the session, one that
// calls the shut-down off, and a display server that ends under the
// program. Each time the results of "Check all" are in the saved item list
// and the history is whole. A log-out that goes ahead in a real
// xfce4-session and mate-session ends the program in order; one that
// another program calls off, also in a real xfce4-session, and one whose
// session manager goes away, leave the window as before. A session manager
// that does not answer, that stops in the middle of a message or floods
// the connection holds neither the start, the window, its about box and
// state report, nor the end: no call of the connection's library is made
// on the window's thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "BatchOnScreen.h"
#include "ChildProcess.h"
#include "CrcMarker.h"
#include "DaemonProcess.h"
#include "DisplayUser.h"
#include "LoopbackServer.h"
#include "MateSession.h"
#include "MuteSessionManager.h"
#include "ProgramTestSupport.h"
#include "ScreenOfItsOwn.h"
#include "SessionClient.h"
#include "SystemLocale.h"
#include "TestSessionManager.h"
#include "ToolkitMessages.h"
#include "WxPrinters.h"
#include "XClient.h"
#include "XfceSession.h"

using namespace program_test;

namespace
{
const char* const kQueried = "Application shut-down initiated; log-off: yes, shut-down: no.";
const char* const kSessionClose = "Application close initiated; shut-down/log-off: yes.";
const char* const kCalledOff = "The end of the desktop session was called off; the program goes on.";
const char* const kDisplayLost =
    "The connection to the display was lost: the item list, the settings and the "
    "history are saved, and the program ends.";
const char* const kEndedWithoutDisplay = "The program ends without its display.";
const char* const kPersonClose = "Application close initiated; shut-down/log-off: no.";
const char* const kManagerLeft = "The session manager of the desktop went away before it ended the desktop "
                                 "session; the program goes on.";
const char* const kIgnored = "Another program destroyed a window that this program still used";
const char* const kNoAnswer =
    "The session manager of the desktop did not answer within 5 seconds: the program "
    "takes no part in the desktop's session.";

// The calls of the session connection's library in the program started
// while it lives, one line each in the file ("SmcOpenConnection main"; see
// session_probe/SessionProbe.cpp), the toolkit's own among them.
class SessionProbe
{
public:
    explicit SessionProbe(const wxString& file)
        : m_file(Utf8(file)), m_preload("LD_PRELOAD", ZVN_SESSION_PROBE),
          m_path("ZVN_SESSION_PROBE_FILE", m_file.c_str()), m_order("ASAN_OPTIONS", SanitizerOrder().c_str())
    {
    }

    // The calls the file holds that were made on the window's thread.
    static std::vector<wxString> OnTheWindowsThread(const wxString& file)
    {
        std::vector<wxString> calls;
        for (const wxString& line : wxSplit(ReadText(file), '\n', '\0'))
            if (line.EndsWith(" main"))
                calls.push_back(line);
        return calls;
    }

    // How often the file holds the call.
    static long Count(const wxString& file, const wxString& call)
    {
        const wxArrayString lines = wxSplit(ReadText(file), '\n', '\0');
        return static_cast<long>(std::count(lines.begin(), lines.end(), call));
    }

private:
    // A sanitizer's library wants to come first; the probe has none.
    static std::string SanitizerOrder()
    {
        const char* asan = std::getenv("ASAN_OPTIONS");
        return std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    }

    std::string m_file;
    ScopedEnv m_preload, m_path, m_order;
};

// The window the window manager names active (it has the keyboard focus),
// by number; empty for none.
std::string ActiveWindow()
{
    ChildProcess xdotool;
    std::string line;
    if (xdotool.Start(FindProgram("xdotool"), {"getactivewindow"}))
        xdotool.ReadLine(line, kHelperStartMs);
    xdotool.WaitForExit(kHelperStartMs);
    return line;
}

std::string Joined(const std::vector<wxString>& lines)
{
    std::string text;
    for (const wxString& line : lines)
        text += Utf8(line) + "\n";
    return text;
}

// The real session managers the tests start, by name.
struct RealSessionKind
{
    const char* name;
    std::function<std::unique_ptr<RealSession>()> make;
};

const std::vector<RealSessionKind>& RealSessionKinds()
{
    static const std::vector<RealSessionKind> kinds = {
        {"xfce4-session", [] { return std::make_unique<XfceSession>(); }},
        {"mate-session", [] { return std::make_unique<MateSession>(); }},
    };
    return kinds;
}

// Ends the program as `end` does: its exit status (-1: it did not end
// within kProgramEndMs), and in `ms` how long it took.
int EndTimed(ChildProcess& program, const std::function<void()>& end, long& ms)
{
    const auto start = std::chrono::steady_clock::now();
    end();
    const int status = program.WaitForExit(kProgramEndMs);
    ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
    return status;
}

// A tray on the screen the environment names: trayer at its top right, as a
// panel shows it. Ended with the object.
class Tray
{
public:
    ~Tray() { TerminateDaemon(m_pid); }

    // Empty once it shows, else what went wrong.
    std::string Start()
    {
        const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        std::string why;
        m_pid = SpawnDaemon({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                             "--height", "28", "--SetDockType", "true"},
                            EnvironmentWith({}), devNull, devNull, devNull, why);
        ::close(devNull);
        if (m_pid < 0)
            return why + " (scripts/install-deps installs trayer)";
        return WaitFor(
                   [] {
                       return !SearchWindows({"--classname", "trayer"}).empty();
                   },
                   kProgramStartMs)
                   ? std::string()
                   : "trayer shows no tray";
    }

private:
    pid_t m_pid = -1;
};

// The program's windows on the screen: one as large as its main window, else
// a small one (its icon in the tray); 0 when none is there.
unsigned long ShownWindow(BatchOnScreen& batch, bool main)
{
    for (const std::string& id :
         SearchWindows({"--onlyvisible", "--pid", std::to_string(batch.Program().Pid())}))
    {
        const wxRect area = batch.Person().WindowArea(std::stoul(id));
        const bool large = area.width >= 300 && area.height >= 200;
        if (main ? large : !area.IsEmpty() && !large)
            return std::stoul(id);
    }
    return 0;
}

bool ShowsWindow(BatchOnScreen& batch, bool main)
{
    return ShownWindow(batch, main) != 0;
}

// Whether the program's window thread waits for the X server's answer to a
// request of its own (the display library polls its one connection, where
// the event loop polls several), as it does while another client holds the
// whole display.
bool WaitsForTheDisplay(pid_t pid)
{
    // The call's number and its arguments: poll(fds, nfds, timeout), or
    // ppoll(fds, nfds, ...).
    std::stringstream call(Utf8(ReadText(wxString::Format("/proc/%d/syscall", static_cast<int>(pid)))));
    long number = -1;
    std::string fds, count;
    if (!(call >> number >> fds >> count))
        return false;
    return (number == SYS_ppoll
#ifdef SYS_poll
            || number == SYS_poll
#endif
            ) &&
           count == "0x1";
}

// Whether the file ends with its checksum marker, which matches: written
// to its end.
bool WholeFile(const wxString& path, int style)
{
    bool crcOk = false;
    return VerifyCrcMarker(path, style, crcOk) && crcOk;
}

class ProgramSessionTest : public ProgramFixture
{
protected:
    // The program on a screen of its own with that many items, in the
    // session of the manager (m_manager when none is given) when inSession;
    // the number of its client there, once the session's first save was
    // answered (empty: it joined none).
    // moreSettings: as BatchOnScreen::StartProgram takes them.
    // With a tray, the program's icon is in it first; misc: more lines of
    // the settings' group "Misc".
    std::string Start(BatchOnScreen& batch, int items, bool inSession,
                      const std::string& moreSettings = std::string(), Tray* tray = nullptr,
                      const std::string& misc = std::string(), TestSessionManager* manager = nullptr)
    {
        TestSessionManager& in = manager != nullptr ? *manager : m_manager;
        EXPECT_FALSE(in.Address().empty()) << "the session manager did not start";
        EXPECT_EQ("", batch.StartScreen());
        if (tray != nullptr)
        {
            EXPECT_EQ("", tray->Start());
        }
        {
            const SessionManagerVariable variable(inSession ? in.Address() : std::string());
            // No automatic save of the list meanwhile.
            EXPECT_EQ("", batch.StartProgram(items, false, "ConfigSave=120\n" + misc, moreSettings));
        }
        if (tray != nullptr)
        {
            EXPECT_TRUE(WaitFor([&] { return ShowsWindow(batch, false); }, kProgramStartMs))
                << "the program's icon did not come into the tray";
        }
        if (!inSession)
            return std::string();
        const std::string number = in.ClientOf("/zelvanor", kProgramStartMs);
        if (number.empty())
            return number;
        EXPECT_EQ("save-done " + number + " 1", in.WaitFor("save-done " + number, kProgramStartMs));
        EXPECT_EQ("property " + number + " RestartStyleHint 3",
                  in.WaitFor("property " + number + " RestartStyleHint", kEffectMs))
            << "never started again by the session manager";
        return number;
    }

    // "Check all" through slow pages, under way: some results came, not all.
    static void CheckSome(BatchOnScreen& batch, size_t items)
    {
        batch.SlowPages();
        ASSERT_EQ("", batch.CheckAll());
        ASSERT_TRUE(WaitFor([&] { return CheckResults(batch.LogFile()) >= 3; }, kProgramStartMs))
            << "no check ended";
        ASSERT_LT(CheckResults(batch.LogFile()), items) << "the checks went on when the session ended";
    }

    // "Check all" to its end: every result in the log and in the history.
    static void CheckAll(BatchOnScreen& batch, const wxString& history, int items)
    {
        ASSERT_EQ("", batch.CheckAll());
        ASSERT_TRUE(WaitFor([&] { return CheckResults(batch.LogFile()) == static_cast<size_t>(items); },
                            kProgramStartMs))
            << "the batch did not end";
        ASSERT_TRUE(WaitFor(
            [&] { return HistoryValue(history, "select count(*) from zvn_stats;") == std::to_string(items); },
            kProgramStartMs))
            << "the history did not get every check";
    }

    // What the end left: every result in the list, the list and the
    // settings written to their ends, the history closed and whole.
    void ExpectAllSaved(const wxString& list, const wxString& history, int items) const
    {
        EXPECT_EQ(items, CheckedItems(list)) << "every result is saved";
        EXPECT_TRUE(WholeFile(list, CRC_MARKER_XML));
        EXPECT_TRUE(WholeFile(DataDir() + "Zelvanor.ini", CRC_MARKER_INI));
        // Before the test's own reading opens it again.
        EXPECT_FALSE(wxFileExists(history + "-wal")) << "the database was closed";
        EXPECT_EQ("ok", HistoryValue(history, "pragma integrity_check;"));
        EXPECT_EQ(std::to_string(items), HistoryValue(history, "select count(*) from zvn_stats;"));
    }

    // The desktop's log-out asks (the session of the manager, m_manager when
    // none is given): saved and answered at once, the person never asked.
    void SaveForShutdown(const std::string& number, TestSessionManager* manager = nullptr,
                         const std::string& save = "save both 1 any 0")
    {
        TestSessionManager& in = manager != nullptr ? *manager : m_manager;
        ASSERT_TRUE(in.Send(save));
        EXPECT_EQ("save-done " + number + " 1", in.WaitFor("save-done " + number, kProgramEndMs));
        EXPECT_FALSE(in.Reported("interact-request " + number)) << "the person was asked";
    }

    // The program answered a ping of the manager, which its connection
    // reads only once the program took everything the manager sent before.
    static void Taken(TestSessionManager& manager, const std::string& number)
    {
        ASSERT_TRUE(manager.Send("ping"));
        ASSERT_EQ("pong " + number, manager.WaitFor("pong " + number, kEffectMs))
            << "the program did not take what the session manager sent";
    }

    // The log-out was called off (or its session manager went away, `told`
    // says which): the program is as before it was asked, and said so once.
    // Its window's close button hides the window into the tray (a close
    // by the person, which the query had turned into the program's end),
    // and the program runs on until the end of the session (SIGTERM).
    // taken: the program took the news (Taken): the person closes at once,
    // before its line is read; else once the line is there.
    static void ExpectAsBeforeTheQuery(BatchOnScreen& batch, const char* told = kCalledOff,
                                       bool taken = false)
    {
        const auto toldInLog = [&]
        { return WaitFor([&] { return Contains(LogTexts(batch.LogFile()), told); }, kProgramEndMs); };
        if (!taken)
        {
            ASSERT_TRUE(toldInLog()) << "the program did not see the log-out called off";
        }
        // The window manager's key for the close button.
        ASSERT_TRUE(batch.Person().PressKeys({"Alt_L", "F4"}));
        ASSERT_TRUE(WaitFor([&] { return batch.Program().WaitForExit(0) != -1 || !ShowsWindow(batch, true); },
                            kProgramEndMs))
            << "the window did not close";
        EXPECT_EQ(-1, batch.Program().WaitForExit(0)) << "the program ended at the person's close";
        EXPECT_TRUE(toldInLog()) << "the program did not see the log-out called off";
        EXPECT_TRUE(Contains(LogTexts(batch.LogFile()), kQueried));
        EXPECT_TRUE(ShowsWindow(batch, false)) << "its icon is not in the tray";
        EXPECT_FALSE(Contains(LogTexts(batch.LogFile()), kPersonClose));

        batch.Program().Signal(SIGTERM);
        EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
        ExpectCleanEnd(batch.LogFile());
        const std::vector<wxString> texts = LogTexts(batch.LogFile());
        EXPECT_TRUE(Contains(texts, kSessionClose));
        EXPECT_EQ(1, std::count(texts.begin(), texts.end(), wxString(told)));
        EXPECT_EQ(1, std::count(texts.begin(), texts.end(), wxString(kQueried)));
    }

    // The program on the screen of `batch`, in a real session started on
    // that screen, once it joined; misc: more lines of the settings' group
    // "Misc".
    static void StartInRealSession(BatchOnScreen& batch, RealSession& session, int items,
                                   const std::string& misc = std::string())
    {
        std::string why;
        wxString display;
        ASSERT_TRUE(wxGetEnv("DISPLAY", &display));
        ASSERT_TRUE(session.Start(Utf8(display), kProgramStartMs, why)) << why;
        {
            const SessionManagerVariable variable(session.Address());
            ASSERT_EQ("", batch.StartProgram(items, false, "ConfigSave=120\n" + misc));
        }
        ASSERT_TRUE(WaitFor([&] { return session.HasClient(batch.Program().Pid()); }, kProgramStartMs))
            << "the program did not join the session";
    }

    static std::string HistorySettings(const wxString& history)
    {
        return "[Log]\nStateDBEnabled=1\nStateDB=" + Utf8(history) + "\n";
    }

    TestSessionManager m_manager;
};
} // namespace

// A log-out while "Check all" goes on: the query saves at once what the end
// saves, the end that follows closes the window in order, and the next start
// finds every result that came in the list, so it reports none of them
// again. (The program once took no part in the session: the session manager
// saw no client and ended, the program ran on and lost up to three minutes
// of results with its display.)
TEST_F(ProgramSessionTest, ALogOutDuringCheckAllEndsInOrderWithTheResultsSaved)
{
    constexpr int kItems = 60;
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    const std::string number = Start(batch, kItems, true);
    ASSERT_FALSE(number.empty()) << "the program did not join the session";
    CheckSome(batch, kItems);

    const size_t beforeQuery = CheckResults(batch.LogFile());
    SaveForShutdown(number);
    const wxString list = m_work + "/items.config";
    EXPECT_GE(CheckedItems(list), static_cast<long>(beforeQuery)) << "saved when the log-out asked";
    EXPECT_TRUE(WholeFile(list, CRC_MARKER_XML));
    EXPECT_TRUE(WholeFile(DataDir() + "Zelvanor.ini", CRC_MARKER_INI));

    const size_t beforeEnd = CheckResults(batch.LogFile());
    ASSERT_TRUE(m_manager.Send("die"));
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
    EXPECT_EQ(0, batch.Program().EndSignal());
    EXPECT_EQ("closed " + number, m_manager.WaitFor("closed " + number, kEffectMs)) << "left the session";
    ExpectCleanEnd(batch.LogFile());
    const std::vector<wxString> texts = LogTexts(batch.LogFile());
    EXPECT_TRUE(Contains(texts, kQueried));
    EXPECT_TRUE(Contains(texts, kSessionClose));
    EXPECT_GE(CheckedItems(list), static_cast<long>(beforeEnd)) << "every result that came is saved";
}

// A shut-down called off (another program's user said no): the program
// goes on checking, and the log-out that comes later ends it in order.
TEST_F(ProgramSessionTest, ACancelledShutDownLeavesTheProgramChecking)
{
    constexpr int kItems = 60;
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    const std::string number = Start(batch, kItems, true);
    ASSERT_FALSE(number.empty()) << "the program did not join the session";
    CheckSome(batch, kItems);

    SaveForShutdown(number);
    ASSERT_TRUE(m_manager.Send("cancel"));
    ASSERT_TRUE(WaitFor([&] { return Contains(LogTexts(batch.LogFile()), kCalledOff); }, kProgramEndMs));
    const size_t requests = batch.Server().RequestCount();
    const size_t results = CheckResults(batch.LogFile());
    EXPECT_TRUE(WaitFor([&] { return batch.Server().RequestCount() >= requests + 3; }, kProgramStartMs))
        << "the checks go on";
    EXPECT_TRUE(WaitFor([&] { return CheckResults(batch.LogFile()) >= results + 3; }, kProgramStartMs))
        << "their results come";
    EXPECT_EQ(-1, batch.Program().WaitForExit(0)) << "the program runs";

    SaveForShutdown(number);
    ASSERT_TRUE(m_manager.Send("die"));
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
    ExpectCleanEnd(batch.LogFile());
    EXPECT_TRUE(Contains(LogTexts(batch.LogFile()), kSessionClose));
}

// Another program of the session calls the log-out off (its person said
// no), and the session manager tells the program so as xsm does (shutdown
// cancelled) or as xfce4-session does (the save is complete, as after a
// checkpoint; told by the vendor it names): once the program took it, it is
// as before the log-out asked. With the window's close set to hide it into
// the tray, the person's close at once hides it and the program runs on.
// (Told only by the save complete, the program once kept the log-out's
// close reason: the person's close ended it; later it kept it 3 s more,
// and a close within them ended it.)
TEST_F(ProgramSessionTest, ALogOutAnotherProgramCallsOffLeavesTheProgramAsBeforeTheQuery)
{
    constexpr int kItems = 6;
    const struct
    {
        const char* way;
        const char* vendor;
    } cases[] = {{"cancel", "zelvanor-tests"}, {"complete", "xfce4-session"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.way);
        BatchOnScreen batch(ZVN_PROGRAM, DataDir(), Dir().SubDir(c.way));
        Tray tray;
        TestSessionManager manager(c.vendor);
        ASSERT_TRUE(manager.Send(std::string("call-off ") + c.way));
        const std::string number =
            Start(batch, kItems, true, std::string(), &tray, "HideOnClose=1\n", &manager);
        ASSERT_FALSE(number.empty()) << "the program did not join the session";
        const SessionManagerVariable variable(manager.Address());
        SessionCanceller canceller(kHelperStartMs);
        ASSERT_TRUE(canceller.Joined()) << "the cancelling program did not join the session";
        const std::string cancellerNumber = manager.ReadyClientOf("zvn_session_canceller", kHelperStartMs);
        ASSERT_FALSE(cancellerNumber.empty()) << "the cancelling program did not answer its first save";

        SaveForShutdown(number, &manager);
        ASSERT_TRUE(canceller.WaitFor("called-off", kHelperStartMs))
            << "the other program did not call it off";
        // Its answer to the save is the last: what the session manager
        // tells of the call-off is sent by then.
        ASSERT_FALSE(manager.WaitFor("save-done " + cancellerNumber + " ", kHelperStartMs).empty())
            << "the other program did not answer the save";
        ASSERT_NO_FATAL_FAILURE(Taken(manager, number));
        ExpectAsBeforeTheQuery(batch, kCalledOff, true);
    }
}

// On a desktop with a tray, the program's icon may be on the screen while its
// window is not yet (a window manager slow to frame it, on a busy machine):
// here the window starts minimised ("Minimise / hide on start-up", kept on
// the task bar) and is brought back by the window manager only once the
// start of the tests looked for it, from beginning to end, with the icon
// there. The start takes the window, not the icon, and goes on with it.
// (The start once took the program's first window on the screen, its icon
// then: "the window did not move to the screen's left: it is at 1263,1".)
TEST_F(ProgramSessionTest, TheStartOnADesktopWithATrayTakesTheProgramsWindowNotItsIcon)
{
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    Tray tray;
    ASSERT_EQ("", batch.StartScreen());
    ASSERT_EQ("", tray.Start());
    std::string restored;
    std::atomic<bool> over{false};
    std::thread desktop(
        [&]
        {
            const auto shown = [&](const std::vector<std::string>& more)
            {
                std::vector<std::string> args = {"--pid", std::to_string(batch.ProgramPid())};
                args.insert(args.end(), more.begin(), more.end());
                return batch.ProgramPid() > 0 ? SearchWindows(args) : std::vector<std::string>();
            };
            // Searches follow one another: the second after the icon was
            // seen began after it.
            size_t seen = 0;
            std::vector<std::string> window;
            if (!WaitFor([&] { return !shown({"--onlyvisible"}).empty(); }, kProgramStartMs))
                restored = "the icon did not show";
            else if (seen = batch.WindowSearches();
                     !WaitFor([&] { return over || batch.WindowSearches() >= seen + 2; }, kProgramStartMs) ||
                     over)
                restored = "the start did not look for the window";
            else if (window = shown({"--name", "^Zelvanor$"}); window.empty())
                restored = "no minimised window";
            // The window manager brings back the one it manages.
            for (const std::string& id : window)
            {
                ChildProcess activate;
                activate.SetErrorFile("/dev/null");
                activate.Start(FindProgram("xdotool"), {"windowactivate", id});
                activate.WaitForExit(kHelperStartMs);
            }
        });
    const std::string started =
        batch.StartProgram(3, false, "ConfigSave=120\nMinimiseHideOnStartup=1\nHideOnMinimise=0\n");
    over = true;
    desktop.join();
    ASSERT_EQ("", started);
    ASSERT_EQ("", restored);
    EXPECT_EQ(0, batch.End());
    ExpectCleanEnd(batch.LogFile());
}

// The same in real sessions, whose log-out (the desktop's, without a
// question) another program of the session calls off: xfce4-session tells
// it only by completing the save, mate-session by shutdown cancelled after
// its save complete. (A stand-in answers only what it was written to
// answer.)
TEST_F(ProgramSessionTest, ALogOutCalledOffInARealSessionLeavesTheProgramAsBeforeTheQuery)
{
    constexpr int kItems = 6;
    for (const RealSessionKind& kind : RealSessionKinds())
    {
        SCOPED_TRACE(kind.name);
        BatchOnScreen batch(ZVN_PROGRAM, DataDir(), Dir().SubDir(kind.name));
        Tray tray;
        ASSERT_EQ("", batch.StartScreen());
        ASSERT_EQ("", tray.Start());
        const std::unique_ptr<RealSession> session = kind.make();
        ASSERT_NO_FATAL_FAILURE(StartInRealSession(batch, *session, kItems, "HideOnClose=1\n"));
        ASSERT_TRUE(WaitFor([&] { return ShowsWindow(batch, false); }, kProgramStartMs))
            << "the program's icon did not come into the tray";
        const SessionManagerVariable variable(session->Address());
        SessionCanceller canceller(kHelperStartMs);
        ASSERT_TRUE(canceller.Joined()) << "the cancelling program did not join the session";

        std::string why;
        ASSERT_TRUE(session->LogOut(why)) << why;
        ASSERT_TRUE(canceller.WaitFor("called-off", kHelperStartMs))
            << "the other program did not call it off: " << session->Output();
        ExpectAsBeforeTheQuery(batch);
        EXPECT_TRUE(session->Running()) << "the session ended";
    }
}

// A log-out that goes ahead in a real desktop session, "Check all" done:
// the program ends in order with every result saved, asked once, and its
// log tells of no call-off. xfce4-session asks once and ends the session;
// mate-session (as gnome-session) asks twice, the query and the end, and
// completes each save before it ends the session. (Each save complete was
// once taken for a call-off: a MATE log-out was logged as called off
// twice, and the close reason was put back between the saves.)
TEST_F(ProgramSessionTest, ALogOutThatGoesAheadInARealSessionEndsTheProgramInOrderWithoutACallOff)
{
    constexpr int kItems = 6;
    for (const RealSessionKind& kind : RealSessionKinds())
    {
        SCOPED_TRACE(kind.name);
        const wxString folder = Dir().SubDir(kind.name);
        BatchOnScreen batch(ZVN_PROGRAM, DataDir(), folder);
        ASSERT_EQ("", batch.StartScreen());
        const std::unique_ptr<RealSession> session = kind.make();
        ASSERT_NO_FATAL_FAILURE(StartInRealSession(batch, *session, kItems));
        ASSERT_EQ("", batch.CheckAll());
        ASSERT_TRUE(WaitFor([&] { return CheckResults(batch.LogFile()) == static_cast<size_t>(kItems); },
                            kProgramStartMs))
            << "the items were not checked";

        std::string why;
        ASSERT_TRUE(session->LogOut(why)) << why;
        EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs)) << "the log-out did not end the program";
        EXPECT_EQ(0, batch.Program().EndSignal());
        ExpectCleanEnd(batch.LogFile());
        const std::vector<wxString> texts = LogTexts(batch.LogFile());
        EXPECT_FALSE(Contains(texts, kCalledOff)) << "a log-out that went ahead was logged as called off";
        EXPECT_EQ(1, std::count(texts.begin(), texts.end(), wxString(kQueried)));
        EXPECT_TRUE(Contains(texts, kSessionClose));
        EXPECT_EQ(kItems, CheckedItems(folder + "/items.config")) << "every result is saved";
        EXPECT_TRUE(WaitFor([&] { return !session->Running(); }, kProgramEndMs))
            << "the session did not end: " << session->Output();
    }
}

// A log-out of a session manager that completes each save, as mate-session
// and gnome-session do, whose end comes late: they wait a second for a slow
// program, then ask the person whether to log out all the same, and only
// once the person said yes send the second save for the end, its save
// complete and die. Meanwhile nothing is called off (a save complete says
// nothing of the end there), and the end then ends the program in order,
// every result saved, asked once, with no call-off in its log. (A save
// complete after the query's save was once a call-off unless the end came
// within 3 s: a log-out that went ahead after the person's answer was
// logged as called off, and its close reason put back before the end.)
TEST_F(ProgramSessionTest, ALogOutWhoseEndComesLateAfterCompletedSavesEndsTheProgramWithoutACallOff)
{
    // As long as a person takes to read the question and answer it.
    constexpr int kPersonsAnswerMs = 5000;
    constexpr int kItems = 6;
    const wxString history = m_work + "/history.db";
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    ASSERT_TRUE(m_manager.Send("complete-each"));
    const std::string number = Start(batch, kItems, true, HistorySettings(history));
    ASSERT_FALSE(number.empty()) << "the program did not join the session";
    CheckAll(batch, history, kItems);

    SaveForShutdown(number, nullptr, "save global 1 any 0");
    ASSERT_NO_FATAL_FAILURE(Taken(m_manager, number));
    EXPECT_FALSE(WaitFor([&] { return Contains(LogTexts(batch.LogFile()), kCalledOff); }, kPersonsAnswerMs))
        << "called off while the person was asked";
    SaveForShutdown(number, nullptr, "save global 1 none 1");
    ASSERT_NO_FATAL_FAILURE(Taken(m_manager, number));
    ASSERT_TRUE(m_manager.Send("die"));
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs)) << "the log-out did not end the program";
    EXPECT_EQ(0, batch.Program().EndSignal());
    EXPECT_EQ("closed " + number, m_manager.WaitFor("closed " + number, kEffectMs)) << "left the session";
    ExpectCleanEnd(batch.LogFile());
    const std::vector<wxString> texts = LogTexts(batch.LogFile());
    EXPECT_FALSE(Contains(texts, kCalledOff)) << "a log-out that went ahead was logged as called off";
    EXPECT_EQ(1, std::count(texts.begin(), texts.end(), wxString(kQueried)));
    EXPECT_TRUE(Contains(texts, kSessionClose));
    ExpectAllSaved(m_work + "/items.config", history, kItems);
}

// The session manager goes away right after the program answered the save
// for a log-out, before it could end the session or call the log-out off:
// the program is as before the log-out asked, and says why. With the
// window's close set to hide it into the tray, the person's close hides it.
// (The close reason of the query once stayed: the person's close ended the
// program.)
TEST_F(ProgramSessionTest, ASessionManagerGoneRightAfterTheSaveForALogOutLeavesTheProgramAsBeforeTheQuery)
{
    constexpr int kItems = 6;
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    Tray tray;
    const std::string number = Start(batch, kItems, true, std::string(), &tray, "HideOnClose=1\n");
    ASSERT_FALSE(number.empty()) << "the program did not join the session";
    SaveForShutdown(number);
    ASSERT_TRUE(m_manager.Send("drop"));
    ASSERT_EQ("dropped " + number, m_manager.WaitFor("dropped " + number, kHelperStartMs));
    ExpectAsBeforeTheQuery(batch, kManagerLeft);
    EXPECT_FALSE(Contains(LogTexts(batch.LogFile()), kCalledOff));
}

// The program beside a session manager that takes the connection and never
// answers: once the program gave it up, F1 (the about box, with the
// libraries in use) and the log window's "Log state" show their texts at
// once, and so does the desktop's name that the toolkit asks of the
// program's toolkit traits (the session probe asks them on the window's
// thread, as the toolkit's MIME types and browser start do), and SIGTERM then
// ends the program in order with every result saved. Neither the program nor
// its toolkit opened a connection to the session manager, or read one, on
// the window's thread. (The about box's library
// versions once came from the toolkit's platform information, which asked
// the session manager for the desktop's name on the window's thread, without
// end: F1 froze the program for good.)
TEST_F(ProgramSessionTest, TheAboutBoxAndTheStateReportNeverWaitForTheSessionManager)
{
    constexpr int kItems = 6;
    MuteSessionManager mute(MuteSessionManager::Answer::None, MuteSessionManager::Place::LocalSocket);
    ASSERT_FALSE(mute.Address().empty()) << "the socket did not listen";
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    ASSERT_EQ("", batch.StartScreen());
    const wxString calls = m_work + "/session-calls.txt";
    {
        const SessionManagerVariable variable(mute.Address());
        const SessionProbe probe(calls);
        const ScopedEnv desktops("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        ASSERT_EQ("", batch.StartProgram(kItems, false, "ConfigSave=120\n"));
    }
    ASSERT_TRUE(WaitFor([&] { return Contains(LogTexts(batch.LogFile()), kNoAnswer); }, kProgramStartMs))
        << "the program did not give the session manager up";
    ASSERT_EQ("", batch.CheckAll());
    ASSERT_TRUE(WaitFor([&] { return CheckResults(batch.LogFile()) == static_cast<size_t>(kItems); },
                        kProgramStartMs))
        << "the items were not checked";

    // The about box, unattended, is written out as it shows.
    ASSERT_TRUE(batch.Person().PressKeys({"F1"}));
    std::vector<std::string> about;
    EXPECT_TRUE(batch.Program().WaitForLine("- utilising wxWidgets version ", kEffectMs, &about))
        << "F1 showed no about box with the libraries";
    EXPECT_TRUE(std::any_of(about.begin(), about.end(),
                            [](const std::string& line)
                            { return line.rfind("Welcome to Zelvanor 3.01.: ", 0) == 0; }))
        << "no about box";

    // The log window; once it is active, its text has the keyboard focus,
    // and three Tabs reach "Log state".
    ASSERT_TRUE(batch.Person().PressKeys({"Control_L", "l"}));
    ASSERT_TRUE(WaitFor(
        []
        {
            const std::vector<std::string> logs = SearchWindows({"--onlyvisible", "--name", "^Log$"});
            return std::find(logs.begin(), logs.end(), ActiveWindow()) != logs.end();
        },
        kEffectMs))
        << "the log window did not open";
    for (const char* key : {"Tab", "Tab", "Tab", "space"})
        ASSERT_TRUE(batch.Person().PressKeys({key}));
    // The report's lines are the log's own, written as they are.
    const auto reported = [&]
    { return ReadText(batch.LogFile()).Contains("\n<Logger:> Libraries in use: "); };
    EXPECT_TRUE(WaitFor(reported, kEffectMs)) << "Log state wrote no report";

    // The toolkit's question for the desktop's name, answered from the
    // environment.
    batch.Program().Signal(SIGUSR2);
    EXPECT_TRUE(WaitFor([&] { return SessionProbe::Count(calls, "desktop GNOME") == 1; }, kEffectMs))
        << "the toolkit's traits did not name the desktop";

    batch.Program().Signal(SIGTERM);
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
    EXPECT_EQ(0, batch.Program().EndSignal());
    ExpectCleanEnd(batch.LogFile());
    EXPECT_EQ(kItems, CheckedItems(m_work + "/items.config")) << "every result is saved";
    EXPECT_EQ("", Joined(SessionProbe::OnTheWindowsThread(calls)))
        << "calls of the session's library on the window's thread";
    EXPECT_EQ(1, SessionProbe::Count(calls, "SmcOpenConnection other")) << "the probe saw no open";
}

// A session manager that, once the program joined, sends half a message and
// stops (hung in the middle of it), or floods the connection with pings: the
// window takes a key and draws it, "Check all" checks every item, and
// SIGTERM, the kill file or Quit end the program in order within a few
// seconds with every result saved. No call of the connection's library is
// made on the window's thread. (The connection was once read on the
// window's thread: half a message froze the program for good, and a flood
// held its end as long as it lasted and stalled the checks.)
TEST_F(ProgramSessionTest, ASessionManagerThatStopsInAMessageOrFloodsHoldsNeitherTheWindowNorTheEnd)
{
    constexpr int kItems = 12;
    const struct
    {
        const char* behaviour;
        const char* end;
    } cases[] = {
        {"half-message", "SIGTERM"},
        {"flood", "kill file"},
        {"half-message", "Quit"},
        {"flood", "SIGTERM"},
    };
    int row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.behaviour) + ", ended by " + c.end);
        const wxString folder = Dir().SubDir(wxString::Format("row%d", ++row));
        BatchOnScreen batch(ZVN_PROGRAM, DataDir(), folder);
        const wxString calls = folder + "/session-calls.txt";
        std::string number;
        {
            const SessionProbe probe(calls);
            number = Start(batch, kItems, true);
        }
        ASSERT_FALSE(number.empty()) << "the program did not join the session";
        // The person's Down moves the selection a row down (the first makes
        // one), as drawn.
        const auto keyDrawn = [&]
        {
            const int before = batch.FirstSelectedLine();
            return batch.Person().PressKeys({"Down"}) &&
                   WaitFor([&] { return batch.FirstSelectedLine() > before; }, kEffectMs);
        };
        ASSERT_TRUE(keyDrawn()) << "the key was not drawn before the session manager's turn";
        const auto reads = [&]
        {
            return SessionProbe::Count(calls, "IceProcessMessages other") +
                   SessionProbe::Count(calls, "IceProcessMessages main");
        };
        const long readsBefore = reads();
        ASSERT_TRUE(m_manager.Send(c.behaviour));
        ASSERT_FALSE(
            m_manager
                .WaitFor(std::string(c.behaviour) == "flood" ? "flooding " + number : "half-sent " + number,
                         kHelperStartMs)
                .empty())
            << "the session manager did not start it";
        // The program reads what came before the person's key.
        ASSERT_TRUE(WaitFor([&] { return reads() > readsBefore; }, kEffectMs))
            << "the program read nothing of it";

        EXPECT_TRUE(keyDrawn()) << "the key was not drawn";
        ASSERT_EQ("", batch.CheckAll());
        ASSERT_TRUE(WaitFor([&] { return CheckResults(batch.LogFile()) == static_cast<size_t>(kItems); },
                            kProgramStartMs))
            << "the items were not checked";

        long ms = 0;
        const int status = EndTimed(
            batch.Program(),
            [&]
            {
                if (std::string(c.end) == "SIGTERM")
                    batch.Program().Signal(SIGTERM);
                else if (std::string(c.end) == "kill file")
                    wxFFile(DataDir() + "Zelvanor.kill", "wb").Close();
                else
                    batch.Person().PressKeys({"Alt_L", "F4"});
            },
            ms);
        ASSERT_EQ(0, status) << "the program did not end";
        // The connection's thread is waited for that long at most.
        EXPECT_LT(ms, SessionClient::kLeaveWaitMs + kEffectMs) << "the end was held";
        EXPECT_EQ(0, batch.Program().EndSignal());
        ExpectCleanEnd(batch.LogFile());
        EXPECT_EQ(kItems, CheckedItems(folder + "/items.config")) << "every result is saved";
        EXPECT_TRUE(WholeFile(folder + "/items.config", CRC_MARKER_XML));
        EXPECT_TRUE(WholeFile(DataDir() + "Zelvanor.ini", CRC_MARKER_INI));
        EXPECT_EQ("ended " + number, m_manager.WaitFor("ended " + number, kEffectMs))
            << "the connection did not end with the program";
        EXPECT_EQ("", Joined(SessionProbe::OnTheWindowsThread(calls)))
            << "calls of the session's library on the window's thread";
        EXPECT_NE(0, SessionProbe::Count(calls, "IceProcessMessages other")) << "the probe saw no read";
    }
}

// A session manager whose socket takes the connection and never answers
// (one that is hung, stopped or busy), or answers with what is not the
// protocol, also at an address whose name is looked up: the program starts,
// shows its window, takes a key (Check all) and checks its items, says once
// that the session manager did not answer, and SIGTERM or the kill file
// ends it in order.
// (It once waited for the answer before its event loop ran: its window
// never reacted, SIGTERM was ignored, only SIGKILL ended it.)
TEST_F(ProgramSessionTest, ASessionManagerThatDoesNotAnswerHoldsNeitherTheStartNorTheWindow)
{
    constexpr int kItems = 12;
    for (const auto& c : MuteSessionManager::Kinds())
    {
        SCOPED_TRACE(c.name);
        MuteSessionManager mute(c.answer, c.place);
        ASSERT_FALSE(mute.Address().empty()) << "the socket did not listen";
        BatchOnScreen batch(ZVN_PROGRAM, DataDir(), Dir().SubDir(c.name));
        ASSERT_EQ("", batch.StartScreen());
        {
            const SessionManagerVariable variable(mute.Address());
            ASSERT_EQ("", batch.StartProgram(kItems, false, "ConfigSave=120\n"));
        }
        // The program waits for the answer now.
        ASSERT_TRUE(WaitFor([&] { return mute.Connections() == 1; }, kProgramStartMs))
            << "the program did not ask the session manager";
        ASSERT_EQ("", batch.CheckAll());
        ASSERT_TRUE(WaitFor([&] { return CheckResults(batch.LogFile()) == static_cast<size_t>(kItems); },
                            kProgramStartMs))
            << "the items were not checked";
        ASSERT_TRUE(WaitFor([&] { return Contains(LogTexts(batch.LogFile()), kNoAnswer); }, kProgramStartMs))
            << "the program did not say that the session manager did not answer";

        // The open still waits for its answer, on a thread of its own.
        if (c.answer == MuteSessionManager::Answer::Nonsense)
        {
            EXPECT_EQ(0, EndByKillFile(batch.Program()));
        }
        else
        {
            batch.Program().Signal(SIGTERM);
            EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
        }
        EXPECT_EQ(0, batch.Program().EndSignal());
        ExpectCleanEnd(batch.LogFile());
        const std::vector<wxString> texts = LogTexts(batch.LogFile());
        EXPECT_EQ(1, std::count(texts.begin(), texts.end(), wxString(kNoAnswer)));
        EXPECT_FALSE(Contains(texts, kQueried));
    }
}

// In German too, the line of a session manager that took the connection and
// stayed silent says that it did not answer, not that it could not be
// reached. (It once said "war nicht erreichbar".)
TEST_F(ProgramSessionTest, TheLineOfASilentSessionManagerSaysInGermanThatItDidNotAnswer)
{
    const wxString kGerman = wxString::FromUTF8("Die Sitzungsverwaltung der Arbeitsumgebung hat nicht "
                                                "innerhalb von 5 Sekunden geantwortet: das Programm "
                                                "nimmt nicht an der Sitzung der Arbeitsumgebung teil.");
    MuteSessionManager mute(MuteSessionManager::Answer::None, MuteSessionManager::Place::LocalSocket);
    ASSERT_FALSE(mute.Address().empty()) << "the socket did not listen";
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    ASSERT_EQ("", batch.StartScreen());
    {
        const SessionManagerVariable variable(mute.Address());
        ASSERT_EQ(
            "", batch.StartProgram(3, false, "ConfigSave=120\n", "[Translation]\nEnabled=1\nActive=de_DE\n"));
    }
    EXPECT_TRUE(WaitFor([&] { return Contains(LogTexts(batch.LogFile()), kGerman); }, kProgramStartMs))
        << "no German line of the silent session manager";
    batch.Program().Signal(SIGTERM);
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
    const std::vector<wxString> texts = LogTexts(batch.LogFile());
    EXPECT_EQ(1, std::count(texts.begin(), texts.end(), kGerman));
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(),
                             [](const wxString& text) { return text.Contains("nicht erreichbar"); }));
}

// The display ends under the program after "Check all" (as a display
// manager ends it after the session, a session manager or not): the results
// are in the saved list, the history is whole and closed, the log tells what
// happened, and no file is left half written. (The program once died with
// the display at once, with status 1: the list as it was before the start,
// nothing in the log.)
TEST_F(ProgramSessionTest, TheDisplayEndingAfterABatchLosesNothing)
{
    constexpr int kItems = 12;
    const wxString history = m_work + "/history.db";
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    Start(batch, kItems, false, HistorySettings(history));
    CheckAll(batch, history, kItems);

    batch.EndScreen();
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
    EXPECT_EQ(0, batch.Program().EndSignal());
    const std::vector<wxString> texts = LogTexts(batch.LogFile());
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(Contains(texts, kDisplayLost));
    EXPECT_EQ(kEndedWithoutDisplay, texts.back());
    ExpectAllSaved(m_work + "/items.config", history, kItems);
    // Nothing of a write that was cut off.
    wxArrayString files;
    wxDir::GetAllFiles(m_work, &files);
    wxDir::GetAllFiles(DataDir(), &files);
    for (const wxString& file : files)
        EXPECT_FALSE(file.Contains(".tmp")) << file;
}

// A shut-down that ends every process of the session at once: the end of
// the session (the session manager's, or a signal) and the display's end
// come together, in whatever order they reach the program. Wherever the
// display goes in the orderly end, what is left of it is done without the
// display: the program ends with status 0, and the list, the settings and
// the history are whole.
TEST_F(ProgramSessionTest, TheDisplayEndingDuringTheOrderlyEndLosesNothing)
{
    constexpr int kItems = 12;
    for (const bool bySessionManager : {true, false})
    {
        SCOPED_TRACE(bySessionManager ? "the session manager's end" : "SIGTERM");
        const wxString folder = Dir().SubDir(bySessionManager ? "manager" : "signal");
        const wxString history = folder + "/history.db";
        BatchOnScreen batch(ZVN_PROGRAM, DataDir(), folder);
        ASSERT_FALSE(Start(batch, kItems, true, HistorySettings(history)).empty())
            << "the program did not join the session";
        CheckAll(batch, history, kItems);

        if (bySessionManager)
            ASSERT_TRUE(m_manager.Send("die"));
        else
            batch.Program().Signal(SIGTERM);
        batch.EndScreen();
        EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
        EXPECT_EQ(0, batch.Program().EndSignal());
        const std::vector<wxString> texts = LogTexts(batch.LogFile());
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(texts.back() == kEndedWithoutDisplay ||
                    texts.back() == "Destroying LogManager. Good bye.")
            << texts.back();
        ExpectAllSaved(folder + "/items.config", history, kItems);
    }
}

// Another client destroys the window that holds the program's icon in the
// tray (trayer's socket), and the icon's own window with it, as a tray does
// when it ends (KDE's xembedsniproxy at a log-out): while the program runs,
// just before its end, and during its end, after its first request (the
// client holds the whole display meanwhile, so that the server handles the
// destroy after the end began and before any of its requests). The program
// runs on, and its end goes on in order to its last line with status 0; the
// X errors about the window (the icon's, and the picture the server freed
// with it) are logged once, and the toolkit says no more than that the
// window was destroyed. (The toolkit's handler once ended
// the program at such an error, with status 1 and its end cut off; and the
// toolkit's icon, removed at the end, touched the icon's widgets that the
// toolkit had freed.)
TEST_F(ProgramSessionTest, TheTraysWindowDestroyedByAnotherClientNeverEndsTheProgram)
{
    enum When
    {
        WHILE_RUNNING,
        JUST_BEFORE_THE_END,
        DURING_THE_END
    };
    const struct
    {
        When when;
        const char* name;
    } cases[] = {{WHILE_RUNNING, "while it runs"},
                 {JUST_BEFORE_THE_END, "just before the end"},
                 {DURING_THE_END, "during the end"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString folder = Dir().SubDir(c.name);
        const std::string errors = Utf8(folder + "/errors");
        BatchOnScreen batch(ZVN_PROGRAM, DataDir(), folder);
        batch.KeepErrorsIn(errors);
        Tray tray;
        Start(batch, 3, false, std::string(), &tray);
        ASSERT_FALSE(HasFatalFailure());
        const unsigned long icon = ShownWindow(batch, false);
        ASSERT_NE(0u, icon) << "the icon is not in the tray";
        XClient other(batch.Screen().Display());
        ASSERT_TRUE(other.IsOpen());
        const unsigned long holder = other.Parent(icon);
        ASSERT_NE(0u, holder);
        ASSERT_NE(other.Root(), holder) << "the icon is in no tray";

        if (c.when == DURING_THE_END)
        {
            other.Grab();
            batch.Program().Signal(SIGTERM);
            ASSERT_TRUE(WaitFor([&] { return WaitsForTheDisplay(batch.Program().Pid()); }, kProgramEndMs))
                << "the end made no request";
            other.Destroy(holder);
            other.Ungrab();
        }
        else
        {
            other.Destroy(holder);
            other.Sync();
            if (c.when == WHILE_RUNNING)
            {
                ASSERT_TRUE(WaitFor(
                    [&] { return ReadWholeFile(errors).find("unexpectedly destroyed") != std::string::npos; },
                    kEffectMs))
                    << "the program did not hear of the window's end";
                // It runs on: its window takes a key and draws it.
                const int before = batch.FirstSelectedLine();
                ASSERT_TRUE(batch.Person().PressKeys({"Down"}));
                EXPECT_TRUE(WaitFor([&] { return batch.FirstSelectedLine() > before; }, kEffectMs))
                    << "the key was not drawn";
            }
            batch.Program().Signal(SIGTERM);
        }
        EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
        ExpectCleanEnd(batch.LogFile());
        const std::vector<wxString> texts = LogTexts(batch.LogFile());
        EXPECT_EQ(1, std::count(texts.begin(), texts.end(), wxString(kSessionClose))) << "closed once";
        EXPECT_EQ(1, std::count_if(texts.begin(), texts.end(),
                                   [](const wxString& text) { return text.StartsWith(kIgnored); }))
            << "the error about the window logged once";
        std::vector<std::string> complaints = ToolkitMessages::ComplaintsIn(ReadWholeFile(errors));
        complaints.erase(std::remove_if(complaints.begin(), complaints.end(),
                                        [](const std::string& line)
                                        { return line.find("unexpectedly destroyed") != std::string::npos; }),
                         complaints.end());
        EXPECT_EQ(std::vector<std::string>(), complaints) << ReadWholeFile(errors);
    }
}

// An X error the program causes on a window of its own (a size of its main
// window that the server refuses, asked for by the X error probe on SIGUSR2)
// is still the toolkit's to report, as before: it says so and ends the
// program at once, with status 1.
TEST_F(ProgramSessionTest, AnXErrorOnAWindowOfTheProgramsOwnIsStillReportedByTheToolkit)
{
    const std::string errors = Utf8(m_work + "/errors");
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    batch.KeepErrorsIn(errors);
    ASSERT_EQ("", batch.StartScreen());
    {
        const ScopedEnv probe("LD_PRELOAD", ZVN_XERROR_PROBE);
        ASSERT_EQ("", batch.StartProgram(3, false, "ConfigSave=120\n"));
    }
    batch.Program().Signal(SIGUSR2);
    EXPECT_EQ(1, batch.Program().WaitForExit(kProgramEndMs));
    const std::string reported = ReadWholeFile(errors);
    EXPECT_NE(std::string::npos, reported.find("The program 'zelvanor' received an X Window System error."))
        << reported;
    EXPECT_NE(std::string::npos, reported.find("BadValue")) << reported;
    const std::vector<wxString> texts = LogTexts(batch.LogFile());
    EXPECT_FALSE(Contains(texts, "Destroying LogManager. Good bye.")) << "ended in order";
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(),
                             [](const wxString& text) { return text.StartsWith(kIgnored); }));
}
