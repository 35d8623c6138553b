/*
 * Draws one axis from a finished PlotLayout: the border line, a mark and label for each tick, then
 * the layer's name as the title. Marks are mapped from tick values to pixels here, while labels
 * and title go where the layout's boxes already place them.
 */
#include "PlotAxis.h"

#include <wx/dc.h>

#include "PlotLayout.h"

PlotAxis::PlotAxis(const wxString& name, Orientation orientation) : m_orientation(orientation)
{
    SetName(name);
}

void PlotAxis::Draw(wxDC& dc, const PlotLayout& layout) const
{
    const wxRect& area = layout.area;
    dc.SetPen(*wxBLACK_PEN);
    dc.SetTextForeground(*wxBLACK);
    const int bottom = area.GetBottom();
    if (m_orientation == AXIS_BOTTOM)
    {
        // DrawLine leaves out its end point, so the extra pixel makes the line reach the area's
        // last column.
        dc.DrawLine(area.GetLeft(), bottom, area.GetRight() + 1, bottom);
        for (const PlotTick& tick : layout.xTicks)
        {
            const int x = layout.ToPixelX(tick.value);
            dc.DrawLine(x, bottom, x, bottom + PlotLayout::kTickLength + 1);
            dc.DrawText(tick.label, tick.box.GetTopLeft());
        }
        dc.DrawText(GetName(), layout.xTitleBox.GetTopLeft());
    }
    else
    {
        dc.DrawLine(area.GetLeft(), area.GetTop(), area.GetLeft(), bottom + 1);
        for (const PlotTick& tick : layout.yTicks)
        {
            const int y = layout.ToPixelY(tick.value);
            dc.DrawLine(area.GetLeft() - PlotLayout::kTickLength, y, area.GetLeft(), y);
            dc.DrawText(tick.label, tick.box.GetTopLeft());
        }
        dc.DrawText(GetName(), layout.yTitleBox.GetTopLeft());
    }
}
