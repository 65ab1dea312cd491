// The module calls of the particle binding table that are not plain fields: the emission module's
// bursts, the collision planes, the sub-emitter slots and a particle record's current size and
// colour. Main thread only.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ParticleSystem/ParticleScriptValues.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBindingCalls.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <algorithm>

namespace
{
// The sub-emitter slots of one kind are 0 and 1; another index raises the argument exception.
bool SubEmitterSlotValid(int index)
{
    if (index >= 0 && index < SubModule::kSlotsPerKind)
        return true;
    // The range is spelled out in the text, so a change of kSlotsPerKind has to be carried over
    // here.
    Scripting::RaiseArgumentException("Sub-emitter index %d is outside 0..1", index);
    return false;
}

// A sub-emitter setter: a missing system raises the null-reference exception; the jobs finish
// first; the system stays procedural as it was.
void SetSubEmitter(const char* name, ScriptingObjectPtr managed, int kind, int index, ScriptingObjectPtr subSystem)
{
    SCRIPTINGAPI_THREAD_CHECK(name);
    ParticleSystem* system = Scripting::SelfOf<ParticleSystem>(managed);
    // The order matters: with no system the index is not looked at, so one call does not raise
    // both exceptions.
    if (system == nullptr || !SubEmitterSlotValid(index))
        return;
    // Placed after the checks, so a rejected call does not wait for the jobs, and before the
    // write, so that no particle job is running while the slot changes.
    SyncParticleJobs();
    // The slot keeps a reference made from the instance ID, not a pointer to the sub-system.
    system->GetModules().sub.SetSlot(kind, index, PPtr<ParticleSystem>(Scripting::GetInstanceIDFromScriptingWrapper(subSystem)));
}

// Null stands for a missing system as well as for a bad index; in the second case the argument
// exception has been raised too.
ScriptingObjectPtr GetSubEmitter(const char* name, ScriptingObjectPtr managed, int kind, int index)
{
    SCRIPTINGAPI_THREAD_CHECK(name, nullptr);
    ParticleSystem* system = Scripting::SelfOf<ParticleSystem>(managed);
    if (system == nullptr || !SubEmitterSlotValid(index))
        return nullptr;
    return Scripting::ScriptingWrapperFor(static_cast<ParticleSystem*>(system->GetModules().sub.GetSlot(kind, index)));
}

// Plane indices are clamped where sub-emitter indices raise an exception: -3 means plane 0, and
// kMaxPlanes means the last plane. The setter and the getter both go through here, so an index
// reads back the plane that was set with it.
int PlaneSlot(int index)
{
    return std::clamp(index, 0, CollisionModule::kMaxPlanes - 1);
}

// A script's particle record through the drawing modules: its normalised age (0 without a start
// lifetime) and its total speed.
float AgeOf(const ScriptingParticle& particle)
{
    // lifetime is the time left, so a particle that started with 5 seconds and has 2 left is at (5
    // - 2) / 5 = 0.6. The test keeps a zero start lifetime from dividing by zero.
    return particle.startLifetime != 0.0f ? (particle.startLifetime - particle.lifetime) / particle.startLifetime : 0.0f;
}

float SpeedOf(const ScriptingParticle& particle)
{
    // The vectors are added before the length is taken: (3, 0, 0) and (0, 4, 0) give 5, not 7.
    return Magnitude(particle.velocity + particle.animatedVelocity);
}
}

int EmissionModule_GetBurstCount(ScriptingObjectPtr system)
{
    SCRIPTINGAPI_THREAD_CHECK("GetBurstCount", 0);
    ParticleSystem* native = ParticleSystemOfModuleCall(system);
    return native != nullptr ? native->GetEmissionModule().GetBurstCount() : 0;
}

void EmissionModule_SetBursts(ScriptingObjectPtr system, ScriptingArrayPtr bursts, int size)
{
    SCRIPTINGAPI_THREAD_CHECK("SetBursts");
    // Writing calls come in a pair: ParticleSystemToWrite before the change and
    // ParticleSystemWrittenByScript after it. A new setter needs both; when the first gives null,
    // nothing is changed and the second is skipped.
    ParticleSystem* native = ParticleSystemToWrite(system);
    if (native == nullptr)
        return;
    SetBurstsFromScripting(native->GetEmissionModule(), bursts, size);
    ParticleSystemWrittenByScript(*native);
}

int EmissionModule_GetBursts(ScriptingObjectPtr system, ScriptingArrayPtr bursts)
{
    SCRIPTINGAPI_THREAD_CHECK("GetBursts", 0);
    ParticleSystem* native = ParticleSystemOfModuleCall(system);
    // The result is whatever GetBurstsToScripting returns, or 0 without a system, in which case
    // the script's array is not touched.
    return native != nullptr ? GetBurstsToScripting(native->GetEmissionModule(), bursts) : 0;
}

void CollisionModule_SetPlane(ScriptingObjectPtr system, int index, ScriptingObjectPtr transform)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPlane");
    const PPtr<Transform> plane(Scripting::GetInstanceIDFromScriptingWrapper(transform));
    ParticleSystem* native = ParticleSystemToWrite(system);
    if (native == nullptr)
        return;
    // An index past the end replaces the last plane, since PlaneSlot clamps it.
    native->GetModules().collision.SetPlane(PlaneSlot(index), plane);
    ParticleSystemWrittenByScript(*native);
}

ScriptingObjectPtr CollisionModule_GetPlane(ScriptingObjectPtr system, int index)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPlane", nullptr);
    const ParticleSystem* native = Scripting::SelfOf<ParticleSystem>(system);
    if (native == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(static_cast<Transform*>(native->GetModules().collision.GetPlane(PlaneSlot(index))));
}

int CollisionModule_GetMaxPlaneCount()
{
    SCRIPTINGAPI_THREAD_CHECK("GetMaxPlaneCount", 0);
    // The same limit that PlaneSlot clamps to, so a script looping below this number reaches each
    // plane once.
    return CollisionModule::kMaxPlanes;
}

// The birth, collision and death calls differ only in the slot kind and in the name handed to the
// thread check; the checks and the job sync are in SetSubEmitter and GetSubEmitter.
void SubEmittersModule_SetBirth(ScriptingObjectPtr system, int index, ScriptingObjectPtr subSystem)
{
    SetSubEmitter("SetBirth", system, SubModule::kBirth, index, subSystem);
}

ScriptingObjectPtr SubEmittersModule_GetBirth(ScriptingObjectPtr system, int index)
{
    return GetSubEmitter("GetBirth", system, SubModule::kBirth, index);
}

void SubEmittersModule_SetCollision(ScriptingObjectPtr system, int index, ScriptingObjectPtr subSystem)
{
    SetSubEmitter("SetCollision", system, SubModule::kCollision, index, subSystem);
}

ScriptingObjectPtr SubEmittersModule_GetCollision(ScriptingObjectPtr system, int index)
{
    return GetSubEmitter("GetCollision", system, SubModule::kCollision, index);
}

void SubEmittersModule_SetDeath(ScriptingObjectPtr system, int index, ScriptingObjectPtr subSystem)
{
    SetSubEmitter("SetDeath", system, SubModule::kDeath, index, subSystem);
}

ScriptingObjectPtr SubEmittersModule_GetDeath(ScriptingObjectPtr system, int index)
{
    return GetSubEmitter("GetDeath", system, SubModule::kDeath, index);
}

// Works the size out from the record alone, which is not changed. The record must be valid, as it
// is read without a test. Without a system the result is 0, not the start size.
float Particle_GetCurrentSize(ScriptingObjectPtr system, const ScriptingParticle* particle)
{
    SCRIPTINGAPI_THREAD_CHECK("GetCurrentSize", 0.0f);
    const ParticleSystem* native = Scripting::SelfOf<ParticleSystem>(system);
    if (native == nullptr)
        return 0.0f;
    const ParticleSystemModules& modules = native->GetModules();
    float size = particle->startSize;
    if (modules.size.GetEnabled())
        size = modules.size.GetSize(size, AgeOf(*particle), particle->randomSeed);
    // Takes the size that the lifetime module has already changed: if that module turned 2 into 1,
    // the speed module starts from 1. Swapping the two blocks could change the result.
    if (modules.sizeBySpeed.GetEnabled())
        size = modules.sizeBySpeed.GetSize(size, SpeedOf(*particle), particle->randomSeed);
    return size;
}

// Leaves *color as the caller had it when the system is missing, so the caller should give it a
// value beforehand.
void Particle_INTERNAL_CALL_GetCurrentColor(ScriptingObjectPtr system, const ScriptingParticle* particle, ColorRGBA32* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetCurrentColor");
    const ParticleSystem* native = Scripting::SelfOf<ParticleSystem>(system);
    if (native == nullptr)
        return;
    const ParticleSystemModules& modules = native->GetModules();
    // A local copy passes through both modules, first by age and then by speed, in the same order
    // as the size; the output is written once at the end.
    ColorRGBA32 current = particle->color;
    if (modules.color.GetEnabled())
        current = modules.color.EvaluateForParticle(current, AgeOf(*particle), particle->randomSeed);
    if (modules.colorBySpeed.GetEnabled())
        current = modules.colorBySpeed.EvaluateForParticle(current, SpeedOf(*particle), particle->randomSeed);
    *color = current;
}
