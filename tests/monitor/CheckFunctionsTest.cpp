// The check functions of a download's evaluation: the header date and size
// checks and the binary content check (outcome, result code, the values taken
// into the record, the events to the main window and the log lines), the
// result line of a check, and the log lines of the download's side events.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/confbase.h>

#include "CRC.h"
#include "DownloadOutcome.h"
#include "EvaluationTestSupport.h"
#include "TextFunctions.h"
#include "ZVNEventBase.h"

namespace
{
// One event as the tests compare it. For zvnEVT_SIZE_CHANGED the number is the change in percent
// and extra the new size; for zvnEVT_CONTENT_SIZE the number is 0 and extra the size.
struct Expected
{
    wxEventType type;
    int number;
    long extra;
};

// The events the parent received, compared with the expectation in order.
void ExpectEvents(EventRecorder& parent, const std::vector<Expected>& expected, const char* quirk)
{
    // Both lists become one line of text each, so a single comparison covers the count, the order
    // and the values, and a failure prints both sequences in full. An empty expectation gives an
    // empty text and so demands that no event came.
    const std::vector<RecordedEvent>& got = parent.Events();
    wxString gotText;
    for (const RecordedEvent& e : got)
        gotText += wxString::Format("%s(%d,%ld) ", EngineEventName(e.type), e.number, e.extraLong);
    wxString wantText;
    for (const Expected& e : expected)
        wantText += wxString::Format("%s(%d,%ld) ", EngineEventName(e.type), e.number, e.extra);
    EXPECT_EQ(wantText, gotText) << quirk;
}

class CheckFunctionsTest : public EvaluationTest
{
protected:
    // The cases of a test share one parent and one log. Without this call before each case, events
    // and lines of the case before would satisfy or break the expectations of the next.
    void Reset()
    {
        Parent().Clear();
        Log().Clear();
    }
};
} // namespace

// Dates are compared as plain text, not as points in time: the case that differs only in upper and
// lower case counts as updated. An empty stored date means a first check, which takes the new date
// into the record and reports no change.
TEST_F(CheckFunctionsTest, HeaderDate)
{
    const char* d1 = "Mon, 01 Jan 2024 08:00:00 GMT";
    const char* d2 = "Tue, 02 Jan 2024 08:00:00 GMT";
    struct Case
    {
        const char* quirk;
        const char* stored;
        const char* seen;
        int outcome;
        int result;
        const char* line; // the result line, or the failure line
        int level;
    };
    const Case cases[] = {
        {"no header date in the response", d1, "", CHECK_OUTCOME_FAILED, CHECK_RESULT_NO_HEADER_DATE,
         "Empty header date ('last-modified' property): Item 1", LOG_LEVEL_RED},
        {"first check: nothing to compare with", "", d1, CHECK_OUTCOME_UNCHANGED, CHECK_RESULT_OK,
         "[Unchanged]: Item 1", LOG_LEVEL_DEFAULT},
        {"unchanged", d1, d1, CHECK_OUTCOME_UNCHANGED, CHECK_RESULT_OK, "[Unchanged]: Item 1",
         LOG_LEVEL_DEFAULT},
        {"changed", d1, d2, CHECK_OUTCOME_UPDATED, CHECK_RESULT_OK, "<Updated>: Item 1", LOG_LEVEL_GREEN},
        {"compared with case", "mon, 01 jan 2024 08:00:00 gmt", d1, CHECK_OUTCOME_UPDATED, CHECK_RESULT_OK,
         "<Updated>: Item 1", LOG_LEVEL_GREEN},
    };
    for (const Case& c : cases)
    {
        Reset();
        ConfigItem item = MakeItem(1, CHECK_TYPE_HEADER_DATE);
        item.header_date = c.stored;
        CheckEvaluation record;
        EXPECT_EQ(c.outcome, Manager().CheckHeaderDate(record, item, c.seen)) << c.quirk;
        EXPECT_EQ(c.result, record.result) << c.quirk;
        // The date seen goes into the record whatever the outcome, even when it is empty. The item
        // keeps its stored date, so a caller has to carry the new one over.
        EXPECT_EQ(c.seen, record.header_date) << c.quirk;
        EXPECT_EQ(c.stored, item.header_date) << c.quirk << ": the item is only read";
        EXPECT_TRUE(Log().Contains(c.line, c.level)) << c.quirk;
        // This line is expected in the failed case too, so it has to be logged before the check
        // gives up on an empty date.
        EXPECT_TRUE(Log().Contains("Monitoring header date ('last-modified' property) of Item 1 (GUID='" +
                                       Guid(1) + "', http://host1.example/page).",
                                   LOG_LEVEL_DEFAULT))
            << c.quirk;
        // A failure sends its event and logs its own red line, already checked above as c.line.
        // The general "{Error}" result line must not follow it.
        if (c.outcome == CHECK_OUTCOME_FAILED)
        {
            ExpectEvents(Parent(), {{zvnEVT_EMPTY_HEADER_DATE, 0, 0}}, c.quirk);
            EXPECT_FALSE(Log().Contains("{Error}")) << c.quirk << ": the result line only on success";
        }
        else
        {
            ExpectEvents(Parent(), {}, c.quirk);
        }
        // The line with both dates belongs to an update alone. A first check also has two
        // different texts, "" and a date, but must not log it.
        EXPECT_EQ(c.outcome == CHECK_OUTCOME_UPDATED,
                  Log().Contains(wxString::Format("New header date: %s <> Old header date: %s (GUID='%s', "
                                                  "http://host1.example/page).",
                                                  c.seen, c.stored, Guid(1))))
            << c.quirk;
    }
}

// The percentages expected here fit new * 100 / old cut to a whole number, minus 100. From 1000 to
// 1999 that is 199 - 100 = 99, and from 1000 to 999 it is 99 - 100 = -1. Cutting the difference
// itself would give 0 for the second, so the order of the steps matters. An old size of 0 cannot
// be divided by and counts as 100 percent.
TEST_F(CheckFunctionsTest, HeaderSize)
{
    struct Case
    {
        const char* quirk;
        const char* stored;
        const char* seen;
        int outcome;
        int result;
        std::vector<Expected> events;
    };
    // zvnEVT_CONTENT_SIZE comes with each readable new size, and zvnEVT_SIZE_CHANGED follows it
    // only when the stored size is readable too and differs. An unreadable new size sends the same
    // event and result code as a missing one; only the log line tells them apart.
    const Case cases[] = {
        {"no header size in the response",
         "1000",
         "",
         CHECK_OUTCOME_FAILED,
         CHECK_RESULT_NO_HEADER_SIZE,
         {{zvnEVT_EMPTY_HEADER_SIZE, 0, 0}}},
        {"first check",
         "",
         "1000",
         CHECK_OUTCOME_UNCHANGED,
         CHECK_RESULT_OK,
         {{zvnEVT_CONTENT_SIZE, 0, 1000}}},
        {"unchanged",
         "1000",
         "1000",
         CHECK_OUTCOME_UNCHANGED,
         CHECK_RESULT_OK,
         {{zvnEVT_CONTENT_SIZE, 0, 1000}}},
        {"grown by half",
         "1000",
         "1500",
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK,
         {{zvnEVT_CONTENT_SIZE, 0, 1500}, {zvnEVT_SIZE_CHANGED, 50, 1500}}},
        {"percent truncated",
         "1000",
         "1999",
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK,
         {{zvnEVT_CONTENT_SIZE, 0, 1999}, {zvnEVT_SIZE_CHANGED, 99, 1999}}},
        {"shrunk a little",
         "1000",
         "999",
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK,
         {{zvnEVT_CONTENT_SIZE, 0, 999}, {zvnEVT_SIZE_CHANGED, -1, 999}}},
        {"tripled",
         "1000",
         "3000",
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK,
         {{zvnEVT_CONTENT_SIZE, 0, 3000}, {zvnEVT_SIZE_CHANGED, 200, 3000}}},
        {"to nothing",
         "1000",
         "0",
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK,
         {{zvnEVT_CONTENT_SIZE, 0, 0}, {zvnEVT_SIZE_CHANGED, -100, 0}}},
        {"from 0 counts as 100 percent",
         "0",
         "20",
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK,
         {{zvnEVT_CONTENT_SIZE, 0, 20}, {zvnEVT_SIZE_CHANGED, 100, 20}}},
        {"old size unreadable: no percent",
         "abc",
         "20",
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK,
         {{zvnEVT_CONTENT_SIZE, 0, 20}}},
        {"new size unreadable",
         "",
         "12x",
         CHECK_OUTCOME_FAILED,
         CHECK_RESULT_NO_HEADER_SIZE,
         {{zvnEVT_EMPTY_HEADER_SIZE, 0, 0}}},
        {"new size unreadable after a size",
         "1000",
         "lots",
         CHECK_OUTCOME_FAILED,
         CHECK_RESULT_NO_HEADER_SIZE,
         {{zvnEVT_EMPTY_HEADER_SIZE, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        Reset();
        ConfigItem item = MakeItem(2, CHECK_TYPE_HEADER_SIZE);
        item.header_size = c.stored;
        CheckEvaluation record;
        EXPECT_EQ(c.outcome, Manager().CheckHeaderSize(record, item, c.seen)) << c.quirk;
        EXPECT_EQ(c.result, record.result) << c.quirk;
        // "12x" and "lots" end up in the record as they came, although the check fails on them.
        EXPECT_EQ(c.seen, record.header_size) << c.quirk << ": also an unreadable text is kept";
        ExpectEvents(Parent(), c.events, c.quirk);
        const wxString guidAddress = "(GUID='" + Guid(2) + "', http://host2.example/page).";
        EXPECT_TRUE(
            Log().Contains("Monitoring header size ('content-length' property) of Item 2 " + guidAddress))
            << c.quirk;
        // The line with both sizes depends on the texts alone, not on the outcome: both must be
        // present and differ. So "1000" against "lots" logs it although the check fails, while ""
        // against "12x" does not.
        const bool differs = *c.stored != '\0' && *c.seen != '\0' && wxString(c.stored) != c.seen;
        EXPECT_EQ(differs, Log().Contains(wxString::Format("New header size: %s <> Old header size: %s ",
                                                           c.seen, c.stored) +
                                          guidAddress))
            << c.quirk;
        // Starts from the result line of a successful check; the two failures below replace both
        // the text and the level.
        wxString line = c.outcome == CHECK_OUTCOME_UPDATED ? "<Updated>: Item 2 " : "[Unchanged]: Item 2 ";
        int level = c.outcome == CHECK_OUTCOME_UPDATED ? LOG_LEVEL_GREEN : LOG_LEVEL_DEFAULT;
        // The empty text has to be asked for first, since its outcome is CHECK_OUTCOME_FAILED as
        // well and it would otherwise be taken for an invalid size.
        if (*c.seen == '\0')
            line = "Empty header size ('content-length' property): Item 2 ", level = LOG_LEVEL_RED;
        else if (c.outcome == CHECK_OUTCOME_FAILED)
            line = "Invalid header size: Item 2 ", level = LOG_LEVEL_RED;
        EXPECT_TRUE(Log().Contains(line + guidAddress, level)) << c.quirk;
    }
}

TEST_F(CheckFunctionsTest, BinaryContent)
{
    // The sizes are chosen for whole percentages: 2000 after 1000 is 100, 500 after 1000 is -50,
    // and 1000 after a stored 400 is 250 - 100 = 150.
    const std::vector<unsigned char> k1000 = PatternBytes(1000, 1);
    const std::vector<unsigned char> k2000 = PatternBytes(2000, 2);
    const std::vector<unsigned char> k500 = PatternBytes(500, 3);
    // Data whose checksum comes out as 0. A stored 0 stands for "no checksum yet", as in the
    // first-check case, so a computed 0 could not be told from it and makes the check fail.
    const std::vector<unsigned char> zeroCrc = WithZeroCrc(PatternBytes(100, 4));
    CRC crc;
    const uint32_t crc1000 = crc.CalcBuffer(k1000.data(), k1000.size());
    // Ends the test if the prepared bytes do not give 0, because the last case would then check
    // ordinary content.
    ASSERT_EQ(0u, crc.CalcBuffer(zeroCrc.data(), zeroCrc.size())) << "the fixture's CRC";

    struct Case
    {
        const char* quirk;
        uint32_t storedChecksum;
        uint32_t storedSize;
        const std::vector<unsigned char>* bytes; // null: no data at all
        int outcome;
        int result;
        std::vector<Expected> events;
    };
    // The checksum alone decides between unchanged and updated. The size only feeds the events:
    // with an equal checksum and a stored size of 400 the outcome stays unchanged, yet
    // zvnEVT_SIZE_CHANGED is sent. A stored size of 0 gives no percentage here, unlike the "0" of
    // a header size, which counts as 100 percent.
    const Case cases[] = {
        {"no data",
         crc1000,
         1000,
         nullptr,
         CHECK_OUTCOME_FAILED,
         CHECK_RESULT_NO_CONTENT,
         {{zvnEVT_EMPTY_CONTENT, 0, 0}}},
        {"first check: no checksum, no size yet",
         0,
         0,
         &k1000,
         CHECK_OUTCOME_UNCHANGED,
         CHECK_RESULT_OK_BINARY,
         {{zvnEVT_CONTENT_SIZE, 0, 1000}}},
        {"same checksum and size",
         crc1000,
         1000,
         &k1000,
         CHECK_OUTCOME_UNCHANGED,
         CHECK_RESULT_OK_BINARY,
         {{zvnEVT_CONTENT_SIZE, 0, 1000}}},
        {"doubled with another checksum",
         crc1000,
         1000,
         &k2000,
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK_BINARY,
         {{zvnEVT_CONTENT_SIZE, 0, 2000}, {zvnEVT_SIZE_CHANGED, 100, 2000}}},
        {"halved with another checksum",
         crc1000,
         1000,
         &k500,
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK_BINARY,
         {{zvnEVT_CONTENT_SIZE, 0, 500}, {zvnEVT_SIZE_CHANGED, -50, 500}}},
        {"a size difference alone is no change",
         crc1000,
         400,
         &k1000,
         CHECK_OUTCOME_UNCHANGED,
         CHECK_RESULT_OK_BINARY,
         {{zvnEVT_CONTENT_SIZE, 0, 1000}, {zvnEVT_SIZE_CHANGED, 150, 1000}}},
        {"another checksum, no size before: no percent",
         crc1000,
         0,
         &k2000,
         CHECK_OUTCOME_UPDATED,
         CHECK_RESULT_OK_BINARY,
         {{zvnEVT_CONTENT_SIZE, 0, 2000}}},
        {"checksum 0 is invalid",
         crc1000,
         1000,
         &zeroCrc,
         CHECK_OUTCOME_FAILED,
         CHECK_RESULT_CRC_INVALID,
         {{zvnEVT_CRC_INVALID, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        Reset();
        ConfigItem item = MakeItem(3);
        item.checksum = c.storedChecksum;
        item.last_size = c.storedSize;
        CheckEvaluation record;
        // The case without data passes a null pointer together with size 0.
        const void* data = c.bytes != nullptr ? c.bytes->data() : nullptr;
        const size_t size = c.bytes != nullptr ? c.bytes->size() : 0;
        EXPECT_EQ(c.outcome, Manager().CheckBinaryContent(record, item, data, size)) << c.quirk;
        EXPECT_EQ(c.result, record.result) << c.quirk;
        // Also holds for the data with checksum 0: the record takes its checksum and size although
        // the check fails. Without data nothing is said about these two fields.
        if (c.bytes != nullptr)
        {
            EXPECT_EQ(crc.CalcBuffer(data, size), record.checksum) << c.quirk;
            EXPECT_EQ(size, record.size) << c.quirk;
        }
        ExpectEvents(Parent(), c.events, c.quirk);
        const wxString guidAddress = "(GUID='" + Guid(3) + "', http://host3.example/page).";
        EXPECT_TRUE(Log().Contains("Monitoring binary content of Item 3 " + guidAddress)) << c.quirk;
        // Follows the outcome, so the case where only the size differs must not log this line,
        // even though it sends a size change event.
        EXPECT_EQ(
            c.outcome == CHECK_OUTCOME_UPDATED,
            Log().Contains(wxString::Format("New CRC/size: %u/%u <> Old CRC/size: %u/%u ", record.checksum,
                                            record.size, c.storedChecksum, c.storedSize) +
                           guidAddress))
            << c.quirk;
        if (c.result == CHECK_RESULT_NO_CONTENT)
        {
            EXPECT_TRUE(Log().Contains("Empty binary content: Item 3 " + guidAddress, LOG_LEVEL_RED))
                << c.quirk;
        }
        if (c.result == CHECK_RESULT_CRC_INVALID)
        {
            EXPECT_TRUE(
                Log().Contains("CRC is invalid for binary content: Item 3 " + guidAddress, LOG_LEVEL_RED))
                << c.quirk;
        }
    }
}

// Plays three checks of one item in a row. Each step relies on the files the step before left and
// on the item holding the values of the last record, so the steps cannot be reordered.
TEST_F(CheckFunctionsTest, BinaryContentFiles)
{
    Config()->Write("/Log/ContentLogs", true);
    const std::vector<unsigned char> first = PatternBytes(64, 5);
    const std::vector<unsigned char> second = PatternBytes(80, 6);
    const wxString guid = Guid(4);
    ConfigItem item = MakeItem(4);
    // With no stored checksum the first call below counts as a first check.
    item.checksum = 0;

    // First check: the current file, nothing else.
    CheckEvaluation record;
    // Ends the test on a wrong outcome, since the later steps build on the file written here.
    ASSERT_EQ(CHECK_OUTCOME_UNCHANGED,
              Manager().CheckBinaryContent(record, item, first.data(), first.size()));
    EXPECT_EQ(std::string(first.begin(), first.end()), ReadPage(guid + ".new"));
    EXPECT_FALSE(PageExists(guid + ".old"));

    // A change: the current file becomes the previous one, and a log copy.
    item.checksum = record.checksum;
    // The test itself carries the record's checksum and size into the item, so that the next check
    // has the first content to compare with.
    item.last_size = record.size;
    // Kept aside because Reset() follows and the next check fills the same record again.
    const uint32_t firstCrc = record.checksum;
    record.Reset();
    ASSERT_EQ(CHECK_OUTCOME_UPDATED,
              Manager().CheckBinaryContent(record, item, second.data(), second.size()));
    EXPECT_NE(firstCrc, record.checksum);
    EXPECT_EQ(std::string(second.begin(), second.end()), ReadPage(guid + ".new"));
    // The previous file holds the bytes of the first check, so the current file must be moved or
    // copied before the new content is written over it.
    EXPECT_EQ(std::string(first.begin(), first.end()), ReadPage(guid + ".old"));
    EXPECT_TRUE(Log().Contains("Updating binary content file for GUID='" + guid + "'."));
    // Only the start of the file name is compared, because the rest depends on the time of the
    // run.
    EXPECT_TRUE(Log().Contains("Content log file '" + PagesDir() + guid + "."))
        << "a dated copy of the new content";

    // Unchanged again after the user removed the current file: written anew,
    // the previous one stays.
    wxRemoveFile(PagesDir() + guid + ".new");
    // The item now carries the checksum of the second content, so checking the same bytes again
    // gives unchanged.
    item.checksum = record.checksum;
    item.last_size = record.size;
    record.Reset();
    ASSERT_EQ(CHECK_OUTCOME_UNCHANGED,
              Manager().CheckBinaryContent(record, item, second.data(), second.size()));
    EXPECT_EQ(std::string(second.begin(), second.end()), ReadPage(guid + ".new"));
    // Still the first content: writing the missing current file again must not push the second
    // content into the previous file.
    EXPECT_EQ(std::string(first.begin(), first.end()), ReadPage(guid + ".old"));
}

// The GUID becomes part of the file name, and this one would lead out of the pages folder. The
// check itself still runs and gives its normal outcome; just no file is written.
TEST_F(CheckFunctionsTest, ContentFilesOnlyForWellFormedGuids)
{
    const std::vector<unsigned char> bytes = PatternBytes(16, 7);
    ConfigItem item = MakeItem(5);
    item.guid = "../../escape";
    CheckEvaluation record;
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED,
              Manager().CheckBinaryContent(record, item, bytes.data(), bytes.size()));
    // Looks in two places: where the GUID would lead if joined to the folder as it is, and in the
    // folder itself in case only its last part were used. No previous file is looked for, as a
    // first check makes none.
    EXPECT_FALSE(wxFileExists(PagesDir() + "../../escape.new"));
    EXPECT_FALSE(wxFileExists(PagesDir() + "escape.new"));
}

// A code that is none of the three outcomes, here 7, gets the unchanged line at the default level.
TEST_F(CheckFunctionsTest, ResultLine)
{
    struct Case
    {
        int code;
        const char* line;
        int level;
    };
    const Case cases[] = {
        {CHECK_OUTCOME_UPDATED, "<Updated>: Item 6 (GUID='%s', http://host6.example/page).", LOG_LEVEL_GREEN},
        {CHECK_OUTCOME_FAILED, "{Error}: Item 6 (GUID='%s', http://host6.example/page).", LOG_LEVEL_RED},
        {CHECK_OUTCOME_UNCHANGED, "[Unchanged]: Item 6 (GUID='%s', http://host6.example/page).",
         LOG_LEVEL_DEFAULT},
        {7, "[Unchanged]: Item 6 (GUID='%s', http://host6.example/page).", LOG_LEVEL_DEFAULT},
    };
    for (const Case& c : cases)
    {
        Reset();
        // A line equal to the one before is dropped by the logging service.
        MonitoringManager::LogCheckResult(MakeItem(99), 0);
        // Clears the line of item 99 from the record, so that exactly one entry is expected below.
        // The line was needed because the case with code 7 logs the same text as the case before
        // it and would be dropped.
        Reset();
        MonitoringManager::LogCheckResult(MakeItem(6), c.code);
        ASSERT_EQ(1u, Log().Entries().size()) << c.code;
        // The %s of the expected line is filled with the GUID of item 6. The text is compared
        // whole, so an addition at either end fails the test.
        EXPECT_EQ(wxString::Format(c.line, Guid(6)), Log().Entries()[0].text) << c.code;
        EXPECT_EQ(c.level, Log().Entries()[0].level) << c.code;
        EXPECT_EQ(LOG_MSG_TYPE_NONE, Log().Entries()[0].kind) << c.code;
    }
}

// Each event becomes at most one log line at the default level, with its kind telling the source.
// For headers and cookies the number says whether there is anything to log: with 0 the text is
// something else, here "thread name", and must not appear.
TEST_F(CheckFunctionsTest, SideEventsOfADownload)
{
    struct Case
    {
        const char* quirk;
        wxEventType type;
        int number;
        const char* text;
        bool withOutcome;
        const char* line; // empty: nothing logged
        int kind;
    };
    const char* header = "HTTP/1.1 200 OK\r\nContent-Type:   text/html\r\n\r\n";
    // The expected text goes through the same function as the logged one, so this test follows its
    // rules for blanks and line ends without fixing them.
    wxString normalised = header;
    NormaliseWhitespace(normalised, false);
    // The address stands in this line twice, once by itself and once beside the GUID. Without a
    // record neither is known, and the line says so instead.
    const wxString headerLine =
        "Header for address: http://a.example/ (GUID='" + Guid(7) + "', http://a.example/)\n" + normalised;
    const wxString unknownHeaderLine = "Header for unknown address/guid:\n" + normalised;
    const Case cases[] = {
        {"conversion of binary content", zvnEVT_DOWNLOAD_CONV, 12, "UTF-8 detected.", false,
         "Conversion result: 12 (binary: yes). UTF-8 detected.", LOG_MSG_TYPE_CONVERSION},
        {"conversion of text", zvnEVT_DOWNLOAD_CONV, 4, "", false, "Conversion result: 4 (binary: no). ",
         LOG_MSG_TYPE_CONVERSION},
        {"statistics as they come", zvnEVT_DOWNLOAD_STATS, 0, "Total time: 0.5 s", false, "Total time: 0.5 s",
         LOG_MSG_TYPE_STATS},
        {"header of a request", zvnEVT_DOWNLOAD_HEADER, 40, header, true, "", LOG_MSG_TYPE_HEADER},
        {"header without a record", zvnEVT_DOWNLOAD_HEADER, 40, header, false, "", LOG_MSG_TYPE_HEADER},
        {"empty header: nothing", zvnEVT_DOWNLOAD_HEADER, 0, "thread name", true, "", LOG_MSG_TYPE_HEADER},
        {"cookies of a request", zvnEVT_DOWNLOAD_COOKIES, 9, "a=1\t  b\n", true,
         "Cookies for address: http://a.example/ (GUID='%s', identifier='Agent/1')\n", LOG_MSG_TYPE_COOKIES},
        {"cookies without a record", zvnEVT_DOWNLOAD_COOKIES, 9, "a=1", false,
         "Cookies for unknown address/guid:\n", LOG_MSG_TYPE_COOKIES},
        {"no cookies: nothing", zvnEVT_DOWNLOAD_COOKIES, 0, "thread name", true, "", LOG_MSG_TYPE_COOKIES},
    };
    // The handlers are called directly, not through the event loop, so the log can be read as soon
    // as the call returns.
    for (const Case& c : cases)
    {
        Reset();
        wxCommandEvent event(c.type);
        event.SetInt(c.number);
        event.SetString(c.text);
        if (c.withOutcome)
        {
            // Made with new because ownership passes to the handler with the event. The test must
            // neither delete it nor use it after the call.
            auto* outcome = new DownloadOutcome;
            outcome->guid = Guid(7);
            outcome->address = "http://a.example/";
            outcome->user_agent = "Agent/1";
            event.SetClientData(outcome); // the handler takes and deletes it
        }
        if (c.type == zvnEVT_DOWNLOAD_CONV)
            Manager().OnDownloadConv(event);
        else if (c.type == zvnEVT_DOWNLOAD_STATS)
            Manager().OnDownloadStats(event);
        else if (c.type == zvnEVT_DOWNLOAD_HEADER)
            Manager().OnDownloadHeader(event);
        else
            Manager().OnDownloadCookies(event);
        // A pointer left in the event would mean that the record was not taken over. That includes
        // the cases with number 0, where nothing is logged.
        EXPECT_EQ(nullptr, event.GetClientData()) << c.quirk << ": the record is taken in every case";

        // Lines without %s come through the formatting unchanged. The header cases leave their
        // line empty in the table, and the real text is put in here, so an empty line means
        // "nothing logged" only after these steps.
        wxString line = wxString::Format(wxString(c.line), Guid(7));
        if (c.type == zvnEVT_DOWNLOAD_HEADER && c.number > 0)
            line = c.withOutcome ? headerLine : unknownHeaderLine;
        if (c.type == zvnEVT_DOWNLOAD_COOKIES && c.number > 0)
        {
            // The cookies are logged below their heading with blanks normalised, so the raw text
            // of the case cannot be compared directly.
            wxString text = c.text;
            NormaliseWhitespace(text, false);
            line += text;
        }
        // Leaves the case here, because the checks below read the first log entry and there must
        // be none.
        if (line.empty())
        {
            EXPECT_TRUE(Log().Entries().empty()) << c.quirk;
            continue;
        }
        ASSERT_EQ(1u, Log().Entries().size()) << c.quirk;
        EXPECT_EQ(line, Log().Entries()[0].text) << c.quirk;
        EXPECT_EQ(LOG_LEVEL_DEFAULT, Log().Entries()[0].level) << c.quirk;
        EXPECT_EQ(c.kind, Log().Entries()[0].kind) << c.quirk;
    }
}
