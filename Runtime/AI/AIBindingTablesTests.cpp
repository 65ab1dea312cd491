// The module's internal calls against the registration tables of its five bindings files, in
// their order: NavMesh, NavMeshPath, NavMeshAgent, NavMeshObstacle, then OffMeshLink (after the
// one call of OffMeshLinkData).

#include "Runtime/AI/AIBindingTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One row of expected calls. The test joins className with each member to get the full registered
// name, so a row stands for a managed class and not for a bindings file: the off-mesh link
// bindings give two rows here, which makes six rows for five tables.
struct BindingsFile
{
    const char* className;
    // Without class or namespace, in the order of the registration table, since the position of
    // each name is compared too.
    std::vector<const char*> members;
};

// Both the order of the rows and the order inside a row are part of what is checked. A member name
// may stand in several rows, as SetLayerCost does under NavMesh and NavMeshAgent, because the
// class name keeps the full names apart. A call added, removed or moved in a bindings table needs
// the same change here, and a new total below when the number changes.
const BindingsFile kFiles[] = {
    {"NavMesh",
     {"INTERNAL_CALL_Raycast", "INTERNAL_CALL_CalculatePathInternal", "INTERNAL_CALL_FindClosestEdge", "INTERNAL_CALL_SamplePosition",
      "SetLayerCost", "GetLayerCost", "GetNavMeshLayerFromName", "SetAreaCost", "GetAreaCost", "GetAreaFromName", "TriangulateInternal",
      "Triangulate", "AddOffMeshLinks", "RestoreNavMesh", "SetAvoidancePredictionTime", "GetAvoidancePredictionTime",
      "SetPathfindingIterationsPerFrame", "GetPathfindingIterationsPerFrame"}},
    {"NavMeshPath", {".ctor", "DestroyNavMeshPath", "GetCornersNonAlloc", "CalculateCornersInternal", "ClearCornersInternal", "get_status"}},
    {"NavMeshAgent",
     {"INTERNAL_CALL_SetDestination", "INTERNAL_get_destination", "INTERNAL_set_destination", "get_stoppingDistance",
      "set_stoppingDistance", "INTERNAL_get_velocity", "INTERNAL_set_velocity", "INTERNAL_get_nextPosition", "INTERNAL_set_nextPosition",
      "INTERNAL_get_steeringTarget", "INTERNAL_get_desiredVelocity", "get_remainingDistance", "get_baseOffset", "set_baseOffset",
      "get_isOnOffMeshLink", "ActivateCurrentOffMeshLink", "GetCurrentOffMeshLinkDataInternal", "GetNextOffMeshLinkDataInternal",
      "CompleteOffMeshLink", "get_autoTraverseOffMeshLink", "set_autoTraverseOffMeshLink", "get_autoBraking", "set_autoBraking",
      "get_autoRepath", "set_autoRepath", "get_hasPath", "get_pathPending", "get_isPathStale", "get_pathStatus",
      "INTERNAL_get_pathEndPosition", "INTERNAL_CALL_Warp", "INTERNAL_CALL_Move", "StopInternal", "Resume", "ResetPath", "SetPath",
      "CopyPathTo", "FindClosestEdge", "INTERNAL_CALL_Raycast", "INTERNAL_CALL_CalculatePathInternal", "SamplePathPosition",
      "SetLayerCost", "SetAreaCost", "GetLayerCost", "GetAreaCost", "get_walkableMask", "get_areaMask", "set_walkableMask",
      "set_areaMask", "get_speed", "set_speed", "get_angularSpeed", "set_angularSpeed", "get_acceleration", "set_acceleration",
      "get_updatePosition", "set_updatePosition", "get_updateRotation", "set_updateRotation", "get_radius", "set_radius", "get_height",
      "set_height", "get_obstacleAvoidanceType", "set_obstacleAvoidanceType", "get_avoidancePriority", "set_avoidancePriority",
      "get_isOnNavMesh"}},
    {"NavMeshObstacle",
     {"get_height", "set_height", "get_radius", "set_radius", "INTERNAL_get_velocity", "INTERNAL_set_velocity", "get_carving",
      "set_carving", "get_carveOnlyStationary", "set_carveOnlyStationary", "get_carvingMoveThreshold", "set_carvingMoveThreshold",
      "get_carvingTimeToStationary", "set_carvingTimeToStationary", "get_shape", "set_shape", "INTERNAL_get_center",
      "INTERNAL_set_center", "INTERNAL_get_size", "INTERNAL_set_size", "FitExtents"}},
    {"OffMeshLinkData", {"GetOffMeshLinkInternal"}},
    {"OffMeshLink",
     {"get_activated", "set_activated", "get_occupied", "get_costOverride", "set_costOverride", "get_biDirectional", "set_biDirectional",
      "UpdatePositions", "get_navMeshLayer", "set_navMeshLayer", "get_area", "set_area", "get_autoUpdatePositions",
      "set_autoUpdatePositions", "get_startTransform", "set_startTransform", "get_endTransform", "set_endTransform"}},
};

// Works on the list GetAIInternalCalls builds and registers nothing itself, so no scripting call
// is made here.
TEST(AIBindingTables, TheModuleRegistersTheFilesCallsInTheirOrder)
{
    std::vector<std::string> expected;
    for (const BindingsFile& file : kFiles)
    {
        // For example, className "NavMeshPath" and member ".ctor" give
        // "TolvaEngine.NavMeshPath::.ctor".
        for (const char* member : file.members)
            expected.push_back(std::string("TolvaEngine.") + file.className + "::" + member);
    }
    // Guards the hand-written rows themselves: 18 + 6 + 68 + 21 + 1 + 18 = 132. A failure ends the
    // test before the lists are compared.
    ASSERT_EQ(132u, expected.size());
    std::vector<std::string> registered;
    for (const AIInternalCall& call : GetAIInternalCalls())
    {
        registered.push_back(call.name);
        // An expectation and not an assertion, so each entry with a null function is reported
        // under its name and the order is still compared afterwards.
        EXPECT_NE(nullptr, call.function) << call.name;
    }
    // Vector equality covers length and position, so a missing, extra, renamed or swapped call
    // fails.
    EXPECT_EQ(expected, registered);
}
}
