#pragma once

// The LOD side of a camera's cull: the managers' per-camera masks and fades become the cull
// results' LOD culling data sets, and a camera that goes away takes its LOD state with it.

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

class IRendererScene;

// Writes the LOD groups' fields into the scene entries, brings the manager's quality values up to
// date, then fills sets (one per manager slot, the global manager's first) for the camera and
// points the parameters at them. camera is the key of the camera's state (may be null).
void PrepareLODCulling(const void* camera, float deltaTime, IRendererScene* scene, dynamic_array<LODDataArray>& sets,
                       SceneCullingParameters& parameters);
// Frees the camera's LOD state in every manager.
void RemoveCameraFromLODGroupManagers(const void* camera);
