/*
 * Keeps one heap record of managed class pointers, filled when it is first asked for. That first
 * request also registers the fill and clear functions with CommonScriptingClasses, so the record
 * can follow the loaded assemblies.
 */
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace
{
Physics2DScriptingClasses* gPhysics2DScriptingClasses = nullptr;
// Stays true after a clear, so that filling the record again does not register the callbacks
// twice.
bool gPhysics2DScriptingClassesRegistered = false;

void FillPhysics2DScriptingClasses()
{
    // An existing record is refilled in place, so references to it remain valid.
    if (gPhysics2DScriptingClasses == nullptr)
        gPhysics2DScriptingClasses = TOLVA_NEW(Physics2DScriptingClasses, kMemScriptManager)();
    gPhysics2DScriptingClasses->collision2D = GetRequiredScriptingClass("TolvaEngine.dll", "TolvaEngine", "Collision2D");
    gPhysics2DScriptingClasses->contactPoint2D = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", "ContactPoint2D");
    gPhysics2DScriptingClasses->raycastHit2D = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", "RaycastHit2D");
}

void ClearPhysics2DScriptingClasses()
{
    TOLVA_DELETE(gPhysics2DScriptingClasses, kMemScriptManager);
    // Makes the next request fill a new record.
    gPhysics2DScriptingClasses = nullptr;
}
}

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    if (gPhysics2DScriptingClasses != nullptr)
        return *gPhysics2DScriptingClasses;
    FillPhysics2DScriptingClasses();
    if (!gPhysics2DScriptingClassesRegistered)
    {
        CommonScriptingClasses::RegisterCallbacks(&FillPhysics2DScriptingClasses, &ClearPhysics2DScriptingClasses);
        gPhysics2DScriptingClassesRegistered = true;
    }
    return *gPhysics2DScriptingClasses;
}
