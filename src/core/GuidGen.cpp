/*
 * Prints four successive words of a seeded generator as an item's identifier, and checks whether a
 * text has that form. The default constructor delegates to the seeded one, so either way the
 * object owns one RNG until its destructor.
 */
#include "GuidGen.h"

#include <cstdio>
#include <random>
#include <wx/datetime.h>

#include "RNG.h"

uint32_t GuidGen::MakeSeed()
{
    const wxDateTime now = wxDateTime::UNow();
    const time_t ticks = now.GetTicks();
    // A time that does not fit time_t comes back as -1 and is mapped to all ones; other values
    // keep their low 32 bits.
    const uint32_t seconds = ticks == static_cast<time_t>(-1) ? 0xFFFFFFFFu : static_cast<uint32_t>(ticks);
    const uint32_t clockSeed = seconds + static_cast<uint32_t>(now.GetMillisecond());
    uint32_t entropy = 0;
    try
    {
        std::random_device device;
        entropy = device();
    }
    catch (...)
    {
        // No entropy source: the clock alone, as before.
    }
    return clockSeed ^ entropy;
}

GuidGen::GuidGen() : GuidGen(MakeSeed()) {}

GuidGen::GuidGen(uint32_t seed) : m_rng(new RNG())
{
    m_rng->Seed(seed);
}

GuidGen::~GuidGen()
{
    delete m_rng;
}

wxString GuidGen::GetGUID()
{
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified.
    const unsigned long w1 = m_rng->Next();
    const unsigned long w2 = m_rng->Next();
    const unsigned long w3 = m_rng->Next();
    const unsigned long w4 = m_rng->Next();
    // Narrow formatting: the toolkit's wide one costs more than the rest of
    // an imported row.
    char text[40];
    std::snprintf(text, sizeof text, "%08lX-%08lX-%08lX-%08lX", w1, w2, w3, w4);
    return wxString::FromAscii(text);
}

bool IsWellFormedGuid(const wxString& text)
{
    if (text.length() != 35)
        return false;
    for (size_t i = 0; i < 35; ++i)
    {
        const wxUniChar ch = text[i];
        // Eight digits and a dash repeat every nine characters, so the dashes belong at 8, 17 and
        // 26.
        if (i % 9 == 8)
        {
            if (ch != '-')
                return false;
        }
        else if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')))
            return false;
    }
    return true;
}
