/*
 * Passes the probe's system calls straight to the platform and hands out the object that makes
 * them. Get chooses on each call between the real object and the one set for testing, so a probe
 * that keeps the reference from its start uses one object throughout.
 */
#include "IcmpProbeSystem.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <wx/utils.h>

namespace
{
// Atomic because probes on several threads read it through Get. The object is not owned here and
// must outlive its use.
std::atomic<IcmpProbeSystem*> g_testSystem{nullptr};
} // namespace

int IcmpProbeSystem::Resolve(const char* name, const addrinfo& hints, addrinfo** list)
{
    return getaddrinfo(name, nullptr, &hints, list);
}

void IcmpProbeSystem::FreeAddresses(addrinfo* list)
{
    // freeaddrinfo is not specified for a null list.
    if (list != nullptr)
        freeaddrinfo(list);
}

int IcmpProbeSystem::Open(int family, int type, int protocol)
{
    // Setting the flag in the same call leaves no moment in which another thread could start a
    // command that inherits the socket.
    return ::socket(family, type | SOCK_CLOEXEC, protocol);
}

int IcmpProbeSystem::SetNonBlocking(int fd)
{
    return ::fcntl(fd, F_SETFL, O_NONBLOCK);
}

int IcmpProbeSystem::SetTtl(int fd, int ttl)
{
    return ::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl);
}

ssize_t IcmpProbeSystem::Send(int fd, const void* data, size_t size, const sockaddr* to, socklen_t toSize)
{
    return ::sendto(fd, data, size, 0, to, toSize);
}

ssize_t IcmpProbeSystem::Receive(int fd, void* buffer, size_t size, sockaddr* from, socklen_t* fromSize)
{
    return ::recvfrom(fd, buffer, size, 0, from, fromSize);
}

int IcmpProbeSystem::Wait(int fd, uint64_t timeoutUs)
{
    pollfd entry{};
    entry.fd = fd;
    entry.events = POLLIN;
    // ppoll takes nanoseconds, where poll would round to milliseconds: 2500001 becomes 2 s and
    // 500001000 ns.
    timespec limit{};
    limit.tv_sec = static_cast<time_t>(timeoutUs / 1000000);
    limit.tv_nsec = static_cast<long>(timeoutUs % 1000000) * 1000;
    return ::ppoll(&entry, 1, &limit, nullptr);
}

int IcmpProbeSystem::Close(int fd)
{
    return ::close(fd);
}

uint64_t IcmpProbeSystem::NowUs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void IcmpProbeSystem::SleepMs(unsigned long ms)
{
    wxMilliSleep(ms);
}

IcmpProbeSystem& IcmpProbeSystem::Get()
{
    static IcmpProbeSystem real;
    IcmpProbeSystem* test = g_testSystem.load();
    return test != nullptr ? *test : real;
}

void IcmpProbeSystem::SetForTesting(IcmpProbeSystem* system)
{
    g_testSystem.store(system);
}
