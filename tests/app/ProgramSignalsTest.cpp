// The real program's process signals (a child's end, the end of the
// session) are taken by its main thread alone, whoever started the other
// threads: the program's workers, GLib's D-Bus thread and thread pools, the
// file chooser's. The program runs on a desktop of its own with a session
// bus, its keyring and notification service, not unattended, so that its
// commands on update run and its file chooser is GTK's own.
//
// About a hundred commands on update that end at the same moment, then a
// SIGTERM: the children are reaped and the program ends in order, its
// settings, item list and history saved. A preloaded probe catches the
// toolkit's signal handler at work on any other thread and holds that thread
// right after its wake-up write, as a busy machine may: so held, it once left
// the event loop deaf to every later signal.
//
// SIGHUP and SIGINT that the program was started with ignored stay ignored
// for the program alone, and its commands on update get the environment it
// was given, less the session's autostart id, which the program joins its
// session as.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "ChildProcess.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "DaemonProcess.h"
#include "DisplayUser.h"
#include "LoopbackServer.h"
#include "NoticeService.h"
#include "ProgramTestSupport.h"
#include "ScreenOfItsOwn.h"
#include "SqliteApi.h"
#include "TestLimits.h"
#include "TestSessionManager.h"

// Named, and only the fixture's name brought to the file's scope: a unity
// build puts this beside the other tests of the program.
namespace signals_program_test
{
using program_test::Utf8;

// The signals that only the main thread may take.
const int kMainThreadSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGCHLD};

// A file of /proc, empty when it cannot be read: the process or thread may
// be gone the moment it is read (a stream would throw then).
std::string ProcText(const wxString& path)
{
    std::string text;
    const int file = ::open(path.utf8_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    ::close(file);
    return text;
}

// A set of signals in a status text of /proc ("SigBlk:", "SigIgn:"); all
// when it has none.
unsigned long long SignalsIn(const std::string& status, const char* field)
{
    const size_t at = status.find(field);
    return at == std::string::npos ? ~0ull : std::stoull(status.substr(at + std::strlen(field)), nullptr, 16);
}

// A set of signals of a process's status as /proc shows it ("SigIgn:",
// "SigCgt:", "ShdPnd:"); 0 when the process is gone.
unsigned long long SignalsOf(pid_t pid, const char* field)
{
    const std::string status = ProcText(wxString::Format("/proc/%d/status", static_cast<int>(pid)));
    return status.empty() ? 0 : SignalsIn(status, field);
}

bool Holds(unsigned long long signals, int signal)
{
    return (signals >> (signal - 1)) & 1;
}

// The numbers of a set of signals, for a message: "1 3".
std::string SignalNumbers(unsigned long long signals)
{
    std::string numbers;
    for (int signal = 1; signal <= 64; ++signal)
        if (Holds(signals, signal))
            numbers += (numbers.empty() ? "" : " ") + std::to_string(signal);
    return numbers;
}

// One thread of a process as the kernel shows it.
struct Task
{
    std::string id;
    std::string name;
    unsigned long long blocked = 0; // SigBlk
};

std::vector<Task> TasksOf(pid_t pid)
{
    std::vector<Task> tasks;
    const wxString folder = wxString::Format("/proc/%d/task", static_cast<int>(pid));
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more;
         more = dir.GetNext(&name))
    {
        Task task;
        task.id = Utf8(name);
        const std::string status = ProcText(folder + "/" + name + "/status");
        if (status.find("SigBlk:") == std::string::npos)
            continue; // gone meanwhile
        task.blocked = SignalsIn(status, "SigBlk:");
        task.name = ProcText(folder + "/" + name + "/comm");
        task.name.erase(task.name.find_last_not_of('\n') + 1);
        tasks.push_back(task);
    }
    return tasks;
}

// The processes whose parent is pid, zombies among them: "pid state" each.
std::vector<std::string> ChildrenOf(pid_t pid)
{
    std::vector<std::string> children;
    wxDir proc("/proc");
    wxString name;
    for (bool more = proc.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = proc.GetNext(&name))
    {
        if (!name.IsNumber())
            continue;
        const std::string stat = ProcText("/proc/" + name + "/stat");
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const size_t end = stat.rfind(')');
        if (end == std::string::npos || end + 4 >= stat.size())
            continue;
        const char state = stat[end + 2];
        if (std::atol(stat.c_str() + end + 4) == static_cast<long>(pid))
            children.push_back(Utf8(name) + " " + state);
    }
    return children;
}

// Runs xdotool on the display the environment names; its lines.
std::vector<std::string> Xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> lines;
    ChildProcess tool;
    if (!tool.Start(FindProgram("xdotool"), args))
        return lines;
    for (std::string line; tool.ReadLine(line, HangMs(1000));)
        lines.push_back(line);
    tool.WaitForExit(10000);
    return lines;
}

// A variable of this process's environment, which the programs started
// meanwhile inherit, set (or, with unset, removed) for a scope.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value, bool unset = false) : m_name(name)
    {
        m_had = wxGetEnv(name, &m_old);
        if (unset)
            wxUnsetEnv(name);
        else
            wxSetEnv(name, wxString::FromUTF8(value));
    }
    ~ScopedVariable()
    {
        if (m_had)
            wxSetEnv(m_name, m_old);
        else
            wxUnsetEnv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    wxString m_old;
    bool m_had = false;
};

// A file lock the test holds while the commands on update wait for it; they
// all end the moment it is given back.
class Gate
{
public:
    explicit Gate(const wxString& path) : m_path(Utf8(path)) {}
    ~Gate() { Open(); }
    bool Close()
    {
        if (m_fd < 0)
            m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        return m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
    }
    void Open()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

class ProgramSignalsTest : public program_test::ProgramFixture
{
protected:
    void SetUp() override
    {
        program_test::ProgramFixture::SetUp();
        // Unattended, the program starts no programs and shows no chooser.
        wxUnsetEnv("ZELVANOR_UNATTENDED");
        m_screen = std::make_unique<ScreenOfItsOwn>("1280x1024x24");
        ASSERT_FALSE(m_screen->Display().empty()) << "Xvfb did not start";
        m_display = std::make_unique<ScopedVariable>("DISPLAY", m_screen->Display());
        ASSERT_TRUE(m_screen->StartWindowManager()) << "openbox did not start";
        ASSERT_FALSE(FindProgram("xdotool").empty()) << "xdotool is missing";
        ASSERT_FALSE(FindProgram("flock").empty()) << "flock is missing";
        // The session bus, with the desktop's keyring and a notification
        // service that answers at once.
        std::string why;
        ASSERT_TRUE(m_notices.Start(why)) << why;
        m_person = std::make_unique<DisplayUser>(m_screen->Display());
        ASSERT_TRUE(m_person->IsOpen());

        // Each command on update says that it started, with the signals it
        // started with blocked and ignored (read by the shell itself: while
        // it starts a program of its own it blocks them all), then waits for
        // the gate (at once while it is open) and ends.
        m_started = Dir().SubDir("started");
        m_command = Dir().File("on-update");
        const std::string script = "#!/bin/sh\n"
                                   "while IFS= read -r line; do case \"$line\" in SigBlk*|SigIgn*) echo "
                                   "\"$line\" >> \"$1/part.$$\";; "
                                   "esac; done < /proc/$$/status\n"
                                   "mv \"$1/part.$$\" \"$1/started.$$\"\nexec flock -s \"$2\" true\n";
        wxFFile(m_command, "wb").Write(script.data(), script.size());
        ::chmod(m_command.utf8_str(), 0755);
        m_gate = std::make_unique<Gate>(Dir().File("gate"));
    }

    void TearDown() override
    {
        m_program.reset();
        m_gate.reset();
        m_person.reset();
        m_notices.Stop();
        m_display.reset();
        m_screen.reset();
        program_test::ProgramFixture::TearDown();
    }

    wxString List() const { return m_work + "/items.config"; }
    wxString History() const { return m_work + "/history.db"; }
    wxString Settings() const { return DataDir() + "Zelvanor.ini"; }
    wxString Probe() const { return m_work + "/probe.txt"; }

    // The settings and a list of that many pages, each changed since its
    // last check (long ago, so all are due at the start), with the command
    // on update; the checks go through the test's server as a proxy with a
    // user name, whose password the program asks its keyring for.
    void WriteProgramFiles(int pages)
    {
        m_pages = pages;
        ConfigManager writer;
        for (int n = 1; n <= pages; ++n)
        {
            const std::string path = "/page/" + std::to_string(n);
            m_server.Script(path, ScriptedResponse::Text("<html><body><p>Article " + std::to_string(n) +
                                                             "</p></body></html>",
                                                         "text/html; charset=utf-8"));
            ConfigItem item;
            item.guid = wxString::Format("0DA50000-00000000-00000000-%08X", n);
            item.description = wxString::Format("page %03d", n);
            item.address = m_server.WxUrl(path);
            item.last_check = wxDateTime(1, wxDateTime::Jan, 2020, 8, 0, 0);
            item.checksum = 1; // a content before this one: the next differs
            item.last_size = 10;
            item.result = CHECK_RESULT_OK;
            item.cmd_trigger = ACTION_TRIGGER_GLOBAL_EVERY_UPDATE;
            item.snd_trigger = ACTION_TRIGGER_NONE;
            writer.AddOrReplaceItem(item);
        }
        ASSERT_TRUE(writer.WriteConfig(List()));
        if (wxFileExists(History()))
            wxRemoveFile(History());
        WriteSettings("[Version]\nMajor=3\nMinor=01\n"
                      "[Misc]\nKillFileEnabled=1\nProxy=127.0.0.1\nProxyPort=" +
                      std::to_string(m_server.Port()) +
                      "\nProxyUserName=me\n"
                      "[Interval]\nDays=1\nHours=0\nMinutes=0\n"
                      "[Commands]\nCommand=on-update\n"
                      "[Tools]\nID1=on-update\nCommand1=" +
                      Utf8(m_command) + " " + Utf8(m_started) + " " + m_gate->Path() +
                      "\n"
                      "[Log]\nStateDBEnabled=1\nStateDB=" +
                      Utf8(History()) + "\n");
        wxDir started(m_started);
        wxString name;
        for (bool more = started.GetFirst(&name); more; more = started.GetFirst(&name))
            wxRemoveFile(m_started + "/" + name);
    }

    // Starts the program, with the probe preloaded when asked and with the
    // signals named ignored (ProgramFixture::Start), and waits for its
    // window.
    void StartProgram(bool probed, const std::string& ignored = "")
    {
        if (wxFileExists(Probe()))
            wxRemoveFile(Probe());
        m_program = std::make_unique<ChildProcess>();
        {
            const std::string preload = probed ? ZVN_SIGNAL_PROBE : "";
            ScopedVariable library("LD_PRELOAD", preload, !probed);
            ScopedVariable probeFile("ZVN_SIGNAL_PROBE_FILE", Utf8(Probe()), !probed);
            // A sanitizer's library wants to come first; the probe has none.
            std::string sanitizer;
            wxString asan;
            if (wxGetEnv("ASAN_OPTIONS", &asan))
                sanitizer = Utf8(asan) + ":";
            ScopedVariable order("ASAN_OPTIONS", sanitizer + "verify_asan_link_order=0");
            ASSERT_TRUE(Start(*m_program, {"-c", Utf8(List()), "-l", Utf8(LogFile())}, ignored));
        }
        std::vector<std::string> windows;
        ASSERT_TRUE(program_test::WaitFor(
            [&]
            {
                windows = Windows("^Zelvanor$");
                return !windows.empty();
            },
            kProgramStartMs))
            << "the program's window was not found";
        m_window = windows.front();
    }

    // The program's windows on the screen whose title matches.
    std::vector<std::string> Windows(const std::string& title) const
    {
        return program_test::SearchWindows(
            {"--all", "--onlyvisible", "--pid", std::to_string(m_program->Pid()), "--name", title});
    }

    // Every check's result is in the log.
    bool BatchDone() const
    {
        const std::vector<wxString> texts = program_test::LogTexts(LogFile());
        return std::any_of(texts.begin(), texts.end(),
                           [](const wxString& text) { return text.StartsWith("Jobs completed:"); });
    }

    size_t CommandsStarted() const { return CommandsBlocked().size(); }

    // The signals each command on update started with blocked.
    std::vector<unsigned long long> CommandsBlocked() const { return CommandsStartedWith("SigBlk:"); }

    // The signals each command on update started with ignored.
    std::vector<unsigned long long> CommandsIgnored() const { return CommandsStartedWith("SigIgn:"); }

    // A set of signals ("SigBlk:", "SigIgn:") each command on update noted.
    std::vector<unsigned long long> CommandsStartedWith(const char* field) const
    {
        wxArrayString files;
        wxDir::GetAllFiles(m_started, &files, "started.*", wxDIR_FILES);
        std::vector<unsigned long long> signals;
        for (const wxString& file : files)
            signals.push_back(signals_program_test::SignalsIn(signals_program_test::ProcText(file), field));
        return signals;
    }

    // Keys pressed into a window of the program, given the focus first.
    void PressIn(const std::string& window, const std::vector<std::string>& keys)
    {
        signals_program_test::Xdotool({"windowactivate", "--sync", window});
        ASSERT_TRUE(m_person->PressKeys(keys));
    }

    // The threads but the main one that take a signal of the main thread.
    std::vector<std::string> ThreadsTakingTheSignals() const
    {
        std::vector<std::string> open;
        const std::string main = std::to_string(m_program->Pid());
        for (const Task& task : TasksOf(m_program->Pid()))
            for (int signal : kMainThreadSignals)
                if (task.id != main && !((task.blocked >> (signal - 1)) & 1))
                    open.push_back(task.name + " (" + task.id + ") takes signal " + std::to_string(signal));
        return open;
    }

    // What the program saved at its end: the settings (its window's place,
    // written at every end), every check's result in the list, and a
    // history row for each.
    void ExpectSavedAtTheEnd(const std::string& settingsBefore)
    {
        program_test::ProgramFixture::ExpectCleanEnd(LogFile());
        const std::string settings = Utf8(program_test::ReadText(Settings()));
        EXPECT_NE(settingsBefore, settings) << "the settings were saved at the end";
        EXPECT_NE(std::string::npos, settings.find("[Layout]")) << settings;
        ConfigManager reader;
        ASSERT_TRUE(reader.ReadConfig(List()));
        ASSERT_EQ(static_cast<size_t>(m_pages), reader.GetCount());
        size_t updated = 0;
        for (size_t i = 0; i < reader.GetCount(); ++i)
            updated +=
                reader.GetItemAt(i).checksum != 1 && (reader.GetItemAt(i).state & ITEM_STATE_UPDATED) ? 1 : 0;
        EXPECT_EQ(static_cast<size_t>(m_pages), updated) << "every result is in the saved list";
        sqlite3* db = nullptr;
        int rows = -1;
        if (sqlite3_open_v2(History().utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "select count(*) from zvn_stats;", -1, &statement, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                rows = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        EXPECT_EQ(m_pages, rows) << "a history row for every check";
    }

    std::unique_ptr<ScreenOfItsOwn> m_screen;
    std::unique_ptr<ScopedVariable> m_display;
    NoticeService m_notices;
    std::unique_ptr<DisplayUser> m_person;
    LoopbackServer m_server;
    wxString m_started, m_command;
    std::unique_ptr<Gate> m_gate;
    std::unique_ptr<ChildProcess> m_program;
    std::string m_window;
    int m_pages = 0;
};
} // namespace signals_program_test

using signals_program_test::ProgramSignalsTest;

// After its notices, a keyring look-up, the log window, GTK's file chooser
// and a batch with its commands on update, no thread of the program but the
// main one takes SIGHUP, SIGINT, SIGTERM or SIGCHLD.
TEST_F(ProgramSignalsTest, NoThreadButTheMainOneTakesTheProcessSignals)
{
    ASSERT_NO_FATAL_FAILURE(WriteProgramFiles(5));
    ASSERT_NO_FATAL_FAILURE(StartProgram(false));
    ASSERT_TRUE(program_test::WaitFor([&] { return BatchDone() && CommandsStarted() == 5; }, HangMs(6000)))
        << CommandsStarted() << " commands; " << program_test::Utf8(program_test::ReadText(LogFile()));
    ASSERT_TRUE(program_test::WaitFor([&] { return m_notices.Received().size() >= 5; }, HangMs(6000)))
        << m_notices.Received().size() << " notices";
    // The programs the main thread starts take the signals as usual.
    for (const unsigned long long blocked : CommandsBlocked())
        for (int signal : signals_program_test::kMainThreadSignals)
            EXPECT_FALSE((blocked >> (signal - 1)) & 1) << "a command on update blocks signal " << signal;
    // The keyring was asked for the proxy's password (it holds none).
    const RecordedRequest request = m_server.LastRequest();
    EXPECT_EQ("Basic bWU6", request.Header("Proxy-Authorization")) << "me, and no password";

    // The log window, then the file chooser of the import, given up.
    PressIn(m_window, {"Control_L", "l"});
    ASSERT_TRUE(program_test::WaitFor([&] { return !Windows("^Log$").empty(); }, HangMs(3000)))
        << "no log window";
    const char* const chooserTitle = "^Import Zelvanor CSV file$";
    PressIn(m_window, {"Control_L", "Shift_L", "i"});
    std::vector<std::string> chooser;
    ASSERT_TRUE(program_test::WaitFor(
        [&]
        {
            chooser = Windows(chooserTitle);
            return !chooser.empty();
        },
        30000))
        << "no file chooser";
    // Escape, given again while the chooser stays (it may not take keys
    // yet while it fills itself).
    bool closed = false;
    for (int attempt = 0; attempt < 10 && !closed; ++attempt)
    {
        chooser = Windows(chooserTitle);
        if (chooser.empty())
            break;
        PressIn(chooser.front(), {"Escape"});
        closed = program_test::WaitFor([&] { return Windows(chooserTitle).empty(); }, 3000);
    }
    ASSERT_TRUE(Windows(chooserTitle).empty()) << "the chooser stayed";

    std::string names;
    for (const signals_program_test::Task& task : signals_program_test::TasksOf(m_program->Pid()))
        names += task.name + " ";
    std::printf("threads: %s\n", names.c_str());
    EXPECT_NE(std::string::npos, names.find("gdbus")) << "GLib's D-Bus thread runs";
    EXPECT_EQ(std::vector<std::string>{}, ThreadsTakingTheSignals());

    const std::string settingsBefore = program_test::Utf8(program_test::ReadText(Settings()));
    m_program->Signal(SIGTERM);
    EXPECT_EQ(0, m_program->WaitForExit(kProgramEndMs));
    ExpectSavedAtTheEnd(settingsBefore);
}

// About a hundred commands on update end together, while the notices and
// the keyring keep GLib's D-Bus thread busy; each run then ends by SIGTERM.
TEST_F(ProgramSignalsTest, CommandsEndingTogetherAreReapedAndASigtermEndsTheProgramInOrder)
{
    constexpr int kCommands = 100;
    constexpr int kRuns = 2;
    for (int run = 1; run <= kRuns; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_TRUE(m_gate->Close());
        ASSERT_NO_FATAL_FAILURE(WriteProgramFiles(kCommands));
        ASSERT_NO_FATAL_FAILURE(StartProgram(true));
        ASSERT_TRUE(program_test::WaitFor([&] { return CommandsStarted() == kCommands; }, HangMs(12000)))
            << CommandsStarted() << " commands started";
        ASSERT_TRUE(program_test::WaitFor([&] { return BatchDone(); }, HangMs(6000)));
        m_gate->Open();
        // Every child reaped: none left, not even as a zombie.
        std::vector<std::string> children;
        EXPECT_TRUE(program_test::WaitFor(
            [&]
            {
                children = signals_program_test::ChildrenOf(m_program->Pid());
                return children.empty();
            },
            60000))
            << children.size() << " children left, the first " << children.front();
        const std::string settingsBefore = program_test::Utf8(program_test::ReadText(Settings()));
        m_program->Signal(SIGTERM);
        ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs)) << "SIGTERM ended it";
        EXPECT_EQ("", program_test::Utf8(program_test::ReadText(Probe())))
            << "the signal handler ran on another thread";
        ExpectSavedAtTheEnd(settingsBefore);
        ASSERT_FALSE(HasFailure());
    }
}

// The commands on update start as from a shell: the program ignores SIGPIPE
// (GLib does, for its D-Bus connection), they do not, and they block
// nothing. So a pipeline whose reader ends early ends: its writer is ended
// by SIGPIPE (it once got an error for each write instead, and a shell loop
// that writes on went on for ever).
TEST_F(ProgramSignalsTest, CommandsOnUpdateStartWithTheSignalsAShellGivesThem)
{
    constexpr int kCommands = 3;
    // The signals the shell started with ignored and blocked (read by the
    // shell itself), then a pipeline whose reader takes one line: a writer
    // that outlives its first failed write says so. The record appears
    // once the pipeline ended.
    const std::string script =
        "#!/bin/sh\n"
        "while IFS= read -r line; do case \"$line\" in SigIgn*|SigBlk*) echo \"$line\" >> \"$1/part.$$\";; "
        "esac; done < /proc/$$/status\n"
        "(while echo x; do :; done; echo \"the writer went on\" > \"$1/writer.$$\") | head -1 > /dev/null\n"
        "yes | head -1 > /dev/null\n"
        "mv \"$1/part.$$\" \"$1/started.$$\"\n";
    wxFFile(m_command, "wb").Write(script.data(), script.size());
    ASSERT_NO_FATAL_FAILURE(WriteProgramFiles(kCommands));
    ASSERT_NO_FATAL_FAILURE(StartProgram(false));
    ASSERT_TRUE(
        program_test::WaitFor([&] { return BatchDone() && CommandsStarted() == kCommands; }, HangMs(6000)))
        << CommandsStarted() << " commands ended their pipelines; "
        << program_test::Utf8(program_test::ReadText(LogFile()));

    wxArrayString records;
    wxDir::GetAllFiles(m_started, &records, "started.*", wxDIR_FILES);
    ASSERT_EQ(static_cast<size_t>(kCommands), records.size());
    for (const wxString& record : records)
        EXPECT_EQ("SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n",
                  signals_program_test::ProcText(record));
    wxArrayString writers;
    wxDir::GetAllFiles(m_started, &writers, "writer.*", wxDIR_FILES);
    EXPECT_EQ(0u, writers.size()) << "a writer went on after its reader had ended";

    const std::string settingsBefore = program_test::Utf8(program_test::ReadText(Settings()));
    m_program->Signal(SIGTERM);
    ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
    ExpectSavedAtTheEnd(settingsBefore);
}

// Started with SIGHUP ignored, as `nohup` starts it, or SIGINT too, as a
// shell script starts its background jobs (with SIGQUIT), the program keeps
// them ignored: closing its terminal, or Ctrl+C in the script, leaves it
// running (it once ended, monitoring stopped without a word). The end
// signals it was not started with ignored end it in order, SIGTERM always:
// the end of the session reaches it even when it was started with SIGTERM
// ignored. What it keeps ignored is its own: its command on update starts
// with nothing ignored, as from a shell.
TEST_F(ProgramSignalsTest, SignalsIgnoredAtTheStartStayIgnoredButSigtermEndsTheProgram)
{
    const struct
    {
        const char* ignored; // as the shell names them
        std::vector<int> stayIgnored;
        int end;
    } cases[] = {
        {"HUP", {SIGHUP}, SIGINT},
        {"HUP INT QUIT", {SIGHUP, SIGINT}, SIGTERM},
        {"HUP INT TERM", {SIGHUP, SIGINT}, SIGTERM},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("started with ") + c.ignored + " ignored");
        if (wxFileExists(LogFile()))
            wxRemoveFile(LogFile());
        ASSERT_NO_FATAL_FAILURE(WriteProgramFiles(1));
        ASSERT_NO_FATAL_FAILURE(StartProgram(false, c.ignored));
        ASSERT_TRUE(
            program_test::WaitFor([&] { return BatchDone() && CommandsStarted() == 1; }, HangMs(6000)))
            << program_test::Utf8(program_test::ReadText(LogFile()));
        for (const unsigned long long ignored : CommandsIgnored())
            EXPECT_EQ("", signals_program_test::SignalNumbers(ignored))
                << "the signals the command on update started with ignored";
        const pid_t pid = m_program->Pid();
        const unsigned long long ignoredNow = signals_program_test::SignalsOf(pid, "SigIgn:");
        const unsigned long long caughtNow = signals_program_test::SignalsOf(pid, "SigCgt:");
        for (const int signal : c.stayIgnored)
        {
            EXPECT_TRUE(signals_program_test::Holds(ignoredNow, signal)) << "signal " << signal << " taken";
            m_program->Signal(signal);
        }
        EXPECT_TRUE(signals_program_test::Holds(caughtNow, c.end)) << "signal " << c.end << " not taken";
        // Each signal reached the program (or was dropped as ignored) before
        // the keys that follow: a handler would have run first.
        const auto pending = [pid](int signal)
        { return signals_program_test::Holds(signals_program_test::SignalsOf(pid, "ShdPnd:"), signal); };
        for (const int signal : c.stayIgnored)
            EXPECT_TRUE(program_test::WaitFor([&] { return !pending(signal); }, kProgramEndMs));

        // The program goes on: its log window opens at a key.
        PressIn(m_window, {"Control_L", "l"});
        ASSERT_TRUE(program_test::WaitFor([&] { return !Windows("^Log$").empty(); }, HangMs(3000)))
            << "no log window";
        EXPECT_EQ(-1, m_program->WaitForExit(0)) << "the program ended";
        for (const wxString& text : program_test::LogTexts(LogFile()))
            EXPECT_FALSE(text.StartsWith("Application shut-down initiated")) << text;

        const std::string settingsBefore = program_test::Utf8(program_test::ReadText(Settings()));
        m_program->Signal(c.end);
        ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs)) << "signal " << c.end << " ended it";
        EXPECT_EQ(0, m_program->EndSignal());
        ExpectSavedAtTheEnd(settingsBefore);
        EXPECT_TRUE(program_test::Contains(program_test::LogTexts(LogFile()),
                                           "Application shut-down initiated; log-off: no, shut-down: yes."));
        ASSERT_FALSE(HasFailure());
    }
}

// The commands on update get the environment the program was given: the
// person's G_FILENAME_ENCODING, or none, not the UTF-8 that the program
// sets for its own file names (and the toolkit where none is set).
TEST_F(ProgramSignalsTest, CommandsOnUpdateGetTheFileNameCharsetTheProgramWasGiven)
{
    const std::string script = "#!/bin/sh\n"
                               "if [ \"${G_FILENAME_ENCODING+set}\" = set ]; then printf '%s\\n' "
                               "\"G_FILENAME_ENCODING=$G_FILENAME_ENCODING\"; "
                               "else echo \"no G_FILENAME_ENCODING\"; fi > \"$1/part.$$\"\n"
                               "mv \"$1/part.$$\" \"$1/started.$$\"\n";
    wxFFile(m_command, "wb").Write(script.data(), script.size());
    const struct
    {
        const char* given; // null: none
        const char* seen;
    } cases[] = {
        {"@locale", "G_FILENAME_ENCODING=@locale\n"},
        {nullptr, "no G_FILENAME_ENCODING\n"},
        {"ISO-8859-15,UTF-8", "G_FILENAME_ENCODING=ISO-8859-15,UTF-8\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given != nullptr ? c.given : "(none)");
        constexpr int kCommands = 2;
        if (wxFileExists(LogFile()))
            wxRemoveFile(LogFile());
        ASSERT_NO_FATAL_FAILURE(WriteProgramFiles(kCommands));
        {
            signals_program_test::ScopedVariable given("G_FILENAME_ENCODING",
                                                       c.given != nullptr ? c.given : "", c.given == nullptr);
            ASSERT_NO_FATAL_FAILURE(StartProgram(false));
        }
        ASSERT_TRUE(program_test::WaitFor([&] { return BatchDone() && CommandsStarted() == kCommands; },
                                          HangMs(6000)))
            << CommandsStarted() << " commands; " << program_test::Utf8(program_test::ReadText(LogFile()));
        wxArrayString records;
        wxDir::GetAllFiles(m_started, &records, "started.*", wxDIR_FILES);
        for (const wxString& record : records)
            EXPECT_EQ(c.seen, signals_program_test::ProcText(record));

        const std::string settingsBefore = program_test::Utf8(program_test::ReadText(Settings()));
        m_program->Signal(SIGTERM);
        ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
        ExpectSavedAtTheEnd(settingsBefore);
    }
}

// Started by a desktop's autostart (DESKTOP_AUTOSTART_ID set, as GNOME's and
// MATE's session managers start their entries), the program joins the
// session as the id it was given, and no command it starts has the id: such
// a program that joins the session would be taken for this one. (The
// program once joined as a new client and handed the id on: a GTK program
// started by a command on update registered with GNOME's session under it.)
TEST_F(ProgramSignalsTest, AnAutostartedProgramJoinsItsSessionAsItsAutostartIdAndHandsTheIdOnToNoCommand)
{
    const std::string kAutostartId = "10d2e5a1f6c3b4a5d6e7f8091a2b3c4d5e6f7a8b900000123450007";
    const std::string script = "#!/bin/sh\n"
                               "if [ \"${DESKTOP_AUTOSTART_ID+set}\" = set ]; then printf '%s\\n' "
                               "\"DESKTOP_AUTOSTART_ID=$DESKTOP_AUTOSTART_ID\"; "
                               "else echo \"no DESKTOP_AUTOSTART_ID\"; fi > \"$1/part.$$\"\n"
                               "mv \"$1/part.$$\" \"$1/started.$$\"\n";
    wxFFile(m_command, "wb").Write(script.data(), script.size());
    constexpr int kCommands = 2;
    ASSERT_NO_FATAL_FAILURE(WriteProgramFiles(kCommands));
    TestSessionManager manager;
    ASSERT_FALSE(manager.Address().empty()) << "the session manager did not start";
    {
        const SessionManagerVariable session(manager.Address());
        signals_program_test::ScopedVariable autostart("DESKTOP_AUTOSTART_ID", kAutostartId);
        ASSERT_NO_FATAL_FAILURE(StartProgram(false));
    }
    const std::string registered = manager.WaitFor("registered ", kProgramStartMs);
    ASSERT_FALSE(registered.empty()) << "the program did not join the session";
    EXPECT_NE(std::string::npos, registered.find(" previous " + kAutostartId))
        << "not joined as its autostart id: " << registered;
    ASSERT_TRUE(
        program_test::WaitFor([&] { return BatchDone() && CommandsStarted() == kCommands; }, HangMs(6000)))
        << CommandsStarted() << " commands; " << program_test::Utf8(program_test::ReadText(LogFile()));
    wxArrayString records;
    wxDir::GetAllFiles(m_started, &records, "started.*", wxDIR_FILES);
    for (const wxString& record : records)
        EXPECT_EQ("no DESKTOP_AUTOSTART_ID\n", signals_program_test::ProcText(record));

    const std::string settingsBefore = program_test::Utf8(program_test::ReadText(Settings()));
    m_program->Signal(SIGTERM);
    ASSERT_EQ(0, m_program->WaitForExit(kProgramEndMs));
    ExpectSavedAtTheEnd(settingsBefore);
}
