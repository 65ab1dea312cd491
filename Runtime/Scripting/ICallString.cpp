/*
 * Passes string length and empty-string creation on to the scripting runtime.
 */
#include "Runtime/Scripting/ICallString.h"

#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

int ICallString::Length() const
{
    return mono_string_length(str);
}

void SetEmptyScriptingString(ScriptingStringPtr& result)
{
    result = scripting_string_new("");
}
