// The internal calls of the managed particle module values (ParticleSystem/VelocityOverLifetimeModule
// and the others after the emission and shape modules) and of a particle record's current size
// and colour: each receives the managed ParticleSystem the value stands for. A setter on a missing system does nothing; otherwise it finishes the
// frame's particle jobs, stores the value as given (the module's consistency rules apply at the
// next load) and the system no longer counts as procedural. A getter reads without waiting and
// answers zero values for a missing system. Main thread only.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ScriptingParticle.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// The system a module call reaches, or null.
ParticleSystem* SystemOf(ScriptingObjectPtr managed)
{
    return Scripting::NativeOf<ParticleSystem>(managed);
}

// A setter's system with its jobs finished, or null.
ParticleSystem* SystemToWrite(ScriptingObjectPtr managed)
{
    ParticleSystem* system = SystemOf(managed);
    if (system != nullptr)
        SyncParticleJobs();
    return system;
}

void WrittenBy(ParticleSystem& system)
{
    system.GetState().proceduralInvalidated = true;
}

// Get<Name> and Set<Name> of one module field of type Type, through the module's accessors.
#define MODULE_FIELD(Prefix, Name, ValueType, module, getter, setter)                                              \
    Scripting::ManagedForm<ValueType>::Type Prefix##_Get##Name(ScriptingObjectPtr managed)                        \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("Get" #Name, {});                                                           \
        const ParticleSystem* system = SystemOf(managed);                                                     \
        if (system == nullptr)                                                                                \
            return {};                                                                                        \
        return Scripting::ManagedForm<ValueType>::ToManaged(ValueType(system->GetModules().module.getter()));          \
    }                                                                                                         \
    void Prefix##_Set##Name(ScriptingObjectPtr managed, Scripting::ManagedForm<ValueType>::Type value)             \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("Set" #Name);                                                               \
        ParticleSystem* system = SystemToWrite(managed);                                                      \
        if (system == nullptr)                                                                                \
            return;                                                                                           \
        system->GetModules().module.setter(Scripting::ManagedForm<ValueType>::FromManaged(value));                 \
        WrittenBy(*system);                                                                                   \
    }

#define MODULE_ENABLED(Prefix, module) MODULE_FIELD(Prefix, Enabled, bool, module, GetEnabled, SetEnabled)

// INTERNAL_CALL_GetRange and INTERNAL_CALL_SetRange of a by-speed module: the range by address.
#define MODULE_RANGE(Prefix, module)                                                                          \
    void Prefix##_INTERNAL_CALL_GetRange(ScriptingObjectPtr managed, Vector2f* range)                        \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetRange");                                                  \
        const ParticleSystem* system = SystemOf(managed);                                                     \
        *range = system != nullptr ? system->GetModules().module.GetRange() : Vector2f(0.0f, 0.0f);          \
    }                                                                                                         \
    void Prefix##_INTERNAL_CALL_SetRange(ScriptingObjectPtr managed, const Vector2f* range)                  \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetRange");                                                  \
        ParticleSystem* system = SystemToWrite(managed);                                                      \
        if (system == nullptr)                                                                                \
            return;                                                                                           \
        system->GetModules().module.SetRange(*range);                                                         \
        WrittenBy(*system);                                                                                   \
    }

MODULE_ENABLED(Velocity, velocity)
MODULE_FIELD(Velocity, WorldSpace, bool, velocity, GetInWorldSpace, SetInWorldSpace)

MODULE_ENABLED(LimitVelocity, clampVelocity)
MODULE_FIELD(LimitVelocity, Dampen, float, clampVelocity, GetDampen, SetDampen)
MODULE_FIELD(LimitVelocity, SeparateAxes, bool, clampVelocity, GetSeparateAxis, SetSeparateAxis)
MODULE_FIELD(LimitVelocity, WorldSpace, bool, clampVelocity, GetInWorldSpace, SetInWorldSpace)

MODULE_ENABLED(InheritVelocity, inheritVelocity)
MODULE_FIELD(InheritVelocity, Mode, int, inheritVelocity, GetMode, SetMode)

MODULE_ENABLED(Force, force)
MODULE_FIELD(Force, WorldSpace, bool, force, GetInWorldSpace, SetInWorldSpace)
MODULE_FIELD(Force, Randomized, bool, force, GetRandomizePerFrame, SetRandomizePerFrame)

MODULE_ENABLED(Color, color)

MODULE_ENABLED(ColorBySpeed, colorBySpeed)
MODULE_RANGE(ColorBySpeed, colorBySpeed)

MODULE_ENABLED(Size, size)

MODULE_ENABLED(SizeBySpeed, sizeBySpeed)
MODULE_RANGE(SizeBySpeed, sizeBySpeed)

MODULE_ENABLED(Rotation, rotation)
MODULE_FIELD(Rotation, SeparateAxes, bool, rotation, GetSeparateAxes, SetSeparateAxes)

MODULE_ENABLED(RotationBySpeed, rotationBySpeed)
MODULE_FIELD(RotationBySpeed, SeparateAxes, bool, rotationBySpeed, GetSeparateAxes, SetSeparateAxes)
MODULE_RANGE(RotationBySpeed, rotationBySpeed)

MODULE_ENABLED(ExternalForces, externalForces)
MODULE_FIELD(ExternalForces, Multiplier, float, externalForces, GetMultiplier, SetMultiplier)

MODULE_ENABLED(Collision, collision)
MODULE_FIELD(Collision, CollisionType, int, collision, GetType, SetType)
MODULE_FIELD(Collision, Mode, int, collision, GetCollisionMode, SetCollisionMode)
MODULE_FIELD(Collision, Dampen, float, collision, GetDampenConstant, SetDampenConstant)
MODULE_FIELD(Collision, Bounce, float, collision, GetBounceConstant, SetBounceConstant)
MODULE_FIELD(Collision, EnergyLossOnCollision, float, collision, GetEnergyLossConstant, SetEnergyLossConstant)
MODULE_FIELD(Collision, MinKillSpeed, float, collision, GetMinKillSpeed, SetMinKillSpeed)
MODULE_FIELD(Collision, RadiusScale, float, collision, GetRadiusScale, SetRadiusScale)
MODULE_FIELD(Collision, CollidesWith, int, collision, GetCollidesWith, SetCollidesWith)
MODULE_FIELD(Collision, MaxCollisionShapes, int, collision, GetMaxCollisionShapes, SetMaxCollisionShapes)
MODULE_FIELD(Collision, Quality, int, collision, GetQuality, SetQuality)
MODULE_FIELD(Collision, VoxelSize, float, collision, GetVoxelSize, SetVoxelSize)
MODULE_FIELD(Collision, CollisionMessages, bool, collision, GetCollisionMessages, SetCollisionMessages)
MODULE_FIELD(Collision, CollidesWithDynamic, bool, collision, GetCollidesWithDynamic, SetCollidesWithDynamic)
MODULE_FIELD(Collision, InteriorCollisions, bool, collision, GetInteriorCollisions, SetInteriorCollisions)
MODULE_ENABLED(SubEmitters, sub)

// The plane transform of a slot 0..5; another index raises the argument exception.
bool PlaneSlotValid(int index)
{
    if (index >= 0 && index < CollisionModule::kMaxPlanes)
        return true;
    Scripting::RaiseArgumentException("index must be between 0 and 5");
    return false;
}

void Collision_SetPlane(ScriptingObjectPtr managed, int index, ScriptingObjectPtr transform)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPlane");
    ParticleSystem* system = SystemToWrite(managed);
    if (system == nullptr || !PlaneSlotValid(index))
        return;
    system->GetModules().collision.SetPlane(index, Scripting::NativeOf<Transform>(transform));
    WrittenBy(*system);
}

ScriptingObjectPtr Collision_GetPlane(ScriptingObjectPtr managed, int index)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPlane", nullptr);
    const ParticleSystem* system = SystemOf(managed);
    if (system == nullptr || !PlaneSlotValid(index))
        return nullptr;
    return Scripting::ScriptingWrapperFor(static_cast<Transform*>(system->GetModules().collision.GetPlane(index)));
}

// A sub-emitter slot by kind (0 birth, 1 collision, 2 death) and slot 0 or 1.
void SubEmitters_SetSlot(ScriptingObjectPtr managed, int kind, int slot, ScriptingObjectPtr target)
{
    SCRIPTINGAPI_THREAD_CHECK("SetSlot");
    ParticleSystem* system = SystemToWrite(managed);
    if (system == nullptr || kind < 0 || kind >= SubModule::kKindCount || slot < 0 || slot >= SubModule::kSlotsPerKind)
        return;
    system->GetModules().sub.SetSlot(kind, slot, Scripting::NativeOf<ParticleSystem>(target));
    WrittenBy(*system);
}

ScriptingObjectPtr SubEmitters_GetSlot(ScriptingObjectPtr managed, int kind, int slot)
{
    SCRIPTINGAPI_THREAD_CHECK("GetSlot", nullptr);
    const ParticleSystem* system = SystemOf(managed);
    if (system == nullptr || kind < 0 || kind >= SubModule::kKindCount || slot < 0 || slot >= SubModule::kSlotsPerKind)
        return nullptr;
    return Scripting::ScriptingWrapperFor(static_cast<ParticleSystem*>(system->GetModules().sub.GetSlot(kind, slot)));
}

// The tile counts read back as stored, even below 1 (the sheet reads those as 1).
MODULE_ENABLED(TextureSheet, uv)
MODULE_FIELD(TextureSheet, NumTilesX, int, uv, GetStoredTilesX, SetTilesX)
MODULE_FIELD(TextureSheet, NumTilesY, int, uv, GetStoredTilesY, SetTilesY)
MODULE_FIELD(TextureSheet, AnimationType, int, uv, GetAnimationType, SetAnimationType)
MODULE_FIELD(TextureSheet, UseRandomRow, bool, uv, GetRandomRow, SetRandomRow)
MODULE_FIELD(TextureSheet, RowIndex, int, uv, GetRowIndex, SetRowIndex)

// The cycle count is a float field: set from the integer, read back truncated.
int TextureSheet_GetCycleCount(ScriptingObjectPtr managed)
{
    SCRIPTINGAPI_THREAD_CHECK("GetCycleCount", 0);
    const ParticleSystem* system = SystemOf(managed);
    return system != nullptr ? int(system->GetModules().uv.GetCycles()) : 0;
}

void TextureSheet_SetCycleCount(ScriptingObjectPtr managed, int cycles)
{
    SCRIPTINGAPI_THREAD_CHECK("SetCycleCount");
    ParticleSystem* system = SystemToWrite(managed);
    if (system == nullptr)
        return;
    system->GetModules().uv.SetCycles(float(cycles));
    WrittenBy(*system);
}

// A script's particle record through the drawing modules: its normalised age (0 without a start
// lifetime) and its total speed.
float AgeOf(const ScriptingParticle& particle)
{
    return particle.startLifetime != 0.0f ? (particle.startLifetime - particle.lifetime) / particle.startLifetime : 0.0f;
}

float SpeedOf(const ScriptingParticle& particle)
{
    return Magnitude(particle.velocity + particle.animatedVelocity);
}

// The record's start size through the enabled size modules; a missing system raises the
// null-reference exception.
float Particle_GetCurrentSize(ScriptingObjectPtr managed, const ScriptingParticle* particle)
{
    SCRIPTINGAPI_THREAD_CHECK("GetCurrentSize", 0.0f);
    const ParticleSystem* system = Scripting::SelfOf<ParticleSystem>(managed);
    if (system == nullptr)
        return 0.0f;
    const ParticleSystemModules& modules = system->GetModules();
    float size = particle->startSize;
    if (modules.size.GetEnabled())
        size = modules.size.GetSize(size, AgeOf(*particle), particle->randomSeed);
    if (modules.sizeBySpeed.GetEnabled())
        size = modules.sizeBySpeed.GetSize(size, SpeedOf(*particle), particle->randomSeed);
    return size;
}

// The record's colour through the enabled colour modules.
void Particle_INTERNAL_CALL_GetCurrentColor(ScriptingObjectPtr managed, const ScriptingParticle* particle, ColorRGBA32* color)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetCurrentColor");
    const ParticleSystem* system = Scripting::SelfOf<ParticleSystem>(managed);
    if (system == nullptr)
        return;
    const ParticleSystemModules& modules = system->GetModules();
    ColorRGBA32 current = particle->color;
    if (modules.color.GetEnabled())
        current = modules.color.EvaluateForParticle(current, AgeOf(*particle), particle->randomSeed);
    if (modules.colorBySpeed.GetEnabled())
        current = modules.colorBySpeed.EvaluateForParticle(current, SpeedOf(*particle), particle->randomSeed);
    *color = current;
}

#define MODULE_CALL(type, prefix, call) {"TolvaEngine.ParticleSystem/" type "::" #call, SCRIPTING_ICALL(prefix##_##call)}
#define MODULE_CALLS(type, prefix, Name) MODULE_CALL(type, prefix, Set##Name), MODULE_CALL(type, prefix, Get##Name)
#define RANGE_CALLS(type, prefix) MODULE_CALL(type, prefix, INTERNAL_CALL_SetRange), MODULE_CALL(type, prefix, INTERNAL_CALL_GetRange)

// Registered with the engine's own calls when the scripting runtime starts.
const ScriptingInternalCallRegistrar kParticleModuleCalls[] = {
    MODULE_CALLS("VelocityOverLifetimeModule", Velocity, Enabled),
    MODULE_CALLS("VelocityOverLifetimeModule", Velocity, WorldSpace),
    MODULE_CALLS("LimitVelocityOverLifetimeModule", LimitVelocity, Enabled),
    MODULE_CALLS("LimitVelocityOverLifetimeModule", LimitVelocity, Dampen),
    MODULE_CALLS("LimitVelocityOverLifetimeModule", LimitVelocity, SeparateAxes),
    MODULE_CALLS("LimitVelocityOverLifetimeModule", LimitVelocity, WorldSpace),
    MODULE_CALLS("InheritVelocityModule", InheritVelocity, Enabled),
    MODULE_CALLS("InheritVelocityModule", InheritVelocity, Mode),
    MODULE_CALLS("ForceOverLifetimeModule", Force, Enabled),
    MODULE_CALLS("ForceOverLifetimeModule", Force, WorldSpace),
    MODULE_CALLS("ForceOverLifetimeModule", Force, Randomized),
    MODULE_CALLS("ColorOverLifetimeModule", Color, Enabled),
    MODULE_CALLS("ColorBySpeedModule", ColorBySpeed, Enabled),
    RANGE_CALLS("ColorBySpeedModule", ColorBySpeed),
    MODULE_CALLS("SizeOverLifetimeModule", Size, Enabled),
    MODULE_CALLS("SizeBySpeedModule", SizeBySpeed, Enabled),
    RANGE_CALLS("SizeBySpeedModule", SizeBySpeed),
    MODULE_CALLS("RotationOverLifetimeModule", Rotation, Enabled),
    MODULE_CALLS("RotationOverLifetimeModule", Rotation, SeparateAxes),
    MODULE_CALLS("RotationBySpeedModule", RotationBySpeed, Enabled),
    MODULE_CALLS("RotationBySpeedModule", RotationBySpeed, SeparateAxes),
    RANGE_CALLS("RotationBySpeedModule", RotationBySpeed),
    MODULE_CALLS("ExternalForcesModule", ExternalForces, Enabled),
    MODULE_CALLS("ExternalForcesModule", ExternalForces, Multiplier),
    MODULE_CALLS("TextureSheetAnimationModule", TextureSheet, Enabled),
    MODULE_CALLS("TextureSheetAnimationModule", TextureSheet, NumTilesX),
    MODULE_CALLS("TextureSheetAnimationModule", TextureSheet, NumTilesY),
    MODULE_CALLS("TextureSheetAnimationModule", TextureSheet, AnimationType),
    MODULE_CALLS("TextureSheetAnimationModule", TextureSheet, UseRandomRow),
    MODULE_CALLS("TextureSheetAnimationModule", TextureSheet, CycleCount),
    MODULE_CALLS("TextureSheetAnimationModule", TextureSheet, RowIndex),
    MODULE_CALLS("CollisionModule", Collision, Enabled),
    MODULE_CALLS("CollisionModule", Collision, CollisionType),
    MODULE_CALLS("CollisionModule", Collision, Mode),
    MODULE_CALLS("CollisionModule", Collision, Dampen),
    MODULE_CALLS("CollisionModule", Collision, Bounce),
    MODULE_CALLS("CollisionModule", Collision, EnergyLossOnCollision),
    MODULE_CALLS("CollisionModule", Collision, MinKillSpeed),
    MODULE_CALLS("CollisionModule", Collision, RadiusScale),
    MODULE_CALLS("CollisionModule", Collision, CollidesWith),
    MODULE_CALLS("CollisionModule", Collision, MaxCollisionShapes),
    MODULE_CALLS("CollisionModule", Collision, Quality),
    MODULE_CALLS("CollisionModule", Collision, VoxelSize),
    MODULE_CALLS("CollisionModule", Collision, CollisionMessages),
    MODULE_CALLS("CollisionModule", Collision, CollidesWithDynamic),
    MODULE_CALLS("CollisionModule", Collision, InteriorCollisions),
    MODULE_CALLS("CollisionModule", Collision, Plane),
    MODULE_CALLS("SubEmittersModule", SubEmitters, Enabled),
    MODULE_CALLS("SubEmittersModule", SubEmitters, Slot),
    MODULE_CALL("Particle", Particle, GetCurrentSize),
    MODULE_CALL("Particle", Particle, INTERNAL_CALL_GetCurrentColor),
};
}
