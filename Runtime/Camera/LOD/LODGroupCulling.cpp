/*
 * Gathers the LOD masks and fades for one camera's cull into sets and points the culling
 * parameters at them, so sets must stay alive and unresized while the parameters are in use.
 */
#include "Runtime/Camera/LOD/LODGroupCulling.h"

#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"

void PrepareLODCulling(const void* camera, float deltaTime, IRendererScene* scene, dynamic_array<LODDataArray>& sets,
                       SceneCullingParameters& parameters)
{
    if (scene != nullptr)
        LODGroup::ApplyToRendererScene(*scene);
    LODGroupManager& manager = GetLODGroupManager();
    const int slots = GetLODGroupManagerSlotCount();
    // Holds at least one entry, so the write to sets[0] is valid.
    sets.resize_initialized(size_t(slots > 1 ? slots : 1), LODDataArray());
    sets[0] = manager.PrepareLODDataForCamera(parameters, camera, deltaTime);
    manager.PruneCameraLODData();
    parameters.lodDataArray = sets.data();
    parameters.lodDataArrayCount = static_cast<int32_t>(sets.size());
}

void RemoveCameraFromLODGroupManagers(const void* camera)
{
    GetLODGroupManager().RemoveCamera(camera);
}
