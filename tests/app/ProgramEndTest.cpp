// The real program ends when asked, also while it waits for the user in a
// pop-up menu of its item list, and also when its orderly end hangs: a
// second end signal (SIGTERM, Ctrl+C or SIGHUP, the same as the first or
// another) still ends it. Either way the next start is allowed. Ctrl+C
// during "Check all" ends it in order, the results saved.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "BatchOnScreen.h"
#include "ChildProcess.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "CommandLine.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "LoopbackServer.h"
#include "ProgramTestSupport.h"
#include "WxPrinters.h"

using namespace program_test;

namespace
{
const char* const kMenuShown = "Zelvanor: pop-up menu shown";
// The window where the settings place it, and a point of its item list.
const char* const kPlacedWindow = "[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"
                                  "[Layout]\nX=40\nY=40\nWidth=640\nHeight=480\n";
const wxPoint kInTheList(40 + 320, 40 + 300);

// Whether the signal waits to be taken by the process (sent, not delivered).
bool SignalPending(pid_t pid, int signal)
{
    const wxString status = ReadText(wxString::Format("/proc/%d/status", static_cast<int>(pid)));
    const int at = status.Find("ShdPnd:");
    unsigned long long pending = 0;
    if (at == wxNOT_FOUND || !status.Mid(at + 7).BeforeFirst('\n').Trim(false).ToULongLong(&pending, 16))
        return false;
    return (pending >> (signal - 1)) & 1;
}

// A log file on a pipe, read and thrown away until Stall(), which leaves it
// full: the program's next log line then waits for ever, as a write to a
// stalled network share does.
class StallingLog
{
public:
    explicit StallingLog(const wxString& path)
    {
        const std::string native(path.utf8_str());
        if (::mkfifo(native.c_str(), 0600) != 0)
            return;
        m_reader = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // Held open, so that the pipe never reports an end between the
        // program's lines (it opens the file for each line).
        m_writer = ::open(native.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_reader < 0 || m_writer < 0)
            return;
        ::fcntl(m_reader, F_SETPIPE_SZ, 4096);
        m_drain = std::thread(
            [this]
            {
                char buffer[4096];
                while (!m_stalled)
                {
                    pollfd ready{m_reader, POLLIN, 0};
                    if (::poll(&ready, 1, 50) > 0 && ::read(m_reader, buffer, sizeof buffer) < 0)
                        return;
                }
            });
    }

    ~StallingLog()
    {
        StopDraining();
        for (int fd : {m_reader, m_writer})
            if (fd >= 0)
                ::close(fd);
    }

    bool IsOpen() const { return m_reader >= 0 && m_writer >= 0; }

    void Stall()
    {
        StopDraining();
        // Filled to the last byte: a write of up to a page goes in whole or
        // not at all.
        const std::string fill(4096, 'x');
        for (size_t size = fill.size(); size > 0; size /= 8)
            while (::write(m_writer, fill.data(), size) > 0)
                ;
    }

private:
    void StopDraining()
    {
        m_stalled = true;
        if (m_drain.joinable())
            m_drain.join();
    }

    int m_reader = -1;
    int m_writer = -1;
    std::atomic<bool> m_stalled{false};
    std::thread m_drain;
};

// Whether a window of the process with that title is on the display (the
// program's own GTK box). Through the libraries loaded with the toolkit, as
// the display helpers do; windows of other tests may go while they are
// looked at, so errors about them are ignored.
bool WindowOfProcessShown(pid_t pid, const char* title)
{
    using Window = unsigned long;
    using Atom = unsigned long;
    const auto x = [](const char* name) { return dlsym(RTLD_DEFAULT, name); };
    static const auto display = reinterpret_cast<void* (*)()>(x("gdk_x11_get_default_xdisplay"));
    static const auto trapPush = reinterpret_cast<void (*)()>(x("gdk_error_trap_push"));
    static const auto trapPop = reinterpret_cast<void (*)()>(x("gdk_error_trap_pop_ignored"));
    static const auto root = reinterpret_cast<Window (*)(void*)>(x("XDefaultRootWindow"));
    static const auto queryTree =
        reinterpret_cast<int (*)(void*, Window, Window*, Window*, Window**, unsigned*)>(x("XQueryTree"));
    static const auto internAtom = reinterpret_cast<Atom (*)(void*, const char*, int)>(x("XInternAtom"));
    static const auto property =
        reinterpret_cast<int (*)(void*, Window, Atom, long, long, int, Atom, Atom*, int*, unsigned long*,
                                 unsigned long*, unsigned char**)>(x("XGetWindowProperty"));
    static const auto fetchName = reinterpret_cast<int (*)(void*, Window, char**)>(x("XFetchName"));
    static const auto release = reinterpret_cast<int (*)(void*)>(x("XFree"));
    void* shown = display != nullptr ? display() : nullptr;
    if (shown == nullptr || trapPush == nullptr || trapPop == nullptr || root == nullptr ||
        queryTree == nullptr || internAtom == nullptr || property == nullptr || fetchName == nullptr ||
        release == nullptr)
        return false;
    const Atom pidAtom = internAtom(shown, "_NET_WM_PID", 0);
    trapPush();
    bool found = false;
    std::vector<Window> windows = {root(shown)};
    while (!windows.empty() && !found)
    {
        const Window window = windows.back();
        windows.pop_back();
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (property(shown, window, pidAtom, 0, 1, 0, 0, &type, &format, &count, &after, &data) == 0 &&
            data != nullptr)
        {
            const bool ours = format == 32 && count == 1 && *reinterpret_cast<long*>(data) == pid;
            release(data);
            char* name = nullptr;
            if (ours && fetchName(shown, window, &name) != 0 && name != nullptr)
            {
                found = std::strcmp(name, title) == 0;
                release(name);
            }
        }
        Window rootOut = 0, parent = 0;
        Window* children = nullptr;
        unsigned childCount = 0;
        if (queryTree(shown, window, &rootOut, &parent, &children, &childCount) != 0 && children != nullptr)
        {
            windows.insert(windows.end(), children, children + childCount);
            release(children);
        }
    }
    trapPop();
    return found;
}

using ProgramEndTest = ProgramFixture;
} // namespace

TEST_F(ProgramEndTest, AnOpenListMenuEndsWithTheProgram)
{
    WriteSettings(kPlacedWindow);
    const struct
    {
        const char* end;
        bool bySignal;
    } cases[] = {{"kill file", false}, {"SIGTERM", true}};
    for (const auto& c : cases)
    {
        // Started again after the end before: the lock was released.
        ChildProcess program;
        ASSERT_TRUE(Start(program, {"-l", Utf8(LogFile())}));
        ASSERT_TRUE(program.WaitForLine(kProgramShown, kProgramStartMs)) << c.end;
        ASSERT_TRUE(PumpUntil([] { return WindowShownAt(kInTheList.x, kInTheList.y); }, kProgramStartMs));
        // A right click in the item list, as a person opens its menu.
        ClickOnDisplay(kInTheList.x, kInTheList.y, 3);
        ASSERT_TRUE(program.WaitForLine(kMenuShown, kProgramStartMs)) << c.end;
        if (c.bySignal)
            program.Signal(SIGTERM);
        else
            wxFFile(DataDir() + "Zelvanor.kill", "wb").Close();
        EXPECT_EQ(0, program.WaitForExit(kProgramEndMs)) << c.end;
        ExpectCleanEnd(LogFile());
    }
    ChildProcess next;
    ASSERT_TRUE(Start(next, {"-l", Utf8(LogFile())}));
    EXPECT_TRUE(next.WaitForLine(kProgramShown, kProgramStartMs)) << "the next start is allowed";
    EXPECT_EQ(0, EndByKillFile(next));
}

// Ctrl+C (SIGINT) ends the program as SIGTERM does, a second one too. The
// second end signal counts whichever it is: Ctrl+C after a SIGTERM that
// hangs, or the session's SIGTERM after a SIGHUP.
TEST_F(ProgramEndTest, ASecondSigtermEndsAnEndThatHangs)
{
    WriteSettings(kPlacedWindow);
    const struct
    {
        int first;
        int second;
        const char* log;
    } cases[] = {{SIGTERM, SIGTERM, "stalled-term.log"},
                 {SIGINT, SIGINT, "stalled-int.log"},
                 {SIGTERM, SIGINT, "stalled-term-int.log"},
                 {SIGHUP, SIGTERM, "stalled-hup-term.log"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.log);
        StallingLog log(LogFile(c.log));
        ASSERT_TRUE(log.IsOpen());
        ChildProcess program;
        ASSERT_TRUE(Start(program, {"-l", Utf8(LogFile(c.log))}));
        ASSERT_TRUE(program.WaitForLine(kProgramShown, kProgramStartMs));
        // The end starts and hangs at its first log line.
        log.Stall();
        program.Signal(c.first);
        ASSERT_TRUE(PumpUntil([&] { return !SignalPending(program.Pid(), c.first); }, kProgramEndMs))
            << "the first signal reached the program";
        program.Signal(c.second);
        program.WaitForExit(kProgramEndMs);
        EXPECT_EQ(SIGALRM, program.EndSignal()) << "ended by the grace time the second signal gave it";

        ChildProcess next;
        ASSERT_TRUE(Start(next, {"-l", Utf8(LogFile())}));
        EXPECT_TRUE(next.WaitForLine(kProgramShown, kProgramStartMs)) << "the next start is allowed";
        EXPECT_EQ(0, EndByKillFile(next));
    }
}

// Ctrl+C in the terminal while "Check all" goes on through a slow server:
// the program ends in order, and the results that came are in the saved
// item list, where the next start finds them. (It once died of SIGINT at
// once, the list as it was before the start.)
TEST_F(ProgramEndTest, CtrlCDuringCheckAllEndsInOrderWithTheResultsSaved)
{
    constexpr int kItems = 60;
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    ASSERT_EQ("", batch.StartScreen());
    ASSERT_EQ("", batch.StartProgram(kItems));
    batch.SlowPages();
    ASSERT_EQ("", batch.CheckAll());
    ASSERT_TRUE(WaitFor([&] { return CheckResults(batch.LogFile()) >= 3; }, kProgramStartMs))
        << "no check ended";
    const size_t before = CheckResults(batch.LogFile());
    ASSERT_LT(before, static_cast<size_t>(kItems)) << "the checks went on when the signal came";

    batch.Program().Signal(SIGINT);
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
    EXPECT_EQ(0, batch.Program().EndSignal());
    ExpectCleanEnd(batch.LogFile());
    EXPECT_TRUE(
        Contains(LogTexts(batch.LogFile()), "Application shut-down initiated; log-off: no, shut-down: yes."));

    ConfigManager saved;
    ASSERT_TRUE(saved.ReadConfig(m_work + "/items.config"));
    ASSERT_EQ(static_cast<size_t>(kItems), saved.GetCount());
    EXPECT_GE(CheckedItems(m_work + "/items.config"), static_cast<long>(before))
        << "every result that came before the signal is saved";
}

// A start-up box waits for the user (here the program's own GTK box, not
// answered unattended): the end of the session that comes meanwhile closes
// it, and the boxes the start-up opens after it, and ends the program as it
// does later, its settings saved and its lock given back.
TEST_F(ProgramEndTest, TheEndOfTheSessionDuringAStartUpBoxEndsTheProgramInOrder)
{
    // A temporary folder that is not there: its box comes first, the
    // first start's box after it.
    const std::string settings =
        "[Version]\nMajor=3\nMinor=01\n[Folders]\nTempDir=" + Utf8(Dir().File("missing/")) + "\n";
    wxUnsetEnv("ZELVANOR_UNATTENDED");
    const wxString lock = DataDir() + SingleInstanceLockName("Zelvanor", wxGetUserId());
    for (const int signal : {SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGHUP");
        WriteSettings(settings);
        ChildProcess program;
        ASSERT_TRUE(Start(program, {"-l", Utf8(LogFile())}));
        ASSERT_TRUE(PumpUntil([&program]
                              { return WindowOfProcessShown(program.Pid(), "Zelvanor Information"); },
                              kProgramStartMs))
            << "the box is on the screen";
        EXPECT_TRUE(wxFileExists(lock));
        program.Signal(signal);
        EXPECT_EQ(0, program.WaitForExit(kProgramEndMs));
        ExpectCleanEnd(LogFile());
        const std::vector<wxString> texts = LogTexts(LogFile());
        EXPECT_TRUE(Contains(texts, "Application shut-down initiated; log-off: no, shut-down: yes."));
        EXPECT_TRUE(ReadText(DataDir() + "Zelvanor.ini").Contains("[Layout]")) << "the settings are saved";
        EXPECT_FALSE(wxFileExists(lock)) << "the lock is given back";
    }
}
