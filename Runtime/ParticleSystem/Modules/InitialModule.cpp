/*
 * Fills in newly emitted particles and opens each simulation step for the existing ones. Start
 * takes its random numbers from the module's generator and stores a seed per particle, from which
 * other modules derive their own factors. Update applies the gravity held in the state and clears
 * the accumulators that later modules add to, so it has to run before them. GetGravity works out
 * that gravity from the physics module and the modifier.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

#include <algorithm>

namespace
{
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
bool gMissingPhysicsWarned = false;     // main thread

void FillRange(dynamic_array<float>& values, size_t from, size_t to, float value)
{
    std::fill(values.begin() + from, values.begin() + to, value);
}
}

InitialModule::InitialModule()
    : ParticleModule(true), m_RandomizeRotationDirection(0.0f), m_GravityModifier(0.0f), m_MaxNumParticles(1000),
      m_Rotation3D(false), m_Random(0)
{
    MinMaxCurve* curves[] = {&m_StartLifetime, &m_StartSpeed, &m_StartSize, &m_StartRotationX, &m_StartRotationY, &m_StartRotation};
    for (MinMaxCurve* curve : curves)
        curve->SetConstant(1.0f);
}

void InitialModule::Start(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles,
                          const Matrix4x4f& emissionMatrix, size_t from, float emissionTime)
{
    // Shared by the whole batch: emission at 1.5 s in a 5 s system reads the start curves at 0.3.
    // The length must not be zero.
    const float t = emissionTime / settings.lengthInSec;
    const Vector3f position = emissionMatrix.GetPosition();
    const Vector3f axis = emissionMatrix.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const float length = Magnitude(axis);
    // A matrix that scales the z axis to nothing gives a zero direction instead of a division by
    // zero.
    const Vector3f direction = length > 0.00001f ? axis / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    const size_t count = particles.GetParticleCount();
    for (size_t i = from; i < count; ++i)
    {
        // Five draws are made for each particle, whatever the curve modes or optional arrays.
        // Making a draw conditional, or reordering them, would change the start values of this and
        // later particles for a given seed.
        const uint32_t k = Rand::GetByteFromInt(m_Random.Get());
        const float rS = m_Random.GetFloat();
        const float rL = m_Random.GetFloat();
        const float rR = m_Random.GetFloat();
        const uint32_t seed = m_Random.Get();

        const float size = EvaluateMinMaxCurveAt(m_StartSize, t, rS);
        const float lifetime = EvaluateMinMaxCurveAt(m_StartLifetime, t, rL);
        // The flip is taken from the particle's seed, so it costs no further draw and leaves the
        // sequence unchanged.
        const float sign = RotationDirectionSign(seed, m_RandomizeRotationDirection);

        particles.position[i] = position;
        // Only a unit direction, or zero; the start speed is not multiplied in here.
        particles.velocity[i] = direction;
        particles.animatedVelocity[i] = zero;
        particles.lifetimePercent[i] = 0.0f;
        // The floor keeps the reciprocal finite: a lifetime of 0 is stored as about 100000.
        particles.invStartLifetime[i] = 1.0f / (lifetime > 0.00001f ? lifetime : 0.00001f);
        particles.size[i] = size > 0.0f ? size : 0.0f;
        particles.rotation[i] = EvaluateMinMaxCurveAt(m_StartRotation, t, rR) * sign;
        if (particles.uses3DRotation)
        {
            // All three axes share one random factor and one sign, so equal curves give equal
            // angles. When the array exists but this module has no 3D rotation, the angles are set
            // to zero.
            particles.rotationX[i] = m_Rotation3D ? EvaluateMinMaxCurveAt(m_StartRotationX, t, rR) * sign : 0.0f;
            particles.rotationY[i] = m_Rotation3D ? EvaluateMinMaxCurveAt(m_StartRotationY, t, rR) * sign : 0.0f;
        }
        if (particles.usesAngularVelocity)
        {
            particles.angularVelocity[i] = 0.0f;
            if (particles.uses3DRotation)
                particles.angularVelocityX[i] = particles.angularVelocityY[i] = 0.0f;
        }
        // Keeps the emitter velocity of this moment for velocity inheritance in later steps.
        if (particles.usesInitialVelocity)
            particles.initialVelocity[i] = state.emitterVelocity;
        particles.color[i] = EvaluateMinMaxGradient(m_StartColor, t, k);
        particles.randomSeed[i] = seed;
        if (particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
        for (int a = 0; a < particles.numEmitAccumulators; ++a)
            particles.emitAccumulator[a][i] = 0.0f;
    }
}

void InitialModule::Update(const ParticleRuntimeState& state, ParticleArrays& particles, size_t from, size_t to, float dt,
                           bool rotationModuleEnabled, bool clearAnimatedVelocity) const
{
    // Changes of about 0.0001 or less in length are skipped. Gravity 9.81 with dt 0.02 gives
    // 0.196, whose square of 0.038 is far above the limit.
    const Vector3f change = state.gravity * dt;
    if (SqrMagnitude(change) > 9.999999e-9f)
        for (size_t i = from; i < to; ++i)
            particles.velocity[i] += change;
    // Modules add to the animated velocity with +=, so leftovers from the previous step would pile
    // up.
    if (clearAnimatedVelocity)
        std::fill(particles.animatedVelocity.begin() + from, particles.animatedVelocity.begin() + to, Vector3f(0.0f, 0.0f, 0.0f));
    if (particles.usesAngularVelocity && rotationModuleEnabled)
    {
        FillRange(particles.angularVelocity, from, to, 0.0f);
        if (particles.uses3DRotation)
        {
            FillRange(particles.angularVelocityX, from, to, 0.0f);
            FillRange(particles.angularVelocityY, from, to, 0.0f);
        }
    }
}

Vector3f InitialModule::GetGravity(const ParticleMainSettings& settings, const ParticleRuntimeState& state) const
{
    // Returning early also avoids the physics lookup and its warning for systems that use no
    // gravity.
    if (m_GravityModifier == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f gravity = kDefaultGravity;
    if (IPhysics* physics = GetIPhysics())
        physics->GetGravity(gravity);
    else if (!gMissingPhysicsWarned)
    {
        gMissingPhysicsWarned = true;
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value for "
                      "gravity. Disable stripping in Player Settings to fix this.");
    }
    gravity *= m_GravityModifier;
    // Gravity is given in world axes, so particles simulated in local space need it turned; as a
    // direction it takes no translation.
    return settings.moveWithTransform ? state.worldToLocal.MultiplyVector3(gravity) : gravity;
}

void InitialModule::ResetSeed(const ParticleMainSettings& settings)
{
    // A setting of 0 asks for an automatic seed; any other value restarts the same sequence at
    // each reset.
    m_Random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : GetNextAutoRandomSeed());
}

void InitialModule::CheckConsistency()
{
    // Limits the scalar only, so Start still applies its own floors to the evaluated lifetime and
    // size.
    m_StartLifetime.scalar = std::clamp(m_StartLifetime.scalar, 0.05f, 100000.0f);
    m_StartSize.scalar = std::max(m_StartSize.scalar, 0.0f);
    m_MaxNumParticles = std::max(m_MaxNumParticles, 0);
    m_RandomizeRotationDirection = std::clamp(m_RandomizeRotationDirection, 0.0f, 1.0f);
    // Built after the clamps, so that whatever the forms take from the scalars is already within
    // limits.
    m_StartLifetime.BuildPolynomialForms();
    m_StartSize.BuildPolynomialForms();
}
