/*
 * Rebuilds particles from a compact list of emissions instead of stepping them one by one. While a
 * simulation is replayed, steps append records to the state's emissionReplay and age them;
 * SimulateProcedural then turns the list into particles by evaluating their motion at their
 * present age. The records must therefore be complete and aged before that call, which also drops
 * the ones with no survivors.
 */
#include "Runtime/ParticleSystem/ParticleSystemProcedural.h"

#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>

namespace
{
uint32_t RecordedCount(const dynamic_array<ParticleEmissionRecord>& records)
{
    uint32_t total = 0;
    for (const ParticleEmissionRecord& record : records)
        total += record.count;
    return total;
}

// The particles of the record at the end of the arrays, started at its emission time and taken
// along their flight by their ages; those older than their lifetime are dropped. The count added.
size_t StartFromRecord(ParticleSystem& system, const ParticleEmissionRecord& record, const Matrix4x4f& emissionMatrix)
{
    ParticleArrays& particles = system.GetParticles();
    const ParticleRuntimeState& state = system.GetState();
    const size_t from = particles.GetParticleCount();
    particles.Resize(from + record.count);
    system.GetInitialModule().Start(system.GetSettings(), state, particles, emissionMatrix, from, record.emitTime);
    if (system.GetShapeModule().GetEnabled())
        system.GetShapeModule().Start(state, particles, emissionMatrix, from, true);
    const MinMaxCurve& speed = system.GetInitialModule().GetStartSpeed();
    // The start speed curve is read at the point of the cycle where the emission took place: 1 s
    // into a 5 s cycle gives 0.2.
    const float u = record.emitTime / system.GetSettings().lengthInSec;
    const Vector3f g = state.gravity;
    size_t count = particles.GetParticleCount();
    // From the last so that a removal only moves an already finished particle.
    for (size_t j = count; j-- > from;)
    {
        const size_t k = j - from;
        // The first continuousCount particles are spread over the step, the rest share the
        // record's age. With age 0.5, fraction 0.25 and spacing 0.01, particle 2 is 0.5 + 2.25 *
        // 0.01 = 0.5225 s old.
        const float age = k < record.continuousCount ? record.age + (record.fraction + float(k)) * record.spacing : record.age;
        const float percent = age * particles.invStartLifetime[j] * 100.0f;
        if (percent > 100.0f)
        {
            particles.KillParticle(j, count);
            continue;
        }
        particles.velocity[j] *= EvaluateMinMaxCurveAt(speed, u, GetParticleRandomValue(particles.randomSeed[j], kParticleRandomOffsetStartSpeed));
        // The position needs the velocity before gravity is added. Start velocity 10 and gravity
        // -10 give +5 after 1 s and a velocity of 0; with the two lines swapped the position would
        // come out as -5.
        particles.position[j] += particles.velocity[j] * age + g * (age * age * 0.5f);
        particles.velocity[j] += g * age;
        particles.lifetimePercent[j] = percent;
    }
    particles.Resize(count);
    return count - from;
}
}

void RecordProceduralEmission(ParticleSystem& system, float t1, float step, uint32_t continuousCount, uint32_t totalCount)
{
    ParticleRuntimeState& state = system.GetState();
    const uint32_t existing = RecordedCount(state.emissionReplay);
    const uint32_t limit = uint32_t(std::max(system.GetMaxParticles(), 0));
    // The sum is taken in 64 bits so that it cannot wrap before it is cut to the limit. With a
    // limit of 100, 90 recorded and 20 wanted, the total is 100 and the new record holds 10.
    const uint32_t total = uint32_t(std::min<uint64_t>(limit, uint64_t(existing) + totalCount));
    if (total <= existing)
        return;
    ParticleEmissionRecord record;
    record.emitTime = t1;
    record.age = 0.0f;
    record.fraction = state.emissionAccumulator.carried;
    // The accumulator's spacing is scaled by the step length, which puts it in the same unit as
    // the ages.
    record.spacing = state.emissionAccumulator.spacing * step;
    record.count = total - existing;
    // When the limit cuts a record, the particles beyond the continuous ones are lost first: 15
    // continuous of 20, cut to 10, leaves 10 continuous.
    record.continuousCount = std::min(continuousCount, record.count);
    record.reserved = 0;
    state.emissionReplay.push_back(record);
}

void AgeProceduralEmission(ParticleSystem& system, float step)
{
    for (ParticleEmissionRecord& record : system.GetState().emissionReplay)
        record.age += step;
}

void SimulateProcedural(ParticleSystem& system)
{
    ParticleRuntimeState& state = system.GetState();
    ParticleArrays& particles = system.GetParticles();
    dynamic_array<ParticleEmissionRecord>& records = state.emissionReplay;
    particles.Clear();
    // The recorded count is an upper bound, since particles past their lifetime are removed again.
    particles.Reserve(RecordedCount(records));
    const Matrix4x4f emissionMatrix = system.GetSettings().moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    for (size_t i = 0; i < records.size();)
    {
        if (StartFromRecord(system, records[i], emissionMatrix) > 0)
        {
            ++i;
            continue;
        }
        // The last record takes the place of the spent one and i stays, so the moved record is
        // looked at next. The order of the records is not kept.
        records[i] = records.back();
        records.pop_back();
    }
    ParticleSystemModules& modules = system.GetModules();
    if (modules.rotation.GetEnabled())
        modules.rotation.IntegrateProcedural(particles, system.GetInitialModule().GetRandomizeRotationDirection());
    if (modules.velocity.GetEnabled())
        modules.velocity.UpdateProcedural(system.GetSettings(), state, particles);
    if (modules.force.GetEnabled())
        modules.force.IntegrateProcedural(system.GetSettings(), state, particles);
}
