/*
 * Adds a velocity read from three curves over each particle's age. Update only adds to
 * animatedVelocity and leaves positions alone, while UpdateProcedural also adds the displacement
 * integrated from birth to the current age. Both draw their random factors from the same seed and
 * offset, so a particle gets the same curve blend either way.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"

#include "Runtime/ParticleSystem/Modules/ModuleCurveIntegration.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

void VelocityModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles,
                            size_t from, size_t to) const
{
    Matrix4x4f space;
    const bool turned = GetSpaceTransform(!settings.moveWithTransform, m_InWorldSpace, state.localToWorld, state.worldToLocal, space);
    particles.animatedVelocityZero = false;
    m_Curves.ForEachValue(
        particles, from, to, turned ? &space : nullptr,
        [&](size_t i) { return GenerateRandom3(particles.randomSeed[i], kParticleRandomOffsetVelocity); },
        [&](size_t i, const Vector3f& v) { particles.animatedVelocity[i] += v; });
}

void VelocityModule::UpdateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state,
                                      ParticleArrays& particles) const
{
    Matrix4x4f space;
    const bool turned = GetSpaceTransform(!settings.moveWithTransform, m_InWorldSpace, state.localToWorld, state.worldToLocal, space);
    ThreeAxisIntegrals integrals;
    integrals.Prepare(m_Curves.x, m_Curves.y, m_Curves.z, false);
    particles.animatedVelocityZero = false;
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = particles.lifetimePercent[i] * 0.01f;
        const Vector3f r = GenerateRandom3(particles.randomSeed[i], kParticleRandomOffsetVelocity);
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        // The integral runs over normalised age, so the lifetime turns it into a distance: a
        // constant 2 at t 0.5 integrates to 1, and a lifetime of 4 s makes that 4 units.
        Vector3f displacement = integrals.Integral(t, r) * lifetime;
        Vector3f velocity(EvaluateMinMaxCurveAt(m_Curves.x, t, r.x), EvaluateMinMaxCurveAt(m_Curves.y, t, r.y),
                          EvaluateMinMaxCurveAt(m_Curves.z, t, r.z));
        if (turned)
        {
            displacement = space.MultiplyVector3(displacement);
            velocity = space.MultiplyVector3(velocity);
        }
        // The displacement is the whole path since birth, not one step, so a second call on the
        // same positions would add it twice.
        particles.position[i] += displacement;
        particles.animatedVelocity[i] += velocity;
    }
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float lifetime) const
{
    // The box grows with lifetime, so a particle that lives longer than the value passed can leave
    // it.
    m_Curves.CalculateIntegratedBounds(bounds, false, lifetime, m_InWorldSpace, matrix);
}
