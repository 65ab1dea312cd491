#pragma once

// The managed methods the scripting runtime has compiled, as the editor's profiler lists them:
// each method's name, code and the kind of assembly it comes from. The runtime reports every
// finished compilation, from whichever thread compiled it.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// The kinds of assembly a method comes from, as bits so that a mask can hold several.
enum InstrumentationAssemblyKind : uint32_t
{
    kInstrumentationNoAssembly = 1,     // no image, or not one of the runtime's loaded assemblies
    kInstrumentationEngineAssembly = 2, // the engine's or the base class library's
    kInstrumentationOtherAssembly = 4,
    kInstrumentationUserAssembly = 8,   // a game's script assembly ("Assembly-...")
};

// The entry of a compiled method.
struct InstrumentedFunctionInfo
{
    const void* codeStart;
    uint32_t codeSize;
    uint32_t assemblyKind;
    bool enabled;   // the method is to be measured
};

// A finished compilation: the method's full name with its signature, as the runtime prints it
// ("Namespace.Class:Method (int)"), its code and its assembly kind.
void profiler_method_compiled(const char* fullName, const void* codeStart, uint32_t codeSize, uint32_t assemblyKind);

// The method table's name of a runtime name: every ":" becomes "." and the space before the
// parameter list goes. Empty for the runtime's wrappers, whose names begin with "(".
void NormalizeInstrumentedMethodName(const char* fullName, dynamic_array<char>& name);

// Words of the method list (reply 52): 1, 2, the empty text, the number of methods, then each
// method's name and 1 when it is measured, 0 when not.
void ListInstrumentedFunctions(dynamic_array<uint32_t>& words);
// Words of the callee list of a method (reply 52 to message 51): 1, 2, the method's name, the
// number of compiled methods its code calls directly, then each one's name (in name order) and
// 1 when it is measured, 0 when not. A method that has not been compiled calls none.
void ListInstrumentedCallees(const char* name, dynamic_array<uint32_t>& words);
// The method's entry; false when it has not been compiled.
bool FindInstrumentedFunction(const char* name, InstrumentedFunctionInfo& info);
// Hooks a compiled method to measure it (message 53); false when it is not compiled or its code
// cannot be hooked, and it then stays unmeasured.
bool EnableInstrumentedFunction(const char* name);
// Stops measuring a method and puts its code back (message 54).
void DisableInstrumentedFunction(const char* name);
// The assembly kinds whose methods are measured from their compilation on (message 55).
void SetAutoInstrumentMask(uint32_t mask);
uint32_t GetAutoInstrumentMask();
// Before the runtime frees the compiled code (the assemblies reload): removes every hook and
// forgets every method's code, so that no request reads code that is gone; measured methods stay
// listed and are hooked again when compiled again; the mask stays.
void ResetInstrumentedFunctions();
