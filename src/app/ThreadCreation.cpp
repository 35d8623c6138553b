// Every thread of the process starts with the signals that the main thread
// alone takes (MainThreadSignals) blocked, whoever creates it: the program's
// own workers and the threads the libraries start alike (GLib's D-Bus thread
// and thread pools, the workers of GIO, GTK, libcurl and the sound server's
// client). A thread starts with the signal mask of the thread that creates
// it, and the libraries create theirs from the main thread, whose mask is
// open; a signal of the whole process taken by such a thread ran the
// toolkit's handler there, beside the main thread (see MainThreadSignals.h).
//
// The program's own pthread_create comes before the C library's for every
// library of the process (the executable is searched first), so each thread
// is created with the signals blocked in the creating thread for the call's
// time, whoever asks for it. Only the executable holds this, not the
// libraries that the test programs link.
//
// The other way round, the main thread keeping them blocked but while it
// waits in its poll, would hand the blocked mask on to every program it
// starts through posix_spawn (GLib's way of starting programs, the browser
// among them), and leave a main thread stuck outside its poll deaf to a
// second SIGTERM and to Ctrl+C.
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

#include "MainThreadSignals.h"

namespace
{
// Before main(), while the main thread is the only one: the programs forked
// from the other threads start with the main thread's open mask.
const bool g_childrenOpen = (MainThreadSignals::OpenInChildren(), true);
} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    // The C library's, or a sanitizer's in front of it.
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (create == nullptr)
        return EAGAIN;
    const MainThreadSignals::ForNewThreads mainThreadOnly;
    return create(thread, attributes, start, argument);
}
