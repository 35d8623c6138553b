#include "IcmpPacket.h"

#include <cstring>

namespace
{
constexpr size_t kIpv4MinHeaderSize = 20;
constexpr size_t kIcmpHeaderSize = 8;
constexpr uint8_t kProtocolIcmp = 1;
constexpr size_t kChecksumOffset = 2;

// One's complement sum of the 16-bit words in memory order; the word at
// `skipOffset` (even) counts as zero, so a received checksum field need not
// be cleared in the buffer.
uint16_t Checksum(const uint8_t* data, size_t size, size_t skipOffset)
{
    uint64_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
    {
        if (i == skipOffset)
            continue;
        uint16_t word;
        std::memcpy(&word, data + i, sizeof word);
        sum += word;
    }
    if (i < size)
        sum += data[i];
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

uint16_t ReadBigEndian16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Length of a readable IPv4 header at `data`, or 0 when there is none: the
// version must be 4, the length field at least 5 words, and the header plus
// `following` bytes must lie within `size`.
size_t Ipv4HeaderSize(const uint8_t* data, size_t size, size_t following)
{
    if (size < 1 || (data[0] >> 4) != 4)
        return 0;
    const size_t headerSize = static_cast<size_t>(data[0] & 0x0F) * 4;
    if (headerSize < kIpv4MinHeaderSize || size < headerSize || size - headerSize < following)
        return 0;
    return headerSize;
}
} // namespace

size_t IcmpEchoRequestSize(size_t payloadSize)
{
    return kIcmpEchoBlockSize + payloadSize;
}

size_t IcmpReceiveBufferSize(size_t payloadSize)
{
    return kIpv4MaxHeaderSize + IcmpEchoRequestSize(payloadSize);
}

uint16_t IcmpChecksum(const uint8_t* data, size_t size)
{
    return Checksum(data, size, static_cast<size_t>(-1));
}

void BuildIcmpEchoRequest(uint16_t identifier, uint16_t sequence, size_t payloadSize,
                          std::vector<uint8_t>& packet)
{
    packet.assign(IcmpEchoRequestSize(payloadSize), 0);
    packet[0] = kIcmpEchoRequest;
    packet[1] = 0;
    packet[4] = static_cast<uint8_t>(identifier >> 8);
    packet[5] = static_cast<uint8_t>(identifier & 0xFF);
    packet[6] = static_cast<uint8_t>(sequence >> 8);
    packet[7] = static_cast<uint8_t>(sequence & 0xFF);
    std::memset(packet.data() + kIcmpEchoBlockSize, 0xFF, payloadSize);
    const uint16_t checksum = IcmpChecksum(packet.data(), packet.size());
    std::memcpy(packet.data() + kChecksumOffset, &checksum, sizeof checksum);
}

IcmpPacketInfo ParseIcmpPacket(const uint8_t* data, size_t size)
{
    IcmpPacketInfo info;
    if (data == nullptr)
        return info;
    const size_t headerSize = Ipv4HeaderSize(data, size, kIcmpHeaderSize);
    if (headerSize == 0)
        return info;

    const uint8_t* icmp = data + headerSize;
    info.valid = true;
    info.icmp_offset = headerSize;
    info.icmp_size = size - headerSize;
    info.type = icmp[0];
    info.code = icmp[1];

    if (info.type == kIcmpTimeExceeded || info.type == kIcmpUnreachable)
    {
        // Bytes 4 to 7 of an error message are not an echo header: the
        // request it is about is the datagram quoted after its header.
        const uint8_t* quoted = icmp + kIcmpHeaderSize;
        const size_t quotedSize = info.icmp_size - kIcmpHeaderSize;
        const size_t quotedHeaderSize = Ipv4HeaderSize(quoted, quotedSize, kIcmpHeaderSize);
        if (quotedHeaderSize == 0 || quoted[9] != kProtocolIcmp)
            return info;
        const uint8_t* original = quoted + quotedHeaderSize;
        if (original[0] != kIcmpEchoRequest)
            return info;
        info.has_echo_ids = true;
        info.identifier = ReadBigEndian16(original + 4);
        info.sequence = ReadBigEndian16(original + 6);
        return info;
    }

    info.has_echo_ids = true;
    info.identifier = ReadBigEndian16(icmp + 4);
    info.sequence = ReadBigEndian16(icmp + 6);
    return info;
}

IcmpMatch MatchIcmpPacket(const IcmpPacketInfo& info, uint16_t identifier, uint16_t sequence)
{
    if (!info.valid || !info.has_echo_ids)
        return IcmpMatch::Ignore;
    if (info.identifier != identifier)
        return IcmpMatch::WrongId;
    if (info.sequence != sequence)
        return IcmpMatch::WrongSequence;
    switch (info.type)
    {
    case kIcmpTimeExceeded:
        return IcmpMatch::TimeExceeded;
    case kIcmpUnreachable:
        return IcmpMatch::Unreachable;
    case kIcmpEchoReply:
        return IcmpMatch::EchoReply;
    default:
        // On the loopback the probe's own echo request arrives this way.
        return IcmpMatch::Ignore;
    }
}

IcmpChecksumCheck CheckIcmpChecksum(const uint8_t* message, size_t size)
{
    IcmpChecksumCheck check;
    if (message == nullptr || size < kChecksumOffset + 2)
        return check;
    std::memcpy(&check.received, message + kChecksumOffset, sizeof check.received);
    check.computed = Checksum(message, size, kChecksumOffset);
    check.matches = check.received == check.computed;
    return check;
}
