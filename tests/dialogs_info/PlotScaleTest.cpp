// The plot window's axis arithmetic and layout without a window: data ranges,
// room around ranges without width, nice steps, tick positions, short labels,
// and label boxes that never overlap at any size and range.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "PlotLayout.h"
#include "PlotScale.h"
#include "TestLanguage.h"

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Text as a typical 9-point font measures it: 7 px per character, 14 px high.
wxSize FakeMeasure(const wxString& text)
{
    return wxSize(7 * static_cast<int>(text.length()), 14);
}

std::vector<std::string> Labels(const std::vector<PlotTick>& ticks)
{
    std::vector<std::string> labels;
    for (const PlotTick& tick : ticks)
        labels.push_back(tick.label.ToStdString());
    return labels;
}
} // namespace

TEST(PlotScaleTest, BoundsAndPadding)
{
    const struct
    {
        const char* what;
        std::vector<double> values;
        bool any;
        PlotRange bounds;
        PlotRange padded;
    } cases[] = {
        {"checksums up to 2^32-1", {0, 4294967295.0, 12}, true, {0, 4294967295.0}, {0, 4294967295.0}},
        {"negatives (ping results)", {1, -1, 0}, true, {-1, 1}, {-1, 1}},
        {"a single point", {5}, true, {5, 5}, {4.5, 5.5}},
        {"constant values", {7, 7, 7}, true, {7, 7}, {6.3, 7.7}},
        {"a single zero", {0}, true, {0, 0}, {-1, 1}},
        {"a constant negative", {-2, -2}, true, {-2, -2}, {-2.2, -1.8}},
        {"fractional milliseconds", {1.234, 1.5}, true, {1.234, 1.5}, {1.234, 1.5}},
        {"a constant fractional millisecond", {1.234}, true, {1.234, 1.234}, {1.1106, 1.3574}},
        {"non-finite values are left out", {kNaN, 3, kInf, -kInf, 4}, true, {3, 4}, {3, 4}},
        {"nothing finite", {kNaN, kInf}, false, {}, {}},
        {"no values", {}, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        PlotRange bounds;
        ASSERT_EQ(c.any, PlotScale::Bounds(c.values, bounds)) << c.what;
        if (!c.any)
            continue;
        EXPECT_EQ(c.bounds, bounds) << c.what;
        const PlotRange padded = PlotScale::Pad(bounds);
        EXPECT_NEAR(c.padded.min, padded.min, 1e-9) << c.what;
        EXPECT_NEAR(c.padded.max, padded.max, 1e-9) << c.what;
        EXPECT_GT(padded.Span(), 0) << c.what;
    }
    // A range too narrow for the doubles at its magnitude counts as a point.
    const PlotRange tiny = PlotScale::Pad(PlotRange{1e9, std::nextafter(1e9, 2e9)});
    EXPECT_GT(tiny.Span(), 1e7);
}

TEST(PlotScaleTest, NiceStepsAndTicks)
{
    const struct
    {
        double span;
        int maxTicks;
        double step;
    } steps[] = {
        {100, 5, 20},
        {100, 10, 10},
        {4294967295.0, 8, 1e9},
        {4294967295.0, 10, 5e8},
        {2, 4, 0.5},
        {0.2468, 5, 0.05},
        {1, 1, 1},
        {3, 1, 5},
        {0, 5, 1},
        {-1, 5, 1},
        {kInf, 5, 1},
        {kNaN, 5, 1},
        {0.001, 1, 0.001},
    };
    for (const auto& s : steps)
        EXPECT_DOUBLE_EQ(s.step, PlotScale::TickStep(s.span, s.maxTicks)) << s.span << "/" << s.maxTicks;

    const double chain[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20};
    for (size_t i = 0; i + 1 < std::size(chain); ++i)
        EXPECT_DOUBLE_EQ(chain[i + 1], PlotScale::NextStep(chain[i])) << chain[i];
    EXPECT_DOUBLE_EQ(2e9, PlotScale::NextStep(1e9));
    EXPECT_DOUBLE_EQ(1e10, PlotScale::NextStep(5e9));

    const struct
    {
        PlotRange range;
        double step;
        std::vector<double> ticks;
    } ticks[] = {
        {{0, 100}, 20, {0, 20, 40, 60, 80, 100}},
        {{-1, 1}, 0.5, {-1, -0.5, 0, 0.5, 1}},
        {{1.1106, 1.3574}, 0.05, {1.15, 1.2, 1.25, 1.3, 1.35}},
        {{0, 4294967295.0}, 1e9, {0, 1e9, 2e9, 3e9, 4e9}},
        {{-0.3, 0.3}, 0.1, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}},
        {{5, 4}, 1, {}}, // an upside-down range
        {{0, 1}, 0, {}}, // no step
    };
    for (const auto& t : ticks)
    {
        const std::vector<double> got = PlotScale::Ticks(t.range, t.step);
        ASSERT_EQ(t.ticks.size(), got.size()) << t.range.min << ".." << t.range.max;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(t.ticks[i], got[i], t.step * 1e-9) << i;
    }
    // A step far too small for the range stops at the cap instead of running
    // on, and one lost in the doubles of a huge value gives one tick.
    EXPECT_EQ(PlotScale::kMaxTicks, PlotScale::Ticks({0, 4294967295.0}, 1e-3).size());
    EXPECT_EQ(1u, PlotScale::Ticks({1e300, 2e300}, 1).size());

    // Positions inside ranges of any width, the largest included.
    const PlotRange huge{-1e308, 1e308};
    EXPECT_EQ(std::numeric_limits<double>::max(), huge.SafeSpan());
    EXPECT_DOUBLE_EQ(0.5, huge.Fraction(0));
    EXPECT_DOUBLE_EQ(1.0, huge.Fraction(1e308));
    EXPECT_DOUBLE_EQ(0.25, (PlotRange{0, 4}).Fraction(1));
}

TEST(PlotScaleTest, LabelsAreShortAndPlain)
{
    const struct
    {
        double value;
        double step;
        PlotRange range;
        const char* label;
    } labels[] = {
        {0, 20, {0, 100}, "0"},
        {40, 20, {0, 100}, "40"},
        {-0.5, 0.5, {-1, 1}, "-0.5"},
        {1.25, 0.05, {1.11, 1.36}, "1.25"},
        {1.2, 0.05, {1.11, 1.36}, "1.20"},
        {0.001, 0.0005, {0, 0.002}, "0.0010"},
        {1e9, 5e8, {0, 4294967295.0}, "1e9"},
        {1.5e9, 5e8, {0, 4294967295.0}, "1.5e9"},
        {4e9, 5e8, {0, 4294967295.0}, "4e9"},
        {0, 5e8, {0, 4294967295.0}, "0"},
        {-2e9, 1e9, {-4e9, 0}, "-2e9"},
        {4294967292.0, 2, {4294967290.0, 4294967300.0}, "4294967292"}, // plain is shorter here
        {999000, 1000, {0, 999000}, "999000"},
        {1.2e-7, 1e-8, {1e-7, 2e-7}, "1.2e-7"},
        {9.96e9, 1e8, {9e9, 1e10}, "1e10"}, // rounding lifts the exponent
    };
    for (const auto& l : labels)
        EXPECT_EQ(l.label, PlotScale::Label(l.value, l.step, PlotScale::Scientific(l.range, l.step)))
            << l.value << " step " << l.step;
    EXPECT_EQ("0", PlotScale::Label(-1e-17, 0.1, false)); // never "-0.0"
}

TEST(PlotScaleTest, LabelBoxesNeverOverlapAndFollowTheirTicks)
{
    const PlotRange ranges[] = {
        {0, 100},   {0, 4294967295.0},    {-1.1, 1.1},   {1.1106, 1.3574}, {-4294967295.0, 0},
        {0, 99999}, {0.000123, 0.000125}, {-1e-9, 1e-9}, {0, 1e300},       {123456.789, 123456.8},
    };
    const wxSize sizes[] = {{640, 400}, {300, 200}, {120, 80}, {1600, 900}};
    for (const wxSize& size : sizes)
        for (const PlotRange& range : ranges)
        {
            const PlotLayout layout =
                PlotLayout::Compute(size, range, range, "Index", "Size (bytes)", FakeMeasure);
            const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y) + " " +
                                      std::to_string(range.min) + ".." + std::to_string(range.max);
            EXPECT_GE(layout.xTicks.size(), 1u) << where;
            EXPECT_GE(layout.yTicks.size(), 1u) << where;
            for (const std::vector<PlotTick>* ticks : {&layout.xTicks, &layout.yTicks})
                for (size_t i = 0; i + 1 < ticks->size(); ++i)
                {
                    const wxRect a = (*ticks)[i].box;
                    const wxRect b = (*ticks)[i + 1].box;
                    EXPECT_FALSE(a.Intersects(b))
                        << where << ": " << (*ticks)[i].label << " and " << (*ticks)[i + 1].label;
                    EXPECT_NE((*ticks)[i].label, (*ticks)[i + 1].label) << where;
                }
            for (const PlotTick& tick : layout.yTicks)
            {
                EXPECT_LT(tick.box.GetRight(), layout.area.GetLeft()) << where << " " << tick.label;
                EXPECT_GE(tick.box.GetLeft(), 0) << where << " " << tick.label;
            }
            for (const PlotTick& tick : layout.xTicks)
            {
                EXPECT_GT(tick.box.GetTop(), layout.area.GetBottom()) << where << " " << tick.label;
                EXPECT_NEAR(layout.ToPixelX(tick.value), tick.box.x + tick.box.width / 2, 1) << where;
            }
            EXPECT_FALSE(layout.xTitleBox.Intersects(layout.area)) << where;
            EXPECT_FALSE(layout.yTitleBox.Intersects(layout.area)) << where;
        }
}

TEST(PlotScaleTest, DataAtTheEndsOfTheViewStaysInsideTheAxes)
{
    const PlotLayout layout =
        PlotLayout::Compute({400, 300}, {0, 10}, {0, 4294967295.0}, "Index", "Checksum", FakeMeasure);
    EXPECT_EQ(layout.area.GetLeft() + PlotLayout::kInset, layout.ToPixelX(0));
    EXPECT_EQ(layout.area.GetRight() + 1 - PlotLayout::kInset, layout.ToPixelX(10));
    EXPECT_EQ(layout.area.GetBottom() - PlotLayout::kInset, layout.ToPixelY(0));
    EXPECT_EQ(layout.area.GetTop() - 1 + PlotLayout::kInset, layout.ToPixelY(4294967295.0));
    EXPECT_EQ((std::vector<std::string>{"0", "1e9", "2e9", "3e9", "4e9"}), Labels(layout.yTicks));
}

TEST(PlotScaleTest, LabelsUseTheDecimalSeparatorOfTheProgramsLanguage)
{
    const ScopedLanguage german("de_DE");
    ASSERT_TRUE(german.Selected());
    const PlotLayout layout =
        PlotLayout::Compute({400, 300}, {0, 10}, {0.5, 1.5}, "Index", "Antwort (ms)", FakeMeasure);
    const std::vector<std::string> labels = Labels(layout.yTicks);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ("0,6", labels.front());
    for (const std::string& label : labels)
        EXPECT_EQ(std::string::npos, label.find('.')) << label;
}
