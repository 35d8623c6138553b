// Preloaded into the real program by its signal tests (LD_PRELOAD): catches
// the toolkit's signal handler at work on a thread that is not the main one,
// by its one-byte wake-up write into the event loop's pipe, and holds that
// thread for 100 ms right after the write, as a busy machine may; the main
// thread is held 20 ms after its own, which gives the kernel the occasion to
// hand a signal to another thread that does not block it. (So held,
// such a thread set the pipe's "is empty" flag back after the main thread had
// emptied the pipe: no signal woke the event loop again, children were not
// reaped and SIGTERM went unheard.) Each such write adds a line naming the
// thread to the file that ZVN_SIGNAL_PROBE_FILE names. Only calls that are
// safe inside a signal handler are made.
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace
{
using Write = ssize_t (*)(int, const void*, size_t);

Write g_write = nullptr;
const char* g_file = nullptr;

__attribute__((constructor)) void FindTheRealWrite()
{
    g_write = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    g_file = std::getenv("ZVN_SIGNAL_PROBE_FILE");
}

// "wake-up write on thread <id> (<name>)\n", without the C library's
// formatting, which is not safe in a signal handler.
void Record(long thread)
{
    char line[160] = "wake-up write on thread ";
    size_t at = 24;
    char digits[24];
    size_t count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + thread % 10);
        thread /= 10;
    } while (thread > 0 && count < sizeof digits);
    while (count > 0)
        line[at++] = digits[--count];
    line[at++] = ' ';
    line[at++] = '(';
    const int comm = open("/proc/thread-self/comm", O_RDONLY | O_CLOEXEC);
    if (comm >= 0)
    {
        const ssize_t got = read(comm, line + at, 32);
        close(comm);
        for (ssize_t i = 0; i < got && line[at] != '\n'; ++i)
            ++at;
    }
    line[at++] = ')';
    line[at++] = '\n';
    const int out = open(g_file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (out >= 0)
    {
        g_write(out, line, at);
        close(out);
    }
}
} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    if (g_write == nullptr)
        FindTheRealWrite();
    const ssize_t written = g_write(fd, data, size);
    if (written == 1 && size == 1 && static_cast<const char*>(data)[0] == 's' && g_file != nullptr)
    {
        const int saved = errno;
        const long thread = syscall(SYS_gettid);
        struct stat what;
        if (fstat(fd, &what) == 0 && S_ISFIFO(what.st_mode))
        {
            // The main thread is held a little inside its handler too, as a
            // busy machine may: meanwhile the signal is blocked there, and
            // the kernel hands the next one to any thread that takes it.
            const bool main = thread == getpid();
            if (!main)
                Record(thread);
            struct timespec hold = {0, (main ? 20 : 100) * 1000 * 1000};
            nanosleep(&hold, nullptr);
        }
        errno = saved;
    }
    return written;
}
