// The evaluation of downloads: the pool's results (text, binary, failures
// with their host error counts, reports without a job in hand), the main
// window's own check-now entry points, and whole checks through the real
// pool against the loopback server.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include "CRC.h"
#include "ConfigManager.h"
#include "DownloadOutcome.h"
#include "EventPosting.h"
#include "EventPump.h"
#include "EvaluationTestSupport.h"
#include "LoopbackServer.h"
#include "PingOutcome.h"
#include "StateDB.h"
#include "TestLimits.h"
#include "ZVNEventBase.h"

namespace
{
// Fixture for checks whose results are mostly built by hand. A test lists an item, has Hold put it
// on a thread pair as the running job, and passes an outcome to OnDownloadResult. The effects are
// then read back from four places: the events recorded by Parent, the item in the list, its
// history rows and its content files. The tests at the end replace the hand-made outcome with one
// from the pool's own worker.
class DownloadEvaluationTest : public EvaluationTest
{
protected:
    // The codes used with this helper are 4 for text, 5 for binary data, and 0, 6 and 7 for
    // failures. The index is that of the thread pair and counts from 0, while the log counts
    // threads from 1.
    static std::unique_ptr<DownloadOutcome> Outcome(const ConfigItem& item, int code, unsigned long index = 0)
    {
        auto outcome = std::make_unique<DownloadOutcome>();
        outcome->guid = item.guid;
        outcome->thread_name = "MonitoringManager_DownloadThread_1";
        outcome->index = index;
        outcome->address = item.address;
        outcome->result_code = code;
        return outcome;
    }

    // An empty date or length stands for a header value the server did not send.
    static std::unique_ptr<DownloadOutcome> Text(const ConfigItem& item, const wxString& text,
                                                 const wxString& date = wxString(),
                                                 const wxString& length = wxString())
    {
        auto outcome = Outcome(item, 4);
        outcome->content = text;
        outcome->last_modified = date;
        outcome->content_length = length;
        // Sizes are counted in UTF-8 bytes, not characters, so a text with an umlaut would be
        // larger than its length. Raw and content size are equal here, as if nothing had been
        // compressed.
        outcome->content_size = text.utf8_str().length();
        outcome->received_bytes = outcome->content_size;
        return outcome;
    }

    // The JobReport numbers so far, in order.
    std::vector<int> Reports()
    {
        std::vector<int> numbers;
        for (const RecordedEvent& e : Parent().OfType(zvnEVT_JOB_REPORT))
            numbers.push_back(e.number);
        return numbers;
    }

    // Counts the GUIDs in the history, not the rows; ContentRows gives the rows of one item.
    size_t HistoryItems()
    {
        wxArrayString guids;
        EXPECT_TRUE(StateDB::Instance()->GetGuids(guids));
        return guids.size();
    }
};
} // namespace

TEST_F(DownloadEvaluationTest, PoolTextDownload)
{
    // The stored header values differ from those of the download below, so the header comparison
    // finds a change although the content has not been checked before.
    ConfigItem stored = MakeItem(1, CHECK_TYPE_HEADER_DATE | CHECK_TYPE_HEADER_SIZE | CHECK_TYPE_CONTENT);
    stored.header_date = "Mon, 01 Jan 2024 08:00:00 GMT";
    stored.header_size = "5";
    stored.content_contains = "world";
    const ConfigItem item = List(stored);
    // The result must meet a pair that runs this very item, otherwise it is ignored as belonging
    // to no running check.
    Manager().Hold(0, JOB_TYPE_CONTENT, item);

    Manager().OnDownloadResult(Text(item, "hello world", "Tue, 02 Jan 2024 08:00:00 GMT", "11"), 0, 0);

    EXPECT_TRUE(
        Log().Contains("Download result: Success, raw data: 11 bytes, content data: 11 bytes, converted "
                       "data: 11 bytes."));
    EXPECT_EQ(std::vector<int>{5}, Reports()) << "succeeded, updated with a new header date";
    ASSERT_EQ(1u, Parent().OfType(zvnEVT_SIZE_CHANGED).size()) << EventNames();
    // The number is the change in percent of the old size: (11 - 5) / 5 = 1.2, hence 120.
    EXPECT_EQ(120, Parent().OfType(zvnEVT_SIZE_CHANGED)[0].number) << "the header size, 5 to 11";
    EXPECT_EQ(1u, Parent().OfType(zvnEVT_JOBS_DONE).size());
    EXPECT_FALSE(Manager().RunsJob(0));
    EXPECT_EQ(0u, Manager().GetActiveJobCount());

    const ConfigItem listed = Listed(item.guid);
    CRC crc;
    EXPECT_EQ(CHECK_RESULT_OK, listed.result);
    EXPECT_EQ("Tue, 02 Jan 2024 08:00:00 GMT", listed.header_date);
    EXPECT_EQ("Mon, 01 Jan 2024 08:00:00 GMT", listed.prev_header_date);
    EXPECT_EQ("11", listed.header_size);
    EXPECT_EQ("5", listed.prev_header_size);
    EXPECT_EQ(crc.CalcString("hello world"), listed.checksum);
    EXPECT_EQ(11u, listed.last_size);
    // Compared as a whole value rather than by flag, which also proves that no checking or broken
    // bit is left behind.
    EXPECT_EQ(uint32_t(ITEM_STATE_UPDATED), listed.state);
    EXPECT_TRUE(listed.content_contains_found) << "the update command reads it from the list";
    EXPECT_EQ("hello world", ReadPage(item.guid + ".new"));
    // One row for the whole check, although date, size and content were each compared. The main
    // window's two-step check differs in this and writes a row per step.
    ASSERT_EQ(1u, ContentRows(item.guid).size());
}

TEST_F(DownloadEvaluationTest, PoolBinaryDownload)
{
    const ConfigItem item = List(MakeItem(2));
    Manager().Hold(0, JOB_TYPE_CONTENT, item);
    auto outcome = Outcome(item, 5);
    // The length has to be given because the data holds a zero byte: without it the string would
    // end after the first four bytes. The seven bytes also show that the evaluation does not treat
    // the data as a C string.
    const std::string bytes("\x89PNG\0\x01\x02", 7);
    // The outcome owns this buffer and is moved into the manager below, so the test keeps its own
    // copy in bytes for the comparison with the file.
    outcome->raw_data.reset(new char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), outcome->raw_data.get());
    outcome->content_size = bytes.size();
    outcome->received_bytes = bytes.size();

    Manager().OnDownloadResult(std::move(outcome), 0, 0);

    EXPECT_EQ(std::vector<int>{1}, Reports());
    const ConfigItem listed = Listed(item.guid);
    EXPECT_EQ(CHECK_RESULT_OK_BINARY, listed.result);
    EXPECT_EQ(7u, listed.last_size);
    EXPECT_EQ(bytes, ReadPage(item.guid + ".new"));
}

// "OK (Keep GUID)" while the item's check runs: the editor starts the item
// afresh with its new settings, and the check that was running finishes with
// the old ones. Its verdict is not the edited item's: the next check of the
// unchanged page is a first check, not an update.
TEST_F(DownloadEvaluationTest, AnEditThatKeepsTheGuidWhileTheCheckRunsStartsAfresh)
{
    const wxString page = "<html><main><p>Lamp: 10 EUR</p></main><footer>2025</footer></html>";
    const ConfigItem first = List(MakeItem(1, CHECK_TYPE_CONTENT));
    Manager().Hold(0, JOB_TYPE_CONTENT, first);
    Manager().OnDownloadResult(Text(first, page), 0, 0);
    // Guards the rest of the test: the zero checksum expected after the edit means something only
    // if the first check stored another value.
    ASSERT_NE(0u, Listed(first.guid).checksum);

    // The next check starts; then the edit is stored as the main window
    // stores it, the running check's bit kept.
    Manager().Hold(0, JOB_TYPE_CONTENT, Listed(first.guid));
    // Takes the listed item with its results and resets them by hand. The checking bit is set
    // because the pair still runs the job, and the end of that check has to clear it.
    ConfigItem edited = Listed(first.guid);
    edited.tag_start = "<main>";
    edited.tag_stop = "</main>";
    edited.checksum = 0;
    edited.prev_checksum = 0;
    edited.last_size = 0;
    edited.prev_size = 0;
    edited.result = CHECK_RESULT_UNKNOWN;
    edited.state = ITEM_STATE_CHECKING;
    ConfigManager::Instance()->UpdateItem(first.guid, edited, 0);
    Parent().Clear();
    Log().Clear();
    // The extra space makes the page differ from the first one. Were this verdict applied, the
    // item would get a checksum and could be taken for updated, so the zero values below show that
    // it was dropped.
    Manager().OnDownloadResult(Text(first, page + " "), 0, 0);

    ConfigItem listed = Listed(first.guid);
    EXPECT_EQ(0u, listed.checksum) << "the edit's fresh start stays";
    EXPECT_EQ(0u, listed.last_size);
    EXPECT_EQ(CHECK_RESULT_UNKNOWN, listed.result);
    EXPECT_EQ(0u, listed.state) << "neither updated nor broken, no longer being checked";
    EXPECT_EQ(Now(), listed.last_check) << "the check's time is kept";
    // The dropped check still ends as a normal success for the main window: the job is over, only
    // its verdict is not stored.
    EXPECT_EQ(std::vector<int>{1}, Reports());
    EXPECT_EQ(0u, Parent().OfType(zvnEVT_STATE_CHANGED).size());
    EXPECT_TRUE(Log().Contains(
        wxString::Format("The settings of Item 1 (GUID='%s', %s) changed while it was checked; the check's "
                         "result is not kept, the next check starts afresh.",
                         first.guid, first.address),
        LOG_LEVEL_YELLOW));
    EXPECT_EQ(2u, ContentRows(first.guid).size()) << "the check has its history row";

    // The next check of the unchanged page with the new settings.
    Parent().Clear();
    Manager().Hold(0, JOB_TYPE_CONTENT, listed);
    Manager().OnDownloadResult(Text(listed, page), 0, 0);
    listed = Listed(first.guid);
    EXPECT_EQ(std::vector<int>{1}, Reports()) << "a first check, not an update";
    EXPECT_FALSE(HasFlags(listed.state, ITEM_STATE_UPDATED));
    // The start tag belongs to the text and the stop tag does not: the cut runs from <main> up to
    // just before </main>, which also removes the footer. The different checksum proves that the
    // new tags were used.
    EXPECT_EQ(CRC().CalcString("<main><p>Lamp: 10 EUR</p>"), listed.checksum);
}

TEST_F(DownloadEvaluationTest, HeaderValuesOfOneDownload)
{
    struct Case
    {
        const char* quirk;
        // A sum of bits: 1 checks the header date, 2 the header size, 4 the content, 8 the content
        // as a fall-back, and 16 stands for the content check switched off. So 7 is date, size and
        // content, and 5 is date and content.
        int updateCheck;
        const char* date;
        const char* length;
        const char* text;
        int result;
        // An unreadable size is kept or dropped depending on what follows. With update check 2 the
        // item ends broken and keeps its old "100"; with 7 the content check succeeds and "abc" is
        // stored.
        const char* storedSize; // afterwards
        int report;
    };
    // In the rows with a content check the header failure does not decide: the result is OK and
    // the report 1. In the last row no check applies, so the result stays unknown, and that too is
    // reported as 0 and marks the item broken.
    const Case cases[] = {
        {"header values only, date read, size missing", 3, "D1", "", "", CHECK_RESULT_NO_HEADER_SIZE, "100",
         0},
        {"header values only, size unreadable", 2, "D1", "abc", "", CHECK_RESULT_NO_HEADER_SIZE, "100", 0},
        {"size unreadable, then the content check decides", 7, "D1", "abc", "text", CHECK_RESULT_OK, "abc",
         1},
        {"date missing, then the content check decides", 5, "", "", "text", CHECK_RESULT_OK, "100", 1},
        {"content check off: nothing is checked", 16, "D1", "4", "text", CHECK_RESULT_UNKNOWN, "100", 0},
    };
    // Each case gets an item number of its own, so no stored value or history of one case can
    // influence the next.
    int n = 10;
    for (const Case& c : cases)
    {
        Parent().Clear();
        ConfigItem stored = MakeItem(++n, c.updateCheck);
        stored.header_date = "D1";
        stored.header_size = "100";
        const ConfigItem item = List(stored);
        Manager().Hold(0, JOB_TYPE_CONTENT, item);
        Manager().OnDownloadResult(Text(item, c.text, c.date, c.length), 0, 0);

        const ConfigItem listed = Listed(item.guid);
        EXPECT_EQ(c.result, listed.result) << c.quirk;
        EXPECT_EQ(c.storedSize, listed.header_size) << c.quirk;
        EXPECT_EQ(c.report == 0, HasFlags(listed.state, ITEM_STATE_BROKEN)) << c.quirk;
        EXPECT_EQ(std::vector<int>{c.report}, Reports()) << c.quirk;
    }
}

TEST_F(DownloadEvaluationTest, FailedDownloadsCountAgainstTheirHost)
{
    // Scheme, port and path are there to be stripped: the failures are counted under
    // "flaky.example" alone.
    ConfigItem first = MakeItem(20);
    first.address = "https://flaky.example:8443/a";
    List(first);
    ConfigItem noServer = MakeItem(21);
    noServer.address = "about:blank";
    List(noServer);
    // A waiting job keeps the batch open, which would forget the counts.
    ASSERT_TRUE(Manager().QueueJob(JOB_TYPE_PING, List(MakeItem(22))));

    struct Step
    {
        const ConfigItem* item;
        int code;
        bool withOutcome;
        // The running total for the host after the step, not the step's own share. It goes 1, 2,
        // 2, 3, since the failure of about:blank in the third step adds nothing.
        unsigned flakyCount;
    };
    const Step steps[] = {
        {&first, 6, true, 1},
        {&first, 7, true, 2},
        {&noServer, 6, true, 2},
        {&first, 0, false, 3}, // no outcome at all: still the pair's failed download
    };
    for (const Step& s : steps)
    {
        Parent().Clear();
        Log().Clear();
        // Needed in each step, because the result of the step before has ended the job on this
        // pair.
        Manager().Hold(0, JOB_TYPE_CONTENT, Listed(s.item->guid));
        if (s.withOutcome)
        {
            auto outcome = Outcome(*s.item, s.code);
            outcome->result_text = "URL content seems to be broken.";
            outcome->status_text = "Couldn't connect to server";
            Manager().OnDownloadResult(std::move(outcome), 0, 2);
            EXPECT_TRUE(
                Log().Contains(wxString::Format("Download error: %d ('URL content seems to be broken.'), "
                                                "description: 'Couldn't connect to server'.",
                                                s.code),
                               LOG_LEVEL_RED))
                << s.code;
        }
        else
        {
            // With no outcome there is no GUID or address to read, so the item and its host can
            // come only from the job the pair holds. The checks below are the same as for a
            // failure with an outcome.
            Manager().OnDownloadResult(nullptr, 0, 2);
            EXPECT_TRUE(Log().Contains("Download client data is empty!", LOG_LEVEL_RED));
        }
        EXPECT_TRUE(Log().Contains("{Error}: " + s.item->description + " (GUID='" + s.item->guid + "', " +
                                       s.item->address + ").",
                                   LOG_LEVEL_RED));
        EXPECT_EQ(std::vector<int>{0}, Reports());
        const ConfigItem listed = Listed(s.item->guid);
        EXPECT_EQ(CHECK_RESULT_CURL_ERROR, listed.result);
        EXPECT_TRUE(HasFlags(listed.state, ITEM_STATE_BROKEN));
        EXPECT_EQ(s.flakyCount, Manager().m_hostErrors["flaky.example"]);
        EXPECT_EQ(1u, Manager().m_hostErrors.size()) << "an address without a server part counts nowhere";
    }
}

// A worker reports its start-up (codes 1 to 3) with no job in hand; a late or
// misrouted result names an item the pair no longer runs. None of them may
// finish a check.
TEST_F(DownloadEvaluationTest, ReportsWithoutARunningCheckAreIgnored)
{
    // Leaves GUID and address unset, as a worker without a job has none to give.
    auto startup = [](int code)
    {
        auto outcome = std::make_unique<DownloadOutcome>();
        outcome->result_code = code;
        outcome->result_text = "Download thread is already running.";
        return outcome;
    };
    auto pingStartup = [](int code)
    {
        auto outcome = std::make_unique<PingOutcome>();
        outcome->result_code = code;
        return outcome;
    };
    QueueZvnEvent(&Manager(), zvnEVT_DOWNLOAD_WARNING, "t", 2, 0, startup(2));
    QueueZvnEvent(&Manager(), zvnEVT_DOWNLOAD_ERROR, "t", 1, 0, startup(1));
    // This event carries no outcome at all. With no job on the pair it must not be taken for a
    // failed download, unlike the empty result of a running check.
    QueueZvnEvent(&Manager(), zvnEVT_DOWNLOAD_ERROR, "t", 3, 0);
    QueueZvnEvent(&Manager(), zvnEVT_PING_WARNING, "t", 2, 0, pingStartup(2));
    // The pair index of this event is -1, so it must not be used unchecked to look up a pair. The
    // log line expected below still names thread #1.
    QueueZvnEvent(&Manager(), zvnEVT_PING_ERROR, "t", 3, -1, pingStartup(3));
    QueueZvnEvent(&Manager(), zvnEVT_PING_ERROR, "t", 0, 0);
    // The events are only queued until here. Without the pump the checks for missing reports and
    // rows would pass without anything having been handled.
    PumpPending();

    EXPECT_TRUE(Parent().Events().empty()) << EventNames() << ": no report, no batch end";
    EXPECT_EQ(0u, HistoryItems()) << "no history row without an item";
    EXPECT_EQ(0u, ConfigManager::Instance()->GetCount());
    EXPECT_TRUE(Log().Contains("Download result (code 2) of thread #1 belongs to no running check; ignored.",
                               LOG_LEVEL_YELLOW));
    EXPECT_TRUE(Log().Contains("Ping result (code 3) of thread #1 belongs to no running check; ignored.",
                               LOG_LEVEL_YELLOW));

    // With a check running on the pair: a start-up report and a result for
    // another item leave it running; its own result ends it.
    const ConfigItem item = List(MakeItem(30));
    Manager().Hold(0, JOB_TYPE_CONTENT, item);
    QueueZvnEvent(&Manager(), zvnEVT_DOWNLOAD_WARNING, "t", 2, 0, startup(2));
    // Item 31 is never listed and does not run on the pair. Its code 4 is that of a real success,
    // so only the GUID tells the result from the right one.
    auto stray = Text(MakeItem(31), "other");
    QueueZvnEvent(&Manager(), zvnEVT_DOWNLOAD_COMPLETED, "t", 4, 0, std::move(stray));
    PumpPending();
    EXPECT_TRUE(Manager().RunsJob(0));
    EXPECT_TRUE(Parent().Events().empty()) << EventNames();

    QueueZvnEvent(&Manager(), zvnEVT_DOWNLOAD_COMPLETED, "t", 4, 0, Text(item, "mine"));
    PumpPending();
    EXPECT_FALSE(Manager().RunsJob(0));
    EXPECT_EQ(std::vector<int>{1}, Reports());
    // One GUID, that of item 30: neither the start-up reports nor the stray result left a trace in
    // the history.
    EXPECT_EQ(1u, HistoryItems());
}

TEST_F(DownloadEvaluationTest, MainWindowHeaderCheck)
{
    struct Case
    {
        const char* quirk;
        int updateCheck;
        // True just when bit 1 or 2 is set. Without either of them the header step must leave no
        // report and no row, since the check is left to the content step.
        bool runs;
        bool dateChecked;
        bool sizeChecked;
    };
    const Case cases[] = {
        {"content only", 4, false, false, false},
        {"content check off", 16, false, false, false},
        {"content as a fall-back, no header value", 8, false, false, false},
        {"date", 1, true, true, false},
        {"size", 2, true, false, true},
        {"date and size", 3, true, true, true},
        {"date and size before the content", 7, true, true, true},
    };
    int n = 40;
    for (const Case& c : cases)
    {
        Parent().Clear();
        Log().Clear();
        // Not const, because the evaluation writes the new values into this copy as well as into
        // the list. The checks below read the date from the copy and the size from the list to
        // cover both.
        ConfigItem item = List(MakeItem(++n, c.updateCheck));
        Manager().EvaluateHeaderCheck(item, "D9", "99");
        EXPECT_EQ(c.runs ? 1u : 0u, Parent().OfType(zvnEVT_JOB_REPORT).size()) << c.quirk;
        EXPECT_EQ(c.runs ? 1u : 0u, ContentRows(item.guid).size()) << c.quirk;
        EXPECT_EQ(c.dateChecked, Log().Contains("Monitoring header date")) << c.quirk;
        EXPECT_EQ(c.sizeChecked, Log().Contains("Monitoring header size")) << c.quirk;
        EXPECT_EQ(c.dateChecked ? "D9" : "", item.header_date) << c.quirk << ": the copy is changed in place";
        EXPECT_EQ(c.sizeChecked ? "99" : "", Listed(item.guid).header_size) << c.quirk;
        if (!c.runs)
        {
            // MakeItem(n) builds the item anew with the same number, which gives the time it had
            // before the call.
            EXPECT_EQ(Listed(item.guid).last_check, MakeItem(n).last_check) << c.quirk << ": not finished";
        }
    }
}

TEST_F(DownloadEvaluationTest, MainWindowCheckInTwoSteps)
{
    Config()->Write("/Log/ContentLogs", true);
    // One copy serves both steps and both checks. Passing a fresh copy to the second step would
    // hide whether the header values of the first step reach it.
    ConfigItem item =
        List(MakeItem(50, CHECK_TYPE_HEADER_DATE | CHECK_TYPE_HEADER_SIZE | CHECK_TYPE_CONTENT));

    Manager().EvaluateHeaderCheck(item, "D1", "9");
    Manager().EvaluateTextContent(item, "first\ttext");
    EXPECT_EQ("D1", item.header_date) << "the second step saw the first step's values";
    EXPECT_EQ((std::vector<int>{1, 1}), Reports()) << "first check: nothing updated";
    EXPECT_EQ(2u, ContentRows(item.guid).size()) << "one row per step";
    // The tab of the input has become a space, so the file holds the converted text and not the
    // raw download.
    EXPECT_EQ("first text", ReadPage(item.guid + ".new"));
    EXPECT_FALSE(PageExists(item.guid + ".old"));

    Parent().Clear();
    Manager().EvaluateHeaderCheck(item, "D2", "9");
    Manager().EvaluateTextContent(item, "second text");
    // Both steps report an update: the date went from D1 to D2, and then the text changed. The
    // size stayed at 9.
    EXPECT_EQ((std::vector<int>{5, 5}), Reports());
    const ConfigItem listed = Listed(item.guid);
    EXPECT_EQ("D2", listed.header_date);
    EXPECT_EQ("D1", listed.prev_header_date);
    EXPECT_EQ("9", listed.header_size);
    EXPECT_EQ("second text", ReadPage(item.guid + ".new"));
    EXPECT_EQ("first text", ReadPage(item.guid + ".old"));
    EXPECT_TRUE(Log().Contains("Content log file '" + PagesDir() + item.guid + "."));
    // Two checks of two steps each, with one row per step.
    EXPECT_EQ(4u, ContentRows(item.guid).size());
}

TEST_F(DownloadEvaluationTest, MainWindowContentAndErrors)
{
    const std::vector<unsigned char> bytes = PatternBytes(32, 9);
    struct Case
    {
        const char* quirk;
        int updateCheck;
        bool binaryRuns;
        bool textRuns;
    };
    // The value 9 is 1 + 8, date with content as a fall-back. The content step runs for it without
    // asking how the header check ended; that decision is left to the caller.
    const Case cases[] = {
        {"header date only", 1, false, false},
        {"content", 4, true, true},
        {"content as a fall-back", 9, true, true},
        {"content check off", 16, false, false},
    };
    int n = 60;
    for (const Case& c : cases)
    {
        Parent().Clear();
        ConfigItem item = List(MakeItem(++n, c.updateCheck));
        Manager().EvaluateBinaryContent(item, bytes.data(), bytes.size());
        EXPECT_EQ(c.binaryRuns ? std::vector<int>{1} : std::vector<int>{}, Reports()) << c.quirk;
        Parent().Clear();
        // A new item for the text, otherwise it would be compared with the binary content just
        // stored and reported as an update instead of a first check.
        item = List(MakeItem(++n, c.updateCheck));
        Manager().EvaluateTextContent(item, "text");
        EXPECT_EQ(c.textRuns ? std::vector<int>{1} : std::vector<int>{}, Reports()) << c.quirk;
    }

    // A failed check-now download: broken, reported, and no host counted.
    Parent().Clear();
    ConfigItem item = List(MakeItem(70));
    Manager().EvaluateDownloadError(item);
    EXPECT_EQ(std::vector<int>{0}, Reports());
    EXPECT_EQ(CHECK_RESULT_CURL_ERROR, Listed(item.guid).result);
    EXPECT_TRUE(HasFlags(Listed(item.guid).state, ITEM_STATE_BROKEN));
    // Host errors are counted for the pool's downloads, as in the test of failed downloads above,
    // and not for a check started from the main window.
    EXPECT_TRUE(Manager().m_hostErrors.empty());
}

// Whole checks: the pool downloads the page, the result is evaluated and the
// item, its content files and its history are up to date.
TEST_F(DownloadEvaluationTest, ThroughThePool)
{
    LoopbackServer server;
    server.Script("/page", ScriptedResponse::Text("<p>Price: 10</p>", "text/html; charset=utf-8")
                               .LastModified("Tue, 01 Feb 2022 10:11:12 GMT"));
    ConfigItem stored = MakeItem(80, CHECK_TYPE_HEADER_DATE | CHECK_TYPE_CONTENT);
    stored.address = server.WxUrl("/page");
    // Gives the first success a state to change from, which is what the single state event below
    // depends on. The second check goes from OK to OK and must send none.
    stored.result = CHECK_RESULT_CURL_ERROR; // failed before
    List(stored);

    // Runs one check from queue to batch end and returns false if the end does not come in time.
    // The events are cleared first, or the batch end of the previous check would satisfy the wait
    // at once.
    auto check = [&]()
    {
        Parent().Clear();
        EXPECT_TRUE(Manager().QueueJob(JOB_TYPE_CONTENT, Listed(stored.guid)));
        // The worker clears its request just after it has posted its result.
        MonitoringManager::ThreadPair pair;
        // Waits instead of asking once, since right after the first check the worker may still
        // count as busy.
        EXPECT_TRUE(PumpUntil([&] { return Manager().FindIdleThreads(pair); }, kEffectMs));
        EXPECT_TRUE(Manager().RunJob(pair.first, pair.second));
        return PumpUntil([&] { return !Parent().OfType(zvnEVT_JOBS_DONE).empty(); }, HangMs(1500));
    };

    ASSERT_TRUE(check());
    EXPECT_EQ(std::vector<int>{1}, Reports());
    EXPECT_EQ(1u, Parent().OfType(zvnEVT_STATE_CHANGED).size()) << "from CURL error to OK";
    ConfigItem listed = Listed(stored.guid);
    EXPECT_EQ(CHECK_RESULT_OK, listed.result);
    // The transfer layer keeps header values in lower case.
    EXPECT_EQ("tue, 01 feb 2022 10:11:12 gmt", listed.header_date);
    EXPECT_EQ(0u, listed.state);
    EXPECT_EQ("<p>Price: 10</p>", ReadPage(stored.guid + ".new"));

    server.Script("/page", ScriptedResponse::Text("<p>Price: 12</p>", "text/html; charset=utf-8")
                               .LastModified("Wed, 02 Feb 2022 10:11:12 GMT"));
    ASSERT_TRUE(check());
    EXPECT_EQ(std::vector<int>{5}, Reports());
    EXPECT_TRUE(Parent().OfType(zvnEVT_STATE_CHANGED).empty());
    listed = Listed(stored.guid);
    EXPECT_EQ("wed, 02 feb 2022 10:11:12 gmt", listed.header_date);
    EXPECT_EQ("tue, 01 feb 2022 10:11:12 gmt", listed.prev_header_date);
    EXPECT_EQ(uint32_t(ITEM_STATE_UPDATED), listed.state);
    EXPECT_EQ("<p>Price: 12</p>", ReadPage(stored.guid + ".new"));
    EXPECT_EQ("<p>Price: 10</p>", ReadPage(stored.guid + ".old"));
    const StateEntryList rows = ContentRows(stored.guid);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(listed.checksum, rows[1].checksum);
    // The rows come oldest first: the last one has the checksum now in the list, and the first
    // still has that of the old price.
    EXPECT_NE(rows[0].checksum, rows[1].checksum);
    // One request per check: the header date and the content come from the same download.
    EXPECT_EQ(2u, server.RequestCount());
}

TEST_F(DownloadEvaluationTest, ThroughThePoolAFailure)
{
    ConfigItem stored = MakeItem(81);
    // Nothing listens on this port, so the connection fails quickly and without any outside
    // network.
    stored.address = wxString::Format("http://127.0.0.1:%d/", LoopbackServer::ClosedPort());
    List(stored);
    ASSERT_TRUE(Manager().QueueJob(JOB_TYPE_CONTENT, Listed(stored.guid)));
    MonitoringManager::ThreadPair pair;
    ASSERT_TRUE(Manager().FindIdleThreads(pair));
    ASSERT_TRUE(Manager().RunJob(pair.first, pair.second));
    ASSERT_TRUE(PumpUntil([&] { return !Parent().OfType(zvnEVT_JOBS_DONE).empty(); }, HangMs(1500)));

    EXPECT_EQ(std::vector<int>{0}, Reports());
    const ConfigItem listed = Listed(stored.guid);
    EXPECT_EQ(CHECK_RESULT_CURL_ERROR, listed.result);
    // The exact value shows that the checking bit is gone after a failure too.
    EXPECT_EQ(uint32_t(ITEM_STATE_BROKEN), listed.state);
    EXPECT_FALSE(PageExists(stored.guid + ".new"));
    // A failed check gets its history row like a successful one, but no content file.
    ASSERT_EQ(1u, ContentRows(stored.guid).size());
    EXPECT_TRUE(Log().Contains("Download error: 6 ("));
}
