#include "StatusLine.h"

#include <wx/dcclient.h>

StatusLine::StatusLine(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxStatusBar(parent, id, 0, name)
{
    // Nothing erases its background itself: the theme draws it directly,
    // without a device context made for each repaint.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    Bind(wxEVT_PAINT, &StatusLine::OnPaint, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &StatusLine::OnThemeChanged<wxSysColourChangedEvent>, this);
    Bind(wxEVT_DPI_CHANGED, &StatusLine::OnThemeChanged<wxDPIChangedEvent>, this);
}

wxVisualAttributes StatusLine::GetDefaultAttributes() const
{
    if (!m_defaults)
        m_defaults = wxStatusBar::GetDefaultAttributes();
    return *m_defaults;
}

bool StatusLine::SetFont(const wxFont& font)
{
    m_textHeight = -1;
    return wxStatusBar::SetFont(font);
}

void StatusLine::OnPaint(wxPaintEvent& event)
{
    // The size grip is the toolkit's to draw (this line is made without it).
    if (ShowsSizeGrip())
    {
        event.Skip();
        return;
    }
    wxPaintDC dc(this);
    const wxFont font = GetFont();
    if (font.IsOk())
        dc.SetFont(font);
    if (m_textHeight < 0)
        m_textHeight = dc.GetCharHeight();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (size_t i = 0; i < m_panes.GetCount(); ++i)
        DrawField(dc, static_cast<int>(i), m_textHeight);
}

void StatusLine::DoUpdateStatusText(int number)
{
    wxRect field;
    if (GetFieldRect(number, field))
        Refresh(true, &field);
}
