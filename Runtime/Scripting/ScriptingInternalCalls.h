#pragma once

// The engine's internal calls: native functions that managed methods declared internal run as
// their bodies, named "<namespace>.<class>::<method>". Binding files declare theirs with a
// file-scope ScriptingInternalCallRegistrar; the runtime's start registers them all at once.

// Registers one internal call with the runtime now.
void scripting_add_internal_call(const char* name, const void* function);

// Registers every declared internal call; called once by the runtime's start.
void RegisterAllInternalCalls();

// Declares an internal call for RegisterAllInternalCalls (at most 4096 in the process).
class ScriptingInternalCallRegistrar
{
public:
    ScriptingInternalCallRegistrar(const char* name, const void* function);
};
