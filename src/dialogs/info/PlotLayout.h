// Where the parts of a plot go in a drawing of a given size: the rectangle
// of the axes, the ticks of both axes with their labels and label boxes, and
// the titles. Text is measured through a function, so the layout is computed
// the same way for a window, a bitmap and a test without any drawing.
#pragma once

#include <functional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "PlotScale.h"

struct PlotTick
{
    double value = 0.0;
    wxString label;
    wxRect box; // where the label is written
};

class PlotLayout
{
public:
    using Measure = std::function<wxSize(const wxString&)>;

    static constexpr int kGap = 4;
    static constexpr int kTickLength = 5;
    // Data at the ends of a range stays this far inside the axes, so that a
    // wide point is drawn whole.
    static constexpr int kInset = 6;

    static PlotLayout Compute(const wxSize& size, const PlotRange& x, const PlotRange& y,
                              const wxString& xTitle, const wxString& yTitle, const Measure& measure);

    int ToPixelX(double value) const;
    int ToPixelY(double value) const;

    wxRect area; // the axes: X along its bottom, Y along its left
    PlotRange x;
    PlotRange y;
    std::vector<PlotTick> xTicks;
    std::vector<PlotTick> yTicks;
    wxRect xTitleBox;
    wxRect yTitleBox;
};
