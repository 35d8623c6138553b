// PointerOnWindow.h - whether the display's pointer rests on a window
#pragma once

class wxWindow;

// True while the pointer is on the window or on any part the toolkit adds to
// it (its scroll bars, a list's header and rows), with no other window above
// it there. Taken from the toolkit's own record of the window under the
// pointer, not from the window's pointer events: it tells none for a scroll
// bar, and no leave for a pointer moved off at once after a click.
bool IsPointerOnWindow(const wxWindow* window);
