#pragma once

// The start values of a system's particles (lifetime, speed, colour, size, rotation), the gravity
// multiplier, the random flip of the rotation direction and the particle limit. Writes new
// particles, applies gravity at the start of every step, and is always enabled. Its generator,
// drawn in a fixed order per particle, makes start values reproducible for a seed.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"

#include <cstddef>
#include <cstdint>

class Matrix4x4f;
struct Vector3f;
struct ParticleArrays;
struct ParticleMainSettings;
struct ParticleRuntimeState;

class InitialModule : public ParticleModule
{
public:
    InitialModule();                    // lifetime, speed, size and rotations 1; white; 1000 particles

    // Start values of the particles [from, count) emitted at system time emissionTime: position
    // and direction from the emission matrix (its translation and normalised z axis).
    void Start(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles,
               const Matrix4x4f& emissionMatrix, size_t from, float emissionTime);
    // The state's gravity over dt, and the per-step accumulators cleared, for particles [from, to);
    // the animated velocities only with clearAnimatedVelocity (the caller knows them to be zero
    // otherwise).
    void Update(const ParticleRuntimeState& state, ParticleArrays& particles, size_t from, size_t to, float dt,
                bool rotationModuleEnabled, bool clearAnimatedVelocity) const;
    // The gravity times the modifier in simulation space (zero for modifier 0): the physics
    // module's, or without one the default with a warning once a process. Main thread: the update
    // jobs read the value the frame's preparation stored.
    Vector3f GetGravity(const ParticleMainSettings& settings, const ParticleRuntimeState& state) const;

    void ResetSeed(const ParticleMainSettings& settings);
    void CheckConsistency();            // lifetime 0.05..100000, size and limit at least 0, flip 0..1

    MinMaxCurve& GetStartLifetime()     { return m_StartLifetime; }
    MinMaxCurve& GetStartSpeed()        { return m_StartSpeed; }
    MinMaxCurve& GetStartSize()         { return m_StartSize; }
    MinMaxCurve& GetStartRotationX()    { return m_StartRotationX; }
    MinMaxCurve& GetStartRotationY()    { return m_StartRotationY; }
    MinMaxCurve& GetStartRotation()     { return m_StartRotation; }
    MinMaxGradient& GetStartColor()     { return m_StartColor; }
    const MinMaxGradient& GetStartColor() const { return m_StartColor; }
    const MinMaxCurve& GetStartLifetime() const { return m_StartLifetime; }
    const MinMaxCurve& GetStartSpeed() const    { return m_StartSpeed; }
    float GetGravityModifier() const    { return m_GravityModifier; }
    void  SetGravityModifier(float modifier) { m_GravityModifier = modifier; }
    int   GetMaxNumParticles() const    { return m_MaxNumParticles; }
    void  SetMaxNumParticles(int count) { m_MaxNumParticles = count; }
    bool  GetRotation3D() const         { return m_Rotation3D; }
    float GetRandomizeRotationDirection() const { return m_RandomizeRotationDirection; }
    float GetLegacyInheritVelocity() const { return m_InheritVelocity; }
    void  SetRandomizeRotationDirection(float flip) { m_RandomizeRotationDirection = flip; }

    static const char* GetTypeString() { return "InitialModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);   // version 2; "enabled" always true

private:
    MinMaxCurve    m_StartLifetime;
    MinMaxCurve    m_StartSpeed;
    MinMaxGradient m_StartColor;
    MinMaxCurve    m_StartSize;
    MinMaxCurve    m_StartRotationX;
    MinMaxCurve    m_StartRotationY;
    MinMaxCurve    m_StartRotation;
    float          m_RandomizeRotationDirection;
    float          m_GravityModifier;
    int32_t        m_MaxNumParticles;
    bool           m_Rotation3D;
    float          m_InheritVelocity = 0.0f;    // only read from data of version 1
    Rand           m_Random;
};

template<class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    m_Enabled = true;
    ParticleModule::Transfer(transfer);
    m_Enabled = true;
    transfer.Transfer(m_StartLifetime, "startLifetime");
    transfer.Transfer(m_StartSpeed, "startSpeed");
    transfer.Transfer(m_StartColor, "startColor");
    transfer.Transfer(m_StartSize, "startSize");
    transfer.Transfer(m_StartRotationX, "startRotationX");
    transfer.Transfer(m_StartRotationY, "startRotationY");
    transfer.Transfer(m_StartRotation, "startRotation");
    transfer.Transfer(m_RandomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(m_GravityModifier, "gravityModifier");
    transfer.Transfer(m_MaxNumParticles, "maxNumParticles");
    transfer.Transfer(m_Rotation3D, "rotation3D");
    transfer.Align();
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(1))
        transfer.Transfer(m_InheritVelocity, "inheritVelocity");
}
