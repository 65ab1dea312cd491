// The internal calls of the managed Physics class. Main thread only.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// A null or destroyed collider raises the null-reference exception.
void Physics_IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, uint8_t ignore)
{
    SCRIPTINGAPI_THREAD_CHECK("IgnoreCollision");
    Collider* a = Scripting::SelfOf<Collider>(collider1);
    if (a == nullptr)
        return;
    Collider* b = Scripting::SelfOf<Collider>(collider2);
    if (b == nullptr)
        return;
    GetPhysicsManager().IgnoreCollision(*a, *b, ignore != 0);
}

void Physics_IgnoreLayerCollision(int layer1, int layer2, uint8_t ignore)
{
    SCRIPTINGAPI_THREAD_CHECK("IgnoreLayerCollision");
    GetPhysicsManager().IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

uint8_t Physics_GetIgnoreLayerCollision(int layer1, int layer2)
{
    SCRIPTINGAPI_THREAD_CHECK("GetIgnoreLayerCollision", 0);
    return GetPhysicsManager().GetIgnoreCollision(layer1, layer2) ? 1 : 0;
}

const ScriptingInternalCallRegistrar kPhysicsCalls[] = {
    {"TolvaEngine.Physics::IgnoreCollision", SCRIPTING_ICALL(Physics_IgnoreCollision)},
    {"TolvaEngine.Physics::IgnoreLayerCollision", SCRIPTING_ICALL(Physics_IgnoreLayerCollision)},
    {"TolvaEngine.Physics::GetIgnoreLayerCollision", SCRIPTING_ICALL(Physics_GetIgnoreLayerCollision)},
};
}
