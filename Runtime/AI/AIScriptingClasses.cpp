/*
 * Builds the table of managed classes on the first request, then hands its fill and clear
 * functions over as callbacks so that it can be rebuilt or dropped later. A request after a drop
 * fills it again.
 */
#include "Runtime/AI/AIScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
AIScriptingClasses* gAIScriptingClasses = nullptr;
// Stays true when the table is cleared, so a refill by request doesn't register the callbacks
// twice.
bool gCallbacksRegistered = false;

void ClearAIScriptingClasses()
{
    TOLVA_DELETE(gAIScriptingClasses, kMemScriptManager);
    gAIScriptingClasses = nullptr;
}

void FillAIScriptingClasses()
{
    // Frees the old table: references returned earlier must not be kept across a refill.
    ClearAIScriptingClasses();
    gAIScriptingClasses = TOLVA_NEW(AIScriptingClasses, kMemScriptManager)();
    gAIScriptingClasses->navMeshTriangulation = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", "NavMeshTriangulation");
}
}

const AIScriptingClasses& GetAIScriptingClasses()
{
    if (gAIScriptingClasses == nullptr)
        FillAIScriptingClasses();
    if (!gCallbacksRegistered)
    {
        gCallbacksRegistered = true;
        CommonScriptingClasses::RegisterCallbacks(FillAIScriptingClasses, ClearAIScriptingClasses);
    }
    return *gAIScriptingClasses;
}
