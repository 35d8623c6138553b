// One start's single-instance guard in a process of its own, so that a test
// can run many starts at the same moment. It says "ready", waits until the
// test opens the gate (a file the test holds locked), takes the guard as the
// program does and says "runs" or "refused", then keeps what it took until
// the test opens the second gate.
// Usage: zvn_instance_probe <lock name> <settings file> <data folder> <gate> <hold>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <wx/init.h>

#include "InstanceGuard.h"

namespace
{
void Say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Waits until the test lets go of the file.
bool PassGate(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    return fd >= 0 && ::flock(fd, LOCK_SH) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 6)
        return 2;
    wxInitializer init;
    if (!init.IsOk())
        return 3;
    Say("ready");
    if (!PassGate(argv[4]))
        return 4;
    InstanceGuard guard;
    const bool runs =
        guard.Acquire(InstanceGuard::Folders(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[3])),
                      wxString::FromUTF8(argv[1]));
    Say(runs ? "runs" : "refused");
    return PassGate(argv[5]) ? 0 : 4;
}
