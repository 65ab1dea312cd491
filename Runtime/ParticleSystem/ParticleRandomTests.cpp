/*
 * Checks the shortcut for a generator's first float against stored values and a real generator,
 * then the order of automatic seeds.
 */
#include "Runtime/ParticleSystem/ParticleRandom.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
TEST(ParticleRandomTest, TheCurrentValueIsTheFirstDrawOfTheSeededGenerator)
{
    // Values from TestFixtures/CurveGoldens.py.
    struct Case { uint32_t seed; double expected; };
    const Case cases[] = {{0, 0.5841396551298684}, {1, 0.9996846913915505}, {12345, 0.5868507131160156}, {2527743466u, 0.8086007605315162}};
    for (const Case& c : cases)
    {
        EXPECT_NEAR(GetCurrentRandomValue(c.seed), c.expected, 1e-7) << c.seed;
        Rand rand(c.seed);
        // Compared exactly, without the tolerance above: shortcut and generator must agree to the
        // last bit.
        EXPECT_EQ(GetCurrentRandomValue(c.seed), rand.GetFloat()) << c.seed;
    }
    // The offset wraps: seed 7 at the start-speed offset is seed 0x96AA4DEA.
    EXPECT_EQ(GetParticleRandomValue(7, kParticleRandomOffsetStartSpeed), GetCurrentRandomValue(2527743466u));
}

TEST(ParticleRandomTest, AutomaticSeedsCountUpFrom4920InAFreshProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process starts with an untouched counter, whatever ran here before, and reports
    // its check through the exit code.
    EXPECT_EXIT(
        {
            const uint32_t first = GetNextAutoRandomSeed();
            const uint32_t second = GetNextAutoRandomSeed();
            std::_Exit(first == 4920 && second == 4921 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The counter's value is unknown in this process, so only the step of one is checked.
    const uint32_t base = GetNextAutoRandomSeed();
    EXPECT_EQ(GetNextAutoRandomSeed(), base + 1);
}
}
