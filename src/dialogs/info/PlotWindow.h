// The plot window: a window that owns its layers (axes and a point series),
// fits its view to the data of its series and draws everything through one
// function on a device context, so that a bitmap shows what the window shows.
#pragma once

#include <memory>
#include <vector>

#include <wx/window.h>

#include "PlotLayout.h"
#include "PlotScale.h"

class PlotLayer;
class wxDC;
class wxPaintEvent;

class PlotWindow : public wxWindow
{
public:
    PlotWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "wxID_ANY");
    ~PlotWindow() override;

    // Takes ownership; refresh redraws at once.
    void AddLayer(PlotLayer* layer, bool refresh = true);
    size_t CountLayers() const { return m_layers.size(); }
    PlotLayer* GetLayer(size_t index) const;

    // Takes in the data bounds of the series anew and redraws.
    void UpdateAll();
    // Shows the whole data: the view becomes the data bounds, a range
    // without width padded; with no data at all the view is 0 to 1.
    void Fit();
    const PlotRange& GetViewX() const { return m_viewX; }
    const PlotRange& GetViewY() const { return m_viewY; }

    PlotLayout ComputeLayout(wxDC& dc, const wxSize& size) const;
    // The whole plot on a white ground, in a drawing of the given size.
    void Render(wxDC& dc, const wxSize& size) const;

private:
    void OnPaint(wxPaintEvent& event);

    std::vector<std::unique_ptr<PlotLayer>> m_layers;
    bool m_hasBounds = false;
    PlotRange m_boundsX;
    PlotRange m_boundsY;
    PlotRange m_viewX;
    PlotRange m_viewY;
};
