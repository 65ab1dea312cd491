/*
 * Streams modules out and back in to check that CheckConsistency limits stored values and that the
 * enabled flag stays on.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(InitialModuleTest, ConsistencyClampsTheStoredValues)
{
    struct Case { float lifetime, size, flip; int limit; float lifetimeAfter, sizeAfter, flipAfter; int limitAfter; };
    // The first case lies below every lower limit. The second exceeds the upper limits of lifetime
    // and flip, while its size and particle limit must pass unchanged.
    const Case cases[] = {
        {0.01f, -2.0f, -0.5f, -3, 0.05f, 0.0f, 0.0f, 0},
        {1e9f, 4.0f, 1.5f, 10, 100000.0f, 4.0f, 1.0f, 10},
    };
    for (const Case& c : cases)
    {
        InitialModule module;
        module.GetStartLifetime().scalar = c.lifetime;
        module.GetStartSize().scalar = c.size;
        module.SetMaxNumParticles(c.limit);
        // The last four fields take 4 bytes each, the bool with its padding included, so the flip
        // starts 16 bytes before the end.
        dynamic_array<uint8_t> bytes = WriteStreamed<0>(module);
        // "randomizeRotationDirection" is the float before "gravityModifier", "maxNumParticles"
        // and "rotation3D" (with its padding) at the end of the node.
        std::memcpy(&bytes[bytes.size() - 16], &c.flip, sizeof(float));
        InitialModule read;
        ReadStreamed<0>(bytes, read);
        read.CheckConsistency();
        EXPECT_EQ(read.GetStartLifetime().scalar, c.lifetimeAfter);
        EXPECT_EQ(read.GetStartSize().scalar, c.sizeAfter);
        EXPECT_EQ(read.GetRandomizeRotationDirection(), c.flipAfter);
        EXPECT_EQ(read.GetMaxNumParticles(), c.limitAfter);
        EXPECT_TRUE(read.GetStartLifetime().usesPolynomialForm);
    }
}

TEST(InitialModuleTest, ItIsAlwaysEnabled)
{
    InitialModule module;
    module.SetEnabled(false);
    dynamic_array<uint8_t> bytes = WriteStreamed<0>(module);
    // The enabled flag is the first byte; writing forces it to 1 despite SetEnabled(false).
    EXPECT_EQ(bytes[0], 1);
    // The opposite direction: a stored 0 must be overridden after reading.
    bytes[0] = 0;
    InitialModule read;
    ReadStreamed<0>(bytes, read);
    EXPECT_TRUE(read.GetEnabled());
}
}
