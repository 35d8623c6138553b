// The items report driven as a user would: the columns and texts of every
// item (next check by the item's state and interval), sorting by column
// clicks, and Refresh keeping the sort state and the user's widths while it
// shows the current list in list order.
#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "CheckScheduling.h"
#include "ColumnFit.h"
#include "ConfigManager.h"
#include "DisplaySettle.h"
#include "EventPump.h"
#include "ItemsReportDlg.h"
#include "Screenshot.h"
#include "TestLanguage.h"
#include "WindowDriver.h"
#include "WindowTest.h"
#include "WxPrinters.h"

namespace
{
const wxDateTime kNow(3, wxDateTime::Mar, 2025, 10, 30, 0);

ConfigItem Item(int n, const wxString& description, uint32_t size, uint32_t responseMicros)
{
    ConfigItem item;
    item.guid = wxString::Format("0000000%d-00000000-00000000-00000000", n);
    item.address = wxString::Format("https://127.0.0.1/%d", n);
    item.description = description;
    item.last_size = size;
    item.ping_resp = responseMicros;
    item.last_check = wxDateTime(3, wxDateTime::Mar, 2025, 10, 0, 0);
    return item;
}

class ItemsReportDlgTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        SetSchedulingClock([] { return kNow; });
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        SetSchedulingClock(nullptr);
        delete ConfigManager::Instance();
    }

    ItemsReportDlg* Open()
    {
        dialog = Own(new ItemsReportDlg(nullptr));
        list = WindowDriver(dialog).Find<wxListCtrl>("ID_LST_REPORT");
        return dialog;
    }

    // The texts of one column, line by line.
    std::vector<wxString> Column(int column) const
    {
        std::vector<wxString> texts;
        for (long line = 0; line < list->GetItemCount(); ++line)
            texts.push_back(list->GetItemText(line, column));
        return texts;
    }

    void ClickColumn(int column)
    {
        wxListEvent click(wxEVT_LIST_COL_CLICK, ItemsReportDlg::ID_LST_REPORT);
        click.SetEventObject(list);
        click.m_col = column;
        list->GetEventHandler()->ProcessEvent(click);
    }

    ItemsReportDlg* dialog = nullptr;
    wxListCtrl* list = nullptr;
};
} // namespace

TEST_F(ItemsReportDlgTest, ListsEveryItemWithTheTextsOfItsColumns)
{
    ConfigItem full = Item(1, "Lamp", 4294967295u, 1234);
    full.result = CHECK_RESULT_STOP_TAG_NOT_FOUND;
    full.ping_result = PING_RESULT_ALIVE;
    full.ping_ip = "::1";
    full.last_update = "2025-03-02 08:00:00";
    ConfigManager::Instance()->AddOrReplaceItem(full);
    ConfigItem own = Item(2, "own interval", 0, 0);
    own.result = 99; // unknown code
    own.interval = true;
    own.days = 0;
    own.hours = 1;
    own.minutes = 0;
    ConfigManager::Instance()->AddOrReplaceItem(own);
    ConfigItem disabled = own;
    disabled.guid = "00000003-00000000-00000000-00000000";
    disabled.state = ITEM_STATE_DISABLED;
    ConfigManager::Instance()->AddOrReplaceItem(disabled);
    // The global interval: one day.
    settings->Config()->Write("/Interval/Days", 1L);
    settings->Config()->Write("/Interval/Hours", 0L);
    settings->Config()->Write("/Interval/Minutes", 0L);
    Open();

    EXPECT_EQ("Inspect items status report", dialog->GetTitle());
    EXPECT_EQ("Refresh the full content (if new data is available).",
              WindowDriver(dialog).ToolTip("ID_BTN_REFRESH"));
    ASSERT_EQ(REPORT_COL_COUNT, list->GetColumnCount());
    const char* const titles[] = {"Description", "Address",    "Result",     "Size", "Ping", "Response", "IP",
                                  "Last Update", "Last Check", "Next Check", "GUID"};
    for (int column = 0; column < REPORT_COL_COUNT; ++column)
    {
        wxListItem info;
        info.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
        ASSERT_TRUE(list->GetColumn(column, info));
        EXPECT_EQ(titles[column], info.GetText());
        const bool right = column == REPORT_COL_SIZE || column == REPORT_COL_RESPONSE;
        EXPECT_EQ(right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, info.GetAlign()) << titles[column];
    }

    const std::vector<std::vector<wxString>> expected = {
        {"Lamp", "https://127.0.0.1/1", "Stop tag not found", "4294967295", "Alive", "1.23", "::1",
         "2025-03-02 08:00:00", "2025-03-03 10:00:00", GetNextCheckText(full.last_check),
         "00000001-00000000-00000000-00000000"},
        {"own interval", "https://127.0.0.1/2", "Unknown state", "0", "Unknown", "0.00", "", "",
         "2025-03-03 10:00:00", "in 00:30:00 (as of 2025-03-03 10:30:00) -> future",
         "00000002-00000000-00000000-00000000"},
        {"own interval", "https://127.0.0.1/2", "Unknown state", "0", "Unknown", "0.00", "", "",
         "2025-03-03 10:00:00", "(disabled)", "00000003-00000000-00000000-00000000"},
    };
    ASSERT_EQ(3, list->GetItemCount());
    for (long line = 0; line < 3; ++line)
        for (int column = 0; column < REPORT_COL_COUNT; ++column)
            EXPECT_EQ(expected[line][column], list->GetItemText(line, column))
                << line << "/" << titles[column];
    EXPECT_EQ("in 23:30:00 (as of 2025-03-03 10:30:00) -> future",
              list->GetItemText(0, REPORT_COL_NEXT_CHECK))
        << "the global interval: one day";
}

TEST_F(ItemsReportDlgTest, ResultsNumbersAndTheNextCheckInTheProgramsLanguage)
{
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    ConfigItem item = Item(1, "Lamp", 10, 1234);
    item.result = CHECK_RESULT_STOP_TAG_NOT_FOUND;
    item.ping_result = PING_RESULT_ALIVE;
    item.interval = true;
    item.days = 0;
    item.hours = 1;
    item.minutes = 0;
    ConfigManager::Instance()->AddOrReplaceItem(item);
    Open();
    EXPECT_EQ("Stoppmarkierung nicht gefunden", list->GetItemText(0, REPORT_COL_RESULT));
    EXPECT_EQ("Erreichbar", list->GetItemText(0, REPORT_COL_PING));
    EXPECT_EQ("1,23", list->GetItemText(0, REPORT_COL_RESPONSE));
    EXPECT_EQ("in 00:30:00 (Stand 2025-03-03 10:30:00) -> ausstehend",
              list->GetItemText(0, REPORT_COL_NEXT_CHECK));
    DestroyWindow(dialog); // in the language it was opened in
}

TEST_F(ItemsReportDlgTest, ColumnClicksSortByTheRowsNotTheShownTexts)
{
    ConfigManager::Instance()->AddOrReplaceItem(Item(1, "banana", 10, 950));
    ConfigManager::Instance()->AddOrReplaceItem(Item(2, "Apple", 9, 10000));
    ConfigManager::Instance()->AddOrReplaceItem(Item(3, "cherry", 100, 9999));
    Open();
    using Texts = std::vector<wxString>;
    EXPECT_EQ((Texts{"banana", "Apple", "cherry"}), Column(REPORT_COL_DESCRIPTION)) << "list order";

    struct Click
    {
        int column;
        int direction;
        Texts descriptions;
        const char* why;
    };
    const Click clicks[] = {
        {REPORT_COL_GUID, -1, {"cherry", "Apple", "banana"}, "the first click on GUID: descending"},
        {REPORT_COL_GUID, 1, {"banana", "Apple", "cherry"}, "again: reversed"},
        {REPORT_COL_SIZE, 1, {"Apple", "banana", "cherry"}, "9, 10, 100 as numbers"},
        {REPORT_COL_RESPONSE, 1, {"banana", "cherry", "Apple"}, "0.95, 10.00 ms; 9.999 between"},
        {REPORT_COL_RESPONSE, -1, {"Apple", "cherry", "banana"}, ""},
        {REPORT_COL_DESCRIPTION, 1, {"Apple", "banana", "cherry"}, "text without case"},
        {REPORT_COL_DESCRIPTION, -1, {"cherry", "banana", "Apple"}, ""},
    };
    // The user's selection moves with its item.
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    for (const Click& c : clicks)
    {
        ClickColumn(c.column);
        EXPECT_EQ(c.column, dialog->GetSortColumn()) << c.why;
        EXPECT_EQ(c.direction, dialog->GetSortDirection()) << c.why;
        EXPECT_EQ(c.descriptions, Column(REPORT_COL_DESCRIPTION)) << c.why;
        const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        EXPECT_EQ("Apple", list->GetItemText(selected, REPORT_COL_DESCRIPTION)) << c.why;
        EXPECT_EQ(1, list->GetSelectedItemCount()) << c.why;
    }
}

TEST_F(ItemsReportDlgTest, RefreshShowsTheListNowAndKeepsSortAndWidths)
{
    ConfigManager* items = ConfigManager::Instance();
    items->AddOrReplaceItem(Item(1, "one", 1, 0));
    items->AddOrReplaceItem(Item(2, "two", 2, 0));
    Open();
    ClickColumn(REPORT_COL_SIZE);
    ClickColumn(REPORT_COL_SIZE);
    using Texts = std::vector<wxString>;
    EXPECT_EQ((Texts{"two", "one"}), Column(REPORT_COL_DESCRIPTION));
    list->SetColumnWidth(REPORT_COL_ADDRESS, 333);
    list->SetColumnWidth(REPORT_COL_GUID, 44);

    items->RemoveItem(Item(1, "", 0, 0).guid);
    ConfigItem changed = Item(2, "two, renamed", 2, 0);
    items->AddOrReplaceItem(changed);
    items->AddOrReplaceItem(Item(3, "three", 3, 0));
    WindowDriver(dialog).Click("ID_BTN_REFRESH");
    EXPECT_EQ((Texts{"two, renamed", "three"}), Column(REPORT_COL_DESCRIPTION)) << "list order, not sorted";
    EXPECT_EQ(REPORT_COL_SIZE, dialog->GetSortColumn());
    EXPECT_EQ(-1, dialog->GetSortDirection());
    EXPECT_EQ(333, list->GetColumnWidth(REPORT_COL_ADDRESS));
    EXPECT_EQ(44, list->GetColumnWidth(REPORT_COL_GUID));
    // The next click on the stored column reverses the stored direction,
    // sorting on the refreshed rows.
    ClickColumn(REPORT_COL_SIZE);
    EXPECT_EQ((Texts{"two, renamed", "three"}), Column(REPORT_COL_DESCRIPTION));
    ClickColumn(REPORT_COL_DESCRIPTION);
    EXPECT_EQ((Texts{"three", "two, renamed"}), Column(REPORT_COL_DESCRIPTION));
}

TEST_F(ItemsReportDlgTest, TheFirstFillFitsHeadersAndContents)
{
    ConfigItem item = Item(1, "a description much wider than its column header", 1, 950);
    ConfigManager::Instance()->AddOrReplaceItem(item);
    Open();
    for (int column = 0; column < REPORT_COL_COUNT; ++column)
    {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, header);
        const int width = list->GetColumnWidth(column);
        EXPECT_GT(width, list->GetTextExtent(header.GetText()).x) << header.GetText();
        EXPECT_GT(width, list->GetTextExtent(list->GetItemText(0, column)).x) << header.GetText();
    }
}

TEST(ColumnFitTest, NoColumnIsWiderThanItsShareOrNarrowerThanItsHeader)
{
    using W = std::vector<int>;
    const struct
    {
        const char* quirk;
        W natural, least, widest;
        W expected;
    } cases[] = {
        {"everything fits", {100, 50, 300}, {40, 40, 40}, {320, 320, 320}, {100, 50, 300}},
        {"a long address gives way", {100, 1400, 300}, {40, 60, 40}, {320, 320, 320}, {100, 320, 300}},
        {"a column without a limit keeps its width",
         {100, 1400, 300},
         {40, 60, 40},
         {320, 320, 200},
         {100, 320, 200}},
        {"a header is never cut", {100, 50, 300}, {40, 40, 120}, {30, 30, 30}, {40, 40, 120}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, FitColumnWidths(c.natural, c.least, c.widest)) << c.quirk;
}

// Short texts: every column shows its whole content, and the window opens as
// wide as its columns (within the screen). Long addresses and descriptions:
// they take no more than a quarter of the screen each, so that the columns
// after them, the IP address among them, are in view.
TEST_F(ItemsReportDlgTest, ColumnsOpenInViewWithinTheScreen)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    for (const bool longTexts : {false, true})
    {
        SCOPED_TRACE(longTexts ? "long texts" : "short texts");
        delete ConfigManager::Instance();
        for (int n = 1; n <= 3; ++n)
        {
            ConfigItem item = Item(n, longTexts ? wxString('d', 90) : wxString("Lamp shop"), 1200, 950);
            if (longTexts)
                item.address = "https://www.example.com/" + wxString('a', 160);
            item.ping_ip = "192.168.100.200";
            item.last_update = "2025-03-02 08:00:00";
            ConfigManager::Instance()->AddOrReplaceItem(item);
        }
        Open();
        dialog->Show();
        wxYield();
        EXPECT_LE(dialog->GetSize().x, area.width);
        int columns = 0;
        int throughIp = 0;
        for (int column = 0; column < REPORT_COL_COUNT; ++column)
        {
            wxListItem header;
            header.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, header);
            const int width = list->GetColumnWidth(column);
            EXPECT_GT(width, list->GetTextExtent(header.GetText()).x) << header.GetText();
            const bool wide = column == REPORT_COL_DESCRIPTION || column == REPORT_COL_ADDRESS ||
                              column == REPORT_COL_RESULT;
            if (!longTexts || !wide)
            {
                EXPECT_GT(width, list->GetTextExtent(list->GetItemText(0, column)).x) << header.GetText();
            }
            else
            {
                EXPECT_LE(width, area.width / 4) << header.GetText();
            }
            columns += width;
            if (column <= REPORT_COL_IP)
                throughIp = columns;
        }
        EXPECT_LE(throughIp, list->GetClientSize().x) << "the IP address is cut at the window's edge";
        EXPECT_GE(dialog->GetSize().x, std::min(columns, area.width - 100)) << "as wide as the columns";
        DestroyWindow(dialog);
    }
}

// The header is drawn at the list's horizontal scroll position of the moment
// it is painted; a header painted last before the rows moved stays where the
// rows were.
TEST_F(ItemsReportDlgTest, HeaderFollowsTheRowsScrolledSidewaysWithTheWheel)
{
    for (int n = 1; n <= 3; ++n)
        ConfigManager::Instance()->AddOrReplaceItem(Item(n, wxString('d', 60), 1200, 950));
    Open();
    dialog->Show();
    SettleDisplay();
    ASSERT_GT(list->GetScrollRange(wxHORIZONTAL), list->GetScrollThumb(wxHORIZONTAL)) << "wider than shown";
    // The toolkit's list is a header window above a window of rows.
    ASSERT_EQ(2u, list->GetChildren().size());
    wxWindow* header = list->GetChildren()[0];
    wxWindow* rows = list->GetChildren()[1];
    if (rows->GetPosition().y < header->GetPosition().y)
        std::swap(header, rows);
    ASSERT_LT(header->GetPosition().y, rows->GetPosition().y);
    std::vector<int> paintedAt;
    header->Bind(wxEVT_PAINT,
                 [&](wxPaintEvent& event)
                 {
                     int x = 0;
                     list->GetViewStart(&x, nullptr);
                     paintedAt.push_back(x);
                     event.Skip();
                 });
    wxUIActionSimulator pointer;
    const wxRect area = rows->GetScreenRect();
    pointer.MouseMove(area.GetPosition() + wxPoint(area.width / 2, area.height / 2));
    SettleDisplay();
    for (const int steps : {1, 3, 2})
    {
        SCOPED_TRACE(steps);
        int before = 0;
        list->GetViewStart(&before, nullptr);
        paintedAt.clear();
        // Buttons 6 and 7 are the wheel's sideways steps.
        // (A synchronous run would disable the windows meanwhile.)
        ASSERT_EQ(0, wxExecute(wxString::Format("xdotool click --repeat %d 7", steps),
                               wxEXEC_SYNC | wxEXEC_NODISABLE));
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                int x = 0;
                list->GetViewStart(&x, nullptr);
                return x != before;
            }));
        SettleDisplay();
        PumpPending();
        int now = 0;
        list->GetViewStart(&now, nullptr);
        ASSERT_FALSE(paintedAt.empty());
        EXPECT_EQ(now, paintedAt.back()) << "the header was last drawn at " << paintedAt.back();
    }
    DestroyWindow(dialog);
}

TEST_F(ItemsReportDlgTest, AnEmptyListGivesAnEmptyTable)
{
    Open();
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(REPORT_COL_COUNT, list->GetColumnCount());
    ClickColumn(REPORT_COL_SIZE);
    WindowDriver(dialog).Click("ID_BTN_REFRESH");
    EXPECT_EQ(0, list->GetItemCount());
}

TEST_F(ItemsReportDlgTest, OkHidesTheWindowAndKeepsTheTable)
{
    ConfigManager::Instance()->AddOrReplaceItem(Item(1, "one", 1, 0));
    Open();
    dialog->Show();
    WindowDriver(dialog).Click(wxID_OK);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(1, list->GetItemCount());
}

TEST_F(ItemsReportDlgTest, KeepsItsGeometry)
{
    ExpectGeometryKept([] { return new ItemsReportDlg(nullptr); }, "ItemsReportDlg");
}

TEST_F(ItemsReportDlgTest, Screenshot)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    const char* const names[] = {"Lamp shop", "Weather station", "Release notes", "Train times"};
    for (int n = 0; n < 4; ++n)
    {
        ConfigItem item = Item(n + 1, names[n], 1200 * (n + 1), 850 * (n + 3));
        item.result = n == 2 ? CHECK_RESULT_CONNECTION_ERROR : CHECK_RESULT_OK;
        item.ping_result = n == 2 ? PING_RESULT_BROKEN : PING_RESULT_ALIVE;
        item.ping_ip = wxString::Format("127.0.0.%d", n + 1);
        item.last_update = "2025-03-02 08:00:00";
        item.state = n == 3 ? ITEM_STATE_DISABLED : 0;
        ConfigManager::Instance()->AddOrReplaceItem(item);
    }
    settings->Config()->Write("/Interval/Days", 0L);
    settings->Config()->Write("/Interval/Hours", 1L);
    settings->Config()->Write("/Interval/Minutes", 0L);
    Open();
    dialog->Show(); // as it opens: every column in view
    EXPECT_TRUE(SaveScreenshot(dialog, "items-report"));
}
