// SIGTERM and SIGHUP are how a Linux session, or a user, asks a program to
// end; SIGINT (Ctrl+C in its terminal) asks the same. The first one starts the program's orderly end from its
// event loop. Should that end not finish (or not even start, the program being stuck), a second one ends the
// process a few seconds later at the latest, whatever the program is doing then: a process that ignores an
// insistent end would also keep its single-instance lock.
#pragma once

class wxApp;

namespace EndSignals
{
// Seconds the orderly end still has after the second signal.
constexpr unsigned kGraceSeconds = 3;

// Installs the handling of SIGTERM, SIGHUP and SIGINT (GUI thread, once the
// application object runs); handler is called from the event loop for each
// signal, the toolkit's way.
void Install(wxApp& app, void (*handler)(int signal));
} // namespace EndSignals
