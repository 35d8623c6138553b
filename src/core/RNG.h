// MT19937 Mersenne Twister (Matsumoto and Nishimura), the generator behind
// the GUIDs.
#pragma once

#include <cstdint>

class RNG
{
public:
    RNG() = default;
    virtual ~RNG() = default;

    void Seed(uint32_t seed);
    uint32_t Next();

private:
    uint32_t m_state[624] = {};
    int m_index = 624;
};
