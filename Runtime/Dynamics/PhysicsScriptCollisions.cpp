/*
 * Turns one contact record into the managed object that a script's collision message receives.
 * BuildScriptCollision takes the managed classes from a cache tied to the engine image, creates
 * the object, copies its plain values in as bytes at offsets looked up by name, and stores its
 * references through the scripting layer's own setter. The record's flipped flag picks the side
 * being told: it selects the other body and collider, the signs of the impulse and the normals,
 * and which collider of a point comes first.
 */
#include "Runtime/Dynamics/PhysicsScriptCollisions.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsContacts.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

namespace
{
// The layout of the managed ContactPoint struct.
struct ManagedContactPoint
{
    Vector3f point;
    Vector3f normal;
    int32_t thisCollider;
    int32_t otherCollider;
};
// Two vectors of 12 bytes and two IDs of 4 make 12 + 12 + 4 + 4 = 32 with no padding, which the
// whole-struct copy into the managed array relies on.
static_assert(sizeof(ManagedContactPoint) == 32, "ContactPoint is two vectors and two instance IDs");

struct CollisionClasses
{
    MonoImage* image = nullptr;
    ScriptingClassPtr collision = nullptr;
    ScriptingClassPtr contactPoint = nullptr;
};

const CollisionClasses& Classes()
{
    static CollisionClasses classes;
    MonoImage* image = GetMonoManagerPtr() != nullptr ? GetMonoManager().GetEngineImage() : nullptr;
    // A changed image, including a change to none, renews both classes, so pointers from an
    // earlier image are not handed out.
    if (image != classes.image)
    {
        classes.image = image;
        classes.collision = image != nullptr ? scripting_class_from_name(image, "TolvaEngine", "Collision") : nullptr;
        classes.contactPoint = image != nullptr ? scripting_class_from_name(image, "TolvaEngine", "ContactPoint") : nullptr;
    }
    return classes;
}

template<class T>
void SetValueField(ScriptingObjectPtr object, const char* name, const T& value)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
    // A name the class lacks is skipped silently. The byte copy tells the collector nothing, so
    // this is for plain values only; references go through SetScriptingReferenceField.
    if (field != nullptr)
        std::memcpy(reinterpret_cast<char*>(object) + scripting_field_get_offset(field), &value, sizeof(T));
}

int InstanceIDOf(const Collider* collider)
{
    return collider != nullptr ? collider->GetInstanceID() : 0;
}
}

ScriptingObjectPtr BuildScriptCollision(const ContactRecord& record)
{
    const CollisionClasses& classes = Classes();
    if (classes.collision == nullptr || classes.contactPoint == nullptr)
        return nullptr;
    // Index of the side that is not being told: unflipped, entry 0 hears about entry 1.
    const int other = record.flipped ? 0 : 1;
    ScriptingObjectPtr collision = scripting_object_new(classes.collision);
    // Both sides are told the same relative velocity, and the impulse the other side took.
    const Vector3f impulse = record.flipped ? record.totalImpulse : -record.totalImpulse;
    SetValueField(collision, "m_Impulse", impulse);
    SetValueField(collision, "m_RelativeVelocity", record.relativeVelocity);
    Scripting::SetScriptingReferenceField(collision, "m_Rigidbody", Scripting::ScriptingWrapperFor(record.bodies[other]));
    Scripting::SetScriptingReferenceField(collision, "m_Collider", Scripting::ScriptingWrapperFor(record.colliders[other]));
    ScriptingArrayPtr contacts = scripting_array_new(classes.contactPoint, sizeof(ManagedContactPoint), record.points.size());
    for (size_t i = 0; i < record.points.size(); ++i)
    {
        const ContactPoint& point = record.points[i];
        ManagedContactPoint managed;
        managed.point = point.point;
        managed.normal = record.flipped ? -point.normal : point.normal;
        managed.thisCollider = InstanceIDOf(record.flipped ? point.otherCollider : point.thisCollider);
        managed.otherCollider = InstanceIDOf(record.flipped ? point.thisCollider : point.otherCollider);
        std::memcpy(scripting_array_element_ptr(contacts, i, sizeof(ManagedContactPoint)), &managed, sizeof(managed));
    }
    Scripting::SetScriptingReferenceField(collision, "m_Contacts", reinterpret_cast<ScriptingObjectPtr>(contacts));
    return collision;
}
