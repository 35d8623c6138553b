// The program's modal windows open right now (dialogs, message boxes and
// choosers, as the toolkit's modal hook reports them), so that an orderly
// end of the program (kill file, end of the session, quit) can end them
// first. The handler that opened such a window goes on once it returns and
// must still find its own window alive; so the windows are ended one at a
// time, innermost first, and the end goes on only when none is left.
//
//   ModalWindows::Track();                                // once, at start-up
//   ModalWindows::EndAllThen([frame] { frame->Close(); }); // the orderly end
#pragma once

#include <functional>

namespace ModalWindows
{
// Starts following the modal windows (GUI thread, the toolkit running);
// later calls do nothing.
void Track();

// Whether a modal window is open.
bool AnyOpen();

// With no modal window open, calls then() at once. Otherwise ends them,
// innermost first, each as if the user had cancelled it (a question is
// answered neither Yes nor No), one more as soon as the handler of the one
// before has returned, also those opened meanwhile; then() is called from
// the event loop once none is left. A window that runs a transfer or a
// nested loop of its own ends when that is over. A later call before then()
// ran replaces then().
void EndAllThen(std::function<void()> then);
} // namespace ModalWindows
