// SIGTERM and SIGHUP are how a Linux session, or a user, asks a program to
// end; SIGINT (Ctrl+C in its terminal) asks the same. The first one starts
// the program's orderly end from its event loop. Should that end not finish
// (or not even start, the program being stuck), a second one ends the
// process a few seconds later at the latest, whatever the program is doing
// then: a process that ignores an insistent end would also keep its
// single-instance lock. The second is any of the three: SIGTERM after
// Ctrl+C counts too.
//
// SIGHUP and SIGINT that the program was started with ignored stay ignored,
// as shells and other long-running programs keep them: `nohup` ignores
// SIGHUP so that closing the terminal leaves the program running, and a
// shell script starts its background jobs with SIGINT ignored so that
// Ctrl+C ends the script alone. SIGTERM is always taken: the end of the
// session still ends the program in order.
#pragma once

class wxApp;

namespace EndSignals
{
// Seconds the orderly end still has after the second signal.
constexpr unsigned kGraceSeconds = 3;

// Installs the handling of SIGTERM, and of SIGHUP and SIGINT unless the
// process was started with them ignored (GUI thread, once the application
// object runs); handler is called from the event loop for each signal, the
// toolkit's way.
void Install(wxApp& app, void (*handler)(int signal));
} // namespace EndSignals
