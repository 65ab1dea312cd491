#include "Runtime/Physics2D/Physics2DBindingTables.h"

#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The calls join the runtime's declared calls at start-up, so that every process that links the
// module has them when its scripting runtime starts, whether or not it loads the module.
struct Physics2DInternalCallsDeclaration
{
    Physics2DInternalCallsDeclaration()
    {
        for (const Physics2DInternalCall& call : GetPhysics2DInternalCalls())
            ScriptingInternalCallRegistrar declared(call.name, call.function);
    }
};

const Physics2DInternalCallsDeclaration gPhysics2DInternalCallsDeclaration;
}

std::vector<Physics2DInternalCall> GetPhysics2DInternalCalls()
{
    const Physics2DBindingsPart parts[] = {GetPhysics2DSettingsBindings(), GetPhysics2DQueryBindings(), GetRigidbody2DBindings(),
                                           GetCollider2DBindings(), GetJoint2DBindings(), GetEffector2DBindings()};
    std::vector<Physics2DInternalCall> calls;
    for (const Physics2DBindingsPart& part : parts)
        calls.insert(calls.end(), part.calls, part.calls + part.count);
    return calls;
}
