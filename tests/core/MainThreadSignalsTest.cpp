// The signals left to the main thread: a thread created with them blocked
// keeps them blocked, and a program it forks starts with the mask of the
// main thread again, not the blocked one (it would ignore SIGTERM and
// Ctrl+C).
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "MainThreadSignals.h"

namespace
{
// The blocked signals of the calling thread, as the kernel shows them;
// only calls that are safe in a forked child.
unsigned long long BlockedHere()
{
    char text[4096];
    const int file = ::open("/proc/thread-self/status", O_RDONLY | O_CLOEXEC);
    const ssize_t got = file < 0 ? -1 : ::read(file, text, sizeof text - 1);
    if (file >= 0)
        ::close(file);
    if (got <= 0)
        return ~0ull;
    text[got] = '\0';
    const char* at = std::strstr(text, "SigBlk:");
    return at == nullptr ? ~0ull : std::strtoull(at + 7, nullptr, 16);
}

bool Blocks(unsigned long long mask, int signal)
{
    return (mask >> (signal - 1)) & 1;
}
} // namespace

TEST(MainThreadSignalsTest, AProgramForkedFromAThreadThatBlocksThemStartsWithThemOpen)
{
    MainThreadSignals::OpenInChildren();
    unsigned long long inThread = 0;
    unsigned long long inChild = ~0ull;
    MainThreadSignals::NewThread(
        [&]
        {
            inThread = BlockedHere();
            int report[2];
            if (::pipe(report) != 0)
                return;
            const pid_t child = ::fork();
            if (child == 0)
            {
                const unsigned long long mask = BlockedHere();
                const ssize_t written = ::write(report[1], &mask, sizeof mask);
                ::_exit(written == sizeof mask ? 0 : 1);
            }
            ::close(report[1]);
            if (child > 0 && ::read(report[0], &inChild, sizeof inChild) != sizeof inChild)
                inChild = ~0ull;
            ::close(report[0]);
            int status = 0;
            ::waitpid(child, &status, 0);
        })
        .join();
    for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGCHLD})
    {
        EXPECT_TRUE(Blocks(inThread, signal)) << "the thread takes signal " << signal;
        EXPECT_FALSE(Blocks(inChild, signal)) << "the forked program blocks signal " << signal;
    }
}
