// The system calls of the ICMP probe (the name look-up among them) behind one small interface, so that
// tests can script replies, time-outs and failures without sending packets
// anywhere. The default object makes the real calls; every failing call
// returns -1 with errno set, as the system does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/socket.h>
#include <sys/types.h>

struct addrinfo;

class IcmpProbeSystem
{
public:
    virtual ~IcmpProbeSystem() = default;

    // The addresses of a host name the resolver takes (getaddrinfo); a list
    // it gives is freed with FreeAddresses.
    virtual int Resolve(const char* name, const addrinfo& hints, addrinfo** list);
    virtual void FreeAddresses(addrinfo* list);
    // A socket closed on exec, so that no started command inherits it.
    virtual int Open(int family, int type, int protocol);
    // Sets the file status flags to exactly O_NONBLOCK.
    virtual int SetNonBlocking(int fd);
    virtual int SetTtl(int fd, int ttl);
    virtual ssize_t Send(int fd, const void* data, size_t size, const sockaddr* to, socklen_t toSize);
    virtual ssize_t Receive(int fd, void* buffer, size_t size, sockaddr* from, socklen_t* fromSize);
    // Waits at most `timeoutUs` microseconds for the socket to become
    // readable: > 0 readable, 0 time limit reached, -1 error.
    virtual int Wait(int fd, uint64_t timeoutUs);
    virtual int Close(int fd);
    // Microseconds of a clock that never runs backwards.
    virtual uint64_t NowUs();
    virtual void SleepMs(unsigned long ms);

    // The object the probes use: the real one unless a test has set its own
    // (nullptr restores the real one). Set it only while no probe runs.
    static IcmpProbeSystem& Get();
    static void SetForTesting(IcmpProbeSystem* system);
};
