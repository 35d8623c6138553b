// WindowPlacement.h - when a window is put at its stored place and size, and
// which of its geometries count as the one it had on the screen
#pragma once

#include <wx/gdicmn.h>

// A window opens where and as large as it last was on the screen, however
// late the window manager frames it. Until the window manager shows the
// window in its frame, the window's geometry is not what a person sees:
// the frame is missing from its size, or the window manager has not placed
// it yet, or it is minimised on the task bar and was never shown. So the
// window is put at the stored geometry once it is first shown framed, and
// only geometries it had after that, framed and shown, are the ones to keep.
//
// The window manager may answer a request in steps (a move, then a resize),
// after geometries of its own (while it animates the window's restore), or
// with a geometry of its choosing (a size it does not allow): once it
// reported a new geometry, the request is repeated while the window is shown
// elsewhere, a few times at most, and the window then stays where the window
// manager put it.
//
// A window manager that does not announce its frame may read the place asked
// for otherwise than the frame's corner that can be made out (the inside of
// its frame, not the border around it), and answers a request that changes
// nothing with nothing: asked again, it would keep the window where it is,
// and a person's move would be taken for its answer and undone. So there the
// request is made once, and the place it put the window at counts as the
// place asked for: the window's later places count from it, and the place
// kept is the one that, asked for at the next start, puts the window there.
//
// A window hidden and shown again is placed by the window manager as a new
// one (kept on the screen, or where it likes): it is put back at the
// geometry it last had on the screen in the same way.
//
// The end of the desktop's session ends the window manager too, at the
// moment it ends the program: the window manager lets the window go, and
// the screen then shows it without its frame, at the frame's corner or where
// it was inside. What the window had when the session asked is what the
// person left; looks after that change nothing until the end is called off.
class WindowPlacement
{
public:
    // What a look at the window calls for.
    enum class Step
    {
        None,
        // Ask for the stored geometry.
        Place
    };

    // Requests before the window is left where the window manager keeps it.
    static constexpr int kMaxRequests = 4;

    // stored: the frame's outer place and size; a place of -1 leaves that
    // coordinate to the window manager.
    explicit WindowPlacement(const wxRect& stored = wxRect(-1, -1, 0, 0));

    // A look at the window: whether the window manager shows it framed now,
    // the frame's place and size on the screen, whether the window manager
    // announces that frame, and whether it reported a geometry since the
    // last request.
    Step Observe(bool shownFramed, const wxRect& outer, bool announced, bool reported);
    // The window's geometry counts from now on as it is, without a request
    // (a display whose window manager's frame cannot be seen).
    void Settle();
    // The window left the screen hidden: once shown framed again, it is put
    // at the geometry it last had on the screen. Nothing before it was
    // placed: the stored geometry is still to come.
    void PlaceAgain();
    // Held, looks change nothing (no geometry taken, no request): the
    // session is ending.
    void Hold(bool held) { m_held = held; }
    bool IsHeld() const { return m_held; }

    // Whether the window was put at the stored geometry (or left where the
    // window manager keeps it after the requests).
    bool IsPlaced() const { return m_placed; }
    // The geometry the window last had on the screen since it was placed;
    // false before.
    bool LastOnScreen(wxRect& outer) const;
    const wxRect& Stored() const { return m_stored; }
    // The frame's place asked for by the last request.
    const wxPoint& Asked() const { return m_asked; }

private:
    bool AtStored(const wxRect& outer) const;

    wxRect m_stored;
    wxRect m_onScreen;
    wxPoint m_asked;
    // How far from the place asked for a window manager that does not
    // announce its frame put the window.
    wxPoint m_answerShift;
    bool m_placed = false;
    bool m_seen = false;
    bool m_held = false;
    int m_requests = 0;
};
