/*
 * Holds the points of a plot and draws them through the layout's mapping from values to pixels. A
 * pair with a value that is not finite stays in the data but is skipped by both GetBounds and
 * Draw, where it also breaks the line. The two vectors have equal length after SetData and Clear,
 * and the loops rely on this when they index both by the size of m_x.
 */
#include "PlotSeries.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>
#include <wx/dcclient.h>

#include "PlotLayout.h"
#include "PlotScale.h"

PlotSeries::PlotSeries() : m_pen(*wxBLACK, 2, wxPENSTYLE_SOLID) {}

void PlotSeries::Clear()
{
    m_x.clear();
    m_y.clear();
}

void PlotSeries::SetData(const std::vector<double>& x, const std::vector<double>& y)
{
    const size_t count = std::min(x.size(), y.size());
    m_x.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(count));
    m_y.assign(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(count));
}

bool PlotSeries::GetBounds(PlotRange& x, PlotRange& y) const
{
    // Only points with both values finite count; they are the ones drawn.
    std::vector<double> xs;
    std::vector<double> ys;
    for (size_t i = 0; i < m_x.size(); ++i)
        if (std::isfinite(m_x[i]) && std::isfinite(m_y[i]))
        {
            xs.push_back(m_x[i]);
            ys.push_back(m_y[i]);
        }
    // Both lists have the same length, so either both calls find a range or the first fails and
    // neither range is changed.
    return PlotScale::Bounds(xs, x) && PlotScale::Bounds(ys, y);
}

void PlotSeries::Draw(wxDC& dc, const PlotLayout& layout) const
{
    {
        // Keeps points outside the view from being painted over the axes' surroundings; the
        // clipping ends with this block, before the name is drawn.
        wxDCClipper clip(dc, layout.area);
        dc.SetBrush(wxBrush(m_pen.GetColour()));
        const int radius = std::max(1, m_pen.GetWidth() / 2);
        auto dot = [&](const wxPoint& point)
        {
            // An outline in the series pen would make the dot wider than its radius. The pen is
            // put back for the lines that follow.
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawCircle(point, radius);
            dc.SetPen(m_pen);
        };
        dc.SetPen(m_pen);
        bool joined = false; // whether the previous point starts a line
        wxPoint previous;
        for (size_t i = 0; i < m_x.size(); ++i)
        {
            if (!std::isfinite(m_x[i]) || !std::isfinite(m_y[i]))
            {
                joined = false;
                continue;
            }
            const wxPoint point(layout.ToPixelX(m_x[i]), layout.ToPixelY(m_y[i]));
            if (!m_continuous)
                dot(point);
            else if (joined)
                dc.DrawLine(previous, point);
            else if (i + 1 == m_x.size() || !std::isfinite(m_x[i + 1]) || !std::isfinite(m_y[i + 1]))
                dot(point); // a lone point of a line still shows
            previous = point;
            joined = true;
        }
    }
    if (GetName().empty())
        return;
    const wxSize size = dc.GetTextExtent(GetName());
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(GetName(), layout.area.GetRight() - PlotLayout::kGap - size.x,
                layout.area.GetBottom() - PlotLayout::kGap - size.y);
}
