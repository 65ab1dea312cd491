/*
 * Advances particle systems in three phases: a preparation on the calling thread, a simulation
 * that can run as a job, and a finish after the jobs have been waited for. The preparation gathers
 * outside data such as wind zones and collision planes into the system's runtime state. The
 * simulation cuts the accumulated time into steps, and in each step the old particles move before
 * that step's new ones are emitted. The manager spreads these phases over a frame for its active
 * systems, while an immediate update runs them in a row for one. Sub-emissions recorded in a job
 * wait in the state until the finish.
 */
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleCollisionMessages.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemProcedural.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <xmmintrin.h>

namespace
{
const float kMaxSubStep = 0.03f;
const float kDefaultFixedStep = 0.02f;      // the time manager's default, without one
// Job lists longer than this are scheduled in the order of the active list, without sorting.
const size_t kMaxSortedJobs = 64;
// Caps only the room reserved when a system joins the manager; emission reserves more later when
// the particle limit allows it.
const uint32_t kMaxReservedParticles = 50000;
const size_t kModuleBlock = 1024;
// One update simulates at most this many steps (a long catch-up takes some 7000); the time left
// after them is dropped, as is time a step can no longer take from in single precision.
const int kMaxStepsPerUpdate = 10000;

// Only a pointer to the current manager, never deleted here. It may be null, so the functions that
// use it test it first.
ParticleUpdateManager* gManager = nullptr;

const ProfilerInformation gUpdateMarker("ParticleSystem.Update", kProfilerParticles);
const ProfilerInformation gSyncMarker("ParticleSystem.Update2", kProfilerParticles);
const ProfilerInformation gEndUpdateAllMarker("ParticleSystem.EndUpdateAll", kProfilerParticles);
const ProfilerInformation gUpdateJobMarker("ParticleSystem.UpdateJob", kProfilerParticles);

// Rounds a particle count up to a multiple of 64: 0 stays 0, 64 stays 64 and 65 becomes 128.
// Emission reserves in these units, so that a few particles more per step do not each ask for new
// room.
size_t RoundUpTo64(size_t count)
{
    return (count + 63) & ~size_t(63);
}

// The step of a frame of scaledDt: itself up to 0.03 s, else equal parts of at most 0.03 s.
float SubStepOf(float scaledDt)
{
    // For example 0.05 s gives ceil(1.67) = 2 parts of 0.025 s. A zero time comes back as zero,
    // which UpdateSystem then treats as nothing to simulate.
    return scaledDt <= kMaxSubStep ? scaledDt : scaledDt / std::ceil(scaledDt / kMaxSubStep);
}

// The per-step modules in their order: the initial module (always), rotation, velocity over
// lifetime, inherit velocity, force, external forces, the velocity limit, rotation by speed.
// The animated velocities are cleared first unless clearAnimatedVelocity says they are all zero.
void UpdateModulesPerParticle(ParticleSystem& system, size_t from, size_t to, float dt, bool clearAnimatedVelocity)
{
    const ParticleMainSettings& settings = system.GetSettings();
    const ParticleRuntimeState& state = system.GetState();
    ParticleArrays& particles = system.GetParticles();
    ParticleSystemModules& modules = system.GetModules();
    const InitialModule& initial = system.GetInitialModule();
    // One value for both rotation modules, so that they agree on which particles turn the other
    // way.
    const float flip = initial.GetRandomizeRotationDirection();
    // Has to come first: it clears the animated velocities when asked to, and the modules after it
    // add to them. Run later, it would wipe out their share.
    initial.Update(state, particles, from, to, dt, modules.AnyRotationEnabled(), clearAnimatedVelocity);
    if (modules.rotation.GetEnabled())
        modules.rotation.Update(particles, flip, from, to);
    if (modules.velocity.GetEnabled())
        modules.velocity.Update(settings, state, particles, from, to);
    if (modules.inheritVelocity.GetEnabled())
        modules.inheritVelocity.Update(settings, state, particles, from, to);
    if (modules.force.GetEnabled())
        modules.force.Update(settings, state, particles, from, to, dt);
    if (modules.externalForces.GetEnabled())
        modules.externalForces.Update(settings, state, particles, from, to, dt);
    if (modules.clampVelocity.GetEnabled())
        modules.clampVelocity.Update(settings, state, particles, from, to, dt);
    if (modules.rotationBySpeed.GetEnabled())
        modules.rotationBySpeed.Update(particles, flip, from, to);
}

// The modules over [0, count) a block at a time, so that each block's arrays stay in the cache
// from the first module to the last.
void UpdateModulesInBlocks(ParticleSystem& system, size_t count, float dt)
{
    ParticleArrays& particles = system.GetParticles();
    // Read before the flag is set and then used for all blocks. Were the flag read again per
    // block, later blocks would go by the new state and could keep the velocities left from the
    // step before.
    const bool clear = !particles.animatedVelocityZero;
    particles.animatedVelocityZero = true;   // until a module below adds to them
    for (size_t from = 0; from < count; from += kModuleBlock)
        UpdateModulesPerParticle(system, from, std::min(from + kModuleBlock, count), dt, clear);
}

// Adds angular velocity times dt over [from, to). The main rotation is advanced for all systems
// that use angular velocity, the X and Y ones only with 3D rotation.
void AdvanceRotations(ParticleArrays& particles, size_t from, size_t to, float dt)
{
    if (!particles.usesAngularVelocity)
        return;
    for (size_t i = from; i < to; ++i)
        particles.rotation[i] += particles.angularVelocity[i] * dt;
    if (particles.uses3DRotation)
    {
        for (size_t i = from; i < to; ++i)
        {
            particles.rotationX[i] += particles.angularVelocityX[i] * dt;
            particles.rotationY[i] += particles.angularVelocityY[i] * dt;
        }
    }
}

// Ages the particles from index first on, removes those past their lifetime, then moves and turns
// the survivors. Callers have to read the particle count again afterwards, as it may have dropped.
void AgeAndIntegrate(const ParticleMainSettings& settings, ParticleRuntimeState& state, ParticleArrays& particles, size_t first, float dt)
{
    size_t count = particles.GetParticleCount();
    // Age is kept as a percentage of the lifetime. With a lifetime of 5 s the inverse is 0.2, so a
    // step of 0.02 s adds 0.2 * 2 = 0.4 percent.
    const float ageing = dt * 100.0f;
    for (size_t i = first; i < count;)
    {
        particles.lifetimePercent[i] += particles.invStartLifetime[i] * ageing;
        // Exactly 100 percent is still alive. After a kill the index stays, because another
        // particle may now stand there that has not been aged yet; the loop ends only because the
        // kill lowers count.
        if (particles.lifetimePercent[i] > 100.0f)
            KillParticleWithSubEmitters(settings, state, particles, i, count);
        else
            ++i;
    }
    particles.Resize(count);
    // Component by component, as one run of floats four at a time: the same sums as per vector.
    static_assert(sizeof(Vector3f) == 3 * sizeof(float), "vectors are packed floats");
    // With no survivors the arrays may be empty, and taking the address of element 0 would not be
    // valid.
    if (first < count)
    {
        float* const position = &particles.position[0].x;
        const float* const velocity = &particles.velocity[0].x;
        const float* const animated = &particles.animatedVelocity[0].x;
        const __m128 step = _mm_set1_ps(dt);
        // Counts floats, not vectors, so a group of four may span two particles. Three particles
        // from index 0 are 9 floats: two groups cover 0 to 7 and the loop below takes number 8.
        // The start 3 * first need not be a multiple of four, hence the unaligned loads and
        // stores.
        size_t k = 3 * first;
        for (; k + 4 <= 3 * count; k += 4)
        {
            const __m128 moved = _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(velocity + k), _mm_loadu_ps(animated + k)), step);
            _mm_storeu_ps(position + k, _mm_add_ps(_mm_loadu_ps(position + k), moved));
        }
        for (; k < 3 * count; ++k)
            position[k] += (velocity[k] + animated[k]) * dt;
    }
    AdvanceRotations(particles, first, count, dt);
}

// Scales the velocities that the initial and shape modules have left as directions, so it has to
// run after both. The speed curve is read at the cycle time as a fraction of the duration, with a
// random value drawn from the particle's own seed, which makes the result repeatable.
void ApplyStartSpeedAndInheritVelocity(ParticleSystem& system, size_t from, float t)
{
    ParticleArrays& particles = system.GetParticles();
    const MinMaxCurve& speed = system.GetInitialModule().GetStartSpeed();
    const float u = t / system.GetSettings().lengthInSec;
    const size_t count = particles.GetParticleCount();
    for (size_t i = from; i < count; ++i)
        particles.velocity[i] *= EvaluateMinMaxCurveAt(speed, u, GetParticleRandomValue(particles.randomSeed[i], kParticleRandomOffsetStartSpeed));
    const InheritVelocityModule& inherit = system.GetModules().inheritVelocity;
    // Only particles simulated in world space take the emitter's velocity at birth; with
    // moveWithTransform they already move along with it.
    if (inherit.GetEnabled() && !system.GetSettings().moveWithTransform && inherit.AppliesAtBirth())
        inherit.ApplyAtBirth(particles, from, system.GetState().emitterVelocity, u);
}

// Start values at cycle time t, then each new particle aged by its share of the step, the shares
// given by the emission's accumulator; a new particle's birth sub-emitters start over its age.
void InitializeNewParticles(ParticleSystem& system, size_t from, float t, float dt, uint32_t continuousCount, float stepsAhead,
                            const Matrix4x4f& emissionMatrix, const EmissionAccumulator& accumulator)
{
    ParticleArrays& particles = system.GetParticles();
    ParticleRuntimeState& state = system.GetState();
    // The order matters: the initial module sets the start values, the shape then places and
    // directs the particles, and the start speed multiplies what the two have left.
    system.GetInitialModule().Start(system.GetSettings(), state, particles, emissionMatrix, from, t);
    if (system.GetShapeModule().GetEnabled())
        system.GetShapeModule().Start(state, particles, emissionMatrix, from, true);
    ApplyStartSpeedAndInheritVelocity(system, from, t);
    const bool births = system.GetModules().sub.GetEnabled();
    size_t count = particles.GetParticleCount();
    for (size_t j = from; j < count;)
    {
        const size_t k = j - from;
        // f is the part of the step that the particle has already lived. With 0.25 carried and a
        // spacing of 0.4, the first three get 0.1, 0.5 and 0.9. Particles after the continuous
        // ones, those of bursts, get 0 and are born at the end of the step.
        const float f = k < continuousCount ? std::clamp((accumulator.carried + float(k)) * accumulator.spacing, 0.0f, 1.0f) : 0.0f;
        const float age = f * dt;
        UpdateModulesPerParticle(system, j, j + 1, age, !particles.animatedVelocityZero);
        // The emission matrix holds the emitter's place at the end of the frame, so the birth
        // place is moved back along its path. At 10 units per second, a step of 0.02 s, f = 0.5
        // and two steps still ahead, that is 10 * 2.5 * 0.02 = 0.5 units.
        particles.position[j] -= state.emitterVelocity * ((f + stepsAhead) * dt);
        particles.lifetimePercent[j] += particles.invStartLifetime[j] * age * 100.0f;
        // A lifetime shorter than the particle's share of the step ends it before it is ever
        // shown. As in AgeAndIntegrate, the index stays so that whatever takes the place is
        // handled too.
        if (particles.lifetimePercent[j] > 100.0f)
        {
            KillParticleWithSubEmitters(system.GetSettings(), system.GetState(), particles, j, count);
            continue;
        }
        particles.position[j] += (particles.velocity[j] + particles.animatedVelocity[j]) * age;
        AdvanceRotations(particles, j, j + 1, age);
        if (births)
            SubModule::Update(system.GetSettings(), state, particles, j, j + 1, age);
        ++j;
    }
    // The kills above lowered only the local count; the arrays are cut to it here, once the loop
    // is over.
    particles.Resize(count);
}

// The frame of a sub-emission at position: z turned onto the direction of velocity, the up vector
// leaning from z towards y as the direction comes near z; the identity rotation when no such turn
// exists (no motion, or an up vector along the direction).
Matrix4x4f SubEmissionFrame(const Vector3f& position, const Vector3f& velocity)
{
    const float length = Magnitude(velocity);
    const Vector3f direction = length > 0.00001f ? velocity / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float alongZ = std::fabs(direction.z);
    // Moving along z gives the up vector y, moving along x gives z, so up does not fall together
    // with the direction in either case.
    const Vector3f up = Vector3f(0.0f, 1.0f, 0.0f) * alongZ + Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - alongZ);
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    // Set again on failure, so that the result does not depend on what the failed call may have
    // written.
    if (!LookRotationToQuaternion(direction, up, &rotation))
        rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

// One step of dt for the particles from index first on: modules, ageing and motion, their birth
// sub-emitters and their collisions.
void AdvanceParticlesFrom(ParticleSystem& system, size_t first, float dt)
{
    const ParticleMainSettings& settings = system.GetSettings();
    ParticleRuntimeState& state = system.GetState();
    ParticleArrays& particles = system.GetParticles();
    // Also covers the case where all particles from first on have died in an earlier step.
    if (first >= particles.GetParticleCount())
        return;
    UpdateModulesPerParticle(system, first, particles.GetParticleCount(), dt, !particles.animatedVelocityZero);
    AgeAndIntegrate(settings, state, particles, first, dt);
    // The count is read anew here, since ageing may just have removed particles.
    if (system.GetModules().sub.GetEnabled())
        SubModule::Update(settings, state, particles, first, particles.GetParticleCount(), dt);
    if (system.GetModules().collision.GetEnabled())
        system.GetModules().collision.Update(settings, state, particles, first, dt);
}

// The cycle time t0 + span, clamped to the duration or wrapped when looping.
float CycleTimeAfter(const ParticleMainSettings& settings, float t0, float span)
{
    // With a duration of 5, a start of 4.9 and a span of 0.2 the result is 0.1 when looping and 5
    // otherwise. A looping result can therefore be smaller than t0.
    const float t1 = t0 + span;
    return settings.looping ? std::fmod(t1, settings.lengthInSec) : std::min(t1, settings.lengthInSec);
}

// Emission by distance happens once per update, before the steps, while the other types emit
// within each step. It covers the whole frame, because the emitter's movement is known only per
// frame.
void EmitOverDistance(ParticleSystem& system, float scaledDt)
{
    ParticleRuntimeState& state = system.GetState();
    EmissionModule& emission = system.GetEmissionModule();
    if (emission.GetType() != EmissionModule::kEmissionTypeDistance || state.stopEmitting || !emission.GetEnabled())
        return;
    const float t0 = state.time;
    // The state's time has not been advanced yet, so the end of the span is worked out from the
    // time that the steps are about to consume.
    const float t1 = CycleTimeAfter(system.GetSettings(), t0, state.accumulatedTime);
    uint32_t total = 0, continuous = 0;
    emission.Emit(state.emissionAccumulator, total, continuous, emission.GetRandom(), state.emitterVelocity, t0, t1, scaledDt,
                  system.GetSettings().lengthInSec);
    // The step handed on is the whole frame, so the shares f already spread the particles over the
    // emitter's full path and no further steps lie ahead.
    StartParticles(system, t0, t1, scaledDt, continuous, total, 0.0f);
}

// Moves the cycle time on by one step. Sub-emissions already waiting grow older by the same step,
// which EmitParticlesExternal later makes up for; those recorded later in this step are not in the
// list yet and do not gain it.
void AdvanceTime(const ParticleMainSettings& settings, ParticleRuntimeState& state, float step)
{
    for (SubEmitterEmitRecord& record : state.pendingSubEmissions)
        record.timeToSimulate += step;
    state.time += step;
    if (settings.looping)
    {
        // One subtraction brings the time back into the cycle as long as the step is no longer
        // than the cycle. With a duration of 5, a time of 4.99 and a step of 0.02 it becomes 0.01
        // and the loop count rises by one.
        if (state.time > settings.lengthInSec)
        {
            ++state.loopCount;
            state.time -= settings.lengthInSec;
        }
    }
    else
    {
        state.time = std::min(state.time, settings.lengthInSec);
    }
}

// Consumes the accumulated time in steps of h (larger ones once much time is pending).
void UpdateStep(ParticleSystem& system, float h, bool procedural)
{
    const ParticleMainSettings& settings = system.GetSettings();
    ParticleRuntimeState& state = system.GetState();
    ParticleArrays& particles = system.GetParticles();
    EmissionModule& emission = system.GetEmissionModule();
    // The start delay eats into the accumulated time first. With 0.5 s of delay and 0.6 s pending,
    // the difference of -0.1 becomes 0.1 s to simulate; with 0.2 s pending, 0.3 s of delay remain
    // and nothing is simulated. The delay may be clamped to zero only after its negative part has
    // been read.
    if (state.delayRemaining > 0.0f)
    {
        state.delayRemaining -= state.accumulatedTime;
        state.accumulatedTime = std::max(-state.delayRemaining, 0.0f);
        state.delayRemaining = std::max(state.delayRemaining, 0.0f);
    }
    float step = h;
    int steps = 0;
    // What is left below one step stays in accumulatedTime for the next update: 0.05 s at a step
    // of 0.02 s runs two steps and keeps 0.01 s.
    while (state.accumulatedTime >= step)
    {
        // The step size is chosen anew in each pass, so a long catch-up begins coarse and its last
        // 100 s run at h, which is 5000 steps at 0.02 s. The cap at the duration keeps a coarse
        // step from passing over more than one cycle.
        if (state.accumulatedTime > 1000.0f)
            step = std::min(settings.lengthInSec, 10.0f);
        else if (state.accumulatedTime > 100.0f)
            step = std::min(settings.lengthInSec, 1.0f);
        else
            step = h;
        // The second test also ends the loop for a step of zero, as from a duration of zero in a
        // catch-up, and for an infinite accumulated time; neither would ever count down.
        if (++steps > kMaxStepsPerUpdate || state.accumulatedTime - step == state.accumulatedTime)
        {
            state.accumulatedTime = 0.0f;
            // Only a flag, since this may run in a job; EndUpdate turns it into a warning and
            // clears it.
            state.stepsDropped = true;
            break;
        }
        const float t0 = state.time;
        AdvanceTime(settings, state, step);
        const float t1 = state.time;
        // The number of whole and part steps that follow this one: 0.06 s pending at a step of
        // 0.02 s gives 2. It relies on accumulatedTime still containing the current step, so the
        // subtraction has to stay below the emission.
        const float stepsAhead = std::max(state.accumulatedTime / step - 1.0f, 0.0f);
        // The end of a cycle that does not loop. Setting stopEmitting here also holds back the
        // emission further down in this same step; particles already alive keep being simulated.
        if (!settings.looping && state.time >= settings.lengthInSec)
        {
            state.stopped = true;
            state.stopEmitting = true;
            state.cullTime = 0.0;
        }
        // A procedural system has no particles to step; only its record of emissions grows older,
        // and SimulateProcedural builds the particles from it after the last step.
        if (procedural)
        {
            AgeProceduralEmission(system, step);
        }
        else
        {
            // Existing particles take the full step before new ones are added. New ones are
            // advanced by their own share at birth, so emitting first would move them twice.
            UpdateModulesInBlocks(system, particles.GetParticleCount(), step);
            AgeAndIntegrate(settings, state, particles, 0, step);
            if (system.GetModules().sub.GetEnabled())
                SubModule::Update(settings, state, particles, 0, particles.GetParticleCount(), step);
            if (system.GetModules().collision.GetEnabled())
                system.GetModules().collision.Update(settings, state, particles, 0, step);
        }
        if (emission.GetType() != EmissionModule::kEmissionTypeDistance && !state.stopEmitting && emission.GetEnabled())
        {
            uint32_t total = 0, continuous = 0;
            emission.Emit(state.emissionAccumulator, total, continuous, emission.GetRandom(), state.emitterVelocity, t0, t1, step,
                          settings.lengthInSec);
            if (procedural)
                RecordProceduralEmission(system, t1, step, continuous, total);
            else
                StartParticles(system, t0, t1, step, continuous, total, stepsAhead);
        }
        state.accumulatedTime -= step;
        system.MergeStagedParticles();
        // The wind zones of the next step test their reach against the bounds.
        if (!procedural && state.accumulatedTime >= step && system.GetModules().externalForces.GetEnabled())
            UpdateBounds(system);
    }
}
}

float GetParticleFixedStep()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedStep;
}

ParticleUpdateManager* GetParticleUpdateManagerPtr()
{
    return gManager;
}

void SetParticleUpdateManager(ParticleUpdateManager* manager)
{
    gManager = manager;
}

// Waits for the update jobs in flight and finishes their systems; without a manager, or with no
// jobs in flight, it does nothing.
void SyncParticleJobs()
{
    if (gManager != nullptr)
        gManager->SyncJobs();
}

ParticleUpdateManager::ParticleUpdateManager()
    : m_ActiveSystems(kMemParticles), m_Jobs(kMemParticles), m_CollisionJobs(kMemParticles), m_MainThreadUpdates(kMemParticles), m_JobsFence(),
      m_CollisionJobsFence(),
      m_JobsInFlight(false)
{
    m_ActiveSystems.reserve(32);
}

// Only waits, so that no job outlives the manager; the systems are not finished with EndUpdate
// here.
ParticleUpdateManager::~ParticleUpdateManager()
{
    SyncJobFence(m_CollisionJobsFence);
    SyncJobFence(m_JobsFence);
}

// Puts the system at the end of the active list and stores its slot in it. A slot of 0 or more
// means it is listed already, so adding twice is harmless.
void ParticleUpdateManager::AddToManager(ParticleSystem& system)
{
    if (system.GetManagerIndex() >= 0)
        return;
    system.SetManagerIndex(int(m_ActiveSystems.size()));
    m_ActiveSystems.push_back(&system);
    const uint32_t limit = uint32_t(std::max(system.GetMaxParticles(), 0));
    // The smallest of three numbers: the system's own limit, the estimate from lifetime, rate and
    // bursts, and the fixed cap. A negative limit counts as zero.
    system.GetParticles().Reserve(std::min(limit, std::min(EstimateMaxParticles(system), kMaxReservedParticles)));
}

// Removes in constant time by moving the last system into the freed slot, so the order of the list
// is not kept and a loop that removes must visit the same index again. When the system is itself
// the last one, its slot is written and then reset, which is why -1 has to be stored at the end.
void ParticleUpdateManager::RemoveFromManager(ParticleSystem& system)
{
    const int index = system.GetManagerIndex();
    if (index < 0)
        return;
    ParticleSystem* last = m_ActiveSystems.back();
    m_ActiveSystems[size_t(index)] = last;
    last->SetManagerIndex(index);
    m_ActiveSystems.pop_back();
    system.SetManagerIndex(-1);
}

// The entry point of a batch job, which gets a single pointer; the frame's time therefore travels
// in the system, where UpdateAll has stored it.
void ParticleUpdateManager::UpdateJob(void* system)
{
    ParticleSystem& particleSystem = *static_cast<ParticleSystem*>(system);
    UpdateSystem(particleSystem, particleSystem.GetUpdateDeltaTime());
}

// Prepares all active systems on the calling thread, shares out the collision budget and schedules
// the jobs. On return the colliding and the 2D casting systems are updated, but the other jobs may
// still run until SyncJobs. A zero deltaTime returns at once and leaves earlier jobs in flight.
void ParticleUpdateManager::UpdateAll(float deltaTime)
{
    if (deltaTime == 0.0f)
        return;
    ProfilerAutoSample sample(&gUpdateMarker);
    // Jobs of an earlier frame that nobody finished are finished first, never prepared over.
    SyncJobs();
    for (size_t i = 0; i < m_ActiveSystems.size();)
    {
        ParticleSystem& system = *m_ActiveSystems[i];
        if (!system.IsActive())
        {
            RemoveFromManager(system);
            continue;
        }
        // Has to be set before the preparation, which makes room for recorded sub-emissions only
        // when it sees this flag.
        system.GetState().updateInJob = true;
        PrepareUpdate(system, deltaTime, false);
        ++i;
    }
    m_JobsInFlight = true;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Done before scheduling, because it reads the particle counts, which the jobs change.
    DistributeCollisionBudget(m_ActiveSystems.data(), m_ActiveSystems.size(), quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0);
    // Colliding systems form a group of their own that the frame waits for: their messages must
    // be ready before the scripts run on. The 2D world is not safe to query from worker threads
    // (its casts share the world's allocator and counters), so systems that cast into it update
    // on the main thread once that group is done.
    m_CollisionJobs.clear();
    m_Jobs.clear();
    m_MainThreadUpdates.clear();
    for (ParticleSystem* system : m_ActiveSystems)
    {
        // Stored before the batch is scheduled, since a job may start at once and reads it.
        system->SetUpdateDeltaTime(deltaTime);
        const CollisionModule& collision = system->GetModules().collision;
        if (collision.CastsInto2DWorld())
        {
            m_MainThreadUpdates.push_back(system);
            continue;
        }
        dynamic_array<JobBatchItem>& jobs = collision.GetEnabled() ? m_CollisionJobs : m_Jobs;
        jobs.push_back(JobBatchItem{&ParticleUpdateManager::UpdateJob, system});
    }
    for (dynamic_array<JobBatchItem>* jobs : {&m_CollisionJobs, &m_Jobs})
    {
        // Systems with many particles come first, so that a long job does not start last and hold
        // up the wait. The counts are compared before any job runs, as they would change under the
        // sort otherwise.
        if (jobs->size() > kMaxSortedJobs)
            continue;
        std::stable_sort(jobs->begin(), jobs->end(), [](const JobBatchItem& a, const JobBatchItem& b) {
            return static_cast<ParticleSystem*>(a.userData)->GetParticleCount() > static_cast<ParticleSystem*>(b.userData)->GetParticleCount();
        });
    }
    // The group that the frame waits for is scheduled first and at high priority; the fence of the
    // other group is not waited for here.
    ScheduleJobBatch(m_CollisionJobsFence, m_CollisionJobs.data(), int(m_CollisionJobs.size()), JobQueue::kHighJobPriority);
    ScheduleJobBatch(m_JobsFence, m_Jobs.data(), int(m_Jobs.size()));
    SyncJobFence(m_CollisionJobsFence);
    for (ParticleSystem* system : m_MainThreadUpdates)
        UpdateJob(system);
}

// Waits for both groups and finishes each active system. The in-flight flag is cleared before the
// systems are finished, so a second call, even one made from within EndUpdate, returns at once.
// The list is walked by index because it may grow and move in memory meanwhile.
void ParticleUpdateManager::SyncJobs()
{
    if (!m_JobsInFlight)
        return;
    ProfilerAutoSample sample(&gSyncMarker);
    SyncJobFence(m_CollisionJobsFence);
    SyncJobFence(m_JobsFence);
    // Always finished after the wait, whatever the time scale now is: the next frame must not
    // prepare over unfinished systems.
    m_JobsInFlight = false;
    // Sub-emissions may add systems to the list while it is walked.
    for (size_t i = 0; i < m_ActiveSystems.size(); ++i)
        EndUpdate(*m_ActiveSystems[i]);
}

// Closes the frame: waits for the jobs, sends the collision messages, then retires the systems
// that are done.
void ParticleUpdateManager::EndUpdateAll()
{
    ProfilerAutoSample sample(&gEndUpdateAllMarker);
    SyncJobs();
    SendParticleCollisionMessages(m_ActiveSystems.data(), m_ActiveSystems.size());
    for (size_t i = 0; i < m_ActiveSystems.size();)
    {
        ParticleSystem& system = *m_ActiveSystems[i];
        ParticleRuntimeState& state = system.GetState();
        // A system without particles that may still emit stays listed. Once retired, it comes back
        // when EmitParticlesExternal starts particles in it. The index is not raised after a
        // removal, since another system may have moved into the slot.
        if (system.GetParticleCount() == 0 && state.playing && state.stopEmitting)
        {
            state.playing = false;
            RemoveFromManager(system);
            continue;
        }
        ++i;
    }
}

// Does what has to happen outside the job: refreshes the emitter's matrix and fills the state with
// copies and buffers for the simulation. EndUpdate releases these, so the two have to be called in
// pairs.
void PrepareUpdate(ParticleSystem& system, float deltaTime, bool fixedStep)
{
    ParticleRuntimeState& state = system.GetState();
    // Must be read before the matrix is refreshed in the next line; otherwise both positions were
    // the same and UpdateSystem would find an emitter velocity of zero.
    state.previousEmitterPosition = state.localToWorld.GetPosition();
    system.UpdateEmitterMatrix();
    system.MergeStagedParticles();
    state.gravity = system.GetInitialModule().GetGravity(system.GetSettings(), state);
    CaptureBoundsRendererFields(system);
    if (system.GetModules().externalForces.GetEnabled())
    {
        // The job reads copies: zones may be added, moved or destroyed while it runs.
        const TimeManager* time = GetTimeManager();
        ExternalForcesModule::PrepareWindZones(state, time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f);
        UpdateBounds(system);
    }
    const SubModule& sub = system.GetModules().sub;
    if (sub.GetEnabled())
    {
        const int births = sub.GetSubEmitterCount(SubModule::kBirth);
        if (births > 0)
        {
            // Live and staged particles get the same number of accumulators, so that the two sets
            // match when they are merged.
            system.GetParticles().SetNumEmitAccumulators(births);
            system.GetStagedParticles().SetNumEmitAccumulators(births);
        }
        sub.PrepareDescriptors(state);
    }
    // Without updateInJob the capacity stays at zero, so an immediate update reserves no room for
    // records.
    state.pendingSubEmissions.clear();
    state.pendingSubEmissionCapacity = 0;
    if (state.updateInJob)
    {
        // Room for what the update's steps may trigger; the triggers drop what finds none.
        size_t descriptors = 0;
        for (const std::vector<SubEmitterDescriptor>& kind : state.subEmitters)
            descriptors += sub.GetEnabled() ? kind.size() : 0;
        if (descriptors > 0)
        {
            // The estimate counts a particle once for each step it may live through, and each of
            // these may trigger every descriptor: an estimate of 50 with 2 descriptors asks for
            // room for 100 records, up to the fixed maximum.
            const size_t wanted = size_t(EstimateEmissionCount(system, deltaTime, fixedStep)) * descriptors;
            state.pendingSubEmissionCapacity = std::min(wanted, ParticleRuntimeState::kMaxPendingSubEmissions);
            state.pendingSubEmissions.reserve(state.pendingSubEmissionCapacity);
        }
    }
    const CollisionModule& collision = system.GetModules().collision;
    if (collision.GetEnabled() && collision.GetType() == CollisionModule::kCollisionPlanes)
    {
        // The planes are first collected into the state and then transformed there, so the order
        // of the two calls is fixed.
        collision.PreparePlanes(state);
        CollisionModule::TransformPlanesToLocal(system.GetSettings(), state);
    }
    if (system.GetShapeModule().GetEnabled())
        system.GetShapeModule().AcquireMeshData();
}

// Simulates one system for a frame from what PrepareUpdate has left in its state. It may run on a
// worker thread, so effects on other objects are left to EndUpdate.
void UpdateSystem(ParticleSystem& system, float deltaTime, bool fixedStep, bool procedural)
{
    ProfilerAutoSample sample(&gUpdateJobMarker);
    const ParticleMainSettings& settings = system.GetSettings();
    ParticleRuntimeState& state = system.GetState();
    const Vector3f emitterPosition = state.localToWorld.GetPosition();
    if (state.needsRestartSetup)
    {
        // After a restart the old position is meaningless; setting it to the current one gives a
        // velocity of zero instead of a jump from wherever the emitter stood before.
        state.previousEmitterPosition = emitterPosition;
        // The delay is drawn from the system's seed, so the same seed waits equally long. A cull
        // time other than zero keeps the delay that is left.
        if (state.cullTime == 0.0)
            state.delayRemaining = EvaluateMinMaxCurveAt(settings.startDelay, 0.0f, GetCurrentRandomValue(settings.randomSeed));
        state.needsRestartSetup = false;
    }
    // Uses the unscaled time, so the simulation speed does not alter the emitter's velocity: 0.2
    // units in 0.02 s are 10 units per second. For a tiny deltaTime the last velocity is kept
    // rather than dividing by almost zero.
    if (state.playing && deltaTime > 0.0001f)
        state.emitterVelocity = settings.moveWithTransform ? Vector3f(0.0f, 0.0f, 0.0f) : (emitterPosition - state.previousEmitterPosition) / deltaTime;
    system.EnsureOptionalArrays();
    const float scaledDt = deltaTime * std::max(settings.speed, 0.0f);
    const float h = fixedStep ? GetParticleFixedStep() : SubStepOf(scaledDt);
    // Reached with a speed of zero or below, a tiny frame or a fixed step of zero. Neither time
    // nor bounds change then, and UpdateStep is never given a step that could not use up the time.
    if (h < 0.00001f)
        return;
    if (state.playing)
    {
        // Time is added first, then emission over distance reads the total, and only then do the
        // steps consume it.
        state.accumulatedTime += scaledDt;
        EmitOverDistance(system, scaledDt);
        UpdateStep(system, h, procedural);
        if (procedural)
            SimulateProcedural(system);
    }
    UpdateBounds(system);
}

// Runs after the job, on the thread that waited for it: releases what PrepareUpdate acquired,
// carries out the recorded sub-emissions and passes the results on to other components.
void EndUpdate(ParticleSystem& system)
{
    system.GetState().updateInJob = false;
    system.GetShapeModule().ReleaseMeshData();
    ExternalForcesModule::ReleaseWindZones(system.GetState());
    CollisionModule::FreePlanes(system.GetState());
    ProcessPendingSubEmissions(system);
    SubModule::FreeDescriptors(system.GetState());
    system.MergeStagedParticles();
    // A system without a game object has no renderer or transform to inform.
    if (system.GetGameObjectPtr() == nullptr)
        return;
    if (ParticleSystemRenderer* renderer = system.GetGameObject().QueryComponent<ParticleSystemRenderer>())
        renderer->SetWorldBounds(ParticleSystemRenderer::CalculateWorldBounds(system));
    // What follows the emitter's scale learns that it is scaled another way now.
    if (system.GetState().scalingModeChanged)
    {
        // Cleared before the message goes out, so that an update caused by the message does not
        // send it again.
        system.GetState().scalingModeChanged = false;
        if (Transform* transform = system.GetGameObject().QueryComponent<Transform>())
            transform->SendTransformChanged(kScaleChanged);
    }
    if (system.GetState().stepsDropped)
    {
        system.GetState().stepsDropped = false;
        LogStringOnce(Format("Particle system %s runs faster than it can be simulated; the time an update cannot take in %d steps is dropped.",
                             system.GetName(), kMaxStepsPerUpdate),
                      kLogModeWarning, system.GetInstanceID());
    }
}

// Runs the three phases at once on the calling thread. No job of the manager may be working on
// this system meanwhile, as nothing here waits for one.
void UpdateImmediate(ParticleSystem& system, float deltaTime, bool fixedStep, bool procedural)
{
    system.GetState().updateInJob = false;
    PrepareUpdate(system, deltaTime, fixedStep);
    UpdateSystem(system, deltaTime, fixedStep, procedural);
    EndUpdate(system);
}

// Adds up to totalCount particles at the end of the arrays, the continuous ones first and those of
// bursts after them.
void StartParticles(ParticleSystem& system, float /*t0*/, float t1, float dt, uint32_t continuousCount, uint32_t totalCount,
                    float stepsAhead)
{
    if (totalCount == 0)
        return;
    ParticleArrays& particles = system.GetParticles();
    const size_t oldCount = particles.GetParticleCount();
    // A negative limit (a script may store one) keeps no particles.
    const size_t limit = size_t(std::max(system.GetMaxParticles(), 0));
    // With a limit of 1000 and 990 alive, 25 wanted particles become 10, and bursts are cut first
    // as they stand last. If the limit has fallen below the current count, the surplus is dropped
    // and no particle is initialized.
    const size_t newCount = std::min(limit, oldCount + totalCount);
    particles.Reserve(RoundUpTo64(newCount));
    particles.Resize(newCount);
    const bool local = system.GetSettings().moveWithTransform;
    // In local space particles are born relative to the emitter, so its matrix stays out of their
    // start values.
    InitializeNewParticles(system, std::min(newCount, oldCount), t1, dt, continuousCount, stepsAhead,
                           local ? Matrix4x4f::identity : system.GetState().localToWorld, system.GetState().emissionAccumulator);
}

// Estimates how many particles can be alive at once: the longest lifetime times the highest rate,
// plus the largest sum of bursts that fall within one lifetime. It serves to reserve memory and is
// not a limit.
uint32_t EstimateMaxParticles(ParticleSystem& system)
{
    const float lifetime = FindMinMax(system.GetInitialModule().GetStartLifetime()).maxValue;
    const EmissionModule& emission = system.GetEmissionModule();
    const float rate = FindMinMax(emission.GetRate()).maxValue;
    const float continuous = std::ceil(lifetime * rate);
    // An infinite or undefined product counts as zero. The cap is the largest float below 2^32,
    // because converting a larger one to 32 bits is undefined.
    uint32_t estimate = std::isfinite(continuous) && continuous > 0.0f ? uint32_t(std::min(continuous, 4294967040.0f)) : 0;
    uint32_t largestRun = 0;
    const int bursts = emission.GetBurstCount();
    for (int i = 0; i < bursts; ++i)
    {
        uint32_t run = emission.GetBurstMaxCount(i);
        // With a lifetime of 2 and bursts of 30, 30 and 50 at times 0, 1 and 5, the runs are 60,
        // 30 and 50, so 60 counts. The loop stops at the first burst out of reach, which expects
        // the bursts in order of time.
        for (int j = i + 1; j < bursts && emission.GetBurstTime(j) <= emission.GetBurstTime(i) + lifetime; ++j)
            run += emission.GetBurstMaxCount(j);
        largestRun = std::max(largestRun, run);
    }
    return estimate + largestRun;
}

// Replays the emission of the coming update and adds up the particle count of each step, as a
// measure of how often particles may trigger sub-emitters. Deaths are not subtracted, so the
// running count never falls.
uint32_t EstimateEmissionCount(ParticleSystem& system, float deltaTime, bool fixedStep)
{
    const ParticleMainSettings& settings = system.GetSettings();
    const ParticleRuntimeState& state = system.GetState();
    const EmissionModule& emission = system.GetEmissionModule();
    const float h = (fixedStep ? GetParticleFixedStep() : SubStepOf(deltaTime)) * settings.speed;
    // Written as a negation so that an undefined value ends here as well; the loop below could not
    // count down with a step of zero.
    if (!(h >= 0.0001f))
        return 0;
    // Replayed on an accumulator and a random sequence of its own: the system's stay as they are.
    EmissionAccumulator accumulator;
    Rand random = system.GetEmissionModule().GetRandom();
    uint64_t running = uint64_t(system.GetParticleCount());
    uint64_t sum = 0;
    float t0 = state.time;
    for (float left = deltaTime; h <= left; left -= h)
    {
        const float t1 = CycleTimeAfter(settings, t0, h);
        // A cycle that does not loop may end within the step: with a duration of 5, a start of
        // 4.99 and a step of 0.02 the window is only 0.01.
        const float window = settings.looping ? h : t1 - t0;
        uint32_t total = 0, continuous = 0;
        if (emission.GetEnabled())
            emission.Emit(accumulator, total, continuous, random, state.emitterVelocity, t0, t1, window, settings.lengthInSec);
        running += total;
        sum += running;
        t0 = t1;
    }
    // Starting at 10 particles, two steps of 3 new ones each give 13 + 16 = 29, plus the last
    // count of 16 and a reserve of 5, which is 50. The sum is kept in 64 bits and capped before it
    // is narrowed.
    return uint32_t(std::min<uint64_t>(sum + running + 5, 0xFFFFFFFFu));
}

// Decides how many collision rays each system may cast in this update. High quality gets one per
// particle outside the shared budget; the other qualities divide the budget among them.
void DistributeCollisionBudget(ParticleSystem* const* systems, size_t count, int32_t qualityBudget)
{
    dynamic_array<ParticleRuntimeState*> budgeted(kMemTempAlloc);
    dynamic_array<int32_t> particleCounts(kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystem& system = *systems[i];
        ParticleRuntimeState& state = system.GetState();
        const CollisionModule& collision = system.GetModules().collision;
        if (collision.GetQuality() != state.collisionQualitySeen)
        {
            // Low quality casts in one update out of five: the countdown runs 4, 3, 2, 1, 0, rays
            // are granted at 0, and it starts over. Other qualities reload 0 and so are never
            // skipped.
            state.collisionSkipReload = collision.GetQuality() == CollisionModule::kCollisionQualityLow ? 4 : 0;
            state.collisionSkipCountdown = state.collisionSkipReload;
            state.collisionQualitySeen = collision.GetQuality();
        }
        state.raycastBudget = 0;
        if (collision.UsesWorldQueries() && state.collisionSkipCountdown == 0 && system.IsActive())
        {
            if (collision.GetQuality() == CollisionModule::kCollisionQualityHigh)
            {
                state.raycastBudget = system.GetParticleCount();
            }
            else
            {
                budgeted.push_back(&state);
                particleCounts.push_back(system.GetParticleCount());
            }
        }
        state.collisionSkipCountdown = state.collisionSkipCountdown == 0 ? state.collisionSkipReload : state.collisionSkipCountdown - 1;
    }
    if (budgeted.empty())
        return;
    int32_t left = qualityBudget;
    // First an equal share, then the rest in list order. A budget of 100 for 10, 80 and 60
    // particles gives a share of 33, so 10, 33 and 33; the 24 left all go to the second, which
    // ends at 57. With more systems than rays the share is 0 and the first ones in the list take
    // them all.
    const int32_t share = std::max(left / int32_t(budgeted.size()), 0);
    for (size_t i = 0; i < budgeted.size(); ++i)
    {
        budgeted[i]->raycastBudget = std::min(share, particleCounts[i]);
        left -= budgeted[i]->raycastBudget;
    }
    for (size_t i = 0; i < budgeted.size(); ++i)
    {
        const int32_t more = std::max(std::min(particleCounts[i] - budgeted[i]->raycastBudget, left), 0);
        budgeted[i]->raycastBudget += more;
        left -= more;
    }
}

// Starts the particles of a sub-emission in the target system and brings them up to the time that
// its parent has reached since the trigger.
void EmitParticlesExternal(ParticleSystem& system, const SubEmitterEmitRecord& record)
{
    if (record.count == 0)
        return;
    ParticleRuntimeState& state = system.GetState();
    const ParticleMainSettings& settings = system.GetSettings();
    system.UpdateEmitterMatrix();
    system.EnsureOptionalArrays();
    // Born where the parent particle is, facing the way it moves, which is the emitter's motion.
    Matrix4x4f matrix = SubEmissionFrame(record.position, record.velocity);
    Vector3f velocity = record.velocity;
    if (settings.moveWithTransform)
    {
        // The world matrix is copied because the product is written into matrix, which would
        // otherwise be input and output at once.
        const Matrix4x4f world = matrix;
        MultiplyMatrices4x4(&state.worldToLocal, &world, &matrix);
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    const float cycleTime = settings.looping ? std::fmod(record.cycleTime, settings.lengthInSec) : record.cycleTime;
    ParticleArrays& particles = system.GetParticles();
    const size_t oldCount = particles.GetParticleCount();
    const size_t limit = size_t(std::max(system.GetMaxParticles(), 0));
    const size_t newCount = std::min(limit, oldCount + record.count);
    particles.Reserve(RoundUpTo64(newCount));
    particles.Resize(newCount);
    const size_t from = std::min(newCount, oldCount);
    const Vector3f savedEmitterVelocity = state.emitterVelocity;
    // The start and the modules read the emitter's velocity from the state, so the parent
    // particle's velocity stands in for it, also during the steps below. A return added between
    // here and the end would have to restore the saved one.
    state.emitterVelocity = velocity;
    if (system.GetShapeModule().GetEnabled())
        system.GetShapeModule().AcquireMeshData();
    InitializeNewParticles(system, from, cycleTime, record.timeStep, record.continuousCount, 0.0f, matrix, record.accumulator);
    system.GetShapeModule().ReleaseMeshData();
    // An empty system is set playing with its own emission stopped, so it only carries these
    // particles and EndUpdateAll retires it once they are dead. Adding it changes nothing if the
    // manager lists it already.
    if (oldCount == 0 && system.IsActive())
    {
        state.playing = true;
        state.stopped = false;
        state.stopEmitting = true;
        if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
            manager->AddToManager(system);
    }
    // The time the record waited while its parent stepped on, in whole fixed steps.
    const float fixedStep = GetParticleFixedStep();
    // A fixed step near zero would never use up the waiting time. At 0.02 s a record that waited
    // 0.05 s runs two steps, and the remaining 0.01 s is not simulated. Only particles from index
    // from on are advanced; older ones follow the system's own updates.
    if (fixedStep > 0.0001f)
    {
        for (float left = record.timeToSimulate; fixedStep <= left; left -= fixedStep)
            AdvanceParticlesFrom(system, from, fixedStep);
    }
    state.emitterVelocity = savedEmitterVelocity;
}

// Carries out the sub-emissions recorded during the simulation, in the order in which they were
// recorded.
void ProcessPendingSubEmissions(ParticleSystem& system)
{
    ParticleRuntimeState& state = system.GetState();
    if (state.pendingSubEmissions.empty())
        return;
    dynamic_array<SubEmitterEmitRecord> records(kMemParticles);
    // The list is moved out first, so that records added to this system while its targets emit do
    // not disturb the loop.
    records.swap(state.pendingSubEmissions);
    for (const SubEmitterEmitRecord& record : records)
    {
        ParticleSystem* targets[SubModule::kSlotsPerKind];
        const int count = system.GetModules().sub.GetSubEmitters(record.kind, targets);
        // Sub-emitters are looked up again for each record, and a record whose index is no longer
        // covered by the list is dropped.
        if (record.index < count)
            EmitParticlesExternal(*targets[record.index], record);
    }
}
