/*
 * Collects the data bounds of its layers, keeps a separate view range, and paints all layers with
 * a layout computed afresh for each drawing. UpdateAll renews only the bounds; the view stays as
 * it was until Fit copies them, so new data needs UpdateAll first and Fit after it.
 */
#include "PlotWindow.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "PlotAxis.h"
#include "PlotLayer.h"

PlotWindow::PlotWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name)
    : wxWindow(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name)
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(FromDIP(wxSize(300, 200)));
    Bind(wxEVT_PAINT, &PlotWindow::OnPaint, this);
}

// Defined here because the header only declares PlotLayer, and the unique_ptrs need the complete
// type to delete it.
PlotWindow::~PlotWindow() = default;

void PlotWindow::AddLayer(PlotLayer* layer, bool refresh)
{
    if (layer == nullptr)
        return;
    // Without refresh, the new layer's data is not in the bounds until the next UpdateAll.
    m_layers.emplace_back(layer);
    if (refresh)
        UpdateAll();
}

PlotLayer* PlotWindow::GetLayer(size_t index) const
{
    return index < m_layers.size() ? m_layers[index].get() : nullptr;
}

void PlotWindow::UpdateAll()
{
    m_hasBounds = false;
    for (const auto& layer : m_layers)
    {
        PlotRange x;
        PlotRange y;
        if (!layer->GetBounds(x, y))
            continue;
        if (!m_hasBounds)
        {
            // The first range is copied, not merged: merging 5 to 9 with the default 0 to 1 would
            // give 0 to 9.
            m_boundsX = x;
            m_boundsY = y;
            m_hasBounds = true;
            continue;
        }
        m_boundsX = PlotRange{std::min(m_boundsX.min, x.min), std::max(m_boundsX.max, x.max)};
        m_boundsY = PlotRange{std::min(m_boundsY.min, y.min), std::max(m_boundsY.max, y.max)};
    }
    Refresh();
}

void PlotWindow::Fit()
{
    m_viewX = m_hasBounds ? PlotScale::Pad(m_boundsX) : PlotRange{};
    m_viewY = m_hasBounds ? PlotScale::Pad(m_boundsY) : PlotRange{};
    Refresh();
}

PlotLayout PlotWindow::ComputeLayout(wxDC& dc, const wxSize& size) const
{
    wxString xTitle;
    wxString yTitle;
    for (const auto& layer : m_layers)
        if (const auto* axis = dynamic_cast<const PlotAxis*>(layer.get()))
            (axis->GetOrientation() == PlotAxis::AXIS_BOTTOM ? xTitle : yTitle) = axis->GetName();
    return PlotLayout::Compute(size, m_viewX, m_viewY, xTitle, yTitle,
                               [&dc](const wxString& text) { return dc.GetTextExtent(text); });
}

void PlotWindow::Render(wxDC& dc, const wxSize& size) const
{
    // The font must be set before the layout measures its labels with this device context.
    dc.SetFont(GetFont());
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const PlotLayout layout = ComputeLayout(dc, size);
    for (const auto& layer : m_layers)
        layer->Draw(dc, layout);
}

void PlotWindow::OnPaint(wxPaintEvent& /*event*/)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc, GetClientSize());
}
