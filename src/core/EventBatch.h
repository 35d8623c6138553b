// Several events for one handler queued as one: the receiving thread wakes
// once for all of them instead of once for each. On that thread the events
// are dispatched one after the other, in their order, exactly as the
// handler's queue would have dispatched them had they been queued one by one;
// events not yet dispatched when the batch is destroyed (the handler went
// away with the batch still queued) are deleted with it, records included.
#pragma once

#include <memory>
#include <vector>

#include <wx/event.h>

class EventBatch : public wxAsyncMethodCallEvent
{
public:
    using Events = std::vector<std::unique_ptr<wxEvent>>;

    // Queues the events to handler (any thread): a single event as itself,
    // several as one batch. Nothing for none.
    static void Queue(wxEvtHandler* handler, Events events);

    EventBatch(wxEvtHandler* handler, Events events);
    // A copy takes the events over, as the toolkit's copies of owning events do.
    EventBatch(const EventBatch& other);

    wxEvent* Clone() const override;
    wxEventCategory GetEventCategory() const override;
    void Execute() override;

private:
    wxEvtHandler* m_handler;
    mutable Events m_events;
};
