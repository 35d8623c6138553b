// DialogPlacement.h - where a dialog's frame goes on the displays of today
#pragma once

#include <vector>

#include <wx/gdicmn.h>

// One display: all of it, and its work area (without the desktop's panels).
struct DisplayArea
{
    wxRect geometry;
    wxRect work;
};

// A dialog opens at the place and size it was left at, but never past the
// work area of the display it opens on: a frame larger than the work area is
// shrunk to it (never below the smallest frame the dialog's layout allows),
// then moved in as little as that takes. A place that lies on no display, or
// none at all, centres the dialog on its parent (on the work area while it
// has none on a display).
class DialogPlacement
{
public:
    // stored: the frame's place and size as stored; a place of -1 or a size
    // below 1 is unset (the size then stays current). minimum: the dialog's
    // smallest frame. centreOn: the parent's frame, empty for none.
    static wxRect Place(const wxRect& stored, const wxSize& current, const wxSize& minimum,
                        const std::vector<DisplayArea>& displays, const wxRect& centreOn);
    // The frame within the area: shrunk where larger (not below minimum),
    // then moved in; a frame still larger keeps its top-left corner (and so
    // its title bar) on the area.
    static wxRect Within(const wxRect& frame, const wxSize& minimum, const wxRect& area);
    // The work area a frame belongs to: that of the display holding its
    // top-left corner, else of the one it overlaps most, else of the first;
    // empty without displays.
    static wxRect WorkAreaOf(const wxRect& frame, const std::vector<DisplayArea>& displays);
    static bool OnADisplay(const wxPoint& point, const std::vector<DisplayArea>& displays);
};
