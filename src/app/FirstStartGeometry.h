// Where the main window opens when no geometry of it is stored yet: large
// enough for the menus, the toolbar and about fifteen rows of items, within
// the screen's work area and centred in it.
#pragma once

#include <wx/gdicmn.h>

// The first-start rectangle in a work area: 800 x 600 pixels, or the work
// area where that is smaller, but never below the window's minimum size.
wxRect FirstStartRect(const wxRect& workArea, const wxSize& minimum);
