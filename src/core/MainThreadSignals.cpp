#include "MainThreadSignals.h"

#include <pthread.h>

namespace MainThreadSignals
{
sigset_t Signals()
{
    sigset_t signals;
    sigemptyset(&signals);
    // Those sent to the process as a whole; a signal that a thread's own
    // action causes (SIGPIPE, SIGSEGV) goes to that thread and stays open.
    for (int signal : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2})
        sigaddset(&signals, signal);
    return signals;
}

namespace
{
sigset_t g_childMask;

// In the child, right after fork(): only calls safe there.
void OpenChildMask()
{
    pthread_sigmask(SIG_SETMASK, &g_childMask, nullptr);
}
} // namespace

void OpenInChildren()
{
    static bool registered = false;
    if (registered)
        return;
    registered = pthread_sigmask(SIG_BLOCK, nullptr, &g_childMask) == 0 &&
                 pthread_atfork(nullptr, nullptr, &OpenChildMask) == 0;
}

ForNewThreads::ForNewThreads()
{
    const sigset_t signals = Signals();
    m_changed = pthread_sigmask(SIG_BLOCK, &signals, &m_previous) == 0;
}

ForNewThreads::~ForNewThreads()
{
    if (m_changed)
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
} // namespace MainThreadSignals
