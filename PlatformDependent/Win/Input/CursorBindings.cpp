// The script side of the mouse pointer: the class TolvaEngine.Cursor over the screen manager's
// cursor visibility and lock mode and the cursor images. Main thread only.

#include "PlatformDependent/Win/Input/CursorManager.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"

namespace
{
STATIC_GETTER(Cursor, get_visible, GetScreenManager(), GetShowCursor)
STATIC_SETTER(Cursor, set_visible, GetScreenManager(), SetShowCursor)
STATIC_GETTER(Cursor, get_lockState, GetScreenManager(), GetCursorLockMode)
STATIC_SETTER(Cursor, set_lockState, GetScreenManager(), SetCursorLockMode)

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
