// The history lists of the item information window: loading from the history
// database when a page is shown, the cells and their order, sorting by typed
// row values with the stored column and direction, column widths across
// reloads, and a database that is closed or fails.
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/wxsqlite3.h>

#include "ContentHistoryRow.h"
#include "InfoDlgFixture.h"
#include "LogCapture.h"
#include "LogManager.h"
#include "PingHistoryRow.h"
#include "StateDB.h"
#include "UnicodeCase.h"
#include "WindowDriver.h"

namespace
{
const char* const kHistoryGuid = "0123ABCD-4567EF01-89ABCDEF-00000001";
const char* const kOther = "0123ABCD-4567EF01-89ABCDEF-00000002";

using InfoDlgHistoryTest = InfoDlgFixture;

// One text fills all three text columns (0 to 2), so a case can compare any of them; checksum and
// size are columns 3 and 4.
ContentHistoryRow ContentRow(const char* text, std::uint32_t checksum, std::uint32_t size)
{
    ContentHistoryRow row;
    row.timestamp = text;
    row.resultText = text;
    row.content = text;
    row.checksum = checksum;
    row.size = size;
    return row;
}

// The text fills columns 0 and 3; the result code is column 1 and the response time, in
// microseconds, column 2.
PingHistoryRow PingRow(const char* text, int result, double us)
{
    PingHistoryRow row;
    row.timestamp = text;
    row.pingResult = result;
    row.responseUs = us;
    row.ip = text;
    return row;
}

// Column 0 of every shown line.
std::vector<wxString> FirstCells(wxListCtrl* list)
{
    std::vector<wxString> cells;
    for (long line = 0; line < list->GetItemCount(); ++line)
        cells.push_back(list->GetItemText(line, 0));
    return cells;
}
} // namespace

TEST(HistoryRowCompareTest, ComparesTypedValuesByColumn)
{
    // Compare must return exactly -1, 0 or 1, as the results are checked for equality and not for
    // their sign. The largest 32-bit value guards against a signed comparison: read as signed,
    // 4294967295 would be -1 and come before 1. Columns outside 0 to 4 make two different rows
    // equal.
    const struct
    {
        const char* quirk;
        ContentHistoryRow a, b;
        int column;
        int expected;
    } content[] = {
        {"checksums are unsigned", ContentRow("x", 4294967295u, 0), ContentRow("x", 1, 0), 3, 1},
        {"sizes are unsigned", ContentRow("x", 0, 1), ContentRow("x", 0, 4294967295u), 4, -1},
        {"equal sizes", ContentRow("x", 0, 7), ContentRow("x", 0, 7), 4, 0},
        {"time stamps ignore case", ContentRow("abc", 0, 0), ContentRow("ABC", 0, 0), 0, 0},
        {"result texts ignore case", ContentRow("ok", 0, 0), ContentRow("OK Binary", 0, 0), 1, -1},
        {"content ignores case", ContentRow("Zebra", 0, 0), ContentRow("apple", 0, 0), 2, 1},
        {"no such column", ContentRow("a", 1, 1), ContentRow("b", 2, 2), -1, 0},
        {"past the last column", ContentRow("a", 1, 1), ContentRow("b", 2, 2), 5, 0},
    };
    for (const auto& c : content)
        EXPECT_EQ(c.expected, ContentHistoryRow::Compare(c.a, c.b, c.column)) << c.quirk;

    // Results are ordered by their code, -1 before 0 before 1, and not by the words shown.
    // Response times are compared as whole microseconds: 450 comes before 454 although both cells
    // read 0.45, while 7.9 and 7.1 both become 7 and are equal.
    const struct
    {
        const char* quirk;
        PingHistoryRow a, b;
        int column;
        int expected;
    } ping[] = {
        {"unknown before broken", PingRow("x", -1, 0), PingRow("x", 0, 0), 1, -1},
        {"broken before alive", PingRow("x", 0, 0), PingRow("x", 1, 0), 1, -1},
        {"alive after unknown", PingRow("x", 1, 0), PingRow("x", -1, 0), 1, 1},
        {"450 and 454 us both show 0.45", PingRow("x", 1, 450), PingRow("x", 1, 454), 2, -1},
        {"fractions are cut off", PingRow("x", 1, 7.9), PingRow("x", 1, 7.1), 2, 0},
        {"IP texts ignore case", PingRow("fe80::A", 1, 0), PingRow("FE80::a", 1, 0), 3, 0},
        {"no such column", PingRow("a", -1, 1), PingRow("b", 1, 2), -1, 0},
    };
    for (const auto& c : ping)
        EXPECT_EQ(c.expected, PingHistoryRow::Compare(c.a, c.b, c.column)) << c.quirk;

    // The response cell shows milliseconds with two decimals, so 450 and 454 us (0.450 and 0.454
    // ms) look the same. A result code outside the known ones, here 7, reads "Unknown", and the
    // checksum is printed unsigned.
    EXPECT_EQ("0.45", PingRow("x", 1, 450).Cell(2));
    EXPECT_EQ("0.45", PingRow("x", 1, 454).Cell(2));
    EXPECT_EQ("Unknown", PingRow("x", 7, 0).Cell(1));
    EXPECT_EQ("4294967295", ContentRow("x", 4294967295u, 0).Cell(3));
}

// The order of a person's text without case, by Unicode's rules (the
// toolkit's CmpNoCase would follow the process locale, which is C): the
// quick path for ASCII must keep it.
TEST(HistoryRowCompareTest, TextOrderIsThePersonsTextOrderWithoutCase)
{
    // The characters [, _ and ` lie between Z and a in ASCII, so their place relative to letters
    // depends on whether case is folded up or down; the quick path must fold the same way as the
    // Unicode comparison. The other texts cover prefixes, digits, letters beyond ASCII and pairs
    // that mix both kinds. One literal is split before its "b", because a hex escape would
    // otherwise take the b as a further digit.
    const char* const texts[] = {"",
                                 "a",
                                 "A",
                                 "ab",
                                 "aB",
                                 "b",
                                 "Z",
                                 "_",
                                 "[",
                                 "`",
                                 "{",
                                 "0",
                                 "10",
                                 "9",
                                 "\xC3\xA4",
                                 "\xC3\x84",
                                 "\xC3\xA4x",
                                 "\xC3\x9F",
                                 "\xE2\x82\xAC",
                                 "\xC3\x80"
                                 "b",
                                 "i",
                                 "I",
                                 "\xC4\xB0", // İ
                                 "\xC4\xB1", // ı
                                 "\xC3\x89t\xC3\xA9",
                                 "\xC3\xA9T\xC3\x89",
                                 "x y",
                                 "x\ty",
                                 "Price: 1",
                                 "price: 1"};
    // The reference comparison is reduced to its sign, since only the order counts there;
    // CompareTextNoCase has to return -1, 0 or 1 itself.
    const auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    // Each text meets each other one in both orders, and itself, so a result that is not mirrored
    // when the arguments are swapped fails too.
    for (const char* x : texts)
        for (const char* y : texts)
        {
            const wxString a = wxString::FromUTF8(x), b = wxString::FromUTF8(y);
            EXPECT_EQ(sign(UnicodeCmpNoCase(a, b)), CompareTextNoCase(a, b)) << x << " vs " << y;
        }
}

TEST_F(InfoDlgHistoryTest, ListsLoadWhenTheirPagesAreShown)
{
    // The later content record is written first, so the order expected below comes from the time
    // stamps and not from the order of writing. The record of the other GUID must not show up, and
    // the two 4294967295 values must come through the database unsigned.
    AddContent(kHistoryGuid, "2024-01-02 08:00:00", 0, 4294967295u, 10, wxString::FromUTF8("Grüße"));
    AddContent(kHistoryGuid, "2024-01-01 08:00:00", 8, 1, 4294967295u, "");
    AddContent(kOther, "2024-01-01 09:00:00", 0, 5, 5, "other item");
    AddPing(kHistoryGuid, "2024-01-01 08:00:00", 1, 1234, "127.0.0.1");
    AddPing(kHistoryGuid, "2024-01-01 08:05:00", 0, 0, "");
    AddPing(kHistoryGuid, "2024-01-01 08:10:00", -1, 454, "::1");

    LogCapture log;
    InfoDlg* dialog = Open(kHistoryGuid);
    // Setting the GUID alone loads nothing; the page change does.
    EXPECT_EQ(0, ContentList(dialog)->GetItemCount());
    EXPECT_EQ(0, PingList(dialog)->GetItemCount());

    ShowPage(dialog, 1);
    const CsvTable content = {
        {"2024-01-01 08:00:00", "Start tag not found", "", "1", "4294967295"},
        {"2024-01-02 08:00:00", "OK", wxString::FromUTF8("Grüße"), "4294967295", "10"},
    };
    EXPECT_EQ(content, Shown(ContentList(dialog))) << ShowTable(Shown(ContentList(dialog)));
    EXPECT_EQ(0, PingList(dialog)->GetItemCount()) << "loaded only when shown";
    EXPECT_TRUE(log.Contains(
        wxString::Format("Obtained 2 content entries from database for GUID='%s'.", kHistoryGuid),
        LOG_LEVEL_DEFAULT));

    // The cells are derived from the stored microseconds: 1234 becomes "1.23" and 454 becomes
    // "0.45". The time is shown for an unknown result as well, and a broken one with 0 us reads
    // "0.00".
    ShowPage(dialog, 2);
    const CsvTable ping = {
        {"2024-01-01 08:00:00", "Alive", "1.23", "127.0.0.1"},
        {"2024-01-01 08:05:00", "Broken", "0.00", ""},
        {"2024-01-01 08:10:00", "Unknown", "0.45", "::1"},
    };
    EXPECT_EQ(ping, Shown(PingList(dialog))) << ShowTable(Shown(PingList(dialog)));
    EXPECT_TRUE(
        log.Contains(wxString::Format("Obtained 3 ping entries from database for GUID='%s'.", kHistoryGuid),
                     LOG_LEVEL_DEFAULT));

    // Shown again, a page reloads: a record added meanwhile appears.
    AddContent(kHistoryGuid, "2024-01-03 08:00:00", 0, 2, 2, "new");
    ShowPage(dialog, 0);
    ShowPage(dialog, 1);
    EXPECT_EQ(3, ContentList(dialog)->GetItemCount());
}

TEST_F(InfoDlgHistoryTest, AnItemWithoutHistoryGivesAnEmptyListAndTheCountZero)
{
    // The capture has to exist before the page is shown, as the count is logged during the load.
    LogCapture log;
    InfoDlg* dialog = Open(kOther);
    ShowPage(dialog, 1);
    EXPECT_EQ(0, ContentList(dialog)->GetItemCount());
    EXPECT_TRUE(
        log.Contains(wxString::Format("Obtained 0 content entries from database for GUID='%s'.", kOther)));
}

TEST_F(InfoDlgHistoryTest, AnEmptyGuidLeavesTheListsAlone)
{
    LogCapture log;
    // Without a GUID no query is made: even the line with the count, which an item without records
    // still gets, is missing from the log.
    InfoDlg* dialog = Open("");
    ShowPage(dialog, 1);
    ShowPage(dialog, 2);
    EXPECT_EQ(0, ContentList(dialog)->GetItemCount());
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(InfoDlgHistoryTest, AClosedOrBrokenDatabaseGivesARedLineAndEmptyLists)
{
    // Both lists are filled first, so the zero counts further down prove that a failed load clears
    // the old lines instead of leaving them in place.
    AddContent(kHistoryGuid, "2024-01-01 08:00:00", 0, 1, 1, "a");
    AddPing(kHistoryGuid, "2024-01-01 08:00:00", 1, 1, "127.0.0.1");
    LogCapture log;
    InfoDlg* dialog = Open(kHistoryGuid);
    ShowPage(dialog, 1);
    ShowPage(dialog, 2);
    ASSERT_EQ(1, ContentList(dialog)->GetItemCount());

    // Recording switched off: the database is closed.
    ASSERT_TRUE(StateDB::Instance()->Close());
    // Each round goes back to page 0 first, so each of the three loads starts from a real page
    // change, the repeated one for page 1 included.
    for (int page : {1, 2, 1})
    {
        ShowPage(dialog, 0);
        ShowPage(dialog, page);
    }
    EXPECT_EQ(0, ContentList(dialog)->GetItemCount());
    EXPECT_EQ(0, PingList(dialog)->GetItemCount());
    EXPECT_TRUE(log.Contains("State database is not available", LOG_LEVEL_RED));
    EXPECT_TRUE(desktop->messages.empty()) << "no box per page change";

    // A file whose history tables are gone: the queries themselves fail.
    ASSERT_TRUE(StateDB::Instance()->Open(DbPath(), false)) << StateDB::Instance()->GetLastError();
    {
        // The tables are dropped through a second connection while StateDB keeps its own one open.
        // The inner block destroys that connection, and so closes it, before the dialog runs its
        // queries.
        wxSQLite3Database other;
        other.Open(DbPath());
        other.ExecuteUpdate("DROP TABLE zvn_stats");
        other.ExecuteUpdate("DROP TABLE zvn_ping");
    }
    // Emptied so that the two errors expected below can only come from the page changes that
    // follow.
    log.Clear();
    ShowPage(dialog, 0);
    ShowPage(dialog, 1);
    ShowPage(dialog, 2);
    EXPECT_EQ(0, ContentList(dialog)->GetItemCount());
    EXPECT_TRUE(log.Contains("Error accessing states from stats table: ", LOG_LEVEL_RED));
    EXPECT_TRUE(log.Contains("Error accessing states from ping table: ", LOG_LEVEL_RED));
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(InfoDlgHistoryTest, AColumnClickSortsByTheTypedValues)
{
    // The values are chosen so that a sort by the wrong rule gives another order. As text, the
    // checksums would run 1, 4294967295, 70000 and the sizes 1000, 20, 300; with case respected,
    // "C" would come before "a" and "b".
    AddContent(kHistoryGuid, "2024-01-01 08:00:00", 0, 4294967295u, 300, "b");
    AddContent(kHistoryGuid, "2024-01-01 09:00:00", 0, 1, 20, "C");
    AddContent(kHistoryGuid, "2024-01-01 10:00:00", 0, 70000, 1000, "a");
    InfoDlg* dialog = Open(kHistoryGuid);
    ShowPage(dialog, 1);
    wxListCtrl* list = ContentList(dialog);
    const wxString t8 = "2024-01-01 08:00:00", t9 = "2024-01-01 09:00:00", t10 = "2024-01-01 10:00:00";
    EXPECT_EQ((std::vector<wxString>{t8, t9, t10}), FirstCells(list));

    // The stored column is 0, ascending: the first click on it turns it round.
    ClickColumn(list, 0);
    EXPECT_EQ((std::vector<wxString>{t10, t9, t8}), FirstCells(list));
    // Another column sorts ascending, numerically; a second click descending.
    ClickColumn(list, 3);
    // By number the checksums are 1, 70000, 4294967295, which is the order 9, 10, 8 o'clock.
    EXPECT_EQ((std::vector<wxString>{t9, t10, t8}), FirstCells(list));
    ClickColumn(list, 3);
    EXPECT_EQ((std::vector<wxString>{t8, t10, t9}), FirstCells(list));
    // A third column ascending again; content ignores case.
    ClickColumn(list, 2);
    EXPECT_EQ((std::vector<wxString>{t10, t8, t9}), FirstCells(list));
    ClickColumn(list, 4);
    // Sizes 20, 300, 1000: ascending, because the column differs from the one clicked before.
    EXPECT_EQ((std::vector<wxString>{t9, t8, t10}), FirstCells(list));
    // A click outside the columns compares every pair equal.
    ClickColumn(list, -1);
    EXPECT_EQ((std::vector<wxString>{t9, t8, t10}), FirstCells(list));

    // A reload shows the database order; the stored state stays, so a click
    // on the column sorted before turns its direction, not the lines shown.
    ClickColumn(list, 4);
    // Page 1 is current, so it has to be left and shown again to reload. The click on column 4
    // just before followed one on column -1 and so counted as a change of column, which stored
    // column 4 as ascending.
    ShowPage(dialog, 0);
    ShowPage(dialog, 1);
    EXPECT_EQ((std::vector<wxString>{t8, t9, t10}), FirstCells(list));
    // The stored direction turns from ascending to descending, giving the sizes 1000, 300, 20.
    ClickColumn(list, 4);
    EXPECT_EQ((std::vector<wxString>{t10, t8, t9}), FirstCells(list)) << "size descending";
}

TEST_F(InfoDlgHistoryTest, PingSortsByResultCodeAndMicroseconds)
{
    // The result codes 1, -1, 0 sort to Unknown, Broken, Alive, the exact reverse of the order of
    // these words. The times 454 and 450 us show the same cell, so only the stored value can put
    // "b" before "a".
    AddPing(kHistoryGuid, "2024-01-01 08:00:00", 1, 454, "a");
    AddPing(kHistoryGuid, "2024-01-01 08:01:00", -1, 450, "b");
    AddPing(kHistoryGuid, "2024-01-01 08:02:00", 0, 100000, "c");
    InfoDlg* dialog = Open(kHistoryGuid);
    ShowPage(dialog, 2);
    wxListCtrl* list = PingList(dialog);
    ClickColumn(list, 1);
    EXPECT_EQ(
        (std::vector<wxString>{"Unknown", "Broken", "Alive"}),
        (std::vector<wxString>{list->GetItemText(0, 1), list->GetItemText(1, 1), list->GetItemText(2, 1)}));
    ClickColumn(list, 2);
    // The IP column serves as the name of each line, since the response cells of the first two
    // look alike.
    EXPECT_EQ(
        (std::vector<wxString>{"b", "a", "c"}),
        (std::vector<wxString>{list->GetItemText(0, 3), list->GetItemText(1, 3), list->GetItemText(2, 3)}));
}

TEST_F(InfoDlgHistoryTest, ColumnWidthsSurviveAReload)
{
    AddContent(kHistoryGuid, "2024-01-01 08:00:00", 0, 1, 1,
               "a rather long content text that needs a wide column");
    InfoDlg* dialog = Open(kHistoryGuid);
    dialog->Show();
    ShowPage(dialog, 1);
    wxListCtrl* list = ContentList(dialog);
    // The first load fits the content.
    const int fitted = list->GetColumnWidth(2);
    // The bound is only the beginning of the stored text, so the check does not depend on the
    // exact margin the list adds.
    EXPECT_GT(fitted, list->GetTextExtent("a rather long content text").x);

    // At 37 the column is far narrower than its text, so a reload that fitted the columns again
    // would be noticed.
    list->SetColumnWidth(2, 37);
    list->SetColumnWidth(0, 211);
    ShowPage(dialog, 0);
    ShowPage(dialog, 1);
    EXPECT_EQ(37, list->GetColumnWidth(2));
    EXPECT_EQ(211, list->GetColumnWidth(0));
}

TEST_F(InfoDlgHistoryTest, SortCallbacksIgnoreMissingArguments)
{
    InfoDlg* dialog = Open(kHistoryGuid);
    // The callbacks get row addresses as integers, the way a list control passes item data, so the
    // rows must outlive the calls. The second ping row has the later text but the lower result
    // code, which tells the compared column apart.
    ContentHistoryRow a = ContentRow("a", 1, 1), b = ContentRow("b", 2, 2);
    PingHistoryRow p = PingRow("a", 1, 1), q = PingRow("b", 0, 2);
    const auto ptr = [](const void* p) { return reinterpret_cast<wxIntPtr>(p); };
    // Each of the three arguments in turn is null, and each time the rows count as equal.
    EXPECT_EQ(0, InfoDlg::ContentRowCompareCallback(0, ptr(&b), ptr(dialog)));
    EXPECT_EQ(0, InfoDlg::ContentRowCompareCallback(ptr(&a), 0, ptr(dialog)));
    EXPECT_EQ(0, InfoDlg::ContentRowCompareCallback(ptr(&a), ptr(&b), 0));
    EXPECT_EQ(-1, InfoDlg::ContentRowCompareCallback(ptr(&a), ptr(&b), ptr(dialog)));
    EXPECT_EQ(0, InfoDlg::PingRowCompareCallback(ptr(&p), 0, ptr(dialog)));
    // The text of column 0 decides here, "a" before "b"; by result code, 1 against 0, the answer
    // would be 1.
    EXPECT_EQ(-1, InfoDlg::PingRowCompareCallback(ptr(&p), ptr(&q), ptr(dialog)));
}
