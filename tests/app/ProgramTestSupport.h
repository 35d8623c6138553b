// What the tests of the real program share: the fixture that starts the
// `zelvanor` binary as a child with a fresh HOME, unattended (its message
// boxes written to its output and answered with their default button) and
// with a short kill-file poll, and readers for the files it leaves behind.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "ChildProcess.h"
#include "TestEnvironment.h"
#include "TestLimits.h"

namespace program_test
{
inline const char* const kProgramShown = "Zelvanor: main window shown";

std::string Utf8(const wxString& text);
wxString ReadText(const wxString& path);
// The numbered lines of a log file, without their number and time.
std::vector<wxString> LogTexts(const wxString& path);
bool Contains(const std::vector<wxString>& texts, const wxString& text);
// Polls what the child does (a file it writes, a request it sends) until the
// condition holds; the child's progress is real time, no seam can move it.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);
// The content checks that came back, by their lines in the log file.
size_t CheckResults(const wxString& logFile);
// The items of a saved list that hold a check's result; -1 when the list
// cannot be read.
long CheckedItems(const wxString& listFile);
// One value of a query on a history database, as text; empty when there is
// none. The file is only read.
std::string HistoryValue(const wxString& dbFile, const char* sql);
// The windows `xdotool search` finds with these arguments on the display the
// environment names, by number. The search walks every window of the
// display, and one that goes away meanwhile (a menu, a tip, a frame of the
// window manager) ends xdotool with the display library's error and nothing
// found: such a walk says nothing of the windows searched for, and is made
// again.
std::vector<std::string> SearchWindows(const std::vector<std::string>& args);

class ProgramFixture : public ZvnTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings file the program finds in its data folder.
    void WriteSettings(const std::string& content);
    // Starts the program in the test's working folder. With `ignored` (the
    // shell's names of signals, "HUP INT") it starts with those ignored, as
    // `nohup` or a shell script's background job starts it.
    bool Start(ChildProcess& child, const std::vector<std::string>& args, const std::string& ignored = "");
    // Creates the kill file and waits for the program to end; its status.
    int EndByKillFile(ChildProcess& child);

    wxString LogFile(const char* name = "run.log") const { return Dir().File(name); }

    // The log ends with the farewell, every thread was deleted.
    static void ExpectCleanEnd(const wxString& logFile);

    wxString m_work;

private:
    bool m_hadRuntime = false;
    wxString m_runtime;
    bool m_hadSession = false;
    wxString m_session;
};
} // namespace program_test
