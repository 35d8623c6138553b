// The real program in a desktop's session and on a display that ends, as a
// log-out ends them: a session manager (the tests' own, on libSM's manager
// side) that saves for a shut-down and then ends the session, one that
// calls the shut-down off, and a display server that ends under the
// program. Each time the results of "Check all" are in the saved item list
// and the history is whole.
#include <algorithm>
#include <string>
#include <vector>

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include "BatchOnScreen.h"
#include "ChildProcess.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "CrcMarker.h"
#include "LoopbackServer.h"
#include "ProgramTestSupport.h"
#include "TestSessionManager.h"
#include "WxPrinters.h"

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

// The checks that came back, by their log lines.
size_t Results(const wxString& logFile)
{
    const std::vector<wxString> texts = LogTexts(logFile);
    return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                             [](const wxString& text)
                                             { return text.StartsWith("Download success for '"); }));
}

// The items of the saved list that hold a check's result; -1 when the list
// cannot be read.
long CheckedInList(const wxString& path)
{
    ConfigManager saved;
    if (!saved.ReadConfig(path))
        return -1;
    long checked = 0;
    for (size_t i = 0; i < saved.GetCount(); ++i)
        checked += saved.GetItemAt(i).checksum != 0 ? 1 : 0;
    return checked;
}

// One value of a query on the database file, as text.
std::string QueryValue(const wxString& path, const char* sql)
{
    std::string value;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
        {
            if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr)
                value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    return value;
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
    // The program on a screen of its own in the session of m_manager, its
    // pages slow (each comes in pieces, a tenth of a second apart), so that
    // "Check all" is still under way when the session ends; the number of
    // its client in the session, once the session's first save was
    // answered.
    std::string StartInSession(BatchOnScreen& batch, int items)
    {
        EXPECT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
        EXPECT_EQ("", batch.StartScreen());
        {
            const SessionManagerVariable variable(m_manager.Address());
            EXPECT_EQ("", batch.StartProgram(items));
        }
        for (int n = 1; n <= items; ++n)
            batch.Server().Script("/page/" + std::to_string(n),
                                  ScriptedResponse::Text("<html><body><p>Article " + std::to_string(n) +
                                                             " of a slow server</p></body></html>",
                                                         "text/html; charset=utf-8")
                                      .Slow(16, 100));
        const std::string number = m_manager.ClientOf("/zelvanor", kProgramStartMs);
        if (number.empty())
            return number;
        EXPECT_EQ("save-done " + number + " 1", m_manager.WaitFor("save-done " + number, kProgramStartMs));
        EXPECT_EQ("property " + number + " RestartStyleHint 3",
                  m_manager.WaitFor("property " + number + " RestartStyleHint", kEffectMs))
            << "never started again by the session manager";
        return number;
    }

    // "Check all" under way: some results came, not all.
    void CheckSome(BatchOnScreen& batch, size_t items)
    {
        ASSERT_EQ("", batch.CheckAll());
        ASSERT_TRUE(WaitFor([&] { return Results(batch.LogFile()) >= 3; }, kProgramStartMs))
            << "no check ended";
        ASSERT_LT(Results(batch.LogFile()), items) << "the checks went on when the session ended";
    }

    // The desktop's log-out asks: saved and answered at once, the person
    // never asked.
    void SaveForShutdown(const std::string& number)
    {
        ASSERT_TRUE(m_manager.Send("save both 1 any 0"));
        EXPECT_EQ("save-done " + number + " 1", m_manager.WaitFor("save-done " + number, kProgramEndMs));
        EXPECT_FALSE(m_manager.Reported("interact-request")) << "the person was asked";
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
    const std::string number = StartInSession(batch, kItems);
    ASSERT_FALSE(number.empty()) << "the program did not join the session";
    CheckSome(batch, kItems);

    const size_t beforeQuery = Results(batch.LogFile());
    SaveForShutdown(number);
    const wxString list = m_work + "/items.config";
    EXPECT_GE(CheckedInList(list), static_cast<long>(beforeQuery)) << "saved when the log-out asked";
    EXPECT_TRUE(WholeFile(list, CRC_MARKER_XML));
    EXPECT_TRUE(WholeFile(DataDir() + "Zelvanor.ini", CRC_MARKER_INI));

    const size_t beforeEnd = Results(batch.LogFile());
    ASSERT_TRUE(m_manager.Send("die"));
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
    EXPECT_EQ(0, batch.Program().EndSignal());
    EXPECT_EQ("closed " + number, m_manager.WaitFor("closed " + number, kEffectMs)) << "left the session";
    ExpectCleanEnd(batch.LogFile());
    const std::vector<wxString> texts = LogTexts(batch.LogFile());
    EXPECT_TRUE(Contains(texts, kQueried));
    EXPECT_TRUE(Contains(texts, kSessionClose));
    EXPECT_GE(CheckedInList(list), static_cast<long>(beforeEnd)) << "every result that came is saved";
}

// A shut-down called off (another program's user said no): the program
// goes on checking, and the log-out that comes later ends it in order.
TEST_F(ProgramSessionTest, ACancelledShutDownLeavesTheProgramChecking)
{
    constexpr int kItems = 60;
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    const std::string number = StartInSession(batch, kItems);
    ASSERT_FALSE(number.empty()) << "the program did not join the session";
    CheckSome(batch, kItems);

    SaveForShutdown(number);
    ASSERT_TRUE(m_manager.Send("cancel"));
    ASSERT_TRUE(WaitFor([&] { return Contains(LogTexts(batch.LogFile()), kCalledOff); }, kProgramEndMs));
    const size_t requests = batch.Server().RequestCount();
    const size_t results = Results(batch.LogFile());
    EXPECT_TRUE(WaitFor([&] { return batch.Server().RequestCount() >= requests + 3; }, kProgramStartMs))
        << "the checks go on";
    EXPECT_TRUE(WaitFor([&] { return Results(batch.LogFile()) >= results + 3; }, kProgramStartMs))
        << "their results come";
    EXPECT_EQ(-1, batch.Program().WaitForExit(0)) << "the program runs";

    SaveForShutdown(number);
    ASSERT_TRUE(m_manager.Send("die"));
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
    ExpectCleanEnd(batch.LogFile());
    EXPECT_TRUE(Contains(LogTexts(batch.LogFile()), kSessionClose));
}

// The display ends under the program after "Check all" (as a display
// manager ends it after the session, or a shut-down that ends every process
// at once): the results are in the saved list, the history is whole and
// closed, the log tells what happened, and no file is left half written.
// (The program once died with the display at once, with status 1: the list
// as it was before the start, nothing in the log.)
TEST_F(ProgramSessionTest, TheDisplayEndingAfterABatchLosesNothing)
{
    constexpr int kItems = 12;
    const wxString history = m_work + "/history.db";
    BatchOnScreen batch(ZVN_PROGRAM, DataDir(), m_work);
    ASSERT_EQ("", batch.StartScreen());
    ASSERT_EQ("", batch.StartProgram(kItems, false, "ConfigSave=120\n",
                                     "[Log]\nStateDBEnabled=1\nStateDB=" + Utf8(history) + "\n"));
    ASSERT_EQ("", batch.CheckAll());
    ASSERT_TRUE(
        WaitFor([&] { return Results(batch.LogFile()) == static_cast<size_t>(kItems); }, kProgramStartMs))
        << "the batch did not end";
    // The last result reached the list and the history: the log shows it
    // after the window took it.
    ASSERT_TRUE(WaitFor(
        [&] { return QueryValue(history, "select count(*) from zvn_stats;") == std::to_string(kItems); },
        kProgramStartMs))
        << "the history did not get every check";

    batch.EndScreen();
    EXPECT_EQ(0, batch.Program().WaitForExit(kProgramEndMs));
    EXPECT_EQ(0, batch.Program().EndSignal());
    const std::vector<wxString> texts = LogTexts(batch.LogFile());
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(Contains(texts, kDisplayLost));
    EXPECT_EQ(kEndedWithoutDisplay, texts.back());

    const wxString list = m_work + "/items.config";
    EXPECT_EQ(kItems, CheckedInList(list)) << "every result is saved";
    EXPECT_TRUE(WholeFile(list, CRC_MARKER_XML));
    EXPECT_TRUE(WholeFile(DataDir() + "Zelvanor.ini", CRC_MARKER_INI));
    // Before the test's own reading opens it again.
    EXPECT_FALSE(wxFileExists(history + "-wal")) << "the database was closed";
    EXPECT_EQ("ok", QueryValue(history, "pragma integrity_check;"));
    EXPECT_EQ(std::to_string(kItems), QueryValue(history, "select count(*) from zvn_stats;"));
    // Nothing of a write that was cut off.
    wxArrayString files;
    wxDir::GetAllFiles(m_work, &files);
    wxDir::GetAllFiles(DataDir(), &files);
    for (const wxString& file : files)
        EXPECT_FALSE(file.Contains(".tmp")) << file;
}
