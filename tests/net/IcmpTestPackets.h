// Crafted packets as a raw IPv4 ICMP socket delivers them (IPv4 header
// first), for the packet parser and the scripted probe tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// An IPv4 header of `headerWords` 32-bit words (options zero) for
// `protocol`, followed by `payload`. The first byte is version 4 and the
// length field unless `firstByte` is given.
Bytes Ipv4Packet(uint8_t protocol, const Bytes& payload, unsigned headerWords = 5, int firstByte = -1);

// An ICMP message: type, code, a checksum computed over it, bytes 4 to 7 as
// identifier and sequence (most significant byte first), then `data`.
Bytes IcmpMessage(uint8_t type, uint8_t code, uint16_t identifier, uint16_t sequence, const Bytes& data = {});

// An ICMP error message (time exceeded, unreachable) about `original`, an
// ICMP message the probe sent: the 8-byte error header (its own bytes 4 to 7
// set to `ownWord`), the original IPv4 header and the first `quotedBytes`
// bytes of the original message.
Bytes IcmpErrorAbout(uint8_t type, uint8_t code, const Bytes& original, size_t quotedBytes = 8,
                     uint8_t quotedProtocol = 1, uint32_t ownWord = 0);

// The echo reply a host sends to `request` (an echo request as the probe
// sent it), inside an IPv4 packet.
Bytes EchoReplyPacket(const Bytes& request);

// The first `n` bytes of `bytes`.
Bytes Prefix(const Bytes& bytes, size_t n);
