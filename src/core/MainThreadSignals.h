// The process's own signals (a child program's end, the end of the session)
// are handled on the main thread alone. The toolkit's handler wakes its event
// loop through a pipe and an "is empty" flag that it reads and sets without a
// lock: run on two threads at once (two children ending together, each
// signal taken by another thread) it wrote the pipe twice, which the toolkit
// asserts on, or left the flag set over an empty pipe, after which no signal
// woke the loop again (children never reaped, SIGTERM unheard). The main
// thread takes one signal at a time: a signal's handler runs with that
// signal blocked.
//
// A thread starts with the signal mask of the thread that creates it. In
// the program every thread, whoever creates it, is created while a
// ForNewThreads lives (the executable's pthread_create, ThreadCreation.cpp);
// the project's own threads are created so also where that is not linked
// (the test programs):
//
//   const MainThreadSignals::ForNewThreads held;
//   thread->Create();
#pragma once

#include <csignal>
#include <thread>
#include <utility>

namespace MainThreadSignals
{
// The signals left to the main thread.
sigset_t Signals();

// Blocks the signals in the calling thread for its lifetime, so that the
// threads it creates meanwhile never take them; restores the mask after.
class ForNewThreads
{
public:
    ForNewThreads();
    ~ForNewThreads();
    ForNewThreads(const ForNewThreads&) = delete;
    ForNewThreads& operator=(const ForNewThreads&) = delete;

private:
    sigset_t m_previous;
    bool m_changed = false;
};

// Programs forked from any thread begin with the signal mask the calling
// thread had when this was called, not the blocked one of the thread that
// forks: a child of a worker or of a library's thread would otherwise
// ignore SIGTERM and Ctrl+C. Called once, on the main thread before other
// threads exist. (A program started through posix_spawn or vfork takes the
// starting thread's mask all the same; the programs the application starts
// begin with none blocked, see ProgramStart.)
void OpenInChildren();

// A thread started that way.
template <typename Function> std::thread NewThread(Function&& function)
{
    const ForNewThreads mainThreadOnly;
    return std::thread(std::forward<Function>(function));
}
} // namespace MainThreadSignals
