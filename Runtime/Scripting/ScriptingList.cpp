/*
 * Finds the three list fields by name in the object's own class on each call and turns their
 * offsets into addresses inside the object.
 */
#include "Runtime/Scripting/ScriptingList.h"

namespace
{
template<class T>
T* FieldOf(ScriptingObjectPtr object, const char* name)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
    return field != nullptr ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + scripting_field_get_offset(field)) : nullptr;
}
}

namespace Scripting
{
bool GetScriptingListFields(ScriptingObjectPtr list, ScriptingListFields& fields)
{
    if (list == nullptr)
        return false;
    fields.items = FieldOf<ScriptingArrayPtr>(list, "_items");
    fields.size = FieldOf<int32_t>(list, "_size");
    fields.version = FieldOf<int32_t>(list, "_version");
    // On false some of the pointers may already be set, so callers must go by the result.
    return fields.items != nullptr && fields.size != nullptr && fields.version != nullptr;
}
}
