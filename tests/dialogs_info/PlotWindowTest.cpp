// The plot window drawn into a bitmap: the placeholder diagonal, points
// without lines between them, every point inside the axes, label boxes of
// the real font apart, and fitting that never divides by a zero range.
#include <memory>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "PlotAxis.h"
#include "PlotSeries.h"
#include "PlotWindow.h"
#include "WindowTest.h"

namespace
{
const wxSize kSize(480, 320);

bool Dark(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
}

bool Blue(const wxImage& image, int x, int y)
{
    return image.GetBlue(x, y) > 180 && image.GetRed(x, y) < 90 && image.GetGreen(x, y) < 90;
}

// Whether a pixel near (x, y), within r, passes the test.
template <class Test> bool Near(const wxImage& image, int x, int y, int r, Test test)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (x + dx >= 0 && y + dy >= 0 && x + dx < image.GetWidth() && y + dy < image.GetHeight() &&
                test(image, x + dx, y + dy))
                return true;
    return false;
}

class PlotWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        frame = Own(new wxFrame(nullptr, wxID_ANY, "plot"));
        plot = new PlotWindow(frame, wxID_ANY);
        plot->AddLayer(new PlotAxis("Index", PlotAxis::AXIS_BOTTOM));
        yAxis = new PlotAxis("Value", PlotAxis::AXIS_LEFT);
        plot->AddLayer(yAxis);
        series = new PlotSeries();
        plot->AddLayer(series);
    }

    void Show(const std::vector<double>& x, const std::vector<double>& y)
    {
        series->SetData(x, y);
        plot->UpdateAll();
        plot->Fit();
    }

    // What the window draws, and where it put the parts.
    wxImage Render(PlotLayout* layout = nullptr)
    {
        wxBitmap bitmap(kSize);
        {
            wxMemoryDC dc(bitmap);
            plot->Render(dc, kSize);
            if (layout != nullptr)
                *layout = plot->ComputeLayout(dc, kSize);
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* frame = nullptr;
    PlotWindow* plot = nullptr;
    PlotAxis* yAxis = nullptr;
    PlotSeries* series = nullptr;
};
} // namespace

TEST_F(PlotWindowTest, ThePlaceholderIsABlackDiagonalWithItsNameInTheLowerRight)
{
    series->SetName("(hint)");
    series->SetContinuity(true);
    Show({0, 100}, {0, 100});
    EXPECT_EQ((PlotRange{0, 100}), plot->GetViewX());
    EXPECT_EQ((PlotRange{0, 100}), plot->GetViewY());
    PlotLayout layout;
    const wxImage image = Render(&layout);
    for (double v = 0; v <= 100; v += 5)
        EXPECT_TRUE(Near(image, layout.ToPixelX(v), layout.ToPixelY(v), 1, Dark)) << "at " << v;
    // The upper-left half of the axes stays white off the line.
    EXPECT_FALSE(Near(image, layout.ToPixelX(10), layout.ToPixelY(90), 3, Dark));
    // The name is written inside the lower-right quarter, away from the line.
    int dark = 0;
    for (int y = layout.area.GetBottom() - 30; y < layout.area.GetBottom(); ++y)
        for (int x = layout.area.GetRight() - 80; x < layout.area.GetRight(); ++x)
            dark += Dark(image, x, y) ? 1 : 0;
    EXPECT_GT(dark, 10);
    // The axes: lines along the bottom and the left of the area.
    EXPECT_TRUE(Dark(image, layout.area.GetLeft() + layout.area.width / 2, layout.area.GetBottom()));
    EXPECT_TRUE(Dark(image, layout.area.GetLeft(), layout.area.GetTop() + layout.area.height / 2));
}

TEST_F(PlotWindowTest, PointStyleDrawsBlueDotsAndNoLineBetweenThem)
{
    series->SetContinuity(false);
    series->SetPen(wxPen(*wxBLUE, 5, wxPENSTYLE_SOLID));
    Show({0, 1, 2}, {-1, 1, 0});
    PlotLayout layout;
    const wxImage image = Render(&layout);
    for (size_t i = 0; i < 3; ++i)
    {
        const int x = layout.ToPixelX(series->GetX()[i]);
        const int y = layout.ToPixelY(series->GetY()[i]);
        EXPECT_TRUE(Blue(image, x, y)) << i;
        EXPECT_TRUE(layout.area.Contains(x - 2, y - 2) && layout.area.Contains(x + 2, y + 2)) << i;
    }
    // Halfway between two points there is nothing, blue or dark.
    const int midX = (layout.ToPixelX(0) + layout.ToPixelX(1)) / 2;
    const int midY = (layout.ToPixelY(-1) + layout.ToPixelY(1)) / 2;
    EXPECT_FALSE(Near(image, midX, midY, 4, Blue));
    EXPECT_FALSE(Near(image, midX, midY, 4, Dark));
}

TEST_F(PlotWindowTest, EveryPointLiesInsideTheAxesAndLabelsStayApart)
{
    series->SetContinuity(false);
    series->SetPen(wxPen(*wxBLUE, 5, wxPENSTYLE_SOLID));
    const struct
    {
        const char* what;
        std::vector<double> y;
    } cases[] = {
        {"checksums", {0, 4294967295.0, 123456789, 3000000000.0}},
        {"negatives", {-1, 0, 1, -1}},
        {"a single point", {42}},
        {"constant values", {7, 7, 7, 7}},
        {"fractional milliseconds", {1.234, 1.2345, 1.3, 0.998}},
        {"contents at the ends of the doubles", {-1e308, 1e308, 0}},
    };
    for (const auto& c : cases)
    {
        std::vector<double> x;
        for (size_t i = 0; i < c.y.size(); ++i)
            x.push_back(static_cast<double>(i));
        Show(x, c.y);
        EXPECT_GT(plot->GetViewX().Span(), 0) << c.what;
        EXPECT_GT(plot->GetViewY().Span(), 0) << c.what;
        PlotLayout layout;
        const wxImage image = Render(&layout);
        for (size_t i = 0; i < c.y.size(); ++i)
        {
            const wxPoint p(layout.ToPixelX(x[i]), layout.ToPixelY(c.y[i]));
            EXPECT_TRUE(layout.area.Contains(p)) << c.what << " point " << i;
            EXPECT_TRUE(Blue(image, p.x, p.y)) << c.what << " point " << i;
        }
        for (const std::vector<PlotTick>* ticks : {&layout.xTicks, &layout.yTicks})
        {
            ASSERT_FALSE(ticks->empty()) << c.what;
            for (size_t i = 0; i + 1 < ticks->size(); ++i)
                EXPECT_FALSE((*ticks)[i].box.Intersects((*ticks)[i + 1].box))
                    << c.what << ": " << (*ticks)[i].label << " / " << (*ticks)[i + 1].label;
            for (const PlotTick& tick : *ticks)
                EXPECT_TRUE(wxRect(kSize).Contains(tick.box)) << c.what << ": " << tick.label;
        }
    }
}

TEST_F(PlotWindowTest, FitWithoutDataShowsTheUnitRange)
{
    Show({}, {});
    EXPECT_EQ((PlotRange{0, 1}), plot->GetViewX());
    EXPECT_EQ((PlotRange{0, 1}), plot->GetViewY());
    Render(); // draws axes only, without failing
    // Pairs only: the longer sequence is cut to the shorter.
    series->SetData({0, 1, 2}, {5});
    EXPECT_EQ(1u, series->GetX().size());
    EXPECT_EQ(1u, series->GetY().size());
}
