// The internal calls of the managed NavMeshAgent. Main thread only; an agent off the mesh
// answers with its logged refusals and neutral values, nothing is raised for it.

#include "Runtime/AI/AIBindingTables.h"
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshQueryRecords.h"
#include "Runtime/AI/NavMeshPathWrapper.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// A point or offset by reference into the agent's method: its answer as a bool byte, or none.
#define NAVMESHAGENT_VECTOR_QUERY(name, method)                               \
    uint8_t NavMeshAgent_##name(ScriptingObjectPtr self, const Vector3f* given) \
    {                                                                         \
        const Vector3f value = *given;                                        \
        SELF_BINDING(NavMeshAgent, agent, #name, 0);                          \
        return agent->method(value) ? 1 : 0;                                  \
    }
// The form without an answer, so SELF_BINDING gets no value to return. As in the query form, the
// vector is copied first: given must be readable even when no agent is found, and the method works
// on the local copy. The name pasted into the function must match an entry of kNavMeshAgentCalls.
#define NAVMESHAGENT_VECTOR_COMMAND(name, method)                             \
    void NavMeshAgent_##name(ScriptingObjectPtr self, const Vector3f* given)  \
    {                                                                         \
        const Vector3f value = *given;                                        \
        SELF_BINDING(NavMeshAgent, agent, #name);                             \
        agent->method(value);                                                 \
    }
// Both destination calls end in the agent's SetDestination. This one passes its answer back as 1
// or 0, while the property setter two lines down drops it, so a script that needs to know whether
// the destination was taken has to use this call.
NAVMESHAGENT_VECTOR_QUERY(INTERNAL_CALL_SetDestination, SetDestination)
SELF_VALUE_GETTER(NavMeshAgent, INTERNAL_get_destination, GetDestination)
NAVMESHAGENT_VECTOR_COMMAND(INTERNAL_set_destination, SetDestination)

SELF_GETTER(NavMeshAgent, get_stoppingDistance, GetStoppingDistance)
SELF_SETTER(NavMeshAgent, set_stoppingDistance, SetStoppingDistance)
SELF_VALUE_GETTER(NavMeshAgent, INTERNAL_get_velocity, GetVelocity)
SELF_VALUE_SETTER(NavMeshAgent, INTERNAL_set_velocity, SetVelocity)
SELF_VALUE_GETTER(NavMeshAgent, INTERNAL_get_nextPosition, GetNextPosition)
SELF_VALUE_SETTER(NavMeshAgent, INTERNAL_set_nextPosition, SetNextPosition)
SELF_VALUE_GETTER(NavMeshAgent, INTERNAL_get_steeringTarget, GetSteeringTarget)
SELF_VALUE_GETTER(NavMeshAgent, INTERNAL_get_desiredVelocity, GetDesiredVelocity)
SELF_GETTER(NavMeshAgent, get_remainingDistance, GetRemainingDistance)
SELF_GETTER(NavMeshAgent, get_baseOffset, GetBaseOffset)
SELF_SETTER(NavMeshAgent, set_baseOffset, SetBaseOffset)
SELF_GETTER(NavMeshAgent, get_isOnOffMeshLink, IsOnOffMeshLink)
SELF_SETTER(NavMeshAgent, ActivateCurrentOffMeshLink, ActivateCurrentOffMeshLink)

// The record comes back by value: under the System V ABI the caller passes the address of the
// result first, on its own, and the callee returns it.
#define NAVMESHAGENT_LINK_DATA(name, getter)                                 \
    OffMeshLinkData NavMeshAgent_##name(ScriptingObjectPtr self)             \
    {                                                                        \
        OffMeshLinkData data = {};                                           \
        SELF_BINDING(NavMeshAgent, agent, #name, data);                      \
        agent->getter(data);                                                 \
        return data;                                                         \
    }
NAVMESHAGENT_LINK_DATA(GetCurrentOffMeshLinkDataInternal, GetCurrentOffMeshLinkData)
NAVMESHAGENT_LINK_DATA(GetNextOffMeshLinkDataInternal, GetNextOffMeshLinkData)
#undef NAVMESHAGENT_LINK_DATA

SELF_CALL(NavMeshAgent, CompleteOffMeshLink, CompleteOffMeshLink)
SELF_GETTER(NavMeshAgent, get_autoTraverseOffMeshLink, GetAutoTraverseOffMeshLink)
SELF_SETTER(NavMeshAgent, set_autoTraverseOffMeshLink, SetAutoTraverseOffMeshLink)
SELF_GETTER(NavMeshAgent, get_autoBraking, GetAutoBraking)
SELF_SETTER(NavMeshAgent, set_autoBraking, SetAutoBraking)
SELF_GETTER(NavMeshAgent, get_autoRepath, GetAutoRepath)
SELF_SETTER(NavMeshAgent, set_autoRepath, SetAutoRepath)
SELF_GETTER(NavMeshAgent, get_hasPath, HasPath)
SELF_GETTER(NavMeshAgent, get_pathPending, PathPending)
SELF_GETTER(NavMeshAgent, get_isPathStale, IsPathStale)
SELF_GETTER(NavMeshAgent, get_pathStatus, GetPathStatus)
SELF_VALUE_GETTER(NavMeshAgent, INTERNAL_get_pathEndPosition, GetPathEndPosition)

NAVMESHAGENT_VECTOR_QUERY(INTERNAL_CALL_Warp, Warp)
NAVMESHAGENT_VECTOR_COMMAND(INTERNAL_CALL_Move, Move)
#undef NAVMESHAGENT_VECTOR_QUERY
#undef NAVMESHAGENT_VECTOR_COMMAND

SELF_CALL(NavMeshAgent, StopInternal, Stop)
SELF_CALL(NavMeshAgent, Resume, Resume)
SELF_CALL(NavMeshAgent, ResetPath, ResetPath)

uint8_t NavMeshAgent_SetPath(ScriptingObjectPtr self, ScriptingObjectPtr path)
{
    // Written out instead of using SELF_BINDING, because the path has to be checked between the
    // thread check and the lookup of the agent.
    SCRIPTINGAPI_THREAD_CHECK("SetPath", 0);
    // The path argument is a managed object too; its native record is what the agent works with.
    NavMeshPath* record = NavMeshPathOf(path);
    // A null path raises, and it does so before the agent is looked up, so the script gets the
    // exception even when the agent is missing as well. The function must still return by itself
    // afterwards, or the null record would be dereferenced below.
    if (Scripting::RaiseIfNull(record))
        return 0;
    // A missing agent raises nothing here; it becomes the plain 0 of the return below.
    NavMeshAgent* agent = Scripting::SelfOf<NavMeshAgent>(self);
    // The && binds tighter than the ?:, so this is 1 only when there is an agent and it accepts
    // the path; with no agent SetPath is not called.
    return agent != nullptr && agent->SetPath(*record) ? 1 : 0;
}

void NavMeshAgent_CopyPathTo(ScriptingObjectPtr self, ScriptingObjectPtr path)
{
    // The same order as in SetPath: thread, then path, then agent. There is no answer, so the
    // check takes only the name.
    SCRIPTINGAPI_THREAD_CHECK("CopyPathTo");
    NavMeshPath* record = NavMeshPathOf(path);
    // CopyPath takes the record by dereference, so a null one has to end the call here.
    if (Scripting::RaiseIfNull(record))
        return;
    // With no agent the call ends quietly and the script's path keeps what it held, so a caller
    // cannot tell this from a copy that was made.
    if (NavMeshAgent* agent = Scripting::SelfOf<NavMeshAgent>(self))
        agent->CopyPath(*record);
}

// The result reaches the script in two parts: the byte says whether the query succeeded, and the
// hit is filled through the caller's pointer. This function does not clear the hit, so a caller
// should look at the byte first.
uint8_t NavMeshAgent_FindClosestEdge(ScriptingObjectPtr self, NavMeshQueryHit* hit)
{
    // The 0 is the answer when the agent cannot be had; the hit is then not touched.
    SELF_BINDING(NavMeshAgent, agent, "FindClosestEdge", 0);
    // Dereferenced without a test, so the managed side has to pass a real record.
    return agent->DistanceToEdge(*hit) ? 1 : 0;
}

uint8_t NavMeshAgent_INTERNAL_CALL_Raycast(ScriptingObjectPtr self, const Vector3f* target, NavMeshQueryHit* hit)
{
    // Copied before the hit is written, so the agent's ray end cannot change during the call even
    // if the two pointers overlap.
    const Vector3f value = *target;
    SELF_BINDING(NavMeshAgent, agent, "INTERNAL_CALL_Raycast", 0);
    // The byte is the agent's own bool unchanged; what was met along the ray is in the hit.
    return agent->Raycast(value, *hit) ? 1 : 0;
}

// Combines the two patterns above: a vector by pointer, as in Raycast, and a managed path that
// must not be null, as in SetPath. The path found goes into the record, and only success or
// failure comes back as the byte.
uint8_t NavMeshAgent_INTERNAL_CALL_CalculatePathInternal(ScriptingObjectPtr self, const Vector3f* target, ScriptingObjectPtr path)
{
    // Read ahead of the thread check, so target must be valid on every call, also on one that is
    // then refused.
    const Vector3f value = *target;
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CalculatePathInternal", 0);
    NavMeshPath* record = NavMeshPathOf(path);
    // Checked before the agent, so a null path raises whether or not the agent exists.
    if (Scripting::RaiseIfNull(record))
        return 0;
    NavMeshAgent* agent = Scripting::SelfOf<NavMeshAgent>(self);
    // CalculatePolygonPath answers with a number, which the comparison reduces to a flag: 3 gives
    // 1, while 0 or a negative gives 0. Returning the number itself would narrow it to a byte,
    // where 256 would read as 0 and look like a failure.
    return agent != nullptr && agent->CalculatePolygonPath(value, *record) > 0 ? 1 : 0;
}

// The distance is handed on as given, with no range check here; the hit is written through the
// caller's pointer as in FindClosestEdge.
uint8_t NavMeshAgent_SamplePathPosition(ScriptingObjectPtr self, int areaMask, float maxDistance, NavMeshQueryHit* hit)
{
    SELF_BINDING(NavMeshAgent, agent, "SamplePathPosition", 0);
    // The mask arrives as a signed int and the cast keeps its bits, so -1 becomes 0xFFFFFFFF,
    // every area bit set.
    return agent->SamplePathPosition(uint32_t(areaMask), maxDistance, *hit) ? 1 : 0;
}

// Each use makes a setter and getter pair. The cast to unsigned turns a negative area into a huge
// index, -1 into 4294967295, so a single upper bound test is enough to refuse it. The getter
// answers 0 when there is no agent, and the cost is passed on unchecked.
#define NAVMESHAGENT_AREA_COST(setName, getName)                            \
    void NavMeshAgent_##setName(ScriptingObjectPtr self, int area, float cost) \
    {                                                                       \
        SELF_BINDING(NavMeshAgent, agent, #setName);                        \
        agent->SetAreaCost(unsigned(area), cost);                           \
    }                                                                       \
    float NavMeshAgent_##getName(ScriptingObjectPtr self, int area)         \
    {                                                                       \
        SELF_BINDING(NavMeshAgent, agent, #getName, 0.0f);                  \
        return agent->GetAreaCost(unsigned(area));                          \
    }
// The layer and area names run the same agent methods with the same index, so a cost set through
// one pair is read back through the other. Only the function name and the name given to
// SELF_BINDING differ.
NAVMESHAGENT_AREA_COST(SetLayerCost, GetLayerCost)
NAVMESHAGENT_AREA_COST(SetAreaCost, GetAreaCost)
#undef NAVMESHAGENT_AREA_COST

SELF_GETTER(NavMeshAgent, get_walkableMask, GetWalkableMask)
SELF_GETTER(NavMeshAgent, get_areaMask, GetWalkableMask)
SELF_SETTER(NavMeshAgent, set_walkableMask, SetWalkableMask)
SELF_SETTER(NavMeshAgent, set_areaMask, SetWalkableMask)
SELF_GETTER(NavMeshAgent, get_speed, GetSpeed)
SELF_SETTER(NavMeshAgent, set_speed, SetSpeed)
SELF_GETTER(NavMeshAgent, get_angularSpeed, GetAngularSpeed)
SELF_SETTER(NavMeshAgent, set_angularSpeed, SetAngularSpeed)
SELF_GETTER(NavMeshAgent, get_acceleration, GetAcceleration)
SELF_SETTER(NavMeshAgent, set_acceleration, SetAcceleration)
SELF_GETTER(NavMeshAgent, get_updatePosition, GetUpdatePosition)
SELF_SETTER(NavMeshAgent, set_updatePosition, SetUpdatePosition)
SELF_GETTER(NavMeshAgent, get_updateRotation, GetUpdateRotation)
SELF_SETTER(NavMeshAgent, set_updateRotation, SetUpdateRotation)
SELF_GETTER(NavMeshAgent, get_radius, GetRadius)
SELF_SETTER(NavMeshAgent, set_radius, SetRadius)
SELF_GETTER(NavMeshAgent, get_height, GetHeight)
SELF_SETTER(NavMeshAgent, set_height, SetHeight)
SELF_GETTER(NavMeshAgent, get_obstacleAvoidanceType, GetObstacleAvoidanceType)
SELF_SETTER(NavMeshAgent, set_obstacleAvoidanceType, SetObstacleAvoidanceType)
SELF_GETTER(NavMeshAgent, get_avoidancePriority, GetAvoidancePriority)
SELF_SETTER(NavMeshAgent, set_avoidancePriority, SetAvoidancePriority)
SELF_GETTER(NavMeshAgent, get_isOnNavMesh, IsOnNavMesh)

#define NAVMESHAGENT_CALL(name) {"TolvaEngine.NavMeshAgent::" #name, SCRIPTING_ICALL(NavMeshAgent_##name)}
const AIInternalCall kNavMeshAgentCalls[] = {
    NAVMESHAGENT_CALL(INTERNAL_CALL_SetDestination),
    NAVMESHAGENT_CALL(INTERNAL_get_destination), NAVMESHAGENT_CALL(INTERNAL_set_destination),
    NAVMESHAGENT_CALL(get_stoppingDistance), NAVMESHAGENT_CALL(set_stoppingDistance),
    NAVMESHAGENT_CALL(INTERNAL_get_velocity), NAVMESHAGENT_CALL(INTERNAL_set_velocity),
    NAVMESHAGENT_CALL(INTERNAL_get_nextPosition), NAVMESHAGENT_CALL(INTERNAL_set_nextPosition),
    NAVMESHAGENT_CALL(INTERNAL_get_steeringTarget), NAVMESHAGENT_CALL(INTERNAL_get_desiredVelocity),
    NAVMESHAGENT_CALL(get_remainingDistance),
    NAVMESHAGENT_CALL(get_baseOffset), NAVMESHAGENT_CALL(set_baseOffset),
    NAVMESHAGENT_CALL(get_isOnOffMeshLink), NAVMESHAGENT_CALL(ActivateCurrentOffMeshLink),
    NAVMESHAGENT_CALL(GetCurrentOffMeshLinkDataInternal), NAVMESHAGENT_CALL(GetNextOffMeshLinkDataInternal),
    NAVMESHAGENT_CALL(CompleteOffMeshLink),
    NAVMESHAGENT_CALL(get_autoTraverseOffMeshLink), NAVMESHAGENT_CALL(set_autoTraverseOffMeshLink),
    NAVMESHAGENT_CALL(get_autoBraking), NAVMESHAGENT_CALL(set_autoBraking),
    NAVMESHAGENT_CALL(get_autoRepath), NAVMESHAGENT_CALL(set_autoRepath),
    NAVMESHAGENT_CALL(get_hasPath), NAVMESHAGENT_CALL(get_pathPending), NAVMESHAGENT_CALL(get_isPathStale),
    NAVMESHAGENT_CALL(get_pathStatus), NAVMESHAGENT_CALL(INTERNAL_get_pathEndPosition),
    NAVMESHAGENT_CALL(INTERNAL_CALL_Warp), NAVMESHAGENT_CALL(INTERNAL_CALL_Move),
    NAVMESHAGENT_CALL(StopInternal), NAVMESHAGENT_CALL(Resume), NAVMESHAGENT_CALL(ResetPath),
    NAVMESHAGENT_CALL(SetPath), NAVMESHAGENT_CALL(CopyPathTo), NAVMESHAGENT_CALL(FindClosestEdge),
    NAVMESHAGENT_CALL(INTERNAL_CALL_Raycast), NAVMESHAGENT_CALL(INTERNAL_CALL_CalculatePathInternal),
    NAVMESHAGENT_CALL(SamplePathPosition),
    NAVMESHAGENT_CALL(SetLayerCost), NAVMESHAGENT_CALL(SetAreaCost),
    NAVMESHAGENT_CALL(GetLayerCost), NAVMESHAGENT_CALL(GetAreaCost),
    NAVMESHAGENT_CALL(get_walkableMask), NAVMESHAGENT_CALL(get_areaMask),
    NAVMESHAGENT_CALL(set_walkableMask), NAVMESHAGENT_CALL(set_areaMask),
    NAVMESHAGENT_CALL(get_speed), NAVMESHAGENT_CALL(set_speed),
    NAVMESHAGENT_CALL(get_angularSpeed), NAVMESHAGENT_CALL(set_angularSpeed),
    NAVMESHAGENT_CALL(get_acceleration), NAVMESHAGENT_CALL(set_acceleration),
    NAVMESHAGENT_CALL(get_updatePosition), NAVMESHAGENT_CALL(set_updatePosition),
    NAVMESHAGENT_CALL(get_updateRotation), NAVMESHAGENT_CALL(set_updateRotation),
    NAVMESHAGENT_CALL(get_radius), NAVMESHAGENT_CALL(set_radius),
    NAVMESHAGENT_CALL(get_height), NAVMESHAGENT_CALL(set_height),
    NAVMESHAGENT_CALL(get_obstacleAvoidanceType), NAVMESHAGENT_CALL(set_obstacleAvoidanceType),
    NAVMESHAGENT_CALL(get_avoidancePriority), NAVMESHAGENT_CALL(set_avoidancePriority),
    NAVMESHAGENT_CALL(get_isOnNavMesh),
};
#undef NAVMESHAGENT_CALL
}

// The one function here with external linkage. The bindings sit in the unnamed namespace and are
// reached only through the table, so a new one stays out of reach until it has an entry there.
AIBindingsPart GetNavMeshAgentBindings()
{
    // The table has static storage, so its entries outlive this call and the part returned from
    // it.
    return MakeAIBindingsPart(kNavMeshAgentCalls);
}
