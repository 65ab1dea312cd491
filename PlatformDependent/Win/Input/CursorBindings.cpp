// The script side of the mouse pointer: the class TolvaEngine.Cursor over the screen manager's
// cursor visibility and lock mode and the cursor images. Main thread only.

#include "PlatformDependent/Win/Input/CursorManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"

namespace
{
typedef uint8_t ManagedBool;

ManagedBool Cursor_get_visible()
{
    SCRIPTINGAPI_THREAD_CHECK("get_visible", 0);
    return GetScreenManager().GetShowCursor();
}

void Cursor_set_visible(ManagedBool visible)
{
    SCRIPTINGAPI_THREAD_CHECK("set_visible");
    GetScreenManager().SetShowCursor(visible != 0);
}

int Cursor_get_lockState()
{
    SCRIPTINGAPI_THREAD_CHECK("get_lockState", 0);
    return GetScreenManager().GetCursorLockMode();
}

void Cursor_set_lockState(int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("set_lockState");
    GetScreenManager().SetCursorLockMode(mode);
}

// A null texture, or one that is gone, restores the default cursor.
void Cursor_INTERNAL_CALL_SetCursor(ScriptingObjectPtr texture, const Vector2f* hotSpot, int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SetCursor");
    const int instanceID = texture != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(texture) : 0;
    SetCursorFromTexture(ResolveCursorTexture(instanceID), *hotSpot, mode);
}

const char* const kCursorNames[] = {
    "TolvaEngine.Cursor::get_visible",
    "TolvaEngine.Cursor::set_visible",
    "TolvaEngine.Cursor::get_lockState",
    "TolvaEngine.Cursor::set_lockState",
    "TolvaEngine.Cursor::INTERNAL_CALL_SetCursor",
    nullptr,
};

const void* const kCursorFunctions[] = {
    SCRIPTING_ICALL(Cursor_get_visible),
    SCRIPTING_ICALL(Cursor_set_visible),
    SCRIPTING_ICALL(Cursor_get_lockState),
    SCRIPTING_ICALL(Cursor_set_lockState),
    SCRIPTING_ICALL(Cursor_INTERNAL_CALL_SetCursor),
};

SCRIPTING_BINDINGS_TABLE(kCursorBindings, RegisterCursorBindings, kCursorNames, kCursorFunctions);
}
