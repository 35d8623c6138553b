// The HTML content and ping logs: the pages of a fixture history with
// non-ASCII and hostile texts against golden files (which HTML Tidy must
// accept), the selection of rows (changes only, rows per item), the cells,
// and what a failed write leaves behind.
//
// ZVN_UPDATE_GOLDEN=1 rewrites the golden files from the current output.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "HistoryTestSupport.h"
#include "HtmlText.h"
#include "LogCapture.h"
#include "StateDB.h"
#include "StateLogger.h"
#include "StateLoggerTestPeer.h"
#include "TestLanguage.h"

namespace
{
const wxDateTime kWritten(1, wxDateTime::Apr, 2025, 12, 34, 56);

// GUIDs sort in this order, which is the order of the items in the logs.
const wxString kHtmlGuidA = "{1A2B3C4D-0000-4000-8000-00000000000A}";
const wxString kHtmlGuidB = "{2B3C4D5E-0000-4000-8000-00000000000B}";
const wxString kHtmlGuidC = "{3C4D5E6F-0000-4000-8000-00000000000C}";
const wxString kHtmlGuidD = "{4D5E6F70-0000-4000-8000-00000000000D}";

StateEntry Content(const wxString& guid, const wxString& address, const wxString& description,
                   const wxString& timestamp, int result, std::uint32_t checksum, const wxString& content)
{
    StateEntry entry;
    entry.guid = guid;
    entry.address = address;
    entry.description = description;
    entry.timestamp = timestamp;
    entry.result = result;
    entry.checksum = checksum;
    entry.size = static_cast<std::uint32_t>(content.utf8_str().length());
    entry.content = content;
    return entry;
}

StateEntry Ping(const wxString& guid, const wxString& address, const wxString& description,
                const wxString& timestamp, int result, std::uint32_t resp, const wxString& ip)
{
    StateEntry entry;
    entry.guid = guid;
    entry.address = address;
    entry.description = description;
    entry.timestamp = timestamp;
    entry.ping_result = result;
    entry.ping_resp = resp;
    entry.ping_ip = ip;
    return entry;
}

// Runs HTML Tidy on the file; its report and exit code (2: errors). The
// test's own file names hold no blanks or quotes.
int RunTidy(const wxString& path, wxString& report)
{
    wxArrayString output, errors;
    const long code =
        wxExecute("tidy -e -q \"" + path + "\"", output, errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
    report = wxJoin(output, '\n') + wxJoin(errors, '\n');
    return static_cast<int>(code);
}

std::vector<std::string> TempFilesIn(const wxString& folder)
{
    std::vector<std::string> found;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.tmp*", wxDIR_FILES | wxDIR_HIDDEN);
    for (const wxString& file : files)
        found.push_back(std::string(file.utf8_str()));
    return found;
}

// The time stamps of the rows of a log, in the order written.
std::vector<std::string> RowTimes(const std::string& html)
{
    std::vector<std::string> times;
    size_t at = 0;
    const std::string mark = "</A></TD>\n<TD>";
    while ((at = html.find(mark, at)) != std::string::npos)
    {
        at += mark.size();
        times.push_back(html.substr(at, 19));
    }
    return times;
}

class HtmlLogTest : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        ASSERT_TRUE(OpenOrInitialise(Db())) << Db().GetLastError();
        logger = StateLogger::Instance();
        logger->SetClock([] { return kWritten; });
    }

    void TearDown() override
    {
        delete logger;
        HistoryTest::TearDown();
    }

    HtmlLogRequest Request(int kind, const wxString& name, bool changesOnly = false, long maxEntries = -1)
    {
        HtmlLogRequest request;
        request.kind = kind;
        request.path = Dir().File(name);
        request.changes_only = changesOnly;
        request.max_entries = maxEntries;
        request.limit_entries = maxEntries > 0;
        return request;
    }

    std::string Write(const HtmlLogRequest& request)
    {
        EXPECT_TRUE(logger->WriteHtmlLog(request)) << request.path;
        return ReadFileBytes(request.path);
    }

    // The fixture history: texts with markup, quotes, ampersands, non-ASCII
    // characters and control characters, a script address, an empty
    // description, the largest checksum and an item without pings.
    void FillFixtureHistory()
    {
        const wxString addressA = "http://127.0.0.1/prices?x=1&y=\"2\"&z=<3>";
        const wxString descriptionA = "Prices <script>alert('x')</script> & \"quotes\"";
        const wxString addressB = wxString::FromUTF8("http://127.0.0.1/\xC3\xBC"
                                                     "ber?q=a b");
        const wxString descriptionB =
            wxString::FromUTF8("Gr\xC3\xB6\xC3\x9F"
                               "e \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x9C\x93");
        const wxString addressC = "javascript:alert(document.cookie)";
        const StateEntry checks[] = {
            Content(kHtmlGuidA, addressA, descriptionA, "2024-01-31 11:59:59", 0, 4294967295u,
                    wxString::FromUTF8("<b>Preis:</b> 12,50 \xE2\x82\xAC & mehr")),
            Content(kHtmlGuidA, addressA, descriptionA, "2024-01-31 12:00:00", 7, 0u, ""),
            Content(kHtmlGuidA, addressA, descriptionA, "2024-01-31 12:05:00", 0, 305419896u,
                    "</TD></TR></TABLE><script>document.write(1)</script>\nline\ttwo\x01end"),
            Content(kHtmlGuidB, addressB, descriptionB, "2024-02-01 08:00:00", 2, 1u,
                    wxString::FromUTF8("\xF0\x9F\x98\x80 emoji")),
            Content(kHtmlGuidC, addressC, "", "2024-02-02 09:30:00", 14, 0u, "&amp; stays &amp;"),
        };
        const StateEntry pings[] = {
            Ping(kHtmlGuidB, addressB, descriptionB, "2024-02-01 08:00:01", 1, 1234u, "127.0.0.1"),
            Ping(kHtmlGuidB, addressB, descriptionB, "2024-02-01 08:10:01", 0, 0u, "<ip onmouseover=\"x\">"),
            Ping(kHtmlGuidC, addressC, "", "2024-02-02 09:30:01", -1, 4294967295u, "::1"),
        };
        for (const StateEntry& check : checks)
            ASSERT_TRUE(Db().AddContentEntry(check)) << Db().GetLastError();
        for (const StateEntry& ping : pings)
            ASSERT_TRUE(Db().AddPingEntry(ping)) << Db().GetLastError();
        // An item whose rows were all cleaned up keeps its item row.
        ASSERT_TRUE(Db().AddContentEntry(
            Content(kHtmlGuidD, "http://127.0.0.1/d", "Item D", "2020-01-01 00:00:00", 0, 1u, "")));
        ASSERT_TRUE(ExecFile(DbPath(), "delete from zvn_stats where guid like '{4D5E%';"));
    }

    void ExpectGolden(const std::string& actual, const wxString& golden)
    {
        const wxString path = TestDataPath("history/" + golden);
        if (std::getenv("ZVN_UPDATE_GOLDEN") != nullptr)
        {
            ASSERT_TRUE(WriteFileBytes(path, actual));
        }
        EXPECT_EQ(ReadFileBytes(path), actual) << golden;
    }

    StateLogger* logger = nullptr;
};
} // namespace

TEST_F(HtmlLogTest, PagesOfTheFixtureHistoryMatchTheirGoldenFilesAndPassTidy)
{
    FillFixtureHistory();
    struct Page
    {
        int kind;
        const char* name;
        const char* golden;
    };
    for (const Page& page : {Page{HTML_LOG_CONTENT, "Zelvanor.content.html", "content-log.html"},
                             Page{HTML_LOG_PING, "Zelvanor.ping.html", "ping-log.html"}})
    {
        const HtmlLogRequest request = Request(page.kind, page.name);
        const std::string html = Write(request);
        ExpectGolden(html, page.golden);

        // Hostile texts stay text: nothing from the history opens an element.
        EXPECT_EQ(std::string::npos, html.find("<script")) << page.name;
        EXPECT_EQ(std::string::npos, html.find("javascript:")) << page.name;
        EXPECT_EQ(std::string::npos, html.find("<ip")) << page.name;

        wxString report;
        const int code = RunTidy(request.path, report);
        EXPECT_LT(code, 2) << page.name << "\n" << report;
        EXPECT_EQ(wxNOT_FOUND, report.Find("Error:")) << page.name << "\n" << report;
    }
    EXPECT_TRUE(TempFilesIn(Dir().Path()).empty());
}

TEST_F(HtmlLogTest, PagesShowResultsAndNumbersInTheProgramsLanguage)
{
    FillFixtureHistory();
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    const std::string content = Write(Request(HTML_LOG_CONTENT, "content.html"));
    for (const char* cell :
         {"<TD>CRC ungültig</TD>", "<TD>Verbindungsfehler</TD>", "<TD>Unbekannter Zustand</TD>"})
        EXPECT_NE(std::string::npos, content.find(cell)) << cell;
    EXPECT_EQ(std::string::npos, content.find("<TD>CRC invalid</TD>"));
    const std::string pings = Write(Request(HTML_LOG_PING, "ping.html"));
    for (const char* cell : {"<TD>Erreichbar</TD>\n<TD>1,23</TD>", "<TD>Defekt</TD>\n<TD>0,00</TD>",
                             "<TD>Unbekannt</TD>\n<TD>4294967,29</TD>"})
        EXPECT_NE(std::string::npos, pings.find(cell)) << cell;
}

TEST_F(HtmlLogTest, EmptyHistoryGivesTheSkeletonWithTheHeaderRowOnly)
{
    const std::string html = Write(Request(HTML_LOG_PING, "empty.html"));
    const std::string expected = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                                 "\"http://www.w3.org/TR/html4/loose.dtd\">\n"
                                 "<HTML>\n<HEAD>\n<TITLE>Zelvanor item ping log.</TITLE>\n"
                                 "<META HTTP-EQUIV=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                                 "<META NAME=\"description\" content=\"Generated by Zelvanor.\">\n";
    ASSERT_EQ(expected, html.substr(0, expected.size()));
    const std::string tail =
        "</HEAD>\n<BODY>\n<H1>Zelvanor ping check status log: 2025-04-01 12:34:56</H1>\n"
        "<TABLE id=\"zvn\">\n<TR>\n<TH>Item</TH>\n<TH>Time stamp</TH>\n<TH>Result</TH>\n"
        "<TH>Response (ms)</TH>\n<TH>IP address</TH>\n<TH>GUID</TH>\n</TR>\n</TABLE>\n</BODY>\n";
    ASSERT_GE(html.size(), tail.size());
    EXPECT_EQ(tail, html.substr(html.size() - tail.size()));
}

TEST_F(HtmlLogTest, RowsAreSelectedByChangeAndCountedPerItem)
{
    // (result, checksum, size) A, A, B, B, B, A from oldest to newest; a
    // second item with a blank newest row.
    const struct
    {
        const char* time;
        int result;
        std::uint32_t checksum;
    } rows[] = {{"2024-01-01 00:00:01", 0, 1}, {"2024-01-01 00:00:02", 0, 1}, {"2024-01-01 00:00:03", 0, 2},
                {"2024-01-01 00:00:04", 0, 2}, {"2024-01-01 00:00:05", 0, 2}, {"2024-01-01 00:00:06", 0, 1}};
    for (const auto& row : rows)
        ASSERT_TRUE(Db().AddContentEntry(
            Content(kHtmlGuidA, "http://127.0.0.1/a", "A", row.time, row.result, row.checksum, "x")));
    ASSERT_TRUE(Db().AddContentEntry(
        Content(kHtmlGuidB, "http://127.0.0.1/b", "B", "2024-01-01 00:00:01", 0, 9, "y")));
    StateEntry blank;
    blank.guid = kHtmlGuidB;
    blank.timestamp = "2024-01-01 00:00:02";
    ASSERT_TRUE(Db().AddContentEntry(blank));

    const struct
    {
        bool changesOnly;
        long maxEntries;
        std::vector<std::string> times;
    } cases[] = {
        // All rows, newest first, item after item.
        {false,
         -1,
         {"2024-01-01 00:00:06", "2024-01-01 00:00:05", "2024-01-01 00:00:04", "2024-01-01 00:00:03",
          "2024-01-01 00:00:02", "2024-01-01 00:00:01", "2024-01-01 00:00:02", "2024-01-01 00:00:01"}},
        // The newest of every run of equal rows; the blank newest row is left out.
        {true,
         -1,
         {"2024-01-01 00:00:06", "2024-01-01 00:00:05", "2024-01-01 00:00:02", "2024-01-01 00:00:01"}},
        // Two rows per item.
        {false,
         2,
         {"2024-01-01 00:00:06", "2024-01-01 00:00:05", "2024-01-01 00:00:02", "2024-01-01 00:00:01"}},
        {true, 2, {"2024-01-01 00:00:06", "2024-01-01 00:00:05", "2024-01-01 00:00:01"}},
        // 0 means no limit.
        {true,
         0,
         {"2024-01-01 00:00:06", "2024-01-01 00:00:05", "2024-01-01 00:00:02", "2024-01-01 00:00:01"}},
    };
    for (const auto& c : cases)
    {
        HtmlLogRequest request = Request(HTML_LOG_CONTENT, "rows.html", c.changesOnly, c.maxEntries);
        EXPECT_EQ(c.times, RowTimes(Write(request)))
            << "changes only " << c.changesOnly << ", rows " << c.maxEntries;
    }

    // Pings compare result, response time and address (as exact text).
    const struct
    {
        const char* time;
        int result;
        std::uint32_t resp;
        const char* ip;
    } pings[] = {{"2024-01-01 00:00:01", 1, 10, "::1"},
                 {"2024-01-01 00:00:02", 1, 10, "::1"},
                 {"2024-01-01 00:00:03", 1, 10, "0:0:0:0:0:0:0:1"},
                 {"2024-01-01 00:00:04", 1, 11, "0:0:0:0:0:0:0:1"}};
    for (const auto& ping : pings)
        ASSERT_TRUE(Db().AddPingEntry(
            Ping(kHtmlGuidC, "http://127.0.0.1/c", "C", ping.time, ping.result, ping.resp, ping.ip)));
    EXPECT_EQ((std::vector<std::string>{"2024-01-01 00:00:04", "2024-01-01 00:00:03", "2024-01-01 00:00:02"}),
              RowTimes(Write(Request(HTML_LOG_PING, "pings.html", true))));
}

TEST_F(HtmlLogTest, CellsEscapeTextAndFormatNumbers)
{
    std::string out;
    StateLogger::HtmlCell(out, "a<b>&\"c\"", false);
    StateLogger::HtmlCell(out, "Head", true);
    StateLogger::HtmlLinkCell(out, "", "http://127.0.0.1/?a=1&b=2");
    StateLogger::HtmlLinkCell(out, "<i>x</i>", " JaVa\tScRiPt:alert(1)");
    StateLogger::HtmlNumberCell(out, 4294967295u);
    StateLogger::HtmlMillisecondsCell(out, 1234 / 1000.0);
    StateLogger::HtmlHeading(out, "T & T");
    EXPECT_EQ("<TD>a&lt;b&gt;&amp;&quot;c&quot;</TD>\n"
              "<TH>Head</TH>\n"
              "<TD><A HREF=\"http://127.0.0.1/?a=1&amp;b=2\"></A></TD>\n"
              "<TD><A HREF=\"#\">&lt;i&gt;x&lt;/i&gt;</A></TD>\n"
              "<TD>4294967295</TD>\n"
              "<TD>1.23</TD>\n"
              "<H1>T &amp; T</H1>\n",
              out);
}

// A row recorded before the history kept addresses without their password
// holds the address as typed: both logs link it with the password as ***.
TEST_F(HtmlLogTest, APasswordInARecordedAddressShowsAsStars)
{
    const wxString address = "http://alice:s3cret@127.0.0.1/page";
    ASSERT_TRUE(
        Db().AddContentEntry(Content(kHtmlGuidA, address, "Page", "2024-01-01 00:00:01", 0, 1u, "x")));
    ASSERT_TRUE(
        Db().AddPingEntry(Ping(kHtmlGuidA, address, "Page", "2024-01-01 00:00:02", 1, 10u, "127.0.0.1")));
    for (int kind : {HTML_LOG_CONTENT, HTML_LOG_PING})
    {
        SCOPED_TRACE(kind == HTML_LOG_CONTENT ? "content log" : "ping log");
        const std::string html = Write(Request(kind, "log.html"));
        EXPECT_EQ(std::string::npos, html.find("s3cret"));
        EXPECT_NE(std::string::npos, html.find("<A HREF=\"http://alice:***@127.0.0.1/page\">Page</A>"))
            << html;
    }
}

TEST(HtmlTextTest, EscapingAndScriptAddresses)
{
    const struct
    {
        wxString text;
        std::string escaped;
    } texts[] = {
        {"plain", "plain"},
        {"&<>\"'", "&amp;&lt;&gt;&quot;'"}, // the single quote needs nothing in "..."
        {"&amp;", "&amp;amp;"},             // references from the history stay text
        {wxString::FromUTF8("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\tb\nc\rd", "a\tb\nc\rd"},                                // white space stays
        {wxString("x\x01y", 3), "x\xEF\xBF\xBDy"},                   // control characters cannot be in HTML
        {wxString(L"n\0n", 3), "n\xEF\xBF\xBDn"},                    // nor NUL, which ends some readers
        {wxString(1, static_cast<wchar_t>(0xD800)), "\xEF\xBF\xBD"}, // an unpaired surrogate
    };
    for (const auto& t : texts)
    {
        std::string out;
        AppendHtmlEscaped(out, t.text);
        EXPECT_EQ(t.escaped, out) << t.text;
    }

    const struct
    {
        const char* address;
        bool script;
    } addresses[] = {
        {"javascript:alert(1)", true},
        {"JavaScript:alert(1)", true},
        {"  java\tscript:alert(1)", true}, // browsers drop the tab and the leading blanks
        {"\x01vbscript:msgbox", true},
        {"data:text/html,<script>", true},
        {"http://127.0.0.1/javascript:", false},
        {"https://127.0.0.1/", false},
        {"ftp://127.0.0.1/data:x", false},
        {"javascript", false}, // no scheme at all
        {"", false},
    };
    for (const auto& a : addresses)
        EXPECT_EQ(a.script, IsScriptAddress(a.address)) << a.address;
}

TEST_F(HtmlLogTest, FailedWritesKeepTheOldLogAndLeaveNoTemporaryFile)
{
    FillFixtureHistory();
    LogCapture log;
    const HtmlLogRequest request = Request(HTML_LOG_CONTENT, "log.html");
    ASSERT_TRUE(WriteFileBytes(request.path, "old log"));

    // A folder without a file name: nothing is created or touched.
    HtmlLogRequest folder = request;
    folder.path = Dir().Path() + "/";
    EXPECT_FALSE(logger->WriteHtmlLog(folder));

    // A write-protected log keeps its content, although its folder would let
    // a new file be renamed over it.
    ASSERT_EQ(0, ::chmod(Dir().Path().utf8_str(), 0777));
    ASSERT_EQ(0, ::chmod(request.path.utf8_str(), 0444));
    {
        ScopedUnprivilegedFiles unprivileged;
        EXPECT_FALSE(logger->WriteHtmlLog(request));
    }
    EXPECT_EQ("old log", ReadFileBytes(request.path));
    ASSERT_EQ(0, ::chmod(request.path.utf8_str(), 0644));
    ASSERT_EQ(0, ::chmod(Dir().Path().utf8_str(), 0700));

    // A folder that does not exist.
    HtmlLogRequest missing = request;
    missing.path = Dir().File("missing/log.html");
    EXPECT_FALSE(logger->WriteHtmlLog(missing));

    // The history cannot be read: one red line, and the old log stays whole
    // instead of ending after the rows written so far.
    ASSERT_TRUE(Db().Close());
    EXPECT_FALSE(logger->WriteHtmlLog(request));
    EXPECT_EQ("old log", ReadFileBytes(request.path));
    EXPECT_TRUE(
        log.Contains("State database is not available (error during initialisation).", LOG_LEVEL_RED));

    // A write stopped for the program's end likewise.
    ASSERT_TRUE(Db().Open(DbPath(), true));
    StateLoggerTestPeer::RequestStop(*logger);
    EXPECT_FALSE(logger->WriteHtmlLog(request));
    EXPECT_EQ("old log", ReadFileBytes(request.path));

    EXPECT_TRUE(TempFilesIn(Dir().Path()).empty());
    // The log written at last keeps the permissions the user gave it.
    StateLoggerTestPeer::ClearStop(*logger);
    ASSERT_EQ(0, ::chmod(request.path.utf8_str(), 0640));
    EXPECT_TRUE(logger->WriteHtmlLog(request));
    struct stat st;
    ASSERT_EQ(0, ::stat(request.path.utf8_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777);
}
