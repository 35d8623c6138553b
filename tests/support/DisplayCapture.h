// Pictures of an area of the virtual display, read through a connection of
// their own: open menus are windows of their own that a copy of one window
// misses, and a copy through the toolkit's connection stops its painting.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

// Saves the area of the screen as <screenshot folder>/<name>.png; true when
// saved.
bool SaveDisplayArea(const wxRect& area, const wxString& name);
