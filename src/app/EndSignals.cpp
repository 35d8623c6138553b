#include "EndSignals.h"

#include <csignal>
#include <unistd.h>

#include <wx/app.h>

#include "MainThreadSignals.h"

namespace
{
// Ctrl+C in the terminal that started the program asks for the same end.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The end signals the process was started with ignored, looked at before
// main(), before anything of the program or its libraries sets a handler.
sigset_t IgnoredNow()
{
    sigset_t ignored;
    sigemptyset(&ignored);
    for (int signal : kEndSignals)
    {
        struct sigaction now = {};
        if (sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
            now.sa_handler == SIG_IGN)
            sigaddset(&ignored, signal);
    }
    return ignored;
}
const sigset_t g_ignoredAtStart = IgnoredNow();

// Whether the program takes the signal: SIGTERM always.
bool Taken(int signal)
{
    return signal == SIGTERM || !sigismember(&g_ignoredAtStart, signal);
}

// The toolkit's own handler, which wakes its event loop.
struct sigaction g_toolkit;
// One count for all of them: the second end signal, whichever it is.
volatile sig_atomic_t g_received = 0;

extern "C" void OnEndSignal(int signal, siginfo_t* info, void* context)
{
    // Only async-signal-safe calls here. The alarm's default action ends
    // the process.
    if (g_received++ == 1)
        alarm(EndSignals::kGraceSeconds);
    if (g_toolkit.sa_flags & SA_SIGINFO)
        g_toolkit.sa_sigaction(signal, info, context);
    else if (g_toolkit.sa_handler != SIG_DFL && g_toolkit.sa_handler != SIG_IGN)
        g_toolkit.sa_handler(signal);
}
} // namespace

namespace EndSignals
{
void Install(wxApp& app, void (*handler)(int signal))
{
    std::signal(SIGALRM, SIG_DFL);
    for (int signal : kEndSignals)
    {
        if (!Taken(signal))
            continue;
        app.SetSignalHandler(signal, handler);
        // The toolkit installs the same handler for every signal.
        sigaction(signal, nullptr, &g_toolkit);
    }
    struct sigaction own = {};
    own.sa_sigaction = &OnEndSignal;
    own.sa_flags = SA_SIGINFO | (g_toolkit.sa_flags & SA_RESTART);
    // The signals share the count: one handler at a time. A child's end
    // waits too: the toolkit's handler of it, run inside this one between
    // its check of the wake-up pipe and its write, would write it twice.
    own.sa_mask = MainThreadSignals::Signals();
    for (int signal : kEndSignals)
        if (Taken(signal))
            sigaction(signal, &own, nullptr);
}
} // namespace EndSignals
