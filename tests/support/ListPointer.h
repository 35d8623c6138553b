// The pointer moved through the display onto a list or off it, as a
// person's hand moves it; done once the list, or one of its inner windows
// where the rows are drawn, had the pointer's event. A list follows its
// checked rows only while no pointer rests on it.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// The pointer to the point on the list; false when the list saw no motion.
bool MovePointerOnto(wxWindow* list, const wxPoint& at);
// The pointer to the point off the list, or off its rows onto its scroll bar
// (which lies over their right edge); false when it was on the list and the
// list saw it not leave.
bool MovePointerOff(wxWindow* list, const wxPoint& to);
