// PaintHold.h - draws the changes of several check results together
#pragma once

#include <functional>
#include <vector>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

// During a batch every result changes a row and the status line twice, and
// each change was drawn on its own: the list's drawing (a whole page when it
// scrolls to follow the checked item) cost more than the check. A hold keeps
// the drawing of the windows' top-level window for a short time after a
// change the engine made, so what changed in that time is drawn in one frame.
// The whole top-level window waits, not only the changed windows: the toolkit
// draws a frame of the whole window for any change in it, even when the
// changed window itself draws nothing then. What the windows hold changes at
// once as before; only the drawing waits. A person's key, click or pointer
// movement, a menu opened or a window resized ends the hold at once, so what
// they do is drawn without delay.
class PaintHold : public wxEvtHandler, private wxEventFilter
{
public:
    explicit PaintHold(int holdMs);
    ~PaintHold() override;

    // The windows whose changes are held: their top-level windows wait; a
    // window destroyed meanwhile is skipped.
    void SetWindows(const std::vector<wxWindow*>& windows);
    // Starts a hold unless one runs: drawing resumes within the hold time.
    void Hold();
    // Ends a hold now (before windows are replaced, at the end).
    void Release();
    // Runs as a hold ends, before anything is drawn: work that lays the
    // whole window out again (a scroll) is done then, once.
    void SetOnRelease(std::function<void()> onRelease) { m_onRelease = std::move(onRelease); }
    bool IsHeld() const { return m_held; }

private:
    int FilterEvent(wxEvent& event) override;
    void OnTimer(wxTimerEvent& event);

    int m_holdMs;
    bool m_held = false;
    wxTimer m_timer;
    std::function<void()> m_onRelease;
    std::vector<wxWeakRef<wxWindow>> m_windows;
    // The toolkit's drawing windows held, each with a reference of its own
    // so that a window destroyed during a hold is not touched.
    std::vector<void*> m_heldSurfaces;
};
