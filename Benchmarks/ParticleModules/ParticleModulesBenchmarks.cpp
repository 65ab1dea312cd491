// 100,000 particles of mixed ages through velocity over lifetime, force over lifetime, the speed
// limit and rotation over lifetime, each a curve over the particle's age, one simulation step of
// 0.02 s an iteration: a particle system updated by its own update, and what a user would write
// instead: one plain structure-of-arrays loop evaluating the same curves through the engine's
// curves with their segment cache.

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
const int kParticles = 100000;
const float kStep = 0.02f;
const float kDampen = 0.5f;

// The curve from a to b over the age, smooth at both ends.
AnimationCurve Ramp(float a, float b)
{
    AnimationCurve curve;
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, a), AnimationCurve::Keyframe(1.0f, b)};
    curve.Assign(keys, keys + 2);
    return curve;
}

struct Curves
{
    AnimationCurve velocityX = Ramp(0.0f, 1.0f), velocityY = Ramp(2.0f, 0.5f), velocityZ = Ramp(-1.0f, 1.0f);
    AnimationCurve forceX = Ramp(0.0f, -2.0f), forceY = Ramp(-9.0f, -3.0f), forceZ = Ramp(1.0f, 0.0f);
    AnimationCurve limit = Ramp(6.0f, 1.0f);
    AnimationCurve spin = Ramp(3.0f, -1.0f);
};

void SetCurve(MinMaxCurve& curve, const AnimationCurve& shape)
{
    curve.minMaxState = kCurveStateCurve;
    curve.scalar = 1.0f;
    curve.maxCurve = shape;
    curve.BuildPolynomialForms();
}

// Ages spread over the whole life in no order, as a running system has them.
std::vector<float> MixedAges()
{
    Rand random(5);
    std::vector<float> ages(kParticles);
    for (float& age : ages)
        age = random.GetFloat() * 99.0f;
    return ages;
}

void BM_ParticleModulesInTheUpdate(benchmark::State& state)
{
    CreateJobQueue("Tolva Job System", "Worker Thread", 0);
    {
        const Curves curves;
        ParticleWorld world;
        ParticleSystem& system = world.MakeSystem();
        system.SetEnableEmission(false);
        system.SetSimulationSpace(1);
        system.SetMaxParticles(kParticles);
        system.SetStartLifetime(100000.0f);
        ParticleSystemModules& modules = system.GetModules();
        // world-space curves in a world-space system, as the plain loop has them
        modules.velocity.SetEnabled(true);
        modules.velocity.SetInWorldSpace(true);
        SetCurve(modules.velocity.GetCurves().x, curves.velocityX);
        SetCurve(modules.velocity.GetCurves().y, curves.velocityY);
        SetCurve(modules.velocity.GetCurves().z, curves.velocityZ);
        modules.force.SetEnabled(true);
        modules.force.SetInWorldSpace(true);
        SetCurve(modules.force.GetCurves().x, curves.forceX);
        SetCurve(modules.force.GetCurves().y, curves.forceY);
        SetCurve(modules.force.GetCurves().z, curves.forceZ);
        modules.clampVelocity.SetEnabled(true);
        modules.clampVelocity.SetDampen(kDampen);
        SetCurve(modules.clampVelocity.GetMagnitude(), curves.limit);
        modules.rotation.SetEnabled(true);
        SetCurve(modules.rotation.GetCurve(), curves.spin);
        system.Emit(kParticles);
        const std::vector<float> ages = MixedAges();
        for (size_t i = 0; i < ages.size(); ++i)
            system.GetParticles().lifetimePercent[i] = ages[i];
        for (auto _ : state)
        {
            UpdateImmediate(system, kStep);
            benchmark::DoNotOptimize(system.GetParticles().position.data());
        }
        state.SetItemsProcessed(state.iterations() * system.GetParticleCount());
    }
    DestroyJobSystem();
}
BENCHMARK(BM_ParticleModulesInTheUpdate)->Unit(benchmark::kMicrosecond);

// The same step by hand: the curves at each particle's age, the limit with its frame-rate-free
// damping, the spin, ageing and integration.
void BM_PlainLoopWithCurveCache(benchmark::State& state)
{
    const Curves curves;
    std::vector<Vector3f> position(kParticles, Vector3f(0, 0, 0)), velocity(kParticles, Vector3f(0, 0, 1)), animated(kParticles);
    std::vector<float> rotation(kParticles, 0.0f), spin(kParticles, 0.0f);
    std::vector<float> age = MixedAges();
    std::vector<float> invLife(kParticles, 1.0f / 100000.0f);
    const float f = 1.0f - std::pow(1.0f - kDampen, 30.0f * kStep);
    for (auto _ : state)
    {
        for (size_t i = 0; i < size_t(kParticles); ++i)
        {
            const float t = age[i] * 0.01f;
            animated[i] = Vector3f(curves.velocityX.Evaluate(t), curves.velocityY.Evaluate(t), curves.velocityZ.Evaluate(t));
            velocity[i] += Vector3f(curves.forceX.Evaluate(t), curves.forceY.Evaluate(t), curves.forceZ.Evaluate(t)) * kStep;
            const Vector3f total = velocity[i] + animated[i];
            const float speed = Magnitude(total);
            const float limit = curves.limit.Evaluate(t);
            if (speed > limit)
                velocity[i] = total * (((1.0f - f) * speed + f * limit) / speed) - animated[i];
            spin[i] = curves.spin.Evaluate(t);
        }
        for (size_t i = 0; i < size_t(kParticles); ++i)
        {
            age[i] += invLife[i] * kStep * 100.0f;
            position[i] += (velocity[i] + animated[i]) * kStep;
            rotation[i] += spin[i] * kStep;
        }
        benchmark::DoNotOptimize(position.data());
        benchmark::DoNotOptimize(rotation.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kParticles));
}
BENCHMARK(BM_PlainLoopWithCurveCache)->Unit(benchmark::kMicrosecond);
}
