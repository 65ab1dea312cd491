#pragma once

// The string argument of an internal call: the managed string as the runtime passes it, null for
// a managed null.

#include "Runtime/Scripting/ScriptingApi.h"

struct ICallString
{
    ScriptingStringPtr str;

    int      Length() const;                     // UTF-16 code units; the string must not be null
    bool     IsNull() const                      { return str == nullptr; }
    void     Set(ScriptingStringPtr string)      { str = string; }
    TolvaStr AsUTF8() const                      { return scripting_cpp_string_for(str); }
    TolvaStr ToUTF8() const                      { return AsUTF8(); }
};

// Stores a new empty managed string into a binding's string result.
void SetEmptyScriptingString(ScriptingStringPtr& result);
