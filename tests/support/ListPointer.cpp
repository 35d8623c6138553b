// The pointer moved onto a list or off it through the display.
#include "ListPointer.h"

#include <wx/eventfilter.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "DisplaySettle.h"
#include "EventPump.h"
#include "TestLimits.h"

namespace
{
// Counts the pointer's events of one kind on the list or its inner windows.
class PointerEvents : public wxEventFilter
{
public:
    PointerEvents(wxWindow* list, wxEventType type) : m_list(list), m_type(type)
    {
        // The filter sees events from here until the destructor, so the object has to outlive the
        // wait.
        wxEvtHandler::AddFilter(this);
    }
    ~PointerEvents() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        // Null for an event whose object is no window. Of the inner windows, only direct children
        // of the list count.
        const wxWindow* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (event.GetEventType() == m_type && window != nullptr &&
            (window == m_list || window->GetParent() == m_list))
            ++count;
        // Lets the event go on to its usual handlers.
        return Event_Skip;
    }
    int count = 0;

private:
    wxWindow* m_list;
    wxEventType m_type;
};

bool MoveAndAwait(wxWindow* list, const wxPoint& at, wxEventType awaited)
{
    // In place before the pointer moves, so the first event cannot be missed.
    PointerEvents seen(list, awaited);
    wxUIActionSimulator().MouseMove(at);
    const bool had = PumpUntil(
        [&seen]
        {
            SettleDisplay();
            return seen.count > 0;
        },
        kEffectMs);
    PumpPending();
    return had;
}
} // namespace

bool MovePointerOnto(wxWindow* list, const wxPoint& at)
{
    return MoveAndAwait(list, at, wxEVT_MOTION);
}

bool MovePointerOff(wxWindow* list, const wxPoint& to)
{
    // A leave event comes only if the pointer was on the list; otherwise the wait would run to its
    // time-out, so the move alone is enough.
    if (list->GetScreenRect().Contains(wxGetMousePosition()))
        return MoveAndAwait(list, to, wxEVT_LEAVE_WINDOW);
    wxUIActionSimulator().MouseMove(to);
    SettleDisplay();
    PumpPending();
    return true;
}
