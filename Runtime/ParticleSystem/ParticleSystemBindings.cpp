// The particle system's internal calls: every row of the binding table expanded into its native
// function and registered under its managed name when the module's calls are registered. Each call
// first checks the thread. Module setters on a missing system do nothing; otherwise they finish
// the frame's particle jobs, store the value as given (the module's consistency rules apply at the
// next load) and the system no longer counts as procedural. Module getters read without waiting
// and answer zero values for a missing system. ParticleSystem calls raise the null-reference
// exception for a missing system and finish the jobs first; renderer calls raise it for a missing
// renderer, and the renderer's setters also finish the jobs, whose bounds and geometry read the
// renderer's fields. Main thread only.

#include "Runtime/ParticleSystem/ParticleSystemBindings.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/ParticleSystem/ParticleScriptValues.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBindingCalls.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// How a value of each conversion of the table crosses: its managed form and both directions.
namespace Conversion
{
// Crosses as one byte, and any non-zero byte counts as true, so the native bool only ever holds a
// proper true or false. A managed 2 is stored as true and reads back as 1.
struct Bool
{
    typedef uint8_t Managed;
    static bool    FromManaged(Managed value) { return value != 0; }
    static Managed ToManaged(bool value)      { return value ? 1 : 0; }
};

// Passed through unchanged in both directions. There is no range check here, so a negative or
// oversized number reaches the native setter as it is.
struct Int
{
    typedef int Managed;
    static int     FromManaged(Managed value) { return value; }
    static Managed ToManaged(int value)       { return value; }
};

// Passed through unchanged, which includes NaN and the infinities; limiting the value is left to
// the setter or to later code.
struct Float
{
    typedef float Managed;
    static float   FromManaged(Managed value) { return value; }
    static Managed ToManaged(float value)     { return value; }
};

// Keeps all 32 bits unsigned both ways, so values from 2147483648 up do not turn negative as they
// would through Int.
struct UInt32
{
    typedef uint32_t Managed;
    static uint32_t FromManaged(Managed value) { return value; }
    static Managed  ToManaged(uint32_t value)  { return value; }
};

// A 16-bit field set from a 32-bit value: the low 16 bits are kept.
struct UInt16
{
    typedef int Managed;
    // The mask wraps instead of clamping: 65537 becomes 1 and -1 becomes 65535. The result always
    // lies in 0 to 65535, so narrowing it to a 16-bit field loses nothing more.
    static int     FromManaged(Managed value)  { return value & 0xFFFF; }
    // Widening from unsigned 16 bits cannot give a negative number: a stored 65535 reads back as
    // 65535, even if the script had set -1.
    static Managed ToManaged(uint16_t value)   { return value; }
};

// A float field set from an integer and read back truncated towards zero (saturated, NaN as 0).
struct Truncated
{
    typedef int Managed;
    // A float holds whole numbers exactly only up to 16777216, so larger ones may be rounded.
    // Setting 16777217 stores 16777216, and that is what the getter then returns.
    static float   FromManaged(Managed value) { return float(value); }
    static Managed ToManaged(float value)
    {
        // Has to be tested on its own, since NaN fails both range comparisons below and would
        // reach the cast, where converting it to int is undefined.
        if (std::isnan(value))
            return 0;
        // The literal 2147483647 is not representable as a float and rounds to 2147483648, the
        // first value too large for an int. The largest float below it is 2147483520, which fits,
        // so no value that passes this test can overflow the cast.
        if (value >= 2147483647.0f)
            return std::numeric_limits<int>::max();
        // -2147483648 is exact as a float and is also the smallest int, so including it in the
        // comparison does not change its result. Anything lower is raised to it.
        if (value <= -2147483648.0f)
            return std::numeric_limits<int>::min();
        // The value is now known to be in range, and the cast drops the fraction: 2.7 gives 2 and
        // -2.7 gives -2.
        return int(value);
    }
};

// An object reference, stored by the wrapper's instance ID (0 for null).
template<class T>
struct Reference
{
    typedef ScriptingObjectPtr Managed;
    // The field receives only the ID and no pointer to the wrapper, so storing a reference does
    // not depend on the wrapper staying at its address.
    static PPtr<T> FromManaged(Managed value)       { return PPtr<T>(Scripting::GetInstanceIDFromScriptingWrapper(value)); }
    // The cast resolves the stored ID to the native object at the time of the read, and the
    // wrapper is then looked up for that object. The script is therefore answered from the current
    // object, not from the wrapper it once passed in.
    static Managed ToManaged(const PPtr<T>& value)  { return Scripting::ScriptingWrapperFor(static_cast<T*>(value)); }
};
// Gives the mesh reference a plain name, so that it can be used as a Convert argument, where the
// macros write the namespace in front of it and ::Managed or ::FromManaged after it.
typedef Reference<Mesh> MeshReference;
}

// Guards the calls that exchange a curve by address. Native code reads and writes the managed
// record through ScriptingMinMaxCurve, so a managed type of another size would make it touch the
// wrong bytes.
bool CurveRecordFits()
{
    // The static runs the check on the first call and keeps the answer for the rest of the
    // process. A failed check therefore stays failed, and every later curve call skips its
    // conversion.
    static const bool fits = ManagedParticleRecordFits("MinMaxCurve", sizeof(ScriptingMinMaxCurve));
    return fits;
}

// The same guard for gradients. It is kept apart from the curve check because each record has its
// own size and its own cached answer, so one failing leaves the other usable.
bool GradientRecordFits()
{
    static const bool fits = ManagedParticleRecordFits("MinMaxGradient", sizeof(ScriptingMinMaxGradient));
    return fits;
}

// The renderer of a renderer call; raises the null-reference exception when there is none.
#define RENDERER_BINDING(name, ...)                                                               \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                                               \
    ParticleSystemRenderer* renderer = Scripting::SelfOf<ParticleSystemRenderer>(self);           \
    if (renderer == nullptr)                                                                      \
        return __VA_ARGS__

// The system of a ParticleSystem call with its jobs finished; raises the null-reference exception
// when there is none.
#define SYSTEM_BINDING(name, ...)                                                                 \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                                               \
    ParticleSystem* system = Scripting::SelfOf<ParticleSystem>(self);                             \
    if (system == nullptr)                                                                        \
        return __VA_ARGS__;                                                                       \
    SyncParticleJobs()

// Defines the Set and Get functions of a plain module value. The access argument is pasted after
// system-> and leads to the object that has the getter and setter. The parameter is called Convert
// because one called Conversion would also replace the namespace qualifier in the body. In the
// getter, the empty braces give the zero of whichever managed type is returned: 0, 0.0f or a null
// reference.
#define PARTICLE_MODULE_VALUE(Module, Name, access, Convert, getter, setter)                                  \
    void Module##_Set##Name(ScriptingObjectPtr managed, Conversion::Convert::Managed value)                  \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("Set" #Name);                                                               \
        ParticleSystem* system = ParticleSystemToWrite(managed);                                              \
        if (system == nullptr)                                                                                \
            return;                                                                                           \
        system->access.setter(Conversion::Convert::FromManaged(value));                                       \
        ParticleSystemWrittenByScript(*system);                                                               \
    }                                                                                                         \
    Conversion::Convert::Managed Module##_Get##Name(ScriptingObjectPtr managed)                               \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("Get" #Name, {});                                                           \
        ParticleSystem* system = ParticleSystemOfModuleCall(managed);                                         \
        if (system == nullptr)                                                                                \
            return {};                                                                                        \
        return Conversion::Convert::ToManaged(system->access.getter());                                       \
    }

// Defines the pair for a vector, which crosses by address. Type is the name without its suffix, so
// Vector3 becomes Vector3f. Both functions dereference value directly, so it must point to a valid
// vector. The getter writes on both paths past the thread check, the zero vector standing in for a
// missing system, and the explicit Type##f conversion gives both arms of the conditional the same
// type.
#define PARTICLE_MODULE_VECTOR(Module, Name, access, Type, getter, setter)                                    \
    void Module##_INTERNAL_CALL_Set##Name(ScriptingObjectPtr managed, const Type##f* value)                  \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Set" #Name);                                                 \
        ParticleSystem* system = ParticleSystemToWrite(managed);                                              \
        if (system == nullptr)                                                                                \
            return;                                                                                           \
        system->access.setter(*value);                                                                        \
        ParticleSystemWrittenByScript(*system);                                                               \
    }                                                                                                         \
    void Module##_INTERNAL_CALL_Get##Name(ScriptingObjectPtr managed, Type##f* value)                        \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Get" #Name);                                                 \
        ParticleSystem* system = ParticleSystemOfModuleCall(managed);                                         \
        *value = system != nullptr ? Type##f(system->access.getter()) : Type##f::zero;                        \
    }

// Set<Name> and Get<Name> of a value exchanged as a record by address (a curve or a gradient).
#define PARTICLE_MODULE_RECORD(Module, Name, access, value, Record, fits, fromScripting, toScripting)          \
    void Module##_Set##Name(ScriptingObjectPtr managed, const Record* record)                                \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("Set" #Name);                                                               \
        ParticleSystem* system = ParticleSystemToWrite(managed);                                              \
        if (system == nullptr || !fits())                                                                     \
            return;                                                                                           \
        if (fromScripting(*record, system->access.value))                                                     \
            ParticleSystemWrittenByScript(*system);                                                           \
    }                                                                                                         \
    void Module##_Get##Name(ScriptingObjectPtr managed, Record* record)                                      \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("Get" #Name);                                                               \
        ParticleSystem* system = ParticleSystemOfModuleCall(managed);                                         \
        if (system != nullptr && fits())                                                                      \
            toScripting(system->access.value, *record);                                                       \
    }

// The curve argument names the member that is converted in place. A set marks the system as
// written only if the conversion reports success. A get that finds no system, or a record of the
// wrong size, leaves the caller's record untouched, so the caller keeps whatever it held before
// the call.
#define PARTICLE_MODULE_CURVE(Module, Name, access, curve)                                                    \
    PARTICLE_MODULE_RECORD(Module, Name, access, curve, ScriptingMinMaxCurve, CurveRecordFits,                \
                           ConvertMinMaxCurveFromScripting, ConvertMinMaxCurveToScripting)
// Follows the same path as a curve with the gradient record, its own size check and its own
// converters. In both, the set finishes the jobs before the size is checked, because
// ParticleSystemToWrite is evaluated first.
#define PARTICLE_MODULE_GRADIENT(Module, Name, access, gradient)                                              \
    PARTICLE_MODULE_RECORD(Module, Name, access, gradient, ScriptingMinMaxGradient, GradientRecordFits,       \
                           ConvertMinMaxGradientFromScripting, ConvertMinMaxGradientToScripting)

// Takes the object type directly instead of a Convert name, so a row can refer to any class
// without an alias. The incoming wrapper is turned into an ID before the system is looked up, and
// passing null clears the field by storing ID 0. The getter returns null for a missing system.
#define PARTICLE_MODULE_OBJECT(Module, Name, access, Type, getter, setter)                                    \
    void Module##_Set##Name(ScriptingObjectPtr managed, ScriptingObjectPtr value)                            \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("Set" #Name);                                                               \
        const PPtr<Type> reference = Conversion::Reference<Type>::FromManaged(value);                         \
        ParticleSystem* system = ParticleSystemToWrite(managed);                                              \
        if (system == nullptr)                                                                                \
            return;                                                                                           \
        system->access.setter(reference);                                                                     \
        ParticleSystemWrittenByScript(*system);                                                               \
    }                                                                                                         \
    ScriptingObjectPtr Module##_Get##Name(ScriptingObjectPtr managed)                                         \
    {                                                                                                         \
        SCRIPTINGAPI_THREAD_CHECK("Get" #Name, nullptr);                                                      \
        ParticleSystem* system = ParticleSystemOfModuleCall(managed);                                         \
        return system != nullptr ? Conversion::Reference<Type>::ToManaged(system->access.getter()) : nullptr; \
    }

// Here self is the component's own wrapper, not a module's system reference. SYSTEM_BINDING comes
// first because it declares system and ends by finishing the jobs, so even a read waits for them
// and sees the state after the simulation. The braces passed to it are the value returned when it
// leaves early. CsType is not used in this expansion.
#define PARTICLE_SYSTEM_READONLY(name, CsType, Convert, getter)                                               \
    Conversion::Convert::Managed System_get_##name(ScriptingObjectPtr self)                                   \
    {                                                                                                         \
        SYSTEM_BINDING("get_" #name, {});                                                                     \
        return Conversion::Convert::ToManaged(system->getter());                                              \
    }

// Builds its getter from the read-only macro, so both must be defined when the table is included.
// Unlike the module setters, the set function does not itself call ParticleSystemWrittenByScript;
// whatever a property change needs beyond the store is up to the setter it calls.
#define PARTICLE_SYSTEM_PROPERTY(name, CsType, Convert, getter, setter)                                       \
    PARTICLE_SYSTEM_READONLY(name, CsType, Convert, getter)                                                   \
    void System_set_##name(ScriptingObjectPtr self, Conversion::Convert::Managed value)                      \
    {                                                                                                         \
        SYSTEM_BINDING("set_" #name);                                                                         \
        system->setter(Conversion::Convert::FromManaged(value));                                              \
    }

// For property types that cross by address. With no system, SYSTEM_BINDING returns before the
// assignment, so the getter leaves *value as the caller passed it and the pending exception is the
// only result.
#define PARTICLE_SYSTEM_VALUE_PROPERTY(name, CsType, Type, getter, setter)                                    \
    void System_INTERNAL_get_##name(ScriptingObjectPtr self, Type* value)                                     \
    {                                                                                                         \
        SYSTEM_BINDING("INTERNAL_get_" #name);                                                                \
        *value = system->getter();                                                                            \
    }                                                                                                         \
    void System_INTERNAL_set_##name(ScriptingObjectPtr self, const Type* value)                               \
    {                                                                                                         \
        SYSTEM_BINDING("INTERNAL_set_" #name);                                                                \
        system->setter(*value);                                                                               \
    }

// The getter reads without finishing the jobs, as they only read the renderer's fields. The setter
// must finish them before it writes, or a running job could see the field change halfway through.
// The wait comes after the null check, so a call on a missing renderer does not wait.
#define PARTICLE_RENDERER_PROPERTY(name, CsType, Convert, getter, setter)                                     \
    Conversion::Convert::Managed Renderer_get_##name(ScriptingObjectPtr self)                                 \
    {                                                                                                         \
        RENDERER_BINDING("get_" #name, {});                                                                   \
        return Conversion::Convert::ToManaged(renderer->getter());                                            \
    }                                                                                                         \
    void Renderer_set_##name(ScriptingObjectPtr self, Conversion::Convert::Managed value)                    \
    {                                                                                                         \
        RENDERER_BINDING("set_" #name);                                                                       \
        SyncParticleJobs();                                                                                   \
        renderer->setter(Conversion::Convert::FromManaged(value));                                            \
    }

// The by-address form of a renderer property, with the same order in the setter: find the
// renderer, finish the jobs, then write. If there is no renderer, the getter returns without
// writing *value.
#define PARTICLE_RENDERER_VALUE_PROPERTY(name, CsType, Type, getter, setter)                                  \
    void Renderer_INTERNAL_get_##name(ScriptingObjectPtr self, Type* value)                                   \
    {                                                                                                         \
        RENDERER_BINDING("INTERNAL_get_" #name);                                                              \
        *value = renderer->getter();                                                                          \
    }                                                                                                         \
    void Renderer_INTERNAL_set_##name(ScriptingObjectPtr self, const Type* value)                             \
    {                                                                                                         \
        RENDERER_BINDING("INTERNAL_set_" #name);                                                              \
        SyncParticleJobs();                                                                                   \
        renderer->setter(*value);                                                                             \
    }

// Expands to nothing in this pass, as these rows have no generated body. Their functions must
// already be declared under the name Owner_Name, because the function list below takes their
// addresses. A row with owner System and name X needs System_X.
#define PARTICLE_CALL(Owner, Name, Result, NativeParameters, CsDeclaration, CsParameters)
#include "Runtime/ParticleSystem/ParticleSystemBindingTable.h"

// The managed class of each owner of the table's rows.
#define PARTICLE_CLASS_EmissionModule "TolvaEngine.ParticleSystem/EmissionModule"
// The slash separates a nested class from the class that encloses it, as the runtime's internal
// call names require. The part after PARTICLE_CLASS_ must match the owner written in the table's
// rows exactly, since PARTICLE_NAME pastes the two together.
#define PARTICLE_CLASS_ShapeModule "TolvaEngine.ParticleSystem/ShapeModule"
#define PARTICLE_CLASS_VelocityOverLifetimeModule "TolvaEngine.ParticleSystem/VelocityOverLifetimeModule"
#define PARTICLE_CLASS_LimitVelocityOverLifetimeModule "TolvaEngine.ParticleSystem/LimitVelocityOverLifetimeModule"
#define PARTICLE_CLASS_InheritVelocityModule "TolvaEngine.ParticleSystem/InheritVelocityModule"
#define PARTICLE_CLASS_ForceOverLifetimeModule "TolvaEngine.ParticleSystem/ForceOverLifetimeModule"
#define PARTICLE_CLASS_ColorOverLifetimeModule "TolvaEngine.ParticleSystem/ColorOverLifetimeModule"
#define PARTICLE_CLASS_ColorBySpeedModule "TolvaEngine.ParticleSystem/ColorBySpeedModule"
#define PARTICLE_CLASS_SizeOverLifetimeModule "TolvaEngine.ParticleSystem/SizeOverLifetimeModule"
#define PARTICLE_CLASS_SizeBySpeedModule "TolvaEngine.ParticleSystem/SizeBySpeedModule"
#define PARTICLE_CLASS_RotationOverLifetimeModule "TolvaEngine.ParticleSystem/RotationOverLifetimeModule"
#define PARTICLE_CLASS_RotationBySpeedModule "TolvaEngine.ParticleSystem/RotationBySpeedModule"
#define PARTICLE_CLASS_ExternalForcesModule "TolvaEngine.ParticleSystem/ExternalForcesModule"
#define PARTICLE_CLASS_CollisionModule "TolvaEngine.ParticleSystem/CollisionModule"
#define PARTICLE_CLASS_SubEmittersModule "TolvaEngine.ParticleSystem/SubEmittersModule"
#define PARTICLE_CLASS_TextureSheetAnimationModule "TolvaEngine.ParticleSystem/TextureSheetAnimationModule"
// Particle is nested like the modules but is a record of its own, so it also takes the slash form.
#define PARTICLE_CLASS_Particle "TolvaEngine.ParticleSystem/Particle"
// The property macros below pass System and Renderer as fixed owners instead of taking them from
// the row, so these two defines are needed by every property row as well as by calls that name
// them.
#define PARTICLE_CLASS_System "TolvaEngine.ParticleSystem"
#define PARTICLE_CLASS_Renderer "TolvaEngine.ParticleSystemRenderer"
#define PARTICLE_CLASS_CollisionEvent "TolvaEngine.ParticleCollisionEvent"
#define PARTICLE_CLASS_Extensions "TolvaEngine.ParticleSystemExtensionsImpl"

// Joins adjacent string literals into one name and ends with a comma, so that expanded rows line
// up as array elements. Owner CollisionModule with "Set" and a row named X gives a name ending in
// ParticleSystem/CollisionModule::SetX. The name carries no parameter list.
#define PARTICLE_NAME(Owner, call) PARTICLE_CLASS_##Owner "::" call,
// From here the row macros are defined again to produce names instead of functions, which relies
// on the earlier definitions being gone once the table has been included. Each must list its names
// in the same order as its counterpart in the function list, here Set before Get. The Conversion
// parameter is ignored, so it may share the namespace's name.
#define PARTICLE_MODULE_VALUE(Module, Name, access, Conversion, getter, setter) PARTICLE_NAME(Module, "Set" #Name) PARTICLE_NAME(Module, "Get" #Name)
// The INTERNAL_CALL_ prefix is part of the managed name and of the generated function's name
// alike. Changing it means changing the function macro and both lists together.
#define PARTICLE_MODULE_VECTOR(Module, Name, access, Conversion, getter, setter) \
    PARTICLE_NAME(Module, "INTERNAL_CALL_Set" #Name) PARTICLE_NAME(Module, "INTERNAL_CALL_Get" #Name)
// Curves and gradients also cross by address but keep the plain Set and Get names, without the
// prefix that vectors carry.
#define PARTICLE_MODULE_CURVE(Module, Name, access, curve) PARTICLE_NAME(Module, "Set" #Name) PARTICLE_NAME(Module, "Get" #Name)
#define PARTICLE_MODULE_GRADIENT(Module, Name, access, gradient) PARTICLE_NAME(Module, "Set" #Name) PARTICLE_NAME(Module, "Get" #Name)
#define PARTICLE_MODULE_OBJECT(Module, Name, access, Type, getter, setter) PARTICLE_NAME(Module, "Set" #Name) PARTICLE_NAME(Module, "Get" #Name)
// Properties list get before set, the reverse of the module rows; the function list follows the
// same order.
#define PARTICLE_SYSTEM_PROPERTY(name, CsType, Conversion, getter, setter) PARTICLE_NAME(System, "get_" #name) PARTICLE_NAME(System, "set_" #name)
// A read-only row adds one name, so it must add exactly one function too.
#define PARTICLE_SYSTEM_READONLY(name, CsType, Conversion, getter) PARTICLE_NAME(System, "get_" #name)
#define PARTICLE_SYSTEM_VALUE_PROPERTY(name, CsType, Type, getter, setter) \
    PARTICLE_NAME(System, "INTERNAL_get_" #name) PARTICLE_NAME(System, "INTERNAL_set_" #name)
#define PARTICLE_RENDERER_PROPERTY(name, CsType, Conversion, getter, setter) PARTICLE_NAME(Renderer, "get_" #name) PARTICLE_NAME(Renderer, "set_" #name)
#define PARTICLE_RENDERER_VALUE_PROPERTY(name, CsType, Type, getter, setter) \
    PARTICLE_NAME(Renderer, "INTERNAL_get_" #name) PARTICLE_NAME(Renderer, "INTERNAL_set_" #name)
// The name is taken as written, with no Set or get added, so a row of this kind must spell out the
// full managed method name.
#define PARTICLE_CALL(Owner, Name, Result, NativeParameters, CsDeclaration, CsParameters) PARTICLE_NAME(Owner, #Name)
// The closing nullptr ends the list for readers that receive only the pointer, and it makes this
// array one element longer than the function array.
const char* const kParticleSystemCallNames[] = {
#include "Runtime/ParticleSystem/ParticleSystemBindingTable.h"
    nullptr};

// Turns a function into the untyped pointer stored in the array, with the comma that separates the
// elements. The signature is lost here, so the compiler can no longer check it against the managed
// declaration.
#define PARTICLE_FUNCTION(function) SCRIPTING_ICALL(function),
// The third set of row macros yields the functions in the order of the names above. Position is
// the only link between a name and its function, so swapping Set and Get in just one of the two
// lists would bind each name to the wrong function.
#define PARTICLE_MODULE_VALUE(Module, Name, access, Conversion, getter, setter) PARTICLE_FUNCTION(Module##_Set##Name) PARTICLE_FUNCTION(Module##_Get##Name)
#define PARTICLE_MODULE_VECTOR(Module, Name, access, Conversion, getter, setter) \
    PARTICLE_FUNCTION(Module##_INTERNAL_CALL_Set##Name) PARTICLE_FUNCTION(Module##_INTERNAL_CALL_Get##Name)
#define PARTICLE_MODULE_CURVE(Module, Name, access, curve) PARTICLE_FUNCTION(Module##_Set##Name) PARTICLE_FUNCTION(Module##_Get##Name)
#define PARTICLE_MODULE_GRADIENT(Module, Name, access, gradient) PARTICLE_FUNCTION(Module##_Set##Name) PARTICLE_FUNCTION(Module##_Get##Name)
#define PARTICLE_MODULE_OBJECT(Module, Name, access, Type, getter, setter) PARTICLE_FUNCTION(Module##_Set##Name) PARTICLE_FUNCTION(Module##_Get##Name)
// Get before set again, to stay level with the property names.
#define PARTICLE_SYSTEM_PROPERTY(name, CsType, Conversion, getter, setter) PARTICLE_FUNCTION(System_get_##name) PARTICLE_FUNCTION(System_set_##name)
#define PARTICLE_SYSTEM_READONLY(name, CsType, Conversion, getter) PARTICLE_FUNCTION(System_get_##name)
#define PARTICLE_SYSTEM_VALUE_PROPERTY(name, CsType, Type, getter, setter) \
    PARTICLE_FUNCTION(System_INTERNAL_get_##name) PARTICLE_FUNCTION(System_INTERNAL_set_##name)
#define PARTICLE_RENDERER_PROPERTY(name, CsType, Conversion, getter, setter) PARTICLE_FUNCTION(Renderer_get_##name) PARTICLE_FUNCTION(Renderer_set_##name)
#define PARTICLE_RENDERER_VALUE_PROPERTY(name, CsType, Type, getter, setter) \
    PARTICLE_FUNCTION(Renderer_INTERNAL_get_##name) PARTICLE_FUNCTION(Renderer_INTERNAL_set_##name)
// Pastes owner and name into the identifier of a function declared elsewhere. A misspelled row
// therefore fails to compile here instead of failing when the script calls it.
#define PARTICLE_CALL(Owner, Name, Result, NativeParameters, CsDeclaration, CsParameters) PARTICLE_FUNCTION(Owner##_##Name)
// Needs no terminator, because loops stop at the end of the names and never index past the last
// function.
const void* const kParticleSystemCallFunctions[] = {
#include "Runtime/ParticleSystem/ParticleSystemBindingTable.h"
};
// Compares only the counts, with the 1 standing for the closing nullptr: 10 calls give 11 name
// entries and 10 functions. A macro that adds a name without a function stops the build, but two
// entries in the wrong order still pass.
static_assert(std::size(kParticleSystemCallNames) == std::size(kParticleSystemCallFunctions) + 1, "one function for each name");

// The calls join the runtime's declared calls at start-up too, so that a runtime started before
// the modules load (or without them) has them.
struct ParticleSystemCallsDeclaration
{
    ParticleSystemCallsDeclaration()
    {
        // Stops at the null name, so i never goes beyond the last function. The names and function
        // pointers handed over live in static storage and stay valid for the whole run.
        for (size_t i = 0; kParticleSystemCallNames[i] != nullptr; ++i)
            ScriptingInternalCallRegistrar declared(kParticleSystemCallNames[i], kParticleSystemCallFunctions[i]);
    }
};

// Exists only so that its constructor runs during static initialisation. It must stay below both
// arrays, since objects within one source file are initialised in the order of their definition
// and the constructor reads both.
const ParticleSystemCallsDeclaration gParticleSystemCallsDeclaration;

#undef PARTICLE_MODULE_RECORD
#undef PARTICLE_NAME
#undef PARTICLE_FUNCTION
#undef RENDERER_BINDING
#undef SYSTEM_BINDING
}

// The lookup shared by module reads and writes. It does not wait for jobs, so a getter built on it
// can run while they are still working. Callers must handle a null result, which stands for a
// missing system.
ParticleSystem* ParticleSystemOfModuleCall(ScriptingObjectPtr system)
{
    return Scripting::NativeOf<ParticleSystem>(system);
}

// The first step of every generated module setter. It returns the system ready to be changed, and
// the caller stores its value and then calls ParticleSystemWrittenByScript.
ParticleSystem* ParticleSystemToWrite(ScriptingObjectPtr system)
{
    ParticleSystem* native = ParticleSystemOfModuleCall(system);
    // The wait takes no system, so it is not limited to the one being written. It is skipped when
    // there is nothing to write, and it must come before the caller's store, because the jobs may
    // be reading the same fields.
    if (native != nullptr)
        SyncParticleJobs();
    return native;
}

// The last step of a module write, called after the value is stored. Code that changes a module
// without going through the generated setters has to call it as well, or the system keeps its
// procedural state.
void ParticleSystemWrittenByScript(ParticleSystem& system)
{
    // The flag is only ever raised here, so several writes in a row have the same effect as one.
    system.GetState().proceduralInvalidated = true;
}

// Returns the static array itself, so the caller must not free it. It comes without a length and
// has to be walked up to the null entry.
const char* const* GetParticleSystemCallNames()
{
    return kParticleSystemCallNames;
}

// Registers from the same two arrays that the start-up declaration reads, so both routes give each
// name the same function. A row added to the table reaches both without a change here.
void RegisterParticleSystemBindings()
{
    RegisterInternalCallTable(kParticleSystemCallNames, kParticleSystemCallFunctions);
}
