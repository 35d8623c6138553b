// The checksum, the echo request and the checks of received ICMP packets,
// with crafted packets: no network.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "IcmpPacket.h"
#include "IcmpTestPackets.h"

namespace
{
// Two different bytes, so an identifier read in the wrong byte order comes out as 0x3412 and
// cannot match by accident.
constexpr uint16_t kId = 0x1234;
constexpr uint16_t kSeq = 7;

// The checksum field as it lies in memory.
Bytes StoredChecksum(uint16_t checksum)
{
    Bytes bytes(2);
    // Copying the object's bytes keeps the machine's own order, so the tests compare what goes on
    // the wire: on a little-endian machine the value 0x0d22 gives 22 0d.
    std::memcpy(bytes.data(), &checksum, 2);
    return bytes;
}

// Big-endian reference of RFC 1071, written independently of the byte order
// of the machine.
Bytes ReferenceChecksum(const Bytes& data)
{
    // Wide enough to collect the carries: 65535 bytes make 32768 words of at most 0xFFFF, which
    // stays below 2^31.
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 2)
        sum += (static_cast<uint32_t>(data[i]) << 8) | (i + 1 < data.size() ? data[i + 1] : 0);
    // Adding the carry can carry again, hence a loop: 0x1FFFF becomes 0x10000 and then 1. The RFC
    // example needs one round, 0x2ddf0 to 0xddf2.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    sum = ~sum & 0xFFFF;
    return {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum & 0xFF)};
}

// Parses a copy in a buffer of exactly the packet's size, so that a read
// past its end shows under AddressSanitizer.
IcmpPacketInfo ParseExact(const Bytes& packet)
{
    // An empty packet still gets one byte of storage, so the parser receives a pointer to real
    // memory together with size 0.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[packet.size() + (packet.empty() ? 1 : 0)]);
    // data() of an empty vector may be null, which memcpy does not accept even for zero bytes.
    if (!packet.empty())
        std::memcpy(copy.get(), packet.data(), packet.size());
    return ParseIcmpPacket(copy.get(), packet.size());
}

// Turns the result into text so that a failed comparison prints names. A new enumerator needs its
// own case, because two unlisted values would both read "?" and compare equal.
std::string MatchName(IcmpMatch match)
{
    switch (match)
    {
    case IcmpMatch::Ignore:
        return "Ignore";
    case IcmpMatch::WrongId:
        return "WrongId";
    case IcmpMatch::WrongSequence:
        return "WrongSequence";
    case IcmpMatch::TimeExceeded:
        return "TimeExceeded";
    case IcmpMatch::Unreachable:
        return "Unreachable";
    case IcmpMatch::EchoReply:
        return "EchoReply";
    }
    return "?";
}

Bytes OurRequest(uint16_t id = kId, uint16_t seq = kSeq, size_t payload = 0)
{
    Bytes request;
    BuildIcmpEchoRequest(id, seq, payload, request);
    return request;
}

struct PacketRow
{
    const char* quirk;
    Bytes packet;
    bool valid;
    IcmpMatch match;
    size_t icmp_offset; // checked for valid packets
};
} // namespace

TEST(IcmpPacket, ChecksumFollowsRfc1071)
{
    // The worked example of RFC 1071: sum ddf2, checksum 220d.
    EXPECT_EQ((Bytes{0x22, 0x0d}),
              StoredChecksum(IcmpChecksum(Bytes{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7}.data(), 8)));
    // A trailing odd byte counts as the high byte of a zero-padded word.
    EXPECT_EQ((Bytes{0xfe, 0xff}), StoredChecksum(IcmpChecksum(Bytes{0x01}.data(), 1)));
    // With nothing to add up the sum stays 0 and its complement is ffff; the null pointer must not
    // be read.
    EXPECT_EQ((Bytes{0xff, 0xff}), StoredChecksum(IcmpChecksum(nullptr, 0)));

    // Carries that need folding more than once, odd and even lengths.
    for (size_t size : {2u, 3u, 27u, 28u, 1051u, 1052u, 65535u})
    {
        Bytes data(size);
        // Gives values from 0xF3 to 0xFF: large words that carry often, with neighbours that
        // differ so that swapped bytes show.
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>(0xFF - (i * 7) % 13);
        EXPECT_EQ(ReferenceChecksum(data), StoredChecksum(IcmpChecksum(data.data(), data.size()))) << size;
    }
}

TEST(IcmpPacket, EchoRequestLayoutAndSizes)
{
    // A payload of 1 makes the message 29 bytes long, which takes the checksum through the
    // odd-length case.
    for (size_t payload : {0u, 1u, 1024u})
    {
        const Bytes request = OurRequest(0xBEEF, 0x0102, payload);
        ASSERT_EQ(28 + payload, request.size());
        EXPECT_EQ(28 + payload, IcmpEchoRequestSize(payload));
        // 60 is the longest IPv4 header, 15 words of 4 bytes, so a reply behind full options still
        // fits: 60 + 1052 = 1112.
        EXPECT_EQ(60 + 28 + payload, IcmpReceiveBufferSize(payload));
        EXPECT_EQ((Bytes{8, 0}), Prefix(request, 2));
        EXPECT_EQ((Bytes{0xBE, 0xEF, 0x01, 0x02}), Bytes(request.begin() + 4, request.begin() + 8));
        EXPECT_EQ(Bytes(20, 0), Bytes(request.begin() + 8, request.begin() + 28));
        EXPECT_EQ(Bytes(payload, 0xFF), Bytes(request.begin() + 28, request.end()));
        // A correct checksum makes the sum over the whole message zero.
        EXPECT_EQ(0, IcmpChecksum(request.data(), request.size())) << payload;
        // The checksum is computed while its own field is zero, so the reference has to see the
        // field cleared too.
        Bytes cleared = request;
        cleared[2] = cleared[3] = 0;
        EXPECT_EQ(ReferenceChecksum(cleared), Bytes(request.begin() + 2, request.begin() + 4));
    }
    EXPECT_EQ(1052u, IcmpEchoRequestSize(1024));
    EXPECT_EQ(1112u, IcmpReceiveBufferSize(1024));
}

TEST(IcmpPacket, ReceivedPacketsAreCheckedBeforeUse)
{
    const Bytes request = OurRequest();
    const Bytes reply = EchoReplyPacket(request);
    const Bytes replyMessage(reply.begin() + 20, reply.end());
    // Differs from our request in the identifier alone, so a WrongId result can have no other
    // cause.
    const Bytes otherRequest = OurRequest(0x4321, kSeq);
    const Bytes udp = {0x30, 0x39, 0x82, 0x9b, 0x00, 0x10, 0x00, 0x00};

    // The low four bits of the first byte count the IPv4 header in 4-byte words: 5 gives offset
    // 20, 6 gives 24, 15 gives 60, and 0x4F announces 60 bytes that the packet does not hold.
    // Rejected rows expect Ignore as well, so an invalid info may be passed on to the matching.
    // Another prober's request gives WrongId but our own gives Ignore: the identifier decides
    // before the type. For errors the numbers come from the quoted request, not from the error's
    // own header.
    const PacketRow rows[] = {
        {"empty buffer", {}, false, IcmpMatch::Ignore, 0},
        {"one byte", {0x45}, false, IcmpMatch::Ignore, 0},
        {"IPv4 header cut short", Prefix(reply, 19), false, IcmpMatch::Ignore, 0},
        {"header length field below 5 words", Ipv4Packet(1, IcmpMessage(0, 0, kId, kSeq), 4), false,
         IcmpMatch::Ignore, 0},
        {"header length field 0", Ipv4Packet(1, IcmpMessage(0, 0, kId, kSeq), 5, 0x40), false,
         IcmpMatch::Ignore, 0},
        {"not IPv4", Ipv4Packet(1, IcmpMessage(0, 0, kId, kSeq), 5, 0x65), false, IcmpMatch::Ignore, 0},
        {"header length beyond the data", Ipv4Packet(1, IcmpMessage(0, 0, kId, kSeq), 5, 0x4F), false,
         IcmpMatch::Ignore, 0},
        {"no ICMP header", Prefix(reply, 20), false, IcmpMatch::Ignore, 0},
        {"ICMP header without its sequence", Prefix(reply, 27), false, IcmpMatch::Ignore, 0},
        {"echo reply, header only", Prefix(reply, 28), true, IcmpMatch::EchoReply, 20},
        {"echo reply", reply, true, IcmpMatch::EchoReply, 20},
        {"echo reply behind IP options", Ipv4Packet(1, replyMessage, 6), true, IcmpMatch::EchoReply, 24},
        {"echo reply behind the longest header", Ipv4Packet(1, replyMessage, 15), true, IcmpMatch::EchoReply,
         60},
        {"another prober's reply", Ipv4Packet(1, IcmpMessage(0, 0, 0x4321, kSeq)), true, IcmpMatch::WrongId,
         20},
        {"reply to an earlier request", Ipv4Packet(1, IcmpMessage(0, 0, kId, kSeq - 1)), true,
         IcmpMatch::WrongSequence, 20},
        {"our own request seen on the loopback", Ipv4Packet(1, request), true, IcmpMatch::Ignore, 20},
        {"another prober's request", Ipv4Packet(1, otherRequest), true, IcmpMatch::WrongId, 20},
        {"time exceeded quoting our request", IcmpErrorAbout(11, 0, request), true, IcmpMatch::TimeExceeded,
         20},
        {"time exceeded quoting the whole request", IcmpErrorAbout(11, 1, request, request.size()), true,
         IcmpMatch::TimeExceeded, 20},
        {"unreachable quoting our request", IcmpErrorAbout(3, 1, request), true, IcmpMatch::Unreachable, 20},
        {"error header bytes look like ours, quoted request is not",
         IcmpErrorAbout(11, 0, otherRequest, 8, 1, (uint32_t(kId) << 16) | kSeq), true, IcmpMatch::WrongId,
         20},
        {"error about an earlier request", IcmpErrorAbout(3, 0, OurRequest(kId, kSeq - 1)), true,
         IcmpMatch::WrongSequence, 20},
        {"error quoting only 4 bytes of the request", IcmpErrorAbout(11, 0, request, 4), true,
         IcmpMatch::Ignore, 20},
        {"error quoting a cut IPv4 header", Prefix(IcmpErrorAbout(11, 0, request), 20 + 8 + 12), true,
         IcmpMatch::Ignore, 20},
        {"error quoting a UDP datagram", IcmpErrorAbout(3, 3, udp, 8, 17), true, IcmpMatch::Ignore, 20},
        {"error quoting an echo reply", IcmpErrorAbout(3, 3, replyMessage), true, IcmpMatch::Ignore, 20},
        {"error without a quote", Ipv4Packet(1, IcmpMessage(11, 0, kId, kSeq)), true, IcmpMatch::Ignore, 20},
        {"other type with our numbers", Ipv4Packet(1, IcmpMessage(13, 0, kId, kSeq)), true, IcmpMatch::Ignore,
         20},
    };

    for (const PacketRow& row : rows)
    {
        // ParseExact has freed its buffer by now, so the info must carry by value whatever the
        // matching needs.
        const IcmpPacketInfo info = ParseExact(row.packet);
        EXPECT_EQ(row.valid, info.valid) << row.quirk;
        EXPECT_EQ(MatchName(row.match), MatchName(MatchIcmpPacket(info, kId, kSeq))) << row.quirk;
        // Rejected rows have no offset to compare, and the empty one has no byte to index.
        if (row.valid && info.valid)
        {
            EXPECT_EQ(row.icmp_offset, info.icmp_offset) << row.quirk;
            EXPECT_EQ(row.packet.size() - row.icmp_offset, info.icmp_size) << row.quirk;
            EXPECT_EQ(row.packet[row.icmp_offset], info.type) << row.quirk;
            EXPECT_EQ(row.packet[row.icmp_offset + 1], info.code) << row.quirk;
        }
    }
}

TEST(IcmpPacket, EveryCutOfAnErrorMessageIsSafe)
{
    // Each shorter piece of a time-exceeded message about a request with
    // payload is parsed from a buffer of its own size; only pieces that hold
    // the quoted identifier and sequence are matched.
    const Bytes request = OurRequest(kId, kSeq, 16);
    const Bytes packet = IcmpErrorAbout(11, 0, request, request.size());
    // Outer IPv4 header, ICMP header, quoted IPv4 header and the first 8 bytes of the request: 56.
    // A piece of 27 bytes is invalid, 28 to 55 are valid but ignored, and from 56 on the error is
    // matched.
    const size_t complete = 20 + 8 + 20 + 8;
    for (size_t n = 0; n <= packet.size(); ++n)
    {
        const IcmpPacketInfo info = ParseExact(Prefix(packet, n));
        EXPECT_EQ(n >= 28, info.valid) << n;
        EXPECT_EQ(n >= complete ? IcmpMatch::TimeExceeded : IcmpMatch::Ignore,
                  MatchIcmpPacket(info, kId, kSeq))
            << n;
    }
}

TEST(IcmpPacket, ChecksumOfAReceivedMessage)
{
    const Bytes reply = EchoReplyPacket(OurRequest(kId, kSeq, 32));
    const Bytes message(reply.begin() + 20, reply.end());
    IcmpChecksumCheck check = CheckIcmpChecksum(message.data(), message.size());
    EXPECT_TRUE(check.matches);
    EXPECT_EQ(check.received, check.computed);

    // A payload altered on the way: the carried checksum no longer fits.
    Bytes altered = message;
    // Byte 40 lies in the payload, which starts at 28. Only half of the word ff ff is changed: in
    // ones' complement 00 00 counts the same as ff ff, so clearing both bytes would leave the
    // checksum fitting.
    altered[40] = 0x00;
    check = CheckIcmpChecksum(altered.data(), altered.size());
    EXPECT_FALSE(check.matches);
    EXPECT_EQ(StoredChecksum(check.received), Bytes(message.begin() + 2, message.begin() + 4));
    altered[2] = altered[3] = 0;
    EXPECT_EQ(ReferenceChecksum(altered), StoredChecksum(check.computed));

    // Too short to hold the field.
    check = CheckIcmpChecksum(message.data(), 3);
    // A message without a whole checksum field counts as matching, so it is not reported as
    // damaged.
    EXPECT_TRUE(check.matches);
}
