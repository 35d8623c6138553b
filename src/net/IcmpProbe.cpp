/*
 * Turns an address into an IPv4 target and sends it numbered ICMP echo requests, one at a time,
 * until a reply matches. The server name is unescaped and resolved, the first address that yields
 * a socket becomes the target, and the socket is made non-blocking before the first send. A raw
 * ICMP socket also delivers packets meant for other programs, so the receive loop sorts them by
 * identifier and sequence and keeps reading until an answer, an error or the time limit. The
 * result's text is built up across the requests, and system calls go through IcmpProbeSystem.
 */
#include "IcmpProbe.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <glib.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/uri.h>

#include "IcmpPacket.h"
#include "IcmpProbeSystem.h"
#include "NumberText.h"
#include "PingRequest.h"
#include "SecretRedaction.h"

namespace
{
// The type of the last received packet in the failure summary when none
// arrived for the request.
constexpr unsigned kNoPacketType = 4294967295u;
// Larger payloads cannot travel in one IPv4 packet anyway; the send reports
// that, and the buffers stay of a sane size.
constexpr long kMaxPayloadSize = 65535;

// The error number comes as an argument, so the caller's errno is read before translating and
// formatting the message can change it.
void SetCallError(IcmpProbeResult& result, const char* name, int error)
{
    result.log_text = wxString::Format(_("Failed to call '%s': %s."), name, wxSysErrorMsgStr(error));
}

// Closes the socket through the same system object that opened it, on every
// way out of the probe.
class SocketGuard
{
public:
    SocketGuard(IcmpProbeSystem& system, int fd) : m_system(system), m_fd(fd) {}
    ~SocketGuard()
    {
        if (m_fd >= 0)
            m_system.Close(m_fd);
    }
    // A copy would close the descriptor a second time, by when another thread may have been given
    // the same number.
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;

private:
    IcmpProbeSystem& m_system;
    int m_fd;
};

// Carries the system object, so that the list is freed by the one that made it. unique_ptr does
// not call it for a null list.
struct AddrInfoDeleter
{
    IcmpProbeSystem* system;
    void operator()(addrinfo* list) const { system->FreeAddresses(list); }
};

// The server part of an address as the URI parser keeps it, percent-escaped,
// becomes the name as the person wrote it (for the log) and the name the
// resolver takes: its IDNA form, as the transfer library looks it up. A name
// that is no UTF-8 after unescaping is looked up as it stands, and fails.
void HostNames(const wxString& escaped, wxString& written, std::string& lookup)
{
    const wxScopedCharBuffer utf8 = escaped.utf8_str();
    // Both results start as the escaped text, so that the early return below leaves usable values.
    // For "b%C3%BCcher.example" the written name becomes "bücher.example" and the look-up name
    // "xn--bcher-kva.example".
    written = escaped;
    lookup.assign(utf8.data(), utf8.length());
    std::unique_ptr<char, decltype(&g_free)> unescaped(g_uri_unescape_string(utf8.data(), nullptr), &g_free);
    if (!unescaped || !g_utf8_validate(unescaped.get(), -1, nullptr))
        return;
    written = wxString::FromUTF8(unescaped.get());
    lookup = unescaped.get();
    std::unique_ptr<char, decltype(&g_free)> ascii(g_hostname_to_ascii(unescaped.get()), &g_free);
    // When the conversion to ASCII fails, the unescaped name stays as the look-up name.
    if (ascii)
        lookup = ascii.get();
}

// Milliseconds with two decimals, as the log shows them.
wxString Milliseconds(uint64_t us)
{
    return FormatDecimal(static_cast<double>(us) / 1000.0, 2);
}
} // namespace

// Returns true only from the echo reply case. A false result comes with a text in log_text, except
// for a count of 0, which ends without one.
bool IcmpProbe::Run(const PingRequest& request, unsigned long index, IcmpProbeResult& result)
{
    result = IcmpProbeResult();
    IcmpProbeSystem& system = IcmpProbeSystem::Get();

    wxURI uri(request.host);
    const wxString escaped = uri.HasServer() ? uri.GetServer() : wxString();
    if (escaped.empty())
    {
        result.log_text =
            wxString::Format(_("Failed to retrieve server from address '%s'."), RedactAddress(request.host));
        return false;
    }
    wxString server;
    std::string lookup;
    HostNames(escaped, server, lookup);

    // IPv4 only, since ParseIcmpPacket reads nothing else. The socket type and protocol come back
    // in the list entries, from where the loop below passes them to Open.
    addrinfo hints{};
    hints.ai_flags = 0;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_RAW;
    hints.ai_protocol = IPPROTO_ICMP;
    addrinfo* rawList = nullptr;
    const int resolved = system.Resolve(lookup.c_str(), hints, &rawList);
    // Takes ownership before the result is checked and must live until the end of the probe:
    // target points into this list, and Send uses its address for each request.
    std::unique_ptr<addrinfo, AddrInfoDeleter> addresses(rawList, AddrInfoDeleter{&system});
    if (resolved != 0)
    {
        result.log_text = wxString::Format(_("Failed to call 'getaddrinfo' for '%s': %s"), server,
                                           wxString(gai_strerror(resolved), wxConvLibc));
        return false;
    }

    int fd = -1;
    // Keeps the errno of the latest failed attempt for the message. The first entry that gives a
    // socket is used for the whole probe; later addresses are not tried, even when this one never
    // answers.
    int socketError = 0;
    const addrinfo* target = nullptr;
    for (const addrinfo* entry = addresses.get(); entry != nullptr; entry = entry->ai_next)
    {
        fd = system.Open(entry->ai_family, entry->ai_socktype, entry->ai_protocol);
        if (fd >= 0)
        {
            target = entry;
            break;
        }
        socketError = errno;
    }
    if (fd < 0)
    {
        SetCallError(result, "socket", socketError);
        return false;
    }
    SocketGuard guard(system, fd);

    // 16 characters hold the longest dotted address (15) and its terminating zero. The placeholder
    // stays when the entry is no complete IPv4 address.
    char ipText[16] = "<unknown>";
    if (target->ai_family == AF_INET && target->ai_addr != nullptr &&
        target->ai_addrlen >= sizeof(sockaddr_in))
    {
        const auto* address = reinterpret_cast<const sockaddr_in*>(target->ai_addr);
        inet_ntop(AF_INET, &address->sin_addr, ipText, sizeof ipText);
    }
    result.ip = wxString::FromAscii(ipText);

    // The receive loop depends on this: with nothing queued, Receive must come back with EAGAIN so
    // that the clock can be checked. A blocking receive could outlast the time limit.
    if (system.SetNonBlocking(fd) != 0)
    {
        SetCallError(result, "fcntl", errno);
        return false;
    }
    // Clamped so that the narrowing to int cannot wrap; a number the kernel does not accept is
    // left for setsockopt to refuse.
    const int ttl = static_cast<int>(std::clamp<long>(request.ttl, INT_MIN, INT_MAX));
    if (system.SetTtl(fd, ttl) != 0)
    {
        SetCallError(result, "setsockopt", errno);
        return false;
    }

    // Process id 70000 with index 3 gives 70003 % 65536 = 4467. Workers of one process share an
    // identifier only if their indexes differ by a multiple of 65536.
    const uint16_t identifier = static_cast<uint16_t>((static_cast<unsigned long>(getpid()) + index) % 65536);
    result.sequence = 1;
    wxString previousSummary;
    if (request.count == 0)
        return false;

    // A negative size counts as 0. A size of 32 makes a packet of 28 + 32 = 60 bytes and a buffer
    // of 60 + 60 = 120; the reserved space is reused for each request.
    const size_t payloadSize = static_cast<size_t>(std::clamp<long>(request.packet_size, 0, kMaxPayloadSize));
    std::vector<uint8_t> packet;
    packet.reserve(IcmpEchoRequestSize(payloadSize));
    std::vector<uint8_t> buffer(IcmpReceiveBufferSize(payloadSize));

    // A wider counter than the 16-bit sequence, so that a count of 65535
    // still ends.
    for (uint32_t number = 1; number <= request.count; ++number)
    {
        const uint16_t sequence = static_cast<uint16_t>(number);
        result.sequence = sequence;
        // Pauses between requests only, not before the first or after the last.
        if (number > 1)
            system.SleepMs(request.pause_ms);

        BuildIcmpEchoRequest(identifier, sequence, payloadSize, packet);
        // Time is taken just before the send, as ping(8) does: on the
        // loopback the kernel may have queued the reply before the send
        // returns, and that part of the round trip must count.
        const uint64_t sentUs = system.NowUs();
        // A failed send ends the whole probe, while a failed receive ends only the current
        // request.
        if (system.Send(fd, packet.data(), packet.size(), target->ai_addr, target->ai_addrlen) < 0)
        {
            SetCallError(result, "sendto", errno);
            return false;
        }
        // The time-out text stands only when nothing else was said about the
        // request.
        auto noteTimeOut = [&]()
        {
            if (result.log_text.empty())
                result.log_text = wxString::Format(
                    _("Request timed out for '%s' ('%s'), sequence=%lu, response=%sms, max=%sms."), server,
                    result.ip, static_cast<unsigned long>(sequence), Milliseconds(result.response_us),
                    Milliseconds(request.timeout_us));
        };
        unsigned lastType = kNoPacketType;
        long lastReceived = 0;

        for (;;)
        {
            sockaddr_storage sender{};
            socklen_t senderSize = sizeof sender;
            const ssize_t received = system.Receive(fd, buffer.data(), buffer.size(),
                                                    reinterpret_cast<sockaddr*>(&sender), &senderSize);
            // Saved at once, because reading the clock may change errno.
            const int receiveError = errno;
            const uint64_t nowUs = system.NowUs();
            // The values are unsigned, so a plain difference would wrap to a huge time if the
            // clock had not advanced past sentUs.
            result.response_us = nowUs > sentUs ? nowUs - sentUs : 0;
            lastReceived = static_cast<long>(received);
            // A time equal to the limit is still in time. The flag is acted on only after the
            // packet has been examined, so a matching reply read late still counts as success.
            const bool overTime = result.response_us > request.timeout_us;

            if (received == 0)
            {
                result.log_text =
                    wxString::Format(_("Connection closed unexpectedly for '%s' ('%s')."), server, result.ip);
                break;
            }
            if (received < 0)
            {
                if (receiveError != EAGAIN && receiveError != EWOULDBLOCK)
                {
                    SetCallError(result, "recvfrom", receiveError);
                    break;
                }
                // The extra microsecond carries the wait past the limit: with a limit of 1000000
                // and 400000 gone it waits 600001, after which the test above is true. With
                // exactly nothing left it waits 1 instead of spinning on zero. EINTR just leads to
                // another receive.
                if (!overTime)
                {
                    // Sleep in the kernel until a packet comes or the time
                    // is up; the clock is read again right after the
                    // receive, so the measured time stays exact.
                    if (system.Wait(fd, request.timeout_us - result.response_us + 1) < 0 && errno != EINTR)
                    {
                        SetCallError(result, "poll", errno);
                        break;
                    }
                    continue;
                }
                noteTimeOut();
                break;
            }

            const IcmpPacketInfo info = ParseIcmpPacket(buffer.data(), static_cast<size_t>(received));
            bool ended = false;
            if (info.valid)
            {
                // Set for any readable packet, foreign ones included, so the summary may name the
                // type of a packet that was not an answer.
                lastType = info.type;
                if (sender.ss_family != AF_INET)
                {
                    result.log_text = _("Package with wrong package family type received.");
                }
                else
                {
                    switch (MatchIcmpPacket(info, identifier, sequence))
                    {
                    // A wrong identifier or sequence leaves a text but does not end the request;
                    // the real answer may still be queued behind this packet.
                    case IcmpMatch::WrongId:
                        result.log_text = wxString::Format(_("Package with wrong ID (%u!=%u) received."),
                                                           unsigned(identifier), unsigned(info.identifier));
                        break;
                    case IcmpMatch::WrongSequence:
                        result.log_text =
                            wxString::Format(_("Package with wrong sequence number (%u!=%u) received."),
                                             unsigned(sequence), unsigned(info.sequence));
                        break;
                    case IcmpMatch::TimeExceeded:
                        result.log_text = wxString::Format(
                            _("Received time exceeded error %u for '%s' ('%s'), sequence=%lu, response=%lu, "
                              "max=%sms."),
                            unsigned(info.code), server, result.ip, static_cast<unsigned long>(sequence),
                            static_cast<unsigned long>(result.response_us / 1000),
                            Milliseconds(request.timeout_us));
                        // Ends this request only; the next one is still sent.
                        ended = true;
                        break;
                    case IcmpMatch::Unreachable:
                        result.log_text = wxString::Format(
                            _("Received destination unreachable error %u for '%s' ('%s'), sequence=%lu, "
                              "response=%lu, max=%sms."),
                            unsigned(info.code), server, result.ip, static_cast<unsigned long>(sequence),
                            static_cast<unsigned long>(result.response_us / 1000),
                            Milliseconds(request.timeout_us));
                        ended = true;
                        break;
                    case IcmpMatch::EchoReply:
                    {
                        // Covers the ICMP message without the IPv4 header, hence the offset. A
                        // mismatch only adds a note to the text, and the reply still counts.
                        const IcmpChecksumCheck check =
                            CheckIcmpChecksum(buffer.data() + info.icmp_offset, info.icmp_size);
                        const wxString note = check.matches ? wxString()
                                                            : wxString::Format(_(" (bad checksum: %x != %x)"),
                                                                               unsigned(check.received),
                                                                               unsigned(check.computed));
                        result.log_text =
                            wxString::Format(_("Received ICMP echo reply from '%s' ('%s'): sequence=%hu, "
                                               "response=%sms%s."),
                                             server, result.ip, static_cast<unsigned>(info.sequence),
                                             Milliseconds(result.response_us), note);
                        return true;
                    }
                    case IcmpMatch::Ignore:
                        break;
                    }
                }
            }
            if (ended)
                break;
            // A stream of foreign packets must not keep the request open
            // past its time limit.
            if (overTime)
            {
                // Makes the summary read as for a time-out with an empty queue, instead of giving
                // the size of the foreign packet.
                lastReceived = -1;
                noteTimeOut();
                break;
            }
        }

        const wxString summary =
            wxString::Format(_("Package with error result (%d) or wrong ICMP type (%u) received."),
                             static_cast<int>(lastReceived), lastType);
        // A summary equal to that of the request before stands alone, so a run of like failures
        // does not pile up text; a different one is put in front of the text so far.
        if (result.log_text.empty() || summary == previousSummary)
            result.log_text = summary;
        else
            result.log_text = summary + " " + result.log_text;
        previousSummary = summary;
    }
    // One past the last request when all have failed: 4 after a count of 3.
    result.sequence = static_cast<uint16_t>(request.count + 1u);
    return false;
}
