/*
 * Copies a native contact record into a newly made managed collision object. The record's flipped
 * flag picks which side's collider and rigid body are named and the sign of the normal and
 * velocity. An array of contact points is filled first, then stored with the other members in the
 * collision object. Members are found by name at run time, so a name the managed class lacks is
 * passed over and the rest are still written. The result is null when either managed class is
 * unknown or the object cannot be made.
 */
#include "Runtime/Physics2D/Collision2DScripting.h"

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

namespace
{
// Writes value into field name of a managed object, or of a value-type element when base is an
// element address (the runtime's offsets count the object header for value types too).
bool WriteField(ScriptingClassPtr klass, char* base, size_t headerOffset, const char* name, const void* value, size_t size)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, name);
    // An unknown name leaves the target memory untouched; the false returned here is not looked at
    // by CreateCollision2D.
    if (field == nullptr)
        return false;
    // With a header of 16 bytes, a field reported at offset 24 lands 8 bytes into an array
    // element. For a whole object headerOffset is 0 and the reported offset is used as it is.
    std::memcpy(base + scripting_field_get_offset(field) - headerOffset, value, size);
    return true;
}

// The same for a reference, stored through the collector's write barrier.
bool WriteReferenceField(ScriptingClassPtr klass, char* base, size_t headerOffset, const char* name, void* reference)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return false;
    // A plain copy would hide the new reference from a generational collector, which could then
    // miss the object it points to.
    mono_gc_wbarrier_generic_store(base + scripting_field_get_offset(field) - headerOffset, static_cast<MonoObject*>(reference));
    return true;
}
}

ScriptingObjectPtr CreateCollision2D(const Contact2D& contact)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    ScriptingClassPtr collisionClass = classes.collision2D;
    ScriptingClassPtr pointClass = classes.contactPoint2D;
    if (collisionClass == nullptr || pointClass == nullptr)
        return nullptr;
    ScriptingObjectPtr collision = scripting_object_new(collisionClass);
    if (collision == nullptr)
        return nullptr;
    const bool flipped = contact.flipped;
    // A normal of (0, 1) in the record reads (0, -1) when flipped. Picking the other pair of
    // pointers and negating both vectors must go together, or the normal would belong to the wrong
    // side.
    const float sign = flipped ? -1.0f : 1.0f;
    // The one a side sees is the other side's.
    Rigidbody2D* rigidbody = flipped ? contact.rigidbodyB : contact.rigidbodyA;
    Collider2D* collider = flipped ? contact.colliderB : contact.colliderA;
    Collider2D* other = flipped ? contact.colliderA : contact.colliderB;
    const Vector2f normal(contact.normal.x * sign, contact.normal.y * sign);
    const Vector2f velocity(contact.relativeVelocity.x * sign, contact.relativeVelocity.y * sign);

    // The record has room for two points, so a count of -1 becomes 0 and a count of 5 becomes 2.
    const size_t count = size_t(contact.pointCount < 0 ? 0 : contact.pointCount > 2 ? 2 : contact.pointCount);
    const size_t elementSize = size_t(scripting_class_array_element_size(pointClass));
    ScriptingArrayPtr points = scripting_array_new(pointClass, elementSize, count);
    const size_t header = scripting_layout().boxedValueOffset;
    ScriptingObjectPtr colliderWrapper = Scripting::ScriptingWrapperFor(collider);
    ScriptingObjectPtr otherWrapper = Scripting::ScriptingWrapperFor(other);
    // When the array could not be made the loop is skipped, and the collision still comes back
    // with a null contact array.
    for (size_t i = 0; points != nullptr && i < count; ++i)
    {
        char* element = static_cast<char*>(scripting_array_element_ptr(points, i, elementSize));
        WriteField(pointClass, element, header, "m_Point", &contact.points[i], sizeof(Vector2f));
        // The points of one contact share a single normal; between elements just the position
        // differs.
        WriteField(pointClass, element, header, "m_Normal", &normal, sizeof(Vector2f));
        WriteReferenceField(pointClass, element, header, "m_Collider", colliderWrapper);
        WriteReferenceField(pointClass, element, header, "m_OtherCollider", otherWrapper);
    }
    char* object = reinterpret_cast<char*>(collision);
    ScriptingObjectPtr rigidbodyWrapper = Scripting::ScriptingWrapperFor(rigidbody);
    const uint8_t enabled = contact.enabled ? 1 : 0;
    WriteReferenceField(collisionClass, object, 0, "m_Rigidbody", rigidbodyWrapper);
    WriteReferenceField(collisionClass, object, 0, "m_Collider", colliderWrapper);
    WriteReferenceField(collisionClass, object, 0, "m_Contacts", points);
    WriteField(collisionClass, object, 0, "m_RelativeVelocity", &velocity, sizeof(Vector2f));
    WriteField(collisionClass, object, 0, "m_Enabled", &enabled, 1);
    return collision;
}
