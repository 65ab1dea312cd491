// The ParticleSystem calls of the particle binding table that are not plain properties (playback,
// particle transfer and emission) and the collision-event calls. ParticleSystem calls raise the
// null-reference exception for a missing system and finish the frame's particle jobs first; the
// collision-event calls read the list the running update does not write and do not wait. Main
// thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleScriptParticles.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBindingCalls.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
const int kColliderClassID = 56;

// The collision event as scripts copy it: the engine's record without the body.
struct ScriptingCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t  colliderInstanceID;
};
static_assert(sizeof(ScriptingCollisionEvent) == 40, "the managed record's layout");

// The system of a call with its jobs finished, or null after raising the null-reference exception.
ParticleSystem* SystemForCall(ScriptingObjectPtr managed)
{
    ParticleSystem* system = Scripting::SelfOf<ParticleSystem>(managed);
    if (system != nullptr)
        SyncParticleJobs();
    return system;
}

// Emission counts below 1 emit nothing and are reported.
bool EmitCountValid(int count)
{
    if (count >= 1)
        return true;
    ErrorString(Format("Emit count %d is below 1: nothing emitted", count).c_str());
    return false;
}

// The game object of the component of the instance ID, without loading; null for anything else.
const Tolva::GameObject* GameObjectOfLoadedComponent(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(Tolva::Component::GetClassIDStatic()))
        return nullptr;
    return static_cast<Tolva::Component*>(object)->GetGameObjectPtr();
}
}

// The playback calls answer false whatever happened.
#define PARTICLE_PLAYBACK(name, operation)                      \
    uint8_t System_##name(ScriptingObjectPtr managed)           \
    {                                                           \
        SCRIPTINGAPI_THREAD_CHECK(#name, 0);                    \
        ParticleSystem* system = SystemForCall(managed);        \
        if (system != nullptr)                                  \
            system->operation;                                  \
        return 0;                                               \
    }

PARTICLE_PLAYBACK(Internal_Play, Play(true))
PARTICLE_PLAYBACK(Internal_Stop, Stop())
PARTICLE_PLAYBACK(Internal_Pause, Pause())
PARTICLE_PLAYBACK(Internal_Clear, Clear())
#undef PARTICLE_PLAYBACK

uint8_t System_Internal_Simulate(ScriptingObjectPtr managed, float t, uint8_t restart)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Simulate", 0);
    if (ParticleSystem* system = SystemForCall(managed))
        system->Simulate(t, restart != 0);
    return 0;
}

uint8_t System_Internal_IsAlive(ScriptingObjectPtr managed)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_IsAlive", 0);
    const ParticleSystem* system = SystemForCall(managed);
    return system != nullptr && system->IsAlive() ? 1 : 0;
}

void System_INTERNAL_CALL_Emit(ScriptingObjectPtr managed, int count)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Emit");
    ParticleSystem* system = SystemForCall(managed);
    if (system != nullptr && EmitCountValid(count))
        system->Emit(count);
}

void System_Internal_EmitOld(ScriptingObjectPtr managed, ScriptingParticle* particle)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_EmitOld");
    if (ParticleSystem* system = SystemForCall(managed))
        EmitScriptParticle(*system, *particle);
}

void System_Internal_Emit(ScriptingObjectPtr managed, const ScriptingEmitParams* parameters, int count)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Emit");
    ParticleSystem* system = SystemForCall(managed);
    if (system != nullptr && EmitCountValid(count))
        EmitWithParameters(*system, *parameters, count);
}

int System_GetParticles(ScriptingObjectPtr managed, ScriptingArrayPtr particles)
{
    SCRIPTINGAPI_THREAD_CHECK("GetParticles", 0);
    ParticleSystem* system = SystemForCall(managed);
    const size_t length = mono_array_length_safe_wrapper(particles);
    if (system == nullptr || length == 0)
        return 0;
    ScriptingParticle* records = static_cast<ScriptingParticle*>(scripting_array_element_ptr(particles, 0, sizeof(ScriptingParticle)));
    return int(CopyParticlesToScript(*system, records, length));
}

void System_SetParticles(ScriptingObjectPtr managed, ScriptingArrayPtr particles, int size)
{
    SCRIPTINGAPI_THREAD_CHECK("SetParticles");
    ParticleSystem* system = SystemForCall(managed);
    if (system == nullptr)
        return;
    const size_t length = mono_array_length_safe_wrapper(particles);
    const size_t count = size >= 0 && size_t(size) <= length ? size_t(size) : length;
    ScriptingParticle* records =
        count != 0 ? static_cast<ScriptingParticle*>(scripting_array_element_ptr(particles, 0, sizeof(ScriptingParticle))) : nullptr;
    SetParticlesFromScript(*system, records, count);
}

int Extensions_GetSafeCollisionEventSize(ScriptingObjectPtr managed)
{
    SCRIPTINGAPI_THREAD_CHECK("GetSafeCollisionEventSize", 0);
    const ParticleSystem* system = Scripting::SelfOf<ParticleSystem>(managed);
    return system != nullptr ? int(system->GetParticles().GetCompletedCollisionEvents().size()) : 0;
}

// Copies every event of the completed list whose body belongs to the game object, in list order,
// until the array is full: events of other game objects between them are skipped, never copied.
int Extensions_GetCollisionEvents(ScriptingObjectPtr managed, ScriptingObjectPtr gameObject, ScriptingArrayPtr events)
{
    SCRIPTINGAPI_THREAD_CHECK("GetCollisionEvents", 0);
    const Tolva::GameObject* target = Scripting::SelfOf<Tolva::GameObject>(gameObject);
    if (target == nullptr)
        return 0;
    const ParticleSystem* system = Scripting::SelfOf<ParticleSystem>(managed);
    if (system == nullptr)
        return 0;
    const size_t length = mono_array_length_safe_wrapper(events);
    size_t written = 0;
    for (const ParticleCollisionEvent& event : system->GetParticles().GetCompletedCollisionEvents())
    {
        if (written == length)
            break;
        if (GameObjectOfLoadedComponent(event.bodyInstanceID) != target)
            continue;
        ScriptingCollisionEvent& out = *static_cast<ScriptingCollisionEvent*>(scripting_array_element_ptr(events, written, sizeof(ScriptingCollisionEvent)));
        out.intersection = event.intersection;
        out.normal = event.normal;
        out.velocity = event.velocity;
        out.colliderInstanceID = event.colliderInstanceID;
        ++written;
    }
    return int(written);
}

ScriptingObjectPtr CollisionEvent_InstanceIDToCollider(int instanceID)
{
    SCRIPTINGAPI_THREAD_CHECK("InstanceIDToCollider", nullptr);
    Object* object = PPtr<Object>(instanceID);
    return object != nullptr && object->IsDerivedFrom(kColliderClassID) ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

ScriptingObjectPtr CollisionEvent_InstanceIDToColliderComponent(int instanceID)
{
    SCRIPTINGAPI_THREAD_CHECK("InstanceIDToColliderComponent", nullptr);
    return Scripting::ScriptingWrapperFor(PPtr<Object>(instanceID));
}
