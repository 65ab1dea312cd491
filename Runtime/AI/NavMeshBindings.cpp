// The internal calls of the managed NavMesh: the queries of the loaded mesh, the area table
// (costs by index and indices by name, each under its two names) and the crowd's settings of the
// navigation manager. Main thread only.

#include "Runtime/AI/AIBindingTables.h"
#include "Runtime/AI/AIScriptingClasses.h"
#include "Runtime/AI/Internal/Components/NavMeshQueryRecords.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/AI/NavMeshPathWrapper.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstring>

namespace
{
// Three packed floats. It serves both as the element size of the managed array and as the copy
// stride, so the two must stay equal.
const size_t kManagedVector3Size = 12;

// Every cost 1 for the surface queries; the areas' own costs for path searches.
NavMeshQueryFilter QueryFilter(int areaMask, bool areaCosts)
{
    NavMeshQueryFilter filter;
    // The signed mask is taken bit for bit, one bit an area: -1 becomes 0xFFFFFFFF and includes
    // all 32 areas.
    filter.SetIncludeFlags(uint32_t(areaMask));
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    // Without an area table even a path search runs on the filter's own initial costs.
    if (areaCosts && areas != nullptr)
    {
        for (int area = 0; area < kNavMeshAreaCount; ++area)
            filter.SetAreaCost(area, areas->GetAreaCost(unsigned(area)));
    }
    return filter;
}

uint8_t NavMesh_INTERNAL_CALL_Raycast(const Vector3f* source, const Vector3f* target, NavMeshQueryHit* hit, int areaMask)
{
    // The points are copied out of the caller's references first; the rest of the call works on
    // these copies.
    const Vector3f from = *source, to = *target;
    // The second argument matches the return type and stands for the failed check's answer;
    // functions returning nothing leave it out.
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Raycast", 0);
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
    {
        // The hit is the caller's own structure, so it is emptied here and the script doesn't read
        // stale values after a 0.
        hit->SetEmpty();
        return 0;
    }
    return manager->Raycast(*hit, from, to, QueryFilter(areaMask, false)) ? 1 : 0;
}

uint8_t NavMesh_INTERNAL_CALL_CalculatePathInternal(const Vector3f* source, const Vector3f* target, int areaMask, ScriptingObjectPtr path)
{
    const Vector3f from = *source, to = *target;
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_CalculatePathInternal", 0);
    NavMeshPath* record = NavMeshPathOf(path);
    // The path object is checked before the manager: a path without a native record raises an
    // exception even when no navigation manager exists.
    if (Scripting::RaiseIfNull(record))
        return 0;
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    // The search reports a count, and anything above 0 is success. This is the one query that
    // passes true for the area costs, so with the default table a "Jump" area weighs 2 against 1
    // for "Walkable".
    return manager != nullptr && manager->CalculatePolygonPath(*record, from, to, QueryFilter(areaMask, true)) > 0 ? 1 : 0;
}

uint8_t NavMesh_INTERNAL_CALL_FindClosestEdge(const Vector3f* source, NavMeshQueryHit* hit, int areaMask)
{
    const Vector3f from = *source;
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_FindClosestEdge", 0);
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
    {
        hit->SetEmpty();
        return 0;
    }
    // As with the raycast, costs don't matter to this query; the mask alone decides which areas
    // count.
    return manager->DistanceToEdge(*hit, from, QueryFilter(areaMask, false)) ? 1 : 0;
}

uint8_t NavMesh_INTERNAL_CALL_SamplePosition(const Vector3f* source, NavMeshQueryHit* hit, float maxDistance, int areaMask)
{
    const Vector3f from = *source;
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_SamplePosition", 0);
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
    {
        hit->SetEmpty();
        return 0;
    }
    // The manager takes the distance after the filter, whereas the managed call passes it before
    // the mask.
    return manager->SamplePosition(*hit, from, QueryFilter(areaMask, false), maxDistance) ? 1 : 0;
}

// With no manager the result stays as constructed, and both callers go on to build their arrays
// from it rather than fail.
void TriangulateMesh(NavMeshTriangulation& result)
{
    if (const NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->Triangulate(result);
}

ScriptingArrayPtr VertexArray(const NavMeshTriangulation& triangulation)
{
    const size_t count = triangulation.vertices.size();
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().vector3, kManagedVector3Size, count);
    // An empty array has no element 0 to take the address of, so the copy is skipped. Otherwise
    // the vertices go over in one block: 4 of them are 48 bytes, which requires the native vector
    // to have the managed layout.
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, kManagedVector3Size), triangulation.vertices.data(), count * kManagedVector3Size);
    return array;
}

// Used for both indices and areas; the empty case is guarded as in VertexArray.
ScriptingArrayPtr IntArray(const dynamic_array<int32_t>& values)
{
    ScriptingArrayPtr array = scripting_array_new(GetScriptingManagerPtr()->GetCommonClasses().int32, sizeof(int32_t), values.size());
    if (!values.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(int32_t)), values.data(), values.size() * sizeof(int32_t));
    return array;
}

ScriptingObjectPtr NavMesh_TriangulateInternal()
{
    SCRIPTINGAPI_THREAD_CHECK("TriangulateInternal", nullptr);
    NavMeshTriangulation triangulation;
    TriangulateMesh(triangulation);
    ScriptingClassPtr klass = GetAIScriptingClasses().navMeshTriangulation;
    // The managed class may not have been found, in which case the script gets null instead of an
    // object.
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr result = scripting_object_new(klass);
    // Each array is stored in the result before the next one is allocated, so the result keeps it
    // reachable if that allocation starts a collection. The names must match the fields of the
    // managed class.
    Scripting::SetScriptingReferenceField(result, "vertices", reinterpret_cast<ScriptingObjectPtr>(VertexArray(triangulation)));
    Scripting::SetScriptingReferenceField(result, "indices", reinterpret_cast<ScriptingObjectPtr>(IntArray(triangulation.indices)));
    Scripting::SetScriptingReferenceField(result, "areas", reinterpret_cast<ScriptingObjectPtr>(IntArray(triangulation.areas)));
    return result;
}

// The two-array form: it delivers no areas, and a null reference skips its array without affecting
// the other.
void NavMesh_Triangulate(ScriptingArrayPtr* vertices, ScriptingArrayPtr* indices)
{
    SCRIPTINGAPI_THREAD_CHECK("Triangulate");
    NavMeshTriangulation triangulation;
    TriangulateMesh(triangulation);
    // An out reference may name a field of a heap object: stored through the write barrier.
    if (vertices != nullptr)
        mono_gc_wbarrier_generic_store(vertices, reinterpret_cast<MonoObject*>(VertexArray(triangulation)));
    if (indices != nullptr)
        mono_gc_wbarrier_generic_store(indices, reinterpret_cast<MonoObject*>(IntArray(triangulation.indices)));
}

void NavMesh_AddOffMeshLinks()
{
    SCRIPTINGAPI_THREAD_CHECK("AddOffMeshLinks");
}

void NavMesh_RestoreNavMesh()
{
    SCRIPTINGAPI_THREAD_CHECK("RestoreNavMesh");
}

void SetCost(int area, float cost)
{
    // A negative area turns into a large unsigned index, -1 into 4294967295, and the table refuses
    // it with its out-of-bounds message. Without a table the call does nothing.
    if (NavMeshAreas* areas = GetNavMeshAreasPtr())
        areas->SetAreaCost(unsigned(area), cost);
}

float GetCost(int area)
{
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    // 0 answers both a missing table and a bad index, but only the bad index is logged.
    return areas != nullptr ? areas->GetAreaCost(unsigned(area)) : 0.0f;
}

int AreaFromName(ICallString name)
{
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    // Null is sorted out before the conversion to UTF-8 and gets the same -1 as an unknown name.
    if (areas == nullptr || name.IsNull())
        return -1;
    // The converted string is a temporary that lives to the end of this statement, long enough for
    // the TolvaStr to be built and searched for.
    return areas->GetAreaFromName(TolvaStr(name.ToUTF8().c_str()));
}

void NavMesh_SetLayerCost(int area, float cost)
{
    // The check is made in each entry point rather than in the shared helper, so it carries the
    // name the script called.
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
    // A value set while no manager exists is not kept anywhere; the getter goes on answering the
    // default.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->SetAvoidancePredictionTime(seconds);
}

float NavMesh_GetAvoidancePredictionTime()
{
    SCRIPTINGAPI_THREAD_CHECK("GetAvoidancePredictionTime", 0.0f);
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    // Without a manager the script sees the built-in default, not the 0 of a failed thread check.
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
    // The same split as for the prediction time: the default without a manager, 0 from the thread
    // check.
    return manager != nullptr ? manager->GetPathfindingIterationsPerFrame() : NavMeshManager::kDefaultIterationsPerFrame;
}

// Binds each managed method, by its full name, to the function above. A name must match the
// managed declaration exactly, and a new function can't be reached from scripts through this table
// until it has a row here.
const AIInternalCall kNavMeshCalls[] = {
    {"TolvaEngine.NavMesh::INTERNAL_CALL_Raycast", SCRIPTING_ICALL(NavMesh_INTERNAL_CALL_Raycast)},
    {"TolvaEngine.NavMesh::INTERNAL_CALL_CalculatePathInternal", SCRIPTING_ICALL(NavMesh_INTERNAL_CALL_CalculatePathInternal)},
    {"TolvaEngine.NavMesh::INTERNAL_CALL_FindClosestEdge", SCRIPTING_ICALL(NavMesh_INTERNAL_CALL_FindClosestEdge)},
    {"TolvaEngine.NavMesh::INTERNAL_CALL_SamplePosition", SCRIPTING_ICALL(NavMesh_INTERNAL_CALL_SamplePosition)},
    {"TolvaEngine.NavMesh::SetLayerCost", SCRIPTING_ICALL(NavMesh_SetLayerCost)},
    {"TolvaEngine.NavMesh::GetLayerCost", SCRIPTING_ICALL(NavMesh_GetLayerCost)},
    {"TolvaEngine.NavMesh::GetNavMeshLayerFromName", SCRIPTING_ICALL(NavMesh_GetNavMeshLayerFromName)},
    {"TolvaEngine.NavMesh::SetAreaCost", SCRIPTING_ICALL(NavMesh_SetAreaCost)},
    {"TolvaEngine.NavMesh::GetAreaCost", SCRIPTING_ICALL(NavMesh_GetAreaCost)},
    {"TolvaEngine.NavMesh::GetAreaFromName", SCRIPTING_ICALL(NavMesh_GetAreaFromName)},
    {"TolvaEngine.NavMesh::TriangulateInternal", SCRIPTING_ICALL(NavMesh_TriangulateInternal)},
    {"TolvaEngine.NavMesh::Triangulate", SCRIPTING_ICALL(NavMesh_Triangulate)},
    {"TolvaEngine.NavMesh::AddOffMeshLinks", SCRIPTING_ICALL(NavMesh_AddOffMeshLinks)},
    {"TolvaEngine.NavMesh::RestoreNavMesh", SCRIPTING_ICALL(NavMesh_RestoreNavMesh)},
    {"TolvaEngine.NavMesh::SetAvoidancePredictionTime", SCRIPTING_ICALL(NavMesh_SetAvoidancePredictionTime)},
    {"TolvaEngine.NavMesh::GetAvoidancePredictionTime", SCRIPTING_ICALL(NavMesh_GetAvoidancePredictionTime)},
    {"TolvaEngine.NavMesh::SetPathfindingIterationsPerFrame", SCRIPTING_ICALL(NavMesh_SetPathfindingIterationsPerFrame)},
    {"TolvaEngine.NavMesh::GetPathfindingIterationsPerFrame", SCRIPTING_ICALL(NavMesh_GetPathfindingIterationsPerFrame)},
};
}

AIBindingsPart GetNavMeshBindings()
{
    // The table has static storage, so the returned part may go on referring to it.
    return MakeAIBindingsPart(kNavMeshCalls);
}
