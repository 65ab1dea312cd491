/*
 * Lets the particles of one system trigger emission from others. PrepareDescriptors lists the
 * assigned sub-emitters in the state; Update then runs the birth list over living particles at
 * each step, and TriggerSubEmitters serves single events such as a death. Both end in
 * TriggerSubEmitterAtParticle, which asks the emission module for a count and emits at once or,
 * inside a job, queues a record. The descriptors must be prepared before either runs.
 */
#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

#include <algorithm>
#include <cfloat>

namespace
{
// Passed as both time and step, so an event asks for the emission between 0 and 0.0001 of a cycle
// of length 1, its very start.
const float kEventWindow = 0.0001f;
}

// Empty slots are skipped and the result is packed: with only slot 1 set, its system is out[0].
// Descriptor and record indices follow this packed order, not the slot number.
int SubModule::GetSubEmitters(int kind, ParticleSystem* out[kSlotsPerKind]) const
{
    if (kind < 0 || kind >= kKindCount)
        return 0;
    int count = 0;
    for (const PPtr<ParticleSystem>& slot : m_Slots[kind])
        if (ParticleSystem* system = slot)
            out[count++] = system;
    return count;
}

int SubModule::GetAllSubEmitters(ParticleSystem* out[kMaxSubEmitters]) const
{
    int count = 0;
    // Each kind is appended after the last; a system assigned to two kinds appears twice.
    for (int kind = 0; kind < kKindCount; ++kind)
        count += GetSubEmitters(kind, out + count);
    return count;
}

int SubModule::GetSubEmitterCount(int kind) const
{
    ParticleSystem* systems[kSlotsPerKind];
    return GetSubEmitters(kind, systems);
}

void SubModule::PrepareDescriptors(ParticleRuntimeState& state) const
{
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        std::vector<SubEmitterDescriptor>& descriptors = state.subEmitters[kind];
        descriptors.clear();
        ParticleSystem* systems[kSlotsPerKind];
        const int count = GetSubEmitters(kind, systems);
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& system = *systems[i];
            const ParticleMainSettings& settings = system.GetSettings();
            SubEmitterDescriptor descriptor;
            descriptor.emission = system.GetEmissionModule();
            // Evaluated once from the sub-emitter's seed, so all parent particles share one delay.
            descriptor.startDelay = EvaluateMinMaxCurveAt(settings.startDelay, 0.0f, GetCurrentRandomValue(settings.randomSeed));
            // FLT_MAX keeps the test t < duration in Update from ending a looping sub-emitter.
            descriptor.duration = settings.looping ? FLT_MAX : settings.lengthInSec;
            descriptor.system = &system;
            descriptors.push_back(descriptor);
            ParticleRuntimeState& subState = system.GetState();
            // These flags go on the sub-emitter's own state, not the parent's, and FreeDescriptors
            // leaves them set.
            subState.stopEmitting = true;
            subState.proceduralInvalidated = true;
            subState.isSubEmitter = true;
        }
    }
}

void SubModule::FreeDescriptors(ParticleRuntimeState& state)
{
    for (std::vector<SubEmitterDescriptor>& descriptors : state.subEmitters)
        descriptors.clear();
}

void SubModule::Update(const ParticleMainSettings& settings, ParticleRuntimeState& state, ParticleArrays& particles, size_t from, size_t to,
                       float dt)
{
    std::vector<SubEmitterDescriptor>& births = state.subEmitters[kBirth];
    // A birth slot needs an accumulator array to carry its remainder, so slots beyond those arrays
    // are not run.
    const size_t slots = std::min(births.size(), size_t(particles.numEmitAccumulators));
    for (size_t k = 0; k < slots; ++k)
    {
        SubEmitterDescriptor& descriptor = births[k];
        for (size_t i = from; i < to; ++i)
        {
            // Age in seconds: 50 percent of a 4 second life is 0.5 / 0.25 = 2.
            const float age = particles.lifetimePercent[i] * 0.01f / particles.invStartLifetime[i];
            const float t = age - descriptor.startDelay;
            if (!(t >= 0.0f && t < descriptor.duration))
                continue;
            EmissionAccumulator accumulator;
            accumulator.carried = particles.emitAccumulator[k][i];
            TriggerSubEmitterAtParticle(accumulator, descriptor, settings, state, particles, kBirth, int(k), i, t, dt, descriptor.duration);
            // Each particle keeps its own remainder per slot; without this store, what a step
            // leaves over would be lost.
            particles.emitAccumulator[k][i] = accumulator.carried;
        }
    }
}

void TriggerSubEmitterAtParticle(EmissionAccumulator& accumulator, SubEmitterDescriptor& descriptor, const ParticleMainSettings& settings,
                                 ParticleRuntimeState& state, const ParticleArrays& particles, int kind, int index, size_t particle, float t,
                                 float dt, float duration)
{
    SubEmitterEmitRecord record;
    record.position = particles.position[particle];
    record.velocity = particles.velocity[particle] + particles.animatedVelocity[particle];
    // With moveWithTransform the particle data is local, while the record carries world values;
    // the velocity is turned and scaled but not shifted.
    if (settings.moveWithTransform)
    {
        record.position = state.localToWorld.MultiplyPoint3(record.position);
        record.velocity = state.localToWorld.MultiplyVector3(record.velocity);
    }
    record.count = 0;
    record.continuousCount = 0;
    // The span starts no earlier than 0: t = 0.01 with a step of 0.02 covers 0 to 0.01.
    descriptor.emission.Emit(accumulator, record.count, record.continuousCount, descriptor.emission.GetRandom(), Vector3f(0.0f, 0.0f, 0.0f),
                             std::max(t - dt, 0.0f), t, dt, duration);
    // The accumulator has already been updated through its reference, so leaving here loses no
    // remainder.
    if (record.count == 0)
        return;
    record.accumulator = accumulator;
    record.kind = kind;
    record.index = index;
    record.timeStep = dt;
    record.cycleTime = t;
    record.timeToSimulate = 0.0f;
    // Inside a job the other system is not touched. The queue stays within its capacity, and a
    // record that finds it full is dropped.
    if (!state.updateInJob)
        EmitParticlesExternal(*descriptor.system, record);
    else if (state.pendingSubEmissions.size() < state.pendingSubEmissionCapacity)
        state.pendingSubEmissions.push_back(record);
}

void TriggerSubEmitters(int kind, const ParticleMainSettings& settings, ParticleRuntimeState& state, const ParticleArrays& particles,
                        size_t particle)
{
    std::vector<SubEmitterDescriptor>& descriptors = state.subEmitters[kind];
    for (size_t k = 0; k < descriptors.size(); ++k)
    {
        // Starts anew for each event and sub-emitter, so nothing carries over from one event to
        // the next.
        EmissionAccumulator accumulator;
        TriggerSubEmitterAtParticle(accumulator, descriptors[k], settings, state, particles, kind, int(k), particle, kEventWindow, kEventWindow,
                                    1.0f);
    }
}

void KillParticleWithSubEmitters(const ParticleMainSettings& settings, ParticleRuntimeState& state, ParticleArrays& particles, size_t index,
                                 size_t& count)
{
    // Has to come before the kill, because it reads the particle's position and velocity at this
    // index.
    TriggerSubEmitters(SubModule::kDeath, settings, state, particles, index);
    particles.KillParticle(index, count);
}
