#include <gtest/gtest.h>
#include <random>
#include <set>

#include "GuidGen.h"
#include "RNG.h"

namespace
{
wxString Expected(std::mt19937& reference)
{
    unsigned long w[4];
    for (auto& x : w)
        x = reference();
    return wxString::Format("%08lX-%08lX-%08lX-%08lX", w[0], w[1], w[2], w[3]);
}
} // namespace

TEST(Rng, MatchesReferenceMt19937)
{
    RNG rng;
    rng.Seed(5489);
    EXPECT_EQ(3499211612u, rng.Next()); // the published first output for the default seed
    for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 123456789u})
    {
        RNG mine;
        mine.Seed(seed);
        std::mt19937 reference(seed);
        // Over 2000 words: several regenerations of the state.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(reference(), mine.Next()) << "seed " << seed << " word " << i;
    }
}

TEST(GuidGen, GuidsContinueTheGeneratorSequence)
{
    GuidGen gen(42);
    std::mt19937 reference(42);
    // The 157th GUID is the first after the second regeneration of the state.
    for (int i = 0; i < 160; ++i)
        ASSERT_EQ(Expected(reference), gen.GetGUID()) << "GUID " << i + 1;
}

TEST(GuidGen, FormatKeepsLeadingZerosAndUpperCase)
{
    // Seed 0's stream starts with a word below 0x10000000? Find any seed that
    // gives a small word, to show the leading zeros.
    for (uint32_t seed = 0; seed < 1000; ++seed)
    {
        std::mt19937 reference(seed);
        if (reference() < 0x10000000u)
        {
            const wxString guid = GuidGen(seed).GetGUID();
            EXPECT_EQ('0', guid[0]);
            EXPECT_TRUE(IsWellFormedGuid(guid)) << guid;
            return;
        }
    }
    FAIL() << "no seed with a small first word";
}

TEST(GuidGen, ManyDrawsAreWellFormedAndUnique)
{
    GuidGen gen;
    std::set<wxString> seen;
    for (int i = 0; i < 20000; ++i)
    {
        const wxString guid = gen.GetGUID();
        ASSERT_TRUE(IsWellFormedGuid(guid)) << guid;
        ASSERT_TRUE(seen.insert(guid).second) << "repeat: " << guid;
    }
}

TEST(GuidGen, TwoGeneratorsMadeAtOnceDiffer)
{
    // Seeds made in the same millisecond must still differ.
    std::set<uint32_t> seeds;
    for (int i = 0; i < 50; ++i)
        seeds.insert(GuidGen::MakeSeed());
    EXPECT_GT(seeds.size(), 45u);
    EXPECT_NE(GuidGen().GetGUID(), GuidGen().GetGUID());
}

TEST(GuidGen, WellFormedCheck)
{
    const struct
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"0123ABCD-4567EF01-89ABCDEF-00000000", true},
        {"0123abcd-4567EF01-89ABCDEF-00000000", false},  // lower case
        {"0123ABCD-4567EF01-89ABCDEF-0000000", false},   // 34 characters
        {"0123ABCD-4567EF01-89ABCDEF-000000000", false}, // 36 characters
        {"0123ABCD_4567EF01-89ABCDEF-00000000", false},  // wrong separator
        {"0123ABCG-4567EF01-89ABCDEF-00000000", false},  // not hexadecimal
        {"../../../../../../../../etc/passwd00", false}, // a path
        {"0123ABCD-4567EF01-89ABCDEF/00000000", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ok, IsWellFormedGuid(c.text)) << c.text;
}
