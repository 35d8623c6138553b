/*
 * Keeps a copy of the command events a test's handler gets, and names the engine's event types.
 * Events posted from elsewhere wait in the handler's queue until the event loop or a reading
 * method runs them through ProcessEvent(), which appends to m_events. Reading and clearing both
 * empty that queue first, so neither depends on the loop having run.
 */
#include "EventRecorder.h"

#include "ZVNEventBase.h"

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
    // Queued events are taken in before the list is emptied; otherwise they would turn up after
    // the clear.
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
            // The lock covers this look alone, so that other threads can post while the event is
            // handled.
            wxCriticalSectionLocker lock(m_pendingEventsLock);
            if (m_pendingEvents == nullptr || m_pendingEvents->IsEmpty())
                return;
        }
        ProcessPendingEvents();
    }
}

bool EventRecorder::ProcessEvent(wxEvent& event)
{
    // A command event ends here and counts as handled; other kinds take the handler's normal way.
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

namespace
{
struct NamedType
{
    // A pointer, because the types get their numbers during start-up, perhaps after this table is
    // built.
    const wxEventTypeTag<wxCommandEvent>* type;
    const char* name;
};

// The engine's notification events towards the main window.
const NamedType kEngineEvents[] = {
    {&zvnEVT_DOWNLOAD_PROGRESS, "DownloadProgress"},
    {&zvnEVT_DOWNLOAD_DEBUG, "DownloadDebug"},
    {&zvnEVT_FILE_IO_ERROR, "FileIOError"},
    {&zvnEVT_UPDATES, "Updates"},
    {&zvnEVT_EMPTY_HEADER_DATE, "EmptyHeaderDate"},
    {&zvnEVT_EMPTY_HEADER_SIZE, "EmptyHeaderSize"},
    {&zvnEVT_EMPTY_CONTENT, "EmptyContent"},
    {&zvnEVT_CRC_INVALID, "CrcInvalid"},
    {&zvnEVT_INTERPRETER_ERROR, "InterpreterError"},
    {&zvnEVT_CONTENT_SIZE, "ContentSize"},
    {&zvnEVT_STATE_CHANGED, "StateChanged"},
    {&zvnEVT_SIZE_CHANGED, "SizeChanged"},
    {&zvnEVT_JOB_STARTED, "JobStarted"},
    {&zvnEVT_JOB_REPORT, "JobReport"},
    {&zvnEVT_JOBS_DONE, "JobsDone"},
};
} // namespace

std::vector<wxEventType> EngineEventTypes()
{
    std::vector<wxEventType> types;
    for (const NamedType& t : kEngineEvents)
        types.push_back(*t.type);
    return types;
}

wxString EngineEventName(wxEventType type)
{
    for (const NamedType& t : kEngineEvents)
        if (static_cast<wxEventType>(*t.type) == type)
            return t.name;
    // A type outside the table keeps its number: 12345 gives "event 12345".
    return wxString::Format("event %d", static_cast<int>(type));
}
