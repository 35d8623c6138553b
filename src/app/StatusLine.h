// The main window's status line. The toolkit's status bar draws a new text
// at once, and all of the window's pending drawing with it; the main window
// sets several texts per check (started, bytes read, result), so that
// drawing each at once cost most of the program's CPU during a batch. This
// one draws a new text with the window's next repaint instead, the display's
// next frame: the same texts, the last of a frame shown.
#pragma once

#include <optional>

#include <wx/statusbr.h>

class StatusLine : public wxStatusBar
{
public:
    StatusLine(wxWindow* parent, wxWindowID id, const wxString& name);

    // The theme's font and colours, which every repaint asks for several
    // times: looked up once, and again after the theme changed.
    wxVisualAttributes GetDefaultAttributes() const override;
    bool SetFont(const wxFont& font) override;

protected:
    void DoUpdateStatusText(int number) override;

private:
    // The toolkit's drawing of the fields, less its measuring of the font's
    // height on every repaint (a text layout of its own each time, the most
    // of a repaint): measured once per font.
    void OnPaint(wxPaintEvent& event);

    template <class Event> void OnThemeChanged(Event& event)
    {
        m_defaults.reset();
        m_textHeight = -1;
        event.Skip();
    }

    mutable std::optional<wxVisualAttributes> m_defaults;
    int m_textHeight = -1;
};
