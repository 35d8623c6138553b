// PendingEventPass.h - spares the idle pass that an event queued by a
// running handler would ask for
#pragma once

class wxEventLoopBase;

// Every event queued asks the toolkit for an idle pass, one that handles the
// queued events and then sends the idle events. An event queued by a handler
// while the application's loop over its queued events runs needs none: that
// loop handles it too, and the idle events follow it in the same pass (a loop
// that stops short, its time up, asks for the next pass itself). During a batch each result queued
// such events, and the pass each asked for, run after the work was done,
// cost about as much as the pass that did it. The application marks the loop
// over its queued events while it runs.
class PendingEventPass
{
public:
    PendingEventPass();
    ~PendingEventPass();
    PendingEventPass(const PendingEventPass&) = delete;
    PendingEventPass& operator=(const PendingEventPass&) = delete;

    // True when a wake-up asked for now is done by the marked loop anyway:
    // asked on the main thread, inside the marked loop, from the event loop
    // that ran it. Not in a loop started meanwhile (a dialog's), which runs
    // passes of its own, nor while the toolkit yields (it may hold events
    // back for a later pass), nor where no event loop was active.
    static bool Covers();

private:
    bool m_main;
    wxEventLoopBase* m_outer = nullptr;
    static wxEventLoopBase* s_loop;
};
