// PaintHold.h - draws the changes of several check results together
#pragma once

#include <chrono>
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
// once as before; only the drawing waits.
//
// The hold caps the rate of frames, it never stops them: once a hold ended,
// no new one starts until the window has drawn a frame (the toolkit's frame
// clock says so), so a result that comes before that frame cannot freeze
// the window again. A person's key, click or wheel or a menu opened ends the
// hold at once, and no hold starts for a while after it, so what they do is
// drawn without delay; a pointer movement or a new size ends the hold too.
// Where the toolkit cannot tell when a frame was drawn, nothing is held.
class PaintHold : public wxEvtHandler, private wxEventFilter
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // holdMs: the longest hold; quietMs: no hold for this long after a
    // person's input.
    PaintHold(int holdMs, int quietMs);
    ~PaintHold() override;

    // The windows whose changes are held: their top-level windows wait; a
    // window destroyed meanwhile is skipped.
    void SetWindows(const std::vector<wxWindow*>& windows);
    // Starts a hold unless one runs, the frame after the last one is still
    // to come, or a person's input came within the quiet time: drawing
    // resumes within the hold time.
    void Hold();
    // Ends a hold now (before windows are replaced, at the end).
    void Release();
    // Runs as a hold ends, before anything is drawn: work that lays the
    // whole window out again (a scroll) is done then, once.
    void SetOnRelease(std::function<void()> onRelease) { m_onRelease = std::move(onRelease); }
    bool IsHeld() const { return m_held; }
    // True from the end of a hold until the window drew its next frame (or
    // was destroyed or hidden).
    bool AwaitsFrame();
    // The time the quiet time after a person's input is measured by.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    // A top-level window's frame clock, watched from the end of a hold to
    // its next drawn frame; both held with a reference of their own.
    struct Awaited
    {
        void* surface;
        void* clock;
        unsigned long handler;
    };

    int FilterEvent(wxEvent& event) override;
    void OnTimer(wxTimerEvent& event);
    void AwaitFrame(void* surface);
    static void OnFrameDrawn(void* clock, void* self);
    void StopAwaiting(size_t index);
    void StopAwaitingAll();
    bool InQuietTime() const;

    int m_holdMs;
    std::chrono::milliseconds m_quiet;
    bool m_held = false;
    bool m_blind = false; // a frame could not be followed: no more holds
    bool m_hadInput = false;
    std::chrono::steady_clock::time_point m_inputAt;
    Clock m_clock;
    wxTimer m_timer;
    std::function<void()> m_onRelease;
    std::vector<wxWeakRef<wxWindow>> m_windows;
    // The toolkit's drawing windows held, each with a reference of its own
    // so that a window destroyed during a hold is not touched.
    std::vector<void*> m_heldSurfaces;
    std::vector<Awaited> m_awaited;
};
