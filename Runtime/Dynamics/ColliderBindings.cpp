// The internal calls of the managed Collider, BoxCollider, SphereCollider, CapsuleCollider and
// MeshCollider.
// Main thread only.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cfloat>

namespace
{
// Carries managed property reads, writes and queries on colliders over to the native objects.
// One-line macros stamp out the plain accessors, and the functions written by hand cover the calls
// that do more than forward: material instancing, closest point and raycast. Each function is
// named class, underscore, managed name, and the table at the end pairs that function with its
// managed signature, so a new call needs both a function and a row. Structs such as bounds, centre
// and size use the VALUE macros and an INTERNAL_ name, while numbers, flags and object references
// use the plain ones. No state is kept here; it all lives in the colliders.
SELF_GETTER(Collider, get_enabled, GetEnabled)
SELF_SETTER(Collider, set_enabled, SetEnabled)
SELF_GETTER(Collider, get_isTrigger, GetIsTrigger)
SELF_SETTER(Collider, set_isTrigger, SetIsTrigger)
SELF_GETTER(Collider, get_contactOffset, GetContactOffset)
SELF_SETTER(Collider, set_contactOffset, SetContactOffset)
SELF_GETTER(Collider, get_sharedMaterial, GetMaterial)
SELF_SETTER(Collider, set_sharedMaterial, SetMaterial)
SELF_VALUE_GETTER(Collider, INTERNAL_get_bounds, GetBounds)

// The collider's own instance of its material, made and assigned on the first read.
ScriptingObjectPtr Collider_get_material(ScriptingObjectPtr self)
{
    // Declares the local collider that the rest of the function works on, so it has to come first.
    SELF_BINDING(Collider, collider, "get_material", nullptr);
    PhysicMaterial* material = collider->GetMaterial();
    // The collider is passed along as the one the instance is for. The result can be the very
    // pointer passed in, which is how the next test tells whether anything was made.
    PhysicMaterial* instance = PhysicMaterial::GetInstantiatedMaterial(material, collider);
    // Reading the property therefore has a side effect: once a new instance is assigned,
    // sharedMaterial returns that instance too. When the pointers match, the collider and its
    // shape are left untouched.
    if (instance != material)
        collider->SetMaterial(instance);
    return Scripting::ToManaged(instance);
}

// Assigns the given material itself and copies nothing, ending in the same SetMaterial as
// set_sharedMaterial. A separate instance comes about only through a later read of material.
void Collider_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    SELF_BINDING(Collider, collider, "set_material");
    // An empty reference is a valid value for SetMaterial: the shape then goes back to the kit's
    // default material.
    collider->SetMaterial(PPtr<PhysicMaterial>(Scripting::NativeOf<PhysicMaterial>(material)));
}

// Measures against the world box, not the shape's surface. A capsule along Z at (1, 2, 3) with
// height 3 ends at z = 4.5, so the point (1, 2, 10) gives (1, 2, 4.5). An unbuilt collider has a
// box of zero size and answers with its own position.
void Collider_INTERNAL_CALL_ClosestPointOnBounds(ScriptingObjectPtr self, const Vector3f* position, Vector3f* closest)
{
    SELF_BINDING(Collider, collider, "ClosestPointOnBounds");
    // ClosestPointOnBounds also reports the squared distance, 30.25 in that example; this call has
    // no output for it, so the value is dropped.
    float squaredDistance = 0.0f;
    collider->ClosestPointOnBounds(*position, *closest, squaredDistance);
}

// The hit's values go out one by one; the managed side adds the collider.
uint8_t Collider_Internal_Raycast(ScriptingObjectPtr self, const Ray* ray, float maxDistance, Vector3f* point, Vector3f* normal,
                                  float* distance, int* faceID, Vector2f* uv)
{
    SELF_BINDING(Collider, collider, "Internal_Raycast", 0);
    KitRaycastHit hit;
    // On a miss the five outputs stay unwritten, so the caller must test the result before reading
    // them. A miss includes an unbuilt collider, a hit at distance 0 and a face beyond
    // maxDistance: a face 9 away is not found with a limit of 8.
    if (!collider->Raycast(*ray, maxDistance, hit))
        return 0;
    *point = hit.position;
    *normal = hit.normal;
    *distance = hit.distance;
    *faceID = int(hit.faceIndex);
    *uv = Vector2f(hit.u, hit.v);
    return 1;
}

// The setters may adjust what they are given, so a getter need not return the value just set: a
// capsule direction of 7 is stored as 2, and -4 as 0.
SELF_VALUE_GETTER(BoxCollider, INTERNAL_get_center, GetCenter)
SELF_VALUE_SETTER(BoxCollider, INTERNAL_set_center, SetCenter)
SELF_VALUE_GETTER(BoxCollider, INTERNAL_get_size, GetSize)
SELF_VALUE_SETTER(BoxCollider, INTERNAL_set_size, SetSize)
SELF_VALUE_GETTER(SphereCollider, INTERNAL_get_center, GetCenter)
SELF_VALUE_SETTER(SphereCollider, INTERNAL_set_center, SetCenter)
SELF_GETTER(SphereCollider, get_radius, GetRadius)
SELF_SETTER(SphereCollider, set_radius, SetRadius)

SELF_VALUE_GETTER(CapsuleCollider, INTERNAL_get_center, GetCenter)
SELF_VALUE_SETTER(CapsuleCollider, INTERNAL_set_center, SetCenter)
SELF_GETTER(CapsuleCollider, get_radius, GetRadius)
SELF_SETTER(CapsuleCollider, set_radius, SetRadius)
SELF_GETTER(CapsuleCollider, get_height, GetHeight)
SELF_SETTER(CapsuleCollider, set_height, SetHeight)
SELF_GETTER(CapsuleCollider, get_direction, GetDirection)
SELF_SETTER(CapsuleCollider, set_direction, SetDirection)

SELF_GETTER(MeshCollider, get_sharedMesh, GetSharedMesh)
SELF_SETTER(MeshCollider, set_sharedMesh, SetSharedMesh)
SELF_GETTER(MeshCollider, get_convex, GetConvex)
SELF_SETTER(MeshCollider, set_convex, SetConvex)

const ScriptingInternalCallRegistrar kColliderCalls[] = {
    {"TolvaEngine.Collider::get_enabled", SCRIPTING_ICALL(Collider_get_enabled)},
    {"TolvaEngine.Collider::set_enabled", SCRIPTING_ICALL(Collider_set_enabled)},
    {"TolvaEngine.Collider::get_isTrigger", SCRIPTING_ICALL(Collider_get_isTrigger)},
    {"TolvaEngine.Collider::set_isTrigger", SCRIPTING_ICALL(Collider_set_isTrigger)},
    {"TolvaEngine.Collider::get_contactOffset", SCRIPTING_ICALL(Collider_get_contactOffset)},
    {"TolvaEngine.Collider::set_contactOffset", SCRIPTING_ICALL(Collider_set_contactOffset)},
    {"TolvaEngine.Collider::get_material", SCRIPTING_ICALL(Collider_get_material)},
    {"TolvaEngine.Collider::set_material", SCRIPTING_ICALL(Collider_set_material)},
    {"TolvaEngine.Collider::get_sharedMaterial", SCRIPTING_ICALL(Collider_get_sharedMaterial)},
    {"TolvaEngine.Collider::set_sharedMaterial", SCRIPTING_ICALL(Collider_set_sharedMaterial)},
    {"TolvaEngine.Collider::INTERNAL_get_bounds", SCRIPTING_ICALL(Collider_INTERNAL_get_bounds)},
    {"TolvaEngine.Collider::INTERNAL_CALL_ClosestPointOnBounds", SCRIPTING_ICALL(Collider_INTERNAL_CALL_ClosestPointOnBounds)},
    {"TolvaEngine.Collider::Internal_Raycast", SCRIPTING_ICALL(Collider_Internal_Raycast)},
    {"TolvaEngine.BoxCollider::INTERNAL_get_center", SCRIPTING_ICALL(BoxCollider_INTERNAL_get_center)},
    {"TolvaEngine.BoxCollider::INTERNAL_set_center", SCRIPTING_ICALL(BoxCollider_INTERNAL_set_center)},
    {"TolvaEngine.BoxCollider::INTERNAL_get_size", SCRIPTING_ICALL(BoxCollider_INTERNAL_get_size)},
    {"TolvaEngine.BoxCollider::INTERNAL_set_size", SCRIPTING_ICALL(BoxCollider_INTERNAL_set_size)},
    {"TolvaEngine.SphereCollider::INTERNAL_get_center", SCRIPTING_ICALL(SphereCollider_INTERNAL_get_center)},
    {"TolvaEngine.SphereCollider::INTERNAL_set_center", SCRIPTING_ICALL(SphereCollider_INTERNAL_set_center)},
    {"TolvaEngine.SphereCollider::get_radius", SCRIPTING_ICALL(SphereCollider_get_radius)},
    {"TolvaEngine.SphereCollider::set_radius", SCRIPTING_ICALL(SphereCollider_set_radius)},
    {"TolvaEngine.CapsuleCollider::INTERNAL_get_center", SCRIPTING_ICALL(CapsuleCollider_INTERNAL_get_center)},
    {"TolvaEngine.CapsuleCollider::INTERNAL_set_center", SCRIPTING_ICALL(CapsuleCollider_INTERNAL_set_center)},
    {"TolvaEngine.CapsuleCollider::get_radius", SCRIPTING_ICALL(CapsuleCollider_get_radius)},
    {"TolvaEngine.CapsuleCollider::set_radius", SCRIPTING_ICALL(CapsuleCollider_set_radius)},
    {"TolvaEngine.CapsuleCollider::get_height", SCRIPTING_ICALL(CapsuleCollider_get_height)},
    {"TolvaEngine.CapsuleCollider::set_height", SCRIPTING_ICALL(CapsuleCollider_set_height)},
    {"TolvaEngine.CapsuleCollider::get_direction", SCRIPTING_ICALL(CapsuleCollider_get_direction)},
    {"TolvaEngine.CapsuleCollider::set_direction", SCRIPTING_ICALL(CapsuleCollider_set_direction)},
    {"TolvaEngine.MeshCollider::get_sharedMesh", SCRIPTING_ICALL(MeshCollider_get_sharedMesh)},
    {"TolvaEngine.MeshCollider::set_sharedMesh", SCRIPTING_ICALL(MeshCollider_set_sharedMesh)},
    {"TolvaEngine.MeshCollider::get_convex", SCRIPTING_ICALL(MeshCollider_get_convex)},
    {"TolvaEngine.MeshCollider::set_convex", SCRIPTING_ICALL(MeshCollider_set_convex)},
};
}
