#include "EventBatch.h"

#include <utility>

void EventBatch::Queue(wxEvtHandler* handler, Events events)
{
    if (handler == nullptr || events.empty())
        return;
    if (events.size() == 1)
        handler->QueueEvent(events.front().release());
    else
        handler->QueueEvent(new EventBatch(handler, std::move(events)));
}

EventBatch::EventBatch(wxEvtHandler* handler, Events events)
    : wxAsyncMethodCallEvent(handler), m_handler(handler), m_events(std::move(events))
{
}

EventBatch::EventBatch(const EventBatch& other)
    : wxAsyncMethodCallEvent(other), m_handler(other.m_handler), m_events(std::move(other.m_events))
{
}

wxEvent* EventBatch::Clone() const
{
    return new EventBatch(*this);
}

wxEventCategory EventBatch::GetEventCategory() const
{
    // Held back or let through while the toolkit yields as its events would be.
    return m_events.empty() ? wxAsyncMethodCallEvent::GetEventCategory()
                            : m_events.front()->GetEventCategory();
}

void EventBatch::Execute()
{
    // Each event is deleted once handled, as the handler's own queue does.
    for (std::unique_ptr<wxEvent>& event : m_events)
    {
        std::unique_ptr<wxEvent> current = std::move(event);
        m_handler->ProcessEvent(*current);
    }
    m_events.clear();
}
