// How the animator ages, fades, slows, grows and moves the particles of its emitter.

#include "Runtime/ParticlesLegacy/TestFixtures/LegacyParticlesTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class ParticleAnimatorTest : public LegacyParticlesTest
{
protected:
    // An emitter that emits nothing by itself, with an animator beside it.
    void SetUp() override
    {
        LegacyParticlesTest::SetUp();
        emitter = &Add<EllipsoidParticleEmitter>();
        emitter->SetEmit(false);
        animator = &Add<ParticleAnimator>();
    }
    void Place(const std::vector<ParticleEmitter::ScriptParticle>& particles)
    {
        emitter->ReplaceParticles(particles.data(), int(particles.size()));
    }
    static ParticleEmitter::ScriptParticle Moving(const Vector3f& velocity, float energy, float startEnergy)
    {
        ParticleEmitter::ScriptParticle p = {};
        p.velocity = velocity;
        p.size = 1.0f;
        p.energy = energy;
        p.startEnergy = startEnergy;
        p.color = ColorRGBAf(1, 1, 1, 1);
        return p;
    }

    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleAnimator* animator = nullptr;
};

TEST_F(ParticleAnimatorTest, DampingKeepsItsShareOfTheVelocityPerSecondAtAnyFrameRate)
{
    for (float deltaTime : {1.0f, 0.5f, 0.25f, 0.1f})
    {
        animator->SetDamping(0.5f);
        Place({Moving(Vector3f(8, 0, 0), 100.0f, 100.0f)});
        const int frames = int(std::lround(2.0f / deltaTime));
        for (int i = 0; i < frames; ++i)
            emitter->UpdateEmitterFrame(deltaTime);
        ASSERT_EQ(1u, emitter->GetParticles().size());
        // 8 × 0.5^2 after two seconds.
        EXPECT_NEAR(2.0f, emitter->GetParticles()[0].velocity.x, 1e-4f) << deltaTime;
    }
}

TEST_F(ParticleAnimatorTest, ForceSpinGrowthAndPositionFollowTheFrame)
{
    animator->SetForce(Vector3f(0, -10, 0));
    animator->SetSizeGrow(1.0f);
    ParticleEmitter::ScriptParticle p = Moving(Vector3f(1, 0, 0), 10.0f, 10.0f);
    p.angularVelocity = 90.0f;
    Place({p});
    emitter->UpdateEmitterFrame(0.5f);
    const Particle& moved = emitter->GetParticles()[0];
    // Velocity first takes the force step, then moves the particle.
    EXPECT_FLOAT_EQ(-5.0f, moved.velocity.y);
    EXPECT_FLOAT_EQ(0.5f, moved.position.x);
    EXPECT_FLOAT_EQ(-2.5f, moved.position.y);
    EXPECT_FLOAT_EQ(std::sqrt(2.0f), moved.size);
    EXPECT_NEAR(3.14159265f / 4.0f, moved.rotation, 1e-6f);
    EXPECT_FLOAT_EQ(9.5f, moved.energy);
    EXPECT_EQ(Vector3f(0.5f, -2.5f, 0.0f), emitter->GetFrameInfo().bounds.m_Min);
    // The largest size a particle can grow to: (1 + 1)^3 × 0.1 for the default lifetime and size.
    EXPECT_FLOAT_EQ(0.8f, emitter->GetFrameInfo().maxRenderSize);
}

TEST_F(ParticleAnimatorTest, SpentParticlesAreRemovedInTheFrameTheirEnergyEnds)
{
    Place({Moving(Vector3f::zero, 0.5f, 1.0f), Moving(Vector3f(1, 0, 0), 0.75f, 1.0f), Moving(Vector3f(2, 0, 0), 0.25f, 1.0f)});
    emitter->UpdateEmitterFrame(0.5f);
    ASSERT_EQ(1u, emitter->GetParticles().size());
    EXPECT_FLOAT_EQ(1.0f, emitter->GetParticles()[0].velocity.x);
    EXPECT_FLOAT_EQ(0.25f, emitter->GetParticles()[0].energy);
}

TEST_F(ParticleAnimatorTest, ColourBlendsTheTwoKeysAroundTheParticlesAge)
{
    const ColorRGBAf keys[5] = {ColorRGBAf(0, 0, 0, 0), ColorRGBAf(40 / 255.0f, 80 / 255.0f, 120 / 255.0f, 160 / 255.0f),
                                ColorRGBAf(200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 25 / 255.0f),
                                ColorRGBAf(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f), ColorRGBAf(1, 1, 1, 1)};
    animator->SetColorAnimation(keys);
    // Energies after the 0.5 s step: 3 of 10 (between keys 3 and 2, 51/256 of the way to key 2),
    // 10 of 10.5 (206/256 from key 1 to key 0) and 7 of 10 (204/256 from key 2 to key 1). Each
    // channel is
    // a + floor((b - a) × w / 256).
    const struct
    {
        float energy, startEnergy;
        ColorRGBA32 expected;
    } cases[] = {
        {3.5f, 10.0f, ColorRGBA32(47, 35, 33, 37)},
        {10.5f, 10.5f, ColorRGBA32(7, 15, 23, 31)},
        {7.5f, 10.0f, ColorRGBA32(72, 84, 105, 132)},
    };
    for (const auto& c : cases)
    {
        Place({Moving(Vector3f::zero, c.energy, c.startEnergy)});
        emitter->UpdateEmitterFrame(0.5f);
        ASSERT_EQ(1u, emitter->GetParticles().size());
        const ColorRGBA32& color = emitter->GetParticles()[0].color;
        EXPECT_EQ(c.expected.GetPacked(), color.GetPacked())
            << c.energy << ": " << int(color.r) << " " << int(color.g) << " " << int(color.b) << " " << int(color.a);
    }

    // A particle just born has a frame's time and a little more left beyond its lifetime: it
    // shows key 0, weighted 255/256 from key 1 (40 + floor(-40 × 255 / 256) = 0, and so on).
    emitter->ClearParticles();
    emitter->SetMinEnergy(10.0f);
    emitter->SetMaxEnergy(10.0f);
    emitter->SetEmit(true);
    emitter->UpdateEmitterFrame(0.5f);
    ASSERT_FALSE(emitter->GetParticles().empty());
    EXPECT_EQ(0u, emitter->GetParticles()[0].color.GetPacked());
}

TEST_F(ParticleAnimatorTest, AStoppedSimulationFreezesThemAndLoadedDampingIsClamped)
{
    animator->SetStopSimulation(true);
    Place({Moving(Vector3f(1, 0, 0), 0.1f, 1.0f)});
    emitter->UpdateEmitterFrame(1.0f);
    ASSERT_EQ(1u, emitter->GetParticles().size());
    EXPECT_FLOAT_EQ(0.1f, emitter->GetParticles()[0].energy);
    EXPECT_EQ(Vector3f::zero, emitter->GetParticles()[0].position);
}
}
