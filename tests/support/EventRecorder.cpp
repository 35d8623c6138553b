#include "EventRecorder.h"

const std::vector<RecordedEvent>& EventRecorder::Events()
{
    HandleQueued();
    return m_events;
}

std::vector<RecordedEvent> EventRecorder::OfType(wxEventType type)
{
    std::vector<RecordedEvent> result;
    for (const RecordedEvent& event : Events())
        if (event.type == type)
            result.push_back(event);
    return result;
}

std::vector<wxEventType> EventRecorder::Types()
{
    std::vector<wxEventType> result;
    for (const RecordedEvent& event : Events())
        result.push_back(event.type);
    return result;
}

void EventRecorder::Clear()
{
    HandleQueued();
    m_events.clear();
}

void EventRecorder::HandleQueued()
{
    // The toolkit takes one queued event per call, and asserts when asked to
    // process an empty queue.
    for (;;)
    {
        {
            wxCriticalSectionLocker lock(m_pendingEventsLock);
            if (m_pendingEvents == nullptr || m_pendingEvents->IsEmpty())
                return;
        }
        ProcessPendingEvents();
    }
}

bool EventRecorder::ProcessEvent(wxEvent& event)
{
    if (auto* command = dynamic_cast<wxCommandEvent*>(&event))
    {
        RecordedEvent record;
        record.type = command->GetEventType();
        record.text = command->GetString();
        record.number = command->GetInt();
        record.extraLong = command->GetExtraLong();
        m_events.push_back(record);
        return true;
    }
    return wxEvtHandler::ProcessEvent(event);
}
