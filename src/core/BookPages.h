// What the toolkit needs from a window with notebooks so that it stays
// quiet (no warnings or critical messages on standard error).
#pragma once

class wxWindow;

// Lays out every page of every notebook inside window at least at the page's
// own minimum size, outer notebooks first. Called once the window's layout
// is set and before it is first shown: the toolkit places the controls of a
// page with the sizes they have when the window appears, and a page not yet
// laid out would put its notebooks and scrolled controls at zero size.
void LayOutBookPages(wxWindow* window);
