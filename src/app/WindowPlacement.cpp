// WindowPlacement.cpp - when a window is put at its stored place and size
#include "WindowPlacement.h"

WindowPlacement::WindowPlacement(const wxRect& stored) : m_stored(stored) {}

WindowPlacement::Step WindowPlacement::Observe(bool shownFramed, const wxRect& outer, bool announced,
                                               bool reported)
{
    // Hidden, minimised or not yet framed, the window's geometry is not the
    // one a person sees.
    if (!shownFramed)
        return Step::None;
    if (!m_placed)
    {
        const bool atStored = AtStored(outer);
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
    m_onScreen = outer;
    if (!announced)
        m_onScreen.Offset(-m_answerShift);
    m_seen = true;
    return Step::None;
}

void WindowPlacement::Settle()
{
    m_placed = true;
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
