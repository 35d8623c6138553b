// The sort key of the items report: numbers for Size and Response, text
// without case for the rest, the direction, and a column outside the table.
#include <gtest/gtest.h>

#include "ConfigItem.h"
#include "ItemsReportRow.h"

namespace
{
ItemsReportRow RowWith(int column, const wxString& text)
{
    ItemsReportRow row;
    row.texts[column] = text;
    return row;
}
} // namespace

TEST(ItemsReportRow, ComparesNumbersAsNumbersAndTextWithoutCase)
{
    struct Case
    {
        int column;
        const char* first;
        const char* second;
        int direction;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {REPORT_COL_SIZE, "9", "10", 1, -1, "size 9 before 10, not as text"},
        {REPORT_COL_SIZE, "10", "9", -1, -1, "descending"},
        {REPORT_COL_SIZE, "4294967295", "4294967295", 1, 0, "equal"},
        {REPORT_COL_RESPONSE, "950", "10000", 1, -1, "0.95 ms before 10.00 ms (kept in microseconds)"},
        {REPORT_COL_RESPONSE, "10000", "950", 1, 1, ""},
        {REPORT_COL_SIZE, "abc", "10", 1, 1, "not a number on one side: as text"},
        {REPORT_COL_SIZE, "-1", "10", 1, -1, "a sign is no plain number: as text"},
        {REPORT_COL_DESCRIPTION, "apple", "Banana", 1, -1, "text without case"},
        {REPORT_COL_DESCRIPTION, "APPLE", "apple", 1, 0, ""},
        {REPORT_COL_DESCRIPTION, "apple", "Banana", -1, 1, "descending"},
        {REPORT_COL_DESCRIPTION, "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", 1, 0, "letters beyond ASCII too"},
        {REPORT_COL_DESCRIPTION, "\xC4\xB0stanbul", "izmir", 1, -1, "dotted capital I as i"},
        {REPORT_COL_LAST_CHECK, "2025-03-03 10:00:00", "2025-03-03 09:59:59", 1, 1, "dates as text"},
        {REPORT_COL_GUID, "9", "10", 1, 1, "other columns never as numbers"},
        {REPORT_COL_COUNT, "a", "b", 1, 0, "a column outside the table: all equal"},
        {-1, "a", "b", 1, 0, ""},
    };
    for (const Case& c : cases)
    {
        const int column = c.column >= 0 && c.column < REPORT_COL_COUNT ? c.column : 0;
        const int result =
            ItemsReportRow::Compare(RowWith(column, wxString::FromUTF8(c.first)),
                                    RowWith(column, wxString::FromUTF8(c.second)), c.column, c.direction);
        EXPECT_EQ(c.expected, (result > 0) - (result < 0))
            << c.why << " [" << c.first << " vs " << c.second << "]";
    }
}

// The report shows an address without the password it may carry.
TEST(ItemsReportRow, AnAddressShowsWithoutItsPassword)
{
    ConfigItem item;
    item.address = "https://alice:s3cret@shop.example/kettle";
    ItemsReportRow row;
    row.Fill(item, true);
    EXPECT_EQ("https://alice:***@shop.example/kettle", row.texts[REPORT_COL_ADDRESS]);
}
