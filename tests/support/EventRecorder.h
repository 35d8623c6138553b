// A receiver that records every command event queued or sent to it (type,
// String, Int, ExtraLong), in order, for tests of code that posts the
// program's events to a parent handler.
//
//   EventRecorder sink;
//   DoSomething(&sink);
//   ASSERT_EQ(1u, sink.OfType(zvnEVT_EMPTY_CONTENT).size());
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/string.h>

struct RecordedEvent
{
    wxEventType type = wxEVT_NULL;
    wxString text;
    int number = 0;
    long extraLong = 0;
};

class EventRecorder : public wxEvtHandler
{
public:
    // Everything received so far; events still queued are handled first.
    const std::vector<RecordedEvent>& Events();
    std::vector<RecordedEvent> OfType(wxEventType type);
    // The types in the order received.
    std::vector<wxEventType> Types();
    void Clear();

    bool ProcessEvent(wxEvent& event) override;

private:
    void HandleQueued();

    std::vector<RecordedEvent> m_events;
};

// The name of one of the engine's notification events towards the main
// window ("JobReport", ...), or "event <number>" for any other type.
wxString EngineEventName(wxEventType type);
// Those notification events, in a fixed order.
std::vector<wxEventType> EngineEventTypes();
