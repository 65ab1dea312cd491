/*
 * Slows particles whose total velocity, their own plus the animated one, exceeds a limit. Update
 * turns the dampen and the time step into one factor, then hands the range to LimitSpeed or
 * LimitAxes. Both work on the total and subtract the animated part again, so only the particle's
 * own velocity is written.
 */
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"

#include "Runtime/ParticleSystem/Modules/ModuleCurveEvaluation.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
void ClampScalar(MinMaxCurve& curve)
{
    curve.scalar = std::max(curve.scalar, 0.0f);
    // Rebuilt after the clamp so that the forms come from the curve's final state.
    curve.BuildPolynomialForms();
}

// The excess of magnitude over limit reduced by the factor f.
float Dampened(float magnitude, float limit, float f)
{
    // With magnitude 10, limit 2 and f 0.5 this gives 5 + 1 = 6, half of the excess of 8; f 0
    // changes nothing and f 1 lands on the limit.
    return magnitude > limit ? (1.0f - f) * magnitude + f * limit : magnitude;
}
}

void ClampVelocityModule::CheckConsistency()
{
    m_Dampen = std::clamp(m_Dampen, 0.0f, 1.0f);
    ClampScalar(m_Axes.x);
    ClampScalar(m_Axes.y);
    ClampScalar(m_Axes.z);
    ClampScalar(m_Magnitude);
}

void ClampVelocityModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles,
                                 size_t from, size_t to, float dt) const
{
    // A dampen outside [0, 1] would raise a negative base to a fractional power.
    const float dampen = std::clamp(m_Dampen, 0.0f, 1.0f);
    // Dampen 0.5 at dt 1/60 leaves 0.5^0.5, about 0.707, of the excess, so two such steps leave
    // the same half as one step of 1/30.
    const float f = 1.0f - std::pow(1.0f - dampen, 30.0f * dt);
    if (m_SeparateAxis)
        LimitAxes(settings, state, particles, from, to, f);
    else
        LimitSpeed(particles, from, to, f);
}

void ClampVelocityModule::LimitSpeed(ParticleArrays& particles, size_t from, size_t to, float f) const
{
    // The loop sits inside the callback, so the evaluator is chosen once for the range and not per
    // particle.
    WithCurveEvaluator(m_Magnitude, [&](const auto& evaluate) {
        for (size_t i = from; i < to; ++i)
        {
            const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
            const float speed = Magnitude(v);
            // Without a direction the total speed becomes 0; below the limit nothing changes.
            if (speed <= 0.00001f)
            {
                particles.velocity[i] = -particles.animatedVelocity[i];
                // Leaving here also keeps the division by speed below away from 0.
                continue;
            }
            const float limit = EvaluateWithRandom(evaluate, particles.lifetimePercent[i] * 0.01f, [&] {
                return GetParticleRandomValue(particles.randomSeed[i], kParticleRandomOffsetLimitVelocity);
            });
            // Adding and then subtracting the animated velocity could round, so a particle within
            // its limit is not written at all.
            if (speed > limit)
                particles.velocity[i] = v * (Dampened(speed, limit, f) / speed) - particles.animatedVelocity[i];
        }
    });
}

void ClampVelocityModule::LimitAxes(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles,
                                    size_t from, size_t to, float f) const
{
    // The limits apply along the axes inWorldSpace names: the total velocity goes into that space
    // and the limited one comes back.
    const bool worldSimulation = !settings.moveWithTransform;
    // Velocities are in simulation space; the matrices are used only when that differs from the
    // space of the limits.
    const bool convert = worldSimulation != m_InWorldSpace;
    const Matrix4x4f& toLimitSpace = worldSimulation ? state.worldToLocal : state.localToWorld;
    const Matrix4x4f& fromLimitSpace = worldSimulation ? state.localToWorld : state.worldToLocal;
    m_Axes.ForEachValue(
        particles, from, to, nullptr,
        [&](size_t i) { return GenerateRandom3(particles.randomSeed[i], kParticleRandomOffsetLimitVelocity); },
        [&](size_t i, const Vector3f& limit) {
            Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
            if (convert)
                v = toLimitSpace.MultiplyVector3(v);
            // Each axis is limited by absolute value and then gets its sign back: -10 with limit 2
            // and f 1 becomes -2.
            for (int a = 0; a < 3; ++a)
                v[a] = std::copysign(Dampened(std::fabs(v[a]), limit[a], f), v[a]);
            if (convert)
                v = fromLimitSpace.MultiplyVector3(v);
            particles.velocity[i] = v - particles.animatedVelocity[i];
        });
}
