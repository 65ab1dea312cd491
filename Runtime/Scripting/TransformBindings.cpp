// The internal calls of the managed Transform: local and world placement, the hierarchy, sibling
// order, space conversions, rotations and the has-changed flag. Main thread only; value types
// travel by address.

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// One byte wide on both sides of the call. Incoming values are tested against 0, so any other byte
// counts as true; outgoing ones are exactly 0 or 1.
typedef uint8_t ManagedBool;

using Scripting::SelfOf;

// Shared by the getter and setter of localEulerAngles. Both must use the same order, or angles
// read and written back would give a different rotation.
const math::RotationOrder kEulerAnglesOrder = math::kOrderZXY;

// The frame of every call: the thread check, then self; the body runs with the transform.
#define TRANSFORM_BINDING(name, ...)                                  \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    Transform* transform = SelfOf<Transform>(self);                   \
    if (transform == nullptr)                                         \
        return __VA_ARGS__

void Transform_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    // The macro declares transform and may return from the function. When self has no native
    // transform, the write below is skipped and *value keeps what the caller had in it.
    TRANSFORM_BINDING("INTERNAL_get_position");
    *value = transform->GetPosition();
}

void Transform_INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_set_position");
    transform->SetPosition(*value);
}

void Transform_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_get_localPosition");
    *value = transform->GetLocalPosition();
}

void Transform_INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_set_localPosition");
    transform->SetLocalPosition(*value);
}

// The order comes from the script as a plain int and goes through ValidateRotationOrder before it
// is used as an enum. Here it stands before the result address, while the setter below takes it
// last.
void Transform_INTERNAL_CALL_GetLocalEulerAngles(ScriptingObjectPtr self, int order, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_CALL_GetLocalEulerAngles");
    *value = transform->GetLocalEulerAngles(math::ValidateRotationOrder(order));
}

void Transform_INTERNAL_CALL_SetLocalEulerAngles(ScriptingObjectPtr self, const Vector3f* value, int order)
{
    TRANSFORM_BINDING("INTERNAL_CALL_SetLocalEulerAngles");
    transform->SetLocalEulerAngles(*value, math::ValidateRotationOrder(order));
}

void Transform_INTERNAL_get_localEulerAngles(ScriptingObjectPtr self, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_get_localEulerAngles");
    *value = transform->GetLocalEulerAngles(kEulerAnglesOrder);
}

void Transform_INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, const Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_set_localEulerAngles");
    // The same path as the call with an explicit order, but with the order fixed.
    transform->SetLocalEulerAngles(*value, kEulerAnglesOrder);
}

void Transform_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    TRANSFORM_BINDING("INTERNAL_get_rotation");
    *value = transform->GetRotation();
}

void Transform_INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    TRANSFORM_BINDING("INTERNAL_set_rotation");
    // A script may pass any four floats, a zero quaternion included, so rotations from scripts go
    // through the Safe setters, here and in the calls below.
    transform->SetRotationSafe(*value);
}

void Transform_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    TRANSFORM_BINDING("INTERNAL_get_localRotation");
    *value = transform->GetLocalRotation();
}

void Transform_INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    TRANSFORM_BINDING("INTERNAL_set_localRotation");
    transform->SetLocalRotationSafe(*value);
}

void Transform_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_get_localScale");
    *value = transform->GetLocalScale();
}

void Transform_INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_set_localScale");
    transform->SetLocalScale(*value);
}

ScriptingObjectPtr Transform_get_parentInternal(ScriptingObjectPtr self)
{
    TRANSFORM_BINDING("get_parentInternal", nullptr);
    return Scripting::ScriptingWrapperFor(transform->GetParent());
}

// A null or destroyed parent makes the transform a root; a refusal is the hierarchy's own.
void Transform_set_parentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    TRANSFORM_BINDING("set_parentInternal");
    // Does the same as SetParent with worldPositionStays true, so a change to one usually belongs
    // in the other.
    transform->SetParent(Scripting::NativeOf<Transform>(parent), Transform::kKeepWorldTransform);
}

void Transform_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, ManagedBool worldPositionStays)
{
    TRANSFORM_BINDING("SetParent");
    // Take a root at (1,0,0) and a new parent at (5,0,0) with no rotation or scale. Keeping the
    // world placement leaves it at (1,0,0) with local position (-4,0,0). Keeping the local
    // placement leaves the local position at (1,0,0) and moves the object to (6,0,0) in the world.
    transform->SetParent(Scripting::NativeOf<Transform>(parent),
                         worldPositionStays != 0 ? Transform::kKeepWorldTransform : Transform::kKeepLocalTransform);
}

void Transform_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    TRANSFORM_BINDING("INTERNAL_get_worldToLocalMatrix");
    *value = transform->GetWorldToLocalMatrix();
}

void Transform_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    TRANSFORM_BINDING("INTERNAL_get_localToWorldMatrix");
    *value = transform->GetLocalToWorldMatrix();
}

// Has the same body as RotateAround further down. Both names are registered, so the two must
// change together. The angle is in radians and is not converted here.
void Transform_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, const Vector3f* axis, float radians)
{
    TRANSFORM_BINDING("INTERNAL_CALL_RotateAroundInternal");
    transform->RotateAroundSafe(*axis, radians);
}

// Looks along target minus position; without a frame for the up vector, the turn of the z axis
// onto that direction; a target at the position changes nothing.
void Transform_INTERNAL_CALL_LookAt(ScriptingObjectPtr self, const Vector3f* target, const Vector3f* up)
{
    TRANSFORM_BINDING("INTERNAL_CALL_LookAt");
    // Both points are in world space, and so is the rotation set from them.
    const Vector3f direction = *target - transform->GetPosition();
    Quaternionf rotation = Quaternionf::identity();
    // Fails when direction and up give no frame, for example when the target lies straight along
    // up. Then rotation is not used as it stands but is filled again below.
    if (LookRotationToQuaternion(direction, *up, &rotation))
    {
        transform->SetRotationSafe(rotation);
        return;
    }
    const float length = Magnitude(direction);
    // Written as a negated comparison so that a NaN length returns as well. It also keeps the
    // division below from dividing by zero.
    if (!(length > Vector3f::epsilon))
        return;
    Matrix3x3f turn;
    // Takes two unit vectors, hence the division. From (0,0,0) to a target at (0,5,0) with up
    // (0,1,0), the length is 5 and the direction (0,1,0), so the z axis is turned onto y. The roll
    // around the direction is then whatever this shortest turn gives, as up plays no part.
    turn.SetFromToRotation(Vector3f::zAxis, direction / length);
    MatrixToQuaternion(turn, rotation);
    transform->SetRotationSafe(rotation);
}

// This and the next five calls are three pairs, for directions, vectors and points, each with its
// inverse. They differ only in the Transform method they forward to, so a copied body must have
// that method changed as well as the name in its check.
void Transform_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_CALL_TransformDirection");
    *value = transform->TransformDirection(*direction);
}

void Transform_INTERNAL_CALL_InverseTransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_CALL_InverseTransformDirection");
    *value = transform->InverseTransformDirection(*direction);
}

void Transform_INTERNAL_CALL_TransformVector(ScriptingObjectPtr self, const Vector3f* vector, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_CALL_TransformVector");
    *value = transform->TransformVector(*vector);
}

void Transform_INTERNAL_CALL_InverseTransformVector(ScriptingObjectPtr self, const Vector3f* vector, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_CALL_InverseTransformVector");
    *value = transform->InverseTransformVector(*vector);
}

void Transform_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_CALL_TransformPoint");
    *value = transform->TransformPoint(*point);
}

void Transform_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* value)
{
    TRANSFORM_BINDING("INTERNAL_CALL_InverseTransformPoint");
    *value = transform->InverseTransformPoint(*point);
}

ScriptingObjectPtr Transform_get_root(ScriptingObjectPtr self)
{
    TRANSFORM_BINDING("get_root", nullptr);
    // GetRoot returns a reference, so there is a root to wrap even for a transform without a
    // parent.
    return Scripting::ScriptingWrapperFor(&transform->GetRoot());
}

// GetChildCount at the end returns the same number under a second name; scripts may bind to
// either.
int Transform_get_childCount(ScriptingObjectPtr self)
{
    TRANSFORM_BINDING("get_childCount", 0);
    return transform->GetChildrenCount();
}

// Every child becomes a root, world placement kept, in sibling order. A child the hierarchy
// refuses to move (its game object is being destroyed or activated) stays, and the others still
// leave.
void Transform_DetachChildren(ScriptingObjectPtr self)
{
    TRANSFORM_BINDING("DetachChildren");
    // Counts the children that refused to leave. They gather at the front, so the child at index
    // kept is the next one to try.
    int kept = 0;
    // Each pass either removes a child or raises kept, so the loop ends. With A, B and C where B
    // refuses: A leaves, B at index 0 stays and kept becomes 1, C at index 1 leaves, and the count
    // 1 is no longer above kept.
    while (transform->GetChildrenCount() > kept)
    {
        if (!transform->GetChild(kept).SetParent(nullptr, Transform::kKeepWorldTransform))
            ++kept;
    }
}

void Transform_SetAsFirstSibling(ScriptingObjectPtr self)
{
    TRANSFORM_BINDING("SetAsFirstSibling");
    transform->SetAsFirstSibling();
}

void Transform_SetAsLastSibling(ScriptingObjectPtr self)
{
    TRANSFORM_BINDING("SetAsLastSibling");
    transform->SetAsLastSibling();
}

void Transform_SetSiblingIndex(ScriptingObjectPtr self, int index)
{
    TRANSFORM_BINDING("SetSiblingIndex");
    // The index is not checked here, unlike in GetChild; what happens to one out of range is up to
    // the transform.
    transform->SetSiblingIndex(index);
}

int Transform_GetSiblingIndex(ScriptingObjectPtr self)
{
    // A self without a transform gives 0, the same answer as for a first sibling.
    TRANSFORM_BINDING("GetSiblingIndex", 0);
    return transform->GetOrder();
}

ScriptingObjectPtr Transform_Find(ScriptingObjectPtr self, ScriptingStringPtr path)
{
    // The macro is written out here because the path is converted before self is resolved, while
    // the macro would resolve self first.
    SCRIPTINGAPI_THREAD_CHECK("Find", nullptr);
    // Kept in a local so that the pointer from c_str() stays valid during the search.
    const TolvaStr name = scripting_cpp_string_for(path);
    Transform* transform = SelfOf<Transform>(self);
    return transform != nullptr ? Scripting::ScriptingWrapperFor(FindTransformWithPath(transform, name.c_str(), false)) : nullptr;
}

void Transform_INTERNAL_get_lossyScale(ScriptingObjectPtr self, Vector3f* value)
{
    // Read only: the table below has no setter for it, as scripts change the local scale instead.
    TRANSFORM_BINDING("INTERNAL_get_lossyScale");
    *value = transform->GetWorldScaleLossy();
}

ManagedBool Transform_IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    TRANSFORM_BINDING("IsChildOf", 0);
    // Resolved with SelfOf like self, not with NativeOf as in SetParent: here a missing parent is
    // no request for a root, and the answer is 0.
    Transform* ancestor = SelfOf<Transform>(parent);
    if (ancestor == nullptr)
        return 0;
    // The walk begins at the transform itself, so a transform counts as its own child. For A above
    // B above C, C asked about A visits C, B and A and gives 1; A asked about C visits only A and
    // gives 0.
    for (Transform* current = transform; current != nullptr; current = current->GetParent())
    {
        if (current == ancestor)
            return 1;
    }
    return 0;
}

ManagedBool Transform_get_hasChanged(ScriptingObjectPtr self)
{
    TRANSFORM_BINDING("get_hasChanged", 0);
    return transform->GetChangedFlag() ? 1 : 0;
}

void Transform_set_hasChanged(ScriptingObjectPtr self, ManagedBool changed)
{
    TRANSFORM_BINDING("set_hasChanged");
    // A script clears the flag by passing 0, and then watches for the next change.
    transform->SetChangedFlag(changed != 0);
}

void Transform_INTERNAL_CALL_RotateAround(ScriptingObjectPtr self, const Vector3f* axis, float radians)
{
    TRANSFORM_BINDING("INTERNAL_CALL_RotateAround");
    transform->RotateAroundSafe(*axis, radians);
}

void Transform_INTERNAL_CALL_RotateAroundLocal(ScriptingObjectPtr self, const Vector3f* axis, float radians)
{
    TRANSFORM_BINDING("INTERNAL_CALL_RotateAroundLocal");
    // The one rotation call that goes to the local variant; the other two take the same arguments
    // but use RotateAroundSafe.
    transform->RotateAroundLocalSafe(*axis, radians);
}

ScriptingObjectPtr Transform_GetChild(ScriptingObjectPtr self, int index)
{
    TRANSFORM_BINDING("GetChild", nullptr);
    // Checked before GetChild, which returns a reference and so has no way to report a missing
    // child. With 3 children the indices 0 to 2 pass, while -1 and 3 raise the exception.
    if (index < 0 || index >= transform->GetChildrenCount())
    {
        Scripting::RaiseTolvaException("Transform child out of bounds");
        // Keeps the bad index from reaching GetChild should the raising call come back.
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(&transform->GetChild(index));
}

int Transform_GetChildCount(ScriptingObjectPtr self)
{
    TRANSFORM_BINDING("GetChildCount", 0);
    return transform->GetChildrenCount();
}

#undef TRANSFORM_BINDING

// Paired by position with the function table below: the 43 names stand in the same order as the 43
// functions, and the nullptr ends the list. An entry added, removed or moved in one table alone
// would bind each later name to the wrong function, with no type check to notice it.
const char* const kTransformNames[] = {
    "TolvaEngine.Transform::INTERNAL_get_position",
    "TolvaEngine.Transform::INTERNAL_set_position",
    "TolvaEngine.Transform::INTERNAL_get_localPosition",
    "TolvaEngine.Transform::INTERNAL_set_localPosition",
    "TolvaEngine.Transform::INTERNAL_CALL_GetLocalEulerAngles",
    "TolvaEngine.Transform::INTERNAL_CALL_SetLocalEulerAngles",
    "TolvaEngine.Transform::INTERNAL_get_localEulerAngles",
    "TolvaEngine.Transform::INTERNAL_set_localEulerAngles",
    "TolvaEngine.Transform::INTERNAL_get_rotation",
    "TolvaEngine.Transform::INTERNAL_set_rotation",
    "TolvaEngine.Transform::INTERNAL_get_localRotation",
    "TolvaEngine.Transform::INTERNAL_set_localRotation",
    "TolvaEngine.Transform::INTERNAL_get_localScale",
    "TolvaEngine.Transform::INTERNAL_set_localScale",
    "TolvaEngine.Transform::get_parentInternal",
    "TolvaEngine.Transform::set_parentInternal",
    "TolvaEngine.Transform::SetParent",
    "TolvaEngine.Transform::INTERNAL_get_worldToLocalMatrix",
    "TolvaEngine.Transform::INTERNAL_get_localToWorldMatrix",
    "TolvaEngine.Transform::INTERNAL_CALL_RotateAroundInternal",
    "TolvaEngine.Transform::INTERNAL_CALL_LookAt",
    "TolvaEngine.Transform::INTERNAL_CALL_TransformDirection",
    "TolvaEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
    "TolvaEngine.Transform::INTERNAL_CALL_TransformVector",
    "TolvaEngine.Transform::INTERNAL_CALL_InverseTransformVector",
    "TolvaEngine.Transform::INTERNAL_CALL_TransformPoint",
    "TolvaEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
    "TolvaEngine.Transform::get_root",
    "TolvaEngine.Transform::get_childCount",
    "TolvaEngine.Transform::DetachChildren",
    "TolvaEngine.Transform::SetAsFirstSibling",
    "TolvaEngine.Transform::SetAsLastSibling",
    "TolvaEngine.Transform::SetSiblingIndex",
    "TolvaEngine.Transform::GetSiblingIndex",
    "TolvaEngine.Transform::Find",
    "TolvaEngine.Transform::INTERNAL_get_lossyScale",
    "TolvaEngine.Transform::IsChildOf",
    "TolvaEngine.Transform::get_hasChanged",
    "TolvaEngine.Transform::set_hasChanged",
    "TolvaEngine.Transform::INTERNAL_CALL_RotateAround",
    "TolvaEngine.Transform::INTERNAL_CALL_RotateAroundLocal",
    "TolvaEngine.Transform::GetChild",
    "TolvaEngine.Transform::GetChildCount",
    nullptr};
// Untyped pointers, so the compiler cannot compare a signature with its managed declaration.
// Parameter order and width, such as the one-byte bool, have to be kept right by hand. Each
// function is named after its managed method, which makes a mismatch with the names above easy to
// spot.
const void* const kTransformFunctions[] = {
    SCRIPTING_ICALL(Transform_INTERNAL_get_position),
    SCRIPTING_ICALL(Transform_INTERNAL_set_position),
    SCRIPTING_ICALL(Transform_INTERNAL_get_localPosition),
    SCRIPTING_ICALL(Transform_INTERNAL_set_localPosition),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_GetLocalEulerAngles),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_SetLocalEulerAngles),
    SCRIPTING_ICALL(Transform_INTERNAL_get_localEulerAngles),
    SCRIPTING_ICALL(Transform_INTERNAL_set_localEulerAngles),
    SCRIPTING_ICALL(Transform_INTERNAL_get_rotation),
    SCRIPTING_ICALL(Transform_INTERNAL_set_rotation),
    SCRIPTING_ICALL(Transform_INTERNAL_get_localRotation),
    SCRIPTING_ICALL(Transform_INTERNAL_set_localRotation),
    SCRIPTING_ICALL(Transform_INTERNAL_get_localScale),
    SCRIPTING_ICALL(Transform_INTERNAL_set_localScale),
    SCRIPTING_ICALL(Transform_get_parentInternal),
    SCRIPTING_ICALL(Transform_set_parentInternal),
    SCRIPTING_ICALL(Transform_SetParent),
    SCRIPTING_ICALL(Transform_INTERNAL_get_worldToLocalMatrix),
    SCRIPTING_ICALL(Transform_INTERNAL_get_localToWorldMatrix),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_RotateAroundInternal),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_LookAt),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_TransformDirection),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_InverseTransformDirection),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_TransformVector),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_InverseTransformVector),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_TransformPoint),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_InverseTransformPoint),
    SCRIPTING_ICALL(Transform_get_root),
    SCRIPTING_ICALL(Transform_get_childCount),
    SCRIPTING_ICALL(Transform_DetachChildren),
    SCRIPTING_ICALL(Transform_SetAsFirstSibling),
    SCRIPTING_ICALL(Transform_SetAsLastSibling),
    SCRIPTING_ICALL(Transform_SetSiblingIndex),
    SCRIPTING_ICALL(Transform_GetSiblingIndex),
    SCRIPTING_ICALL(Transform_Find),
    SCRIPTING_ICALL(Transform_INTERNAL_get_lossyScale),
    SCRIPTING_ICALL(Transform_IsChildOf),
    SCRIPTING_ICALL(Transform_get_hasChanged),
    SCRIPTING_ICALL(Transform_set_hasChanged),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_RotateAround),
    SCRIPTING_ICALL(Transform_INTERNAL_CALL_RotateAroundLocal),
    SCRIPTING_ICALL(Transform_GetChild),
    SCRIPTING_ICALL(Transform_GetChildCount),
};
// Joins both tables under the one registration function for the Transform calls.
SCRIPTING_BINDINGS_TABLE(kTransformBindings, RegisterTransformBindings, kTransformNames, kTransformFunctions);
}
