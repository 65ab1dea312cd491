#include "Runtime/Scripting/CoreScriptingClasses.h"

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

#include <cstring>

namespace
{
const char kEngineAssembly[] = "TolvaEngine.dll";
const char kEngineNamespace[] = "TolvaEngine";

CoreScriptingClasses gCoreScriptingClasses;

void FillCoreScriptingClasses()
{
    CoreScriptingClasses& table = gCoreScriptingClasses;
#define FILL_CLASS(field, name) table.field = GetOptionalScriptingClass(kEngineAssembly, kEngineNamespace, name);
    CORE_SCRIPTING_CLASS_LIST(FILL_CLASS)
#undef FILL_CLASS
#define FILL_METHOD(field, className, methodName) \
    table.field = GetOptionalScriptingMethod(kEngineAssembly, kEngineNamespace, className, methodName);
    CORE_SCRIPTING_METHOD_LIST(FILL_METHOD)
#undef FILL_METHOD
}

void ClearCoreScriptingClasses()
{
    std::memset(static_cast<void*>(&gCoreScriptingClasses), 0, sizeof(gCoreScriptingClasses));
}

struct CoreScriptingClassesRegistration
{
    CoreScriptingClassesRegistration() { CommonScriptingClasses::RegisterCallbacks(FillCoreScriptingClasses, ClearCoreScriptingClasses); }
} gRegistration;
}

const CoreScriptingClasses& GetCoreScriptingClasses()
{
    return gCoreScriptingClasses;
}
