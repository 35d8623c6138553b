// Preloaded into the real program by its session tests (LD_PRELOAD): notes
// each call of the session connection's library (libSM/libICE) that opens a
// connection, reads its messages, answers or closes it, with the thread it
// came from: "SmcOpenConnection main" on the main thread (the window's),
// "SmcOpenConnection other" on any other. The toolkit's own calls count as
// well as the program's: the file that ZVN_SESSION_PROBE_FILE names gets a
// line before each call is passed on, for the first thousand calls of each
// function (a session manager that floods the connection makes a read per
// message).
//
// On SIGUSR2 it asks the program's toolkit traits for the desktop's name on
// the main thread, from the program's event loop, as the toolkit itself
// asks them (its MIME types, its browser start, its platform information),
// and notes "desktop <name>": the toolkit's own traits would ask the
// session manager for it there.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include <glib-unix.h>
#include <wx/app.h>
#include <wx/apptrait.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

namespace
{
constexpr int kNotedCalls = 1000;

void Note(const char* function, std::atomic<int>& calls)
{
    const char* file = std::getenv("ZVN_SESSION_PROBE_FILE");
    if (file == nullptr || calls++ >= kNotedCalls)
        return;
    char line[128];
    const bool main = syscall(SYS_gettid) == getpid();
    const size_t length = std::strlen(function);
    if (length + 8 > sizeof line)
        return;
    std::memcpy(line, function, length);
    std::memcpy(line + length, main ? " main\n" : " other\n", main ? 6 : 7);
    // One write of a short line: whole beside the other threads' lines.
    const int out = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out >= 0)
    {
        (void)!write(out, line, length + (main ? 6 : 7));
        close(out);
    }
}

// A whole line of the probe's file.
void NoteLine(const std::string& line)
{
    const char* file = std::getenv("ZVN_SESSION_PROBE_FILE");
    if (file == nullptr)
        return;
    const int out = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out >= 0)
    {
        (void)!write(out, line.data(), line.size());
        close(out);
    }
}

gboolean AskForTheDesktop(gpointer)
{
    wxAppTraits* const traits = wxAppConsoleBase::GetTraitsIfExists();
    NoteLine("desktop " +
             (traits != nullptr ? traits->GetDesktopEnvironment().utf8_string() : "(no traits)") + "\n");
    return G_SOURCE_CONTINUE;
}

// Before the program's main(): the signal's source belongs to the main
// loop the toolkit runs.
__attribute__((constructor)) void ListenForTheDesktopQuestion()
{
    if (std::getenv("ZVN_SESSION_PROBE_FILE") != nullptr)
        g_unix_signal_add(SIGUSR2, &AskForTheDesktop, nullptr);
}

template <typename Function> Function Real(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" SmcConn SmcOpenConnection(char* networkIds, SmPointer context, int major, int minor,
                                     unsigned long mask, SmcCallbacks* callbacks, const char* previousId,
                                     char** clientId, int errorLength, char* error)
{
    static std::atomic<int> calls{0};
    Note("SmcOpenConnection", calls);
    static const auto real = Real<SmcConn (*)(char*, SmPointer, int, int, unsigned long, SmcCallbacks*,
                                              const char*, char**, int, char*)>("SmcOpenConnection");
    return real(networkIds, context, major, minor, mask, callbacks, previousId, clientId, errorLength, error);
}

extern "C" IceProcessMessagesStatus IceProcessMessages(IceConn connection, IceReplyWaitInfo* wait,
                                                       Bool* replyReady)
{
    static std::atomic<int> calls{0};
    Note("IceProcessMessages", calls);
    static const auto real =
        Real<IceProcessMessagesStatus (*)(IceConn, IceReplyWaitInfo*, Bool*)>("IceProcessMessages");
    return real(connection, wait, replyReady);
}

extern "C" void SmcSaveYourselfDone(SmcConn connection, Bool success)
{
    static std::atomic<int> calls{0};
    Note("SmcSaveYourselfDone", calls);
    static const auto real = Real<void (*)(SmcConn, Bool)>("SmcSaveYourselfDone");
    real(connection, success);
}

extern "C" SmcCloseStatus SmcCloseConnection(SmcConn connection, int count, char** reasons)
{
    static std::atomic<int> calls{0};
    Note("SmcCloseConnection", calls);
    static const auto real = Real<SmcCloseStatus (*)(SmcConn, int, char**)>("SmcCloseConnection");
    return real(connection, count, reasons);
}
