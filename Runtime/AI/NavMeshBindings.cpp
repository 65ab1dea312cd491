// The internal calls of the managed NavMesh that reach the area table: costs by index and
// indices by name, each under its two names. Main thread only.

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

const ScriptingInternalCallRegistrar kNavMeshCalls[] = {
    {"TolvaEngine.NavMesh::SetLayerCost", SCRIPTING_ICALL(NavMesh_SetLayerCost)},
    {"TolvaEngine.NavMesh::GetLayerCost", SCRIPTING_ICALL(NavMesh_GetLayerCost)},
    {"TolvaEngine.NavMesh::GetNavMeshLayerFromName", SCRIPTING_ICALL(NavMesh_GetNavMeshLayerFromName)},
    {"TolvaEngine.NavMesh::SetAreaCost", SCRIPTING_ICALL(NavMesh_SetAreaCost)},
    {"TolvaEngine.NavMesh::GetAreaCost", SCRIPTING_ICALL(NavMesh_GetAreaCost)},
    {"TolvaEngine.NavMesh::GetAreaFromName", SCRIPTING_ICALL(NavMesh_GetAreaFromName)},
};
}
