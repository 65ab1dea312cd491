#pragma once

// Property names that scripts pass as managed strings.

#include "Runtime/Shaders/FastPropertyName.h"

typedef struct _MonoString MonoString;

// The property name of a script's string argument: none (-1) for a null string or while the
// name table does not exist. Short ASCII names are narrowed on the stack; others go through the
// runtime's UTF-8 conversion, so both give the id the same text interned natively has.
Tintforge::FastPropertyName ScriptingStringToFastPropertyName(MonoString* string);
