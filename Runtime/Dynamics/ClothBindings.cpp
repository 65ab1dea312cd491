// The internal calls of the managed Cloth: its settings, its particles as they were last simulated,
// its skinning coefficients (exactly one per vertex) and its sphere and capsule colliders.
// Main thread only.

#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>
#include <vector>

namespace
{
using Tolva::Cloth;

// Each macro line defines a function named Cloth_ plus the second argument, the name the table at
// the end refers to, around the engine method in the third. No ranges are checked here, the engine
// setters do that: a script that sets damping to 1.5 gets an error in the log and reads back 1.
SELF_GETTER(Cloth, get_sleepThreshold, GetSleepThreshold)
SELF_SETTER(Cloth, set_sleepThreshold, SetSleepThreshold)
SELF_GETTER(Cloth, get_bendingStiffness, GetBendingStiffness)
SELF_SETTER(Cloth, set_bendingStiffness, SetBendingStiffness)
SELF_GETTER(Cloth, get_stretchingStiffness, GetStretchingStiffness)
SELF_SETTER(Cloth, set_stretchingStiffness, SetStretchingStiffness)
SELF_GETTER(Cloth, get_damping, GetDamping)
SELF_SETTER(Cloth, set_damping, SetDamping)
SELF_GETTER(Cloth, get_friction, GetFriction)
SELF_SETTER(Cloth, set_friction, SetFriction)
SELF_GETTER(Cloth, get_collisionMassScale, GetCollisionMassScale)
SELF_SETTER(Cloth, set_collisionMassScale, SetCollisionMassScale)
SELF_GETTER(Cloth, get_worldVelocityScale, GetWorldVelocityScale)
SELF_SETTER(Cloth, set_worldVelocityScale, SetWorldVelocityScale)
SELF_GETTER(Cloth, get_worldAccelerationScale, GetWorldAccelerationScale)
SELF_SETTER(Cloth, set_worldAccelerationScale, SetWorldAccelerationScale)
SELF_VALUE_GETTER(Cloth, INTERNAL_get_externalAcceleration, GetExternalAcceleration)
SELF_VALUE_SETTER(Cloth, INTERNAL_set_externalAcceleration, SetExternalAcceleration)
SELF_VALUE_GETTER(Cloth, INTERNAL_get_randomAcceleration, GetRandomAcceleration)
SELF_VALUE_SETTER(Cloth, INTERNAL_set_randomAcceleration, SetRandomAcceleration)
SELF_GETTER(Cloth, get_useGravity, GetUseGravity)
SELF_SETTER(Cloth, set_useGravity, SetUseGravity)
SELF_GETTER(Cloth, get_useContinuousCollision, GetUseContinuousCollision)
SELF_SETTER(Cloth, set_useContinuousCollision, SetUseContinuousCollision)
SELF_GETTER(Cloth, get_useVirtualParticles, GetUseVirtualParticles)
SELF_SETTER(Cloth, set_useVirtualParticles, SetUseVirtualParticles)
SELF_GETTER(Cloth, get_enabled, GetEnabled)
SELF_SETTER(Cloth, set_enabled, SetEnabled)
SELF_GETTER(Cloth, get_solverFrequency, GetSolverFrequency)
SELF_CALL(Cloth, INTERNAL_CALL_ClearTransformMotion, ClearTransformMotion)

// A negative frequency is refused as 0 is (the setter's error, then 1).
void Cloth_set_solverFrequency(ScriptingObjectPtr self, int frequency)
{
    SELF_BINDING(Cloth, cloth, "set_solverFrequency");
    // A plain cast would turn -5 into 4294967291 and pass the setter's check for 0, so negatives
    // are folded to 0 first.
    cloth->SetSolverFrequency(frequency > 0 ? uint32_t(frequency) : 0u);
}

void Cloth_SetEnabledFading(ScriptingObjectPtr self, uint8_t enabled, float interpolationTime)
{
    // The managed bool arrives as one byte, and any nonzero value counts as true.
    SELF_BINDING(Cloth, cloth, "SetEnabledFading");
    cloth->SetEnabledFading(enabled != 0, interpolationTime);
}

// Self-collision is not simulated: it reads false and setting it does nothing.
uint8_t Cloth_get_selfCollision(ScriptingObjectPtr self)
{
    // The cloth is not used, but self still goes through the same binding step as in the other
    // calls.
    SELF_BINDING(Cloth, cloth, "get_selfCollision", 0);
    return 0;
}

void Cloth_set_selfCollision(ScriptingObjectPtr self, uint8_t)
{
    SELF_BINDING(Cloth, cloth, "set_selfCollision");
}

ScriptingArrayPtr NewVector3Array(const std::vector<Vector3f>& values, int count)
{
    // All or nothing: a count that is 0, negative or larger than the vector gives an empty array,
    // never a partial one. With 200 positions stored, a count of 200 copies them all and a count
    // of 300 copies none. After Cleanup the count is 0, so positions left in the vector are not
    // shown.
    const size_t length = count > 0 && size_t(count) <= values.size() ? size_t(count) : 0;
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().vector3, sizeof(Vector3f), length);
    // An empty array has no element 0 to point at, and the allocation may have failed. A raw copy
    // will do because Vector3f holds no managed references.
    if (array != nullptr && length > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector3f)), values.data(), length * sizeof(Vector3f));
    return array;
}

ScriptingArrayPtr Cloth_get_vertices(ScriptingObjectPtr self)
{
    // The last macro argument is what the function returns when self yields no cloth; void
    // functions leave it out.
    SELF_BINDING(Cloth, cloth, "get_vertices", nullptr);
    // The script gets a copy, so writing to its elements doesn't move the cloth. The length is the
    // particle count, which need not be the vertex count of the mesh.
    return NewVector3Array(cloth->GetParticlePositions(), cloth->GetParticleCount());
}

ScriptingArrayPtr Cloth_get_normals(ScriptingObjectPtr self)
{
    SELF_BINDING(Cloth, cloth, "get_normals", nullptr);
    return NewVector3Array(cloth->GetParticleNormals(), cloth->GetParticleCount());
}

// The managed ClothSkinningCoefficient has the engine record's two floats; null when the class
// is missing or laid out otherwise.
ScriptingClassPtr CoefficientClass()
{
    ScriptingClassPtr klass = GetRequiredScriptingClass("TolvaEngine.dll", "TolvaEngine", "ClothSkinningCoefficient");
    // Guards the raw copies in both directions: with a size other than the record's 8 bytes they
    // would run over or shift the elements. Only the size is compared, so the order of the two
    // floats, maxDistance first, has to be kept the same on the managed side by hand.
    return klass != nullptr && size_t(scripting_class_array_element_size(klass)) == sizeof(ClothConstrainCoefficients) ? klass : nullptr;
}

ScriptingArrayPtr Cloth_get_coefficients(ScriptingObjectPtr self)
{
    SELF_BINDING(Cloth, cloth, "get_coefficients", nullptr);
    ScriptingClassPtr klass = CoefficientClass();
    if (klass == nullptr)
        return nullptr;
    // These are the stored records, one per particle once the cloth is built, and not values read
    // from the kit cloth.
    const std::vector<ClothConstrainCoefficients>& coefficients = cloth->GetCoefficients();
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(ClothConstrainCoefficients), coefficients.size());
    if (array != nullptr && !coefficients.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(ClothConstrainCoefficients)), coefficients.data(),
                    coefficients.size() * sizeof(ClothConstrainCoefficients));
    return array;
}

// Exactly one coefficient per vertex; any other length is refused and changes nothing.
void Cloth_set_coefficients(ScriptingObjectPtr self, ScriptingArrayPtr coefficients)
{
    SELF_BINDING(Cloth, cloth, "set_coefficients");
    // Tested before the length is read, so that null raises its own exception and isn't taken for
    // an empty array.
    if (coefficients == nullptr)
    {
        Scripting::RaiseNullException("coefficients array is null");
        return;
    }
    const size_t length = scripting_array_length_safe(coefficients);
    // SetCoefficients tests the count too, but only logs. Testing here gives the script an
    // exception it can catch, and the stored records stay as they were.
    if (length != cloth->GetCoefficients().size())
    {
        Scripting::RaiseArgumentException("Number of coefficients must match number of vertices!");
        return;
    }
    // At length 0 the cloth holds no records either, as the lengths were just found equal, so
    // there is nothing to copy and no element 0 to take the address of.
    if (length == 0 || CoefficientClass() == nullptr)
        return;
    // The pointer leads straight into the managed array. SetCoefficients copies the records before
    // it returns, so nothing keeps the pointer after the call.
    cloth->SetCoefficients(static_cast<const ClothConstrainCoefficients*>(
                               scripting_array_element_ptr(coefficients, 0, sizeof(ClothConstrainCoefficients))),
                           length);
}

ScriptingArrayPtr Cloth_get_capsuleColliders(ScriptingObjectPtr self)
{
    SELF_BINDING(Cloth, cloth, "get_capsuleColliders", nullptr);
    // One wrapper is pushed per stored entry, in order, so index i in the script's array is entry
    // i of the cloth's list.
    std::vector<ScriptingObjectPtr> wrappers;
    for (const PPtr<CapsuleCollider>& collider : cloth->GetCapsuleColliders())
        wrappers.push_back(Scripting::ScriptingWrapperFor(static_cast<CapsuleCollider*>(collider)));
    return Scripting::CreateScriptingArrayFromPointers(wrappers.data(), wrappers.size(),
                                                       ClassIDToScriptingClass(CapsuleCollider::GetClassIDStatic()));
}

// A null element or a destroyed collider is kept as an empty entry.
void Cloth_set_capsuleColliders(ScriptingObjectPtr self, ScriptingArrayPtr colliders)
{
    SELF_BINDING(Cloth, cloth, "set_capsuleColliders");
    if (colliders == nullptr)
    {
        Scripting::RaiseNullException("capsuleColliders array is null");
        return;
    }
    // The list is completed first and handed over once, so SetupColliders runs a single time and
    // not for each collider. It replaces the old list as a whole; an empty array therefore removes
    // all capsules, and duplicates are kept.
    std::vector<PPtr<CapsuleCollider>> list;
    const size_t length = scripting_array_length_safe(colliders);
    list.reserve(length);
    for (size_t i = 0; i < length; ++i)
        list.push_back(PPtr<CapsuleCollider>(Scripting::NativeOf<CapsuleCollider>(Scripting::GetScriptingArrayElement(colliders, i))));
    cloth->SetCapsuleColliders(list);
}

// Where the managed ClothSphereColliderPair keeps its two references.
struct PairLayout
{
    ScriptingClassPtr klass = nullptr;
    // Both offsets count from the start of an array element, and size is the step from one element
    // to the next.
    size_t size = 0, first = 0, second = 0;
};

// The offsets are found by field name on each call instead of through a matching native struct. If
// the class or either field isn't found the result is false; the getter then returns null and the
// setter leaves the cloth's spheres as they are. Renaming m_First or m_Second on the managed side
// has to be followed here.
bool GetPairLayout(PairLayout& layout)
{
    layout.klass = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", "ClothSphereColliderPair");
    if (layout.klass == nullptr)
        return false;
    layout.size = size_t(scripting_class_array_element_size(layout.klass));
    return Scripting::GetValueFieldOffset(layout.klass, "m_First", layout.first) &&
           Scripting::GetValueFieldOffset(layout.klass, "m_Second", layout.second);
}

SphereCollider* SphereAt(const char* element, size_t offset)
{
    ScriptingObjectPtr wrapper;
    // The element is a value type known only by its offsets, so the reference is copied out as
    // bytes and not through a typed pointer.
    std::memcpy(&wrapper, element + offset, sizeof(wrapper));
    return Scripting::NativeOf<SphereCollider>(wrapper);
}

void StoreSphere(char* element, size_t offset, SphereCollider* sphere)
{
    ScriptingObjectPtr wrapper = sphere != nullptr ? Scripting::ScriptingWrapperFor(sphere) : nullptr;
    // A reference written into managed memory has to go through the write barrier. With a plain
    // store or memcpy the garbage collector could miss the new reference and free or move the
    // wrapper while the array still points to it.
    mono_gc_wbarrier_generic_store(element + offset, reinterpret_cast<MonoObject*>(wrapper));
}

ScriptingArrayPtr Cloth_get_sphereColliders(ScriptingObjectPtr self)
{
    SELF_BINDING(Cloth, cloth, "get_sphereColliders", nullptr);
    PairLayout layout;
    if (!GetPairLayout(layout))
        return nullptr;
    const std::vector<Cloth::SpherePair>& pairs = cloth->GetSphereColliders();
    ScriptingArrayPtr array = scripting_array_new(layout.klass, layout.size, pairs.size());
    // The null test sits in the loop condition, so a failed allocation skips the loop and is
    // returned as null. Each pair fills one element, and a side without a collider is stored as a
    // null reference: a pair with only a first sphere comes back with m_Second null.
    for (size_t i = 0; array != nullptr && i < pairs.size(); ++i)
    {
        char* element = static_cast<char*>(scripting_array_element_ptr(array, i, layout.size));
        StoreSphere(element, layout.first, static_cast<SphereCollider*>(pairs[i].first));
        StoreSphere(element, layout.second, static_cast<SphereCollider*>(pairs[i].second));
    }
    return array;
}

void Cloth_set_sphereColliders(ScriptingObjectPtr self, ScriptingArrayPtr colliders)
{
    SELF_BINDING(Cloth, cloth, "set_sphereColliders");
    if (colliders == nullptr)
    {
        Scripting::RaiseNullException("sphereColliders array is null");
        return;
    }
    PairLayout layout;
    // Leaves before anything is changed, since without the offsets the elements can't be read.
    if (!GetPairLayout(layout))
        return;
    std::vector<Cloth::SpherePair> pairs;
    const size_t length = scripting_array_length_safe(colliders);
    pairs.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        // Steps by the managed element size. With a size of 16 and offsets 0 and 8, the second
        // sphere of element 2 is read at byte 2 * 16 + 8 = 40.
        const char* element = static_cast<const char*>(scripting_array_element_ptr(colliders, i, layout.size));
        // First and second keep their places, and a pair is added even if one side is empty, so
        // the indices match the script's array.
        pairs.emplace_back(PPtr<SphereCollider>(SphereAt(element, layout.first)), PPtr<SphereCollider>(SphereAt(element, layout.second)));
    }
    // Handed over in one call for the same reason as the capsules: each call runs SetupColliders.
    cloth->SetSphereColliders(pairs);
}

// Binds each managed method, written as namespace.class::method, to its native function. The name
// is matched as text, so a misspelt one shows up only when a script makes the call, not when this
// is built. A new call needs both a function above and a row here, and its parameters must agree
// with the managed declaration: bools as bytes, arrays and objects as references.
const ScriptingInternalCallRegistrar kClothCalls[] = {
    {"TolvaEngine.Cloth::get_sleepThreshold", SCRIPTING_ICALL(Cloth_get_sleepThreshold)},
    {"TolvaEngine.Cloth::set_sleepThreshold", SCRIPTING_ICALL(Cloth_set_sleepThreshold)},
    {"TolvaEngine.Cloth::get_bendingStiffness", SCRIPTING_ICALL(Cloth_get_bendingStiffness)},
    {"TolvaEngine.Cloth::set_bendingStiffness", SCRIPTING_ICALL(Cloth_set_bendingStiffness)},
    {"TolvaEngine.Cloth::get_stretchingStiffness", SCRIPTING_ICALL(Cloth_get_stretchingStiffness)},
    {"TolvaEngine.Cloth::set_stretchingStiffness", SCRIPTING_ICALL(Cloth_set_stretchingStiffness)},
    {"TolvaEngine.Cloth::get_damping", SCRIPTING_ICALL(Cloth_get_damping)},
    {"TolvaEngine.Cloth::set_damping", SCRIPTING_ICALL(Cloth_set_damping)},
    {"TolvaEngine.Cloth::get_friction", SCRIPTING_ICALL(Cloth_get_friction)},
    {"TolvaEngine.Cloth::set_friction", SCRIPTING_ICALL(Cloth_set_friction)},
    {"TolvaEngine.Cloth::get_collisionMassScale", SCRIPTING_ICALL(Cloth_get_collisionMassScale)},
    {"TolvaEngine.Cloth::set_collisionMassScale", SCRIPTING_ICALL(Cloth_set_collisionMassScale)},
    {"TolvaEngine.Cloth::get_worldVelocityScale", SCRIPTING_ICALL(Cloth_get_worldVelocityScale)},
    {"TolvaEngine.Cloth::set_worldVelocityScale", SCRIPTING_ICALL(Cloth_set_worldVelocityScale)},
    {"TolvaEngine.Cloth::get_worldAccelerationScale", SCRIPTING_ICALL(Cloth_get_worldAccelerationScale)},
    {"TolvaEngine.Cloth::set_worldAccelerationScale", SCRIPTING_ICALL(Cloth_set_worldAccelerationScale)},
    {"TolvaEngine.Cloth::INTERNAL_get_externalAcceleration", SCRIPTING_ICALL(Cloth_INTERNAL_get_externalAcceleration)},
    {"TolvaEngine.Cloth::INTERNAL_set_externalAcceleration", SCRIPTING_ICALL(Cloth_INTERNAL_set_externalAcceleration)},
    {"TolvaEngine.Cloth::INTERNAL_get_randomAcceleration", SCRIPTING_ICALL(Cloth_INTERNAL_get_randomAcceleration)},
    {"TolvaEngine.Cloth::INTERNAL_set_randomAcceleration", SCRIPTING_ICALL(Cloth_INTERNAL_set_randomAcceleration)},
    {"TolvaEngine.Cloth::get_useGravity", SCRIPTING_ICALL(Cloth_get_useGravity)},
    {"TolvaEngine.Cloth::set_useGravity", SCRIPTING_ICALL(Cloth_set_useGravity)},
    {"TolvaEngine.Cloth::get_useContinuousCollision", SCRIPTING_ICALL(Cloth_get_useContinuousCollision)},
    {"TolvaEngine.Cloth::set_useContinuousCollision", SCRIPTING_ICALL(Cloth_set_useContinuousCollision)},
    {"TolvaEngine.Cloth::get_useVirtualParticles", SCRIPTING_ICALL(Cloth_get_useVirtualParticles)},
    {"TolvaEngine.Cloth::set_useVirtualParticles", SCRIPTING_ICALL(Cloth_set_useVirtualParticles)},
    {"TolvaEngine.Cloth::get_enabled", SCRIPTING_ICALL(Cloth_get_enabled)},
    {"TolvaEngine.Cloth::set_enabled", SCRIPTING_ICALL(Cloth_set_enabled)},
    {"TolvaEngine.Cloth::get_solverFrequency", SCRIPTING_ICALL(Cloth_get_solverFrequency)},
    {"TolvaEngine.Cloth::set_solverFrequency", SCRIPTING_ICALL(Cloth_set_solverFrequency)},
    {"TolvaEngine.Cloth::get_vertices", SCRIPTING_ICALL(Cloth_get_vertices)},
    {"TolvaEngine.Cloth::get_normals", SCRIPTING_ICALL(Cloth_get_normals)},
    {"TolvaEngine.Cloth::get_coefficients", SCRIPTING_ICALL(Cloth_get_coefficients)},
    {"TolvaEngine.Cloth::set_coefficients", SCRIPTING_ICALL(Cloth_set_coefficients)},
    {"TolvaEngine.Cloth::get_capsuleColliders", SCRIPTING_ICALL(Cloth_get_capsuleColliders)},
    {"TolvaEngine.Cloth::set_capsuleColliders", SCRIPTING_ICALL(Cloth_set_capsuleColliders)},
    {"TolvaEngine.Cloth::get_sphereColliders", SCRIPTING_ICALL(Cloth_get_sphereColliders)},
    {"TolvaEngine.Cloth::set_sphereColliders", SCRIPTING_ICALL(Cloth_set_sphereColliders)},
    {"TolvaEngine.Cloth::SetEnabledFading", SCRIPTING_ICALL(Cloth_SetEnabledFading)},
    {"TolvaEngine.Cloth::INTERNAL_CALL_ClearTransformMotion", SCRIPTING_ICALL(Cloth_INTERNAL_CALL_ClearTransformMotion)},
    {"TolvaEngine.Cloth::get_selfCollision", SCRIPTING_ICALL(Cloth_get_selfCollision)},
    {"TolvaEngine.Cloth::set_selfCollision", SCRIPTING_ICALL(Cloth_set_selfCollision)},
};
}
