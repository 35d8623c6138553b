// The ICMP echo probe: real pings of 127.0.0.1 (the tests run with the
// privilege for raw sockets), set-up failures that need no traffic, and
// scripted replies, time-outs and errors through the probe's system seam.
// No packet ever goes to any address but 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <netdb.h>
#include <netinet/in.h>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/log.h>

#include "IcmpPacket.h"
#include "IcmpProbe.h"
#include "IcmpProbeSystem.h"
#include "IcmpTestPackets.h"
#include "PingRequest.h"
#include "TestText.h"

// POSIX leaves this declaration to the program; SystemPing hands the environment on to its child.
extern char** environ;

namespace
{
// Records sockets and sends; a send to anything but 127.0.0.1 fails the test
// and never reaches the network.
class LoopbackOnlySystem : public IcmpProbeSystem
{
public:
    // Counts successful opens only, while `closed` counts every call of Close. Comparing the two
    // therefore shows a socket left open as well as one closed twice.
    int opened = 0;
    int closed = 0;
    // One entry per send to the loopback address, added before the send is carried out, so a send
    // that then fails is recorded too.
    std::vector<Bytes> sent;

    int Open(int family, int type, int protocol) override
    {
        const int fd = IcmpProbeSystem::Open(family, type, protocol);
        if (fd >= 0)
            ++opened;
        return fd;
    }
    int Close(int fd) override
    {
        ++closed;
        return IcmpProbeSystem::Close(fd);
    }
    ssize_t Send(int fd, const void* data, size_t size, const sockaddr* to, socklen_t toSize) override
    {
        const auto* address = reinterpret_cast<const sockaddr_in*>(to);
        // The order matters: the pointer and the size are checked before the family is read, and
        // the family before the address is taken as IPv4.
        if (to == nullptr || toSize < sizeof(sockaddr_in) || to->sa_family != AF_INET ||
            address->sin_addr.s_addr != htonl(INADDR_LOOPBACK))
        {
            // ADD_FAILURE marks the test as failed but does not leave the function, so the refusal
            // still has to be returned like a failed system call, with errno set and -1.
            ADD_FAILURE() << "the probe tried to send to an address other than 127.0.0.1";
            errno = EPERM;
            return -1;
        }
        const auto* bytes = static_cast<const uint8_t*>(data);
        // Must come before DoSend: the scripted version numbers the request by the size of `sent`
        // and passes its last entry to the script.
        sent.emplace_back(bytes, bytes + size);
        return DoSend(fd, data, size, to, toSize);
    }

protected:
    // The place for a subclass to replace the actual sending. Overriding this instead of Send
    // keeps the address check and the record in force.
    virtual ssize_t DoSend(int fd, const void* data, size_t size, const sockaddr* to, socklen_t toSize)
    {
        return IcmpProbeSystem::Send(fd, data, size, to, toSize);
    }
};

// Sends nothing at all: the socket is real (and closed for real), but
// packets, the clock and the pauses are scripted.
class ScriptedSystem : public LoopbackOnlySystem
{
public:
    // Receive looks at `error` first, then at `closed`, and delivers the packet only if neither is
    // set.
    struct Arrival
    {
        uint64_t at_us; // on the scripted clock
        Bytes packet;   // empty with `error` set: the receive fails
        int error = 0;
        int family = AF_INET;
        bool closed = false; // the receive answers 0
    };

    // Called for every request sent with its number (from 1) and bytes; it
    // queues what arrives for it.
    std::function<void(ScriptedSystem&, unsigned, const Bytes&)> on_send;
    // For this and the next two fields, 0 lets the call go through; any other value is the errno
    // with which the call fails.
    int open_error = 0;
    int fcntl_error = 0;
    int send_error = 0;
    // In microseconds. Only receives, waits and pauses move it, so the response times in the tests
    // are exact figures and do not depend on the speed of the machine.
    uint64_t now_us = 1000000;
    std::vector<unsigned long> sleeps;
    // Only the front entry is examined, so arrivals have to be queued in the order of their times;
    // an early one behind a late one would be held back.
    std::deque<Arrival> arrivals;
    unsigned receive_calls = 0;
    uint64_t receive_cost_us = 0; // the clock moves this far on every receive

    // Queues `packet` to arrive `delayUs` after the current time.
    void Arrive(uint64_t delayUs, Bytes packet, int family = AF_INET)
    {
        Arrival arrival;
        // The script runs inside the send, before the clock moves on, so the delay counts from the
        // moment the request was sent.
        arrival.at_us = now_us + delayUs;
        arrival.packet = std::move(packet);
        arrival.family = family;
        arrivals.push_back(std::move(arrival));
    }

    int Open(int family, int type, int protocol) override
    {
        // Fails before the base class is reached, so no socket exists and `opened` stays 0.
        if (open_error != 0)
        {
            errno = open_error;
            return -1;
        }
        return LoopbackOnlySystem::Open(family, type, protocol);
    }
    int SetNonBlocking(int fd) override
    {
        if (fcntl_error != 0)
        {
            errno = fcntl_error;
            return -1;
        }
        return IcmpProbeSystem::SetNonBlocking(fd);
    }
    // Plays a non-blocking recvfrom on the scripted queue: -1 with errno for nothing due or a
    // scripted error, 0 for a closed connection, otherwise the number of bytes copied. It never
    // waits; time passes here only through receive_cost_us.
    ssize_t Receive(int, void* buffer, size_t size, sockaddr* from, socklen_t* fromSize) override
    {
        ++receive_calls;
        // Charged before the queue is looked at, so even a receive that finds nothing costs time,
        // and a packet that falls due during the call is delivered by it.
        now_us += receive_cost_us;
        if (arrivals.empty() || arrivals.front().at_us > now_us)
        {
            errno = EAGAIN;
            return -1;
        }
        // A copy, because pop_front destroys the entry while its error, family and packet are
        // still needed.
        const Arrival arrival = arrivals.front();
        arrivals.pop_front();
        if (arrival.error != 0)
        {
            errno = arrival.error;
            return -1;
        }
        if (arrival.closed)
            return 0;
        sockaddr_in sender{};
        // Only the family field is changed for a foreign sender; the structure keeps its IPv4
        // layout and the loopback address.
        sender.sin_family = static_cast<sa_family_t>(arrival.family);
        sender.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Copies no more than the caller has room for, yet reports the full address size
        // afterwards, as recvfrom does.
        std::memcpy(from, &sender, std::min<size_t>(*fromSize, sizeof sender));
        *fromSize = sizeof sender;
        // A packet longer than the buffer is cut and its rest is lost, since the entry has already
        // left the queue.
        const size_t n = std::min(size, arrival.packet.size());
        std::memcpy(buffer, arrival.packet.data(), n);
        return static_cast<ssize_t>(n);
    }
    // Stands for waiting until the socket is readable. Instead of sleeping it moves the clock to
    // the next arrival and returns 1, or by the whole time-out and returns 0. With the clock at
    // 1000000, an arrival 40 us later and a time-out of 250, it returns 1 at 1000040.
    int Wait(int, uint64_t timeoutUs) override
    {
        if (!arrivals.empty() && arrivals.front().at_us <= now_us + timeoutUs)
        {
            // The maximum keeps the clock from running backwards when the packet has been due for
            // some time.
            now_us = std::max(now_us, arrivals.front().at_us);
            return 1;
        }
        now_us += timeoutUs;
        return 0;
    }
    uint64_t NowUs() override { return now_us; }
    void SleepMs(unsigned long ms) override
    {
        // Kept for the tests to compare; the scripted clock moves on by the same time, 7 ms being
        // 7000 us.
        sleeps.push_back(ms);
        now_us += ms * 1000;
    }

protected:
    ssize_t DoSend(int, const void*, size_t size, const sockaddr*, socklen_t) override
    {
        // Checked before the script is called, so a failed send queues no arrivals.
        if (send_error != 0)
        {
            errno = send_error;
            return -1;
        }
        // Send has already appended this request, so the size of `sent` is its number counted from
        // 1. An empty function, as from a row with a null script, means that nothing is ever
        // answered.
        if (on_send)
            on_send(*this, static_cast<unsigned>(sent.size()), sent.back());
        return static_cast<ssize_t>(size);
    }
};

// Answers the name look-ups of the probe: the names in `loopback` are
// 127.0.0.1, every other name is unknown; no query leaves the host.
class ResolvingSystem : public LoopbackOnlySystem
{
public:
    std::vector<std::string> loopback;
    std::vector<std::string> looked_up;

    int Resolve(const char* name, const addrinfo& hints, addrinfo** list) override
    {
        // Recorded before the name is judged, so unknown names appear in the list as well.
        looked_up.push_back(name);
        if (std::find(loopback.begin(), loopback.end(), name) == loopback.end())
            return EAI_NONAME;
        // A numeric address needs no query, and the base class still builds a genuine address list
        // for the probe to use.
        return IcmpProbeSystem::Resolve("127.0.0.1", hints, list);
    }
};

PingRequest LoopbackRequest()
{
    PingRequest request;
    request.guid = "{7d8c1a52-6f0e-4c1b-9a4e-3b2f1c0d9e8a}";
    // A whole address with scheme and path: the probe has to take the server out of it, and the
    // expected log lines name only 127.0.0.1.
    request.host = "http://127.0.0.1/index.html";
    return request;
}

uint16_t Identifier(const Bytes& request)
{
    // The identifier lies in bytes 4 and 5 of the ICMP message, high byte first: 12 34 gives
    // 0x1234.
    return static_cast<uint16_t>((request[4] << 8) | request[5]);
}

// A name the resolver turns down without asking anyone: a label longer than
// 63 bytes cannot be put into a DNS query, so no query leaves the host.
const std::string kUnresolvable = std::string(64, 'a') + ".invalid";

class IcmpProbeTest : public ::testing::Test
{
protected:
    // The systems are local variables of the test bodies, so the pointer must not survive into the
    // next test. TearDown also runs when a failed ASSERT has left the body early.
    void TearDown() override { IcmpProbeSystem::SetForTesting(nullptr); }
    // Keeps only the address of the system, which therefore has to outlive every probe run that
    // uses it.
    static void Use(LoopbackOnlySystem& system) { IcmpProbeSystem::SetForTesting(&system); }
};

void ExpectAllClosed(const LoopbackOnlySystem& system, const char* what = "")
{
    EXPECT_EQ(system.opened, system.closed) << what << ": a socket was left open";
}

// Round-trip times of `ping -c 3` in milliseconds: min, avg, max.
bool SystemPing(double& minMs, double& avgMs, double& maxMs, std::string& output)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the pipe; its copy of the reading end is closed
    // because only the parent reads.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // A short interval keeps the test quick; it needs the privilege the
    // tests run with anyway.
    const char* argv[] = {"ping", "-c", "3", "-i", "0.01", "-n", "-q", "127.0.0.1", nullptr};
    pid_t pid = 0;
    // The argument type lacks the const for historic reasons of the C interface; the strings
    // themselves are not written to. posix_spawnp returns the error number instead of setting
    // errno, so 0 means success.
    const int spawned = posix_spawnp(&pid, "ping", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its writing end before it reads, otherwise read would never report
    // the end of the data and the loop below would hang.
    close(pipeFds[1]);
    if (spawned == 0)
    {
        char chunk[512];
        ssize_t n;
        // Reads until the child has closed its output, and only then is the child waited for; the
        // other way round, a child with a full pipe could never finish.
        while ((n = read(pipeFds[0], chunk, sizeof chunk)) > 0)
            output.append(chunk, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    if (spawned != 0)
        return false;
    int status = 0;
    // Reached only after a successful spawn, since `pid` names no child otherwise. It also keeps a
    // finished child from remaining as a zombie.
    waitpid(pid, &status, 0);
    std::smatch match;
    // Takes three of the four figures of the summary: "= 0.021/0.030/0.045/0.010 ms" gives 0.021,
    // 0.030 and 0.045. Output in another form makes the function return false.
    static const std::regex kSummary(R"(= ([0-9.]+)/([0-9.]+)/([0-9.]+)/[0-9.]+ ms)");
    // The exit status may be read only once WIFEXITED holds. The matches point into `output`,
    // which must stay unchanged until the three numbers are converted.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::regex_search(output, match, kSummary))
        return false;
    minMs = std::stod(match[1]);
    avgMs = std::stod(match[2]);
    maxMs = std::stod(match[3]);
    return true;
}
} // namespace

TEST_F(IcmpProbeTest, PingsTheLoopbackAddress)
{
    LoopbackOnlySystem system;
    Use(system);
    static const std::regex kReply(
        R"(Received ICMP echo reply from '127\.0\.0\.1' \('127\.0\.0\.1'\): sequence=1, response=[0-9]+\.[0-9]{2}ms\.)");

    for (long payload : {0L, 64L, 1024L})
    {
        PingRequest request = LoopbackRequest();
        request.packet_size = payload;
        // The system serves all three sizes, so the record is emptied to let the count below refer
        // to one run.
        system.sent.clear();
        IcmpProbeResult result;
        ASSERT_TRUE(IcmpProbe::Run(request, 3, result)) << payload << ": " << result.log_text;
        // A request answered at once leaves the sequence at its own number, 1.
        EXPECT_EQ(1, result.sequence);
        EXPECT_EQ("127.0.0.1", result.ip);
        EXPECT_TRUE(std::regex_match(Utf8(result.log_text), kReply)) << result.log_text;
        EXPECT_GT(result.response_us, 0u);
        EXPECT_LT(result.response_us, request.timeout_us);
        ASSERT_EQ(1u, system.sent.size());
        EXPECT_EQ(static_cast<size_t>(28 + payload), system.sent[0].size());
        // The identifier is the process id plus the second argument of Run, cut to 16 bits:
        // process 70000 with 3 gives 70003 - 65536 = 4467.
        EXPECT_EQ((getpid() + 3) % 65536, Identifier(system.sent[0]));
    }
    ExpectAllClosed(system);
}

TEST_F(IcmpProbeTest, RoundTripAgreesWithTheSystemPing)
{
    LoopbackOnlySystem system;
    Use(system);
    double sysMin = 0, sysAvg = 0, sysMax = 0;
    std::string output;
    ASSERT_TRUE(SystemPing(sysMin, sysAvg, sysMax, output)) << "ping -c 3 127.0.0.1 failed:\n" << output;

    // Starts at the largest value so that the first measurement replaces it.
    uint64_t bestUs = UINT64_MAX;
    for (int i = 0; i < 3; ++i)
    {
        IcmpProbeResult result;
        ASSERT_TRUE(IcmpProbe::Run(LoopbackRequest(), 0, result)) << result.log_text;
        bestUs = std::min(bestUs, result.response_us);
    }
    // Both measure a loopback round trip, tens of microseconds: the best of
    // ours lies within a generous bound of the system's figures (the slack
    // absorbs a busy machine), and something was measured at all.
    const double bestMs = static_cast<double>(bestUs) / 1000.0;
    std::printf("loopback round trip: probe best %.3f ms, system ping min/avg/max %.3f/%.3f/%.3f ms\n",
                bestMs, sysMin, sysAvg, sysMax);
    EXPECT_GT(bestUs, 0u);
    // The fixed 5 ms carry the bound when the system's own figures are tiny: a maximum of 0.05 ms
    // allows 20 * 0.05 + 5 = 6 ms.
    EXPECT_LE(bestMs, 20.0 * sysMax + 5.0)
        << "system ping: " << sysMin << "/" << sysAvg << "/" << sysMax << " ms";
}

TEST_F(IcmpProbeTest, SetUpFailures)
{
    LoopbackOnlySystem system;
    Use(system);
    struct Row
    {
        const char* quirk;
        std::string host;
        long ttl;
        std::string text;
        std::string ip;
    };
    // The first three addresses yield no server at all, so the log quotes the address as given.
    // The IP is filled in only after a successful look-up: the last row fails later, because a
    // time to live of 300 exceeds the 255 that fit its one byte, and so has an IP despite the
    // failure.
    const Row rows[] = {
        {"bare host name", "localhost", 64, "Failed to retrieve server from address 'localhost'.", ""},
        {"scheme without authority", "mailto:someone", 64,
         "Failed to retrieve server from address 'mailto:someone'.", ""},
        {"empty address", "", 64, "Failed to retrieve server from address ''.", ""},
        {"unresolvable name", "http://" + kUnresolvable + "/", 64,
         "Failed to call 'getaddrinfo' for '" + kUnresolvable + "': " + gai_strerror(EAI_NONAME), ""},
        {"time to live the system refuses", "http://127.0.0.1/", 300,
         Utf8(wxString::Format("Failed to call 'setsockopt': %s.", wxSysErrorMsgStr(EINVAL))), "127.0.0.1"},
    };
    for (const Row& row : rows)
    {
        PingRequest request = LoopbackRequest();
        request.host = wxString::FromUTF8(row.host);
        request.ttl = row.ttl;
        IcmpProbeResult result;
        EXPECT_FALSE(IcmpProbe::Run(request, 0, result)) << row.quirk;
        EXPECT_EQ(row.text, Utf8(result.log_text)) << row.quirk;
        EXPECT_EQ(row.ip, Utf8(result.ip)) << row.quirk;
        // No request was begun, so the sequence is still 0; compare the count of zero, which ends
        // with 1.
        EXPECT_EQ(0, result.sequence) << row.quirk;
        EXPECT_EQ(0u, result.response_us) << row.quirk;
    }
    // Checked once for all rows, as they share one system: none of these failures may come after a
    // send.
    EXPECT_TRUE(system.sent.empty());
    ExpectAllClosed(system);
}

TEST_F(IcmpProbeTest, CountZeroSendsNothing)
{
    LoopbackOnlySystem system;
    Use(system);
    PingRequest request = LoopbackRequest();
    request.count = 0;
    IcmpProbeResult result;
    // Old text in the result must be gone after the run, even though this run logs nothing of its
    // own.
    result.log_text = "left over";
    EXPECT_FALSE(IcmpProbe::Run(request, 0, result));
    EXPECT_EQ("", result.log_text);
    // The set-up is complete: the sequence stands at the first request, the address is resolved
    // and a socket was opened, but the loop over the requests has no turn.
    EXPECT_EQ(1, result.sequence);
    EXPECT_EQ("127.0.0.1", result.ip);
    EXPECT_EQ(1, system.opened);
    EXPECT_TRUE(system.sent.empty());
    ExpectAllClosed(system);
}

TEST_F(IcmpProbeTest, ScriptedSystemFailures)
{
    struct Row
    {
        const char* quirk;
        int open_error;
        int fcntl_error;
        int send_error;
        std::string text;
        std::string ip;
        uint16_t sequence;
        size_t sends;
    };
    // The IP shows how far each run got. Without a socket it is empty, so the socket is opened
    // before the address is filled in; refused status flags come after that. The refused send
    // counts as one send with sequence 1, because the record is made before the send fails.
    const Row rows[] = {
        {"no privilege for raw sockets", EPERM, 0, 0,
         "Failed to call 'socket': " + Utf8(wxSysErrorMsgStr(EPERM)) + ".", "", 0, 0},
        {"status flags refused", 0, EBADF, 0,
         "Failed to call 'fcntl': " + Utf8(wxSysErrorMsgStr(EBADF)) + ".", "127.0.0.1", 0, 0},
        {"a failed send ends the probe, no further request follows", 0, 0, ENETUNREACH,
         "Failed to call 'sendto': " + Utf8(wxSysErrorMsgStr(ENETUNREACH)) + ".", "127.0.0.1", 1, 1},
    };
    for (const Row& row : rows)
    {
        // A fresh system for each row, so that no error, count or clock value carries over.
        ScriptedSystem system;
        system.open_error = row.open_error;
        system.fcntl_error = row.fcntl_error;
        system.send_error = row.send_error;
        Use(system);
        IcmpProbeResult result;
        EXPECT_FALSE(IcmpProbe::Run(LoopbackRequest(), 0, result)) << row.quirk;
        EXPECT_EQ(row.text, Utf8(result.log_text)) << row.quirk;
        EXPECT_EQ(row.ip, Utf8(result.ip)) << row.quirk;
        EXPECT_EQ(row.sequence, result.sequence) << row.quirk;
        EXPECT_EQ(0u, result.response_us) << row.quirk;
        EXPECT_EQ(row.sends, system.sent.size()) << row.quirk;
        EXPECT_EQ(row.open_error == 0 ? 1 : 0, system.opened) << row.quirk;
        ExpectAllClosed(system, row.quirk);
        // The system is destroyed at the end of this turn, so the probe must not keep its address.
        IcmpProbeSystem::SetForTesting(nullptr);
    }
}

TEST_F(IcmpProbeTest, ScriptedReplies)
{
    const std::string server = "'127.0.0.1' ('127.0.0.1')";
    // The number is -1 as an unsigned 32-bit value: no ICMP type was ever read. The result -1 is
    // that of the receive that found nothing.
    const std::string noPacket = "Package with error result (-1) or wrong ICMP type (4294967295) received.";
    struct Row
    {
        const char* quirk;
        uint16_t count;
        std::function<void(ScriptedSystem&, unsigned, const Bytes&)> script;
        bool alive;
        uint16_t sequence;
        std::string text;
        uint64_t response_us;
    };
    // The 5 is the second argument of Run in the loop below; the two have to be changed together.
    const uint16_t ourId = static_cast<uint16_t>((getpid() + 5) % 65536);
    // The cast lets 65535 wrap to 0, so the other identifier is always a valid one that differs
    // from ours.
    const uint16_t otherId = static_cast<uint16_t>(ourId + 1);
    // The request time-out is 250 us. An unanswered request ends at 251, the first microsecond
    // beyond it, which the log rounds to 0.25ms. An unsuccessful run leaves the sequence one past
    // the last request, so 1 request gives 2 and 3 give 4, whereas a successful run leaves it at
    // the request that was answered. In the time exceeded row the result 56 is the packet's
    // length: 20 + 8 + 20 + 8 bytes.
    const Row rows[] = {
        {"never answered, one request", 1, nullptr, false, 2,
         noPacket + " Request timed out for " + server + ", sequence=1, response=0.25ms, max=0.25ms.", 251},
        {"never answered, three requests: the repeated summary stands alone", 3, nullptr, false, 4, noPacket,
         251},
        {"first request times out, second is answered", 3,
         [](ScriptedSystem& s, unsigned n, const Bytes& sent)
         {
             // The response is 40 us, counted from the second send: neither the time-out of the
             // first request nor the pause is included.
             if (n == 2)
                 s.Arrive(40, EchoReplyPacket(sent));
         },
         true, 2, "Received ICMP echo reply from " + server + ": sequence=2, response=0.04ms.", 40},
        {"own request, then the reply", 1,
         [](ScriptedSystem& s, unsigned, const Bytes& sent)
         {
             // On the loopback a raw socket sees the request itself as well. The expected 30 us
             // show that this packet at 5 us neither ends the wait nor restarts the measurement.
             s.Arrive(5, Ipv4Packet(1, sent));
             s.Arrive(30, EchoReplyPacket(sent));
         },
         true, 1, "Received ICMP echo reply from " + server + ": sequence=1, response=0.03ms.", 30},
        {"another prober's reply, then ours", 1,
         [otherId](ScriptedSystem& s, unsigned, const Bytes& sent)
         {
             s.Arrive(10, Ipv4Packet(1, IcmpMessage(0, 0, otherId, 1)));
             // The foreign packet leaves a remark in the log while the probe waits; the expected
             // text shows that a later success replaces it.
             s.Arrive(60, EchoReplyPacket(sent));
         },
         true, 1, "Received ICMP echo reply from " + server + ": sequence=1, response=0.06ms.", 60},
        {"only another prober's reply: its text stays", 1,
         [otherId](ScriptedSystem& s, unsigned, const Bytes&)
         { s.Arrive(10, Ipv4Packet(1, IcmpMessage(0, 0, otherId, 1))); },
         false, 2,
         "Package with error result (-1) or wrong ICMP type (0) received. Package with wrong ID (" +
             std::to_string(ourId) + "!=" + std::to_string(otherId) + ") received.",
         251},
        {"a late reply to an earlier request", 2,
         [](ScriptedSystem& s, unsigned n, const Bytes& sent)
         {
             if (n == 2)
             {
                 Bytes earlier;
                 // Rebuilds request 1 with the right identifier and lets its reply arrive during
                 // request 2, so only the sequence differs: the log says 2!=1.
                 BuildIcmpEchoRequest(Identifier(sent), 1, 0, earlier);
                 s.Arrive(10, EchoReplyPacket(earlier));
             }
         },
         false, 3,
         "Package with error result (-1) or wrong ICMP type (0) received. Package with wrong sequence number "
         "(2!=1) received.",
         251},
        {"time exceeded quoting our request", 1,
         [](ScriptedSystem& s, unsigned, const Bytes& sent) { s.Arrive(200, IcmpErrorAbout(11, 0, sent)); },
         false, 2,
         "Package with error result (56) or wrong ICMP type (11) received. Received time exceeded error 0 "
         "for " +
             server + ", sequence=1, response=0, max=0.25ms.",
         200},
        {"unreachable quoting our request, then the next is answered", 2,
         [](ScriptedSystem& s, unsigned n, const Bytes& sent)
         {
             // An error about our request ends that request at once, but not the probe: after the
             // pause the second one is sent and answered.
             if (n == 1)
                 s.Arrive(100, IcmpErrorAbout(3, 1, sent, sent.size()));
             else
                 s.Arrive(20, EchoReplyPacket(sent));
         },
         true, 2, "Received ICMP echo reply from " + server + ": sequence=2, response=0.02ms.", 20},
        {"unreachable about someone else's datagram is ignored", 1,
         [](ScriptedSystem& s, unsigned, const Bytes&) {
             s.Arrive(10, IcmpErrorAbout(3, 3, Bytes{0x30, 0x39, 0x82, 0x9b, 0, 16, 0, 0}, 8, 17));
         },
         false, 2,
         "Package with error result (-1) or wrong ICMP type (3) received. Request timed out for " + server +
             ", sequence=1, response=0.25ms, max=0.25ms.",
         251},
        {"malformed packets are ignored unread", 1,
         [](ScriptedSystem& s, unsigned, const Bytes& sent)
         {
             const Bytes reply = EchoReplyPacket(sent);
             // Three packets that fail the checks: too short for an IPv4 header, one byte short of
             // the ICMP header, and a header length of 4 words where 5 is the least. The log still
             // shows no ICMP type, so none was taken from them.
             s.Arrive(1, Prefix(reply, 3));
             s.Arrive(2, Prefix(reply, 27));
             s.Arrive(3, Ipv4Packet(1, Bytes(reply.begin() + 20, reply.end()), 4));
         },
         false, 2,
         noPacket + " Request timed out for " + server + ", sequence=1, response=0.25ms, max=0.25ms.", 251},
        {"a reply altered on the way", 1,
         [](ScriptedSystem& s, unsigned, const Bytes& sent)
         {
             Bytes reply = EchoReplyPacket(sent);
             // Skips the IPv4 header and the 28 bytes before the payload, then takes the fourth of
             // the 8 payload bytes. The damaged reply still counts as alive.
             reply[20 + 28 + 3] = 0x00; // payload byte: the checksum no longer fits
             s.Arrive(70, reply);
         },
         true, 1, "", 70},
        {"a sender of another family", 1,
         [](ScriptedSystem& s, unsigned, const Bytes& sent)
         { s.Arrive(10, EchoReplyPacket(sent), AF_INET6); },
         false, 2,
         "Package with error result (-1) or wrong ICMP type (0) received. Package with wrong package family "
         "type "
         "received.",
         251},
        {"a stream of foreign packets cannot hold the request open", 1,
         [otherId](ScriptedSystem& s, unsigned, const Bytes&)
         {
             // Fifty packets waiting at once, each taking 100 us to read.
             s.receive_cost_us = 100;
             for (int i = 0; i < 50; ++i)
                 s.Arrive(0, Ipv4Packet(1, IcmpMessage(0, 0, otherId, 1)));
         },
         false, 2,
         "Package with error result (-1) or wrong ICMP type (0) received. Package with wrong ID (" +
             std::to_string(ourId) + "!=" + std::to_string(otherId) + ") received.",
         300},
        {"a receive error fails the request", 1,
         [](ScriptedSystem& s, unsigned, const Bytes&)
         {
             // Built by hand because Arrive queues ordinary packets only. The failure ends the
             // request after 10 us without waiting for the time-out.
             ScriptedSystem::Arrival failure;
             failure.at_us = s.now_us + 10;
             failure.error = ECONNREFUSED;
             s.arrivals.push_back(failure);
         },
         false, 2, noPacket + " Failed to call 'recvfrom': " + Utf8(wxSysErrorMsgStr(ECONNREFUSED)) + ".",
         10},
        {"a closed connection fails the request", 1,
         [](ScriptedSystem& s, unsigned, const Bytes&)
         {
             ScriptedSystem::Arrival closed;
             closed.at_us = s.now_us + 10;
             // Makes the receive answer 0, which the probe logs as a lost connection and not as an
             // empty packet.
             closed.closed = true;
             s.arrivals.push_back(closed);
         },
         false, 2,
         "Package with error result (0) or wrong ICMP type (4294967295) received. Connection closed "
         "unexpectedly for " +
             server + ".",
         10},
    };

    for (const Row& row : rows)
    {
        ScriptedSystem system;
        // The script is called from within Run, once for each send, and gets the system as an
        // argument, so it can serve a system created after the table.
        system.on_send = row.script;
        Use(system);
        PingRequest request = LoopbackRequest();
        request.count = row.count;
        request.timeout_us = 250;
        request.pause_ms = 7;
        // Eight payload bytes give the altered reply a byte to change.
        request.packet_size = 8;
        IcmpProbeResult result;
        EXPECT_EQ(row.alive, IcmpProbe::Run(request, 5, result)) << row.quirk << ": " << result.log_text;
        EXPECT_EQ(row.sequence, result.sequence) << row.quirk;
        // An empty text means not compared here: the wording for a bad checksum contains computed
        // values and has a test of its own below.
        if (!row.text.empty())
        {
            EXPECT_EQ(row.text, Utf8(result.log_text)) << row.quirk;
        }
        EXPECT_EQ(row.response_us, result.response_us) << row.quirk;
        EXPECT_EQ("127.0.0.1", result.ip) << row.quirk;
        // One pause before every request but the first.
        EXPECT_EQ(std::vector<unsigned long>(system.sent.size() - 1, 7), system.sleeps) << row.quirk;
        for (size_t i = 0; i < system.sent.size(); ++i)
        {
            EXPECT_EQ(ourId, Identifier(system.sent[i])) << row.quirk;
            // Bytes 6 and 7 hold the sequence, high byte first. It counts from 1 while the index
            // counts from 0.
            EXPECT_EQ(i + 1, static_cast<size_t>((system.sent[i][6] << 8) | system.sent[i][7])) << row.quirk;
        }
        // The waits sleep in the kernel's place: a handful of receive calls
        // per request, never a spin.
        EXPECT_LE(system.receive_calls, 60u * system.sent.size()) << row.quirk;
        ExpectAllClosed(system, row.quirk);
        IcmpProbeSystem::SetForTesting(nullptr);
    }
}

TEST_F(IcmpProbeTest, BadChecksumIsNotedButAlive)
{
    ScriptedSystem system;
    Use(system);
    // Captured by reference and filled during the send, so it has to live as long as the script.
    uint16_t carried = 0;
    system.on_send = [&carried](ScriptedSystem& s, unsigned, const Bytes& sent)
    {
        Bytes reply = EchoReplyPacket(sent);
        // Bytes 2 and 3 of the ICMP message, taken before the payload is altered and kept in
        // memory order, the form in which the log gives the received value.
        std::memcpy(&carried, reply.data() + 20 + 2, 2);
        // Inverting the first payload byte changes it whatever its value was.
        reply[20 + 28] ^= 0xFF;
        s.Arrive(70, reply);
    };
    PingRequest request = LoopbackRequest();
    request.packet_size = 8;
    IcmpProbeResult result;
    ASSERT_TRUE(IcmpProbe::Run(request, 0, result));
    static const std::regex kText(
        R"(Received ICMP echo reply from '127\.0\.0\.1' \('127\.0\.0\.1'\): sequence=1, )"
        R"(response=0\.07ms \(bad checksum: ([0-9a-f]+) != ([0-9a-f]+)\)\.)");
    std::smatch match;
    const std::string text = Utf8(result.log_text);
    ASSERT_TRUE(std::regex_match(text, match, kText)) << text;
    EXPECT_NE(match[1].str(), match[2].str());
    // The received value is the one the sender computed before the change.
    EXPECT_EQ(carried, std::stoul(match[1].str(), nullptr, 16));
}

TEST_F(IcmpProbeTest, TheLargestCountEnds)
{
    // 65535 requests that all time out at once: the 16-bit sequence wraps
    // on the last one but the probe still ends.
    ScriptedSystem system;
    Use(system);
    PingRequest request = LoopbackRequest();
    request.count = 65535;
    // Without a script no reply comes, and with no time allowed each request can fail immediately.
    // The clock is scripted, so the long run costs hardly any real time.
    request.timeout_us = 0;
    request.pause_ms = 0;
    IcmpProbeResult result;
    EXPECT_FALSE(IcmpProbe::Run(request, 0, result));
    EXPECT_EQ(65535u, system.sent.size());
    // After the last failure the sequence goes one further, from 65535 to 0 in 16 bits. A loop
    // that ended by comparing the sequence with the count could therefore run on for ever.
    EXPECT_EQ(0, result.sequence);
    EXPECT_EQ("Package with error result (-1) or wrong ICMP type (4294967295) received.",
              Utf8(result.log_text));
}

// The resolver takes a name in its IDNA form, as the transfer library looks
// it up; the address keeps it percent-escaped, and every ping of a name
// beyond ASCII failed. The log names the host as the person wrote it.
TEST_F(IcmpProbeTest, AHostNameIsLookedUpInItsIdnaFormAndNamedAsWritten)
{
    ResolvingSystem system;
    // The .invalid name of the fourth row is missing on purpose: its look-up fails, which tests
    // the name in the error text as well.
    system.loopback = {"xn--bcher-kva.example", "127.0.0.1", "plain.example"};
    Use(system);
    // The literals are split after \xBC and \x9C because a hex escape swallows every hex digit
    // that follows, and the c of "cher" is one. The third row is looked up in lower case, yet its
    // log line keeps the capitals; the second comes percent-escaped and is logged as readable
    // UTF-8.
    const struct
    {
        const char* address;
        const char* looked_up;
        const char* logged; // the host in the log line
        bool alive;
    } rows[] = {
        {"http://b\xC3\xBC"
         "cher.example/",
         "xn--bcher-kva.example",
         "b\xC3\xBC"
         "cher.example",
         true},
        {"http://b%C3%BC"
         "cher.example/katalog",
         "xn--bcher-kva.example",
         "b\xC3\xBC"
         "cher.example",
         true},
        {"http://B\xC3\x9C"
         "CHER.example/",
         "xn--bcher-kva.example",
         "B\xC3\x9C"
         "CHER.example",
         true},
        {"http://b\xC3\xBC"
         "cher.invalid/",
         "xn--bcher-kva.invalid",
         "b\xC3\xBC"
         "cher.invalid",
         false},
        {"http://127.0.0.1/", "127.0.0.1", "127.0.0.1", true},
        {"http://plain.example/", "plain.example", "plain.example", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.address);
        // One system serves all rows, so the names of the row before have to go.
        system.looked_up.clear();
        PingRequest request = LoopbackRequest();
        request.host = wxString::FromUTF8(row.address);
        IcmpProbeResult result;
        EXPECT_EQ(row.alive, IcmpProbe::Run(request, 0, result)) << result.log_text;
        // Compares the whole list: exactly one look-up per run, and in the IDNA form, never in the
        // form written in the address.
        EXPECT_EQ(std::vector<std::string>{row.looked_up}, system.looked_up);
        const std::string logged = row.logged;
        const std::string expected =
            row.alive ? "Received ICMP echo reply from '" + logged + "' ('127.0.0.1')"
                      : "Failed to call 'getaddrinfo' for '" + logged + "': " + gai_strerror(EAI_NONAME);
        // Only the beginning is compared, since a successful line goes on with a measured time:
        // apart from the look-up, these pings are real ones to the loopback.
        EXPECT_EQ(expected, Utf8(result.log_text).substr(0, expected.size()));
    }
    ExpectAllClosed(system);
}
