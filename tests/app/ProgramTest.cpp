// The real program, started as a child process with a fresh HOME and run
// unattended (its message boxes written to its output and answered with
// their default button): it starts to its window, refuses a second
// instance, prints its help, takes its options, and ends cleanly by the
// kill file and by the end of the session.
#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "ChildProcess.h"
#include "ProgramTestSupport.h"
#include "SystemLocale.h"
#include "WxPrinters.h"

using namespace program_test;

namespace
{
const char* const kShown = kProgramShown;
constexpr int kStartMs = kProgramStartMs;
constexpr int kEndMs = kProgramEndMs;

class ProgramTest : public ProgramFixture
{
protected:
    // Started with args, the program prints a line with `expected` and ends
    // with an error status before it shows its window.
    void ExpectEndBeforeTheWindow(const std::vector<std::string>& args, const char* expected)
    {
        ChildProcess program;
        ASSERT_TRUE(Start(program, args));
        std::vector<std::string> output;
        EXPECT_TRUE(program.WaitForLine(expected, kStartMs, &output)) << args[0];
        EXPECT_NE(0, program.WaitForExit(kEndMs)) << args[0];
        for (const std::string& line : output)
            EXPECT_EQ(std::string::npos, line.find(kShown)) << args[0];
    }
};
} // namespace

TEST_F(ProgramTest, FirstStartShowsTheWindowAndTheKillFileEndsIt)
{
    // A settings file of this version: no question about moving old files.
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n");
    // A kill file in the working folder is not the program's.
    wxFFile(m_work + "/Zelvanor.kill", "wb").Close();

    ChildProcess program;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start(program, {"-l", Utf8(LogFile())}));
    std::vector<std::string> output;
    ASSERT_TRUE(program.WaitForLine(kShown, kStartMs, &output));
    const auto startup =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    RecordProperty("startup_ms", static_cast<int>(startup.count()));
    std::printf("start-up to a visible window: %lld ms\n", static_cast<long long>(startup.count()));
    ASSERT_EQ(2u, output.size());
    EXPECT_EQ("Zelvanor Information: No valid configuration file found. Assuming first start.", output[0]);

    wxFFile(DataDir() + "Zelvanor.kill", "wb").Close();
    EXPECT_EQ(0, program.WaitForExit(kEndMs));
    EXPECT_FALSE(wxFileExists(DataDir() + "Zelvanor.kill")) << "taken away";
    EXPECT_TRUE(wxFileExists(m_work + "/Zelvanor.kill")) << "not looked at";
    ExpectCleanEnd(LogFile());
    EXPECT_TRUE(
        Contains(LogTexts(LogFile()), "Shutting down application due to presence of 'Zelvanor.kill' file."));
    EXPECT_TRUE(ReadText(DataDir() + "Zelvanor.ini").Contains("[Version]")) << "the settings are saved";
    EXPECT_TRUE(wxFileExists(DataDir() + "Zelvanor.config")) << "the item list is saved";
}

TEST_F(ProgramTest, TheEndOfTheSessionEndsItInOrder)
{
    ChildProcess program;
    ASSERT_TRUE(Start(program, {"--logfile=" + Utf8(LogFile())}));
    ASSERT_TRUE(program.WaitForLine(kShown, kStartMs));
    program.Signal(SIGTERM);
    EXPECT_EQ(0, program.WaitForExit(kEndMs));
    ExpectCleanEnd(LogFile());
    const std::vector<wxString> texts = LogTexts(LogFile());
    EXPECT_TRUE(Contains(texts, "Application shut-down initiated; log-off: no, shut-down: yes."));
    EXPECT_TRUE(Contains(texts, "Application close initiated; shut-down/log-off: yes."));
}

TEST_F(ProgramTest, ASecondInstanceIsRefusedUnlessMultiIsGiven)
{
    ChildProcess first;
    ASSERT_TRUE(Start(first, {"-l", Utf8(LogFile("first.log"))}));
    ASSERT_TRUE(first.WaitForLine(kShown, kStartMs));

    ChildProcess second;
    ASSERT_TRUE(Start(second, {"-l", Utf8(LogFile("second.log"))}));
    std::vector<std::string> output;
    EXPECT_TRUE(
        second.WaitForLine("Zelvanor Error: Aborting as another instance of the application is already "
                           "running.",
                           kStartMs, &output));
    EXPECT_NE(0, second.WaitForExit(kEndMs));
    EXPECT_FALSE(wxFileExists(LogFile("second.log"))) << "it never got as far as its log";

    ChildProcess third;
    ASSERT_TRUE(Start(third, {"-m", "-l", Utf8(LogFile("third.log"))}));
    EXPECT_TRUE(third.WaitForLine(kShown, kStartMs));

    third.Signal(SIGTERM);
    EXPECT_EQ(0, third.WaitForExit(kEndMs));
    first.Signal(SIGTERM);
    EXPECT_EQ(0, first.WaitForExit(kEndMs));
    ExpectCleanEnd(LogFile("first.log"));
    ExpectCleanEnd(LogFile("third.log"));
}

// The lock belongs to the files: a start from a cron job or su (no runtime
// folder, another temporary folder) or with another HOME that names the
// same settings file still finds the first one.
TEST_F(ProgramTest, ASecondStartOnTheSameFilesIsRefusedWhateverItsEnvironment)
{
    const wxString home = HomeDir();
    wxString tmp;
    const bool hadTmp = wxGetEnv("TMPDIR", &tmp);
    wxSetEnv("TMPDIR", Dir().SubDir("tmp-first"));
    ChildProcess first;
    ASSERT_TRUE(Start(first, {"-l", Utf8(LogFile("first.log"))}));
    ASSERT_TRUE(first.WaitForLine(kShown, kStartMs));

    const struct
    {
        const char* name;
        const char* home; // another HOME, or null
        bool givenSettings;
    } starts[] = {
        {"no runtime folder, another temporary folder", nullptr, false},
        {"another HOME, the same settings file given", "other-home", true},
    };
    wxUnsetEnv("XDG_RUNTIME_DIR");
    wxSetEnv("TMPDIR", Dir().SubDir("tmp-second"));
    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.name);
        if (start.home != nullptr)
            wxSetEnv("HOME", Dir().SubDir(start.home));
        std::vector<std::string> args = {"-l", Utf8(LogFile("second.log"))};
        if (start.givenSettings)
            args.insert(args.end(), {"-a", Utf8(DataDir() + "Zelvanor.ini")});
        ChildProcess second;
        ASSERT_TRUE(Start(second, args));
        EXPECT_TRUE(second.WaitForLine("Zelvanor Error: Aborting as another instance of the application is "
                                       "already running.",
                                       kStartMs));
        EXPECT_NE(0, second.WaitForExit(kEndMs));
        EXPECT_FALSE(wxFileExists(LogFile("second.log"))) << "it never got as far as its log";
    }
    wxSetEnv("HOME", home);
    if (hadTmp)
        wxSetEnv("TMPDIR", tmp);
    else
        wxUnsetEnv("TMPDIR");

    first.Signal(SIGTERM);
    EXPECT_EQ(0, first.WaitForExit(kEndMs));
    ExpectCleanEnd(LogFile("first.log"));
}

TEST_F(ProgramTest, HelpAndSyntaxErrorsEndTheProgramBeforeItsWindow)
{
    const struct
    {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"-h"}, "Command line options:"},
        {{"--help"}, "  -a, --appcfgfile=<str>"},
        {{"-a"}, "Zelvanor Error: There was a syntax error in the command line."},
        {{"--nonsense"}, "Zelvanor Error: There was a syntax error in the command line."},
    };
    for (const auto& c : cases)
        ExpectEndBeforeTheWindow(c.args, c.expected);
    EXPECT_FALSE(wxFileExists(DataDir() + "Zelvanor.ini")) << "no settings were written";
}

TEST_F(ProgramTest, HelpSyntaxErrorAndTheSecondInstanceSpeakTheChosenLanguage)
{
    // German chosen in the settings, on a system without a German locale.
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Translation]\nEnabled=1\nActive=de_DE\n");
    const std::string before = Utf8(ReadText(DataDir() + "Zelvanor.ini"));
    const struct
    {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"-h"}, "Diese Befehlszeilenhilfe anzeigen"},
        {{"-h"}, "  -a, --appcfgfile=<str>"},
        {{"--nonsense"}, "Zelvanor-Fehler: Die Befehlszeile enthielt einen Syntaxfehler."},
    };
    for (const auto& c : cases)
        ExpectEndBeforeTheWindow(c.args, c.expected);
    EXPECT_EQ(before, Utf8(ReadText(DataDir() + "Zelvanor.ini"))) << "the settings are only read";

    ChildProcess first;
    ASSERT_TRUE(Start(first, {"-l", Utf8(LogFile("first.log"))}));
    ASSERT_TRUE(first.WaitForLine(kShown, kStartMs));
    ChildProcess second;
    ASSERT_TRUE(Start(second, {}));
    EXPECT_TRUE(second.WaitForLine(
        "Zelvanor-Fehler: Abbruch, da bereits eine andere Instanz der Anwendung läuft.", kStartMs));
    EXPECT_NE(0, second.WaitForExit(kEndMs));
    first.Signal(SIGTERM);
    EXPECT_EQ(0, first.WaitForExit(kEndMs));
}

TEST_F(ProgramTest, PathOptionsReachTheSettingsFileGivenByARelativePath)
{
    const wxString given = Dir().SubDir("given") + "/";
    ChildProcess program;
    ASSERT_TRUE(Start(program, {"-a", "rel.ini", "-l", Utf8(LogFile()), "-e", Utf8(given + "tmp/"), "-s",
                                Utf8(given + "h.db"), "-o", Utf8(given + "c.html"), "-p",
                                Utf8(given + "p.html"), "-n", Utf8(given + "m.accel"), "-i",
                                Utf8(given + "ca.crt"), "-c", Utf8(given + "list.config")}));
    ASSERT_TRUE(program.WaitForLine(kShown, kStartMs));
    program.Signal(SIGTERM);
    ASSERT_EQ(0, program.WaitForExit(kEndMs));

    // Read from and written to the working folder, nowhere else.
    EXPECT_FALSE(wxFileExists(DataDir() + "Zelvanor.ini"));
    EXPECT_FALSE(wxFileExists(HomeDir() + "/rel.ini"));
    const wxString ini = ReadText(m_work + "/rel.ini");
    for (const wxString& line :
         {"TempDir=" + given + "tmp/", "StateDB=" + given + "h.db", "HTMLContentLog=" + given + "c.html",
          "HTMLPingLog=" + given + "p.html", "AccelFile=" + given + "m.accel", "CAInfo=" + given + "ca.crt",
          "LogFile=" + LogFile(), wxString("LogFileEnabled=1")})
        EXPECT_TRUE(ini.Contains(line + "\n")) << line;
    EXPECT_TRUE(wxFileExists(given + "list.config")) << "the given item list is the one saved";
}

// An end by the kill file that cannot save the item list (its folder went
// away, as a share does) keeps it beside the settings; the next start says
// so once, in a box, naming the copy; the start after it says nothing.
TEST_F(ProgramTest, TheStartAfterAnEndThatKeptTheListTellsOfTheCopyOnce)
{
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n");
    const wxString lists = Dir().SubDir("lists");
    const wxString listFile = lists + "/list.config";
    const std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\">\n"
                             "  <Page guid=\"00000000-00000000-00000000-0000000A\" description=\"A page\">"
                             "http://127.0.0.1:9/a</Page>\n</ZelvanorConfig>\n";
    ASSERT_TRUE(WriteFileBytes(listFile, list));
    const auto args = [&](const char* log) {
        return std::vector<std::string>{"-l", Utf8(LogFile(log)), "-c", Utf8(listFile)};
    };
    const char* const kTold =
        "Zelvanor Warning: The item list could not be saved when the program last ended";

    ChildProcess first;
    ASSERT_TRUE(Start(first, args("first.log")));
    ASSERT_TRUE(first.WaitForLine(kShown, kStartMs));
    ASSERT_TRUE(wxFileName::Rmdir(lists, wxPATH_RMDIR_RECURSIVE));
    EXPECT_EQ(0, EndByKillFile(first));
    const wxString kept = wxFindFirstFile(DataDir() + "list.config.unsaved-*", wxFILE);
    ASSERT_FALSE(kept.empty()) << "the list was kept beside the settings";
    EXPECT_TRUE(ReadText(kept).Contains("A page"));

    // The share is back with the list as it was before.
    ASSERT_TRUE(wxFileName::Mkdir(lists, 0700));
    ASSERT_TRUE(WriteFileBytes(listFile, list));
    const struct
    {
        const char* start;
        const char* log;
        bool told;
    } starts[] = {{"the next start", "next.log", true}, {"the start after it", "after.log", false}};
    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.start);
        ChildProcess program;
        ASSERT_TRUE(Start(program, args(start.log)));
        std::vector<std::string> output;
        ASSERT_TRUE(program.WaitForLine(kShown, kStartMs, &output));
        std::vector<std::string> told;
        for (const std::string& line : output)
            if (line.find(kTold) != std::string::npos)
                told.push_back(line);
        if (start.told)
        {
            ASSERT_EQ(1u, told.size());
            EXPECT_NE(std::string::npos, told[0].find("kept as '" + Utf8(kept) + "'")) << told[0];
        }
        else
            EXPECT_TRUE(told.empty()) << told[0];
        EXPECT_EQ(0, EndByKillFile(program));
        EXPECT_TRUE(Contains(LogTexts(LogFile(start.log)), "Config file '" + listFile + "' loaded."));
    }
    EXPECT_FALSE(ReadText(DataDir() + "Zelvanor.ini").Contains("UnsavedListCopy")) << "nothing stays stored";
}

// HOME names a folder with letters beyond ASCII that is not the account's
// home; the program runs under the C locale. It finds its settings and list
// there (no first start), watches the kill file there and saves there.
TEST_F(ProgramTest, AHomeWithLettersBeyondAsciiIsTheHomeUnderTheCLocale)
{
    const wxString home = Dir().SubDir(wxString::FromUTF8("Hôme-Jürgen-家"));
    const wxString data = home + "/.Zelvanor/";
    ASSERT_TRUE(wxFileName::Mkdir(data, 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(
        WriteFileBytes(data + "Zelvanor.ini", "[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n"));
    ASSERT_TRUE(
        WriteFileBytes(data + "Zelvanor.config",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZelvanorConfig version=\"1.4\"/>\n"));
    ChildProcess program;
    {
        const ScopedEnv homeEnv("HOME", home.utf8_str());
        const ScopedEnv locale("LC_ALL", "C");
        ASSERT_TRUE(Start(program, {"-l", Utf8(LogFile())}));
    }
    std::vector<std::string> output;
    ASSERT_TRUE(program.WaitForLine(kShown, kStartMs, &output));
    for (const std::string& line : output)
        EXPECT_EQ(std::string::npos, line.find("Assuming first start")) << line;
    ASSERT_TRUE(wxFFile(data + "Zelvanor.kill", "wb").Close());
    EXPECT_EQ(0, program.WaitForExit(kEndMs)) << "ended by the kill file in that home";
    ExpectCleanEnd(LogFile());
    EXPECT_TRUE(Contains(LogTexts(LogFile()), "Default data path: '" + data + "'"));
    EXPECT_TRUE(ReadText(data + "Zelvanor.ini").Contains("[Layout]")) << "the settings are saved there";
}
