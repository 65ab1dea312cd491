/*
 * Applies the force curves in one of two ways. The stepwise path adds force times dt to the
 * velocities; the closed form adds the curves' integrals to position and velocity in one go. Both
 * normally blend the curves with factors from the particle's seed at the same offset, so both
 * follow the same force for a particle. Redrawing the factors in each step is possible only in the
 * stepwise path.
 */
#include "Runtime/ParticleSystem/Modules/ForceModule.h"

#include "Runtime/ParticleSystem/Modules/ModuleCurveIntegration.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

void ForceModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles,
                         size_t from, size_t to, float dt)
{
    Matrix4x4f space;
    // The matrix is read only when this returns true; otherwise a null pointer tells the curves to
    // skip the turn.
    const bool turned = GetSpaceTransform(!settings.moveWithTransform, m_InWorldSpace, state.localToWorld, state.worldToLocal, space);
    const auto addForce = [&](size_t i, const Vector3f& force) { particles.velocity[i] += force * dt; };
    if (m_RandomizePerFrame)
    {
        m_Curves.ForEachValue(
            particles, from, to, turned ? &space : nullptr,
            [&](size_t) {
                // Named locals fix the draw order as x, y, z; C++ leaves the evaluation order of
                // constructor arguments open.
                const float x = m_Random.GetFloat();
                const float y = m_Random.GetFloat();
                return Vector3f(x, y, m_Random.GetFloat());
            },
            addForce);
        return;
    }
    m_Curves.ForEachValue(
        particles, from, to, turned ? &space : nullptr,
        [&](size_t i) { return GenerateRandom3(particles.randomSeed[i], kParticleRandomOffsetForce); }, addForce);
}

void ForceModule::IntegrateProcedural(const ParticleMainSettings& settings, const ParticleRuntimeState& state,
                                      ParticleArrays& particles) const
{
    Matrix4x4f space;
    const bool turned = GetSpaceTransform(!settings.moveWithTransform, m_InWorldSpace, state.localToWorld, state.worldToLocal, space);
    ThreeAxisIntegrals integrals;
    integrals.Prepare(m_Curves.x, m_Curves.y, m_Curves.z, true);
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float u = particles.lifetimePercent[i] * 0.01f;
        const Vector3f r = GenerateRandom3(particles.randomSeed[i], kParticleRandomOffsetForce);
        // Integrals run over normalised age, so each integration needs one factor of the lifetime.
        // Force 3, lifetime 2, age 50%: first is 1.5 and gives velocity 3; second is 0.375 and,
        // times 4, gives displacement 1.5, the same as 3 x 1 s and half of 3 x 1 s squared.
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        Vector3f first = integrals.Integral(u, r);
        Vector3f second = integrals.DoubleIntegral(u, r);
        if (turned)
        {
            first = space.MultiplyVector3(first);
            second = space.MultiplyVector3(second);
        }
        particles.position[i] += second * (lifetime * lifetime);
        particles.velocity[i] += first * lifetime;
    }
}

void ForceModule::CalculateProceduralBounds(MinMaxAABB& bounds, const Matrix4x4f& matrix, float time) const
{
    // Time is squared because a double integral over normalised time scales with the square of the
    // duration.
    m_Curves.CalculateIntegratedBounds(bounds, true, time * time, m_InWorldSpace, matrix);
}
