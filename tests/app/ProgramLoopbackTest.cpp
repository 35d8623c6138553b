// The whole program against a server of the test's own on 127.0.0.1: the
// real `zelvanor` binary, started on a prepared item list and settings file,
// checks every item on its schedule (a page that changed since its last
// check, a stable page, a missing page, a refused port, a ping of
// 127.0.0.1, a disabled item) and leaves the log file, the content files,
// the history rows, both HTML logs and the item list behind; a second start
// finds every state as the first one stored it and checks nothing, and a
// start a day later finds the pages changed since its own last checks. The
// kill file ends it during a check that hangs, and an item list the program
// cannot read survives a start and a quit untouched. A global ignore rule
// saved with a "\$" in its pattern applies at every start.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/config.h>
#include <wx/filefn.h>

#include "ChildProcess.h"
#include "ConfigItem.h"
#include "AppConfigManager.h"
#include "ConfigManager.h"
#include "LoadedSettings.h"
#include "LoopbackServer.h"
#include "ProgramTestSupport.h"
#include "SqliteApi.h"
#include "TempDir.h"
#include "WxPrinters.h"

using namespace program_test;

namespace
{
const wxString kChanged = "0000000A-00000001-00000002-00000003";
const wxString kStable = "0000000B-00000001-00000002-00000003";
const wxString kMissing = "0000000C-00000001-00000002-00000003";
const wxString kRefused = "0000000D-00000001-00000002-00000003";
const wxString kPinged = "0000000E-00000001-00000002-00000003";
const wxString kLoopbackDisabled = "0000000F-00000001-00000002-00000003";

size_t CountStartingWith(const std::vector<wxString>& texts, const wxString& prefix)
{
    return std::count_if(texts.begin(), texts.end(),
                         [&](const wxString& text) { return text.StartsWith(prefix); });
}

bool HasLine(const std::vector<wxString>& texts, const wxString& prefix, const wxString& part)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const wxString& text) { return text.StartsWith(prefix) && text.Contains(part); });
}

// Rows of one history table per GUID.
std::map<wxString, int> HistoryRows(const wxString& dbPath, const char* table)
{
    std::map<wxString, int> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.utf8_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        const std::string sql = std::string("select guid, count(*) from ") + table + " group by guid;";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
        {
            while (sqlite3_step(statement) == SQLITE_ROW)
                rows[wxString::FromUTF8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))] =
                    sqlite3_column_int(statement, 1);
            sqlite3_finalize(statement);
        }
    }
    sqlite3_close(db);
    return rows;
}

class ProgramLoopbackTest : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        m_files = Dir().SubDir("files") + "/";
        m_pages = Dir().SubDir("pages") + "/";
        m_list = m_files + "items.config";
    }

    std::string MonitoringSettings() const
    {
        return Utf8("[Version]\nMajor=3\nMinor=01\n"
                    "[Misc]\nKillFileEnabled=1\nConfigSave=1\nDebugDecisionChecks=1\n"
                    "[Interval]\nDays=1\nHours=0\nMinutes=0\n"
                    "[Folders]\nTempDir=" +
                    m_pages +
                    "\n"
                    "[Log]\nStateDBEnabled=1\nStateDB=" +
                    Db() + "\nHTMLContentLogEnabled=1\nHTMLContentLog=" + ContentLog() +
                    "\nHTMLPingLogEnabled=1\nHTMLPingLog=" + PingLog() + "\nHTMLLogInterval=0\n");
    }

    void WriteMonitoringSettings() { WriteSettings(MonitoringSettings()); }

    ConfigItem Item(const wxString& guid, const wxString& description, const wxString& address) const
    {
        ConfigItem item;
        item.guid = guid;
        item.description = description;
        item.address = address;
        // Checked long ago, or never: due at the first pass.
        item.last_check = wxDateTime(1, wxDateTime::Jan, 2020, 8, 0, 0);
        return item;
    }

    void WriteItemList()
    {
        std::vector<ConfigItem> items;
        ConfigItem changed = Item(kChanged, "News", m_server.WxUrl("/news"));
        changed.checksum = 1; // a content before this one: the next differs
        changed.last_size = 10;
        changed.result = CHECK_RESULT_OK;
        items.push_back(changed);
        ConfigItem stable = Item(kStable, "Stable", m_server.WxUrl("/stable"));
        // Its own interval, the shortest there is, instead of the day.
        stable.interval = true;
        stable.days = 0;
        stable.minutes = 1;
        items.push_back(stable);
        items.push_back(Item(kMissing, "Missing", m_server.WxUrl("/missing")));
        items.push_back(Item(kRefused, "Refused",
                             wxString::Format("http://127.0.0.1:%d/", LoopbackServer::ClosedPort())));
        ConfigItem pinged = Item(kPinged, "Loopback", "http://127.0.0.1/");
        pinged.update_check = CHECK_TYPE_NO_CONTENT;
        pinged.ping = true;
        pinged.ping_max_sequences = 1;
        items.push_back(pinged);
        ConfigItem disabled = Item(kLoopbackDisabled, "Disabled", m_server.WxUrl("/disabled"));
        disabled.state = ITEM_STATE_DISABLED;
        items.push_back(disabled);

        ConfigManager writer;
        for (const ConfigItem& item : items)
            writer.AddOrReplaceItem(item);
        ASSERT_TRUE(writer.WriteConfig(m_list));
    }

    // The items of a saved list by GUID, and whether its marker matched.
    std::map<wxString, ConfigItem> ReadItemList(bool& markerValid) const
    {
        ConfigManager reader;
        std::map<wxString, ConfigItem> items;
        markerValid = false;
        if (!reader.ReadConfig(m_list))
            return items;
        markerValid = reader.IsConfigCrcValid();
        for (size_t i = 0; i < reader.GetCount(); ++i)
            items[reader.GetItemAt(i).guid] = reader.GetItemAt(i);
        return items;
    }

    // Starts the program on the prepared list, waits for the log to satisfy
    // ready, and ends it by the kill file.
    void RunUntil(const wxString& log, const std::function<bool(const std::vector<wxString>&)>& ready)
    {
        ChildProcess program;
        ASSERT_TRUE(Start(program, {"-c", Utf8(m_list), "-l", Utf8(log)}));
        std::vector<std::string> output;
        ASSERT_TRUE(program.WaitForLine(kProgramShown, kProgramStartMs, &output));
        EXPECT_EQ(std::vector<std::string>{kProgramShown}, output) << "no message box";
        EXPECT_TRUE(WaitFor([&] { return ready(LogTexts(log)); }, kProgramStartMs)) << Utf8(ReadText(log));
        ASSERT_EQ(0, EndByKillFile(program));
        ExpectCleanEnd(log);
    }

    wxString Db() const { return m_files + "history.db"; }
    wxString ContentLog() const { return m_files + "content.html"; }
    wxString PingLog() const { return m_files + "ping.html"; }
    wxString ContentFile(const wxString& guid) const { return m_pages + guid + ".new"; }

    LoopbackServer m_server;
    wxString m_files;
    wxString m_pages;
    wxString m_list;
};
} // namespace

TEST_F(ProgramLoopbackTest, EveryItemIsCheckedOnScheduleAndASecondStartFindsItsState)
{
    std::atomic<int> newsVersion{2};
    m_server.Script(
        "/news", [&newsVersion](const RecordedRequest&)
        { return ScriptedResponse::Text("News of version " + std::to_string(newsVersion.load())); });
    m_server.Script("/stable", ScriptedResponse::Text("A stable page."));
    WriteMonitoringSettings();
    WriteItemList();

    const wxString firstLog = LogFile("first.log");
    RunUntil(firstLog,
             [&](const std::vector<wxString>& texts)
             {
                 return CountStartingWith(texts, "Jobs completed:") > 0 && wxFileExists(ContentLog()) &&
                        wxFileExists(PingLog());
             });

    // The start-up log names what is in force, then the results follow.
    const std::vector<wxString> texts = LogTexts(firstLog);
    for (const wxString& line :
         {wxString("Starting initialisation..."),
          "Application configuration file: '" + DataDir() + "Zelvanor.ini'",
          wxString("Application configuration file version '3.01'."),
          wxString("Application configuration file CRC check: OK."), "Temporary files: '" + m_pages + "'",
          "State database is enabled and setup to: '" + Db() + "'",
          "HTML content log file: '" + ContentLog() + "'", "HTML ping log file: '" + PingLog() + "'",
          wxString("Shut-down on presence of kill-file enabled."),
          wxString("Config file is saved every 1 minute (2 timer runs)."),
          "Config file '" + m_list + "' loaded.", wxString("Config file CRC check: OK."),
          wxString("Creating detached main download thread."), wxString("Initialisation complete."),
          wxString("Jobs completed: 6 items, 1 updated, 2 broken.")})
        EXPECT_TRUE(Contains(texts, line)) << line;
    // Due by the global interval (1) or by the item's own (3), queued.
    EXPECT_TRUE(HasLine(texts, "Decision for checking News", "): 1 (3)."));
    EXPECT_TRUE(HasLine(texts, "Decision for checking Stable", "): 3 (3)."));
    EXPECT_TRUE(HasLine(texts, "<Updated>: News", kChanged));
    EXPECT_TRUE(HasLine(texts, "[Unchanged]: Stable", kStable));
    EXPECT_TRUE(HasLine(texts, "{Error}: Missing", kMissing));
    EXPECT_TRUE(HasLine(texts, "{Error}: Refused", kRefused));
    EXPECT_TRUE(HasLine(texts, "<Ping-OK>: Loopback", kPinged));
    EXPECT_FALSE(HasLine(texts, "", kLoopbackDisabled + "', " + m_server.WxUrl("/disabled") + ")."))
        << "never checked";

    // One request per page, none for the disabled item.
    std::map<std::string, int> requests;
    for (const RecordedRequest& request : m_server.Requests())
        ++requests[request.path];
    EXPECT_EQ((std::map<std::string, int>{{"/missing", 1}, {"/news", 1}, {"/stable", 1}}), requests);

    // Content files for the pages that answered.
    EXPECT_TRUE(ReadText(ContentFile(kChanged)).Contains("News of version 2"));
    EXPECT_TRUE(ReadText(ContentFile(kStable)).Contains("A stable page."));
    EXPECT_FALSE(wxFileExists(ContentFile(kMissing)));
    EXPECT_FALSE(wxFileExists(ContentFile(kLoopbackDisabled)));

    // One history row per check.
    EXPECT_EQ((std::map<wxString, int>{{kChanged, 1}, {kStable, 1}, {kMissing, 1}, {kRefused, 1}}),
              HistoryRows(Db(), "zvn_stats"));
    EXPECT_EQ((std::map<wxString, int>{{kPinged, 1}}), HistoryRows(Db(), "zvn_ping"));

    // Both HTML logs list their items.
    const wxString contentLog = ReadText(ContentLog());
    for (const char* description : {"News", "Stable", "Missing", "Refused"})
        EXPECT_TRUE(contentLog.Contains(description)) << description;
    EXPECT_TRUE(ReadText(PingLog()).Contains("Loopback"));

    // The saved list holds the states, under a matching marker.
    bool markerValid = false;
    std::map<wxString, ConfigItem> saved = ReadItemList(markerValid);
    EXPECT_TRUE(markerValid);
    ASSERT_EQ(6u, saved.size());
    const struct
    {
        const wxString& guid;
        uint32_t state;
    } states[] = {
        {kChanged, ITEM_STATE_UPDATED}, {kStable, 0}, {kMissing, ITEM_STATE_BROKEN},
        {kRefused, ITEM_STATE_BROKEN},  {kPinged, 0}, {kLoopbackDisabled, ITEM_STATE_DISABLED},
    };
    for (const auto& c : states)
        EXPECT_EQ(c.state, saved[c.guid].state) << c.guid;
    EXPECT_EQ(CHECK_RESULT_OK, saved[kChanged].result);
    EXPECT_EQ(CHECK_RESULT_OK, saved[kStable].result);
    EXPECT_NE(0u, saved[kStable].checksum);
    EXPECT_EQ(PING_RESULT_ALIVE, saved[kPinged].ping_result);
    EXPECT_EQ(wxDateTime(1, wxDateTime::Jan, 2020, 8, 0, 0), saved[kLoopbackDisabled].last_check);

    // A second start, a moment later: nothing is due, the page has changed
    // again, and every state is found and kept as it was.
    newsVersion = 3;
    const std::string listBefore = ReadFileBytes(m_list);
    const size_t requestsBefore = m_server.RequestCount();
    const std::string historyBefore = ReadFileBytes(Db());
    const wxString secondLog = LogFile("second.log");
    RunUntil(secondLog, [&](const std::vector<wxString>& lines)
             { return CountStartingWith(lines, "Decision for pinging Loopback") > 0; });
    const std::vector<wxString> second = LogTexts(secondLog);
    EXPECT_TRUE(Contains(second, "Config file '" + m_list + "' loaded."));
    EXPECT_TRUE(Contains(second, "Config file CRC check: OK."));
    EXPECT_EQ(0u, CountStartingWith(second, "Jobs completed:"));
    // Neither the day nor the minute has passed.
    EXPECT_TRUE(HasLine(second, "Decision for checking News", "): 0 (4)."));
    EXPECT_TRUE(HasLine(second, "Decision for checking Stable", "): 0 (4)."));
    EXPECT_EQ(requestsBefore, m_server.RequestCount());
    std::map<wxString, ConfigItem> again = ReadItemList(markerValid);
    EXPECT_TRUE(markerValid);
    for (const auto& c : states)
    {
        EXPECT_EQ(c.state, again[c.guid].state) << c.guid;
        EXPECT_EQ(saved[c.guid].result, again[c.guid].result) << c.guid;
        EXPECT_EQ(saved[c.guid].checksum, again[c.guid].checksum) << c.guid;
        EXPECT_EQ(saved[c.guid].last_check, again[c.guid].last_check) << c.guid;
    }
    EXPECT_EQ(listBefore, ReadFileBytes(m_list)) << "saved again unchanged";
    EXPECT_EQ(historyBefore, ReadFileBytes(Db()));

    // A day later (every check moved back a day): the pages changed since
    // the program's own last checks, and the missing page is back.
    {
        ConfigManager list;
        ASSERT_TRUE(list.ReadConfig(m_list));
        for (size_t i = 0; i < list.GetCount(); ++i)
        {
            ConfigItem item = list.GetItemAt(i);
            item.last_check -= wxTimeSpan::Day();
            list.AddOrReplaceItem(item);
        }
        ASSERT_TRUE(list.WriteConfig(m_list));
    }
    m_server.Script("/stable", ScriptedResponse::Text("A stable page, edited."));
    m_server.Script("/missing", ScriptedResponse::Text("Found again."));
    const wxString thirdLog = LogFile("third.log");
    RunUntil(thirdLog, [&](const std::vector<wxString>& lines)
             { return CountStartingWith(lines, "Jobs completed:") > 0; });
    const std::vector<wxString> third = LogTexts(thirdLog);
    EXPECT_TRUE(Contains(third, "Jobs completed: 6 items, 2 updated, 1 broken.")) << Utf8(ReadText(thirdLog));
    EXPECT_TRUE(HasLine(third, "<Updated>: News", kChanged));
    EXPECT_TRUE(HasLine(third, "<Updated>: Stable", kStable));
    EXPECT_TRUE(HasLine(third, "[Unchanged]: Missing", kMissing)) << "a first content is no change";
    EXPECT_TRUE(ReadText(ContentFile(kChanged)).Contains("News of version 3"));
    EXPECT_TRUE(ReadText(m_pages + kStable + ".old").Contains("A stable page."));
    EXPECT_TRUE(ReadText(ContentFile(kStable)).Contains("A stable page, edited."));
    EXPECT_EQ((std::map<wxString, int>{{kChanged, 2}, {kStable, 2}, {kMissing, 2}, {kRefused, 2}}),
              HistoryRows(Db(), "zvn_stats"));
    EXPECT_EQ((std::map<wxString, int>{{kPinged, 2}}), HistoryRows(Db(), "zvn_ping"));
    const std::map<wxString, ConfigItem> later = ReadItemList(markerValid);
    EXPECT_TRUE(markerValid);
    const std::map<wxString, uint32_t> laterStates = {{kChanged, ITEM_STATE_UPDATED},
                                                      {kStable, ITEM_STATE_UPDATED},
                                                      {kMissing, 0},
                                                      {kRefused, ITEM_STATE_BROKEN},
                                                      {kPinged, 0},
                                                      {kLoopbackDisabled, ITEM_STATE_DISABLED}};
    for (const auto& [guid, state] : laterStates)
        EXPECT_EQ(state, later.at(guid).state) << guid;
}

TEST_F(ProgramLoopbackTest, AnUnreadableItemListSurvivesAStartAndAQuit)
{
    WriteSettings("[Version]\nMajor=3\nMinor=01\n[Misc]\nKillFileEnabled=1\n");
    const std::string broken = "<?xml version=\"1.0\"?>\n<Zelvanor><item guid=\"0000000A-";
    ASSERT_TRUE(WriteFileBytes(m_list, broken));

    ChildProcess program;
    ASSERT_TRUE(Start(program, {"-c", Utf8(m_list), "-l", Utf8(LogFile())}));
    std::vector<std::string> output;
    ASSERT_TRUE(program.WaitForLine(kProgramShown, kProgramStartMs, &output));
    ASSERT_FALSE(output.empty());
    EXPECT_EQ("Zelvanor Error: The item list file '" + Utf8(m_list) + "' exists but could not be read.",
              output.front());
    ASSERT_EQ(0, EndByKillFile(program));
    ExpectCleanEnd(LogFile());

    EXPECT_EQ(broken, ReadFileBytes(m_list));
    // Beside it only the copy it announced, byte for byte as well.
    wxArrayString files;
    wxDir::GetAllFiles(m_files, &files);
    files.Sort();
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(m_list, files[0]);
    EXPECT_TRUE(files[1].StartsWith(m_list + ".")) << files[1];
    EXPECT_TRUE(files[1].EndsWith(".kept")) << files[1];
    EXPECT_EQ(broken, ReadFileBytes(files[1]));
    EXPECT_TRUE(Contains(LogTexts(LogFile()),
                         "The item list file '" + m_list +
                             "' could not be read earlier; it is not replaced by an empty list."));
}

// The kill file ends the program while a check hangs on a server that sends
// nothing: the transfer is given up, every thread ends, and the stored item
// keeps what it had (no being-checked mark, no result of the cut check).
TEST_F(ProgramLoopbackTest, TheKillFileEndsItDuringAHangingCheck)
{
    m_server.Script("/hangs", ScriptedResponse::Text("never sent").StallAfter(0));
    WriteMonitoringSettings();
    {
        ConfigItem item = Item(kChanged, "Hangs", m_server.WxUrl("/hangs"));
        item.checksum = 7;
        item.result = CHECK_RESULT_OK;
        ConfigManager writer;
        writer.AddOrReplaceItem(item);
        ASSERT_TRUE(writer.WriteConfig(m_list));
    }

    ChildProcess program;
    ASSERT_TRUE(Start(program, {"-c", Utf8(m_list), "-l", Utf8(LogFile())}));
    ASSERT_TRUE(program.WaitForLine(kProgramShown, kProgramStartMs));
    ASSERT_TRUE(m_server.WaitForRequests(1, kProgramStartMs));
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(0, EndByKillFile(program));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked)
            .count();
    EXPECT_LT(took, 10000) << "the hanging transfer held the end up";
    ExpectCleanEnd(LogFile());

    bool markerValid = false;
    const std::map<wxString, ConfigItem> saved = ReadItemList(markerValid);
    EXPECT_TRUE(markerValid);
    ASSERT_EQ(1u, saved.count(kChanged));
    const ConfigItem& item = saved.at(kChanged);
    EXPECT_EQ(0u, item.state);
    EXPECT_EQ(7u, item.checksum);
    EXPECT_EQ(CHECK_RESULT_OK, item.result);
    EXPECT_EQ(wxDateTime(1, wxDateTime::Jan, 2020, 8, 0, 0), item.last_check);
}

// A global ignore rule stored as the settings dialog stores it, with "\$" in
// its pattern to find a price, is applied by the program at this start and at
// the next, after the program saved its settings itself in between.
TEST_F(ProgramLoopbackTest, AnIgnoreRuleForAPriceAppliesAtEveryStart)
{
    std::atomic<int> cents{1250};
    m_server.Script("/price",
                    [&cents](const RecordedRequest&)
                    {
                        const int c = cents.load();
                        return ScriptedResponse::Text("Price: $" + std::to_string(c / 100) + "." +
                                                      std::to_string(c % 100) + " today");
                    });
    {
        // Saved by the program's own store, as the settings dialog saves.
        LoadedSettings store;
        wxString section;
        for (const wxString& line : wxSplit(wxString::FromUTF8(MonitoringSettings()), '\n', '\0'))
            if (line.StartsWith("["))
                section = "/" + line.Mid(1).BeforeLast(']') + "/";
            else if (!line.empty())
                store.Config()->Write(section + line.BeforeFirst('='), line.AfterFirst('='));
        ASSERT_TRUE(store.Store()->SetIgnore(1, 2, "", "", 0, "\\$\\d+\\.\\d\\d", "", "", false, true, false,
                                             true, ""));
        ASSERT_TRUE(store.Store()->SetIgnoreHitCount(1, 0));
        ASSERT_TRUE(store.Store()->Flush());
    }
    {
        ConfigItem item = Item(kChanged, "Price", m_server.WxUrl("/price"));
        item.ignores = true;
        ConfigManager writer;
        writer.AddOrReplaceItem(item);
        ASSERT_TRUE(writer.WriteConfig(m_list));
    }
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE(start);
        const wxString log = LogFile(start == 1 ? "first.log" : "second.log");
        RunUntil(log, [&](const std::vector<wxString>& lines)
                 { return CountStartingWith(lines, "Jobs completed:") > 0; });
        EXPECT_EQ("Price: today", ReadText(ContentFile(kChanged))) << Utf8(ReadText(log));
        // Due again at the next start, with another price.
        ConfigManager list;
        ASSERT_TRUE(list.ReadConfig(m_list));
        ASSERT_EQ(1u, list.GetCount());
        ConfigItem item = list.GetItemAt(0);
        item.last_check -= wxTimeSpan::Days(2);
        list.AddOrReplaceItem(item);
        ASSERT_TRUE(list.WriteConfig(m_list));
        cents = 1375;
    }
}
