/*
 * Starts the real program as a child process and reads back what it leaves on disk. The fixture
 * changes the environment and working folder of the test's own process, because the child inherits
 * them, and puts the desktop's own variables back afterwards. The log readers build on each other:
 * ReadText decodes the file, LogTexts cuts it down to messages, and CheckResults and
 * ExpectCleanEnd judge those. Readers answer with an empty value or -1 when there is nothing to
 * read, so they can be polled through WaitFor.
 */
#include "ProgramTestSupport.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <sqlite3.h>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "ConfigItem.h"
#include "ConfigManager.h"
#include "DaemonProcess.h"
#include "FileNames.h"
#include "ToolkitMessages.h"

namespace program_test
{
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

wxString ReadText(const wxString& path)
{
    // Read to the end without asking for the length first: the program may
    // be writing or replacing the file at that moment.
    std::ifstream file(FileNames::Native(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Bytes that are not valid UTF-8, such as a character only half written, make the whole text
    // empty, just as a missing file does.
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

std::vector<wxString> LogTexts(const wxString& path)
{
    std::vector<wxString> texts;
    // The '\0' turns off wxSplit's escape character, so backslashes in a message survive. "000012:
    // [10:20:30]: Ready" has its colon at index 6; AfterFirst leaves ": Ready" and Mid(2) "Ready".
    // Lines of another shape, such as the further lines of a long message, are dropped.
    for (const wxString& line : wxSplit(ReadText(path), '\n', '\0'))
        if (line.size() > 8 && line[6] == ':' && line.Contains("]: "))
            texts.push_back(line.AfterFirst(']').Mid(2));
    return texts;
}

bool Contains(const std::vector<wxString>& texts, const wxString& text)
{
    // Matches a whole message, not a part of one.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return PollUntil(condition, timeoutMs);
}

size_t CheckResults(const wxString& logFile)
{
    const std::vector<wxString> texts = LogTexts(logFile);
    return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                             [](const wxString& text)
                                             { return text.StartsWith("Download success for '"); }));
}

long CheckedItems(const wxString& listFile)
{
    ConfigManager saved;
    if (!saved.ReadConfig(listFile))
        return -1;
    long checked = 0;
    for (size_t i = 0; i < saved.GetCount(); ++i)
        checked += saved.GetItemAt(i).checksum != 0 ? 1 : 0;
    return checked;
}

std::vector<std::string> SearchWindows(const std::vector<std::string>& args)
{
    // After the script, "xdotool" fills $0 and the search arguments become $1 onwards. Errors are
    // merged into the output because the loop below recognises a broken walk by its error line.
    std::vector<std::string> shellArgs = {"-c", "exec xdotool search \"$@\" 2>&1", "xdotool"};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    std::vector<std::string> found;
    // The windows settle within a few walks.
    for (int tries = 0; tries < 20; ++tries)
    {
        // Drops the numbers a broken walk printed before it failed.
        found.clear();
        bool broken = false;
        ChildProcess tool;
        if (!tool.Start(FindProgram("sh"), shellArgs))
            return found;
        for (std::string line; tool.ReadLine(line, HangMs(1000));)
        {
            if (line.rfind("X Error of failed request", 0) == 0)
                broken = true;
            else if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                found.push_back(line);
        }
        tool.WaitForExit(10000);
        // A walk without an X error counts even if it found nothing, so "no such window" is
        // answered without further tries.
        if (!broken)
            break;
    }
    return found;
}

std::string HistoryValue(const wxString& dbFile, const char* sql)
{
    std::string value;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbFile.utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
        {
            // SQL NULL comes back as a null pointer, which std::string must not be given. The text
            // belongs to the statement, so it is copied before the finalize.
            if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
                value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            sqlite3_finalize(statement);
        }
    }
    // Needed after a failed open too, since SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return value;
}

void ProgramFixture::SetUp()
{
    ZvnTest::SetUp();
    m_hadRuntime = wxGetEnv("XDG_RUNTIME_DIR", &m_runtime);
    // The lock of the programs started here lives in the test's folder.
    wxSetEnv("XDG_RUNTIME_DIR", Dir().SubDir("run"));
    wxSetEnv("ZELVANOR_UNATTENDED", "1");
    wxSetEnv("ZELVANOR_KILL_FILE_INTERVAL_MS", "200");
    // The programs started here join no desktop session the test runs in
    // (a test that wants one names its own).
    m_hadSession = wxGetEnv("SESSION_MANAGER", &m_session);
    wxUnsetEnv("SESSION_MANAGER");
    m_work = Dir().SubDir("work");
}

void ProgramFixture::TearDown()
{
    wxUnsetEnv("ZELVANOR_UNATTENDED");
    wxUnsetEnv("ZELVANOR_KILL_FILE_INTERVAL_MS");
    if (m_hadSession)
        wxSetEnv("SESSION_MANAGER", m_session);
    if (m_hadRuntime)
        wxSetEnv("XDG_RUNTIME_DIR", m_runtime);
    else
        wxUnsetEnv("XDG_RUNTIME_DIR");
    ZvnTest::TearDown();
}

void ProgramFixture::WriteSettings(const std::string& content)
{
    // "wb" empties the file first, so each call replaces all earlier settings.
    wxFFile file(DataDir() + "Zelvanor.ini", "wb");
    file.Write(content.data(), content.size());
}

bool ProgramFixture::Start(ChildProcess& child, const std::vector<std::string>& args,
                           const std::string& ignored)
{
    const wxString before = wxGetCwd();
    wxSetWorkingDirectory(m_work);
    // What its toolkit complains of fails the test.
    child.SetErrorFile(ToolkitMessages::ProgramErrorFile());
    bool started = false;
    if (ignored.empty())
        started = child.Start(ZVN_PROGRAM, args);
    else
    {
        // `trap ''` has the shell ignore them, and its exec hands that on.
        std::vector<std::string> shell = {"-c", "trap '' " + ignored + "; exec \"$0\" \"$@\"", ZVN_PROGRAM};
        // With "HUP INT" the script reads: trap '' HUP INT; exec "$0" "$@". The program is $0 and
        // these are its arguments. The exec keeps the process id, so signals and the exit status
        // are the program's own, not a shell's.
        shell.insert(shell.end(), args.begin(), args.end());
        started = child.Start("/bin/sh", shell);
    }
    wxSetWorkingDirectory(before);
    return started;
}

int ProgramFixture::EndByKillFile(ChildProcess& child)
{
    wxFFile(DataDir() + "Zelvanor.kill", "wb").Close();
    return child.WaitForExit(kProgramEndMs);
}

void ProgramFixture::ExpectCleanEnd(const wxString& logFile)
{
    const std::vector<wxString> texts = LogTexts(logFile);
    // Ends this function before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(texts.empty()) << logFile;
    EXPECT_EQ("Destroying LogManager. Good bye.", texts.back());
    EXPECT_TRUE(Contains(texts, "All threads have been successfully deleted."));
    for (const wxString& text : texts)
        EXPECT_FALSE(text.Contains("could not be deleted")) << text;
}
} // namespace program_test
