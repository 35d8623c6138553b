// FramedWindow.h - a top-level window as the screen shows it in the window
// manager's frame, put at its stored place and size once it is framed
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/gdicmn.h>

#include "WindowPlacement.h"

class wxTopLevelWindow;

// Takes the window's geometry as the X server last reported it and the frame
// as the window manager announces it (where it announces none, as the window
// it put the window into; a window manager that announces frames has framed
// the window only once it announced its frame), as the screen shows them: the toolkit
// works the frame out from the inside's geometry and the frame it last
// measured, which is wrong while a window manager that came late is framing
// the window, and for a window the window manager mapped minimised. Whether
// the window manager shows the window (not minimised, not hidden) is the
// window manager's own state of the window. Looks follow the toolkit's
// events of the window (a new geometry, a property the window manager set, a
// map or a change of state), once all of a batch were handled.
//
// On a display that is not an X server the window counts as placed at once
// and as the toolkit reports it.
class FramedWindow : public wxEvtHandler
{
public:
    // Watches from now on; stored: the frame's place and size to put the
    // window at once it is first shown framed.
    FramedWindow(wxTopLevelWindow* window, const wxRect& stored);
    ~FramedWindow() override;
    FramedWindow(const FramedWindow&) = delete;
    FramedWindow& operator=(const FramedWindow&) = delete;

    // Looks at the window now.
    void Look();
    // The window was hidden: shown again, it is put back at the place and
    // size it last had shown on the screen. Not where no place is asked
    // for.
    void PlaceAgain()
    {
        if (m_x11)
            m_placement.PlaceAgain();
    }
    // The session is ending: looks change nothing until let go (see
    // WindowPlacement::Hold).
    void Hold(bool held) { m_placement.Hold(held); }
    // Whether the window was put at its stored place and size.
    bool IsPlaced() const { return m_placement.IsPlaced(); }
    // The frame's place and size the window last had shown on the screen
    // since it was placed; false before.
    bool LastOnScreen(wxRect& outer) const { return m_placement.LastOnScreen(outer); }

private:
    // Any of the window's toolkit events that may change what a look sees.
    static int OnWindowEvent(void* widget, void* event, void* self);
    void LookSoon();
    // The toolkit's drawing window, null before it exists.
    void* Surface() const;
    // The frame's place and size, whether the window manager announces the
    // frame, and the inside's size.
    wxRect Outer(void* surface, bool& announced, wxSize& inside) const;
    void Request(void* surface, const wxRect& outer, const wxSize& inside);

    wxTopLevelWindow* m_window;
    WindowPlacement m_placement;
    std::vector<unsigned long> m_handlers;
    bool m_x11 = false;
    bool m_lookDue = false;
    // A new geometry came from the X server since the last request.
    bool m_reported = false;
};
