#pragma once

// The serialized main settings of a particle system and its run-time state (never serialized).
// Times are seconds of simulated time.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cstdint>
#include <vector>

struct ParticleMainSettings
{
    enum ScalingMode { kScalingHierarchy = 0, kScalingLocal = 1, kScalingShape = 2 };

    MinMaxCurve startDelay;             // evaluated once per start at normalised time 0
    float    lengthInSec = 5.0f;        // one cycle ("duration")
    float    speed = 1.0f;              // playback speed; negative simulates nothing
    uint32_t randomSeed = 0;            // 0: a fresh automatic seed for each module reseed
    bool     looping = true;
    bool     prewarm = false;
    bool     playOnAwake = true;
    bool     moveWithTransform = true;  // particles in the emitter's local space (else world space)
    int32_t  scalingMode = kScalingLocal;

    ParticleMainSettings();             // start delay constant 0

    // duration 0.1..100000, start delay and speed at least 0
    void CheckConsistency();
};

// One wind zone as the external-forces module sees it in one frame, taken on the main thread.
struct ParticleWindZone
{
    Vector3f position;                  // world
    Vector3f direction;                 // the zone's world z axis, not normalised
    int32_t  mode;                      // 0 directional, 1 spherical
    float    radius;
    float    strength;                  // the main strength with this frame's pulse
};

class ParticleSystem;

// One step's emission, kept instead of its particles while a restart replays the emission history
// in closed form.
struct ParticleEmissionRecord
{
    float    emitTime;                  // cycle time at the end of the emitting step
    float    age;                       // time since that step
    float    fraction;                  // the emission's carried fraction when it was made
    float    spacing;                   // time between two continuous particles
    uint32_t count;                     // within the particle limit
    uint32_t continuousCount;           // the rest came from bursts
    uint32_t reserved;
};

// A sub-emitter as its parent's update sees it, built on the main thread before the update: a
// copy of its emission settings (with its own generator, so the parent's job never touches the
// sub-emitter), its start delay and its duration (the largest float when it loops).
struct SubEmitterDescriptor
{
    EmissionModule  emission;
    float           startDelay;
    float           duration;
    ParticleSystem* system;
};

// What a parent particle hands to a sub-emitter: where and how fast it is (world space) and how
// many particles to start.
struct SubEmitterEmitRecord
{
    EmissionAccumulator accumulator;
    Vector3f position;
    Vector3f velocity;
    int32_t  kind;                      // 0 birth, 1 collision, 2 death
    int32_t  index;                     // in the parent's list of that kind
    uint32_t count;
    uint32_t continuousCount;
    float    timeStep;
    float    cycleTime;
    float    timeToSimulate;            // grows while the record waits for the main thread
};

struct ParticleRuntimeState
{
    float accumulatedTime = 0.0f;       // received and not yet consumed by sub-steps
    float delayRemaining = 0.0f;
    bool  playing = false;
    bool  stopped = true;               // with playing false: stopped (true) or paused (false)
    bool  stopEmitting = false;         // existing particles live on, no new ones
    bool  updateInJob = false;
    bool  proceduralInvalidated = false;
    bool  supportsProcedural = false;   // re-evaluated after every read of the component
    bool  needsRestartSetup = true;     // the next update re-reads the emitter and the start delay
    bool  culled = false;               // invisible: no particles and no update until seen again
    bool  scalingModeChanged = false;   // a read changed the scaling mode: a scale change is owed
    bool  stepsDropped = false;         // an update had more time than its steps may take: logged at its end
    double cullTime = 0.0;
    int32_t loopCount = 0;
    float time = 0.0f;                  // within the current cycle
    Matrix4x4f localToWorld = Matrix4x4f::identity;   // emitter matrix of this frame
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    Vector3f previousEmitterPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f emitterVelocity = Vector3f(0.0f, 0.0f, 0.0f);    // zero when moving with the transform
    Vector3f shapeScale = Vector3f(1.0f, 1.0f, 1.0f);
    Vector3f emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
    // The world gravity times the modifier, read on the main thread before the update job runs.
    Vector3f gravity = Vector3f(0.0f, 0.0f, 0.0f);
    EmissionAccumulator emissionAccumulator;
    // The particles' box in the simulation space as last computed (far away and empty without
    // particles).
    MinMaxAABB bounds = MinMaxAABB(Vector3f(3.4e19f, 3.4e19f, 3.4e19f), Vector3f(3.4e19f, 3.4e19f, 3.4e19f));
    float maxScriptParticleSize = 0.0f; // the largest size a script gave a particle
    ParticleBoundsRendererFields rendererFields;
    // Collision: the frame's planes (normal in x, y, z, distance in w, in the simulation space),
    // the world queries allowed in this update and where the next budgeted query starts; the
    // budget step's memory of the quality and its frame countdown.
    dynamic_array<Vector4f> collisionPlanes = dynamic_array<Vector4f>(kMemTempAlloc);
    int32_t raycastBudget = 0;
    int32_t collisionStartIndex = 0;
    int32_t collisionQualitySeen = 0;
    int32_t collisionSkipReload = 0;
    int32_t collisionSkipCountdown = 0;
    dynamic_array<ParticleEmissionRecord> emissionReplay = dynamic_array<ParticleEmissionRecord>(kMemParticles);
    // Sub-emitters: this update's descriptors by kind and, from an update job, the records
    // waiting for the main thread (at most pendingSubEmissionCapacity, itself at most
    // kMaxPendingSubEmissions; filled in a job, emptied on the main thread, so not in a thread's
    // temporary memory).
    static constexpr size_t kMaxPendingSubEmissions = 1024;
    std::vector<SubEmitterDescriptor> subEmitters[3];
    dynamic_array<SubEmitterEmitRecord> pendingSubEmissions = dynamic_array<SubEmitterEmitRecord>(kMemParticles);
    size_t pendingSubEmissionCapacity = 0;
    bool isSubEmitter = false;
    // The frame's wind zones: filled on the main thread before the update job, emptied after it.
    dynamic_array<ParticleWindZone> windZones = dynamic_array<ParticleWindZone>(kMemTempAlloc);
};

// The matrix that brings a module's vectors into the simulation space: false and the identity when
// both are in the same space; else localToWorld for a world simulation (the module's vectors are
// local) and worldToLocal for a local one (the module's vectors are in world space).
inline bool GetSpaceTransform(bool simulatesInWorldSpace, bool moduleIsInWorldSpace, const Matrix4x4f& localToWorld,
                              const Matrix4x4f& worldToLocal, Matrix4x4f& out)
{
    if (simulatesInWorldSpace == moduleIsInWorldSpace)
    {
        out = Matrix4x4f::identity;
        return false;
    }
    out = simulatesInWorldSpace ? localToWorld : worldToLocal;
    return true;
}

template<class TransferFunction>
void TransferMainSettings(TransferFunction& transfer, ParticleMainSettings& settings)
{
    transfer.Transfer(settings.lengthInSec, "lengthInSec");
    // Data of version 1 stored the start delay as a float and had no scaling mode: its systems
    // scaled the emitter shape only.
    const bool floatDelay = transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(1);
    if (floatDelay)
    {
        float delay = settings.startDelay.scalar;
        transfer.Transfer(delay, "startDelay");
        settings.startDelay.scalar = delay;
        settings.startDelay.BuildPolynomialForms();
        settings.scalingMode = ParticleMainSettings::kScalingShape;
    }
    else
        transfer.Transfer(settings.startDelay, "startDelay");
    transfer.Transfer(settings.speed, "speed");
    transfer.Transfer(settings.randomSeed, "randomSeed");
    transfer.Transfer(settings.looping, "looping");
    transfer.Transfer(settings.prewarm, "prewarm");
    transfer.Transfer(settings.playOnAwake, "playOnAwake");
    transfer.Transfer(settings.moveWithTransform, "moveWithTransform");
    if (!floatDelay)
        transfer.Transfer(settings.scalingMode, "scalingMode");
}
