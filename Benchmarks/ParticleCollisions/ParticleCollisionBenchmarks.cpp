// 100,000 particles moving about a box of six planes (|x|, |y|, |z| <= 5), one step of 0.02 s an
// iteration: each particle moves, then collides with the first plane it touches and bounces
// (bounce 1, dampen 0.1, no energy loss). The engine's collision module over its particle arrays
// against what a user would write instead: one plain structure-of-arrays loop over the same planes
// with the same response.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
const int kParticles = 100000;
const float kStep = 0.02f;
const float kSize = 0.2f;
const float kDampen = 0.1f;

const Vector4f kPlanes[6] = {
    {0.0f, 1.0f, 0.0f, 5.0f}, {0.0f, -1.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 0.0f, 5.0f},
    {-1.0f, 0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 1.0f, 5.0f}, {0.0f, 0.0f, -1.0f, 5.0f},
};

// Positions inside the box and speeds up to 8 in each axis, the same for both forms.
void MakeParticles(std::vector<Vector3f>& positions, std::vector<Vector3f>& velocities)
{
    Rand random(17);
    positions.resize(kParticles);
    velocities.resize(kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        positions[i] = Vector3f(random.GetFloat() * 9.0f - 4.5f, random.GetFloat() * 9.0f - 4.5f, random.GetFloat() * 9.0f - 4.5f);
        velocities[i] = Vector3f(random.GetFloat() * 16.0f - 8.0f, random.GetFloat() * 16.0f - 8.0f, random.GetFloat() * 16.0f - 8.0f);
    }
}

void BM_CollisionModule(benchmark::State& run)
{
    std::vector<Vector3f> positions, velocities;
    MakeParticles(positions, velocities);
    ParticleArrays particles;
    particles.Resize(kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        particles.position[i] = positions[i];
        particles.velocity[i] = velocities[i];
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.size[i] = kSize;
        particles.lifetimePercent[i] = 10.0f;
        particles.invStartLifetime[i] = 0.0f;
    }
    ParticleMainSettings settings;
    settings.moveWithTransform = false;
    ParticleRuntimeState state;
    for (const Vector4f& plane : kPlanes)
        state.collisionPlanes.push_back(plane);
    CollisionModule module;
    module.SetEnabled(true);
    module.GetDampen().scalar = kDampen;
    module.CheckConsistency();
    for (auto _ : run)
    {
        for (int i = 0; i < kParticles; ++i)
            particles.position[i] += particles.velocity[i] * kStep;
        module.Update(settings, state, particles, 0, kStep);
        benchmark::DoNotOptimize(particles.position.data());
    }
    run.SetItemsProcessed(run.iterations() * kParticles);
}

void BM_PlainLoop(benchmark::State& run)
{
    std::vector<Vector3f> positions, velocities;
    MakeParticles(positions, velocities);
    const float r = kSize * 0.5f;
    for (auto _ : run)
    {
        for (int i = 0; i < kParticles; ++i)
        {
            Vector3f& p = positions[i];
            Vector3f& v = velocities[i];
            p += v * kStep;
            for (const Vector4f& plane : kPlanes)
            {
                const Vector3f n(plane.x, plane.y, plane.z);
                const float e = Dot(n, p) + plane.w;
                const float nv = Dot(n, v);
                if (e > r)
                    continue;
                if (nv != 0.0f)
                {
                    const Vector3f c = p + v * ((r - e) / nv);
                    const Vector3f o = p - c;
                    p = c + (o - n * (2.0f * Dot(n, o))) * (1.0f - kDampen);
                    v = (v - n * (2.0f * nv)) * (1.0f - kDampen);
                }
                break;
            }
        }
        benchmark::DoNotOptimize(positions.data());
    }
    run.SetItemsProcessed(run.iterations() * kParticles);
}

BENCHMARK(BM_CollisionModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);
}
