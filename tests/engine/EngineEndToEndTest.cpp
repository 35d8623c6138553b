// The engine end to end, run as the main window runs it: a settings file and
// an item list file in a temporary folder, the services started in the
// window's order (EngineHost), pages on a loopback server, and the engine's
// own timers handing the jobs to its worker pool. Time is moved through the
// scheduling clock, and the timer periods are shortened, so that three
// batches of checks take well under a second of waiting.
//
// Each batch checks every item: header date and header size checks, deep
// checks through each selector kind (start and stop tags, a regular
// expression, XPath on HTML, a JSON Pointer and a JSONPath), binary content,
// a server error, a refused connection, a redirect and a ping of 127.0.0.1.
// After each batch the test checks the items' states, the events the window
// received, the content files, the history rows, the HTML logs and the
// commands and sounds on update.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/base64.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "AppConfigManager.h"
#include "CheckScheduling.h"
#include "ConfigItem.h"
#include "ConfigManager.h"
#include "DesktopServices.h"
#include "EngineHost.h"
#include "EventPump.h"
#include "ItemCodeTexts.h"
#include "LogCapture.h"
#include "LogDlg.h"
#include "LogManager.h"
#include "LoopbackServer.h"
#include "MainThreadSignals.h"
#include "MonitoringManager.h"
#include "RecordingSoundPlayer.h"
#include "ScriptedDesktop.h"
#include "SoundPlayer.h"
#include "StateDB.h"
#include "StateEntry.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "TestLimits.h"
#include "ZVNEventBase.h"
#include "TestText.h"

namespace
{

// Whether this process may open the raw ICMP socket a ping needs.
bool CanPing()
{
    const int fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

size_t CountOf(const std::string& text, const std::string& fragment)
{
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at + fragment.size()))
        ++count;
    return count;
}

// Starts programs with the toolkit's launcher, as the program does, and
// records each start, so that the number of starts is known the moment the
// engine's events have been handled (the programs themselves finish later).
// Every prompt and the browser stay unscripted, so they fail the test.
class RecordingLauncher : public ScriptedDesktop
{
public:
    RecordingLauncher() { StartProgramsForReal(); }
};

// The arguments of every run that argv_recorder recorded in a folder.
std::vector<std::vector<std::string>> RecordedRuns(const wxString& folder)
{
    std::vector<std::vector<std::string>> runs;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "run.*", wxDIR_FILES);
    for (const wxString& file : files)
    {
        std::vector<std::string> args;
        const std::string bytes = ReadFileBytes(file);
        for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(bytes.substr(start, end - start));
        runs.push_back(args);
    }
    return runs;
}

// What a path answers in the first batch, and from the second on.
struct Page
{
    ScriptedResponse first;
    ScriptedResponse second;
};

const char* const kHtmlType = "text/html; charset=utf-8";

std::string ShopPage(const std::string& price, const std::string& footer)
{
    return "<html><head><title>Shop</title></head><body><main><h1>Lamp</h1>"
           "<p>Price: " +
           price + " EUR</p><span id=\"price\">" + price +
           "</span></main>"
           "<footer>" +
           footer + "</footer></body></html>";
}
} // namespace

class EngineEndToEndTest : public ZvnTest
{
protected:
    // The items of the list, by the name used in their description.
    enum ItemId
    {
        HEADER_DATE,
        HEADER_SIZE,
        TAGS,
        REGEX,
        XPATH,
        JSON_POINTER,
        JSON_PATH,
        BINARY,
        SERVER_ERROR,
        REFUSED,
        REDIRECT,
        PING,
        ITEM_COUNT
    };

    void SetUp() override
    {
        ZvnTest::SetUp();
        m_log = std::make_unique<LogCapture>();
        m_now = wxDateTime(3, wxDateTime::Mar, 2025, 10, 0, 0);
        SetSchedulingClock([this] { return m_now; });
        // The program's periods shortened: the first pass at once, the
        // hand-over every few milliseconds, and a pass every 20 ms, which
        // finds items due only once the clock has been moved on.
        MonitoringTimings timings;
        timings.first_pass_ms = 1;
        timings.immediate_pass_ms = 1;
        timings.pass_period_ms = 20;
        timings.download_tick_ms = 2;
        MonitoringManager::SetTimings(timings);

        m_runs = Dir().SubDir("runs");
        m_ownRuns = Dir().SubDir("own-runs");
        WriteSettingsFile();
        delete AppConfigManager::Instance();
        ASSERT_TRUE(AppConfigManager::Instance()->Load(Dir().File("Zelvanor.ini")));
        AppConfigManager* settings = AppConfigManager::Instance();
        const wxString recorder = TestDataPath("actions/argv_recorder");
        ASSERT_TRUE(wxFileName::IsFileExecutable(recorder));
        // Registered tools, as the settings dialog stores them.
        ASSERT_TRUE(settings->SetTool(1, "on-update",
                                      recorder + " " + m_runs + " %guid %res %crc %prevcrc %new %old"));
        ASSERT_TRUE(settings->SetTool(2, "own-tool", recorder + " " + m_ownRuns + " %desc %new"));
        m_sound = Dir().File("chime.wav");
        ASSERT_TRUE(WriteFileBytes(m_sound, "RIFF"));

        ScriptPages();
        WriteItemList();
    }

    void TearDown() override
    {
        m_host.reset();
        MonitoringManager::SetTimings(MonitoringTimings());
        SetSchedulingClock(nullptr);
        delete AppConfigManager::Instance();
        m_log.reset();
        ZvnTest::TearDown();
    }

    void WriteSettingsFile()
    {
        const std::string dir = Utf8(Dir().Path());
        const std::string ini = "[Interval]\n"
                                "EnableChecks=1\n"
                                "Days=0\n"
                                "Hours=1\n"
                                "Minutes=0\n"
                                "Threads=3\n"
                                "StateChangedWarning=1\n"
                                "[Log]\n"
                                "StateDBEnabled=1\n"
                                "StateDB=" +
                                dir +
                                "/history.db\n"
                                "HTMLContentLogEnabled=1\n"
                                "HTMLContentLog=" +
                                dir +
                                "/content.html\n"
                                "HTMLPingLogEnabled=1\n"
                                "HTMLPingLog=" +
                                dir +
                                "/ping.html\n"
                                "HTMLLogInterval=0\n"
                                "ContentLogs=1\n"
                                "[Commands]\n"
                                "Command=on-update\n" +
                                m_moreSettings;
        ASSERT_TRUE(WriteFileBytes(Dir().File("Zelvanor.ini"), ini));
    }

    void ScriptPages()
    {
        auto html = [](const std::string& body) { return ScriptedResponse::Text(body, kHtmlType); };
        m_pages["/date"] = {html("dated").LastModified("Mon, 03 Mar 2025 08:00:00 GMT"),
                            html("dated").LastModified("Mon, 03 Mar 2025 11:00:00 GMT")};
        m_pages["/size"] = {html(std::string(1000, 's')), html(std::string(1500, 's'))};
        // Only the part outside the tags changes: no update.
        m_pages["/tags"] = {html(ShopPage("10", "first footer")), html(ShopPage("10", "second footer"))};
        m_pages["/regex"] = {html(ShopPage("10", "a")), html(ShopPage("12", "a"))};
        m_pages["/xpath"] = {html(ShopPage("12.50", "a")), html(ShopPage("13.75", "a"))};
        m_pages["/pointer"] = {
            ScriptedResponse::Text(R"({"data":{"price":"12.50","note":"first"}})", "application/json"),
            ScriptedResponse::Text(R"({"data":{"price":"12.50","note":"second"}})", "application/json")};
        m_pages["/jsonpath"] = {
            ScriptedResponse::Text(R"({"items":[{"name":"lamp"},{"name":"desk"}]})", "application/json"),
            ScriptedResponse::Text(R"({"items":[{"name":"lamp"},{"name":"chair"}]})", "application/json")};
        m_firstBytes = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(200, '\0') + "first";
        m_secondBytes = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(200, '\0') + "second";
        m_pages["/binary"] = {ScriptedResponse::Binary(m_firstBytes, "image/png"),
                              ScriptedResponse::Binary(m_secondBytes, "image/png")};
        // Broken first, working again in the second batch.
        m_pages["/error"] = {ScriptedResponse::Status(500, "internal error"), html("working again")};
        m_pages["/old"] = {ScriptedResponse::Redirect("/new"), ScriptedResponse::Redirect("/new")};
        m_pages["/new"] = {html("moved here"), html("moved here")};
        ServeBatch(0);
    }

    void ServeBatch(int batch)
    {
        for (const auto& [path, page] : m_pages)
            m_server.Script(path, batch == 0 ? page.first : page.second);
    }

    static wxString Guid(int id) { return wxString::Format("0E2E0000-00000000-00000000-%08X", id + 1); }

    void WriteItemList()
    {
        std::vector<ConfigItem> items(ITEM_COUNT);
        const char* names[ITEM_COUNT] = {"Header date",  "Header size",  "Tags",     "RegEx",
                                         "XPath",        "JSON Pointer", "JSONPath", "Binary",
                                         "Server error", "Refused",      "Redirect", "Ping"};
        const char* paths[ITEM_COUNT] = {"/date",     "/size",   "/tags",  "/regex", "/xpath", "/pointer",
                                         "/jsonpath", "/binary", "/error", "",       "/old",   ""};
        for (int id = 0; id < ITEM_COUNT; ++id)
        {
            ConfigItem& item = items[id];
            item.guid = Guid(id);
            item.description = names[id];
            item.address = m_server.WxUrl(paths[id]);
            item.update_check = CHECK_TYPE_CONTENT;
            item.last_check = m_now - wxTimeSpan::Days(1);
            // The global command once for every real change.
            item.cmd_trigger = ACTION_TRIGGER_GLOBAL_ONCE;
        }
        items[HEADER_DATE].update_check = CHECK_TYPE_HEADER_DATE;
        items[HEADER_SIZE].update_check = CHECK_TYPE_HEADER_SIZE;
        items[TAGS].tag_start = "<main>";
        items[TAGS].tag_stop = "</main>";
        items[REGEX].reg_ex = "Price: ([0-9]+)";
        // The item's own command and sound, once per change.
        items[REGEX].cmd_trigger = ACTION_TRIGGER_ITEM_ONCE;
        items[REGEX].cmd = "own-tool";
        items[REGEX].snd_trigger = ACTION_TRIGGER_ITEM_ONCE;
        items[REGEX].snd = m_sound;
        items[XPATH].xml_xpath = "//span[@id='price']";
        items[XPATH].xml_xpath_html = true;
        items[JSON_POINTER].json_xpath = "/data/price";
        items[JSON_POINTER].json_xpath_pointer = true;
        items[JSON_PATH].json_xpath = "$.items[1].name";
        items[JSON_PATH].json_xpath_pointer = false;
        // The global command on every change of the download state.
        items[SERVER_ERROR].cmd_trigger = ACTION_TRIGGER_GLOBAL_STATE_CHANGE;
        items[REFUSED].address = wxString::Format("http://127.0.0.1:%d/", LoopbackServer::ClosedPort());
        items[PING].address = "http://127.0.0.1/";
        items[PING].update_check = CHECK_TYPE_NO_CONTENT;
        items[PING].ping = true;
        // After a ping no trigger condition applies: a command would run
        // after every ping.
        items[PING].cmd_trigger = ACTION_TRIGGER_NONE;

        ConfigManager* list = ConfigManager::Instance();
        for (const ConfigItem& item : items)
            list->AddOrReplaceItem(item);
        m_itemList = Dir().File("items.config");
        ASSERT_TRUE(list->WriteConfig(m_itemList));
        delete ConfigManager::Instance();
    }

    // The Authorization header of the last request for the path.
    std::string AuthorizationSentTo(const std::string& path) const
    {
        std::string authorization;
        for (const RecordedRequest& request : m_server.Requests())
            if (request.path == path)
                authorization = request.Header("Authorization");
        return authorization;
    }

    // Changes one item of the written list file, before the host reads it.
    void ChangeListedItem(int id, const std::function<void(ConfigItem&)>& change)
    {
        ConfigManager* list = ConfigManager::Instance();
        ASSERT_TRUE(list->ReadConfig(m_itemList));
        ConfigItem item = list->GetItem(Guid(id));
        change(item);
        list->UpdateItem(item.guid, item, 0);
        ASSERT_TRUE(list->WriteConfig(m_itemList));
        delete ConfigManager::Instance();
    }

    void StartHost()
    {
        m_host = std::make_unique<EngineHost>(m_itemList);
        ASSERT_TRUE(m_host->IsLoaded());
        ASSERT_TRUE(m_host->IsHistoryOn());
        ASSERT_EQ(size_t(ITEM_COUNT), ConfigManager::Instance()->GetCount());
    }

    // Moves the clock past the interval, so that the next pass finds every
    // item due, and waits for the end of the batch.
    void RunBatch()
    {
        const size_t before = m_host->BatchesDone();
        m_host->ClearEvents();
        m_now += wxTimeSpan::Hours(2);
        ASSERT_TRUE(PumpUntil([&] { return m_host->BatchesDone() > before; }, HangMs(2000)))
            << "the batch did not end";
        EXPECT_EQ(before + 1, m_host->BatchesDone());
        EXPECT_EQ(0u, MonitoringManager::Instance()->GetActiveJobCount());
        EXPECT_EQ(0u, MonitoringManager::Instance()->GetQueuedJobCount());
    }

    // The summary of the batch just run; no job reported after it.
    wxString BatchSummary() const
    {
        const std::vector<RecordedEvent>& events = m_host->Events();
        auto end = std::find_if(events.begin(), events.end(),
                                [](const RecordedEvent& e) { return e.type == zvnEVT_JOBS_DONE; });
        if (end == events.end())
            return "(no JobsDone)";
        for (auto it = end; it != events.end(); ++it)
            if (it->type == zvnEVT_JOB_STARTED || it->type == zvnEVT_JOB_REPORT)
                return "(a job after JobsDone)";
        return end->text;
    }

    ConfigItem Listed(int id) const { return ConfigManager::Instance()->GetItem(Guid(id)); }

    // The JobReport codes per item of the batch just run.
    std::map<int, std::vector<int>> Reports() const
    {
        std::map<int, std::vector<int>> reports;
        for (const RecordedEvent& e : m_host->OfType(zvnEVT_JOB_REPORT))
            for (int id = 0; id < ITEM_COUNT; ++id)
                if (e.text == Guid(id))
                    reports[id].push_back(e.number);
        return reports;
    }

    std::vector<RecordedEvent> EventsOf(int id, wxEventType type) const
    {
        std::vector<RecordedEvent> events;
        for (const RecordedEvent& e : m_host->OfType(type))
            if (e.text == Guid(id))
                events.push_back(e);
        return events;
    }

    StateEntryList ContentRows(int id) const
    {
        StateEntryList rows;
        StateDB::Lock db;
        EXPECT_TRUE(db->GetContentEntries(Guid(id), rows)) << db->GetLastError();
        return rows;
    }

    StateEntryList PingRows(int id) const
    {
        StateEntryList rows;
        StateDB::Lock db;
        EXPECT_TRUE(db->GetPingEntries(Guid(id), rows)) << db->GetLastError();
        return rows;
    }

    wxString ContentFile(int id, const char* suffix) const
    {
        return AppConfigManager::Instance()->GetTempDir() + Guid(id) + suffix;
    }

    std::string ReadContent(int id, const char* suffix) const
    {
        return ReadFileBytes(ContentFile(id, suffix));
    }

    // Waits until the HTML log holds rows rows besides its header row.
    bool WaitForHtmlRows(const char* name, size_t rows)
    {
        const wxString path = Dir().File(name);
        return PumpUntil([&] { return CountOf(ReadFileBytes(path), "<TR>") == rows + 1; }, kEffectMs);
    }

    std::unique_ptr<LogCapture> m_log;
    // Groups of the settings file after the fixture's own.
    std::string m_moreSettings;
    wxDateTime m_now;
    LoopbackServer m_server;
    std::map<std::string, Page> m_pages;
    std::string m_firstBytes;
    std::string m_secondBytes;
    wxString m_itemList;
    wxString m_runs;
    wxString m_ownRuns;
    wxString m_sound;
    RecordingSoundPlayer m_player;
    RecordingLauncher m_launcher;
    std::unique_ptr<EngineHost> m_host;
};

TEST_F(EngineEndToEndTest, ThreeBatchesOfEveryKindOfCheck)
{
    const bool canPing = CanPing();
    StartHost();

    // ---- Batch 1: every item is checked for the first time. --------------
    RunBatch();
    {
        SCOPED_TRACE("first batch");
        // One job per item, each started on one of the three pairs and
        // reported once; a first check is never an update.
        std::map<int, std::vector<int>> expected;
        for (int id = 0; id < ITEM_COUNT; ++id)
            expected[id] = {1};
        expected[SERVER_ERROR] = {0};
        expected[REFUSED] = {0};
        expected[PING] = {canPing ? 101 : 100};
        EXPECT_EQ(expected, Reports());
        EXPECT_EQ(size_t(ITEM_COUNT), m_host->Count(zvnEVT_JOB_STARTED));
        for (const RecordedEvent& e : m_host->OfType(zvnEVT_JOB_STARTED))
        {
            EXPECT_GE(e.number, 1);
            EXPECT_LE(e.number, 3);
            EXPECT_EQ(long(e.text == Guid(PING) ? JOB_TYPE_PING : JOB_TYPE_CONTENT), e.extraLong)
                << Utf8(e.text);
        }
        // Every job: started, then reported.
        for (int id = 0; id < ITEM_COUNT; ++id)
        {
            std::vector<wxString> order;
            for (const RecordedEvent& e : m_host->Events())
                if (e.text == Guid(id) && (e.type == zvnEVT_JOB_STARTED || e.type == zvnEVT_STATE_CHANGED ||
                                           e.type == zvnEVT_JOB_REPORT))
                    order.push_back(EngineEventName(e.type));
            // Every first result differs from "Unknown state" ("Unknown" for
            // the ping).
            EXPECT_EQ((std::vector<wxString>{"JobStarted", "StateChanged", "JobReport"}), order) << id;
        }
        // The batch ends after the last report.
        EXPECT_EQ("Jobs completed: 12 items, 0 updated, 2 broken.", BatchSummary());
        EXPECT_GE(m_host->Count(zvnEVT_UPDATES), 1u);

        // Item states and results as stored in the list.
        for (int id = 0; id < ITEM_COUNT; ++id)
        {
            const ConfigItem item = Listed(id);
            const bool broken = id == SERVER_ERROR || id == REFUSED;
            EXPECT_EQ(broken ? uint32_t(ITEM_STATE_BROKEN) : 0u, item.state) << id;
            EXPECT_EQ(m_now, item.last_check) << id;
            const int result = id == PING     ? CHECK_RESULT_UNKNOWN
                               : broken       ? CHECK_RESULT_CURL_ERROR
                               : id == BINARY ? CHECK_RESULT_OK_BINARY
                                              : CHECK_RESULT_OK;
            EXPECT_EQ(result, item.result) << id;
        }
        // Header values; the transfer layer keeps them in lower case.
        EXPECT_EQ("mon, 03 mar 2025 08:00:00 gmt", Listed(HEADER_DATE).header_date);
        EXPECT_EQ("1000", Listed(HEADER_SIZE).header_size);
        const std::vector<RecordedEvent> sizes = EventsOf(HEADER_SIZE, zvnEVT_CONTENT_SIZE);
        ASSERT_EQ(1u, sizes.size());
        EXPECT_EQ(1000, sizes[0].extraLong);
        EXPECT_TRUE(EventsOf(HEADER_SIZE, zvnEVT_SIZE_CHANGED).empty());

        // Content files: the processed content of every deep check; nothing
        // for header checks, failures and the ping.
        EXPECT_EQ("10", ReadContent(REGEX, ".new"));
        EXPECT_EQ("12.50", ReadContent(XPATH, ".new"));
        EXPECT_EQ("12.50", ReadContent(JSON_POINTER, ".new"));
        EXPECT_EQ("desk", ReadContent(JSON_PATH, ".new"));
        EXPECT_EQ(m_firstBytes, ReadContent(BINARY, ".new"));
        EXPECT_EQ("moved here", ReadContent(REDIRECT, ".new"));
        const std::string tagged = ReadContent(TAGS, ".new");
        EXPECT_NE(std::string::npos, tagged.find("Price: 10 EUR"));
        EXPECT_EQ(std::string::npos, tagged.find("footer"));
        for (int id : {HEADER_DATE, HEADER_SIZE, SERVER_ERROR, REFUSED, PING})
            EXPECT_FALSE(wxFileName::FileExists(ContentFile(id, ".new"))) << id;
        for (int id = 0; id < ITEM_COUNT; ++id)
            EXPECT_FALSE(wxFileName::FileExists(ContentFile(id, ".old"))) << id;

        // The redirect was followed; the header checks asked for the header
        // alone.
        std::set<std::string> paths;
        for (const RecordedRequest& request : m_server.Requests())
        {
            paths.insert(request.path);
            if (request.path == "/date" || request.path == "/size")
            {
                EXPECT_EQ("HEAD", request.method);
            }
        }
        EXPECT_EQ((std::set<std::string>{"/binary", "/date", "/error", "/jsonpath", "/new", "/old",
                                         "/pointer", "/regex", "/size", "/tags", "/xpath"}),
                  paths);

        // Only the state change of the broken server ran a command; no sound.
        ASSERT_EQ(1u, m_launcher.executed.size());
        ASSERT_EQ(8u, m_launcher.executed[0].size());
        EXPECT_EQ(Guid(SERVER_ERROR), m_launcher.executed[0][2]);
        EXPECT_TRUE(m_player.played.empty());
    }
    const size_t runsAfterFirst = m_launcher.executed.size();

    // ---- Batch 2: some pages change, the broken server recovers. ---------
    m_server.ClearRequests();
    ServeBatch(1);
    RunBatch();
    {
        SCOPED_TRACE("second batch");
        std::map<int, std::vector<int>> expected = {
            {HEADER_DATE, {5}},  {HEADER_SIZE, {5}},  {TAGS, {1}},      {REGEX, {5}},
            {XPATH, {5}},        {JSON_POINTER, {1}}, {JSON_PATH, {5}}, {BINARY, {5}},
            {SERVER_ERROR, {1}}, {REFUSED, {0}},      {REDIRECT, {1}},  {PING, {canPing ? 101 : 100}}};
        EXPECT_EQ(expected, Reports());
        EXPECT_EQ("Jobs completed: 12 items, 6 updated, 1 broken.", BatchSummary());

        const std::set<int> updated = {HEADER_DATE, HEADER_SIZE, REGEX, XPATH, JSON_PATH, BINARY};
        for (int id = 0; id < ITEM_COUNT; ++id)
        {
            const uint32_t state = Listed(id).state;
            EXPECT_EQ(updated.count(id) != 0, HasFlags(state, ITEM_STATE_UPDATED)) << id;
            EXPECT_EQ(id == REFUSED, HasFlags(state, ITEM_STATE_BROKEN)) << id;
            EXPECT_FALSE(HasFlags(state, ITEM_STATE_CHECKING)) << id;
        }
        EXPECT_EQ("mon, 03 mar 2025 11:00:00 gmt", Listed(HEADER_DATE).header_date);
        EXPECT_EQ("mon, 03 mar 2025 08:00:00 gmt", Listed(HEADER_DATE).prev_header_date);
        const std::vector<RecordedEvent> sizeChanged = EventsOf(HEADER_SIZE, zvnEVT_SIZE_CHANGED);
        ASSERT_EQ(1u, sizeChanged.size());
        EXPECT_EQ(50, sizeChanged[0].number);
        EXPECT_EQ(1500, sizeChanged[0].extraLong);
        EXPECT_EQ(CHECK_RESULT_OK, Listed(SERVER_ERROR).result);
        EXPECT_EQ(1u, EventsOf(SERVER_ERROR, zvnEVT_STATE_CHANGED).size());

        // Changed contents moved to ".old"; unchanged ones left alone.
        EXPECT_EQ("13.75", ReadContent(XPATH, ".new"));
        EXPECT_EQ("12.50", ReadContent(XPATH, ".old"));
        EXPECT_EQ(m_secondBytes, ReadContent(BINARY, ".new"));
        EXPECT_EQ(m_firstBytes, ReadContent(BINARY, ".old"));
        EXPECT_EQ("working again", ReadContent(SERVER_ERROR, ".new"));
        for (int id : {TAGS, JSON_POINTER, REDIRECT, SERVER_ERROR})
            EXPECT_FALSE(wxFileName::FileExists(ContentFile(id, ".old"))) << id;
        // Each change left a dated copy named after its checksum.
        wxArrayString logs;
        wxDir::GetAllFiles(AppConfigManager::Instance()->GetTempDir(), &logs,
                           Guid(BINARY) +
                               wxString::Format(".*.%lu.log", (unsigned long)Listed(BINARY).checksum),
                           wxDIR_FILES);
        EXPECT_EQ(1u, logs.size());

        // The commands on update: once for every item that this check
        // changed, with the item's values of the moment; the broken server
        // once more for its change of state.
        std::vector<wxArrayString> started(m_launcher.executed.begin() + runsAfterFirst,
                                           m_launcher.executed.end());
        std::multiset<wxString> startedFor;
        for (const wxArrayString& argv : started)
            startedFor.insert(argv.size() > 2 ? argv[2]
                                              : wxString()); // the GUID, or the own tool's description
        std::multiset<wxString> expectedFor;
        for (int id : {HEADER_DATE, HEADER_SIZE, XPATH, JSON_PATH, BINARY, SERVER_ERROR})
            expectedFor.insert(Guid(id));
        expectedFor.insert("RegEx"); // the item's own tool names the description
        EXPECT_EQ(expectedFor, startedFor);

        // The recorder saw the same arguments.
        ASSERT_TRUE(
            PumpUntil([&] { return RecordedRuns(m_runs).size() == 7 && RecordedRuns(m_ownRuns).size() == 1; },
                      kEffectMs));
        for (const auto& args : RecordedRuns(m_runs))
        {
            ASSERT_EQ(6u, args.size());
            if (args[0] != Utf8(Guid(BINARY)))
                continue;
            const ConfigItem binary = Listed(BINARY);
            EXPECT_EQ(Utf8(ResultToText(CHECK_RESULT_OK_BINARY)), args[1]);
            EXPECT_EQ(std::to_string(binary.checksum), args[2]);
            EXPECT_EQ(std::to_string(binary.prev_checksum), args[3]);
            EXPECT_NE(args[2], args[3]);
            EXPECT_EQ(m_secondBytes, ReadFileBytes(wxString::FromUTF8(args[4])));
            EXPECT_EQ(m_firstBytes, ReadFileBytes(wxString::FromUTF8(args[5])));
        }
        const auto ownRuns = RecordedRuns(m_ownRuns);
        ASSERT_EQ(2u, ownRuns[0].size());
        EXPECT_EQ("RegEx", ownRuns[0][0]);
        EXPECT_EQ("12", ReadFileBytes(wxString::FromUTF8(ownRuns[0][1])));
        EXPECT_EQ(std::vector<wxString>{m_sound}, m_player.played);
    }
    const size_t runsAfterSecond = m_launcher.executed.size();

    // ---- Batch 3: nothing changes. ----------------------------------------
    RunBatch();
    {
        SCOPED_TRACE("third batch");
        for (const auto& [id, codes] : Reports())
        {
            // Still flagged updated, but this check changed nothing: no
            // command and no sound.
            const int want = id == REFUSED ? 0 : id == PING ? (canPing ? 101 : 100) : 1;
            EXPECT_EQ(std::vector<int>{want}, codes) << id;
        }
        EXPECT_EQ(size_t(ITEM_COUNT), Reports().size());
        EXPECT_EQ(runsAfterSecond, m_launcher.executed.size());
        EXPECT_EQ(1u, m_player.played.size());
        EXPECT_TRUE(m_host->OfType(zvnEVT_STATE_CHANGED).empty());
    }

    // ---- History: one row per check, as the item was after it. ------------
    size_t contentRows = 0;
    for (int id = 0; id < ITEM_COUNT; ++id)
    {
        const StateEntryList rows = ContentRows(id);
        const StateEntryList pings = PingRows(id);
        if (id == PING)
        {
            EXPECT_TRUE(rows.empty());
            ASSERT_EQ(3u, pings.size());
            EXPECT_EQ(canPing ? PING_RESULT_ALIVE : PING_RESULT_BROKEN, pings.back().ping_result);
            if (canPing)
            {
                EXPECT_EQ("127.0.0.1", pings.back().ping_ip);
            }
            continue;
        }
        EXPECT_TRUE(pings.empty()) << id;
        ASSERT_EQ(3u, rows.size()) << id;
        contentRows += rows.size();
        const ConfigItem item = Listed(id);
        EXPECT_EQ(item.checksum, rows.back().checksum) << id;
        EXPECT_EQ(item.last_size, rows.back().size) << id;
        EXPECT_EQ(item.result, rows.back().result) << id;
        EXPECT_EQ(DateTimeToString(m_now, ' '), rows.back().timestamp) << id;
    }
    EXPECT_EQ(CHECK_RESULT_CURL_ERROR, ContentRows(SERVER_ERROR)[0].result);
    EXPECT_EQ(CHECK_RESULT_OK, ContentRows(SERVER_ERROR)[1].result);
    EXPECT_NE(ContentRows(BINARY)[0].checksum, ContentRows(BINARY)[1].checksum);

    // ---- HTML logs: every row of the history, written after the batch. ---
    ASSERT_TRUE(WaitForHtmlRows("content.html", contentRows)) << ReadFileBytes(Dir().File("content.html"));
    ASSERT_TRUE(WaitForHtmlRows("ping.html", 3)) << ReadFileBytes(Dir().File("ping.html"));
    const std::string contentLog = ReadFileBytes(Dir().File("content.html"));
    for (int id = 0; id < ITEM_COUNT; ++id)
    {
        if (id != PING)
        {
            EXPECT_EQ(3u, CountOf(contentLog, Utf8(Guid(id)) + "</TD>")) << id;
        }
    }
    EXPECT_NE(std::string::npos, contentLog.find(">Server error</A>"));
    EXPECT_NE(std::string::npos,
              contentLog.find("<TD>" + Utf8(ResultToText(CHECK_RESULT_OK_BINARY)) + "</TD>"));
    const std::string pingLog = ReadFileBytes(Dir().File("ping.html"));
    EXPECT_EQ(3u, CountOf(pingLog, "<TD>" + Utf8(PingResultToText(canPing ? 1 : 0)) + "</TD>"));
    EXPECT_EQ(0u, m_host->RefusedHtmlLogs());

    // ---- The item list file keeps every result. ----------------------------
    std::map<int, ConfigItem> before;
    for (int id = 0; id < ITEM_COUNT; ++id)
        before[id] = Listed(id);
    m_host.reset();
    ConfigManager* reloaded = ConfigManager::Instance();
    ASSERT_TRUE(reloaded->LoadConfig(m_itemList));
    ASSERT_EQ(size_t(ITEM_COUNT), reloaded->GetCount());
    for (int id = 0; id < ITEM_COUNT; ++id)
    {
        const ConfigItem item = reloaded->GetItem(Guid(id));
        EXPECT_EQ(before[id].result, item.result) << id;
        EXPECT_EQ(before[id].checksum, item.checksum) << id;
        EXPECT_EQ(before[id].prev_checksum, item.prev_checksum) << id;
        EXPECT_EQ(before[id].header_date, item.header_date) << id;
        EXPECT_EQ(before[id].ping_result, item.ping_result) << id;
        EXPECT_EQ(before[id].state & ~uint32_t(ITEM_STATE_CHECKING), item.state) << id;
    }
    delete ConfigManager::Instance();
    EXPECT_FALSE(m_log->Contains("was removed while it was checked"));
}

// An address with a password: the transfer sends it, but nothing written for
// reading shows it (the log, the history, the HTML logs); the item list file
// keeps the address as the user typed it.
TEST_F(EngineEndToEndTest, APasswordInAnAddressIsSentButNeverWrittenForReading)
{
    wxString address = m_server.WxUrl("/regex");
    address.Replace("http://", "http://alice:s3cret@");
    ChangeListedItem(REGEX, [&](ConfigItem& item) { item.address = address; });
    StartHost();
    RunBatch();

    EXPECT_EQ("Basic YWxpY2U6czNjcmV0", AuthorizationSentTo("/regex")) << "the password is sent";

    const wxString shown = "http://alice:***@127.0.0.1:";
    size_t lines = 0;
    for (const CapturedLog& entry : m_log->Entries())
    {
        EXPECT_FALSE(entry.line.Contains("s3cret")) << entry.line;
        lines += entry.line.Contains(shown) ? 1 : 0;
    }
    EXPECT_GE(lines, 3u) << "the item's log lines name it by its address";

    wxString historyAddress, description;
    ASSERT_TRUE(StateDB::Lock()->GetItemInfo(Guid(REGEX), historyAddress, description));
    EXPECT_TRUE(historyAddress.StartsWith(shown)) << historyAddress;
    ASSERT_TRUE(WaitForHtmlRows("content.html", ITEM_COUNT - 1)) << ReadFileBytes(Dir().File("content.html"));
    const std::string contentLog = ReadFileBytes(Dir().File("content.html"));
    EXPECT_EQ(std::string::npos, contentLog.find("s3cret"));
    EXPECT_NE(std::string::npos, contentLog.find(Utf8(shown)));

    m_host.reset();
    EXPECT_NE(std::string::npos, ReadFileBytes(m_itemList).find(Utf8(address)))
        << "the item list file keeps the address as typed";
}

// The program's own log window in place of the test's recorder, writing the
// log file, over two batches in which the RegEx item has the given address
// (a password in it) and a description shaped like a user part ("Concert
// 20:00@Arena"), and its command on update cannot be started: every line
// that names the item shows the password hidden, shownAddress, and the
// description as written, in the window and in the file; the history and
// the HTML log show the address so too.
class EngineLogWindowPasswordTest : public EngineEndToEndTest
{
protected:
    // password: a part of it that no form of it shown can lack.
    void ExpectOnlyThePasswordHidden(const char* userPart, const wxString& shownAddress,
                                     const char* sent = "alice:secret", const char* password = "secret")
    {
        wxString address = m_server.WxUrl("/regex");
        ASSERT_TRUE(address.StartsWith("http://"));
        address.Replace("http://", wxString::FromUTF8(userPart));
        const wxString description = "Concert 20:00@Arena";
        ASSERT_TRUE(AppConfigManager::Instance()->SetTool(3, "failing-tool",
                                                          Dir().File("no-such-program") + " %addr %desc"));
        ChangeListedItem(REGEX,
                         [&](ConfigItem& item)
                         {
                             item.address = address;
                             item.description = description;
                             item.cmd = "failing-tool";
                         });

        wxString windowText;
        wxString fileText;
        RunWithLogWindow(
            [&]
            {
                RunBatch();
                ServeBatch(1);
                RunBatch();
                EXPECT_EQ("Basic " + Utf8(wxBase64Encode(sent, std::strlen(sent))),
                          AuthorizationSentTo("/regex"))
                    << "the password is sent";
                ExpectTheHistoryShows(shownAddress, password, 2 * (ITEM_COUNT - 1));
            },
            windowText, fileText);

        // The command's line quotes its arguments, which doubles a backslash.
        wxString quotedAddress = shownAddress;
        quotedAddress.Replace("\\", "\\\\");
        const auto expectHidden = [&](const wxString& text, const char* where)
        {
            EXPECT_FALSE(text.Contains(password)) << where << ":\n" << Utf8(text);
            size_t lines = 0;
            bool command = false;
            // A backslash in an address is no escape character here.
            for (const wxString& line : wxSplit(text, '\n', '\0'))
            {
                lines += line.Contains(shownAddress) && line.Contains(description) ? 1 : 0;
                command =
                    command || (line.Contains("Could not issue command on update for GUID='" + Guid(REGEX)) &&
                                line.Contains(quotedAddress));
            }
            EXPECT_GE(lines, 3u)
                << where
                << ": the item's lines name it by its description as written and its address "
                   "without the password\n"
                << Utf8(text);
            EXPECT_TRUE(command) << where << ": the command that could not be started\n" << Utf8(text);
        };
        expectHidden(windowText, "the log window");
        expectHidden(fileText, "the log file");
    }

    // Runs the batches with the program's own log window, writing the log
    // file; the texts of both once the host has gone.
    void RunWithLogWindow(const std::function<void()>& batches, wxString& windowText, wxString& fileText)
    {
        const wxString logFile = Dir().File("Zelvanor.log");
        ASSERT_TRUE(AppConfigManager::Instance()->SetLogFileEnabledAndPath(true, logFile));
        m_log.reset();
        LogDlg* window = nullptr;
        const LogManager::SinkFactory previous = LogManager::SetSinkFactory(
            [&window]() -> LogSink*
            {
                window = new LogDlg(nullptr);
                return window;
            });
        struct Restore
        {
            LogManager::SinkFactory factory;
            ~Restore()
            {
                if (LogManager::HasInstance())
                    delete LogManager::Instance();
                wxTheApp->ProcessIdle(); // the window's deferred destruction
                LogManager::SetSinkFactory(factory);
            }
        } restore{previous};
        {
            // As every thread of the program is made: the window's first text
            // field loads the input method on a thread of GLib's pool, which
            // stays for the rest of the test program.
            const MainThreadSignals::ForNewThreads held;
            LogManager::Instance();
        }
        ASSERT_NE(nullptr, window);

        StartHost();
        batches();
        m_host.reset();
        LogManager::Instance()->Flush();
        windowText = window->GetLogText();
        fileText = wxString::FromUTF8(ReadFileBytes(logFile));
    }

    // The RegEx item's address in the history and in the HTML content log
    // (once it holds rows rows), shown so and without the password.
    void ExpectTheHistoryShows(const wxString& shownAddress, const char* password, size_t rows)
    {
        wxString historyAddress, description;
        ASSERT_TRUE(StateDB::Lock()->GetItemInfo(Guid(REGEX), historyAddress, description));
        EXPECT_TRUE(historyAddress.StartsWith(shownAddress)) << Utf8(historyAddress);
        ASSERT_TRUE(WaitForHtmlRows("content.html", rows)) << ReadFileBytes(Dir().File("content.html"));
        const std::string contentLog = ReadFileBytes(Dir().File("content.html"));
        EXPECT_EQ(std::string::npos, contentLog.find(password)) << contentLog;
        EXPECT_NE(std::string::npos, contentLog.find(Utf8(shownAddress))) << contentLog;
    }
};

// An address typed without its scheme ("alice:secret@127.0.0.1:port/", which
// the transfer takes as HTTP).
TEST_F(EngineLogWindowPasswordTest, APasswordInAnAddressWithoutItsSchemeStaysOutOfTheLogWindowAndTheLogFile)
{
    ExpectOnlyThePasswordHidden("alice:secret@", "alice:***@127.0.0.1:");
}

TEST_F(EngineLogWindowPasswordTest, APasswordInAnAddressWithItsSchemeStaysOutOfTheLogWindowAndTheLogFile)
{
    ExpectOnlyThePasswordHidden("http://alice:secret@", "http://alice:***@127.0.0.1:");
}

// One or three slashes after the scheme: libcurl takes both and sends the
// password.
TEST_F(EngineLogWindowPasswordTest, APasswordInAnAddressWithOneSlashAfterTheSchemeIsWrittenNowhere)
{
    ExpectOnlyThePasswordHidden("http:/alice:secret@", "http:/alice:***@127.0.0.1:");
}

TEST_F(EngineLogWindowPasswordTest, APasswordInAnAddressWithThreeSlashesAfterTheSchemeIsWrittenNowhere)
{
    ExpectOnlyThePasswordHidden("http:///alice:secret@", "http:///alice:***@127.0.0.1:");
}

// A backslash and a quote in the password of an address without its scheme:
// the line of the command that could not be started is quoted, which
// escapes both.
TEST_F(EngineLogWindowPasswordTest, APasswordWithABackslashAndAQuoteIsWrittenNowhere)
{
    ExpectOnlyThePasswordHidden("alice:x\\y\"s3cret@", "alice:***@127.0.0.1:", "alice:x\\y\"s3cret",
                                "s3cret");
}

// Backslashes for the slashes after the scheme: libcurl sends the scheme's
// name as the user and the rest up to the "@" as the password; the line
// shows the user name a person reads there.
TEST_F(EngineLogWindowPasswordTest, AnAddressWithBackslashesForTheSlashesShowsItsUserName)
{
    ExpectOnlyThePasswordHidden("http:\\\\alice:secret@",
                                "http:\\\\alice:***@127.0.0.1:", "http:\\\\alice:secret");
}

// A proxy typed with its user and password into the settings, with a slip
// in its port: libcurl refuses it on every check and names it.
class EngineProxySlipTest : public EngineLogWindowPasswordTest
{
protected:
    void SetUp() override
    {
        m_moreSettings = "[Misc]\n"
                         "Proxy=alice:s3cret@127.0.0.1:80x\n";
        EngineLogWindowPasswordTest::SetUp();
    }
};

TEST_F(EngineProxySlipTest, ThePasswordOfAProxyWithASlipIsWrittenNowhere)
{
    wxString windowText;
    wxString fileText;
    RunWithLogWindow(
        [&]
        {
            RunBatch();
            EXPECT_EQ(0u, m_server.RequestCount()) << "no check went out";
            ExpectTheHistoryShows(m_server.WxUrl("/regex"), "s3cret", ITEM_COUNT - 1);
        },
        windowText, fileText);
    for (const wxString& text : {windowText, fileText})
    {
        EXPECT_FALSE(text.Contains("s3cret")) << Utf8(text);
        EXPECT_TRUE(text.Contains("Unsupported proxy syntax in 'alice:***@127.0.0.1:80x'")) << Utf8(text);
    }
}

// A settings file edited by hand, with a line break written as "\n" (or
// "\r\n") in the user agent, in a domain's user agent and in a cookie.
class EngineHandEditedSettingsTest : public EngineEndToEndTest
{
protected:
    void SetUp() override
    {
        m_moreSettings = "[CURL]\n"
                         "UserAgent=Mozilla/5.0\\nX-Injected: global\n"
                         "[Identifiers]\n"
                         "Domain1=localhost\n"
                         "Identifier1=Agent/2\\r\\nX-Injected: domain\n"
                         "[Cookies]\n"
                         "Name1=sid\n"
                         "Value1=abc\\nX-Injected: cookie\n";
        EngineEndToEndTest::SetUp();
    }
};

// Every check goes out, no header line of the server's comes from the text
// after a line break, and each of the three texts is told once in the log,
// whatever the number of checks and batches.
TEST_F(EngineHandEditedSettingsTest, ALineBreakInAStoredHeaderTextIsNotSentAndToldOnce)
{
    // One item on a host with a user agent of its own, with the cookies.
    ChangeListedItem(REGEX,
                     [](ConfigItem& item)
                     {
                         item.address.Replace("127.0.0.1", "localhost");
                         item.cookies = true;
                     });
    StartHost();
    for (int batch = 0; batch < 2; ++batch)
    {
        SCOPED_TRACE(batch);
        ServeBatch(batch);
        const size_t before = m_server.Requests().size();
        RunBatch();
        const std::vector<RecordedRequest> requests = m_server.Requests();
        ASSERT_GT(requests.size(), before + 5) << "the checks went out";
        bool regexSeen = false;
        for (size_t i = before; i < requests.size(); ++i)
        {
            const RecordedRequest& request = requests[i];
            SCOPED_TRACE(request.target);
            EXPECT_FALSE(request.HasHeader("X-Injected"));
            for (const auto& [name, value] : request.headers)
                EXPECT_EQ(std::string::npos, (name + value).find_first_of("\r\n")) << name << ": " << value;
            if (request.path != "/regex")
            {
                EXPECT_EQ("Mozilla/5.0X-Injected: global", request.Header("User-Agent"));
                EXPECT_FALSE(request.HasHeader("Cookie"));
                continue;
            }
            regexSeen = true;
            EXPECT_EQ("Agent/2X-Injected: domain", request.Header("User-Agent"));
            EXPECT_EQ("sid=abcX-Injected: cookie", request.Header("Cookie"));
        }
        EXPECT_TRUE(regexSeen);
    }
    std::vector<wxString> told;
    for (const CapturedLog& entry : m_log->Entries())
    {
        // Lines that name the user agent name it as it was sent.
        EXPECT_FALSE(entry.text.Contains("\nX-Injected")) << entry.text;
        if (entry.text.Contains("holds a line break"))
        {
            EXPECT_EQ(LOG_LEVEL_YELLOW, entry.level) << entry.text;
            told.push_back(entry.text);
        }
    }
    std::sort(told.begin(), told.end());
    EXPECT_EQ(
        (std::vector<wxString>{
            "The cookie \"sid\" holds a line break; it is sent without it.",
            "The user agent \"Agent/2\\r\\nX-Injected: domain\" holds a line break; it is sent without it.",
            "The user agent \"Mozilla/5.0\\nX-Injected: global\" holds a line break; it is sent without "
            "it."}),
        told);
}

// The commands on update end while the workers run: the toolkit's handler of
// a child's end (and of SIGTERM) may run on one thread at a time only, which
// holds when no thread but the main one takes these signals. (Two children
// ending together, their signals taken by two workers, made the handler
// write its wake-up pipe twice, an assertion of the toolkit.)
TEST_F(EngineEndToEndTest, OnlyTheMainThreadTakesTheProcessSignals)
{
    StartHost();
    RunBatch();
    ServeBatch(1);
    RunBatch();
    ASSERT_FALSE(RecordedRuns(m_runs).empty()) << "the commands on update ran";

    // The signals each thread blocks, as the kernel shows them.
    const auto blocked = [](const std::string& task)
    {
        std::istringstream status(ReadFileBytes(task + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0)
                return std::stoull(line.substr(7), nullptr, 16);
        return ~0ull;
    };
    const auto has = [](unsigned long long mask, int signal) { return (mask >> (signal - 1)) & 1; };
    const std::string main = std::to_string(::getpid());
    wxDir dir("/proc/self/task");
    wxString name;
    size_t others = 0;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name))
    {
        const std::string task = "/proc/self/task/" + Utf8(name);
        const unsigned long long mask = blocked(task);
        std::string comm = ReadFileBytes(task + "/comm");
        comm.erase(comm.find_last_not_of('\n') + 1);
        for (int signal : {SIGCHLD, SIGTERM, SIGHUP})
            if (Utf8(name) == main)
                EXPECT_FALSE(has(mask, signal)) << "the main thread takes signal " << signal;
            else
                EXPECT_TRUE(has(mask, signal))
                    << "thread " << Utf8(name) << " (" << comm << ") takes signal " << signal;
        others += Utf8(name) == main ? 0 : 1;
    }
    EXPECT_GE(others, 7u) << "the pool's six workers and the history's writer run";
}
