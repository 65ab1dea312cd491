#pragma once

// The navigation module's internal calls, one table per bindings file. Each entry is the
// registered name ("TolvaEngine.<Class>::<member>") and its native function.

#include <cstddef>
#include <vector>

struct AIInternalCall
{
    const char* name;
    const void* function;
};

struct AIBindingsPart
{
    const AIInternalCall* calls;
    size_t count;
};

template<size_t N>
AIBindingsPart MakeAIBindingsPart(const AIInternalCall (&calls)[N])
{
    return AIBindingsPart{calls, N};
}

AIBindingsPart GetNavMeshBindings();
AIBindingsPart GetNavMeshPathBindings();
AIBindingsPart GetNavMeshAgentBindings();
AIBindingsPart GetNavMeshObstacleBindings();
AIBindingsPart GetOffMeshLinkBindings();        // OffMeshLinkData's call first

// Every internal call of the module, in registration order: NavMesh, NavMeshPath, NavMeshAgent,
// NavMeshObstacle, then OffMeshLink.
std::vector<AIInternalCall> GetAIInternalCalls();

// The module's register-calls step: every call registered with the scripting runtime, in order.
void RegisterAIInternalCalls();
