#include "StatusLine.h"

StatusLine::StatusLine(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxStatusBar(parent, id, 0, name)
{
    // Nothing erases its background itself: the theme draws it directly,
    // without a device context made for each repaint.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &StatusLine::OnThemeChanged<wxSysColourChangedEvent>, this);
    Bind(wxEVT_DPI_CHANGED, &StatusLine::OnThemeChanged<wxDPIChangedEvent>, this);
}

wxVisualAttributes StatusLine::GetDefaultAttributes() const
{
    if (!m_defaults)
        m_defaults = wxStatusBar::GetDefaultAttributes();
    return *m_defaults;
}

void StatusLine::DoUpdateStatusText(int number)
{
    wxRect field;
    if (GetFieldRect(number, field))
        Refresh(true, &field);
}
