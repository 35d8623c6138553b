// What the program has open right now that runs an event loop of its own:
// modal windows (dialogs, message boxes and choosers, as the toolkit's modal
// hook reports them), pop-up menus and drags. An orderly end of the program
// (kill file, end of the session, quit) ends them first: the handler that
// opened one goes on once it returns and must still find its own window
// alive. So they are ended one at a time, innermost first, and the end goes
// on only when none is left.
//
//   ModalWindows::Track();                                // once, at start-up
//   ModalWindows::PopupMenu(window, menu, position);      // instead of window.PopupMenu
//   ModalWindows::EndAllThen([frame] { frame->Close(); }); // the orderly end
#pragma once

#include <functional>

class wxDialog;
class wxDropSource;
class wxMenu;
class wxPoint;
class wxWindow;

namespace ModalWindows
{
// Starts following the modal windows (GUI thread, the toolkit running);
// later calls do nothing.
void Track();

// Whether a modal window, a pop-up menu or a drag is open.
bool AnyOpen();
// Whether a modal window is open (an open pop-up menu or drag alone does
// not count).
bool DialogOpen();
// The innermost modal window open (a message box or a chooser among them),
// or null.
wxDialog* InnermostDialog();

// With nothing open, calls then() at once. Otherwise ends what is open,
// innermost first, each as if the user had cancelled it (a question is
// answered neither Yes nor No, a pop-up menu dismissed, a drag given up),
// one more as soon as the handler of the one before has returned, also
// those opened meanwhile; then() is called from the event loop once none is
// left. A window that runs a transfer or a nested loop of its own ends when
// that is over. A later call before then() ran replaces then().
void EndAllThen(std::function<void()> then);

// The toolkit's pop-up menu on the window at pos (window coordinates;
// wxDefaultPosition: at the pointer), followed while it is open. Its
// commands reach the window as wxEVT_MENU.
void PopupMenu(wxWindow& window, wxMenu& menu, const wxPoint& pos);
// The toolkit's drag loop of the source (flags: wxDrag_*), followed while
// it runs; returns the wxDragResult.
int DoDragDrop(wxDropSource& source, int flags);
} // namespace ModalWindows
