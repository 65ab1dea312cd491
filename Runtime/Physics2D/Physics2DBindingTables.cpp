#include "Runtime/Physics2D/Physics2DBindingTables.h"

#include "Runtime/Scripting/ScriptingInternalCalls.h"

std::vector<Physics2DInternalCall> GetPhysics2DInternalCalls()
{
    const Physics2DBindingsPart parts[] = {GetPhysics2DSettingsBindings(), GetPhysics2DQueryBindings(), GetRigidbody2DBindings(),
                                           GetCollider2DBindings(), GetJoint2DBindings()};
    std::vector<Physics2DInternalCall> calls;
    for (const Physics2DBindingsPart& part : parts)
        calls.insert(calls.end(), part.calls, part.calls + part.count);
    return calls;
}

void RegisterPhysics2DInternalCalls()
{
    for (const Physics2DInternalCall& call : GetPhysics2DInternalCalls())
        scripting_add_internal_call(call.name, call.function);
}
