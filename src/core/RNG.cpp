/*
 * Seed() fills the 624 state words; Next() scrambles one per call and renews them all once used
 * up.
 */
#include "RNG.h"

void RNG::Seed(uint32_t seed)
{
    m_state[0] = seed;
    for (uint32_t i = 1; i < 624; ++i)
        m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + i;
    m_index = 624;
}

uint32_t RNG::Next()
{
    if (m_index >= 624)
    {
        // Renewed in place: from k = 227 on, (k + 397) % 624 reads words this pass has already
        // replaced.
        for (int k = 0; k < 624; ++k)
        {
            const uint32_t y = (m_state[k] & 0x80000000u) | (m_state[(k + 1) % 624] & 0x7FFFFFFFu);
            m_state[k] = m_state[(k + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
        }
        m_index = 0;
    }
    uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}
