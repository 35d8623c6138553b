// DialogPlacement.cpp - where a dialog's frame goes on the displays of today
#include "DialogPlacement.h"

#include <algorithm>

namespace
{
// The offset that brings [start, start + extent) into [from, from + room):
// the far edge first, so that the near edge wins where it does not fit.
int Into(int start, int extent, int from, int room)
{
    // In a room from 0 to 1920, an extent of 400 starting at 1800 moves to 1520; an extent of 2500
    // would get -580 and is held at 0.
    return std::max(from, std::min(start, from + room - extent));
}
} // namespace

bool DialogPlacement::OnADisplay(const wxPoint& point, const std::vector<DisplayArea>& displays)
{
    return std::any_of(displays.begin(), displays.end(),
                       [&](const DisplayArea& display) { return display.geometry.Contains(point); });
}

// The display holding the frame's top-left corner wins, even if most of the frame lies on another;
// otherwise the largest overlap decides. With no displays the result is empty, which Within takes
// as no limit.
wxRect DialogPlacement::WorkAreaOf(const wxRect& frame, const std::vector<DisplayArea>& displays)
{
    if (displays.empty())
        return wxRect();
    for (const DisplayArea& display : displays)
        if (display.geometry.Contains(frame.GetTopLeft()))
            return display.work;
    // A frame that overlaps no display ends up with this first one.
    const DisplayArea* best = &displays.front();
    long bestOverlap = 0;
    for (const DisplayArea& display : displays)
    {
        const wxRect overlap = display.geometry.Intersect(frame);
        const long area = overlap.IsEmpty() ? 0 : static_cast<long>(overlap.width) * overlap.height;
        if (area > bestOverlap)
        {
            bestOverlap = area;
            best = &display;
        }
    }
    return best->work;
}

wxRect DialogPlacement::Within(const wxRect& frame, const wxSize& minimum, const wxRect& area)
{
    if (area.IsEmpty())
        return frame;
    wxRect within = frame;
    // The minimum beats the area: with 800 of room and a minimum of 900 the width is 900 and
    // sticks out on the right. The size is settled before the position, since Into needs the final
    // extent.
    within.width = std::max(std::min(frame.width, area.width), minimum.x);
    within.height = std::max(std::min(frame.height, area.height), minimum.y);
    within.x = Into(frame.x, within.width, area.x, area.width);
    within.y = Into(frame.y, within.height, area.y, area.height);
    return within;
}

wxRect DialogPlacement::Place(const wxRect& stored, const wxSize& current, const wxSize& minimum,
                              const std::vector<DisplayArea>& displays, const wxRect& centreOn)
{
    wxRect frame(stored.GetPosition(), current);
    if (stored.width >= 1)
        frame.width = stored.width;
    if (stored.height >= 1)
        frame.height = stored.height;
    frame.width = std::max(frame.width, minimum.x);
    frame.height = std::max(frame.height, minimum.y);
    // A -1 in either coordinate counts as no stored position, and so does a corner on no display,
    // as after one was unplugged.
    const bool placed = stored.x != -1 && stored.y != -1 && OnADisplay(stored.GetTopLeft(), displays);
    if (!placed)
    {
        // A parent on no display is no place to open at.
        const wxPoint middle = centreOn.GetTopLeft() + centreOn.GetSize() / 2;
        const bool onParent = !centreOn.IsEmpty() && OnADisplay(middle, displays);
        // The 1 by 1 rectangle lets the parent's middle, not its corner, choose the display.
        const wxRect area = onParent           ? WorkAreaOf(wxRect(middle, wxSize(1, 1)), displays)
                            : displays.empty() ? wxRect()
                                               : displays.front().work;
        const wxRect& on = onParent ? centreOn : area;
        frame.SetPosition(
            wxPoint(on.x + (on.width - frame.width) / 2, on.y + (on.height - frame.height) / 2));
        // Centring on a parent near an edge can put the frame partly outside, so it is still moved
        // in.
        return Within(frame, minimum, area);
    }
    return Within(frame, minimum, WorkAreaOf(frame, displays));
}
