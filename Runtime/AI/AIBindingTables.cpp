#include "Runtime/AI/AIBindingTables.h"

#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The calls join the runtime's declared calls at start-up too, so that a runtime started before
// the modules load (or without them) has them.
struct AIInternalCallsDeclaration
{
    AIInternalCallsDeclaration()
    {
        for (const AIInternalCall& call : GetAIInternalCalls())
            ScriptingInternalCallRegistrar declared(call.name, call.function);
    }
};

const AIInternalCallsDeclaration gAIInternalCallsDeclaration;
}

std::vector<AIInternalCall> GetAIInternalCalls()
{
    const AIBindingsPart parts[] = {GetNavMeshBindings(), GetNavMeshPathBindings(), GetNavMeshAgentBindings(), GetNavMeshObstacleBindings(),
                                    GetOffMeshLinkBindings()};
    std::vector<AIInternalCall> calls;
    for (const AIBindingsPart& part : parts)
        calls.insert(calls.end(), part.calls, part.calls + part.count);
    return calls;
}

void RegisterAIInternalCalls()
{
    for (const AIInternalCall& call : GetAIInternalCalls())
        scripting_add_internal_call(call.name, call.function);
}
