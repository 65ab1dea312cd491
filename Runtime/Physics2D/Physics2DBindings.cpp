// The internal calls of the managed Collider2D, BoxCollider2D, CircleCollider2D,
// EdgeCollider2D, PolygonCollider2D and PhysicsMaterial2D. Main thread only.

#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Each of these lines defines a function named after its first two arguments, here
// Collider2D_get_isTrigger, and the table at the end refers to it by that name. The third argument
// is the native method behind it. A renamed member therefore has to change here, in the table's
// function and in the registered string. Members with the INTERNAL_ prefix use the VALUE forms.
SELF_GETTER(Collider2D, get_isTrigger, GetIsTrigger)
SELF_SETTER(Collider2D, set_isTrigger, SetIsTrigger)
SELF_GETTER(Collider2D, get_density, GetDensity)
SELF_SETTER(Collider2D, set_density, SetDensity)
SELF_VALUE_GETTER(Collider2D, INTERNAL_get_offset, GetOffset)
SELF_VALUE_SETTER(Collider2D, INTERNAL_set_offset, SetOffset)
SELF_GETTER(Collider2D, get_shapeCount, GetShapeCount)
SELF_GETTER(Collider2D, get_errorState, GetErrorState)

ScriptingObjectPtr Collider2D_get_attachedRigidbody(ScriptingObjectPtr self)
{
    // Declares the local collider from self. The last argument has the return type of the function
    // around it: nullptr here, false or 0 in the functions below.
    SELF_BINDING(Collider2D, collider, "get_attachedRigidbody", nullptr);
    // The script needs a managed object, so the native body is not returned directly but through
    // its wrapper. This step is why the getter is written out by hand.
    return Scripting::ScriptingWrapperFor(collider->GetAttachedRigidbody(true));
}

SELF_VALUE_GETTER(Collider2D, INTERNAL_get_bounds, GetBounds)

bool Collider2D_INTERNAL_CALL_OverlapPoint(ScriptingObjectPtr self, const Vector2f* point)
{
    SELF_BINDING(Collider2D, collider, "INTERNAL_CALL_OverlapPoint", false);
    // The point comes by address and is read at once, so the caller must pass a valid one.
    return collider->OverlapPoint(*point);
}

bool Collider2D_IsTouching(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    SELF_BINDING(Collider2D, collider, "IsTouching", false);
    // Two managed objects are involved, but only self goes through SELF_BINDING. The other is
    // turned into its native collider here and handed on just as NativeOf returns it.
    return collider->IsTouching(Scripting::NativeOf<Collider2D>(other));
}

bool Collider2D_IsTouchingLayers(ScriptingObjectPtr self, int layerMask)
{
    SELF_BINDING(Collider2D, collider, "IsTouchingLayers", false);
    // Scripts pass the mask as a signed int with one bit per layer. The cast keeps the bits: -1
    // becomes 0xFFFFFFFF, all 32 layers, and layer 31 alone, a negative int, becomes 0x80000000.
    return collider->IsTouchingLayers(uint32_t(layerMask));
}

// The size and radius belong to the derived colliders, so self is bound as that class and not as
// Collider2D.
SELF_VALUE_GETTER(BoxCollider2D, INTERNAL_get_size, GetSize)
SELF_VALUE_SETTER(BoxCollider2D, INTERNAL_set_size, SetSize)

SELF_GETTER(CircleCollider2D, get_radius, GetRadius)
SELF_SETTER(CircleCollider2D, set_radius, SetRadius)

SELF_GETTER(EdgeCollider2D, get_pointCount, GetPointCount)
SELF_GETTER(EdgeCollider2D, get_edgeCount, GetEdgeCount)

int PolygonCollider2D_get_pathCount(ScriptingObjectPtr self)
{
    SELF_BINDING(PolygonCollider2D, collider, "get_pathCount", 0);
    // The count is kept by the polygon and not by the collider, so a getter line naming a collider
    // method does not fit. Paths are numbered from 0, so the last one is this count less 1.
    return collider->GetPolygon().GetPathCount();
}

int PolygonCollider2D_GetTotalPointCount(ScriptingObjectPtr self)
{
    SELF_BINDING(PolygonCollider2D, collider, "GetTotalPointCount", 0);
    // Also asked of the polygon, and it covers the points of its paths together, while
    // get_pathCount gives the number of paths.
    return collider->GetPolygon().GetTotalPointCount();
}

// The material is no collider, but it is bound in the same way. These four names are the ones the
// binding name tests keep in their separate list of names bound elsewhere. Each function defined
// here is reached by scripts through its entry in the table below, so a new one needs both.
SELF_GETTER(PhysicsMaterial2D, get_friction, GetFriction)
SELF_SETTER(PhysicsMaterial2D, set_friction, SetFriction)
SELF_GETTER(PhysicsMaterial2D, get_bounciness, GetBounciness)
SELF_SETTER(PhysicsMaterial2D, set_bounciness, SetBounciness)

const ScriptingInternalCallRegistrar kPhysics2DCalls[] = {
    {"TolvaEngine.Collider2D::get_density", SCRIPTING_ICALL(Collider2D_get_density)},
    {"TolvaEngine.Collider2D::set_density", SCRIPTING_ICALL(Collider2D_set_density)},
    {"TolvaEngine.Collider2D::get_isTrigger", SCRIPTING_ICALL(Collider2D_get_isTrigger)},
    {"TolvaEngine.Collider2D::set_isTrigger", SCRIPTING_ICALL(Collider2D_set_isTrigger)},
    {"TolvaEngine.Collider2D::INTERNAL_get_offset", SCRIPTING_ICALL(Collider2D_INTERNAL_get_offset)},
    {"TolvaEngine.Collider2D::INTERNAL_set_offset", SCRIPTING_ICALL(Collider2D_INTERNAL_set_offset)},
    {"TolvaEngine.Collider2D::get_attachedRigidbody", SCRIPTING_ICALL(Collider2D_get_attachedRigidbody)},
    {"TolvaEngine.Collider2D::get_shapeCount", SCRIPTING_ICALL(Collider2D_get_shapeCount)},
    {"TolvaEngine.Collider2D::get_errorState", SCRIPTING_ICALL(Collider2D_get_errorState)},
    {"TolvaEngine.Collider2D::INTERNAL_get_bounds", SCRIPTING_ICALL(Collider2D_INTERNAL_get_bounds)},
    {"TolvaEngine.Collider2D::INTERNAL_CALL_OverlapPoint", SCRIPTING_ICALL(Collider2D_INTERNAL_CALL_OverlapPoint)},
    {"TolvaEngine.Collider2D::IsTouching", SCRIPTING_ICALL(Collider2D_IsTouching)},
    {"TolvaEngine.Collider2D::IsTouchingLayers", SCRIPTING_ICALL(Collider2D_IsTouchingLayers)},
    {"TolvaEngine.BoxCollider2D::INTERNAL_get_size", SCRIPTING_ICALL(BoxCollider2D_INTERNAL_get_size)},
    {"TolvaEngine.BoxCollider2D::INTERNAL_set_size", SCRIPTING_ICALL(BoxCollider2D_INTERNAL_set_size)},
    {"TolvaEngine.CircleCollider2D::get_radius", SCRIPTING_ICALL(CircleCollider2D_get_radius)},
    {"TolvaEngine.CircleCollider2D::set_radius", SCRIPTING_ICALL(CircleCollider2D_set_radius)},
    {"TolvaEngine.EdgeCollider2D::get_pointCount", SCRIPTING_ICALL(EdgeCollider2D_get_pointCount)},
    {"TolvaEngine.EdgeCollider2D::get_edgeCount", SCRIPTING_ICALL(EdgeCollider2D_get_edgeCount)},
    {"TolvaEngine.PolygonCollider2D::get_pathCount", SCRIPTING_ICALL(PolygonCollider2D_get_pathCount)},
    {"TolvaEngine.PolygonCollider2D::GetTotalPointCount", SCRIPTING_ICALL(PolygonCollider2D_GetTotalPointCount)},
    {"TolvaEngine.PhysicsMaterial2D::get_friction", SCRIPTING_ICALL(PhysicsMaterial2D_get_friction)},
    {"TolvaEngine.PhysicsMaterial2D::set_friction", SCRIPTING_ICALL(PhysicsMaterial2D_set_friction)},
    {"TolvaEngine.PhysicsMaterial2D::get_bounciness", SCRIPTING_ICALL(PhysicsMaterial2D_get_bounciness)},
    {"TolvaEngine.PhysicsMaterial2D::set_bounciness", SCRIPTING_ICALL(PhysicsMaterial2D_set_bounciness)},
};
}
