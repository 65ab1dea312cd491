// The internal calls of the managed Collider2D, BoxCollider2D, CircleCollider2D,
// EdgeCollider2D, PolygonCollider2D and PhysicsMaterial2D. Points cross as managed Vector2
// arrays, a null array read as empty. Main thread only.

#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DBindingTables.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

namespace
{
// The points of a managed Vector2 array, read in place; none for a null array.
struct ManagedPoints
{
    // Borrowed from the managed array, not owned: null exactly when count is 0, and to be used
    // before the call returns. A setter that keeps the points has to copy them.
    const Vector2f* data;
    // In points, not bytes or floats.
    size_t count;
};

// Lets the setters treat a null array and an empty one alike: both come out as null data with
// count 0, so the callers need no test of their own.
ManagedPoints PointsOf(ScriptingArrayPtr array)
{
    const size_t count = scripting_array_length_safe(array);
    // The address of element 0 is asked for only when there is one; an empty array has no first
    // element to point at.
    return ManagedPoints{count != 0 ? static_cast<const Vector2f*>(scripting_array_element_ptr(array, 0, sizeof(Vector2f))) : nullptr, count};
}

// A new managed Vector2 array holding a copy of the points.
ScriptingArrayPtr NewPointArray(const Vector2f* points, size_t count)
{
    // The result is a fresh array on each call, so a script that writes into it changes nothing in
    // the collider until it hands the array back through a setter.
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().vector2, sizeof(Vector2f), count);
    // The block copy relies on the managed Vector2 having the same layout as Vector2f: 3 points
    // are copied as 3 * sizeof(Vector2f) bytes. If no array could be made, null goes back to the
    // caller.
    if (array != nullptr && count != 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Vector2f)), points, count * sizeof(Vector2f));
    return array;
}

// Each of these lines has to define a function named Class_name, here Collider2D_get_density,
// since the table at the end pastes that name together. The VALUE forms serve the members that are
// structs, such as the offset and the bounds.
SELF_GETTER(Collider2D, get_density, GetDensity)
SELF_SETTER(Collider2D, set_density, SetDensity)
SELF_GETTER(Collider2D, get_isTrigger, GetIsTrigger)
SELF_SETTER(Collider2D, set_isTrigger, SetIsTrigger)
SELF_GETTER(Collider2D, get_usedByEffector, GetUsedByEffector)
SELF_SETTER(Collider2D, set_usedByEffector, SetUsedByEffector)
SELF_VALUE_GETTER(Collider2D, INTERNAL_get_offset, GetOffset)
SELF_VALUE_SETTER(Collider2D, INTERNAL_set_offset, SetOffset)
SELF_GETTER(Collider2D, get_shapeCount, GetShapeCount)
SELF_GETTER(Collider2D, get_errorState, GetErrorState)
SELF_GETTER(Collider2D, get_sharedMaterial, GetMaterial)
SELF_SETTER(Collider2D, set_sharedMaterial, SetMaterial)

ScriptingObjectPtr Collider2D_get_attachedRigidbody(ScriptingObjectPtr self)
{
    // The code after SELF_BINDING uses collider without a null test, so it depends on the macro
    // having left the function when there is none; the last argument is the result in that case.
    SELF_BINDING(Collider2D, collider, "get_attachedRigidbody", nullptr);
    // With the search on, a collider without fixtures, such as a disabled one, still reports the
    // rigid body of its game object or nearest ancestor.
    return Scripting::ScriptingWrapperFor(collider->GetAttachedRigidbody(true));
}

SELF_VALUE_GETTER(Collider2D, INTERNAL_get_bounds, GetBounds)

bool Collider2D_INTERNAL_CALL_OverlapPoint(ScriptingObjectPtr self, const Vector2f* point)
{
    SELF_BINDING(Collider2D, collider, "INTERNAL_CALL_OverlapPoint", false);
    // A collider that is inactive or has no shapes answers false, so no state is tested here
    // first.
    return collider->OverlapPoint(*point);
}

bool Collider2D_IsTouching(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    SELF_BINDING(Collider2D, collider, "IsTouching", false);
    // No check of other is needed: IsTouching answers false for a null collider and for the
    // collider itself.
    return collider->IsTouching(Scripting::NativeOf<Collider2D>(other));
}

bool Collider2D_IsTouchingLayers(ScriptingObjectPtr self, int layerMask)
{
    SELF_BINDING(Collider2D, collider, "IsTouchingLayers", false);
    // The managed mask is a signed int. The cast keeps its bits, so -1 becomes 0xFFFFFFFF, every
    // layer, and a mask with layer 31 set, which is negative as an int, still selects that layer.
    return collider->IsTouchingLayers(uint32_t(layerMask));
}

SELF_VALUE_GETTER(BoxCollider2D, INTERNAL_get_size, GetSize)
SELF_VALUE_SETTER(BoxCollider2D, INTERNAL_set_size, SetSize)

SELF_GETTER(CircleCollider2D, get_radius, GetRadius)
SELF_SETTER(CircleCollider2D, set_radius, SetRadius)

void EdgeCollider2D_Reset(ScriptingObjectPtr self)
{
    SELF_BINDING(EdgeCollider2D, collider, "Reset");
    collider->Reset();
}

SELF_GETTER(EdgeCollider2D, get_edgeCount, GetEdgeCount)
SELF_GETTER(EdgeCollider2D, get_pointCount, GetPointCount)

ScriptingArrayPtr EdgeCollider2D_get_points(ScriptingObjectPtr self)
{
    SELF_BINDING(EdgeCollider2D, collider, "get_points", nullptr);
    return NewPointArray(collider->GetPoints().data(), collider->GetPoints().size());
}

void EdgeCollider2D_set_points(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    // The steps of SELF_BINDING are written out in the setters that take an array: thread check
    // first, then the arguments, then the lookup of self, with a silent return when there is no
    // collider.
    SCRIPTINGAPI_THREAD_CHECK("set_points");
    const ManagedPoints given = PointsOf(points);
    EdgeCollider2D* collider = Scripting::SelfOf<EdgeCollider2D>(self);
    if (collider == nullptr)
        return;
    // SetPoints judges the points, an empty set included, and its false result is turned into a
    // logged error, not an exception.
    if (!collider->SetPoints(given.data, given.count))
        ErrorString("Invalid points assigned to 2D edge collider.");
}

ScriptingArrayPtr PolygonCollider2D_get_points(ScriptingObjectPtr self)
{
    SELF_BINDING(PolygonCollider2D, collider, "get_points", nullptr);
    const Polygon2D& polygon = collider->GetPolygon();
    return NewPointArray(polygon.GetPoints(), size_t(polygon.GetPointCount()));
}

void PolygonCollider2D_set_points(ScriptingObjectPtr self, ScriptingArrayPtr points)
{
    SCRIPTINGAPI_THREAD_CHECK("set_points");
    const ManagedPoints given = PointsOf(points);
    PolygonCollider2D* collider = Scripting::SelfOf<PolygonCollider2D>(self);
    if (collider != nullptr)
        collider->SetPoints(given.data, int(given.count));
}

ScriptingArrayPtr PolygonCollider2D_GetPath(ScriptingObjectPtr self, int index)
{
    SELF_BINDING(PolygonCollider2D, collider, "GetPath", nullptr);
    const Polygon2D& polygon = collider->GetPolygon();
    // Two tests split the bad indices by message. With 2 paths, index 2 stops here, while -1
    // passes this test and is caught by the next. Both must come before GetPath, which is given
    // the index as it stands.
    if (index >= polygon.GetPathCount())
    {
        Scripting::RaiseArgumentException("Path %d does not exist.", index);
        return nullptr;
    }
    if (index < 0)
    {
        Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
        return nullptr;
    }
    const Polygon2D::TPath& path = polygon.GetPath(index);
    return NewPointArray(path.data(), path.size());
}

void PolygonCollider2D_SetPath(ScriptingObjectPtr self, int index, ScriptingArrayPtr points)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPath");
    // Tested before self is looked up, so a negative index raises even when there is no collider;
    // GetPath above looks up self first. Only the lower bound is tested here: an index at or past
    // the path count is passed on to the collider's SetPath.
    if (index < 0)
    {
        Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
        return;
    }
    const ManagedPoints given = PointsOf(points);
    Polygon2D::TPath path(kMemDynamicArray);
    // Copies the points out of the managed array into a native path. A null array gives null data
    // and count 0, hence an empty range and an empty path.
    path.assign(given.data, given.data + given.count);
    PolygonCollider2D* collider = Scripting::SelfOf<PolygonCollider2D>(self);
    if (collider != nullptr)
        collider->SetPath(index, path);
}

int PolygonCollider2D_get_pathCount(ScriptingObjectPtr self)
{
    SELF_BINDING(PolygonCollider2D, collider, "get_pathCount", 0);
    return collider->GetPolygon().GetPathCount();
}

// A negative count is refused: a path count is never below 0.
void PolygonCollider2D_set_pathCount(ScriptingObjectPtr self, int count)
{
    SCRIPTINGAPI_THREAD_CHECK("set_pathCount");
    // Zero passes and reaches SetPathCount; only counts below it raise, and they do so before self
    // is looked up.
    if (count < 0)
    {
        Scripting::RaiseArgumentException("Path count %d is invalid; a polygon cannot have a negative number of paths.", count);
        return;
    }
    PolygonCollider2D* collider = Scripting::SelfOf<PolygonCollider2D>(self);
    if (collider != nullptr)
        collider->SetPathCount(count);
}

int PolygonCollider2D_GetTotalPointCount(ScriptingObjectPtr self)
{
    SELF_BINDING(PolygonCollider2D, collider, "GetTotalPointCount", 0);
    return collider->GetPolygon().GetTotalPointCount();
}

void PolygonCollider2D_INTERNAL_CALL_CreatePrimitive(ScriptingObjectPtr self, int sides, const Vector2f* scale, const Vector2f* offset)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CreatePrimitive");
    const Vector2f size = *scale;
    const Vector2f centre = *offset;
    // Three sides, a triangle, is the least that encloses an area: 2 is refused and 3 goes on.
    if (sides < 3)
    {
        ErrorString("Cannot create a 2D polygon primitive collider with less than two sides.");
        return;
    }
    // Written as a negated "greater than" so that NaN is refused as well: every comparison with
    // NaN is false, and a plain "<= 0" would let it through. Both axes must pass, so a scale of
    // (1, 0) is refused.
    if (!(size.x > 0.0f) || !(size.y > 0.0f))
    {
        ErrorString("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
        return;
    }
    PolygonCollider2D* collider = Scripting::SelfOf<PolygonCollider2D>(self);
    if (collider != nullptr)
        collider->CreatePrimitive(sides, size, centre, true);
}

// Here self is a managed object that has no native material yet, so it is not looked up as in the
// other calls; the material is made first and then tied to it.
void PhysicsMaterial2D_Internal_Create(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    PhysicsMaterial2D* material =
        static_cast<PhysicsMaterial2D*>(Object::Produce(PhysicsMaterial2D::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // The reset precedes the naming, so the name is set on a material already in its default
    // state. A null name leaves whatever name the reset left.
    SmartResetObject(*material);
    if (!name.IsNull())
        material->SetName(name.ToUTF8().c_str());
    // Connected last, so the managed object is tied to a material that is already reset and named.
    Scripting::ConnectScriptingWrapperToObject(self, material);
}

SELF_GETTER(PhysicsMaterial2D, get_friction, GetFriction)
SELF_SETTER(PhysicsMaterial2D, set_friction, SetFriction)
SELF_GETTER(PhysicsMaterial2D, get_bounciness, GetBounciness)
SELF_SETTER(PhysicsMaterial2D, set_bounciness, SetBounciness)

}

// Builds a table entry from one pair of names, so the managed name and the native function cannot
// drift apart: (Collider2D, IsTouching) gives "TolvaEngine.Collider2D::IsTouching" and
// Collider2D_IsTouching. A missing function fails to compile.
#define COLLIDER2D_CALL(Class, name) {"TolvaEngine." #Class "::" #name, SCRIPTING_ICALL(Class##_##name)}
// The one way out of this code: the functions above sit in an unnamed namespace and are reached
// through this table. A new call needs both its function and its line here; without the line the
// function is not in the table handed over.
Physics2DBindingsPart GetCollider2DBindings()
{
    // Made on first use, whatever the order of the start-up initialisers.
    static const Physics2DInternalCall calls[] = {
        COLLIDER2D_CALL(Collider2D, get_density),
        COLLIDER2D_CALL(Collider2D, set_density),
        COLLIDER2D_CALL(Collider2D, get_isTrigger),
        COLLIDER2D_CALL(Collider2D, set_isTrigger),
        COLLIDER2D_CALL(Collider2D, get_usedByEffector),
        COLLIDER2D_CALL(Collider2D, set_usedByEffector),
        COLLIDER2D_CALL(Collider2D, INTERNAL_get_offset),
        COLLIDER2D_CALL(Collider2D, INTERNAL_set_offset),
        COLLIDER2D_CALL(Collider2D, get_attachedRigidbody),
        COLLIDER2D_CALL(Collider2D, get_shapeCount),
        COLLIDER2D_CALL(Collider2D, INTERNAL_get_bounds),
        COLLIDER2D_CALL(Collider2D, get_errorState),
        COLLIDER2D_CALL(Collider2D, INTERNAL_CALL_OverlapPoint),
        COLLIDER2D_CALL(Collider2D, get_sharedMaterial),
        COLLIDER2D_CALL(Collider2D, set_sharedMaterial),
        COLLIDER2D_CALL(Collider2D, IsTouching),
        COLLIDER2D_CALL(Collider2D, IsTouchingLayers),
        COLLIDER2D_CALL(CircleCollider2D, get_radius),
        COLLIDER2D_CALL(CircleCollider2D, set_radius),
        COLLIDER2D_CALL(BoxCollider2D, INTERNAL_get_size),
        COLLIDER2D_CALL(BoxCollider2D, INTERNAL_set_size),
        COLLIDER2D_CALL(EdgeCollider2D, Reset),
        COLLIDER2D_CALL(EdgeCollider2D, get_edgeCount),
        COLLIDER2D_CALL(EdgeCollider2D, get_pointCount),
        COLLIDER2D_CALL(EdgeCollider2D, get_points),
        COLLIDER2D_CALL(EdgeCollider2D, set_points),
        COLLIDER2D_CALL(PolygonCollider2D, get_points),
        COLLIDER2D_CALL(PolygonCollider2D, set_points),
        COLLIDER2D_CALL(PolygonCollider2D, GetPath),
        COLLIDER2D_CALL(PolygonCollider2D, SetPath),
        COLLIDER2D_CALL(PolygonCollider2D, get_pathCount),
        COLLIDER2D_CALL(PolygonCollider2D, set_pathCount),
        COLLIDER2D_CALL(PolygonCollider2D, GetTotalPointCount),
        COLLIDER2D_CALL(PolygonCollider2D, INTERNAL_CALL_CreatePrimitive),
        COLLIDER2D_CALL(PhysicsMaterial2D, Internal_Create),
        COLLIDER2D_CALL(PhysicsMaterial2D, get_friction),
        COLLIDER2D_CALL(PhysicsMaterial2D, set_friction),
        COLLIDER2D_CALL(PhysicsMaterial2D, get_bounciness),
        COLLIDER2D_CALL(PhysicsMaterial2D, set_bounciness),
    };
    // The table is static, so it stays in place after the return and the part may go on referring
    // to it.
    return MakePhysics2DBindingsPart(calls);
}
#undef COLLIDER2D_CALL
