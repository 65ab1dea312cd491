/*
 * Builds, publishes and frees the single table of engine classes and methods. A static object
 * registers the fill and clear functions at program start, and the rebuild of the common classes
 * then drives them. Readers go through the getter, which falls back to a constant empty table, so
 * they test entries and never the table itself.
 */
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <cstring>

namespace
{
const char kEngineAssembly[] = "TolvaEngine.dll";

// Null while absent: before the first fill and after each clear.
CoreScriptingClasses* gCoreScriptingClasses = nullptr;
// What the table reads as while no engine assembly is loaded: every entry null.
const CoreScriptingClasses kNoCoreScriptingClasses = {};

ScriptingClassPtr LookUpClass(const char* nameSpace, const char* name, CoreScriptingEntryKind kind)
{
    // Only the required kind takes the reporting lookup; optional and pending both take the silent
    // one.
    return kind == kCoreRequired ? GetRequiredScriptingClass(kEngineAssembly, nameSpace, name)
                                 : GetOptionalScriptingClass(kEngineAssembly, nameSpace, name);
}

ScriptingMethodMono LookUpMethod(const char* nameSpace, const char* className, const char* methodName, CoreScriptingEntryKind kind)
{
    return kind == kCoreRequired ? GetRequiredScriptingMethod(kEngineAssembly, nameSpace, className, methodName)
                                 : GetOptionalScriptingMethod(kEngineAssembly, nameSpace, className, methodName);
}

struct CoreScriptingClassesRegistration
{
    // Runs during static initialisation and only stores the two function pointers; no managed
    // class is touched until the callbacks are invoked.
    CoreScriptingClassesRegistration() { CommonScriptingClasses::RegisterCallbacks(FillCoreScriptingClasses, ClearCoreScriptingClasses); }
} gRegistration;
}

void FillCoreScriptingClasses()
{
    // Frees the table of an earlier fill, so two fills in a row do not leak. Until the new table
    // is assigned at the end, the getter answers with the empty one.
    ClearCoreScriptingClasses();
    CoreScriptingClasses* table = TOLVA_NEW(CoreScriptingClasses, kMemScriptManager)();
#define FILL_CLASS(field, nameSpace, name, kind) table->field = LookUpClass(nameSpace, name, kind);
#define FILL_METHOD(field, nameSpace, className, methodName, kind) table->field = LookUpMethod(nameSpace, className, methodName, kind);
    CORE_SCRIPTING_ENTRY_LIST(FILL_CLASS, FILL_METHOD)
#undef FILL_CLASS
#undef FILL_METHOD
    gCoreScriptingClasses = table;
}

void ClearCoreScriptingClasses()
{
    if (gCoreScriptingClasses == nullptr)
        return;
    TOLVA_DELETE(gCoreScriptingClasses, kMemScriptManager);
    gCoreScriptingClasses = nullptr;
}

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    // The reference dies with the table at the next clear or fill, so fetch it anew rather than
    // keep it across a reload.
    return gCoreScriptingClasses != nullptr ? *gCoreScriptingClasses : kNoCoreScriptingClasses;
}
