#include "PlotLayout.h"

#include <algorithm>
#include <cmath>

#include "NumberText.h"

namespace
{
// Pixels along an axis of the given length, the insets at both ends left out.
int Usable(int length)
{
    return std::max(1, length - 2 * PlotLayout::kInset);
}

std::vector<PlotTick> Labelled(const PlotRange& range, double step, const PlotLayout::Measure& measure)
{
    std::vector<PlotTick> ticks;
    const bool scientific = PlotScale::Scientific(range, step);
    for (double value : PlotScale::Ticks(range, step))
    {
        PlotTick tick;
        tick.value = value;
        tick.label = PlotScale::Label(value, step, scientific);
        tick.label.Replace(".", DecimalSeparator());
        tick.box.SetSize(measure(tick.label));
        ticks.push_back(tick);
    }
    return ticks;
}

// Ticks with labels, the step widened until neighbouring labels keep a gap:
// room(labelSize) is the extent a label takes along the axis. A step so wide
// that fewer than two ticks remain is not taken; in an axis too short for two
// labels, labels that would touch their neighbour are left out instead.
std::vector<PlotTick> MakeTicks(const PlotRange& range, int length, int firstGuess,
                                const PlotLayout::Measure& measure, int (*room)(const wxSize&))
{
    const double scale = Usable(length) / range.SafeSpan();
    // At least three parts: then the step is below the span, and one tick
    // at least falls inside the range.
    double step = PlotScale::TickStep(range.SafeSpan(), std::max(3, firstGuess));
    std::vector<PlotTick> ticks = Labelled(range, step, measure);
    for (int attempt = 0; attempt < 64 && ticks.size() >= 2; ++attempt)
    {
        int widest = 0;
        for (const PlotTick& tick : ticks)
            widest = std::max(widest, room(tick.box.GetSize()));
        if (step * scale >= widest + 2 * PlotLayout::kGap)
            return ticks;
        step = PlotScale::NextStep(step);
        std::vector<PlotTick> wider = Labelled(range, step, measure);
        if (wider.size() < 2)
            break;
        ticks = std::move(wider);
    }
    std::vector<PlotTick> kept;
    for (const PlotTick& tick : ticks)
    {
        if (!kept.empty())
        {
            const double distance = (tick.value - kept.back().value) * scale;
            const int needed =
                (room(kept.back().box.GetSize()) + room(tick.box.GetSize())) / 2 + PlotLayout::kGap;
            if (distance < needed)
                continue;
        }
        kept.push_back(tick);
    }
    return kept;
}

int Width(const wxSize& size)
{
    return size.x;
}

int Height(const wxSize& size)
{
    return size.y;
}
} // namespace

PlotLayout PlotLayout::Compute(const wxSize& size, const PlotRange& x, const PlotRange& y,
                               const wxString& xTitle, const wxString& yTitle, const Measure& measure)
{
    PlotLayout layout;
    layout.x = x;
    layout.y = y;
    const int textHeight = measure("0").y;
    const wxSize xTitleSize = xTitle.empty() ? wxSize() : measure(xTitle);
    const wxSize yTitleSize = yTitle.empty() ? wxSize() : measure(yTitle);

    const int top = kGap + (yTitle.empty() ? 0 : yTitleSize.y + kGap);
    const int bottom = kTickLength + kGap + textHeight + kGap + (xTitle.empty() ? 0 : xTitleSize.y + kGap);
    const int height = std::max(1, size.y - top - bottom);
    layout.yTicks = MakeTicks(y, height, height / std::max(1, 3 * textHeight), measure, Height);

    int labelWidth = 0;
    for (const PlotTick& tick : layout.yTicks)
        labelWidth = std::max(labelWidth, tick.box.width);
    const int left = kGap + labelWidth + kGap + kTickLength;
    // The last X label is centred on its tick and may reach past the axes.
    int right = 3 * kGap;
    int width = 1;
    for (int pass = 0; pass < 2; ++pass)
    {
        width = std::max(1, size.x - left - right);
        layout.xTicks = MakeTicks(x, width, width / 80, measure, Width);
        int widest = 0;
        for (const PlotTick& tick : layout.xTicks)
            widest = std::max(widest, tick.box.width);
        right = std::max(3 * kGap, widest / 2 + kGap);
    }
    layout.area = wxRect(left, top, width, height);

    for (PlotTick& tick : layout.yTicks)
        tick.box.SetPosition(wxPoint(left - kTickLength - kGap - tick.box.width,
                                     layout.ToPixelY(tick.value) - tick.box.height / 2));
    const int labelTop = layout.area.GetBottom() + 1 + kTickLength + kGap;
    for (PlotTick& tick : layout.xTicks)
        tick.box.SetPosition(wxPoint(layout.ToPixelX(tick.value) - tick.box.width / 2, labelTop));
    layout.xTitleBox =
        wxRect(wxPoint(left + (width - xTitleSize.x) / 2, labelTop + textHeight + kGap), xTitleSize);
    layout.yTitleBox = wxRect(wxPoint(kGap, kGap), yTitleSize);
    return layout;
}

int PlotLayout::ToPixelX(double value) const
{
    const double pixel = area.x + kInset + x.Fraction(value) * Usable(area.width);
    return static_cast<int>(std::lround(std::clamp(pixel, -1e6, 1e6)));
}

int PlotLayout::ToPixelY(double value) const
{
    const double pixel = area.GetBottom() - kInset - y.Fraction(value) * Usable(area.height);
    return static_cast<int>(std::lround(std::clamp(pixel, -1e6, 1e6)));
}
