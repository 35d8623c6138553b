// Preloaded into the window manager by the test of its pause (LD_PRELOAD):
// a window manager holds the whole display for moments of its work (openbox
// grabs the server while it takes a window under its care or reads its
// icons). Once the file that ZVN_GRAB_PROBE_MARK names is there, a thread of
// the window manager's process holds the display so too, and keeps it until
// the process goes on after a stop: a pause that stopped the window manager
// in such a moment, and left it so, would keep every program off the display.
// "<mark>.held" says that the display is held, and holds the process's id.
// The thread speaks X through xcb, which the window manager has loaded and
// which, unlike Xlib, is safe beside the window manager's own thread.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace
{
struct Cookie
{
    unsigned int sequence;
};

template <class F> F Xcb(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

char* g_mark = nullptr;
int g_goesOn[2] = {-1, -1};

void OnContinue(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_goesOn[1], &byte, 1);
    errno = saved;
}

// A round trip: what was asked before it is in force once it comes back.
void RoundTrip(void* connection)
{
    static const auto ask = Xcb<Cookie (*)(void*)>("xcb_get_input_focus");
    static const auto answer = Xcb<void* (*)(void*, Cookie, void**)>("xcb_get_input_focus_reply");
    std::free(answer(connection, ask(connection), nullptr));
}

void* Hold(void*)
{
    const std::string mark = g_mark;
    while (::access(mark.c_str(), F_OK) != 0)
        ::poll(nullptr, 0, 10);
    const auto connect = Xcb<void* (*)(const char*, int*)>("xcb_connect");
    const auto grab = Xcb<Cookie (*)(void*)>("xcb_grab_server");
    const auto ungrab = Xcb<Cookie (*)(void*)>("xcb_ungrab_server");
    const auto disconnect = Xcb<void (*)(void*)>("xcb_disconnect");
    void* const connection = connect(nullptr, nullptr);
    // Any continuation before the hold is not the one it waits for.
    char byte = 0;
    while (::read(g_goesOn[0], &byte, 1) == 1)
    {
    }
    grab(connection);
    RoundTrip(connection);
    const std::string held = std::to_string(::getpid());
    const int file = ::open((mark + ".held").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    [[maybe_unused]] const ssize_t written = ::write(file, held.data(), held.size());
    ::close(file);
    pollfd goesOn{g_goesOn[0], POLLIN, 0};
    while (::poll(&goesOn, 1, -1) != 1)
    {
    }
    ungrab(connection);
    RoundTrip(connection);
    disconnect(connection);
    return nullptr;
}

__attribute__((constructor)) void Start()
{
    const char* mark = std::getenv("ZVN_GRAB_PROBE_MARK");
    // The window manager alone, not the programs it starts.
    if (mark == nullptr || std::strcmp(program_invocation_short_name, "openbox") != 0 ||
        !Xcb<void*>("xcb_connect") || ::pipe2(g_goesOn, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_mark = ::strdup(mark);
    struct sigaction action = {};
    action.sa_handler = &OnContinue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGCONT, &action, nullptr);
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, &Hold, nullptr) == 0)
        ::pthread_detach(thread);
}
} // namespace
