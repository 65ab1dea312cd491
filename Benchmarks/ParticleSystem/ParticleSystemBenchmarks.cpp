// 100,000 particles falling under gravity, one simulation step of 0.02 s an iteration: a particle
// system updated by its own update (gravity, ageing, integration), and what a user would write
// instead: one plain structure-of-arrays loop doing the same sums.

#include "Benchmarks/Common/Against.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/TestFixtures/FakePhysics.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kParticles = 100000;
const float kStep = 0.02f;
const Vector3f kGravity(0.0f, -9.81f, 0.0f);

void BM_ParticleSystemUnderGravity(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_PlainStructureOfArrays");
    CreateJobQueue("Tolva Job System", "Worker Thread", 0);
    {
        // The inner block ends the world and the physics before DestroyJobSystem runs. The physics
        // is declared first, so it outlives the world.
        GravityOnlyPhysics physics(kGravity);
        ParticleWorld world;
        ParticleSystem& system = world.MakeSystem();
        // With emission off, the single Emit below is what fills the system, so the particle count
        // does not grow from step to step.
        system.SetEnableEmission(false);
        system.SetSimulationSpace(1);
        system.SetMaxParticles(kParticles);
        // At 0.02 s a step, a life of 100,000 s takes 5,000,000 steps to use up, so the load stays
        // the same through a run of ordinary length.
        system.SetStartLifetime(100000.0f);
        system.SetGravityModifier(1.0f);
        system.Emit(kParticles);
        for (auto _ : state)
        {
            UpdateImmediate(system, kStep);
            benchmark::DoNotOptimize(system.GetParticles().position.data());
        }
        state.SetItemsProcessed(state.iterations() * system.GetParticleCount());
    }
    DestroyJobSystem();
}
BENCHMARK(BM_ParticleSystemUnderGravity)->Unit(benchmark::kMicrosecond);

// The same step by hand: velocity, age (with the death test), position.
void BM_PlainStructureOfArrays(benchmark::State& state)
{
    std::vector<float> px(kParticles, 0.0f), py(kParticles, 0.0f), pz(kParticles, 0.0f);
    std::vector<float> vx(kParticles, 0.0f), vy(kParticles, 0.0f), vz(kParticles, 1.0f);
    std::vector<float> age(kParticles, 0.0f), invLife(kParticles, 1.0f / 100000.0f);
    size_t count = kParticles;
    for (auto _ : state)
    {
        // Velocity changes before position, so a step moves by the new velocity: the first gives
        // vy = -9.81 * 0.02 = -0.1962 and then py = -0.1962 * 0.02 = -0.003924.
        const float dvy = kGravity.y * kStep;
        for (size_t i = 0; i < count; ++i)
            vy[i] += dvy;
        for (size_t i = 0; i < count;)
        {
            // Age is a percentage of the lifetime, not seconds: a step adds 0.00001 * 0.02 * 100 =
            // 0.00002, and a particle dies once it passes 100.
            age[i] += invLife[i] * kStep * 100.0f;
            if (age[i] > 100.0f)
            {
                // The last live particle fills the hole, so order is not kept but the live ones
                // stay packed in [0, count). With count 5 and i 2, slot 4 moves to slot 2 and
                // count becomes 4. i stays put because the particle moved in has not been aged yet
                // in this pass.
                --count;
                px[i] = px[count]; py[i] = py[count]; pz[i] = pz[count];
                vx[i] = vx[count]; vy[i] = vy[count]; vz[i] = vz[count];
                age[i] = age[count]; invLife[i] = invLife[count];
            }
            else
            {
                ++i;
            }
        }
        for (size_t i = 0; i < count; ++i)
        {
            px[i] += vx[i] * kStep;
            py[i] += vy[i] * kStep;
            pz[i] += vz[i] * kStep;
        }
        benchmark::DoNotOptimize(px.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_PlainStructureOfArrays)->Unit(benchmark::kMicrosecond);
}
