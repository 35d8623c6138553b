/*
 * Builds ICMP messages as byte vectors and wraps them in IPv4 headers. Each message is laid out
 * with its checksum last, because the sum covers all other bytes; replies and errors then go
 * through Ipv4Packet. An error nests two packets: the shortened original behind one IPv4 header,
 * and the error message around it behind another.
 */
#include "IcmpTestPackets.h"

#include <algorithm>
#include <cstring>

#include "IcmpPacket.h"

namespace
{
void StoreChecksum(Bytes& message)
{
    // The sum covers its own field, so that must be zero first: EchoReplyPacket passes a copy
    // still holding the request's checksum.
    message[2] = 0;
    message[3] = 0;
    const uint16_t checksum = IcmpChecksum(message.data(), message.size());
    std::memcpy(message.data() + 2, &checksum, sizeof checksum);
}
} // namespace

Bytes Ipv4Packet(uint8_t protocol, const Bytes& payload, unsigned headerWords, int firstByte)
{
    Bytes packet(static_cast<size_t>(headerWords) * 4, 0);
    const size_t headerSize = packet.size();
    // Zero header words still leave one byte for the write below; headerSize stays 0, and the
    // payload starts at offset 1.
    if (packet.empty())
        packet.resize(1);
    packet[0] =
        firstByte >= 0 ? static_cast<uint8_t>(firstByte) : static_cast<uint8_t>(0x40 | (headerWords & 0x0F));
    // The fixed fields reach byte 19, so a shorter header gets only its first byte.
    if (headerSize >= 20)
    {
        const size_t total = headerSize + payload.size();
        packet[2] = static_cast<uint8_t>(total >> 8);
        packet[3] = static_cast<uint8_t>(total & 0xFF);
        packet[8] = 64;
        packet[9] = protocol;
        const uint8_t loopback[4] = {127, 0, 0, 1};
        std::memcpy(packet.data() + 12, loopback, 4);
        std::memcpy(packet.data() + 16, loopback, 4);
    }
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

Bytes IcmpMessage(uint8_t type, uint8_t code, uint16_t identifier, uint16_t sequence, const Bytes& data)
{
    Bytes message = {type,
                     code,
                     0,
                     0,
                     static_cast<uint8_t>(identifier >> 8),
                     static_cast<uint8_t>(identifier & 0xFF),
                     static_cast<uint8_t>(sequence >> 8),
                     static_cast<uint8_t>(sequence & 0xFF)};
    message.insert(message.end(), data.begin(), data.end());
    StoreChecksum(message);
    return message;
}

Bytes IcmpErrorAbout(uint8_t type, uint8_t code, const Bytes& original, size_t quotedBytes,
                     uint8_t quotedProtocol, uint32_t ownWord)
{
    Bytes message = {type,
                     code,
                     0,
                     0,
                     static_cast<uint8_t>(ownWord >> 24),
                     static_cast<uint8_t>(ownWord >> 16),
                     static_cast<uint8_t>(ownWord >> 8),
                     static_cast<uint8_t>(ownWord)};
    const Bytes quoted = Ipv4Packet(quotedProtocol, Prefix(original, quotedBytes));
    message.insert(message.end(), quoted.begin(), quoted.end());
    StoreChecksum(message);
    return Ipv4Packet(1, message);
}

Bytes EchoReplyPacket(const Bytes& request)
{
    Bytes reply = request;
    // Type 0 is an echo reply. Identifier, sequence and data stay as in the request, which must
    // hold at least 4 bytes.
    reply[0] = 0;
    StoreChecksum(reply);
    return Ipv4Packet(1, reply);
}

Bytes Prefix(const Bytes& bytes, size_t n)
{
    // Clamping keeps the end iterator valid: n = 8 on 5 bytes returns all 5.
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
}
