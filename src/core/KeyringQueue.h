// Calls of the desktop keyring, run one at a time and in the order they were
// posted, on a thread of their own. A keyring may take long, ask a person to
// unlock it, or never answer (one that the session starts on demand and that
// does not come up): the window's thread, the settings store's lock and the
// program's end never wait for it. The thread lives as long as the process,
// so a call that never returns holds nothing but that thread; a call keeps
// alive what it uses (shared pointers), and never the settings store itself.
#pragma once

#include <functional>

namespace KeyringQueue
{
// Any thread; returns at once.
void Post(std::function<void()> call);

// Hands the call to the window's thread (the toolkit's event loop): an
// answer for a window. Dropped once the program's event loop has ended; the
// call owns nothing that only the window's thread may copy or destroy.
void ToWindow(std::function<void()> call);
// The application ends (its OnExit, on the window's thread): calls handed
// over later are dropped, since the application object is about to go.
void WindowEnds();
} // namespace KeyringQueue
