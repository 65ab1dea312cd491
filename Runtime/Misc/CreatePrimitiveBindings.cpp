// The script side of the ready-made game objects: GameObject.CreatePrimitive, a part of the game
// object's bindings. Main thread only.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/CreatePrimitive.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// The new game object's wrapper; null, without a message, for a type outside 0 to 5.
ScriptingObjectPtr GameObject_CreatePrimitive(int type)
{
    SCRIPTINGAPI_THREAD_CHECK("CreatePrimitive", nullptr);
    return Scripting::ScriptingWrapperFor(CreatePrimitive(type));
}

const char* const kCreatePrimitiveNames[] = {"TolvaEngine.GameObject::CreatePrimitive", nullptr};
const void* const kCreatePrimitiveFunctions[] = {SCRIPTING_ICALL(GameObject_CreatePrimitive)};
SCRIPTING_BINDINGS_TABLE(kGameObjectBindings, RegisterCreatePrimitiveBindings, kCreatePrimitiveNames, kCreatePrimitiveFunctions);
}
