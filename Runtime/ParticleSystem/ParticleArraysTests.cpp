/*
 * Checks the array bookkeeping on small numbered sets, where a particle's values tell which index
 * it came from. The tests enable optional arrays before or after filling, then kill, resize, copy
 * or swap, and read single elements to see that all arrays moved together.
 */
#include "Runtime/ParticleSystem/ParticleArrays.h"

#include <gtest/gtest.h>

namespace
{
// count particles whose every field holds the index i (colour and seed too).
void FillNumbered(ParticleArrays& particles, size_t count)
{
    // Resize leaves the elements unset, so the loop has to write every array that the tests read.
    particles.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float v = float(i);
        particles.position[i] = particles.velocity[i] = particles.animatedVelocity[i] = Vector3f(v, v, v);
        particles.rotation[i] = particles.size[i] = particles.lifetimePercent[i] = particles.invStartLifetime[i] = v;
        particles.color[i] = ColorRGBA32(uint8_t(i), 0, 0, 255);
        particles.randomSeed[i] = uint32_t(i);
        // Without its flag this array is not resized and must not be indexed.
        if (particles.usesAngularVelocity)
            particles.angularVelocity[i] = v;
    }
}

TEST(ParticleArraysTest, ANewSetIsEmptyWithoutOptionalArrays)
{
    const ParticleArrays particles;
    EXPECT_EQ(particles.GetParticleCount(), 0u);
    EXPECT_FALSE(particles.usesAxisOfRotation || particles.usesAngularVelocity || particles.uses3DRotation || particles.usesInitialVelocity);
    EXPECT_EQ(particles.numEmitAccumulators, 0);
    EXPECT_EQ(particles.refCount.load(), 1);
}

TEST(ParticleArraysTest, EnablingThreeAxisRotationZeroesTheAngularVelocities)
{
    ParticleArrays particles;
    // Enabled before the fill, so that the numbered angular velocities exist and their reset can
    // be seen below.
    particles.SetUsesAngularVelocity();
    FillNumbered(particles, 3);
    ASSERT_EQ(particles.angularVelocity[2], 2.0f);
    particles.SetUses3DRotation();
    ASSERT_EQ(particles.angularVelocityX.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(particles.angularVelocity[i], 0.0f);
        EXPECT_EQ(particles.angularVelocityX[i], 0.0f);
        EXPECT_EQ(particles.rotationY[i], 0.0f);
    }
}

TEST(ParticleArraysTest, KillingMovesTheLastParticleIntoTheHole)
{
    ParticleArrays particles;
    FillNumbered(particles, 4);
    // Enabled after the fill, so the new array takes the count of four at once and holds its
    // default at every index.
    particles.SetUsesAxisOfRotation();
    EXPECT_EQ(particles.axisOfRotation[3].y, 1.0f) << "a new axis array holds (0, 1, 0)";
    size_t count = 4;
    // The values of particle 3 go to index 1. The arrays still hold four elements afterwards; only
    // the local count has dropped.
    particles.KillParticle(1, count);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(particles.size[1], 3.0f);
    EXPECT_EQ(particles.randomSeed[1], 3u);
    // The last one onto itself.
    particles.KillParticle(2, count);
    // The arrays are cut once, after both kills. What remains is particle 0 and the former
    // particle 3.
    particles.Resize(count);
    EXPECT_EQ(particles.GetParticleCount(), 2u);
    EXPECT_EQ(particles.size[0], 0.0f);
    EXPECT_EQ(particles.size[1], 3.0f);
}

TEST(ParticleArraysTest, FewerAccumulatorsKeepTheirMemoryButAreNoLongerResized)
{
    ParticleArrays particles;
    particles.SetNumEmitAccumulators(2);
    FillNumbered(particles, 5);
    EXPECT_EQ(particles.emitAccumulator[1].size(), 5u);
    particles.SetNumEmitAccumulators(1);
    // Only slot 0 is still in use, so only it grows to 8; slot 1 keeps its 5 elements.
    particles.Resize(8);
    EXPECT_EQ(particles.emitAccumulator[0].size(), 8u);
    EXPECT_EQ(particles.emitAccumulator[1].size(), 5u);
    // A stored count beyond the two slots is held at two.
    particles.SetNumEmitAccumulators(7);
    EXPECT_EQ(particles.numEmitAccumulators, 2);
}

TEST(ParticleArraysTest, CopyFromFillsWhatTheSourceLacks)
{
    ParticleArrays source;
    FillNumbered(source, 2);
    ParticleArrays target;
    target.SetUses3DRotation();
    target.SetUsesAxisOfRotation();
    FillNumbered(target, 1);
    // Makes room first, as CopyFrom does not grow the target: two source particles go to indices 1
    // and 2.
    target.Resize(3);
    target.CopyFrom(source, 1, true, false);
    // Source particle 1 lands at 1 + 1 = 2. The source has no x rotation or axis, so those read as
    // the fallbacks 0 and (0, 1, 0).
    EXPECT_EQ(target.size[2], 1.0f);
    EXPECT_EQ(target.position[1].x, 0.0f);
    EXPECT_EQ(target.rotationX[2], 0.0f);
    EXPECT_EQ(target.axisOfRotation[2].y, 1.0f);
}

TEST(ParticleArraysTest, SwapExchangesEveryPresentArray)
{
    ParticleArrays particles;
    FillNumbered(particles, 2);
    particles.SwapParticles(0, 1);
    EXPECT_EQ(particles.position[0].x, 1.0f);
    EXPECT_EQ(particles.color[1].r, 0);
    EXPECT_EQ(particles.randomSeed[0], 1u);
}
}
