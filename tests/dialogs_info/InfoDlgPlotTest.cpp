// The Plot buttons of the history pages: the value each choice plots, the
// style and title that go with it, the line positions as shown after a sort,
// the boxes when there is nothing to plot, and pictures of two plots.
#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include "ContentHistoryRow.h"
#include "HistoryPlotColumn.h"
#include "InfoDlgFixture.h"
#include "PingHistoryRow.h"
#include "PlotAxis.h"
#include "PlotSeries.h"
#include "PlotWindow.h"
#include "Screenshot.h"
#include "WindowDriver.h"

namespace
{
const char* const kPlotGuid = "0123ABCD-4567EF01-89ABCDEF-00000001";

// Reaches the plot inside the dialog for the tests. Its layers have fixed places: 0 is the x axis,
// 1 the y axis and 2 the plotted series, and an axis carries its title as the layer's name.
class InfoDlgPlotTest : public InfoDlgFixture
{
protected:
    // The plot is looked up by its type among the children of the panel. The result is null when
    // there is none, while Series and YTitle need one to be there.
    static PlotWindow* FindPlot(InfoDlg* dialog)
    {
        for (wxWindow* child : WindowDriver(dialog).Find<wxPanel>("ID_PAN_PLOT")->GetChildren())
            if (auto* plot = dynamic_cast<PlotWindow*>(child))
                return plot;
        return nullptr;
    }
    static PlotSeries* Series(InfoDlg* dialog)
    {
        return dynamic_cast<PlotSeries*>(FindPlot(dialog)->GetLayer(2));
    }
    static wxString YTitle(InfoDlg* dialog) { return FindPlot(dialog)->GetLayer(1)->GetName(); }
    static int Page(InfoDlg* dialog)
    {
        return WindowDriver(dialog).Find<wxNotebook>("ID_NB_INFO_DLG")->GetSelection();
    }

    // The look of values joined by a line: content, size and response time, and no series name
    // matters here.
    static void ExpectLineStyle(const PlotSeries* series)
    {
        EXPECT_TRUE(series->GetContinuity());
        EXPECT_EQ(*wxBLACK, series->GetPen().GetColour());
        EXPECT_EQ(2, series->GetPen().GetWidth());
        EXPECT_EQ(wxPENSTYLE_SOLID, series->GetPen().GetStyle());
    }
    // The look of separate points, used for checksums and ping results: thick blue dots that are
    // not joined.
    static void ExpectPointStyle(const PlotSeries* series)
    {
        EXPECT_FALSE(series->GetContinuity());
        EXPECT_EQ(*wxBLUE, series->GetPen().GetColour());
        EXPECT_EQ(5, series->GetPen().GetWidth());
        EXPECT_EQ(wxPENSTYLE_SOLID, series->GetPen().GetStyle());
    }
};
} // namespace

TEST(HistoryPlotColumnTest, ValuesOfTheRows)
{
    // A content counts as a number only if the whole text is one and the value is finite; anything
    // else is plotted as 0, so each line still gets a point. "1e3" gives 1000, but "1e999" is
    // beyond the range of a double and gives 0.
    const struct
    {
        const char* text;
        double value;
    } texts[] = {
        {"12.5", 12.5},
        {"abc", 0.0},
        {"", 0.0},
        {"12.5 units", 0.0}, // a number followed by a unit is not a number as a whole
        {"-3", -3.0},
        {"1e3", 1000.0},
        {"12,5", 0.0}, // the decimal point is a point on every desktop
        {"nan", 0.0},
        {"inf", 0.0},
        {"-inf", 0.0},
        {"1e999", 0.0}, // not finite: plotted as 0
        {"4294967295", 4294967295.0},
    };
    for (const auto& t : texts)
    {
        ContentHistoryRow row;
        row.content = t.text;
        EXPECT_DOUBLE_EQ(t.value, HistoryPlotColumn::ContentValue(row, 0)) << '"' << t.text << '"';
    }

    // Passing through a signed 32-bit type would turn this value into -1. A double holds it
    // exactly, so the plain comparison is enough.
    ContentHistoryRow content;
    content.content = "12.5";
    content.checksum = 4294967295u;
    content.size = 4294967295u;
    EXPECT_EQ(4294967295.0, HistoryPlotColumn::ContentValue(content, 1)); // never -1
    EXPECT_EQ(4294967295.0, HistoryPlotColumn::ContentValue(content, 2));

    // Choice 1 turns microseconds into milliseconds, 1234 / 1000 = 1.234, while choice 0 plots the
    // result code as it is, negative ones included.
    PingHistoryRow ping;
    ping.pingResult = -1;
    ping.responseUs = 1234;
    EXPECT_DOUBLE_EQ(1.234, HistoryPlotColumn::PingValue(ping, 1));
    EXPECT_EQ(-1.0, HistoryPlotColumn::PingValue(ping, 0));

    // The index is the position in the page's choice and not the column of the list: size is
    // choice 2 but list column 4, and the ping response is choice 1 but list column 2.
    const struct
    {
        HistoryPlotColumn column;
        const char* title;
        bool points;
    } columns[] = {
        {HistoryPlotColumn::Content(0), "Content (value)", false},
        {HistoryPlotColumn::Content(1), "Checksum", true},
        {HistoryPlotColumn::Content(2), "Size (bytes)", false},
        {HistoryPlotColumn::Ping(0), "Result", true},
        {HistoryPlotColumn::Ping(1), "Response (ms)", false},
    };
    for (const auto& c : columns)
    {
        EXPECT_EQ(c.title, c.column.title);
        EXPECT_EQ(c.points, c.column.points) << c.title;
    }
}

TEST_F(InfoDlgPlotTest, UntilTheFirstPlotThePageShowsThePlaceholder)
{
    // No page has been shown yet, so the plot and its three layers exist as soon as the dialog is
    // open.
    InfoDlg* dialog = Open(kPlotGuid);
    PlotWindow* plot = FindPlot(dialog);
    ASSERT_NE(nullptr, plot);
    EXPECT_EQ("This shows the history plot of the selected parameter on the content- or ping-history tab. It "
              "is setup and updated from these tabs.",
              plot->GetToolTipText());
    ASSERT_EQ(3u, plot->CountLayers());
    auto* x = dynamic_cast<PlotAxis*>(plot->GetLayer(0));
    auto* y = dynamic_cast<PlotAxis*>(plot->GetLayer(1));
    PlotSeries* series = Series(dialog);
    ASSERT_TRUE(x != nullptr && y != nullptr && series != nullptr);
    EXPECT_EQ("Index", x->GetName());
    EXPECT_EQ(PlotAxis::AXIS_BOTTOM, x->GetOrientation());
    EXPECT_EQ("Value", y->GetName());
    EXPECT_EQ(PlotAxis::AXIS_LEFT, y->GetOrientation());
    EXPECT_EQ("(Hit \"Plot\" in the content- or ping history.)", series->GetName());
    // The placeholder is one line from (0, 0) to (100, 100), which also sets the visible range of
    // the y axis.
    EXPECT_EQ((std::vector<double>{0, 100}), series->GetX());
    EXPECT_EQ((std::vector<double>{0, 100}), series->GetY());
    EXPECT_TRUE(series->GetContinuity());
    EXPECT_EQ((PlotRange{0, 100}), plot->GetViewY());
}

TEST_F(InfoDlgPlotTest, ContentPlotsEachChoiceAgainstTheLinesAsShown)
{
    // Only the first content is a number as a whole, so choice 0 gives 12.5 and then three zeros.
    // Checksums and sizes differ in each row, so a plot of the wrong value cannot pass.
    AddContent(kPlotGuid, "2024-01-01 08:00:00", 0, 4294967295u, 10, "12.5");
    AddContent(kPlotGuid, "2024-01-01 09:00:00", 0, 1, 30, "abc");
    AddContent(kPlotGuid, "2024-01-01 10:00:00", 0, 2, 20, "");
    AddContent(kPlotGuid, "2024-01-01 11:00:00", 0, 3, 5, "12.5 units");
    InfoDlg* dialog = Open(kPlotGuid);
    ShowPage(dialog, 1);
    WindowDriver ui(dialog);

    const struct
    {
        int choice;
        std::vector<double> y;
        const char* title;
        bool points;
    } cases[] = {
        {0, {12.5, 0, 0, 0}, "Content (value)", false},
        {1, {4294967295.0, 1, 2, 3}, "Checksum", true},
        {2, {10, 30, 20, 5}, "Size (bytes)", false},
    };
    for (const auto& c : cases)
    {
        // A plot moves the notebook to page 3, so each round has to go back to the content page,
        // which loads the list anew.
        ShowPage(dialog, 1);
        ui.Select("ID_CHO_CONTENT_PLOT", c.choice);
        ui.Click("ID_BTN_CONTENT_PLOT");
        PlotSeries* series = Series(dialog);
        EXPECT_EQ((std::vector<double>{0, 1, 2, 3}), series->GetX()) << c.title;
        EXPECT_EQ(c.y, series->GetY()) << c.title;
        EXPECT_EQ(c.title, YTitle(dialog));
        EXPECT_EQ("", series->GetName()) << c.title;
        if (c.points)
            ExpectPointStyle(series);
        else
            ExpectLineStyle(series);
        EXPECT_EQ(3, Page(dialog)) << c.title;
        EXPECT_EQ(4, ContentList(dialog)->GetItemCount()) << "the plot page leaves the lists alone";
        // The view is fitted to the new values: its upper end is their maximum, for example 30 for
        // the sizes, and no longer the placeholder's 100.
        EXPECT_EQ(*std::max_element(c.y.begin(), c.y.end()), FindPlot(dialog)->GetViewY().max) << c.title;
    }

    // Sorted by size, descending: the largest size is plotted at x = 0.
    ShowPage(dialog, 1);
    // The first click sorts the sizes ascending (5, 10, 20, 30), the second turns them round. The
    // choice still stands on the size from the last round above, so it is not selected again.
    ClickColumn(ContentList(dialog), 4);
    ClickColumn(ContentList(dialog), 4);
    ui.Click("ID_BTN_CONTENT_PLOT");
    EXPECT_EQ((std::vector<double>{30, 20, 10, 5}), Series(dialog)->GetY());
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(InfoDlgPlotTest, PingPlotsResponseInMillisecondsAndResults)
{
    // The last record has an unknown result but a response time. It is plotted all the same, as
    // 250500 / 1000 = 250.5.
    AddPing(kPlotGuid, "2024-01-01 08:00:00", 1, 1234, "127.0.0.1");
    AddPing(kPlotGuid, "2024-01-01 09:00:00", 0, 0, "127.0.0.1");
    AddPing(kPlotGuid, "2024-01-01 10:00:00", -1, 250500, "");
    InfoDlg* dialog = Open(kPlotGuid);
    ShowPage(dialog, 2);
    WindowDriver ui(dialog);

    ui.Click("ID_BTN_PING_PLOT"); // "Response" is preselected
    EXPECT_EQ((std::vector<double>{1.234, 0, 250.5}), Series(dialog)->GetY());
    EXPECT_EQ("Response (ms)", YTitle(dialog));
    ExpectLineStyle(Series(dialog));
    EXPECT_EQ(3, Page(dialog));

    // The first plot left the notebook on page 3.
    ShowPage(dialog, 2);
    ui.Select("ID_CHO_PING_PLOT", 0);
    ui.Click("ID_BTN_PING_PLOT");
    EXPECT_EQ((std::vector<double>{1, 0, -1}), Series(dialog)->GetY());
    EXPECT_EQ((std::vector<double>{0, 1, 2}), Series(dialog)->GetX());
    EXPECT_EQ("Result", YTitle(dialog));
    ExpectPointStyle(Series(dialog));
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(InfoDlgPlotTest, NothingToPlotSaysSoAndKeepsThePlot)
{
    AddPing(kPlotGuid, "2024-01-01 08:00:00", 1, 1234, "127.0.0.1");
    InfoDlg* dialog = Open(kPlotGuid);
    WindowDriver ui(dialog);
    ShowPage(dialog, 1); // the item has no content history
    // The answer is prepared before the click, because the box opens while the click is being
    // handled.
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_CONTENT_PLOT");
    // The ping list is not loaded before its page is shown.
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_PING_PLOT");
    ASSERT_EQ(2u, desktop->messages.size());
    EXPECT_EQ("There is no content history recorded to plot.", desktop->messages[0].message);
    EXPECT_EQ("There is no ping history recorded to plot.", desktop->messages[1].message);
    for (const auto& message : desktop->messages)
    {
        EXPECT_EQ("Zelvanor Information", message.caption);
        EXPECT_EQ(wxICON_INFORMATION, message.icon);
    }
    // A refused plot changes neither the page nor the plot, which still shows the placeholder.
    EXPECT_EQ(1, Page(dialog));
    EXPECT_EQ((std::vector<double>{0, 100}), Series(dialog)->GetY());
    EXPECT_EQ("Value", YTitle(dialog));

    // A plot stays when a refused one follows, and a reload leaves it alone.
    ShowPage(dialog, 2);
    // The ping page has been shown by now, so its list holds the one record and the same button
    // plots it: 1234 us as 1.234.
    ui.Click("ID_BTN_PING_PLOT");
    ShowPage(dialog, 1);
    desktop->MessageAnswer(wxOK);
    ui.Click("ID_BTN_CONTENT_PLOT");
    ShowPage(dialog, 2);
    EXPECT_EQ((std::vector<double>{1.234}), Series(dialog)->GetY());
    EXPECT_EQ("Response (ms)", YTitle(dialog));
}

TEST_F(InfoDlgPlotTest, Screenshots)
{
    ZVN_SKIP_UNLESS_SCREENSHOTS();
    for (int i = 0; i < 40; ++i)
    {
        // One record per hour, running over into the second day: i = 39 gives "2024-03-02
        // 15:00:00". The padded digits keep the text order equal to the time order.
        const wxString time = wxString::Format("2024-03-%02d %02d:00:00", i / 24 + 1, i % 24);
        // The product is unsigned and wraps at 32 bits, which scatters the checksums: i = 1 gives
        // 1013904226. The sizes jump in steps of 900 on top of a slow rise of 40 per record, so i
        // = 1 gives 18000 + 6300 + 40 = 24340.
        AddContent(kPlotGuid, time, 0, static_cast<std::uint32_t>((i + 1) * 2654435761u),
                   18000 + 900 * ((i * 7) % 11) + 40 * i, "x");
        // Each ninth record (i = 8, 17, 26, 35) is a broken ping with the time 0, so the curve
        // drops to zero there. The others vary from 11000 us upwards; i = 1 gives 11000 + 1731 * 5
        // = 19655 us, plotted as 19.655 ms.
        AddPing(kPlotGuid, time, i % 9 == 8 ? 0 : 1, i % 9 == 8 ? 0 : 11000 + 1731 * ((i * 5) % 13),
                "127.0.0.1");
    }
    InfoDlg* dialog = Open(kPlotGuid);
    WindowDriver ui(dialog);
    ShowPage(dialog, 1);
    // Nothing is selected before this click, so the picture shows the page's preselected choice.
    ui.Click("ID_BTN_CONTENT_PLOT");
    EXPECT_TRUE(SaveScreenshot(dialog, "info-dialog-plot-size"));
    ShowPage(dialog, 2);
    ui.Click("ID_BTN_PING_PLOT");
    EXPECT_TRUE(SaveScreenshot(dialog, "info-dialog-plot-response"));
    ShowPage(dialog, 1);
    // Choice 1 is the checksum, which adds a picture in the style of separate points.
    ui.Select("ID_CHO_CONTENT_PLOT", 1);
    ui.Click("ID_BTN_CONTENT_PLOT");
    EXPECT_TRUE(SaveScreenshot(dialog, "info-dialog-plot-checksum"));
}
