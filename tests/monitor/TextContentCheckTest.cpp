// The text content check: every step of the pipeline, the failures with
// their result codes, events and dump files, the checksum road with its
// length and text comparison, and the value interpreter road.
#include <cstring>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/filefn.h>

#include "AppConfigManager.h"
#include "CRC.h"
#include "CheckEvaluation.h"
#include "ConfigItem.h"
#include "EventRecorder.h"
#include "LoadedSettings.h"
#include "LogCapture.h"
#include "OrdinaryPages.h"
#include "ProcessMemory.h"
#include "RegExWorkLimit.h"
#include "SettingsLogTest.h"
#include "TextContentCheck.h"
#include "TextFunctions.h"
#include "ZVNEventBase.h"
#include "TestText.h"

namespace
{
const char* const kCheckGuid = "00C0FFEE-12345678-9ABCDEF0-0BADF00D";
const char* const kTail = "Shop (GUID='00C0FFEE-12345678-9ABCDEF0-0BADF00D', http://127.0.0.1/shop)";

// How often a text names an expression.
size_t Naming(const wxString& text, const wxString& expression)
{
    const wxString named = "'" + expression + "'";
    size_t count = 0;
    for (size_t at = text.find(named); at != wxString::npos; at = text.find(named, at + 1))
        ++count;
    return count;
}

// A text of Latin-1 characters whose CRC-32 is 0.
const char* const kZeroCrcText = "zero crc 24 K\\]T";

class TextCheckTest : public SettingsLogTest
{
protected:
    void SetUp() override
    {
        SettingsLogTest::SetUp();
        item.guid = kCheckGuid;
        item.description = "Shop";
        item.address = "http://127.0.0.1/shop";
    }

    struct Run
    {
        int outcome = -1;
        CheckEvaluation record;
        bool found = true;
    };
    Run Check(const wxString& text)
    {
        Run run;
        run.outcome = CheckTextContent(run.record, item, text, run.found, &sink);
        return run;
    }
    // Takes the verdict into the item as finishing a successful check does.
    void Finish(const Run& run)
    {
        ASSERT_LE(run.record.result, 1);
        item.prev_content = item.content;
        item.content = run.record.content;
        item.prev_checksum = item.checksum;
        item.checksum = run.record.checksum;
        item.prev_size = item.last_size;
        item.last_size = run.record.size;
    }

    wxString Folder() const { return AppConfigManager::Instance()->GetTempDir(); }
    std::string NewFile() const { return ReadFileBytes(Folder() + kCheckGuid + ".new"); }
    bool HasNewFile() const { return wxFileExists(Folder() + kCheckGuid + ".new"); }
    wxString DumpPath(const char* kind) const { return Folder() + kCheckGuid + "." + kind + ".dump"; }
    void Set(const char* key, bool value) { settings->Config()->Write(key, value); }
    wxString Line(const char* format) const { return wxString::Format(format, kTail); }

    ConfigItem item;
    EventRecorder sink;
};

uint32_t Crc(const wxString& text)
{
    return CRC().CalcString(text);
}
} // namespace

TEST_F(TextCheckTest, StartAndStopTagsTable)
{
    const struct
    {
        const char* quirk;
        const char* start;
        bool startRegex;
        const char* stop;
        bool stopRegex;
        const char* content;
        bool ok;
        const char* expected; // the cut text, or the red line on failure
    } cases[] = {
        {"no tags", "", false, "", false, "a<b>c", true, "a<b>c"},
        {"only a stop tag: the text before it", "", false, "<!--end-->", false, "abc<!--end-->def<!--end-->",
         true, "abc"},
        {"only a start tag: from the tag to the end", "<b>", false, "", false, "head<b>body<b>", true,
         "<b>body<b>"},
        {"both: the start tag stays, the stop tag goes", "<b>", false, "</b>", false, "x<b>val</b>y</b>",
         true, "<b>val"},
        {"start tag at the first character", "<b>", false, "</b>", false, "<b>val</b>y", true, "<b>val"},
        {"stop tag inside a start tag at the first character is not the stop", "<b>", false, "b", false,
         "<b>val</b>", true, "<b>val</"},
        {"stop tag inside a start tag further on is not the stop either", "<b>", false, "b", false,
         "x<b>val</b>", true, "<b>val</"},
        {"stop tag only before the start tag", "<b>", false, "</b>", false, "</b>x<b>y", false,
         "Stop tag '</b>' not found: %s."},
        {"start tag missing", "<main>", false, "</main>", false, "<body></body>", false,
         "Start tag '<main>' not found: %s."},
        {"plain tags compare with case", "<B>", false, "", false, "<b>x", false,
         "Start tag '<B>' not found: %s."},
        {"expression start with one group: the group is the start", "id=\"(main)\"", true, "</div>", false,
         "<div id=\"main\">text</div>", true, "main\">text"},
        {"expression start and stop without groups", "<h[1-6]>", true, "</h[1-6]>", true, "x<h2>Title</h2>y",
         true, "<h2>Title"},
        {"expression start at the first character, stop inside it", "<b>", true, "b", true, "<b>1</b>", true,
         "<b>1</"},
        {"expression stop with a group: the group's start", "", false, "[0-9]+(<)", true, "price 42<br>",
         true, "price 42"},
        // The reason's full stop ends the line: one, not two.
        {"invalid start expression", "(", true, "", false, "abc", false,
         "RegEx start tag '(' not found: %s: Regular expression is not valid (and cannot be compiled)."},
        {"stop expression without a match", "a", false, "[0-9]", true, "abc", false,
         "RegEx stop tag '[0-9]' not found: %s: Regular expression is not applicable for the selected "
         "content (no matches found)."},
    };
    for (const auto& c : cases)
    {
        item.tag_start = U(c.start);
        item.tag_start_regex = c.startRegex;
        item.tag_stop = U(c.stop);
        item.tag_stop_regex = c.stopRegex;
        CheckEvaluation record;
        wxString content = U(c.content);
        log->Clear();
        EXPECT_EQ(c.ok, ApplyStartStopTags(record, item, content)) << c.quirk;
        if (c.ok)
        {
            EXPECT_EQ(U(c.expected), content) << c.quirk;
            EXPECT_EQ(CHECK_RESULT_UNKNOWN, record.result) << c.quirk;
            EXPECT_TRUE(log->Entries().empty()) << c.quirk;
        }
        else
        {
            EXPECT_EQ(U(c.content), content) << c.quirk << ": the text stays as it was";
            const bool startFailed =
                wxString(c.expected).Contains("Start tag") || wxString(c.expected).Contains("start tag");
            EXPECT_EQ(startFailed ? CHECK_RESULT_START_TAG_NOT_FOUND : CHECK_RESULT_STOP_TAG_NOT_FOUND,
                      record.result)
                << c.quirk;
            ASSERT_EQ(1u, log->Entries().size()) << c.quirk;
            EXPECT_EQ(Line(c.expected), log->Entries()[0].text) << c.quirk;
            EXPECT_EQ(LOG_LEVEL_RED, log->Entries()[0].level) << c.quirk;
        }
    }
}

TEST_F(TextCheckTest, FiltersTable)
{
    const struct
    {
        const char* quirk;
        const char* regEx;
        const char* xpath;
        bool html;
        const char* json;
        bool pointer;
        const char* content;
        int result;           // CHECK_RESULT_UNKNOWN when every filter succeeds
        const char* expected; // the selected text, or the red line
    } cases[] = {
        {"RegEx with one group", "Total: ([0-9]+)", "", true, "", true, "Total: 42 EUR", CHECK_RESULT_UNKNOWN,
         "42"},
        {"XPath on HTML", "", "//span[@id='n']", true, "", true, "<p><span id=n>7</span>",
         CHECK_RESULT_UNKNOWN, "7"},
        {"XPath on XML", "", "/r/v/@k", false, "", true, "<r><v k='x'/></r>", CHECK_RESULT_UNKNOWN, "x"},
        {"JSON Pointer", "", "", true, "/a/1", true, "{\"a\":[1,\"two\"]}", CHECK_RESULT_UNKNOWN, "two"},
        {"JSONPath", "", "", true, "$.a[0]", false, "{\"a\":[1,2]}", CHECK_RESULT_UNKNOWN, "1"},
        {"RegEx, then XPath, then JSON, each on the one before", "<pre>(.*)</pre>", "/r/j", false, "/a/b",
         true, "<html><pre><r><j>{\"a\":{\"b\":\"7\"}}</j></r></pre></html>", CHECK_RESULT_UNKNOWN, "7"},
        {"RegEx, then JSON", "data = (.*);", "", true, "/a", true, "<script>var data = {\"a\":1};</script>",
         CHECK_RESULT_UNKNOWN, "1"},
        {"XPath, then JSON", "", "//script[@id='state']", true, "$.user.name", false,
         "<p>x<script id=state>{\"user\":{\"name\":\"Ana\"}}</script>", CHECK_RESULT_UNKNOWN, "Ana"},
        {"RegEx without a match", "Total: ([0-9]+)", "", true, "", true, "nothing",
         CHECK_RESULT_REGEX_INVALID,
         "RegEx 'Total: ([0-9]+)' error: 'Regular expression is not applicable for the selected content (no "
         "matches found).': %s."},
        {"XPath that selects nothing", "", "//missing", true, "", true, "<p>x</p>",
         CHECK_RESULT_XML_XPATH_INVALID, "XML/XPath '//missing' error: '"},
        {"JSON that does not parse", "", "", true, "/a", true, "{oops", CHECK_RESULT_JSON_XPATH_INVALID,
         "JSON/XPath '/a' error: '"},
    };
    for (const auto& c : cases)
    {
        item.reg_ex = c.regEx;
        item.xml_xpath = c.xpath;
        item.xml_xpath_html = c.html;
        item.json_xpath = c.json;
        item.json_xpath_pointer = c.pointer;
        CheckEvaluation record;
        wxString content = U(c.content);
        log->Clear();
        const bool ok = ApplyRegExFilter(record, item, content) && ApplyXPathFilter(record, item, content) &&
                        ApplyJsonFilter(record, item, content);
        EXPECT_EQ(c.result, record.result) << c.quirk;
        if (c.result == CHECK_RESULT_UNKNOWN)
        {
            EXPECT_TRUE(ok) << c.quirk;
            EXPECT_EQ(U(c.expected), content) << c.quirk;
        }
        else
        {
            EXPECT_FALSE(ok) << c.quirk;
            EXPECT_EQ(U(c.content), content) << c.quirk;
            const wxString expected =
                wxString(c.expected).Contains("%s") ? Line(c.expected) : wxString(c.expected);
            ASSERT_FALSE(log->Entries().empty()) << c.quirk;
            const CapturedLog& last = log->Entries().back();
            EXPECT_TRUE(last.text.StartsWith(expected)) << c.quirk << ": " << last.text;
            EXPECT_TRUE(last.text.EndsWith(wxString::Format(": %s.", kTail))) << c.quirk << ": " << last.text;
            EXPECT_EQ(LOG_LEVEL_RED, last.level) << c.quirk;
        }
    }
}

TEST_F(TextCheckTest, EmptyDownload)
{
    Set("/Log/TagErrors", true);
    item.tag_start = "x";
    const Run run = Check("");
    EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome);
    EXPECT_EQ(CHECK_RESULT_NO_CONTENT, run.record.result);
    EXPECT_FALSE(run.found);
    ASSERT_EQ(1u, sink.Events().size());
    EXPECT_EQ(zvnEVT_EMPTY_CONTENT, sink.Events()[0].type);
    EXPECT_EQ(kCheckGuid, sink.Events()[0].text);
    EXPECT_EQ(0, sink.Events()[0].number);
    EXPECT_EQ(0, sink.Events()[0].extraLong);
    const std::vector<wxString> lines = {Line("Monitoring textual content of %s."),
                                         Line("Empty content: %s.")};
    EXPECT_EQ(lines, log->Texts());
    EXPECT_EQ(LOG_MSG_TYPE_QUEUING, log->Entries()[0].kind);
    EXPECT_EQ(LOG_LEVEL_RED, log->Entries()[1].level);
    EXPECT_FALSE(HasNewFile());
    EXPECT_FALSE(wxFileExists(DumpPath("tag_error")));
}

TEST_F(TextCheckTest, FailedStepsWriteTheirDumpWhenSwitchedOn)
{
    const struct
    {
        const char* quirk;
        const char* key;
        const char* kind;
        int result;
        const char* dumpLine;
        const char* dumped; // the text the failing step was given
    } cases[] = {
        {"start tag", "/Log/TagErrors", "tag_error", CHECK_RESULT_START_TAG_NOT_FOUND,
         "Invalid start/stop tag: %s, dump file written.", "<p>caf\xC3\xA9 Total: n/a</p>"},
        {"RegEx after the tags", "/Log/RegExErrors", "regex_error", CHECK_RESULT_REGEX_INVALID,
         "Invalid regex: %s, dump file written.", "<p>caf\xC3\xA9 Total: n/a"},
        {"XPath after the RegEx", "/Log/XMLXPathErrors", "xml_xpath_error", CHECK_RESULT_XML_XPATH_INVALID,
         "Invalid XML/XPath: %s, dump file written.", "caf\xC3\xA9 Total: n/a"},
        {"JSON after the XPath", "/Log/JSONErrors", "json_error", CHECK_RESULT_JSON_XPATH_INVALID,
         "Invalid JSON/XPath: %s, dump file written.", "caf\xC3\xA9 Total: n/a"},
    };
    for (const bool dumpOn : {false, true})
    {
        for (const auto& c : cases)
        {
            item = ConfigItem();
            item.guid = kCheckGuid;
            item.description = "Shop";
            item.address = "http://127.0.0.1/shop";
            const wxString kind = c.kind;
            if (kind == "tag_error")
                item.tag_start = "<div>";
            else
            {
                item.tag_start = "<p>";
                item.tag_stop = "</p>";
                // A later filter gets the text through the ones before: this
                // RegEx selects everything after the start tag.
                item.reg_ex = kind == "regex_error" ? "Total: ([0-9]+)" : "<p>(.*)";
                if (kind == "xml_xpath_error")
                    item.xml_xpath = "/nothing";
                if (kind == "json_error")
                    item.json_xpath = "/a";
            }
            Set(c.key, dumpOn);
            if (wxFileExists(DumpPath(c.kind)))
                wxRemoveFile(DumpPath(c.kind));
            log->Clear();
            sink.Clear();
            const Run run = Check(U("<p>caf\xC3\xA9 Total: n/a</p>"));
            const wxString quirk = wxString::Format("%s, dump %s", c.quirk, dumpOn ? "on" : "off");
            EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome) << quirk;
            EXPECT_EQ(c.result, run.record.result) << quirk;
            EXPECT_EQ(0u, run.record.checksum) << quirk;
            EXPECT_FALSE(run.found) << quirk;
            EXPECT_TRUE(sink.Events().empty()) << quirk << ": no event for a failed filter";
            EXPECT_FALSE(HasNewFile()) << quirk;
            EXPECT_EQ(dumpOn, wxFileExists(DumpPath(c.kind))) << quirk;
            if (dumpOn)
            {
                EXPECT_EQ(c.dumped, ReadFileBytes(DumpPath(c.kind))) << quirk;
            }
            EXPECT_EQ(dumpOn, log->Contains(Line(c.dumpLine), LOG_LEVEL_RED)) << quirk;
            EXPECT_FALSE(log->Contains("{Error}")) << quirk << ": no result line";
            EXPECT_FALSE(log->Contains("[Unchanged]")) << quirk;
        }
    }
}

TEST_F(TextCheckTest, NothingLeftAfterProcessing)
{
    const struct
    {
        const char* quirk;
        const char* text;
        const char* start;
        const char* stop;
    } cases[] = {
        {"only white space", " \t\r\n \n", "", ""},
        {"a stop tag at the first character", "<b>a", "", "<b>"},
    };
    for (const auto& c : cases)
    {
        item.tag_start = c.start;
        item.tag_stop = c.stop;
        sink.Clear();
        log->Clear();
        const Run run = Check(c.text);
        EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome) << c.quirk;
        EXPECT_EQ(CHECK_RESULT_NO_CONTENT, run.record.result) << c.quirk;
        EXPECT_EQ(std::vector<wxEventType>{zvnEVT_EMPTY_CONTENT}, sink.Types()) << c.quirk;
        EXPECT_TRUE(log->Contains(Line("Empty content after strip: %s."), LOG_LEVEL_RED)) << c.quirk;
        EXPECT_FALSE(HasNewFile()) << c.quirk;
    }
}

TEST_F(TextCheckTest, ChecksumZeroIsInvalid)
{
    ASSERT_EQ(0u, Crc(kZeroCrcText));
    const Run run = Check(kZeroCrcText);
    EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome);
    EXPECT_EQ(CHECK_RESULT_CRC_INVALID, run.record.result);
    EXPECT_EQ(std::vector<wxEventType>{zvnEVT_CRC_INVALID}, sink.Types());
    EXPECT_TRUE(log->Contains(Line("CRC is invalid for content: %s."), LOG_LEVEL_RED));
    EXPECT_TRUE(run.found) << "the content test ran before the checksum test";
    EXPECT_FALSE(HasNewFile());
}

TEST_F(TextCheckTest, WhitespaceIsNormalisedOnlyWhenAsked)
{
    const char* const text = "a \t b\r\n\r\n  c  \n";
    item.whitespace = true;
    Run run = Check(text);
    EXPECT_EQ("a b\nc", NewFile());
    EXPECT_EQ(Crc("a b\nc"), run.record.checksum);
    EXPECT_EQ(5u, run.record.size);

    item.whitespace = false;
    run = Check(text);
    EXPECT_EQ(Crc(text), run.record.checksum);
    EXPECT_EQ(wxString(text).length(), run.record.size);
}

TEST_F(TextCheckTest, ContentContainsTable)
{
    const struct
    {
        const char* contains;
        bool found;
    } cases[] = {
        {"", true},          {"in stock", true}, {"In stock", false},
        {"sold out", false}, {"<b>", false}, // looked for in the processed text, after the tags
    };
    item.tag_start = "Status:";
    for (const auto& c : cases)
    {
        item.content_contains = c.contains;
        const Run run = Check("<b>Status: in stock</b>");
        EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, run.outcome) << c.contains;
        EXPECT_EQ(c.found, run.found) << c.contains;
    }
}

TEST_F(TextCheckTest, ChecksumRoadTable)
{
    const wxString text = "0123456789";
    const uint32_t crc = Crc(text);
    const struct
    {
        const char* quirk;
        uint32_t storedCrc;
        uint32_t storedSize;
        int outcome;
        bool crcLine;
        bool sizeChanged;
        int percent;
    } cases[] = {
        {"first check", 0, 0, CHECK_OUTCOME_UNCHANGED, false, false, 0},
        {"first check, stored size without checksum", 0, 20, CHECK_OUTCOME_UNCHANGED, false, true, -50},
        {"same checksum and size", crc, 10, CHECK_OUTCOME_UNCHANGED, false, false, 0},
        {"other checksum, same size", crc ^ 1u, 10, CHECK_OUTCOME_UPDATED, true, false, 0},
        {"other checksum, size from 3", crc ^ 1u, 3, CHECK_OUTCOME_UPDATED, true, true, 233},
        // A text of another length is another text, whatever the checksum says.
        {"same checksum, other size", crc, 100, CHECK_OUTCOME_UPDATED, true, true, -90},
    };
    for (const auto& c : cases)
    {
        item.checksum = c.storedCrc;
        item.last_size = c.storedSize;
        sink.Clear();
        log->Clear();
        const Run run = Check(text);
        EXPECT_EQ(c.outcome, run.outcome) << c.quirk;
        EXPECT_EQ(CHECK_RESULT_OK, run.record.result) << c.quirk;
        EXPECT_EQ(crc, run.record.checksum) << c.quirk;
        EXPECT_EQ(10u, run.record.size) << c.quirk;
        EXPECT_EQ("", run.record.content) << c.quirk << ": the checksum road stores no result text";
        const wxString crcLine =
            wxString::Format("New CRC/size: %u/10 <> Old CRC/size: %u/%u (GUID='%s', %s).", crc, c.storedCrc,
                             c.storedSize, kCheckGuid, item.address);
        EXPECT_EQ(c.crcLine, log->Contains(crcLine)) << c.quirk;

        const std::vector<RecordedEvent> events = sink.Events();
        ASSERT_EQ(c.sizeChanged ? 2u : 1u, events.size()) << c.quirk;
        EXPECT_EQ(zvnEVT_CONTENT_SIZE, events[0].type) << c.quirk;
        EXPECT_EQ(10, events[0].extraLong) << c.quirk;
        if (c.sizeChanged)
        {
            EXPECT_EQ(zvnEVT_SIZE_CHANGED, events[1].type) << c.quirk;
            EXPECT_EQ(c.percent, events[1].number) << c.quirk;
            EXPECT_EQ(10, events[1].extraLong) << c.quirk;
            EXPECT_EQ(kCheckGuid, events[1].text) << c.quirk;
        }
        const wxString result = c.outcome == CHECK_OUTCOME_UPDATED ? "<Updated>: %s." : "[Unchanged]: %s.";
        EXPECT_EQ(Line(result), log->Texts().back()) << c.quirk;
        EXPECT_EQ(c.outcome == CHECK_OUTCOME_UPDATED ? LOG_LEVEL_GREEN : LOG_LEVEL_DEFAULT,
                  log->Entries().back().level)
            << c.quirk;
    }
}

TEST_F(TextCheckTest, SizeChangedPercentages)
{
    const struct
    {
        uint32_t before;
        size_t now;
        int percent;
    } cases[] = {{100, 150, 50}, {100, 50, -50}, {3, 1, -67}, {1, 2, 100}};
    for (const auto& c : cases)
    {
        item.checksum = 1;
        item.last_size = c.before;
        sink.Clear();
        Check(wxString('x', c.now));
        const std::vector<RecordedEvent> changed = sink.OfType(zvnEVT_SIZE_CHANGED);
        ASSERT_EQ(1u, changed.size()) << c.before << " -> " << c.now;
        EXPECT_EQ(c.percent, changed[0].number) << c.before << " -> " << c.now;
        EXPECT_EQ(static_cast<long>(c.now), changed[0].extraLong);
    }
}

TEST_F(TextCheckTest, ChangeOfCharactersAbove255OnlyIsSeen)
{
    // U+0141 and U+0241 have the same low 8 bits, so the checksum cannot
    // tell these prices apart.
    const wxString before = U("Price: 10 \xC5\x81");
    const wxString after = U("Price: 10 \xC9\x81");
    ASSERT_EQ(Crc(before), Crc(after));

    Run run = Check(before);
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, run.outcome);
    Finish(run);

    run = Check(after);
    EXPECT_EQ(CHECK_OUTCOME_UPDATED, run.outcome);
    EXPECT_TRUE(log->Contains(wxString::Format("New content with the same CRC/size: %u/11 (GUID='%s', %s).",
                                               Crc(after), kCheckGuid, item.address)));
    EXPECT_EQ(std::string(after.utf8_str()), NewFile());
    EXPECT_EQ(std::string(before.utf8_str()), ReadFileBytes(Folder() + kCheckGuid + ".old"));
    Finish(run);

    run = Check(after);
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, run.outcome);

    // Without its content file the check falls back to checksum and size.
    ASSERT_TRUE(wxRemoveFile(Folder() + kCheckGuid + ".new"));
    run = Check(before);
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, run.outcome);
    EXPECT_EQ(std::string(before.utf8_str()), NewFile()) << "the missing file is written again";
}

TEST_F(TextCheckTest, ContentFileOfAnotherCheckIsNoEvidence)
{
    // The file holds the text of an older check (the interpreter road does
    // not rewrite it while the value holds still).
    ASSERT_TRUE(WriteFileBytes(Folder() + kCheckGuid + ".new", "older text"));
    item.checksum = Crc("current");
    item.last_size = 7;
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, Check("current").outcome);
    EXPECT_EQ("older text", NewFile());
}

TEST_F(TextCheckTest, IgnoreRulesRunBeforeAndOrAfterTheFilters)
{
    ASSERT_TRUE(settings->Store()->SetIgnore(1, 1, "b", "bb", 0, "", "", "", false, true, false, true, ""));
    // The rules leave a content of one character alone, so the selection
    // has two.
    item.reg_ex = "<v>(.*)</v>";
    const struct
    {
        const char* quirk;
        bool ignores;
        bool before;
        bool after;
        const char* expected;
        long hits;
    } cases[] = {
        {"item without ignore rules", false, true, true, "bx", 0},
        {"after the filters (the default)", true, false, true, "bbx", 1},
        {"before the filters", true, true, false, "bbx", 3},
        {"before and after", true, true, true, "bbbbx", 5},
        {"neither", true, false, false, "bx", 0},
    };
    for (const auto& c : cases)
    {
        item.ignores = c.ignores;
        Set("/Ignores/BeforeContentFilter", c.before);
        Set("/Ignores/AfterContentFilter", c.after);
        ASSERT_TRUE(settings->Store()->SetIgnoreHitCount(1, 0));
        if (HasNewFile())
            wxRemoveFile(Folder() + kCheckGuid + ".new");
        EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, Check("b<v>bx</v>b").outcome) << c.quirk;
        EXPECT_EQ(c.expected, NewFile()) << c.quirk;
        long hits = -1;
        settings->Store()->GetIgnoreHitCount(1, hits);
        EXPECT_EQ(c.hits, hits) << c.quirk;
    }
}

TEST_F(TextCheckTest, SuccessfulCheckLogsAndPostsInOrder)
{
    item.checksum = 1;
    item.last_size = 4;
    const Run run = Check("abcdefgh");
    EXPECT_EQ(CHECK_OUTCOME_UPDATED, run.outcome);
    EXPECT_EQ(std::vector<wxEventType>({zvnEVT_CONTENT_SIZE, zvnEVT_SIZE_CHANGED}), sink.Types());
    const std::vector<wxString> texts = log->Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(Line("Monitoring textual content of %s."), texts.front());
    EXPECT_EQ(Line("<Updated>: %s."), texts.back());
    EXPECT_TRUE(log->Contains(wxString::Format("Updating textual content file for GUID='%s'.", kCheckGuid)));
    EXPECT_EQ("abcdefgh", NewFile());
}

TEST_F(TextCheckTest, NullSinkDropsTheEvents)
{
    CheckEvaluation record;
    bool found = false;
    EXPECT_EQ(CHECK_OUTCOME_FAILED, CheckTextContent(record, item, "", found, nullptr));
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, CheckTextContent(record, item, "text", found, nullptr));
}

// --- The value interpreter road ---

TEST_F(TextCheckTest, InterpreterTable)
{
    const struct
    {
        const char* quirk;
        const char* text;
        const char* start;
        const char* stop;
        bool updates;
        bool specific;
        const char* value;
        const char* previous; // the last stored result
        int dataType;
        int condition;
        int outcome;
        const char* resultText;
        const char* against; // the comparison value in the log line
    } cases[] = {
        {"below the fixed value", "<b>Price: 99</b>", "Price:", "</b>", true, true, "100", "",
         DATA_TYPE_INTEGER_DOT, CONDITION_BELOW, CHECK_OUTCOME_UPDATED, "99", "100"},
        {"not below the fixed value", "<b>Price: 101</b>", "Price:", "</b>", true, true, "100", "",
         DATA_TYPE_INTEGER_DOT, CONDITION_BELOW, CHECK_OUTCOME_UNCHANGED, "101", "100"},
        {"holds but updates are off", "<b>Price: 99</b>", "Price:", "</b>", false, true, "100", "",
         DATA_TYPE_INTEGER_DOT, CONDITION_BELOW, CHECK_OUTCOME_UNCHANGED, "99", "100"},
        {"previous result with the locale's separator", "1.234,50", "", "", true, false, "", "1234.56",
         DATA_TYPE_FLOAT_DOT_COLON, CONDITION_BELOW, CHECK_OUTCOME_UPDATED, "1234.50", "1234,56"},
        {"previous result trimmed", "on", "", "", true, false, "", "  off \n", DATA_TYPE_BOOLEAN,
         CONDITION_NOT_EQUAL, CHECK_OUTCOME_UPDATED, "on", "off"},
        {"no previous result yet: cleaned text, no comparison", " 1 234\n", "", "", true, false, "", " \n",
         DATA_TYPE_INTEGER_DOT, CONDITION_EQUAL, CHECK_OUTCOME_UNCHANGED, "1234", ""},
        {"no previous result yet, a text keeps its blanks", "in  stock", "", "", true, false, "", "",
         DATA_TYPE_STRING, CONDITION_EQUAL, CHECK_OUTCOME_UNCHANGED, "in stock", ""},
    };
    for (const auto& c : cases)
    {
        item.tag_start = c.start;
        item.tag_stop = c.stop;
        item.interpreter = true;
        item.interpreter_updates = c.updates;
        item.specific_value = c.specific;
        item.value_cmp = c.value;
        item.content = U(c.previous);
        item.data_type = c.dataType;
        item.condition = c.condition;
        // The stored checksum and size play no part on this road.
        item.checksum = 1;
        item.last_size = 1000;
        sink.Clear();
        log->Clear();
        const Run run = Check(U(c.text));
        EXPECT_EQ(c.outcome, run.outcome) << c.quirk;
        EXPECT_EQ(CHECK_RESULT_OK, run.record.result) << c.quirk;
        EXPECT_EQ(U(c.resultText), run.record.content) << c.quirk;
        const std::vector<RecordedEvent> events = sink.Events();
        ASSERT_EQ(1u, events.size()) << c.quirk << ": ContentSize only, never SizeChanged";
        EXPECT_EQ(zvnEVT_CONTENT_SIZE, events[0].type) << c.quirk;
        EXPECT_FALSE(log->Contains("New CRC/size")) << c.quirk;
        EXPECT_TRUE(log->Contains(wxString::Format(
            "against '%s' results in: '%s'; updated: '%s' (GUID='%s', %s).", c.against, U(c.resultText),
            c.outcome == CHECK_OUTCOME_UPDATED ? "yes" : "no", kCheckGuid, item.address)))
            << c.quirk;
    }
}

TEST_F(TextCheckTest, InterpreterDropsAPlainStartTagAfterTheChecksum)
{
    item.tag_start = "Price:";
    item.tag_stop = " EUR";
    item.whitespace = false;
    item.interpreter = true;
    item.value_cmp = "50";
    item.data_type = DATA_TYPE_INTEGER_DOT;
    item.condition = CONDITION_ABOVE;
    const Run run = Check("<b>Price: 42 EUR</b>");
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, run.outcome);
    EXPECT_EQ(Crc("Price: 42"), run.record.checksum);
    EXPECT_EQ(9u, run.record.size);
    ASSERT_EQ(1u, sink.Events().size());
    EXPECT_EQ(3, sink.Events()[0].extraLong) << "the length after the tag was removed";
    EXPECT_EQ(" 42", NewFile());
    EXPECT_TRUE(log->Contains("Interpret ' 42' against '50' results in: '42'; updated: 'no'"));
}

TEST_F(TextCheckTest, InterpreterErrorFailsTheCheck)
{
    item.interpreter = true;
    item.value_cmp = "10";
    item.data_type = DATA_TYPE_INTEGER_DOT;
    item.content = "old result";
    const Run run = Check("no number here");
    EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome);
    EXPECT_EQ(CHECK_RESULT_INTERPRETER_FAILED, run.record.result);
    EXPECT_EQ("", run.record.content);
    ASSERT_EQ(1u, sink.Events().size());
    EXPECT_EQ(zvnEVT_INTERPRETER_ERROR, sink.Events()[0].type);
    EXPECT_EQ(14, sink.Events()[0].extraLong);
    EXPECT_TRUE(log->Contains(wxString::Format(": Comparing 'no number here' against '10' for %s.", kTail),
                              LOG_LEVEL_RED));
    EXPECT_FALSE(HasNewFile());
}

TEST_F(TextCheckTest, InterpreterAgainstThePreviousResultOverThreeChecks)
{
    item.interpreter = true;
    item.specific_value = false;
    item.data_type = DATA_TYPE_INTEGER_DOT;
    item.condition = CONDITION_NOT_EQUAL;

    // The first check has no result to compare with.
    Run run = Check("5");
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, run.outcome);
    EXPECT_TRUE(log->Contains("Interpret '5' against '' results in: '5'; updated: 'no'"));
    Finish(run);
    // Each later one compares with the result of the check before.
    run = Check("6");
    EXPECT_EQ(CHECK_OUTCOME_UPDATED, run.outcome);
    EXPECT_TRUE(log->Contains("Interpret '6' against '5' results in: '6'; updated: 'yes'"));
    Finish(run);
    run = Check("6");
    EXPECT_EQ(CHECK_OUTCOME_UNCHANGED, run.outcome);
    EXPECT_TRUE(log->Contains("Interpret '6' against '6' results in: '6'; updated: 'no'"));
}

// Each step that runs a person's expression, on a page that repeats what
// the expression begins with and holds the character it ends with only
// after that run: an expression with lookbehind, which backtracking alone
// can run, tries every start of the run to its end, which took hours, and
// now stops at the check's work limit. The check fails as that step fails,
// with a yellow line naming the item and the expression, once.
TEST_F(TextCheckTest, AnExpressionStoppedAtTheWorkLimitFailsTheCheckWithAYellowLine)
{
    const wxString page = wxString(std::string(1000000, 'a')) + "xb";
    const RegExWorkLimit::TestBudget small({20000000, 16});
    const char* const pattern = "(?<=a)a*?b";
    const wxString kStopped = "was stopped: it needs more work than a text of this length allows.";
    enum Where
    {
        START_TAG,
        STOP_TAG,
        REGEX,
        REPLACE_RULE_BEFORE,
        FILTER_RULE_AFTER,
    };
    const struct
    {
        const char* quirk;
        Where where;
        int result;
        const char* line; // before ": <reason>"
    } cases[] = {
        {"start tag", START_TAG, CHECK_RESULT_START_TAG_NOT_FOUND,
         "RegEx start tag '(?<=a)a*?b' not found: %s"},
        {"stop tag", STOP_TAG, CHECK_RESULT_STOP_TAG_NOT_FOUND, "RegEx stop tag '(?<=a)a*?b' not found: %s"},
        {"RegEx filter", REGEX, CHECK_RESULT_REGEX_INVALID, "RegEx '(?<=a)a*?b' error: '"},
        {"RegEx replace rule before the filter", REPLACE_RULE_BEFORE, CHECK_RESULT_REGEX_INVALID,
         "Ignore #1, RegEx '(?<=a)a*?b' stopped: %s"},
        {"RegEx filter rule after the filter", FILTER_RULE_AFTER, CHECK_RESULT_REGEX_INVALID,
         "Ignore #1, RegEx '(?<=a)a*?b' stopped: %s"},
    };
    for (const auto& c : cases)
    {
        item.tag_start = c.where == START_TAG ? pattern : "";
        item.tag_start_regex = true;
        item.tag_stop = c.where == STOP_TAG ? pattern : "";
        item.tag_stop_regex = true;
        item.reg_ex = c.where == REGEX ? pattern : "";
        item.ignores = c.where == REPLACE_RULE_BEFORE || c.where == FILTER_RULE_AFTER;
        Set("/Ignores/BeforeContentFilter", c.where == REPLACE_RULE_BEFORE);
        Set("/Ignores/AfterContentFilter", c.where == FILTER_RULE_AFTER);
        // A plain rule before it applies; the stopped one names its number.
        if (c.where == FILTER_RULE_AFTER)
            ASSERT_TRUE(
                settings->Store()->SetIgnore(1, 3, "", "", 0, "", "", pattern, false, true, false, true, ""));
        else
            ASSERT_TRUE(settings->Store()->SetIgnore(1, 2, "", "", 0, pattern, "-", "", false, true, false,
                                                     true, ""));
        log->Clear();
        const Run run = Check(page);
        EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome) << c.quirk;
        EXPECT_EQ(c.result, run.record.result) << c.quirk;
        EXPECT_TRUE(run.record.failure.Contains(kStopped)) << c.quirk << ": " << run.record.failure;
        EXPECT_EQ(1u, Naming(run.record.failure, pattern)) << c.quirk << ": " << run.record.failure;
        EXPECT_FALSE(HasNewFile()) << c.quirk;
        const wxString expected = wxString(c.line).Contains("%s") ? Line(c.line) : wxString(c.line);
        ASSERT_EQ(1u, log->CountLevel(LOG_LEVEL_YELLOW)) << c.quirk;
        EXPECT_EQ(0u, log->CountLevel(LOG_LEVEL_RED)) << c.quirk;
        for (const CapturedLog& entry : log->Entries())
        {
            if (entry.level != LOG_LEVEL_YELLOW)
                continue;
            EXPECT_TRUE(entry.text.StartsWith(expected)) << c.quirk << ": " << entry.text;
            EXPECT_TRUE(entry.text.Contains(kTail)) << c.quirk << ": " << entry.text;
            EXPECT_TRUE(entry.text.Contains(kStopped)) << c.quirk << ": " << entry.text;
            EXPECT_EQ(1u, Naming(entry.text, pattern)) << c.quirk << ": " << entry.text;
            EXPECT_FALSE(entry.text.EndsWith("..")) << c.quirk << ": " << entry.text;
        }
    }
}

namespace
{
// The one yellow line of a check, after no red one; empty otherwise.
wxString OnlyYellowLine(LogCapture& log)
{
    if (log.CountLevel(LOG_LEVEL_YELLOW) != 1 || log.CountLevel(LOG_LEVEL_RED) != 0)
        return wxString();
    for (const CapturedLog& entry : log.Entries())
        if (entry.level == LOG_LEVEL_YELLOW)
            return entry.text;
    return wxString();
}
} // namespace

namespace
{
// The steps of a check that run a person's expression.
enum HostileWhere
{
    HOSTILE_START_TAG,
    HOSTILE_STOP_TAG,
    HOSTILE_REGEX,
    HOSTILE_REPLACE_RULE,
    HOSTILE_LINE_FILTER_RULE,
};

struct HostileCase
{
    HostileWhere where;
    const char* pattern;
    const char* unit; // repeated to a million characters
    const char* tail;
    const char* line; // its line begins so (empty: the check passes)
    bool stops;       // at the limit, with a yellow line
};
} // namespace

// Expressions whose work grows faster than the page on a backtracking
// engine, each over a page of a million characters that makes it try every
// way, in each step that runs a person's expression, between plain rules
// before and after it, with the program's own budget. Those that a finite
// automaton can run finish, and the check ends as their true result says:
// a missing tag or filter match fails it with its red line, a rule that
// matches nothing changes nothing. Those that need backtracking stop, and
// their check fails with one yellow line that names them: the plain rules
// before and after change nothing, the hostile one used the budget up.
TEST_F(TextCheckTest, EveryHostileExpressionFinishesOnAnAutomatonOrStopsWithALineThatNamesIt)
{
    const HostileCase cases[] = {
        // Finish: RE2 runs them.
        {HOSTILE_REGEX, "a+b", "a", "</body>", "RegEx 'a+b' error: 'Regular expression is not applicable",
         false},
        {HOSTILE_START_TAG, "(a|aa)+$", "a", "b", "RegEx start tag '(a|aa)+$' not found: Shop", false},
        {HOSTILE_STOP_TAG, "(a*)*b", "a", "</xyz>", "RegEx stop tag '(a*)*b' not found: Shop", false},
        {HOSTILE_REPLACE_RULE, "(?:a|b)*d", "ab", "c</div>", "", false},
        {HOSTILE_LINE_FILTER_RULE, "(.*?,){11}P", "a,", "bP", "", false},
        {HOSTILE_REPLACE_RULE, "[^<]+EUR", "x", "EUx R<", "", false},
        // Stop: they need backtracking.
        {HOSTILE_REGEX, "(a+)\\1b", "a", "xb", "RegEx '(a+)\\1b' error: ", true},
        {HOSTILE_START_TAG, "(a|aa)+(?=b)", "a", "x", "RegEx start tag '(a|aa)+(?=b)' not found: ", true},
        {HOSTILE_STOP_TAG, "(?<=a)a*?b", "a", "xb", "RegEx stop tag '(?<=a)a*?b' not found: ", true},
        {HOSTILE_REPLACE_RULE, "(?:a|b)*(?=d)", "ab", "c",
         "Ignore #2, RegEx '(?:a|b)*(?=d)' stopped: ", true},
        {HOSTILE_LINE_FILTER_RULE, "(?<=a)a*?b", "a", "xb", "Ignore #2, RegEx '(?<=a)a*?b' stopped: ", true},
    };
    for (const auto& c : cases)
    {
        std::string text;
        while (text.size() < 1000000)
            text += c.unit;
        text += c.tail;
        item.tag_start = c.where == HOSTILE_START_TAG ? c.pattern : "";
        item.tag_start_regex = true;
        item.tag_stop = c.where == HOSTILE_STOP_TAG ? c.pattern : "";
        item.tag_stop_regex = true;
        item.reg_ex = c.where == HOSTILE_REGEX ? c.pattern : "";
        item.ignores = c.where == HOSTILE_REPLACE_RULE || c.where == HOSTILE_LINE_FILTER_RULE;
        // A plain word before and after the hostile rule.
        AppConfigManager* store = settings->Store();
        ASSERT_TRUE(store->SetIgnore(1, 2, "", "", 0, "EUR", "Euro", "", false, true, false, true, ""));
        if (c.where == HOSTILE_LINE_FILTER_RULE)
            ASSERT_TRUE(store->SetIgnore(2, 3, "", "", 0, "", "", c.pattern, true, false, false, true, ""));
        else
            ASSERT_TRUE(store->SetIgnore(2, 2, "", "", 0, c.pattern, "-", "", false, true, false, true, ""));
        ASSERT_TRUE(store->SetIgnore(3, 2, "", "", 0, "EUR", "Euro", "", false, true, false, true, ""));
        log->Clear();
        const Run run = Check(wxString(text));
        const wxString stopped = "was stopped: it needs more work than a text of this length allows";
        if (std::string(c.line).empty())
        {
            EXPECT_NE(CHECK_OUTCOME_FAILED, run.outcome) << c.pattern << ": " << run.record.failure;
            EXPECT_EQ(0u, log->CountLevel(LOG_LEVEL_YELLOW) + log->CountLevel(LOG_LEVEL_RED)) << c.pattern;
            continue;
        }
        EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome) << c.pattern;
        if (!c.stops)
        {
            // A true result: red, as a missing match is.
            EXPECT_FALSE(run.record.failure.Contains(stopped)) << c.pattern << ": " << run.record.failure;
            EXPECT_EQ(0u, log->CountLevel(LOG_LEVEL_YELLOW)) << c.pattern;
            EXPECT_EQ(1u, log->CountLevel(LOG_LEVEL_RED)) << c.pattern;
            EXPECT_TRUE(log->Entries().back().text.StartsWith(c.line))
                << c.pattern << ": " << log->Entries().back().text;
            continue;
        }
        EXPECT_TRUE(run.record.failure.Contains(stopped)) << c.pattern << ": " << run.record.failure;
        const wxString line = OnlyYellowLine(*log);
        EXPECT_TRUE(line.StartsWith(c.line)) << c.pattern << ": " << line;
        EXPECT_TRUE(line.Contains(kTail)) << c.pattern << ": " << line;
        EXPECT_TRUE(line.Contains(stopped)) << c.pattern << ": " << line;
        EXPECT_EQ(1u, Naming(line, c.pattern)) << line;
        EXPECT_EQ(1u, Naming(run.record.failure, c.pattern)) << run.record.failure;
    }
}

// A backtracking expression that cannot finish ends the same way whichever
// limit ends it, the work its page allows or the memory: the ignore rule
// fails the check with its yellow line, which says which. A tempered token
// keeps memory for each character it passes.
TEST_F(TextCheckTest, AnIgnoreRuleThatCannotFinishEndsAlikeWhetherWorkOrMemoryEndsIt)
{
    const char* const pattern = "<main>(?:(?!</main>).)*</main>";
    ASSERT_TRUE(settings->Store()->SetIgnore(1, 2, "", "", 0, pattern, "", "", false, true, false, true, ""));
    item.ignores = true;
    const wxString page = "price 5 <main>" + wxString(std::string(300000, 'x')) + "</main>";
    for (const bool memory : {true, false})
    {
        const RegExWorkLimit::TestMemory little({memory ? 64 * 1024 : 1 << 30, 0});
        const RegExWorkLimit::TestBudget budget({memory ? uint64_t(1) << 50 : 100000, 0});
        log->Clear();
        const Run run = Check(page);
        const wxString reason =
            memory ? "The search was stopped: it needs more memory than a text of this length allows."
                   : "The search was stopped: it needs more work than a text of this length allows.";
        EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome) << memory;
        EXPECT_EQ(CHECK_RESULT_REGEX_INVALID, run.record.result) << memory;
        EXPECT_EQ(wxString::Format("RegEx invalid: Ignore #1, RegEx '%s': %s", pattern, reason),
                  run.record.failure)
            << memory;
        const wxString line = OnlyYellowLine(*log);
        EXPECT_TRUE(line.StartsWith(wxString::Format("Ignore #1, RegEx '%s' stopped: Shop (GUID=", pattern)))
            << line;
        EXPECT_TRUE(line.EndsWith(reason)) << line;
    }
}

// The expressions of one check share one budget: two expressions that each
// finish within it alone do not both finish within it in one check, and
// the second, which used the budget up, is the one named. Each pair: the
// work of the whole check and of the check without the second expression
// are counted first; the budget lies half-way between.
TEST_F(TextCheckTest, TheExpressionsOfACheckShareOneBudget)
{
    // Each expression tries every way to split a run of a's: a few million
    // steps of backtracking (the lookahead is no automaton's). The tag and
    // the filter find "<main>" behind the first run.
    const std::string run(25, 'a');
    const wxString page = run + "b <main>" + run + "b cd";
    const char* const tag = "(?:(?:a|aa)+(?=c)|<main>)";
    const char* const filter = "(?:(?:a|aa)+(?=c)|<main>.*)";
    const char* const rule1 = "(?:a|aa)+(?=c)";
    const char* const rule2 = "(?:a|aa)+(?=d)";
    // A rule that stays before the second, which an empty one would end.
    const char* const word = "EUR";
    // The same part as the tag or the filter, found without an expression.
    const char* const plainTag = "<main>";
    struct Expressions
    {
        const char* tagStart;
        bool tagRegEx;
        const char* regEx;
        const char* firstRule;
        const char* secondRule;
        bool rulesBeforeFilter;
    };
    const struct
    {
        const char* quirk;
        Expressions both;
        Expressions first;  // without the second expression
        Expressions second; // without the first, over the text the second sees
        const char* line;   // the second's yellow line begins so
    } cases[] = {
        {"two ignore rules",
         {"", false, "", rule1, rule2, false},
         {"", false, "", rule1, "", false},
         {"", false, "", word, rule2, false},
         "Ignore #2, RegEx '(?:a|aa)+(?=d)' stopped: "},
        {"a start tag and an ignore rule",
         {tag, true, "", word, rule2, false},
         {tag, true, "", word, "", false},
         {plainTag, false, "", word, rule2, false},
         "Ignore #2, RegEx '(?:a|aa)+(?=d)' stopped: "},
        {"an ignore rule and the RegEx filter",
         {"", false, filter, rule1, "", true},
         {"", false, "", rule1, "", true},
         {"", false, filter, word, "", true},
         "RegEx '(?:(?:a|aa)+(?=c)|<main>.*)' error: "},
        {"the RegEx filter and an ignore rule",
         {"", false, filter, word, rule2, false},
         {"", false, filter, word, "", false},
         {plainTag, false, "", word, rule2, false},
         "Ignore #2, RegEx '(?:a|aa)+(?=d)' stopped: "},
    };
    auto configure = [&](const Expressions& e)
    {
        item.tag_start = e.tagStart;
        item.tag_start_regex = e.tagRegEx;
        item.reg_ex = e.regEx;
        item.ignores = true;
        Set("/Ignores/BeforeContentFilter", e.rulesBeforeFilter);
        Set("/Ignores/AfterContentFilter", !e.rulesBeforeFilter);
        AppConfigManager* store = settings->Store();
        ASSERT_TRUE(store->SetIgnore(1, 2, "", "", 0, e.firstRule, "", "", false, true, false, true, ""));
        ASSERT_TRUE(store->SetIgnore(2, 2, "", "", 0, e.secondRule, "", "", false, true, false, true, ""));
    };
    // The work of a check with plenty of budget; it must pass.
    auto work = [&](const Expressions& e)
    {
        configure(e);
        const RegExWorkLimit::TestBudget plenty({uint64_t(1) << 50, 0});
        const RegExWorkLimit limit;
        const Run run = Check(page);
        EXPECT_NE(CHECK_OUTCOME_FAILED, run.outcome) << run.record.failure;
        return limit.Spent();
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        const uint64_t both = work(c.both);
        const uint64_t first = work(c.first);
        const uint64_t base = first + (both - first) / 2;
        // Alone, within its own budget of that size, the second finishes.
        ASSERT_LE(work(c.second), base);

        configure(c.both);
        const RegExWorkLimit::TestBudget budget({base, 0});
        log->Clear();
        const Run run = Check(page);
        EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome);
        EXPECT_EQ(CHECK_RESULT_REGEX_INVALID, run.record.result);
        const wxString line = OnlyYellowLine(*log);
        EXPECT_TRUE(line.StartsWith(c.line)) << line;
    }
}

namespace
{
// A repeat whose body can match nothing, as the item's selection (no
// replacement) or as a replace rule, over a page; what the check leaves of
// the page, or the reason it fails with.
struct NothingRepeat
{
    const char* pattern;
    const char* replacement; // null: the item's selection
    bool log;                // over the log, else the German page
    std::string expected;
    const char* failure; // the check fails so
};

// The toolkit's reason for a selection whose group took nothing.
const char* const kEmptyGroup =
    "Regular expression: Error obtaining result / match: Result is empty or has invalid index.";
} // namespace

// The page's length, and whether the cases are the selections, the rules
// over the German page or the rules over the log.
enum NothingRepeatCases
{
    NOTHING_SELECTIONS,
    NOTHING_PAGE_RULES,
    NOTHING_LOG_RULES,
};

class NothingRepeatTest : public TextCheckTest,
                          public ::testing::WithParamInterface<std::tuple<size_t, NothingRepeatCases>>
{
};

// Repeats whose body can match nothing, as people write them by mistake (a
// lazy "anything" repeated, the pieces of a line repeated) and neighbours of
// them, as the item's selection and as replace rules that write back the
// whole match and the first group, over a German page with a second main
// part after the first and over a log: each check ends as the toolkit's
// engine ends it (the first closing tag for a lazy repeat, the last end for a
// greedy one, the group's last pass taking nothing), none stops, and none
// grows the process by more than the memory a search of its page may take.
TEST_P(NothingRepeatTest, EachFinishesAsTheToolkitsEngineWithinThePagesMemory)
{
    const size_t length = std::get<0>(GetParam());
    const NothingRepeatCases which = std::get<1>(GetParam());
    const std::string first = std::string(MakeOrdinaryPage(OrdinaryPage::GERMAN, length).utf8_str());
    const std::string german = first + "<main>Zweiter Teil</main>\n";
    const std::string logPage =
        std::string(MakeOrdinaryPage(OrdinaryPage::LOG, length).utf8_str()) +
        "2024-12-01 10:00:00 [ERROR] worker-3: request failed, status=500 after 7 ms\nend\n";
    // The first main part's content, and the page around the main parts.
    const size_t open = first.find("<main>") + 6;
    const size_t close = first.find("</main>");
    const std::string content = first.substr(open, close - open);
    const std::string head = first.substr(0, open - 6);
    const std::string between = first.substr(close + 7);
    // Up to the end of the last of a text in the log, and the rest.
    const auto upTo = [&](const char* last)
    { return logPage.substr(0, logPage.rfind(last) + std::strlen(last)); };
    const auto after = [&](const char* last)
    { return logPage.substr(logPage.rfind(last) + std::strlen(last)); };
    const NothingRepeat cases[] = {
        {"(?s)<main>(.*?)*</main>", nullptr, false, "", kEmptyGroup},
        {"(?s)<main>(.*?)+</main>", nullptr, false, "", kEmptyGroup},
        {"(?s)<main>((?:\\s*.*?\\s*)*)</main>", nullptr, false, content, nullptr},
        {"(?s)<main>((?:.|\\n)*?)*</main>", nullptr, false, "", kEmptyGroup},
        {"(?s)<main>(.*)*</main>", nullptr, false, "", kEmptyGroup},
        // Where an assertion decides the pass that takes nothing, the engine
        // gives the result where RE2 found the match.
        {"(?s)<main>((?:\\b|.)*)</main>", nullptr, false, "", nullptr},
        {"(?s)<main>(.*?)*</main>", "[\\0]", false,
         head + "[<main>" + content + "</main>]" + between + "[<main>Zweiter Teil</main>]\n", nullptr},
        {"(?s)<main>((?:\\s*.*?\\s*)*)</main>", "<\\1>", false,
         head + "<" + content + ">" + between + "<Zweiter Teil>\n", nullptr},
        // A lazy repeat of one or more takes a character at each pass.
        {"(?s)<main>(.*?)+?</main>", "<\\1>", false, head + "<" + content.back() + ">" + between + "<l>\n",
         nullptr},
        {"(\\S*\\s*)*status=500", "[\\0]", true, "[" + upTo("status=500") + "]" + after("status=500"),
         nullptr},
        {"(\\S*\\s*)*status=500", "<\\1>", true, "<>" + after("status=500"), nullptr},
        {"([^,]*,?)*ms", "<\\1>", true, "<>" + after("ms"), nullptr},
        {"(?:.*){20}x", "[\\0]", true, "[" + upTo("x") + "]" + after("x"), nullptr},
        {"(\\w*\\W*)*?worker-3", "<\\1>", true, "", nullptr},
    };
    item.ignores = true;
    for (const NothingRepeat& c : cases)
    {
        const NothingRepeatCases kind = c.replacement == nullptr ? NOTHING_SELECTIONS
                                        : c.log                  ? NOTHING_LOG_RULES
                                                                 : NOTHING_PAGE_RULES;
        if (kind != which)
            continue;
        const wxString page = wxString::FromUTF8(c.log ? logPage : german);
        item.reg_ex = c.replacement == nullptr ? c.pattern : "";
        if (c.replacement != nullptr)
            ASSERT_TRUE(settings->Store()->SetIgnore(1, 2, "", "", 0, c.pattern, c.replacement, "", false,
                                                     true, false, true, ""));
        else
            settings->Config()->DeleteGroup("/Ignores");
        log->Clear();
        wxRemoveFile(Folder() + kCheckGuid + ".new");
        ASSERT_TRUE(ResetPeakMemory());
        const uint64_t before = static_cast<uint64_t>(ProcessStatusKiB("VmRSS")) * 1024;
        const RegExWorkLimit limit;
        const Run run = Check(page);
        const uint64_t grown = static_cast<uint64_t>(ProcessStatusKiB("VmHWM")) * 1024 - before;
        EXPECT_FALSE(limit.Reached()) << c.pattern;
        EXPECT_LE(grown, RegExWorkLimit::MemoryFor(page.length()))
            << c.pattern << ": the process grew by " << grown / 1000000 << " MB";
        if (c.failure != nullptr)
        {
            EXPECT_EQ(CHECK_OUTCOME_FAILED, run.outcome) << c.pattern;
            EXPECT_TRUE(run.record.failure.EndsWith(c.failure)) << c.pattern << ": " << run.record.failure;
            continue;
        }
        EXPECT_NE(CHECK_OUTCOME_FAILED, run.outcome) << c.pattern << ": " << run.record.failure;
        // The check takes the white space off the end.
        std::string expected = c.expected;
        while (!expected.empty() && expected.back() == '\n')
            expected.pop_back();
        if (!expected.empty())
            EXPECT_TRUE(NewFile() == expected)
                << c.pattern << " " << (c.replacement ? c.replacement : "") << ": " << NewFile().size()
                << " bytes, not " << expected.size();
    }
}

std::string NothingRepeatName(const ::testing::TestParamInfo<std::tuple<size_t, NothingRepeatCases>>& info)
{
    static const char* const names[] = {"selections", "page_rules", "log_rules"};
    return std::string(std::get<0>(info.param) == 1000000 ? "1M_" : "10M_") + names[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Pages, NothingRepeatTest,
                         ::testing::Combine(::testing::Values(size_t(1000000), size_t(10000000)),
                                            ::testing::Values(NOTHING_SELECTIONS, NOTHING_PAGE_RULES,
                                                              NOTHING_LOG_RULES)),
                         NothingRepeatName);
