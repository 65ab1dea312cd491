// Simulation on request, prewarm, culling and the bounds. Expected values are worked in the
// comments from the restart arithmetic (fixed step 0.02, no time manager).

#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleWorldTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
class ParticleSimulateTest : public ParticleWorldTest
{
protected:
    // Duration 5, lifetime 1, ten particles a second at rest where they are born.
    ParticleSystem& MakeEmitter(bool looping)
    {
        ParticleSystem& system = world->MakeQuietSystem();
        system.SetLoop(looping);
        system.SetStartLifetime(1.0f);
        system.SetEnableEmission(true);
        system.SetEmissionRate(10.0f);
        return system;
    }
};

// t = 3: the span is the lifetime 1 plus 3 mod 0.02 (under a step), the cycle starts at
// 3 - 1 = 2 and the system ends paused near 3 with a second of emission, ten particles.
TEST_F(ParticleSimulateTest, ARestartSimulatesOnlyTheLastLifetimeAndPauses)
{
    ParticleSystem& system = MakeEmitter(true);
    system.Simulate(3.0f, true);
    EXPECT_TRUE(system.IsPaused());
    EXPECT_NEAR(system.GetTime(), 3.0f, 0.021f);
    EXPECT_GE(system.GetParticleCount(), 9);
    EXPECT_LE(system.GetParticleCount(), 11);
    EXPECT_EQ(world->Manager().GetActiveSystemCount(), 0u);
    // Without restart the time goes on from there: 3 + 0.5.
    system.Simulate(0.5f, false);
    EXPECT_TRUE(system.IsPaused());
    EXPECT_NEAR(system.GetTime(), 3.5f, 0.041f);
}

// The restart arithmetic with duration 5 and the fixed step 0.02 (0.0199999995 in single
// precision), worked step by step in single precision by an independent script: r = t mod f,
// span = L + r, start = t - L - r (clamped to 0 and the span to t without prewarm), a negative
// start raised by whole durations, the cycle time = start mod 5.
struct PrewarmCase
{
    bool  looping, prewarm;
    float lifetime, t;
    bool  simulates;
    float span, time;
};

class PrewarmStartTest : public ParticleSimulateTest, public testing::WithParamInterface<PrewarmCase>
{
};

TEST_P(PrewarmStartTest, TheSpanAndCycleTimeFollowTheRestartArithmetic)
{
    const PrewarmCase& c = GetParam();
    ParticleSystem& system = MakeEmitter(c.looping);
    system.SetStartLifetime(c.lifetime);
    system.GetSettings().prewarm = c.prewarm;
    float span = -1.0f;
    ASSERT_EQ(CalculatePrewarmStartTime(system, span, c.t), c.simulates);
    if (!c.simulates)
        return;
    EXPECT_FLOAT_EQ(span, c.span);
    EXPECT_FLOAT_EQ(system.GetTime(), c.time);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrewarmStartTest,
                         testing::Values(
                             // Simulate(3, restart): a span of one lifetime (3 mod f is 1.2e-7), from near 2
                             PrewarmCase{true, false, 1.0f, 3.0f, true, 1.00000012f, 1.99999988f},
                             PrewarmCase{true, true, 1.0f, 3.0f, true, 1.00000012f, 1.99999988f},
                             // prewarm: one lifetime before time 0, wrapped into the previous cycle
                             PrewarmCase{true, true, 1.0f, 0.0f, true, 1.0f, 4.0f},
                             PrewarmCase{true, true, 3.0f, 0.37f, true, 3.00999999f, 2.3599999f},
                             // without prewarm nothing before time 0 is simulated
                             PrewarmCase{true, false, 1.0f, 0.5f, true, 0.5f, 0.0f},
                             // a one-shot system: its last particles still live at 5.5; not at 6.5 or 100
                             PrewarmCase{false, false, 1.0f, 5.5f, true, 1.00000012f, 4.5f},
                             PrewarmCase{false, false, 1.0f, 6.5f, false, 0.0f, 0.0f},
                             PrewarmCase{false, false, 1.0f, 100.0f, false, 0.0f, 0.0f}));

TEST_F(ParticleSimulateTest, AOneShotSystemPastItsLastParticleStopsEmpty)
{
    // 100 > duration 5 + lifetime 1
    ParticleSystem& system = MakeEmitter(false);
    system.Emit(3);
    system.Simulate(100.0f, true);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_EQ(system.GetParticleCount(), 0);
    float span = 0.0f;
    EXPECT_FALSE(CalculatePrewarmStartTime(system, span, 6.5f));
    EXPECT_TRUE(CalculatePrewarmStartTime(system, span, 5.5f));
}

TEST_F(ParticleSimulateTest, AStartDelayLongerThanTheTimeTakesAllOfIt)
{
    ParticleSystem& system = MakeEmitter(true);
    system.SetStartDelay(5.0f);
    system.Simulate(2.0f, true);
    EXPECT_EQ(system.GetParticleCount(), 0);
    EXPECT_FLOAT_EQ(system.GetState().delayRemaining, 3.0f);
}

// Prewarm: t = 0, the span is the lifetime 1 and starts at -1 wrapped to cycle time 4; the system
// then plays from time 0 with a second's worth of particles of every age.
TEST_F(ParticleSimulateTest, APrewarmedLoopStartsAtTimeZeroWithParticlesOfEveryAge)
{
    ParticleSystem& system = MakeEmitter(true);
    system.GetSettings().prewarm = true;
    system.Play();
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_EQ(system.GetTime(), 0.0f);
    ASSERT_GE(system.GetParticleCount(), 9);
    const ParticleArrays& particles = system.GetParticles();
    const auto range = std::minmax_element(particles.lifetimePercent.begin(), particles.lifetimePercent.end());
    EXPECT_LT(*range.first, 15.0f);
    EXPECT_GT(*range.second, 85.0f);
}

// A lifetime of 1e9: the end of the pre-roll, 1e9, no longer grows by a step of 0.02.
TEST_F(ParticleSimulateTest, AHugeLifetimeIsAPrecisionErrorNotAHang)
{
    ParticleSystem& system = MakeEmitter(true);
    system.SetStartLifetime(1e9f);
    system.GetSettings().prewarm = true;
    system.Simulate(0.0f, true);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_EQ(system.GetParticleCount(), 0);
    EXPECT_EQ(ConsoleLinesContaining("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value."),
              1u);
}

TEST_F(ParticleSimulateTest, SubEmitterChainsEndAtASystemAlreadyOnThem)
{
    // a (1) -> b (2) -> c (4) -> a again: 1 + 2 + 4 from a; the way back to a is not taken.
    ParticleSystem& a = MakeEmitter(true);
    ParticleSystem& b = MakeEmitter(true);
    ParticleSystem& c = MakeEmitter(true);
    b.SetStartLifetime(2.0f);
    c.SetStartLifetime(4.0f);
    a.GetModules().sub.SetSlot(SubModule::kBirth, 0, &b);
    b.GetModules().sub.SetSlot(SubModule::kDeath, 1, &c);
    c.GetModules().sub.SetSlot(SubModule::kCollision, 0, &a);
    EXPECT_FLOAT_EQ(MaxSubEmitterLifetime(a, 1.0f), 7.0f);
    EXPECT_FLOAT_EQ(MaxSubEmitterLifetime(b, 2.0f), 2.0f + 4.0f + 1.0f);
    ParticleSystem* death[SubModule::kSlotsPerKind];
    EXPECT_EQ(b.GetModules().sub.GetSubEmitters(SubModule::kDeath, death), 1);
    EXPECT_EQ(death[0], &c);
}

TEST_F(ParticleSimulateTest, ACulledSystemDropsItsParticlesAndARestoreCatchesUp)
{
    ParticleSystem& system = MakeEmitter(true);
    system.SetSimulationSpace(0);
    system.GetState().supportsProcedural = CheckSupportsProcedural(system);
    system.Play();
    for (int frame = 0; frame < 60; ++frame)
        ParticleWorld::Frame(0.02f);
    ASSERT_GT(system.GetParticleCount(), 0);
    system.CullSystem();
    EXPECT_TRUE(system.IsCulled());
    EXPECT_EQ(system.GetParticleCount(), 0);
    EXPECT_EQ(world->Manager().GetActiveSystemCount(), 0u);
    EXPECT_TRUE(system.IsPlaying());
    system.RestoreCulledSystem();
    EXPECT_FALSE(system.IsCulled());
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_GE(system.GetParticleCount(), 9);
    EXPECT_EQ(world->Manager().GetActiveSystemCount(), 1u);
}

TEST_F(ParticleSimulateTest, AnEmptySystemIsBoundedFarAway)
{
    ParticleSystem& system = MakeEmitter(true);
    UpdateBounds(system);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_EQ(system.GetState().bounds.GetMin()[axis], 3.4e19f);
        EXPECT_EQ(system.GetState().bounds.GetMax()[axis], 3.4e19f);
    }
}

// Local space, speed 2, lifetime 1, size 1, no shape and no gravity: the settings' box runs from
// the origin to (0, 0, 2), grown by 0.71 on every side, whatever the particles do. Stretched, the
// box holds each particle and its tail p - (2 x size / |v|) v = p - v, grown by 0.71.
TEST_F(ParticleSimulateTest, ProceduralBoundsStayFixedForBillboardsAndFollowStretchedParticles)
{
    ParticleSystem& system = MakeEmitter(true);
    system.SetSimulationSpace(0);
    system.SetStartSpeed(2.0f);
    ParticleSystemRenderer* renderer = ParticleWorld::Produce<ParticleSystemRenderer>();
    renderer->Reset();
    Tolva::GameObject::AddComponentInternal(system.GetGameObject(), *renderer);
    system.GetState().supportsProcedural = CheckSupportsProcedural(system);
    ASSERT_TRUE(system.GetState().supportsProcedural);
    system.Play();
    for (int frame = 0; frame < 10; ++frame)
        UpdateImmediate(system, 0.02f);
    for (int frame = 0; frame < 20; ++frame)
    {
        UpdateImmediate(system, 0.02f);
        ASSERT_GT(system.GetParticleCount(), 0);
        EXPECT_NEAR(system.GetState().bounds.GetMin().z, -0.71f, 1e-6f);
        EXPECT_NEAR(system.GetState().bounds.GetMax().z, 2.71f, 1e-6f);
        EXPECT_NEAR(system.GetState().bounds.GetMax().x, 0.71f, 1e-6f);
    }
    renderer->SetRenderMode(kRenderModeStretched);
    UpdateImmediate(system, 0.02f);
    const ParticleArrays& particles = system.GetParticles();
    float lowest = 1e9f, highest = -1e9f;
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
    {
        lowest = std::min(lowest, particles.position[i].z - particles.velocity[i].z);
        highest = std::max(highest, particles.position[i].z);
    }
    EXPECT_NEAR(system.GetState().bounds.GetMin().z, lowest - 0.71f, 1e-3f);
    EXPECT_NEAR(system.GetState().bounds.GetMax().z, highest + 0.71f, 1e-5f);
    EXPECT_LT(system.GetState().bounds.GetMax().z, 2.71f);
}

TEST_F(ParticleSimulateTest, WorldSpaceAndWorldReactingModulesRuleOutProceduralBounds)
{
    ParticleSystem& system = MakeEmitter(true);
    system.SetSimulationSpace(0);
    EXPECT_TRUE(CheckSupportsProcedural(system));
    system.GetModules().collision.SetEnabled(true);
    EXPECT_FALSE(CheckSupportsProcedural(system));
    system.GetModules().collision.SetEnabled(false);
    system.SetSimulationSpace(1);
    EXPECT_FALSE(CheckSupportsProcedural(system));
}
}

namespace
{
std::vector<float> SortedHeights(const ParticleSystem& system)
{
    const ParticleArrays& particles = system.GetParticles();
    std::vector<float> heights;
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
        heights.push_back(particles.position[i].z);
    std::sort(heights.begin(), heights.end());
    return heights;
}

// A restart of a system that allows it replays its emission in closed form: the same particles
// where stepping puts them (speed 2 along z, so z = 2 x age, nine of a lifetime of 0.93 at ten a
// second), and no more than the limit.
TEST_F(ParticleSimulateTest, AProceduralRestartPlacesTheParticlesWhereSteppingDoes)
{
    ParticleSystem* systems[2] = {&MakeEmitter(true), &MakeEmitter(true)};
    for (ParticleSystem* system : systems)
    {
        system->SetSimulationSpace(0);
        system->SetStartSpeed(2.0f);
        system->SetRandomSeed(9);
        system->SetStartLifetime(0.93f);    // no particle at the edge of its life on a step
    }
    systems[0]->GetState().supportsProcedural = CheckSupportsProcedural(*systems[0]);
    systems[0]->GetState().proceduralInvalidated = false;   // as after a load; the restart's play clears it too
    ASSERT_TRUE(systems[0]->CanUseProcedural());
    ASSERT_FALSE(systems[1]->CanUseProcedural());
    systems[0]->Simulate(3.0f, true);
    systems[1]->Simulate(3.0f, true);
    const std::vector<float> replayed = SortedHeights(*systems[0]);
    const std::vector<float> stepped = SortedHeights(*systems[1]);
    ASSERT_EQ(replayed.size(), stepped.size());
    ASSERT_GE(replayed.size(), 9u);
    for (size_t i = 0; i < replayed.size(); ++i)
        EXPECT_NEAR(replayed[i], stepped[i], 1e-3f) << i;
    EXPECT_TRUE(systems[0]->GetState().emissionReplay.empty());

    systems[0]->SetMaxParticles(4);
    systems[0]->GetState().proceduralInvalidated = false;
    systems[0]->Simulate(3.0f, true);
    EXPECT_EQ(systems[0]->GetParticleCount(), 4);
}
}
