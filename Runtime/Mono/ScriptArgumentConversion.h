#pragma once

// Numeric arguments of script calls by name: a boxed int, float or double passed to a parameter of
// one of the other two types.

#include "Runtime/Scripting/ScriptingApi.h"

// The boxed value as the runtime type code wanted: the object itself when its code is that one; a
// new boxed value between int (8), float (12) and double (13) (toward zero into int, to the
// nearest float from double); null for any other pair.
ScriptingObjectPtr ConvertNumericArgument(ScriptingObjectPtr boxed, int wantedTypeCode);
