// Item CSV export and import: round trips of every column the import reads,
// cells a spreadsheet would run as formulas, and how cells are read.
#include <gtest/gtest.h>

#include "ConfigManager.h"
#include "CsvHelpers.h"
#include "GuidGen.h"
#include "ItemFixtures.h"
#include "LogCapture.h"

namespace
{
// The export's header, with the column order the other checks rely on. It names 59 columns, among
// them results such as content and state, which the import does not take over. The line feed at
// the end lets it stand for the whole file that an empty list exports.
const char* const kHeader =
    "guid;address;alt_address;description;update_check;last_update;last_check_year;last_check_month;"
    "last_check_day;last_check_hour;last_check_minute;last_check_second;last_size;prev_size;checksum;"
    "prev_checksum;content;prev_content;result;ping;ping_max_sequences;ping_max_interval;ping_result;ping_"
    "resp;"
    "ping_ip;state;headers;post;post_fields;tag_start;tag_start_regex;tag_stop;tag_stop_regex;reg_ex;xml_"
    "xpath;"
    "xml_xpath_html;json_xpath;json_xpath_pointer;interpreter;interpreter_updates;specific_value;data_type;"
    "condition;value_cmp;whitespace;ignores;ignore_groups;cookies;cmd_trigger;cmd;content_contains;snd_"
    "trigger;"
    "snd;comp_cmd_trigger;comp_cmd;interval;minutes;hours;days\n";

// Splits at line feeds only, so a carriage return stays in its line. "a\nb\n" gives two lines and
// leaves start at the size 4; text after the last line feed is not returned but fails the
// expectation.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, text.size()) << "every line ends with a line feed";
    return lines;
}

// ToLong accepts a text only if it is a whole number from end to end, so "-1" passes and "-3.5"
// does not.
bool IsNumber(const wxString& cell)
{
    long n = 0;
    return cell.ToLong(&n);
}

// The item with the longest interval the item editor can set.
ConfigItem EditableItem(int n)
{
    // The import refuses intervals beyond the editor's limits, so items meant for a round trip
    // must stay within them. Subtracting n gives each item a different number of days.
    ConfigItem item = RichItem(n, false);
    item.minutes = kEditorMaxMinutes;
    item.hours = kEditorMaxHours;
    item.days = kEditorMaxDays - n;
    return item;
}
} // namespace

// Keeps the exported list, List(), apart from the lists that Import fills. Both directions use one
// file path, so a later write replaces the earlier file.
class ItemCsvTest : public ItemListTest
{
protected:
    wxString CsvPath() const { return Dir().File("items.csv"); }

    // Imports into a fresh list; the list and the invalid-row count.
    std::unique_ptr<ConfigManager> Import(const std::string& bytes, bool& ok, int& invalid)
    {
        // Overwrites an export lying at the same path. Callers pass the bytes in, already read, so
        // the content is not lost.
        WriteFileBytes(CsvPath(), bytes);
        std::unique_ptr<ConfigManager> list = MakeList();
        // A value the import cannot count to, so a 0 seen afterwards was set by ImportCsv itself.
        invalid = -1;
        ok = list->ImportCsv(CsvPath(), invalid);
        return list;
    }
};

TEST_F(ItemCsvTest, ExportAndImportKeepEveryColumnTheImportReads)
{
    for (int n = 1; n <= 3; ++n)
        List().AddOrReplaceItem(EditableItem(n));
    // Text that a spreadsheet would run, in every text column.
    ConfigItem formulas = EditableItem(4);
    // The formula texts are spread over the text columns, so a column that is written without the
    // guard shows up in the cell check below.
    formulas.address = "=HYPERLINK(\"http://evil.example\",\"x\")";
    formulas.alt_address = "+cmd|' /C calc'!A0";
    formulas.description = "-2+3";
    formulas.post_fields = "@SUM(1,2)";
    // Looks as if the guard had already been applied. The import must give back this apostrophe as
    // well, so it cannot simply strip whatever it finds.
    formulas.tag_start = "'=already quoted";
    formulas.tag_stop = "'";
    formulas.reg_ex = "''";
    formulas.xml_xpath = "'plain apostrophe";
    formulas.json_xpath = "\t=";
    formulas.value_cmp = "-";
    formulas.ignore_groups = "@";
    formulas.cmd = "=cmd;with;semicolons";
    formulas.content_contains = "=\"quoted\"";
    formulas.snd = "+";
    // Some spreadsheets skip a leading tab or carriage return.
    formulas.content = "\t=HYPERLINK(\"http://evil.example\")";
    // Without its leading line break the text begins with a plus sign, so it needs the guard in
    // either form.
    formulas.prev_content = "\r+cmd";
    formulas.comp_cmd = "-meld %1 %2";
    // Replaces the fixture's headers with an empty array that sorts itself, as a default item's
    // does. The order then agrees with the one the import builds.
    formulas.headers = wxArrayString(true);
    formulas.headers.Add("=X-Evil: 1");
    formulas.headers.Add("@Y: 2");
    List().AddOrReplaceItem(formulas);
    // Empty texts where the import allows them.
    ConfigItem sparse;
    // The list refuses an item without a GUID, and the import refuses a row without address or
    // description, so these three are the least an item needs to survive the round trip.
    sparse.guid = GuidGen::Instance()->GetGUID();
    sparse.address = "http://sparse.example/";
    sparse.description = "sparse";
    List().AddOrReplaceItem(sparse);

    ASSERT_TRUE(List().ExportCsv(CsvPath()));
    const std::string bytes = ReadFileBytes(CsvPath());
    const std::vector<std::string> lines = Lines(bytes);
    // One line for the header and one for each item. This holds only if no value puts a line break
    // of its own into the file.
    ASSERT_EQ(1 + List().GetCount(), lines.size());
    EXPECT_EQ(std::string(kHeader), lines[0] + "\n");
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const CsvRow cells = ParseCsvLine(wxString::FromUTF8(lines[i]));
        // A value whose separator was not quoted would raise the number of cells and shift the
        // columns after it.
        ASSERT_EQ(59u, cells.size()) << lines[i];
        for (const wxString& cell : cells)
        {
            // Looks at the cell after ParseCsvLine has removed the CSV quotes, because a
            // spreadsheet also judges the bare content. Quotes alone would not stop a formula.
            const bool runs = !cell.empty() && wxString("=+-@\t\r").Contains(cell[0]);
            // A plain number may begin with a sign, since a spreadsheet only shows it; any other
            // cell with such a first character must have been guarded.
            EXPECT_TRUE(!runs || IsNumber(cell)) << "a spreadsheet would run: " << cell;
        }
    }

    bool ok = false;
    int invalid = 0;
    std::unique_ptr<ConfigManager> imported = Import(bytes, ok, invalid);
    ASSERT_TRUE(ok);
    EXPECT_EQ(0, invalid);
    ASSERT_EQ(List().GetCount(), imported->GetCount());
    for (size_t i = 0; i < List().GetCount(); ++i)
    {
        const ConfigItem original = List().GetItemAt(i);
        const ConfigItem copy = imported->GetItemAt(i);
        // With true as its third argument, Differences leaves out fields such as the result and
        // the content, which the import resets, as the checks below show.
        EXPECT_EQ("", Joined(Differences(original, copy, true))) << "item " << i;
        // The same item, not checked yet.
        EXPECT_EQ(original.guid, copy.guid);
        EXPECT_EQ(14, copy.result);
        EXPECT_EQ(0u, copy.state);
        EXPECT_EQ("", copy.content);
    }

    // Importing into the list it came from takes nothing twice: every row
    // is skipped and counted.
    ConfigManager::CsvImportReport report;
    // The null pointer means that there is no second list whose GUIDs count as listed.
    ASSERT_TRUE(List().ImportCsv(CsvPath(), report, nullptr));
    EXPECT_EQ(5u, List().GetCount());
    EXPECT_EQ(5, report.knownRows);
    EXPECT_EQ(0, report.invalidRows);
    EXPECT_TRUE(List().HasUniqueGuids());
}

TEST_F(ItemCsvTest, ARowWhoseGuidIsListedIsSkippedAndOthersKeepOrGetTheirGuid)
{
    const char* const listed = "00000001-00000000-00000000-00000001";
    const char* const fresh = "00000002-00000000-00000000-00000002";
    ConfigItem item;
    item.guid = listed;
    item.address = "http://listed/";
    item.description = "listed";
    List().AddOrReplaceItem(item);
    ConfigManager elsewhere; // another list whose items count as listed too
    // Only the GUID changes, so the item in the other list is known by its GUID and nothing else.
    item.guid = "00000003-00000000-00000000-00000003";
    elsewhere.AddOrReplaceItem(item);

    // Six data rows: a GUID listed here, one listed elsewhere, a new one, the same one again, a
    // malformed one and none at all. The first two are skipped as known and the other four are
    // taken, which with the item already listed makes five.
    WriteFileBytes(CsvPath(), std::string("guid;address;description\n") + listed +
                                  ";http://a/;in this list\n" +
                                  "00000003-00000000-00000000-00000003;http://b/;in the other list\n" +
                                  fresh + ";http://c/;new\n" + fresh + ";http://d/;new again\n" +
                                  "not-a-guid;http://e/;malformed\n" + ";http://f/;without\n");
    LogCapture log;
    ConfigManager::CsvImportReport report;
    ASSERT_TRUE(List().ImportCsv(CsvPath(), report, &elsewhere));
    EXPECT_EQ(2, report.knownRows);
    // Known rows have their own count; they are not faults and must not appear as invalid.
    EXPECT_EQ(0, report.invalidRows);
    ASSERT_EQ(5u, List().GetCount());
    EXPECT_TRUE(List().HasUniqueGuids());
    EXPECT_EQ("listed", List().GetItemAt(0).description) << "the listed item is left as it was";
    EXPECT_EQ(fresh, List().GetItemAt(1).guid) << "a new well-formed GUID is kept";
    // The indices 2 to 4 hold the data rows 4 to 6. Each keeps its content but gets a new GUID,
    // since its own was a repeat, malformed or absent.
    for (size_t i = 2; i < 5; ++i)
    {
        const ConfigItem taken = List().GetItemAt(i);
        EXPECT_TRUE(IsWellFormedGuid(taken.guid)) << taken.description;
        EXPECT_NE(fresh, taken.guid) << taken.description;
    }
    EXPECT_EQ("new again", List().GetItemAt(2).description);
    // Data rows are counted from 1 after the header, and skipped rows count too, so the second use
    // of the new GUID is in row 4.
    EXPECT_TRUE(log.Contains("Data row 4: the GUID '" + wxString(fresh) + "' occurs twice in the file",
                             LOG_LEVEL_YELLOW));
    EXPECT_TRUE(log.Contains("Data row 5: the invalid GUID 'not-a-guid' was replaced", LOG_LEVEL_YELLOW));
    EXPECT_FALSE(log.Contains("Data row 6")) << "no GUID at all is no fault";
}

TEST_F(ItemCsvTest, FormulaGuardReadsBackToTheSameValue)
{
    struct Case
    {
        const char* value;
        const char* cell; // as the export writes it
    };
    // The export puts an apostrophe before a value that begins with a formula character or an
    // apostrophe, and the import takes one off. Doubling matters for "'abc": written as it stands,
    // it would come back as "abc".
    const Case cases[] = {
        {"=1+2", "'=1+2"},
        {"+1", "'+1"},
        {"-x", "'-x"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"'", "''"},     // an apostrophe of its own is doubled...
        {"''", "'''"},   // ...however many there are
        {"'=x", "''=x"}, // so an escaped-looking value stays itself
        {"'abc", "''abc"},
        {"a'b", "a'b"},        // only a leading one matters
        {"=a;b", "\"'=a;b\""}, // quoted after the guard
        {"=\"q\"", "\"'=\"\"q\"\"\""},
        {" =x", " =x"}, // not at the start
        {"", ""},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        ConfigItem item;
        item.guid = GuidGen::Instance()->GetGUID();
        item.address = "http://example.org/";
        item.description = "d";
        // This field keeps white space at its ends, which the import trims from an address, and it
        // has neighbours on both sides in the row.
        item.post_fields = wxString::FromUTF8(c.value);
        std::unique_ptr<ConfigManager> list = MakeList();
        list->AddOrReplaceItem(item);
        ASSERT_TRUE(list->ExportCsv(CsvPath()));
        const std::vector<std::string> lines = Lines(ReadFileBytes(CsvPath()));
        ASSERT_EQ(2u, lines.size());
        // The separators on both sides make this match the whole cell. Without them, "'=x" would
        // also be found inside a cell holding "''=x".
        EXPECT_NE(std::string::npos, lines[1].find(std::string(";") + c.cell + ";")) << lines[1];

        bool ok = false;
        int invalid = 0;
        // The file is read while the arguments are evaluated, before Import writes to the same
        // path.
        std::unique_ptr<ConfigManager> imported = Import(ReadFileBytes(CsvPath()), ok, invalid);
        ASSERT_TRUE(ok);
        ASSERT_EQ(1u, imported->GetCount());
        EXPECT_EQ(wxString::FromUTF8(c.value), imported->GetItemAt(0).post_fields);
    }
}

TEST_F(ItemCsvTest, ExportForms)
{
    ASSERT_TRUE(List().ExportCsv(CsvPath()));
    // An empty list still exports successfully, and the header alone is a file the import accepts.
    EXPECT_EQ(kHeader, ReadFileBytes(CsvPath())) << "an empty list writes the header alone";

    ConfigItem item = RichItem(1);
    item.address = "http://example.org/a;b";
    item.description = "say \"hi\"";
    item.content = "one\r\ntwo\nthree";
    List().AddOrReplaceItem(item);
    ASSERT_TRUE(List().ExportCsv(CsvPath()));
    const std::vector<std::string> lines = Lines(ReadFileBytes(CsvPath()));
    ASSERT_EQ(2u, lines.size()) << "line breaks in values are removed, not written";
    // A find result of 0 means that the line begins with this text. The address is quoted only
    // because it holds a semicolon; the GUID before it is not.
    EXPECT_EQ(0u, lines[1].find("00000001-89ABCDEF-01234567-FEDCBA98;\"http://example.org/a;b\";"))
        << lines[1];
    // Covers the doubling of quotes and the split check time. wxDateTime numbers its months from
    // 0, yet February has to appear as 2. The size 4294967295 is the largest unsigned 32-bit value
    // and would read -1 if it were written as signed.
    EXPECT_NE(std::string::npos,
              lines[1].find(";\"say \"\"hi\"\"\";16;2025-06-03 10:00:01;2024;2;29;23;59;58;"
                            "4294967295;17;3735928559;1;onetwothree;"));
    // The result and the ping result are written as texts, while the ping flag and the state are
    // numbers.
    EXPECT_NE(std::string::npos, lines[1].find(";CRC invalid;1;10;10000;Alive;123456;::1;13;"));
    // The comparison value -3.5 begins with a minus sign and is no whole number, so it gets the
    // guard. The groups cell is guarded first and then quoted for its semicolon.
    EXPECT_NE(std::string::npos, lines[1].find(";String;Above;'-3.5;0;1;\"'=group1;group2\";1;7;"));
    EXPECT_NE(std::string::npos, lines[1].find(";1;58;22;29"));

    // A folder that does not exist makes the export return false.
    EXPECT_FALSE(List().ExportCsv(Dir().File("no/such/folder/items.csv")));
}

TEST_F(ItemCsvTest, ImportReadsCellsAsTheColumnsSay)
{
    struct Case
    {
        const char* header;
        const char* row;
        // A predicate for each row, so a case checks just the fields its columns set and gives its
        // reason in the text beside it.
        std::function<bool(const ConfigItem&)> check;
        const char* what;
    };
    // Most cases have only the columns they need, since a column that is absent leaves its field
    // at the default. Address and description are in each case, as a row without them would be
    // refused. A flag cell of 2 counts as set.
    const std::vector<Case> cases = {
        {"ADDRESS;Description", "http://a/;d", [](const ConfigItem& i) { return i.address == "http://a/"; },
         "column names in any case"},
        {"address;description;update_check", "a;d; 13",
         [](const ConfigItem& i) { return i.update_check == 13; }, "leading blank"},
        {"address;description;update_check", "a;d;16",
         [](const ConfigItem& i) { return i.update_check == 16; }, "ping only"},
        {"address;description;cmd_trigger;snd_trigger;comp_cmd_trigger", "a;d;7;8;1",
         [](const ConfigItem& i)
         { return i.cmd_trigger == 7 && i.snd_trigger == 8 && i.comp_cmd_trigger == 1; },
         "triggers"},
        {"address;description;ping_max_sequences;ping_max_interval", "a;d;5;500",
         [](const ConfigItem& i) { return i.ping_max_sequences == 5 && i.ping_max_interval == 500; },
         "values in the lists"},
        {"address;description;minutes;hours;days", "a;d;59;23;30",
         [](const ConfigItem& i) { return i.minutes == 59 && i.hours == 23 && i.days == 30; },
         "the longest interval the editor sets"},
        {"address;description;minutes;hours;days;update_check", "a;d;;  ;;",
         [](const ConfigItem& i)
         { return i.minutes == 0 && i.hours == 0 && i.days == 1 && i.update_check == 4; },
         "empty number cells leave the defaults"},
        {"address;description;ping;whitespace;post", "a;d;2;1;0",
         [](const ConfigItem& i) { return i.ping && i.whitespace && !i.post; }, "flags"},
        {"address;description;headers", "a;d;b\tA\t\t a ",
         [](const ConfigItem& i) {
             // Tabs separate the header lines in one cell. "b", "A", an empty part and " a " leave
             // three lines after trimming and dropping the empty one, sorted by code as A, a, b.
             return i.headers.size() == 3 && i.headers[0] == "A" && i.headers[1] == "a" &&
                    i.headers[2] == "b";
         },
         "header lines trimmed and sorted"},
        {"address;description;data_type;condition", "a;d;1;2",
         [](const ConfigItem& i) { return i.data_type == 1 && i.condition == 2; }, "numbers"},
        {"address;description;data_type;condition", "a;d;4;3",
         [](const ConfigItem& i) { return i.data_type == 4 && i.condition == 3; }, "numbers of the defaults"},
        {"address;description;data_type;condition", "a;d;IntegerColon;NotEqual",
         [](const ConfigItem& i) { return i.data_type == 2 && i.condition == 1; },
         "the texts the export writes"},
        {"address;description;cmd;x;cmd", "a;d;first;x;second",
         [](const ConfigItem& i) { return i.cmd == "second"; }, "the later of two columns of a name"},
        {"address;description;alt_address", "a \t;d  ;alt ",
         [](const ConfigItem& i)
         { return i.address == "a" && i.description == "d" && i.alt_address == "alt"; },
         "trailing white space removed"},
        {"address;description;result;state", "a;d;CRC invalid;8",
         [](const ConfigItem& i) { return i.result == 14 && i.state == 0; },
         "results and state are not read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool ok = false;
        int invalid = 0;
        std::unique_ptr<ConfigManager> list =
            Import(std::string(c.header) + "\n" + c.row + "\n", ok, invalid);
        ASSERT_TRUE(ok);
        EXPECT_EQ(0, invalid);
        ASSERT_EQ(1u, list->GetCount());
        EXPECT_TRUE(c.check(list->GetItemAt(0))) << c.header << " / " << c.row;
        // None of these files has a GUID column, so the import has to supply a well-formed one.
        EXPECT_TRUE(IsWellFormedGuid(list->GetItemAt(0).guid));
    }
}

TEST_F(ItemCsvTest, InvalidRowsAndFailures)
{
    bool ok = false;
    int invalid = 0;
    // Rows without address or description are counted and skipped.
    std::unique_ptr<ConfigManager> list = Import("address;description\na;d\nb;   \n;e\nc;f\n", ok, invalid);
    EXPECT_TRUE(ok);
    // The two are the row whose description is only blanks, which trimming empties, and the row
    // that starts with a separator and so has no address. The rows of a and c are taken.
    EXPECT_EQ(2, invalid);
    EXPECT_EQ(2u, list->GetCount());
    list = Import(" address;description\na;d\n", ok, invalid);
    EXPECT_TRUE(ok);
    EXPECT_EQ(1, invalid) << "a cell with a blank before the name is no column";
    // A header without rows is a successful import of nothing, unlike a file without any content.
    list = Import("address;description\n", ok, invalid);
    EXPECT_TRUE(ok);
    EXPECT_EQ(0, invalid);
    EXPECT_EQ(0u, list->GetCount());

    {
        LogCapture log;
        // The row "g" has one cell where the header has two, which fails the whole file. The
        // message counts the header as row 1, so this is row 4, whereas the messages about data
        // rows start after the header.
        list = Import("address;description\na;b\nc;d\ng\nh;i\n", ok, invalid);
        EXPECT_FALSE(ok);
        EXPECT_EQ(0u, list->GetCount()) << "no row before the error is imported";
        EXPECT_TRUE(log.Contains("Trying to import file: '" + CsvPath() + "'...", LOG_LEVEL_DEFAULT));
        EXPECT_TRUE(log.Contains("Import failed due to content errors (error 3, row 4).", LOG_LEVEL_YELLOW));
        EXPECT_TRUE(log.Contains("Content: 'g'", LOG_LEVEL_YELLOW));
    }
    {
        LogCapture log;
        // Line breaks alone hold no header, so this counts as empty content and not as a faulty
        // row.
        list = Import("\n\n", ok, invalid);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(log.Contains("Import failed due to empty content.", LOG_LEVEL_YELLOW));
    }
    {
        LogCapture log;
        // A file that cannot be opened reports row 0 because no row was reached, and there is no
        // content line to log.
        EXPECT_FALSE(List().ImportCsv(Dir().File("missing.csv"), invalid));
        EXPECT_TRUE(log.Contains("Import failed due to content errors (error 1, row 0).", LOG_LEVEL_YELLOW));
        EXPECT_FALSE(log.Contains("Content:"));
    }
}

TEST_F(ItemCsvTest, ARowWithAValueTheItemEditorDoesNotAllowIsRefusedAndNamed)
{
    // Each entry is a column with one cell that is out of range, not offered by the editor, too
    // large or of the wrong kind. The cell is paired with a valid row to show that only its own
    // row suffers.
    const struct
    {
        const char* column;
        const char* cell;
    } cases[] = {
        {"update_check", "17"}, // no check type
        {"update_check", "-1"},
        {"update_check", "0"},  // no check at all
        {"update_check", "20"}, // ping only with a content check
        {"update_check", "abc"},
        {"minutes", "-5"},
        {"minutes", "60"},
        {"hours", "24"},
        {"days", "31"},
        {"days", "99999999999"}, // beyond 32 bits
        {"hours", "x"},
        {"ping_max_sequences", "4"}, // not among the editor's choices
        {"ping_max_interval", "1500"},
        {"ping_max_interval", "-500"},
        {"cmd_trigger", "9"},
        {"snd_trigger", "-1"},
        {"comp_cmd_trigger", "2"},
        {"data_type", "9"},
        {"data_type", "Bogus"}, // no type's name
        {"condition", "-1"},
        {"ping", "word"},
        {"interval", "yes"},
    };
    for (const auto& c : cases)
    {
        // Names the failing pair in the test output, such as days=31, since the cases all run
        // through the same assertions.
        SCOPED_TRACE(std::string(c.column) + "=" + c.cell);
        LogCapture log;
        bool ok = false;
        int invalid = 0;
        std::unique_ptr<ConfigManager> list =
            Import(std::string("address;description;") + c.column + "\nhttp://good/;good;\n" +
                       "http://bad/;bad;" + c.cell + "\n",
                   ok, invalid);
        // A bad value refuses its row but does not fail the import. The good row leaves the tested
        // cell empty, which stands for the default in whichever column is tried.
        ASSERT_TRUE(ok);
        EXPECT_EQ(1, invalid);
        ASSERT_EQ(1u, list->GetCount());
        EXPECT_EQ("good", list->GetItemAt(0).description);
        EXPECT_TRUE(
            log.Contains(wxString::Format("Data row 2 refused: the column '%s' holds '%s'", c.column, c.cell),
                         LOG_LEVEL_YELLOW));
    }

    // A file full of faults names the first rows only, and counts them all.
    std::string bytes = "address;description;minutes\n";
    // Each row carries the same fault, minutes below 0, so the 50 refusals differ only in their
    // row numbers.
    for (int n = 0; n < 50; ++n)
        bytes += "http://a/;d;-1\n";
    LogCapture log;
    bool ok = false;
    int invalid = 0;
    Import(bytes, ok, invalid);
    EXPECT_EQ(50, invalid);
    // Bounds the log and not the count: 50 faults may give at most 21 yellow lines, while the
    // invalid count above still has to reach 50.
    EXPECT_LE(log.CountLevel(LOG_LEVEL_YELLOW), 21u);
    EXPECT_TRUE(log.Contains("Further rows of the file with faults are not listed one by one."));
}

TEST_F(ItemCsvTest, QuotedLineBreaksAreKept)
{
    const struct
    {
        // The first data row of the file, with its break inside quotes. The expected texts beside
        // it show that post_fields keeps the break as it was, while a description turns CR LF into
        // a single blank.
        const char* row;
        const char* description;
        const char* postFields;
        const char* quirk;
    } cases[] = {
        {"http://a/;d;\"one\r\ntwo\"", "d", "one\r\ntwo", "CR LF in a quoted cell"},
        {"http://a/;d;\"one\rtwo\"", "d", "one\rtwo", "a carriage return alone"},
        {"http://a/;d;\"one\ntwo\n\"", "d", "one\ntwo\n", "line feeds, one at the end"},
        {"http://a/;\"two\r\nlines\";p", "two lines", "p", "a one-line field takes a blank"},
        {"http://a/;\"x;\"\"y\"\"\r\nz\";\"a;b\"", "x;\"y\" z", "a;b", "with separators and quotes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quirk);
        bool ok = false;
        int invalid = 0;
        std::unique_ptr<ConfigManager> list = Import(
            std::string("address;description;post_fields\n") + c.row + "\nhttp://b/;after;q\n", ok, invalid);
        ASSERT_TRUE(ok);
        EXPECT_EQ(0, invalid);
        // A break taken for the end of a row would split the first row and change this count, or
        // push the second row out of place.
        ASSERT_EQ(2u, list->GetCount());
        EXPECT_EQ(wxString::FromUTF8(c.description), list->GetItemAt(0).description);
        EXPECT_EQ(wxString::FromUTF8(c.postFields), list->GetItemAt(0).post_fields);
        EXPECT_EQ("after", list->GetItemAt(1).description) << "the next row is a row of its own";
    }
}

// One carriage return outside quotes (a cell pasted from another program)
// spoils its own row alone: that row is refused and named by its number,
// the rows around it are imported. Inside quotes it stays, as every quoted
// line break does.
TEST_F(ItemCsvTest, AStrayCarriageReturnRefusesItsRowAlone)
{
    LogCapture log;
    bool ok = false;
    int invalid = 0;
    std::unique_ptr<ConfigManager> list =
        Import("address;description;post_fields\n"
               "http://a/;one;\"first\nsecond\"\n" // data row 1 on two lines: lines and rows differ
               "http://b/;two;p\n"
               "http://c/;th\rree;p\n" // data row 3
               "http://d/;four;\"x\ry\"\n"
               "http://e/;five;p\r\n",
               ok, invalid);
    ASSERT_TRUE(ok);
    EXPECT_EQ(1, invalid);
    // The rows 1, 2, 4 and 5 remain. The last ends with CR LF, where the carriage return belongs
    // to the line end and is not a stray one.
    ASSERT_EQ(4u, list->GetCount());
    const char* const descriptions[] = {"one", "two", "four", "five"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(descriptions[i], list->GetItemAt(i).description);
    EXPECT_EQ("first\nsecond", list->GetItemAt(0).post_fields);
    EXPECT_EQ("x\ry", list->GetItemAt(2).post_fields);
    EXPECT_EQ("p", list->GetItemAt(3).post_fields);
    // Row 3 stands on the fifth line of the file, because the header takes one line and row 1
    // takes two. The message counts rows and not lines.
    EXPECT_TRUE(log.Contains("Data row 3 refused: it holds a line break outside quotes.", LOG_LEVEL_YELLOW));
    EXPECT_FALSE(log.Contains("Import failed"));

    // A file whose lines end with CR alone (as old Mac programs wrote them)
    // is read line by line, as before.
    list = Import("address;description\rhttp://a/;one\r\rhttp://b/;two\r", ok, invalid);
    ASSERT_TRUE(ok);
    // The two carriage returns in a row enclose an empty line, which is neither an item nor an
    // invalid row.
    EXPECT_EQ(0, invalid);
    ASSERT_EQ(2u, list->GetCount());
    EXPECT_EQ("two", list->GetItemAt(1).description);
}

// An editor that adds the UTF-8 mark to a file holding one writes it twice:
// the file reads as with one, every row an item.
TEST_F(ItemCsvTest, ACsvThatBeginsWithTheMarkTwiceReadsAsWithOne)
{
    // The first column is the address on purpose: a mark left before its name would hide the
    // column, and both rows would then be refused for having no address.
    const std::string rows = "address;description;tag_start\n"
                             "http://a.example/;Gr\xC3\xBC\xC3\x9F"
                             "e;<b>\n"
                             "http://b.example/;two;\n";
    // Runs from no mark to three, so the reader has to remove however many there are and still
    // accept a file without one.
    for (int marks = 0; marks <= 3; ++marks)
    {
        SCOPED_TRACE(testing::Message() << marks << " marks");
        std::string bytes;
        for (int n = 0; n < marks; ++n)
            bytes += "\xEF\xBB\xBF";
        bool ok = false;
        int invalid = -1;
        std::unique_ptr<ConfigManager> list = Import(bytes + rows, ok, invalid);
        ASSERT_TRUE(ok);
        EXPECT_EQ(0, invalid);
        ASSERT_EQ(2u, list->GetCount());
        EXPECT_EQ("http://a.example/", list->GetItemAt(0).address);
        EXPECT_EQ(wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                                     "e"),
                  list->GetItemAt(0).description);
        EXPECT_EQ("<b>", list->GetItemAt(0).tag_start);
        EXPECT_EQ("two", list->GetItemAt(1).description);
    }
}

// A spreadsheet saves "CSV" in the Windows code page of a Western desktop:
// the euro sign, dashes and typographic quotes are bytes 0x80 to 0x9F there,
// which are control characters in Latin-1. They read as written.
TEST_F(ItemCsvTest, ASpreadsheetsCsvInAWesternWindowsCodePageReadsAsWritten)
{
    bool ok = false;
    int invalid = 0;
    // The file's bytes are passed on unchanged, so the import has to work out the encoding by
    // itself.
    std::unique_ptr<ConfigManager> list =
        Import(ReadFileBytes(TestDataPath("items/spreadsheet-windows-1252.csv")), ok, invalid);
    ASSERT_TRUE(ok);
    EXPECT_EQ(0, invalid);
    ASSERT_EQ(2u, list->GetCount());
    const ConfigItem& first = list->GetItemAt(0);
    // The accented e has the same byte in Latin-1 and in the Windows code page, but the euro sign,
    // the dash and the curly quotes do not. A reader that took the file for Latin-1 would get only
    // the former right.
    EXPECT_EQ(wxString::FromUTF8("Preis 5 \xE2\x82\xAC \xE2\x80\x93 \xE2\x80\x9Cgut\xE2\x80\x9D Caf\xC3\xA9"),
              first.description);
    // German quotation marks, low at the start and high at the end, double and single. The literal
    // is split because the "A" would otherwise be read as a digit of the hex escape before it.
    EXPECT_EQ(wxString::FromUTF8("\xE2\x80\x9E"
                                 "Angebot\xE2\x80\x9C \xE2\x80\x9Aneu\xE2\x80\x98"),
              first.tag_start);
    EXPECT_EQ(wxString::FromUTF8("\xE2\x80\xA6"), first.tag_stop);
    const ConfigItem& second = list->GetItemAt(1);
    // Letters, signs and a dash from the same byte range, so that a mapping which knows only the
    // common quotes and the euro sign fails here.
    EXPECT_EQ(
        wxString::FromUTF8("\xC5\x92uvre \xE2\x80\x94 \xC5\xA0 \xC5\xBE \xC5\xB8 \xE2\x84\xA2 \xE2\x80\xA2 "
                           "\xE2\x80\xB0 \xCB\x9C \xE2\x80\xB9 \xE2\x80\xBA"),
        second.description);
    // Plain ASCII markup next to a converted character: the bytes below 0x80 have to stay as they
    // are.
    EXPECT_EQ(wxString::FromUTF8("<b>\xE2\x80\x99"), second.tag_start);
    EXPECT_EQ(wxString::FromUTF8("\xE2\x80\xA0\xE2\x80\xA1\xCB\x86"), second.tag_stop);
}
