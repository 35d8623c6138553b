// libFuzzer target for the checks of received ICMP packets: any bytes, read
// from a buffer of exactly their size, must never be read past their end.
#include <cstddef>
#include <cstdint>

#include "IcmpPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const IcmpPacketInfo info = ParseIcmpPacket(data, size);
    MatchIcmpPacket(info, 0x1234, 1);
    if (info.valid)
        CheckIcmpChecksum(data + info.icmp_offset, info.icmp_size);
    IcmpChecksum(data, size);
    return 0;
}
