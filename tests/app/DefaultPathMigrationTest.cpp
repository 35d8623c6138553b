// The one-time move of an old layout's files into the data folder: the
// question, what moves and what stays, the settings that follow, the history
// database that goes on working at its new place, and failed moves.
#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include "AppConfigManager.h"
#include "DefaultPathMigration.h"
#include "LogCapture.h"
#include "LogManager.h"
#include "StateDB.h"
#include "StateEntry.h"
#include "StateLogger.h"
#include "WindowTest.h"

namespace
{
// Serves both as the start of file names that the move recognises and as the key of a row in the
// history.
const char* const kMigrationGuid = "0A1B2C3D-00000001-DEADBEEF-12345678";

class DefaultPathMigrationTest : public WindowTest
{
protected:
    // Both folders end in a separator, because the tests append bare file names to them.
    void SetUp() override
    {
        WindowTest::SetUp();
        m_old = Dir().SubDir("old") + wxFILE_SEP_PATH;
        m_data = Dir().SubDir("data") + wxFILE_SEP_PATH;
    }

    // The history is closed before the base class takes its services down. Asking HasInstance
    // first keeps Instance() from making a logger just to switch it off.
    void TearDown() override
    {
        if (StateLogger::HasInstance())
            StateLogger::Instance()->EnableStateDB(false);
        WindowTest::TearDown();
    }

    // The list path goes in and out: after a successful move it names the file in m_data,
    // otherwise it is unchanged. The other paths are only read; their new places are found in the
    // settings.
    bool Migrate(wxString& list, const wxString& db = wxString(), const wxString& html = wxString(),
                 const wxString& log = wxString())
    {
        return MigrateDefaultPaths(nullptr, m_data, m_old, db, html, log, list);
    }

    wxString m_old, m_data;
};
} // namespace

TEST_F(DefaultPathMigrationTest, NoMovesNothingAndAsksNothingMore)
{
    ASSERT_TRUE(WriteFileBytes(m_old + "Zelvanor.config", "<list/>"));
    wxString list = m_old + "Zelvanor.config";
    // Answers are queued before the call, because the question is asked and answered inside it.
    desktop->MessageAnswer(wxNO);
    // Declining is not a failure: the result is true, and the single message below shows that no
    // completion notice follows.
    EXPECT_TRUE(Migrate(list));
    EXPECT_EQ(m_old + "Zelvanor.config", list);
    EXPECT_TRUE(wxFileExists(m_old + "Zelvanor.config"));
    ASSERT_EQ(1u, desktop->messages.size());
    EXPECT_EQ("Zelvanor Question", desktop->messages[0].caption);
    // No is the preselected button, so a hasty Enter moves nothing.
    EXPECT_TRUE(desktop->messages[0].style & wxNO_DEFAULT);
}

TEST_F(DefaultPathMigrationTest, YesMovesTheOldLayoutOnceAndTheSettingsFollow)
{
    const wxString guid = kMigrationGuid;
    // Each row says whether the file is expected to move. The first five are found by their names
    // in the old folder or left there; the last three are covered by the paths handed to Migrate.
    const struct
    {
        wxString name;
        bool moves;
    } files[] = {
        {guid + ".2026-01-02_03-04-05.17.log", true},
        {guid + ".tag_error.dump", true}, // matches two lists, moved once
        {"Zelvanor.json_error.dump", true},
        {"core.dump", false},      // not a file the program makes
        {guid + ".old", false},    // content files are not part of the move
        {"Zelvanor.html", true},   // HTML content log
        {"Zelvanor.log", true},    // log file
        {"Zelvanor.config", true}, // item list file
    };
    // Each file holds its own name, so a mix-up of contents would show.
    for (const auto& file : files)
        ASSERT_TRUE(WriteFileBytes(m_old + file.name, "content of " + std::string(file.name.utf8_str())));
    // A file of the same name already waits at the target; the moved list must take its place.
    ASSERT_TRUE(WriteFileBytes(m_data + "Zelvanor.config", "replaced"));
    // Set beforehand to show that changing the log file's path does not switch the log file off.
    settings->Config()->Write("/Log/LogFileEnabled", true);

    LogCapture log;
    desktop->MessageAnswer(wxYES);
    // The second answer is for the completion message that follows the question.
    desktop->MessageAnswer(wxOK);
    wxString list = m_old + "Zelvanor.config";
    EXPECT_TRUE(Migrate(list, wxString(), m_old + "Zelvanor.html", m_old + "Zelvanor.log"));

    for (const auto& file : files)
    {
        // With the next line this demands that each file is in exactly one of the two folders:
        // neither lost nor left as a second copy.
        EXPECT_EQ(file.moves, wxFileExists(m_data + file.name)) << file.name;
        EXPECT_EQ(!file.moves, wxFileExists(m_old + file.name)) << file.name;
    }
    EXPECT_EQ("content of Zelvanor.config", ReadFileBytes(m_data + "Zelvanor.config"));
    EXPECT_EQ(m_data + "Zelvanor.config", list);
    AppConfigManager* store = settings->Store();
    EXPECT_EQ(m_data + "Zelvanor.html", store->GetHTMLContentLogPath());
    EXPECT_EQ(m_data + "Zelvanor.log", store->GetLogFilePath());
    EXPECT_TRUE(store->GetLogFileEnabled());
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("Migration successfully completed.", desktop->messages[1].message);
    wxArrayString leftovers;
    // Temporary names begin with a dot, so without wxDIR_HIDDEN the search would pass over them
    // and prove nothing.
    wxDir::GetAllFiles(m_data, &leftovers, ".zvn-move-*", wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_TRUE(leftovers.empty());
}

TEST_F(DefaultPathMigrationTest, HistoryDatabaseMovesWhileOpenAndKeepsRecording)
{
    const wxString oldDb = m_old + "Zelvanor.db";
    settings->Config()->Write("/Log/StateDBEnabled", true);
    ASSERT_TRUE(settings->Store()->SetLogStateDBPath(oldDb, false));
    // Opens the database at its old place, so that the move meets a file in use.
    ASSERT_TRUE(StateLogger::Instance()->EnableStateDB(true));
    StateEntry before;
    before.guid = kMigrationGuid;
    before.address = "http://127.0.0.1/a";
    // The temporary lock ends with this statement, so it is not held while the migration runs.
    ASSERT_TRUE(StateDB::Lock()->AddOrUpdateItem(before));

    desktop->MessageAnswer(wxYES);
    desktop->MessageAnswer(wxOK);
    wxString list;
    EXPECT_TRUE(Migrate(list, oldDb));

    EXPECT_FALSE(wxFileExists(oldDb));
    EXPECT_EQ(m_data + "Zelvanor.db", settings->Store()->GetLogStateDBPath());
    // Recorded after the move without switching the history on again: the migration itself must
    // have reopened it at the new path.
    StateEntry after;
    after.guid = "FFFFFFFF-00000002-00000003-00000004";
    after.address = "http://127.0.0.1/b";
    {
        StateDB::Lock db;
        ASSERT_TRUE(db->IsAvailable());
        ASSERT_TRUE(db->AddOrUpdateItem(after));
    }
    // Closed and opened again from the new file: both rows are there.
    StateLogger::Instance()->EnableStateDB(false);
    EXPECT_FALSE(wxFileExists(oldDb)) << "nothing wrote to the old place";
    ASSERT_TRUE(StateLogger::Instance()->EnableStateDB(true));
    // The row from before shows that the contents came along, the row from after that recording
    // went on in the moved file.
    wxArrayString guids;
    ASSERT_TRUE(StateDB::Lock()->GetGuids(guids));
    EXPECT_NE(wxNOT_FOUND, guids.Index(before.guid));
    EXPECT_NE(wxNOT_FOUND, guids.Index(after.guid));
}

// Two reasons to stay, in one run: the log file is marked portable, and the HTML log is already in
// the data folder. Having nothing to move still counts as a completed migration.
TEST_F(DefaultPathMigrationTest, PortableAndAlreadyMigratedFilesStay)
{
    settings->Config()->Write("/Log/LogFilePortable", true);
    ASSERT_TRUE(WriteFileBytes(m_old + "Zelvanor.log", "log"));
    ASSERT_TRUE(WriteFileBytes(m_data + "Zelvanor.html", "html"));
    desktop->MessageAnswer(wxYES);
    desktop->MessageAnswer(wxOK);
    wxString list;
    EXPECT_TRUE(Migrate(list, wxString(), m_data + "Zelvanor.html", m_old + "Zelvanor.log"));
    EXPECT_TRUE(wxFileExists(m_old + "Zelvanor.log"));
    EXPECT_TRUE(wxFileExists(m_data + "Zelvanor.html"));
    EXPECT_EQ("Migration successfully completed.", desktop->messages.back().message);
}

TEST_F(DefaultPathMigrationTest, AFileIsNeverMovedOntoItself)
{
    // The temporary folder is the data folder: a dump there stays intact.
    ASSERT_TRUE(WriteFileBytes(m_data + "Zelvanor.tag_error.dump", "dump"));
    wxString target;
    // Asked directly, the move reports this case as a result of its own; the migration below then
    // meets the same file with one folder as both source and target.
    EXPECT_EQ(FileMoveResult::AlreadyThere,
              MoveFileIntoFolder(m_data + "Zelvanor.tag_error.dump", m_data, target));
    desktop->MessageAnswer(wxYES);
    desktop->MessageAnswer(wxOK);
    wxString list;
    EXPECT_TRUE(MigrateDefaultPaths(nullptr, m_data, m_data, wxString(), wxString(), wxString(), list));
    EXPECT_EQ("dump", ReadFileBytes(m_data + "Zelvanor.tag_error.dump"));
}

TEST_F(DefaultPathMigrationTest, AFailedMoveKeepsTheOriginalAndSaysSo)
{
    ASSERT_TRUE(WriteFileBytes(m_old + "Zelvanor.config", "list"));
    // A folder in the target's place: the copy cannot take it over.
    ASSERT_TRUE(wxMkdir(m_data + "Zelvanor.config"));
    // The file inside shows afterwards that the blocking folder was neither replaced nor emptied.
    ASSERT_TRUE(WriteFileBytes(m_data + "Zelvanor.config/inside", "kept"));
    LogCapture log;
    desktop->MessageAnswer(wxYES);
    desktop->MessageAnswer(wxOK);
    wxString list = m_old + "Zelvanor.config";
    // After a failure the list path must go on naming the old file, the only place where the list
    // exists.
    EXPECT_FALSE(Migrate(list));
    EXPECT_EQ(m_old + "Zelvanor.config", list);
    EXPECT_EQ("list", ReadFileBytes(m_old + "Zelvanor.config"));
    EXPECT_EQ("kept", ReadFileBytes(m_data + "Zelvanor.config/inside"));
    wxArrayString leftovers;
    wxDir::GetAllFiles(m_data, &leftovers, ".zvn-move-*", wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_TRUE(leftovers.empty()) << "no partial copy left behind";
    EXPECT_EQ("Zelvanor Warning", desktop->messages.back().caption);
    EXPECT_TRUE(log.Contains("Could not move '" + m_old + "Zelvanor.config'", LOG_LEVEL_YELLOW));
}

// Three lines cover three moments: already in the file, still queued when the move starts, and
// added after it. All must end up in the new file.
TEST_F(DefaultPathMigrationTest, TheLogWindowWritesOnIntoTheMovedLogFile)
{
    const wxString oldLog = m_old + "Zelvanor.log";
    ASSERT_TRUE(settings->Store()->SetLogFileEnabledAndPath(true, oldLog));
    // A manager left from earlier would keep the sink it was made with. Deleting it lets the next
    // Instance() start with the factory and log path set here.
    if (LogManager::HasInstance())
        delete LogManager::Instance();
    const LogManager::SinkFactory previous = LogManager::SetSinkFactory(nullptr); // the real log window
    LogManager* log = LogManager::Instance();
    log->AddLog("written before the move");
    log->Flush();
    // Left without a flush on purpose, so that the move starts while a line is pending.
    log->AddLog("queued when the move starts");

    desktop->MessageAnswer(wxYES);
    desktop->MessageAnswer(wxOK);
    wxString list;
    EXPECT_TRUE(Migrate(list, wxString(), wxString(), oldLog));
    log->AddLog("written after the move");
    log->Flush();

    const std::string text = ReadFileBytes(m_data + "Zelvanor.log");
    for (const char* line :
         {"written before the move", "queued when the move starts", "written after the move"})
        EXPECT_NE(std::string::npos, text.find(line)) << line << " in:\n" << text;
    // A writer still holding the old path would have made this file again.
    EXPECT_FALSE(wxFileExists(oldLog)) << "nothing was written to the old place";

    // The real log window goes first, and the earlier factory is put back last, so that later
    // tests get their own sink again.
    delete LogManager::Instance();
    wxTheApp->ProcessIdle(); // the log window's deferred destruction
    LogManager::SetSinkFactory(previous);
}
