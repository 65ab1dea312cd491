/*
 * Splits the inherited velocity between a single addition at birth and an addition in each step.
 * AppliesAtBirth makes the choice, and Update returns early when it is true, so the same share is
 * not added twice. In initial mode with a curve, the per-step path depends on the birth velocity
 * stored with each particle, which NeedsInitialVelocity asks for.
 */
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"

#include "Runtime/ParticleSystem/Modules/ModuleCurveEvaluation.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

namespace
{
// These modes do not vary with age, which is what lets the initial mode settle the whole share at
// birth.
bool IsConstantMode(int mode)
{
    return mode == kCurveStateConstant || mode == kCurveStateRandomConstants;
}

// Derived from the particle's own seed, so the blend between two curves keeps the same factor from
// step to step.
float RandomOf(const ParticleArrays& particles, size_t i)
{
    return GetParticleRandomValue(particles.randomSeed[i], kParticleRandomOffsetInheritVelocity);
}
}

bool InheritVelocityModule::AppliesAtBirth() const
{
    return m_Mode == kInheritVelocityInitial && IsConstantMode(m_Curve.minMaxState);
}

bool InheritVelocityModule::NeedsInitialVelocity() const
{
    return GetEnabled() && m_Mode == kInheritVelocityInitial && !IsConstantMode(m_Curve.minMaxState);
}

void InheritVelocityModule::ApplyAtBirth(ParticleArrays& particles, size_t from, const Vector3f& emitterVelocity, float u) const
{
    const size_t count = particles.GetParticleCount();
    for (size_t i = from; i < count; ++i)
        particles.velocity[i] += emitterVelocity * EvaluateMinMaxCurveAt(m_Curve, u, RandomOf(particles, i));
}

void InheritVelocityModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles,
                                   size_t from, size_t to) const
{
    if (settings.moveWithTransform || AppliesAtBirth())
        return;
    // Without this flag the birth velocities are not written at emission, so there is nothing to
    // read.
    if (m_Mode == kInheritVelocityInitial && !particles.usesInitialVelocity)
        return;
    // The mode is a plain integer that can come from stored data; a value outside the two known
    // modes adds nothing.
    if (m_Mode != kInheritVelocityInitial && m_Mode != kInheritVelocityCurrent)
        return;
    const bool current = m_Mode == kInheritVelocityCurrent;
    // Cleared before the additions below, because the animated velocities may no longer be zero.
    particles.animatedVelocityZero = false;
    if (current && m_Curve.minMaxState == kCurveStateConstant)
    {
        // One product serves the whole range, since neither the emitter velocity nor the fraction
        // differs between particles.
        const Vector3f inherited = state.emitterVelocity * m_Curve.scalar;
        for (size_t i = from; i < to; ++i)
            particles.animatedVelocity[i] += inherited;
        return;
    }
    WithCurveEvaluator(m_Curve, [&](const auto& evaluate) {
        for (size_t i = from; i < to; ++i)
        {
            // With a source of 10 along x and a curve value of 0.3 at this age, the particle gets
            // 3 along x for this step.
            const Vector3f& source = current ? state.emitterVelocity : particles.initialVelocity[i];
            particles.animatedVelocity[i] += source * EvaluateWithRandom(evaluate, particles.lifetimePercent[i] * 0.01f, [&] { return RandomOf(particles, i); });
        }
    });
}
