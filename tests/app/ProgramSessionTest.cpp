// The real program in a desktop's session and on a display that ends, as a
// log-out ends them: a session manager (the tests' own, on libSM's manager
// side) that saves for a shut-down and then ends the session, one that
// calls the shut-down off, and a display server that ends under the
// program. Each time the results of "Check all" are in the saved item list
// and the history is whole.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include "BatchOnScreen.h"
#include "ChildProcess.h"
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
    // session of m_manager when inSession; the number of its client there,
    // once the session's first save was answered (empty: it joined none).
    // moreSettings: as BatchOnScreen::StartProgram takes them.
    std::string Start(BatchOnScreen& batch, int items, bool inSession,
                      const std::string& moreSettings = std::string())
    {
        EXPECT_FALSE(m_manager.Address().empty()) << "the session manager did not start";
        EXPECT_EQ("", batch.StartScreen());
        {
            const SessionManagerVariable variable(inSession ? m_manager.Address() : std::string());
            // No automatic save of the list meanwhile.
            EXPECT_EQ("", batch.StartProgram(items, false, "ConfigSave=120\n", moreSettings));
        }
        if (!inSession)
            return std::string();
        const std::string number = m_manager.ClientOf("/zelvanor", kProgramStartMs);
        if (number.empty())
            return number;
        EXPECT_EQ("save-done " + number + " 1", m_manager.WaitFor("save-done " + number, kProgramStartMs));
        EXPECT_EQ("property " + number + " RestartStyleHint 3",
                  m_manager.WaitFor("property " + number + " RestartStyleHint", kEffectMs))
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

    // The desktop's log-out asks: saved and answered at once, the person
    // never asked.
    void SaveForShutdown(const std::string& number)
    {
        ASSERT_TRUE(m_manager.Send("save both 1 any 0"));
        EXPECT_EQ("save-done " + number + " 1", m_manager.WaitFor("save-done " + number, kProgramEndMs));
        EXPECT_FALSE(m_manager.Reported("interact-request")) << "the person was asked";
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
