// The point series of the plot window: its own copy of x and y values, drawn
// as joined lines (continuous) or as separate points the width of the pen,
// with its name in the lower-right corner of the axes.
#pragma once

#include <vector>

#include <wx/pen.h>

#include "PlotLayer.h"

class PlotSeries : public PlotLayer
{
public:
    PlotSeries();

    void Clear();
    // Pairs x[i] with y[i]; values beyond the shorter sequence are dropped.
    void SetData(const std::vector<double>& x, const std::vector<double>& y);
    const std::vector<double>& GetX() const { return m_x; }
    const std::vector<double>& GetY() const { return m_y; }

    void SetContinuity(bool continuous) { m_continuous = continuous; }
    bool GetContinuity() const { return m_continuous; }
    void SetPen(const wxPen& pen) { m_pen = pen; }
    const wxPen& GetPen() const { return m_pen; }

    void Draw(wxDC& dc, const PlotLayout& layout) const override;
    bool GetBounds(PlotRange& x, PlotRange& y) const override;

private:
    std::vector<double> m_x;
    std::vector<double> m_y;
    bool m_continuous = false;
    wxPen m_pen;
};
