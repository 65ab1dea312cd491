/*
 * Fills a managed ControllerColliderHit by writing straight into its memory.
 * BuildScriptControllerHit takes the field offsets from GetHitLayout, allocates the object, then
 * copies plain values byte by byte and hands references to the collector. The offsets sit in one
 * static layout shared by later calls and keyed by the class pointer, so fields are looked up by
 * name again only when the class differs.
 */
#include "Runtime/Dynamics/ControllerHitScripting.h"

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>

namespace
{
// Where the managed ControllerColliderHit keeps each field, looked up again when the class
// changes (after an assembly reload).
struct HitLayout
{
    ScriptingClassPtr klass = nullptr;
    size_t controller = 0, collider = 0, point = 0, normal = 0, moveDirection = 0, moveLength = 0, push = 0;
};

bool FieldOffset(ScriptingClassPtr klass, const char* name, size_t& offset)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return false;
    offset = size_t(scripting_field_get_offset(field));
    return true;
}

const HitLayout* GetHitLayout()
{
    static HitLayout layout;
    ScriptingClassPtr klass = GetRequiredScriptingClass("TolvaEngine.dll", "TolvaEngine", "ControllerColliderHit");
    if (klass == nullptr)
        return nullptr;
    if (klass != layout.klass)
    {
        // Gathered in a local and copied over only once complete: if a field is missing, the
        // cached layout and its class stay as they were, and the next call tries again instead of
        // using half a set of offsets.
        HitLayout found;
        found.klass = klass;
        if (!FieldOffset(klass, "m_Controller", found.controller) || !FieldOffset(klass, "m_Collider", found.collider) ||
            !FieldOffset(klass, "m_Point", found.point) || !FieldOffset(klass, "m_Normal", found.normal) ||
            !FieldOffset(klass, "m_MoveDirection", found.moveDirection) || !FieldOffset(klass, "m_MoveLength", found.moveLength) ||
            !FieldOffset(klass, "m_Push", found.push))
            return nullptr;
        layout = found;
    }
    return &layout;
}

// For plain values only: the collector is not told of the write, and sizeof(T) has to match the
// size of the managed field.
template<class T>
void StoreValue(char* object, size_t offset, const T& value)
{
    std::memcpy(object + offset, &value, sizeof(T));
}

void StoreReference(char* object, size_t offset, Object* native)
{
    ScriptingObjectPtr wrapper = native != nullptr ? Scripting::ScriptingWrapperFor(native) : nullptr;
    mono_gc_wbarrier_generic_store(object + offset, reinterpret_cast<MonoObject*>(wrapper));
}
}

ScriptingObjectPtr BuildScriptControllerHit(CharacterController& controller, const ControllerHitRecord& hit)
{
    const HitLayout* layout = GetHitLayout();
    if (layout == nullptr)
        return nullptr;
    ScriptingObjectPtr object = scripting_object_new(layout->klass);
    if (object == nullptr)
        return nullptr;
    char* fields = reinterpret_cast<char*>(object);
    StoreValue(fields, layout->point, hit.point);
    StoreValue(fields, layout->normal, hit.normal);
    StoreValue(fields, layout->moveDirection, hit.moveDirection);
    StoreValue(fields, layout->moveLength, hit.moveLength);
    // The cast fixes the width, since StoreValue copies sizeof(T): four bytes are cleared.
    StoreValue(fields, layout->push, int32_t(0));
    StoreReference(fields, layout->controller, &controller);
    StoreReference(fields, layout->collider, hit.collider);
    return object;
}
