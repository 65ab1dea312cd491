/*
 * Re-boxes a script call's numeric argument as the number type its parameter has.
 * ConvertNumericArgument reads the value by the box's own type code, BoxAs picks the wanted type
 * and Box makes the managed object. Null comes back for a null input and for differing codes
 * outside the three, so callers must take it as "not convertible".
 */
#include "Runtime/Mono/ScriptArgumentConversion.h"

#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

#include <cstdint>

namespace
{
enum
{
    kTypeInt32 = 8,
    kTypeSingle = 12,
    kTypeDouble = 13
};

// Toward zero; a value outside the int range saturates and NaN gives 0, where a plain conversion
// would be undefined.
template<class T>
int32_t ToInt32(T value)
{
    if (value != value)
        return 0;
    if (value <= static_cast<T>(INT32_MIN))
        return INT32_MIN;
    // INT32_MAX becomes 2147483648 as a float, so the test has to be >=: with > that very value
    // would reach the cast below, which is undefined for it.
    if (value >= static_cast<T>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

template<class T>
ScriptingObjectPtr Box(ScriptingClassPtr klass, T value)
{
    return mono_value_box(scripting_domain_get(), klass, &value);
}

template<class T>
ScriptingObjectPtr BoxAs(int wantedTypeCode, T value)
{
    switch (wantedTypeCode)
    {
    case kTypeInt32:  return Box(mono_get_int32_class(), ToInt32(value));
    case kTypeSingle: return Box(mono_get_single_class(), static_cast<float>(value));
    case kTypeDouble: return Box(mono_get_double_class(), static_cast<double>(value));
    default:          return nullptr;
    }
}
}

ScriptingObjectPtr ConvertNumericArgument(ScriptingObjectPtr boxed, int wantedTypeCode)
{
    if (boxed == nullptr)
        return nullptr;
    const int code = scripting_type_get_type(scripting_class_get_type(scripting_object_get_class(boxed)));
    if (code == wantedTypeCode)
        return boxed;
    switch (code)
    {
    case kTypeInt32:  return BoxAs(wantedTypeCode, *static_cast<const int32_t*>(mono_object_unbox(boxed)));
    case kTypeSingle: return BoxAs(wantedTypeCode, *static_cast<const float*>(mono_object_unbox(boxed)));
    case kTypeDouble: return BoxAs(wantedTypeCode, *static_cast<const double*>(mono_object_unbox(boxed)));
    default:          return nullptr;
    }
}
