/*
 * Turns the spin curves into angular velocity, or straight into rotation for the closed-form
 * simulation. Both Update methods go through AddSpin with their own curve time and random offset,
 * while IntegrateProcedural bypasses angular velocity. The random value and direction sign come
 * from the particle's stored seed, so the stepped and closed-form paths give one particle the same
 * curve choice and sign.
 */
#include "Runtime/ParticleSystem/Modules/RotationModule.h"

#include "Runtime/ParticleSystem/Modules/ModuleCurveEvaluation.h"
#include "Runtime/ParticleSystem/Modules/ModuleCurveIntegration.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"

#include <algorithm>

template<class TimeOf>
void RotationCurvesModule::AddSpin(ParticleArrays& particles, size_t from, size_t to, float randomizeRotationDirection,
                                   ParticleRandomOffset offset, TimeOf timeOf) const
{
    if (!particles.usesAngularVelocity)
        return;
    const auto addAxis = [&](const MinMaxCurve& curve, dynamic_array<float>& spin) {
        // The evaluator is picked once per curve, outside the particle loop.
        WithCurveEvaluator(curve, [&](const auto& evaluate) {
            for (size_t i = from; i < to; ++i)
            {
                const uint32_t seed = particles.randomSeed[i];
                spin[i] += EvaluateWithRandom(evaluate, timeOf(i), [&] { return GetParticleRandomValue(seed, offset); }) *
                           RotationDirectionSign(seed, randomizeRotationDirection);
            }
        });
    };
    addAxis(m_Curve, particles.angularVelocity);
    if (m_SeparateAxes && particles.uses3DRotation)
    {
        addAxis(m_X, particles.angularVelocityX);
        addAxis(m_Y, particles.angularVelocityY);
    }
}

void RotationModule::Update(ParticleArrays& particles, float randomizeRotationDirection, size_t from, size_t to) const
{
    AddSpin(particles, from, to, randomizeRotationDirection, kParticleRandomOffsetRotation, AgeCurveTime{particles});
}

// Integrates from birth and adds to the rotation already stored, so a second call on the same
// arrays would count the turn twice.
void RotationModule::IntegrateProcedural(ParticleArrays& particles, float randomizeRotationDirection) const
{
    const auto integrateAxis = [&](const MinMaxCurve& curve, dynamic_array<float>& rotation) {
        CurveIntegrals integrals;
        integrals.Prepare(curve, false);
        const size_t count = particles.GetParticleCount();
        for (size_t i = 0; i < count; ++i)
        {
            const uint32_t seed = particles.randomSeed[i];
            const float turn = integrals.Integral(particles.lifetimePercent[i] * 0.01f, GetParticleRandomValue(seed, kParticleRandomOffsetRotation));
            // The integral runs over normalised age, so dividing by the inverse lifetime turns it
            // into seconds: a constant 2 rad/s at 50 percent of a 5 s life gives 1 / 0.2 = 5
            // radians.
            rotation[i] += turn * RotationDirectionSign(seed, randomizeRotationDirection) / particles.invStartLifetime[i];
        }
    };
    integrateAxis(m_Curve, particles.rotation);
    if (m_SeparateAxes && particles.uses3DRotation)
    {
        integrateAxis(m_X, particles.rotationX);
        integrateAxis(m_Y, particles.rotationY);
    }
}

void RotationBySpeedModule::Update(ParticleArrays& particles, float randomizeRotationDirection, size_t from, size_t to) const
{
    AddSpin(particles, from, to, randomizeRotationDirection, kParticleRandomOffsetRotationBySpeed, SpeedCurveTime(particles, m_Range));
}

void RotationBySpeedModule::CheckConsistency()
{
    // An equal or reversed range is widened from its x: (2, 1) becomes (2, 2.001).
    m_Range.y = std::max(m_Range.y, m_Range.x + 0.001f);
}
