/*
 * Gives new legacy particles their start state inside an ellipsoid shell. InitNewParticles walks
 * the particles from firstIndex to the end of the array and, for each, combines the base class's
 * steps for energy, path, random motion, colour and size with an offset from
 * RandomPointInEllipsoidShell. All random numbers come from one shared generator, so the order of
 * the calls decides which particle gets which numbers. The class hooks put that generator's reset
 * on the scene-loaded callback and take it off again.
 */
#include "Runtime/ParticlesLegacy/EllipsoidParticleEmitter.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Random/RandomGeometry.h"
#include "Runtime/ParticlesLegacy/LegacyParticleRandom.h"

#include <cmath>

Vector3f RandomPointInEllipsoidShell(Rand& rand, const Vector3f& ellipsoid, float minEmitterRange)
{
    const Vector3f direction = Scale(RandomPointOnUnitSphere(rand), ellipsoid);
    const float t = rand.GetFloat();
    // The cube root spreads the points evenly through the volume instead of crowding them at the
    // centre. The base runs from 1 down to minEmitterRange as t goes from 0 to 1, so a range of
    // 0.125 keeps the depth between 0.5 and 1.
    const float depth = std::pow(t * minEmitterRange + (1.0f - t), 0.3333333432674408f);
    return direction * depth;
}

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelId label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode)
    , m_Ellipsoid(1.0f, 1.0f, 1.0f)
    , m_MinEmitterRange(0.0f)
{
}

void EllipsoidParticleEmitter::InitNewParticles(ParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& emitRotation,
                                                int firstIndex, float deltaTime)
{
    Rand& rand = GetEllipsoidEmitterRand();
    const Vector3f& tangentVelocity = GetTangentVelocity();
    for (size_t i = size_t(firstIndex); i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        InitParticleEnergy(rand, p, deltaTime);
        PlaceAlongPath(rand, p, baseVelocity, deltaTime);
        const Vector3f offset = RandomPointInEllipsoidShell(rand, m_Ellipsoid, m_MinEmitterRange);
        // Added to the position that PlaceAlongPath left, so that call has to come first.
        p.position += emitRotation.MultiplyVector3(offset);
        p.velocity = baseVelocity;
        InitRandomMotion(rand, p, emitRotation);
        // Around the vertical axis, around the forward axis, and straight out of the shell.
        const Vector3f around = NormalizeSafe(Vector3f(offset.z, 0.0f, -offset.x));
        const Vector3f across = NormalizeSafe(Vector3f(offset.x, 0.0f, -offset.y));
        const Vector3f outward = NormalizeSafe(offset);
        p.velocity += emitRotation.MultiplyVector3(around * tangentVelocity.x) + emitRotation.MultiplyVector3(across * tangentVelocity.y) +
                      emitRotation.MultiplyVector3(outward * tangentVelocity.z);
        InitColorAndSize(rand, p);
        // Taken once the position is final; the bounds only grow here.
        GetFrameInfo().bounds.Encapsulate(p.position);
    }
}

void EllipsoidParticleEmitter::PostInitializeClass()
{
    GlobalCallbacks::Get().sceneLoaded.Register(&ResetEllipsoidEmitterRand);
}

void EllipsoidParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().sceneLoaded.Unregister(&ResetEllipsoidEmitterRand);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)
