// One thing the plot window draws (an axis or a series). The window owns its
// layers and asks each to draw itself into the layout of the moment.
#pragma once

#include <wx/string.h>

class PlotLayout;
class wxDC;
struct PlotRange;

class PlotLayer
{
public:
    virtual ~PlotLayer() = default;

    void SetName(const wxString& name) { m_name = name; }
    const wxString& GetName() const { return m_name; }

    virtual void Draw(wxDC& dc, const PlotLayout& layout) const = 0;
    // The range of the layer's data; false for a layer without data.
    virtual bool GetBounds(PlotRange& /*x*/, PlotRange& /*y*/) const { return false; }

private:
    wxString m_name;
};
