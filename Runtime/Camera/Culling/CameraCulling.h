#pragma once

// A camera's side of culling over plain camera values: its planes, per-layer distances and masks
// become culling parameters, the renderer scene's arrays become the scene culling parameters'
// renderer arrays, and the scene is culled into cull results.

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Camera;
struct CullResults;

enum CullFlags
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4,
};

// The camera values culling takes.
struct CameraCullingValues
{
    Matrix4x4f worldToClipMatrix = Matrix4x4f::identity;
    Matrix4x4f cameraToWorldMatrix = Matrix4x4f::identity;
    Vector3f position = Vector3f::zero;
    bool implicitWorldToCameraMatrix = true;   // no script-set view matrix
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float layerCullDistances[32] = {};         // 0: the far clip
    bool layerCullSpherical = false;
    uint32_t cullingMask = 0xFFFFFFFFu;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    int32_t pixelHeight = 0;                   // of the camera's viewport on its target
    int32_t cameraType = 1;
    int32_t renderingPath = 1;
    bool active = true;                        // enabled and on an active game object
};

// The six planes of the world-to-clip matrix; with an implicit view the near and far planes are
// rebuilt along the view direction at nearClip and farDistance. Returns the base distance
// (the camera's d·p, or the far plane's constant minus farDistance with an explicit view).
float CalculateFrustumPlanes(const CameraCullingValues& camera, const Matrix4x4f& worldToClip, float farDistance, bool forceImplicit,
                             Plane planes[6]);
// per layer: (its distance, or the far clip for 0) + base
void CalculateFarCullDistances(const CameraCullingValues& camera, float base, float out[32]);
// the smaller of the quality level's shadow distance and the far clip
float CalculateShadowDistance(const CameraCullingValues& camera, float qualityShadowDistance);
// projection kind, LOD values, the planes and the culling mask; no layer distances
void CalculateCustomCullingParameters(const CameraCullingValues& camera, const Plane* planes, int planeCount, CullingParameters& out);
// everything from the camera values, with the layer distances in the mode the camera asks for
void CalculateCullingParameters(const CameraCullingValues& camera, CullingParameters& out);

// Culls the renderer scene for the camera: queued renderers enter the scene, stale bounds are
// recomputed, the arrays are gathered, culled and the results marked valid. An inactive camera
// culls only with kCullFlagForceEvenIfCameraIsNotActive; the results then stay invalid. Returns
// whether it culled.
bool CullCamera(const CameraCullingValues& camera, uint32_t cullFlags, Camera* cameraObject, CullResults& results);

// Called by CullCamera for a camera object once its culling parameters are known and before the
// one-frame renderers are gathered, so that what it queues with the camera is culled this frame
// (the terrain module draws its terrains so). Null removes it.
typedef void (*BeforeSceneCullHook)(Camera& camera, const CullingParameters& parameters);
void SetBeforeSceneCullHook(BeforeSceneCullHook hook);

// Called by CullCamera for a camera object once the renderer arrays and the LOD culling data sets
// are made: the module fills the kTerrainRenderers array with scene nodes it keeps alive until the
// camera's lists are drawn, and the sets of its own LOD group managers' slots. After culling,
// the second is given the array's visible indices. Null removes them.
typedef void (*CollectModuleSceneNodesHook)(Camera& camera, SceneCullingParameters& parameters, dynamic_array<LODDataArray>& lodSets);
typedef void (*ModuleSceneNodesCulledHook)(Camera& camera, const IndexList& visible);
void SetModuleSceneNodeHooks(CollectModuleSceneNodesHook collect, ModuleSceneNodesCulledHook culled);
