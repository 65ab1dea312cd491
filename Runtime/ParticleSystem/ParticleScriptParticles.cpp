#include "Runtime/ParticleSystem/ParticleScriptParticles.h"

#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include <algorithm>
#include <limits>

namespace
{
// A record's life in the arrays' form. A start lifetime of 0 or below has no life to spend: the
// particle is stored at its start with an infinite reciprocal and dies at its first update.
void StoreLife(ParticleArrays& particles, size_t i, float lifetime, float startLifetime)
{
    if (startLifetime <= 0.0f)
    {
        particles.lifetimePercent[i] = 0.0f;
        particles.invStartLifetime[i] = std::numeric_limits<float>::infinity();
        return;
    }
    particles.lifetimePercent[i] = float((double(startLifetime) - double(lifetime)) / double(startLifetime) * 100.0);
    particles.invStartLifetime[i] = float(1.0 / double(startLifetime));
}

void ClampRecordLife(ParticleSystem& system, ScriptingParticle& record)
{
    if (record.lifetime > record.startLifetime)
        record.lifetime = record.startLifetime;
    float& largest = system.GetState().maxScriptParticleSize;
    largest = std::max(largest, record.startSize);
}

// The optional arrays a record's rotation and spin need, on both particle arrays.
void EnableArraysFor(ParticleSystem& system, const ScriptingParticle& record)
{
    const bool spins = SqrMagnitude(record.angularVelocity) != 0.0f;
    const bool threeAxes = record.rotation.x != 0.0f || record.rotation.y != 0.0f || record.angularVelocity.x != 0.0f ||
                           record.angularVelocity.y != 0.0f;
    ParticleArrays* arrays[] = {&system.GetParticles(), &system.GetStagedParticles()};
    for (ParticleArrays* particles : arrays)
    {
        if (spins && !particles->usesAngularVelocity)
            particles->SetUsesAngularVelocity();
        if (threeAxes && !particles->uses3DRotation)
            particles->SetUses3DRotation();
    }
}

// The arrays a record always fills: the axis of rotation and both accumulators.
void EnableRecordArrays(ParticleSystem& system)
{
    ParticleArrays* arrays[] = {&system.GetParticles(), &system.GetStagedParticles()};
    for (ParticleArrays* particles : arrays)
    {
        if (!particles->usesAxisOfRotation)
            particles->SetUsesAxisOfRotation();
        particles->SetNumEmitAccumulators(2);
    }
}

void WriteRotation(ParticleArrays& particles, size_t i, const ScriptingParticle& record)
{
    particles.rotation[i] = record.rotation.z;
    if (particles.uses3DRotation)
    {
        particles.rotationX[i] = record.rotation.x;
        particles.rotationY[i] = record.rotation.y;
    }
}

void WriteAngularVelocity(ParticleArrays& particles, size_t i, const ScriptingParticle& record)
{
    if (!particles.usesAngularVelocity)
        return;
    particles.angularVelocity[i] = record.angularVelocity.z;
    if (particles.uses3DRotation)
    {
        particles.angularVelocityX[i] = record.angularVelocity.x;
        particles.angularVelocityY[i] = record.angularVelocity.y;
    }
}

// The system plays as for an emission by count: playing, no more emission of its own, listed.
void PlayForEmission(ParticleSystem& system)
{
    if (!system.IsActive())
        return;
    ParticleRuntimeState& state = system.GetState();
    state.playing = true;
    state.stopEmitting = true;
    if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
        manager->AddToManager(system);
}

void RecomputeBounds(ParticleSystem& system)
{
    CaptureBoundsRendererFields(system);
    UpdateBounds(system);
}
}

size_t CopyParticlesToScript(ParticleSystem& system, ScriptingParticle* records, size_t length)
{
    const size_t n = std::min(length, system.GetParticles().GetParticleCount());
    EnableRecordArrays(system);
    const ParticleArrays& particles = system.GetParticles();
    for (size_t i = 0; i < n; ++i)
    {
        ScriptingParticle& p = records[i];
        p.position = particles.position[i];
        p.velocity = particles.velocity[i];
        p.animatedVelocity = particles.animatedVelocity[i];
        p.initialVelocity = particles.usesInitialVelocity ? particles.initialVelocity[i] : Vector3f::zero;
        p.axisOfRotation = particles.axisOfRotation[i];
        p.rotation = particles.uses3DRotation ? Vector3f(particles.rotationX[i], particles.rotationY[i], particles.rotation[i])
                                              : Vector3f(0.0f, 0.0f, particles.rotation[i]);
        if (particles.usesAngularVelocity)
            p.angularVelocity = particles.uses3DRotation
                                    ? Vector3f(particles.angularVelocityX[i], particles.angularVelocityY[i], particles.angularVelocity[i])
                                    : Vector3f(0.0f, 0.0f, particles.angularVelocity[i]);
        p.startSize = particles.size[i];
        p.color = particles.color[i];
        p.randomSeed = particles.randomSeed[i];
        p.lifetime = (1.0f - particles.lifetimePercent[i] * 0.01f) / particles.invStartLifetime[i];
        p.startLifetime = 1.0f / particles.invStartLifetime[i];
        p.emitAccumulator0 = particles.emitAccumulator[0][i];
        p.emitAccumulator1 = particles.emitAccumulator[1][i];
    }
    return n;
}

void SetParticlesFromScript(ParticleSystem& system, ScriptingParticle* records, size_t count)
{
    system.GetState().proceduralInvalidated = true;
    for (size_t i = 0; i < count; ++i)
        ClampRecordLife(system, records[i]);
    EnableRecordArrays(system);
    ParticleArrays& particles = system.GetParticles();
    const size_t previousCount = particles.GetParticleCount();
    particles.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const ScriptingParticle& record = records[i];
        particles.position[i] = record.position;
        particles.velocity[i] = record.velocity;
        particles.animatedVelocity[i] = record.animatedVelocity;
        particles.axisOfRotation[i] = record.axisOfRotation;
        particles.size[i] = record.startSize;
        particles.color[i] = record.color;
        particles.randomSeed[i] = record.randomSeed;
        particles.emitAccumulator[0][i] = record.emitAccumulator0;
        particles.emitAccumulator[1][i] = record.emitAccumulator1;
        WriteRotation(particles, i, record);
        WriteAngularVelocity(particles, i, record);
        if (particles.usesInitialVelocity)
            particles.initialVelocity[i] = record.initialVelocity;
        StoreLife(particles, i, record.lifetime, record.startLifetime);
    }
    size_t alive = count;
    for (size_t i = 0; i < alive;)
    {
        if (particles.lifetimePercent[i] > 100.0f)
            KillParticleWithSubEmitters(system.GetSettings(), system.GetState(), particles, i, alive);
        else
            ++i;
    }
    particles.Resize(alive);
    if (!system.IsPlaying() || previousCount == 0)
        RecomputeBounds(system);
}

void EmitScriptParticle(ParticleSystem& system, ScriptingParticle& record)
{
    system.GetState().proceduralInvalidated = true;
    ClampRecordLife(system, record);
    if (!(record.lifetime > 0.0f))
        return;
    ParticleArrays& particles = system.GetParticles();
    const size_t i = particles.GetParticleCount();
    if (i >= size_t(std::max(system.GetMaxParticles(), 0)))
        return;
    PlayForEmission(system);
    EnableArraysFor(system, record);
    particles.Resize(i + 1);
    particles.position[i] = record.position;
    particles.velocity[i] = record.velocity;
    particles.animatedVelocity[i] = Vector3f::zero;
    if (particles.usesInitialVelocity)
        particles.initialVelocity[i] = system.GetState().emitterVelocity;
    if (particles.usesAxisOfRotation)
        particles.axisOfRotation[i] = record.axisOfRotation;
    WriteRotation(particles, i, record);
    WriteAngularVelocity(particles, i, record);
    particles.size[i] = record.startSize;
    particles.color[i] = record.color;
    particles.randomSeed[i] = record.randomSeed;
    for (int a = 0; a < particles.numEmitAccumulators; ++a)
        particles.emitAccumulator[a][i] = 0.0f;
    StoreLife(particles, i, record.lifetime, record.startLifetime);
    if (!system.IsPlaying())
        RecomputeBounds(system);
}

void EmitWithParameters(ParticleSystem& system, const ScriptingEmitParams& parameters, int count)
{
    const ScriptingParticle& record = parameters.particle;
    EnableArraysFor(system, record);
    const size_t from = system.GetParticles().GetParticleCount();
    system.Emit(count);
    ParticleArrays& particles = system.GetParticles();
    const bool shapePlaces = !parameters.positionSet && system.GetShapeModule().GetEnabled();
    float& largest = system.GetState().maxScriptParticleSize;
    for (size_t i = from; i < particles.GetParticleCount(); ++i)
    {
        if (parameters.positionSet)
            particles.position[i] = record.position;
        if (parameters.velocitySet)
            particles.velocity[i] = shapePlaces ? NormalizeSafe(particles.velocity[i], NormalizeSafe(record.velocity)) * Magnitude(record.velocity)
                                                : record.velocity;
        if (parameters.axisOfRotationSet && particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = record.axisOfRotation;
        if (parameters.rotationSet)
            WriteRotation(particles, i, record);
        if (parameters.angularVelocitySet)
            WriteAngularVelocity(particles, i, record);
        if (parameters.startSizeSet)
            particles.size[i] = record.startSize;
        if (parameters.startColorSet)
            particles.color[i] = record.color;
        if (parameters.randomSeedSet)
            particles.randomSeed[i] = record.randomSeed;
        if (parameters.startLifetimeSet)
            StoreLife(particles, i, record.startLifetime, record.startLifetime);
        largest = std::max(largest, particles.size[i]);
    }
    if (!system.IsPlaying())
        RecomputeBounds(system);
}
