// Building and reading ICMP echo messages: the Internet checksum, the echo
// request the probe sends, and the checks every packet read from a raw IPv4
// ICMP socket passes before any of its fields is trusted. Plain functions
// over byte buffers, so that they need no network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The echo header and its 20-byte data block that open every echo request.
constexpr size_t kIcmpEchoBlockSize = 28;
// The longest IPv4 header (a header length field of 15).
constexpr size_t kIpv4MaxHeaderSize = 60;

constexpr uint8_t kIcmpEchoReply = 0;
constexpr uint8_t kIcmpUnreachable = 3;
constexpr uint8_t kIcmpEchoRequest = 8;
constexpr uint8_t kIcmpTimeExceeded = 11;

// Bytes of an echo request with `payloadSize` bytes after the echo block.
size_t IcmpEchoRequestSize(size_t payloadSize);
// Room for the longest IPv4 header and an echo reply as long as the request.
size_t IcmpReceiveBufferSize(size_t payloadSize);

// The Internet checksum (RFC 1071) of `size` bytes: 16-bit words added in
// memory order, a trailing odd byte on its own, the carries folded back and
// the complement taken. Stored in memory order (memcpy) the value is the
// correct field in network order.
uint16_t IcmpChecksum(const uint8_t* data, size_t size);

// Fills `packet` with the echo request for `identifier` and `sequence`
// (both most significant byte first), `payloadSize` bytes of 0xFF after the
// zeroed echo block, and its checksum.
void BuildIcmpEchoRequest(uint16_t identifier, uint16_t sequence, size_t payloadSize,
                          std::vector<uint8_t>& packet);

struct IcmpPacketInfo
{
    // False for a packet too short or malformed to read: nothing else is set.
    bool valid = false;
    uint8_t type = 0;
    uint8_t code = 0;
    // Whether `identifier` and `sequence` were found: an error message
    // (time exceeded, unreachable) has them only when the datagram it quotes
    // is a complete ICMP echo request.
    bool has_echo_ids = false;
    uint16_t identifier = 0;
    uint16_t sequence = 0;
    size_t icmp_offset = 0; // the ICMP message within the packet
    size_t icmp_size = 0;   // its length up to the end of the received data
};

// Reads one packet as a raw IPv4 ICMP socket delivers it: IPv4 header first.
// Nothing past `size` is read. The identifier and sequence of an echo
// message are its own bytes 4 to 7; those of a time-exceeded or unreachable
// message come from the echo request it quotes after its 8-byte header (the
// original IPv4 header and the first 8 bytes of the original datagram).
IcmpPacketInfo ParseIcmpPacket(const uint8_t* data, size_t size);

// What one received packet means for the echo request `identifier` /
// `sequence` that is waiting for its answer.
enum class IcmpMatch
{
    Ignore,        // unreadable, not about an echo request, or of another type
    WrongId,       // another prober's packet
    WrongSequence, // an answer to an earlier or later request
    TimeExceeded,
    Unreachable,
    EchoReply,
};

IcmpMatch MatchIcmpPacket(const IcmpPacketInfo& info, uint16_t identifier, uint16_t sequence);

// The checksum a received ICMP message carries and the one computed over it
// with the field taken as zero, both in memory order as IcmpChecksum gives
// them. `size` below 4 leaves both 0 and `matches` true.
struct IcmpChecksumCheck
{
    uint16_t received = 0;
    uint16_t computed = 0;
    bool matches = true;
};

IcmpChecksumCheck CheckIcmpChecksum(const uint8_t* message, size_t size);
