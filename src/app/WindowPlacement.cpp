// WindowPlacement.cpp - when a window is put at its stored place and size
#include "WindowPlacement.h"

WindowPlacement::WindowPlacement(const wxRect& stored) : m_stored(stored) {}

WindowPlacement::Step WindowPlacement::Observe(bool shownFramed, const wxRect& outer, bool announced,
                                               bool reported)
{
    // Hidden, minimised or not yet framed, the window's geometry is not the
    // one a person sees.
    if (!shownFramed || m_held)
        return Step::None;
    // The window's geometry as the place that, asked for, puts it there: a
    // window manager that does not announce its frame puts the window as far
    // off the place asked for as it did the last time.
    const auto asAsked = [&]
    { return announced ? outer : wxRect(outer.GetPosition() - m_answerShift, outer.GetSize()); };
    if (!m_placed)
    {
        const bool atStored = AtStored(asAsked());
        // Until the window manager reports a geometry after a request, the
        // window shows what it had before it.
        if (!atStored && m_requests > 0 && !reported)
            return Step::None;
        if (!atStored && m_requests < kMaxRequests && (announced || m_requests == 0))
        {
            ++m_requests;
            m_asked =
                wxPoint(m_stored.x == -1 ? outer.x : m_stored.x, m_stored.y == -1 ? outer.y : m_stored.y);
            return Step::Place;
        }
        if (!announced && m_requests > 0)
            m_answerShift = outer.GetPosition() - m_asked;
        m_placed = true;
    }
    m_onScreen = asAsked();
    m_seen = true;
    return Step::None;
}

void WindowPlacement::Settle()
{
    m_placed = true;
}

void WindowPlacement::PlaceAgain()
{
    if (!m_placed || !m_seen)
        return;
    m_stored = m_onScreen;
    m_placed = false;
    m_requests = 0;
}

bool WindowPlacement::LastOnScreen(wxRect& outer) const
{
    if (!m_seen)
        return false;
    outer = m_onScreen;
    return true;
}

bool WindowPlacement::AtStored(const wxRect& outer) const
{
    // Without a stored size the window keeps the one it was given.
    const bool size = m_stored.width <= 0 || m_stored.height <= 0 || outer.GetSize() == m_stored.GetSize();
    return size && (m_stored.x == -1 || outer.x == m_stored.x) && (m_stored.y == -1 || outer.y == m_stored.y);
}
