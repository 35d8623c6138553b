// The state logger: switching the history on and off, recording finished
// checks, queuing HTML-log requests (interval, replacement, alternation), the
// writer thread's reports, and its end when the logger goes.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "ConfigItem.h"
#include "EventPump.h"
#include "HistoryTestSupport.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "LogManager.h"
#include "StateDB.h"
#include "StateLogger.h"
#include "StateLoggerTestPeer.h"
#include "WxPrinters.h"

namespace
{
// The monitoring engine's job types.
const int kContentJob = 1;
const int kPingJob = 2;

const wxString kGuid = "{5E6F7081-0000-4000-8000-000000000001}";

class StateLoggerTest : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        settings = std::make_unique<LoadedSettings>();
        log = std::make_unique<LogCapture>();
        Config()->Write("/Log/StateDB", DbPath());
        Config()->Write("/Log/HTMLContentLog", Dir().File("content.html"));
        Config()->Write("/Log/HTMLPingLog", Dir().File("ping.html"));
        logger = StateLogger::Instance();
        logger->SetClock([this] { return now; });
    }

    void TearDown() override
    {
        delete logger;
        log.reset();
        settings.reset();
        HistoryTest::TearDown();
    }

    wxConfigBase* Config() const { return settings->Config(); }

    void EnableHistory()
    {
        Config()->Write("/Log/StateDBEnabled", true);
        ASSERT_TRUE(logger->EnableStateDB(true));
        log->Clear();
    }

    ConfigItem Item() const
    {
        ConfigItem item;
        item.guid = kGuid;
        item.address = "http://127.0.0.1/it's";
        item.alt_address = "http://[::1]/";
        item.description = "Desc";
        item.last_check = wxDateTime(31, wxDateTime::Jan, 2024, 12, 0, 5);
        item.result = 0;
        item.checksum = 4294967295u;
        item.last_size = 42;
        item.content = "content";
        item.ping_result = 1;
        item.ping_resp = 1500;
        item.ping_ip = "127.0.0.1";
        return item;
    }

    // The reports logged so far, "content" or "ping" each.
    std::vector<std::string> Reports()
    {
        std::vector<std::string> reports;
        for (const CapturedLog& entry : log->Entries())
        {
            if (entry.text.StartsWith("Time taken to write content log"))
                reports.push_back("content");
            else if (entry.text.StartsWith("Time taken to write ping log"))
                reports.push_back("ping");
        }
        return reports;
    }

    bool WaitForReports(size_t count)
    {
        return PumpUntil([&] { return Reports().size() >= count; });
    }

    std::unique_ptr<LoadedSettings> settings;
    std::unique_ptr<LogCapture> log;
    StateLogger* logger = nullptr;
    wxDateTime now{wxDateTime(1, wxDateTime::Apr, 2025, 12, 0, 0)};
};

wxThreadEvent Report(int code, long ms)
{
    wxThreadEvent event(wxEVT_THREAD, wxID_ANY);
    event.SetInt(code);
    event.SetExtraLong(ms);
    return event;
}
} // namespace

TEST_F(StateLoggerTest, HistoryFollowsTheSetting)
{
    // Off: nothing opens, records or queues.
    EXPECT_FALSE(logger->EnableStateDB(true));
    EXPECT_FALSE(logger->OpenStateDB());
    logger->AddEntry(kContentJob, Item());
    EXPECT_FALSE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
    EXPECT_FALSE(wxFileExists(DbPath()));
    EXPECT_TRUE(logger->EnableStateDB(false));
    EXPECT_TRUE(log->Entries().empty());

    // On with a new file: it is created without a word.
    Config()->Write("/Log/StateDBEnabled", true);
    EXPECT_TRUE(logger->EnableStateDB(true));
    EXPECT_TRUE(log->Entries().empty());
    EXPECT_EQ("4", QueryFileValue(DbPath(), "select version from zvn_version"));

    // Already on: a changed path is not taken up until the history is
    // switched off and on again.
    log->Clear();
    Config()->Write("/Log/StateDB", Dir().File("other.db"));
    EXPECT_TRUE(logger->EnableStateDB(true));
    EXPECT_TRUE(log->Entries().empty());
    EXPECT_FALSE(wxFileExists(Dir().File("other.db")));

    // Off: the database is closed and its object gone.
    EXPECT_TRUE(logger->EnableStateDB(false));
    EXPECT_EQ(nullptr, StateDB::Lock().Existing());
    EXPECT_FALSE(StateLoggerTestPeer::HistoryReady(*logger));
    logger->AddEntry(kContentJob, Item());
    EXPECT_EQ(nullptr, StateDB::Lock().Existing());

    // A database that cannot be created: two red lines, history off.
    log->Clear();
    Config()->Write("/Log/StateDB", Dir().File("missing/folder/x.db"));
    EXPECT_FALSE(logger->EnableStateDB(true));
    EXPECT_EQ(2u, log->CountLevel(LOG_LEVEL_RED));
    EXPECT_FALSE(StateLoggerTestPeer::HistoryEnabled(*logger));
    EXPECT_FALSE(logger->RequestHtmlLog(HTML_LOG_PING));
}

// A history that does not exist yet is created and works without a red
// line; one whose tables are missing or wrong is reported as before.
TEST_F(StateLoggerTest, AFirstHistoryIsCreatedQuietlyAndADamagedOneIsReported)
{
    const char* const kV4WithoutPing =
        "create table zvn_version (version INTEGER); insert into zvn_version values (4);"
        "create table zvn_items (guid TEXT PRIMARY KEY, address TEXT, description TEXT);"
        "create table zvn_stats (guid TEXT, timestamp TEXT, result INTEGER, checksum INTEGER, size INTEGER, "
        "content TEXT);";
    const struct
    {
        const char* what;
        const char* sql; // what the file holds before; nullptr: no file
        bool emptyFile;  // a file of no bytes
        bool reported;   // the red line of a failed table check
        bool works;      // the history is on and records checks afterwards
    } cases[] = {
        {"no file", nullptr, false, false, true},
        {"an empty file", nullptr, true, false, true},
        {"a database without a table", "PRAGMA user_version = 7;", false, false, true},
        {"the ping table missing", kV4WithoutPing, false, true, false},
        {"a foreign table of the history's name", "create table zvn_stats (x INTEGER);", false, true, false},
        {"another program's table", "create table notes (text TEXT);", false, true, true},
    };
    Config()->Write("/Log/StateDBEnabled", true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(logger->EnableStateDB(false));
        if (wxFileExists(DbPath()))
            ASSERT_TRUE(wxRemoveFile(DbPath()));
        if (c.emptyFile)
            ASSERT_TRUE(wxFile().Create(DbPath()));
        if (c.sql != nullptr)
            ASSERT_TRUE(ExecFile(DbPath(), c.sql));
        // The log drops a line equal to the one before: each case starts
        // after a line of its own.
        LogManager::Instance()->AddLog(c.what);
        log->Clear();
        EXPECT_EQ(c.works, logger->EnableStateDB(true));
        if (c.reported)
        {
            ASSERT_FALSE(log->Entries().empty());
            EXPECT_EQ("State database is incomplete or contains invalid tables.", log->Entries()[0].text);
            EXPECT_EQ(LOG_LEVEL_RED, log->Entries()[0].level);
        }
        else
        {
            EXPECT_TRUE(log->Entries().empty()) << log->Entries().front().text;
        }
        if (!c.works)
            continue;
        logger->AddEntry(kContentJob, Item());
        EXPECT_EQ("1", QueryFileValue(DbPath(), "select count(*) from zvn_stats"));
        EXPECT_EQ(c.reported ? 1u : 0u, log->CountLevel(LOG_LEVEL_RED)) << "recorded without a word";
    }
}

TEST_F(StateLoggerTest, FinishedChecksAreRecordedWithTheirOwnFields)
{
    EnableHistory();
    logger->AddEntry(kContentJob, Item());
    logger->AddEntry(kPingJob, Item());
    logger->AddEntry(3, Item()); // no such job: nothing
    EXPECT_EQ(std::vector<std::string>{"{5E6F7081-0000-4000-8000-000000000001}|http://127.0.0.1/it's|Desc"},
              QueryFile(DbPath(), "select guid,address,description from zvn_items"));
    EXPECT_EQ(
        std::vector<std::string>{"{5E6F7081-0000-4000-8000-000000000001}|2024-01-31 12:00:05|0|4294967295|42|"
                                 "content"},
        QueryFile(DbPath(), "select guid,timestamp,result,checksum,size,content from zvn_stats"));
    EXPECT_EQ(
        std::vector<std::string>{
            "{5E6F7081-0000-4000-8000-000000000001}|2024-01-31 12:00:05|1|1500|127.0.0.1"},
        QueryFile(DbPath(), "select guid,timestamp,ping_result,ping_resp,ping_ip from zvn_ping"));
    // Each kind keeps the other kind's fields at their defaults.
    StateEntryList content, pings;
    ASSERT_TRUE(Db().GetContentEntries(kGuid, content));
    ASSERT_TRUE(Db().GetPingEntries(kGuid, pings));
    ASSERT_EQ(1u, content.size());
    ASSERT_EQ(1u, pings.size());
    EXPECT_EQ(-1, content[0].ping_result);
    EXPECT_EQ(14, pings[0].result);
    EXPECT_EQ(0u, pings[0].checksum);
    EXPECT_EQ(0u, pings[0].size);
    EXPECT_TRUE(log->Entries().empty());

    // A failed record is logged in red and not retried.
    ASSERT_TRUE(ExecFile(DbPath(), "drop table zvn_ping;"));
    logger->AddEntry(kPingJob, Item());
    ASSERT_EQ(1u, log->Entries().size());
    EXPECT_TRUE(log->Entries()[0].text.StartsWith("Error inserting state into the ping table: 1: "));
    EXPECT_EQ(LOG_LEVEL_RED, log->Entries()[0].level);
}

TEST_F(StateLoggerTest, RequestsAreThrottledAndANewerOneReplacesAPendingOne)
{
    EnableHistory();
    EXPECT_FALSE(logger->RequestHtmlLog(0));
    EXPECT_FALSE(logger->RequestHtmlLog(HTML_LOG_CONTENT_WRITTEN));
    {
        auto hold = StateLoggerTestPeer::HoldRequests(*logger);
        // 15 minutes: the first request is queued, one within the interval is
        // answered without queuing, one at the end of it is queued again.
        Config()->Write("/Log/HTMLLogInterval", 15L);
        Config()->Write("/Log/HTMLLogEntries", 7L);
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
        const HtmlLogRequest first = StateLoggerTestPeer::PendingContentRequest(*logger);
        EXPECT_EQ(Dir().File("content.html"), first.path);
        EXPECT_FALSE(first.changes_only);
        EXPECT_TRUE(first.limit_entries);
        EXPECT_EQ(7, first.max_entries);

        Config()->Write("/Log/HTMLContentLogChanges", true);
        now += wxTimeSpan::Minutes(14) + wxTimeSpan::Seconds(59);
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
        EXPECT_FALSE(StateLoggerTestPeer::PendingContentRequest(*logger).changes_only);

        now += wxTimeSpan::Seconds(1);
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
        EXPECT_TRUE(StateLoggerTestPeer::PendingContentRequest(*logger).changes_only);

        // Without an interval every request replaces the pending one.
        for (const long interval : {0L, -5L})
        {
            Config()->Write("/Log/HTMLLogInterval", interval);
            Config()->Write("/Log/HTMLLogEntries", interval);
            EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
            EXPECT_FALSE(StateLoggerTestPeer::PendingContentRequest(*logger).limit_entries);
            EXPECT_EQ(interval, StateLoggerTestPeer::PendingContentRequest(*logger).max_entries);
        }
        Config()->DeleteEntry("/Log/HTMLLogInterval");
        Config()->DeleteEntry("/Log/HTMLLogEntries");
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
        EXPECT_EQ(-1, StateLoggerTestPeer::PendingContentRequest(*logger).max_entries);
        EXPECT_EQ(1u, StateLoggerTestPeer::PendingRequests(*logger));
    }
    // One file for all those requests: the writer took the one request left.
    ASSERT_TRUE(WaitForReports(1));
    EXPECT_EQ(0u, StateLoggerTestPeer::PendingRequests(*logger));
    PumpPending();
    EXPECT_EQ(std::vector<std::string>{"content"}, Reports());
    EXPECT_TRUE(wxFileExists(Dir().File("content.html")));
}

TEST_F(StateLoggerTest, PendingLogsAreWrittenInTurns)
{
    EnableHistory();
    {
        auto hold = StateLoggerTestPeer::HoldRequests(*logger);
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_PING));
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
    }
    // The content log first after the start ...
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ((std::vector<std::string>{"content", "ping"}), Reports());

    // ... then each log in turn: after a content log the ping log goes first.
    EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
    ASSERT_TRUE(WaitForReports(3));
    {
        auto hold = StateLoggerTestPeer::HoldRequests(*logger);
        now += wxTimeSpan::Hour();
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_PING));
    }
    ASSERT_TRUE(WaitForReports(5));
    EXPECT_EQ((std::vector<std::string>{"content", "ping", "content", "ping", "content"}), Reports());
    // The headings carry the logger's clock.
    EXPECT_NE(std::string::npos, ReadFileBytes(Dir().File("ping.html"))
                                     .find("<H1>Zelvanor ping check status log: 2025-04-01 13:00:00</H1>"));
}

TEST_F(StateLoggerTest, ReportsAreLoggedWithTheirTimesAndWarnings)
{
    struct Step
    {
        int code;
        long ms;
        std::vector<std::pair<std::string, int>> lines; // text, level
    };
    const struct
    {
        const char* name;
        long warning; // -2: not stored
        std::vector<Step> steps;
    } cases[] = {
        // The first read of an absent key warns above 2000 ms.
        {"no warning setting",
         -2,
         {{HTML_LOG_CONTENT_WRITTEN,
           2500,
           {{"Time taken to write content log: 2500ms", LOG_LEVEL_YELLOW},
            {"Writing log files took 2500ms. Consider a clean-up!", LOG_LEVEL_RED}}}}},
        {"2 s",
         2000,
         {{HTML_LOG_CONTENT_WRITTEN,
           2500,
           {{"Time taken to write content log: 2500ms", LOG_LEVEL_YELLOW},
            {"Writing log files took 2500ms. Consider a clean-up!", LOG_LEVEL_RED}}},
          // A failure adds no line of its own; the sum still counts the earlier times.
          {HTML_LOG_PING_FAILED,
           9999,
           {{"Writing log files took 2500ms. Consider a clean-up!", LOG_LEVEL_RED}}},
          {HTML_LOG_PING_WRITTEN,
           100,
           {{"Time taken to write ping log: 100ms", LOG_LEVEL_DEFAULT},
            {"Writing log files took 2600ms. Consider a clean-up!", LOG_LEVEL_RED}}}}},
        {"warning off (-1)",
         -1,
         {{HTML_LOG_CONTENT_WRITTEN, 2500, {{"Time taken to write content log: 2500ms", 0}}}}},
        {"warning off (0)",
         0,
         {{HTML_LOG_CONTENT_WRITTEN, 2500, {{"Time taken to write content log: 2500ms", 0}}}}},
        {"10 s",
         10000,
         {{HTML_LOG_CONTENT_WRITTEN, 6000, {{"Time taken to write content log: 6000ms", 0}}},
          {HTML_LOG_PING_WRITTEN,
           5000,
           {{"Time taken to write ping log: 5000ms", 0},
            {"Writing log files took 11000ms. Consider a clean-up!", LOG_LEVEL_RED}}}}},
    };
    for (const auto& c : cases)
    {
        delete logger;
        logger = StateLogger::Instance();
        if (c.warning == -2)
            Config()->DeleteEntry("/Log/HTMLLogWarning");
        else
            Config()->Write("/Log/HTMLLogWarning", c.warning);
        for (const Step& step : c.steps)
        {
            // A line of its own in between: the logging service drops a line
            // equal to the one before.
            LogManager::Instance()->AddLog("next step");
            log->Clear();
            wxThreadEvent event = Report(step.code, step.ms);
            logger->OnThreadEvent(event);
            std::vector<std::pair<std::string, int>> lines;
            for (const CapturedLog& entry : log->Entries())
                lines.emplace_back(std::string(entry.text.utf8_str()), entry.level);
            EXPECT_EQ(step.lines, lines) << c.name << ", report " << step.code;
        }
    }
    // The content time is logged as a file operation.
    LogManager::Instance()->AddLog("next step");
    log->Clear();
    wxThreadEvent written = Report(HTML_LOG_CONTENT_WRITTEN, 1);
    logger->OnThreadEvent(written);
    ASSERT_FALSE(log->Entries().empty());
    EXPECT_EQ(LOG_MSG_TYPE_FILE_WIN_OPS, log->Entries()[0].kind);
}

TEST_F(StateLoggerTest, AnIdleWriterSleepsUntilARequestOrTheEnd)
{
    EnableHistory();
    ASSERT_TRUE(PumpUntil([&] { return StateLoggerTestPeer::IdleLooks(*logger) > 0; }));
    const unsigned long asleep = StateLoggerTestPeer::IdleLooks(*logger);
    // Nothing is to happen here, so there is no effect to wait for: the
    // writer gets time in which it may look on its own at most once a second
    // (for an end it was not woken for), where it once looked ten times.
    wxMilliSleep(1200);
    EXPECT_LE(StateLoggerTestPeer::IdleLooks(*logger), asleep + 2);

    // A request wakes it; so does the end.
    EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
    ASSERT_TRUE(WaitForReports(1));
    StateLoggerTestPeer::RequestStop(*logger);
    ASSERT_TRUE(log->WaitFor("State logger thread terminated."));
}

TEST_F(StateLoggerTest, EndOfTheWriterThreadStopsTheRequests)
{
    EnableHistory();
    ASSERT_TRUE(StateLoggerTestPeer::WorkerRunning(*logger));
    // The writer thread leaves its loop and reports it.
    StateLoggerTestPeer::RequestStop(*logger);
    ASSERT_TRUE(log->WaitFor("State logger thread terminated."));
    EXPECT_EQ(LOG_LEVEL_DEFAULT, log->Entries().back().level);
    EXPECT_FALSE(StateLoggerTestPeer::WorkerRunning(*logger));
    // Queued, but no thread will write it.
    EXPECT_FALSE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
    EXPECT_EQ(1u, StateLoggerTestPeer::PendingRequests(*logger));
}

TEST_F(StateLoggerTest, DestructionWaitsForTheWriterAndDropsItsReports)
{
    EnableHistory();
    // A history that takes the writer a while.
    {
        StateDB::Batch batch(Db());
        for (int item = 0; item < 200; ++item)
            for (int check = 0; check < 20; ++check)
                Db().AddContentEntry(
                    MakeContentEntry(wxString::Format("{%08d-0000-4000-8000-000000000000}", item),
                                     wxString::Format("2024-01-01 00:%02d:00", check), "text"));
        ASSERT_TRUE(batch.Commit());
    }
    for (int round = 0; round < 3; ++round)
    {
        now += wxTimeSpan::Hour();
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_CONTENT));
        EXPECT_TRUE(logger->RequestHtmlLog(HTML_LOG_PING));
        // Gone at once, while the writer is busy or about to be: nothing it
        // uses may go first, and none of its reports may arrive.
        delete logger;
        logger = nullptr;
        EXPECT_EQ(nullptr, StateDB::Lock().Existing());
        PumpPending();
        EXPECT_TRUE(Reports().empty());
        EXPECT_FALSE(log->Contains("State logger thread terminated."));
        logger = StateLogger::Instance();
        logger->SetClock([this] { return now; });
        ASSERT_TRUE(logger->EnableStateDB(true));
    }
    wxArrayString leftovers;
    EXPECT_EQ(0u, wxDir::GetAllFiles(Dir().Path(), &leftovers, "*.tmp*", wxDIR_FILES | wxDIR_HIDDEN));
}
