#pragma once

// The fields of a managed System.Collections.Generic.List<T> that bindings read and write in
// place: the item array (its length is the list's capacity), the count of items in use and the
// version that enumerators compare. Field offsets are asked of the runtime.

#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

namespace Scripting
{
struct ScriptingListFields
{
    ScriptingArrayPtr* items = nullptr;
    int32_t*           size = nullptr;
    int32_t*           version = nullptr;
};

// False for a null list and an object without the three fields.
bool GetScriptingListFields(ScriptingObjectPtr list, ScriptingListFields& fields);
}
