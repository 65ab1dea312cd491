// The internal calls of the managed NavMesh that reach the area table (costs by index and
// indices by name, each under its two names) and the crowd's settings of the navigation manager.
// Main thread only.

#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
void SetCost(int area, float cost)
{
    if (NavMeshAreas* areas = GetNavMeshAreasPtr())
        areas->SetAreaCost(unsigned(area), cost);
}

float GetCost(int area)
{
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    return areas != nullptr ? areas->GetAreaCost(unsigned(area)) : 0.0f;
}

int AreaFromName(ICallString name)
{
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    if (areas == nullptr || name.IsNull())
        return -1;
    return areas->GetAreaFromName(TolvaStr(name.ToUTF8().c_str()));
}

void NavMesh_SetLayerCost(int area, float cost)
{
    SCRIPTINGAPI_THREAD_CHECK("SetLayerCost");
    SetCost(area, cost);
}

float NavMesh_GetLayerCost(int area)
{
    SCRIPTINGAPI_THREAD_CHECK("GetLayerCost", 0.0f);
    return GetCost(area);
}

int NavMesh_GetNavMeshLayerFromName(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetNavMeshLayerFromName", -1);
    return AreaFromName(name);
}

void NavMesh_SetAreaCost(int area, float cost)
{
    SCRIPTINGAPI_THREAD_CHECK("SetAreaCost");
    SetCost(area, cost);
}

float NavMesh_GetAreaCost(int area)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAreaCost", 0.0f);
    return GetCost(area);
}

int NavMesh_GetAreaFromName(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAreaFromName", -1);
    return AreaFromName(name);
}

void NavMesh_SetAvoidancePredictionTime(float seconds)
{
    SCRIPTINGAPI_THREAD_CHECK("SetAvoidancePredictionTime");
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->SetAvoidancePredictionTime(seconds);
}

float NavMesh_GetAvoidancePredictionTime()
{
    SCRIPTINGAPI_THREAD_CHECK("GetAvoidancePredictionTime", 0.0f);
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetAvoidancePredictionTime() : NavMeshManager::kDefaultPredictionTime;
}

void NavMesh_SetPathfindingIterationsPerFrame(int iterations)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPathfindingIterationsPerFrame");
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->SetPathfindingIterationsPerFrame(iterations);
}

int NavMesh_GetPathfindingIterationsPerFrame()
{
    SCRIPTINGAPI_THREAD_CHECK("GetPathfindingIterationsPerFrame", 0);
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetPathfindingIterationsPerFrame() : NavMeshManager::kDefaultIterationsPerFrame;
}

const ScriptingInternalCallRegistrar kNavMeshCalls[] = {
    {"TolvaEngine.NavMesh::SetLayerCost", SCRIPTING_ICALL(NavMesh_SetLayerCost)},
    {"TolvaEngine.NavMesh::GetLayerCost", SCRIPTING_ICALL(NavMesh_GetLayerCost)},
    {"TolvaEngine.NavMesh::GetNavMeshLayerFromName", SCRIPTING_ICALL(NavMesh_GetNavMeshLayerFromName)},
    {"TolvaEngine.NavMesh::SetAreaCost", SCRIPTING_ICALL(NavMesh_SetAreaCost)},
    {"TolvaEngine.NavMesh::GetAreaCost", SCRIPTING_ICALL(NavMesh_GetAreaCost)},
    {"TolvaEngine.NavMesh::GetAreaFromName", SCRIPTING_ICALL(NavMesh_GetAreaFromName)},
    {"TolvaEngine.NavMesh::SetAvoidancePredictionTime", SCRIPTING_ICALL(NavMesh_SetAvoidancePredictionTime)},
    {"TolvaEngine.NavMesh::GetAvoidancePredictionTime", SCRIPTING_ICALL(NavMesh_GetAvoidancePredictionTime)},
    {"TolvaEngine.NavMesh::SetPathfindingIterationsPerFrame", SCRIPTING_ICALL(NavMesh_SetPathfindingIterationsPerFrame)},
    {"TolvaEngine.NavMesh::GetPathfindingIterationsPerFrame", SCRIPTING_ICALL(NavMesh_GetPathfindingIterationsPerFrame)},
};
}
