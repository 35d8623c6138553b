// An axis of the plot window: its line along one border of the axes, tick
// marks, tick labels and its name as the title.
#pragma once

#include "PlotLayer.h"

class PlotAxis : public PlotLayer
{
public:
    enum Orientation
    {
        AXIS_BOTTOM, // the X axis
        AXIS_LEFT,   // the Y axis
    };

    PlotAxis(const wxString& name, Orientation orientation);

    Orientation GetOrientation() const { return m_orientation; }

    void Draw(wxDC& dc, const PlotLayout& layout) const override;

private:
    Orientation m_orientation;
};
