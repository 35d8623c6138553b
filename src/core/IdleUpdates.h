// Which windows the toolkit asks for their state after every wake-up of the
// event loop. By default every shown window sends an update event of its
// own, which climbs to its top-level window and runs through all of that
// window's handlers, several times per pass for a tool bar: the program
// needs them only from the few windows marked here. Menus are asked when
// they open, whatever is marked.
//
//   IdleUpdates::AskMarkedWindowsOnly();     // once, at program start
//   IdleUpdates::Mark(frame);                // the frame and its tools
//   IdleUpdates::MarkFindButtons(findDialog); // right after creating it
#pragma once

class wxFindReplaceDialog;
class wxWindow;

namespace IdleUpdates
{
// From now on only marked windows are asked at idle time.
void AskMarkedWindowsOnly();
// The window is asked for its own state at idle time (a frame's tool bar
// with it, one request per tool).
void Mark(wxWindow& window);
// The find dialog's Find and Replace buttons keep following its search
// text: the dialog enables them for a text only, at idle time.
void MarkFindButtons(wxFindReplaceDialog& dialog);
} // namespace IdleUpdates
