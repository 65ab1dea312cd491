#pragma once

// The elements of a managed array of values (colours, bytes) as the texture bindings read them.

#include "Runtime/Scripting/ScriptingApi.h"

#include <cstddef>

// The first element and, in count, the length; null for a null or empty array.
template<class Element>
Element* ScriptArrayElements(ScriptingArrayPtr array, size_t& count)
{
    count = scripting_array_length_safe(array);
    return count != 0 ? static_cast<Element*>(scripting_array_element_ptr(array, 0, sizeof(Element))) : nullptr;
}
