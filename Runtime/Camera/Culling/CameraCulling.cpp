/*
 * Turns a camera's plain values into culling parameters and culls the renderer scene with them.
 * CullCamera drives it: it computes planes and layer distances, lets hooks and culling groups
 * react, brings renderers up to date, gathers their arrays, prepares LOD data and then runs
 * CullScene. The order matters, because each stage may add or change what the next one reads.
 * Parameters and output both live in the caller's CullResults, and the module hooks are globals
 * that hold one function each.
 */
#include "Runtime/Camera/Culling/CameraCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingFilters.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/OcclusionCulling.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/LOD/LODGroupCulling.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>

namespace
{
const ProfilerInformation gCullingMarker("Culling", kProfilerRender);
BeforeSceneCullHook gBeforeSceneCullHook = nullptr;
CollectModuleSceneNodesHook gCollectModuleSceneNodes = nullptr;
ModuleSceneNodesCulledHook gModuleSceneNodesCulled = nullptr;

// The camera looks along its negative z axis, so the direction is the negated third column,
// normalized to take out scale. A column too short to normalize gives zero instead of a division
// by almost nothing.
Vector3f ViewDirection(const CameraCullingValues& camera)
{
    const Vector4f column = camera.cameraToWorldMatrix.GetColumn(2);
    const Vector3f direction(-column.x, -column.y, -column.z);
    const float length = Magnitude(direction);
    return length < 0.00001f ? Vector3f::zero : direction / length;
}
}

float CalculateFrustumPlanes(const CameraCullingValues& camera, const Matrix4x4f& worldToClip, float farDistance, bool forceImplicit,
                             Plane planes[6])
{
    ExtractCullingPlanes(worldToClip, planes);
    // A script-set view need not agree with the camera's position and direction, so the matrix
    // planes stay. The base is then read back from the far plane: constant 1010 with farDistance
    // 1000 gives 10.
    if (!camera.implicitWorldToCameraMatrix && !forceImplicit)
        return planes[5].m_Distance - farDistance;
    const Vector3f d = ViewDirection(camera);
    const float dp = Dot(d, camera.position);
    // Example: at z = 10 looking along +z, dp is 10. With near 0.3 and far 1000 the plane
    // constants become -10.3 and 1010, so points from z = 10.3 to z = 1010 lie inside.
    planes[4] = Plane(d, -dp - camera.nearClip);
    planes[5] = Plane(-d, dp + farDistance);
    return dp;
}

void CalculateFarCullDistances(const CameraCullingValues& camera, float base, float out[32])
{
    // Each result is the constant of a far plane for that layer. With base 10, a layer distance of
    // 50 gives 60, and 0 with a far clip of 1000 gives 1010.
    for (int layer = 0; layer < 32; ++layer)
        out[layer] = (camera.layerCullDistances[layer] != 0.0f ? camera.layerCullDistances[layer] : camera.farClip) + base;
}

float CalculateShadowDistance(const CameraCullingValues& camera, float qualityShadowDistance)
{
    return qualityShadowDistance < camera.farClip ? qualityShadowDistance : camera.farClip;
}

void CalculateCustomCullingParameters(const CameraCullingValues& camera, const Plane* planes, int planeCount, CullingParameters& out)
{
    out.isOrthographic = camera.orthographic;
    out.lodPosition = camera.position;
    out.lodFieldOfView = camera.fieldOfView;
    out.orthoSize = camera.orthographicSize;
    out.cameraPixelHeight = camera.pixelHeight > 0 ? camera.pixelHeight : 0;
    out.SetCullingPlanes(planes, planeCount);
    out.layerCull = kLayerCullNone;
    out.cullingMask = camera.cullingMask;
}

void CalculateCullingParameters(const CameraCullingValues& camera, CullingParameters& out)
{
    out.worldToClipMatrix = camera.worldToClipMatrix;
    out.position = camera.position;
    Plane planes[6];
    const float base = CalculateFrustumPlanes(camera, camera.worldToClipMatrix, camera.farClip, false, planes);
    // This call resets layerCull to none, so the layer mode has to be chosen after it.
    CalculateCustomCullingParameters(camera, planes, 6, out);
    if (camera.layerCullSpherical)
    {
        // Spherical distances are copied as they are: no base is added, and 0 stays 0 instead of
        // becoming the far clip.
        for (int layer = 0; layer < 32; ++layer)
            out.layerFarCullDistances[layer] = camera.layerCullDistances[layer];
        out.layerCull = kLayerCullSpherical;
    }
    else
    {
        CalculateFarCullDistances(camera, base, out.layerFarCullDistances);
        out.layerCull = kLayerCullPlanar;
    }
}

void SetModuleSceneNodeHooks(CollectModuleSceneNodesHook collect, ModuleSceneNodesCulledHook culled)
{
    gCollectModuleSceneNodes = collect;
    gModuleSceneNodesCulled = culled;
}

void SetBeforeSceneCullHook(BeforeSceneCullHook hook)
{
    gBeforeSceneCullHook = hook;
}

bool CullCamera(const CameraCullingValues& camera, uint32_t cullFlags, Camera* cameraObject, CullResults& results)
{
    ProfilerAutoSample sample(&gCullingMarker);
    // Cleared before the early return, so a skipped camera does not leave an earlier cull marked
    // valid.
    results.isValid = false;
    if (!camera.active && (cullFlags & kCullFlagForceEvenIfCameraIsNotActive) == 0)
        return false;

    SceneCullingParameters& parameters = results.sceneCullParameters;
    CalculateCullingParameters(camera, parameters);
    // Points into the same results object, so the results must not be moved or copied while these
    // parameters are in use.
    parameters.cullingOutput = &results.cullingOutput;
    parameters.cameraType = camera.cameraType;
    parameters.cullLights = (cullFlags & kCullFlagNeedsLighting) != 0;
    parameters.isForwardPath = camera.renderingPath == 1;
    parameters.renderPath = camera.renderingPath;
    SetupLightCullingView(camera, results.lightCullingView);
    if (cameraObject != nullptr && gBeforeSceneCullHook != nullptr)
        gBeforeSceneCullHook(*cameraObject, parameters);

    // The scripts of culling groups run before the renderers are brought up to date, so what they
    // change is culled this frame.
    const OcclusionCullScope occlusion((cullFlags & kCullFlagOcclusionCull) != 0, parameters);
    GetCullingGroupManager().CullAndSendEvents(parameters, cameraObject != nullptr ? cameraObject->GetInstanceID() : 0, occlusion.GetOcclusionBuffer());

    Renderer::UpdateAllRenderersInternal(false);
    RendererScene* scene = GetRendererScenePtr();
    // Emptied first because the results may be reused: without a scene, a camera object or a
    // module hook, some entries are not filled below and would keep arrays of the last cull.
    for (RendererCullData& array : parameters.renderers)
        array = RendererCullData();
    if (scene != nullptr)
    {
        // Comes after the renderer update, which brings queued renderers into the scene, and
        // before the arrays are taken, so culling sees current bounds.
        scene->RecalculateDirtyBounds();
        parameters.renderers[kStaticRenderers] = scene->GetStaticRendererArray();
        parameters.renderers[kDynamicRenderers] = scene->GetDynamicRendererArray();
    }
    // One-frame renderers are culled as the scene's are: planes, layers and their distances.
    parameters.renderers[kSceneIntermediateRenderers] = GetSceneIntermediateRenderers().GetRendererCullData();
    if (cameraObject != nullptr)
        parameters.renderers[kCameraIntermediateRenderers] = cameraObject->GetIntermediateRenderers().GetRendererCullData();
    const TimeManager* time = GetTimeManager();
    PrepareLODCulling(cameraObject, time != nullptr ? time->GetDeltaTime() : 0.0f, scene, results.lodDataSets, parameters);
    if (cameraObject != nullptr && gCollectModuleSceneNodes != nullptr)
    {
        gCollectModuleSceneNodes(*cameraObject, parameters, results.lodDataSets);
        // The hook may have grown the sets and so moved their storage; the pointer and count are
        // taken again to avoid a stale array.
        parameters.lodDataArray = results.lodDataSets.data();
        parameters.lodDataArrayCount = static_cast<int32_t>(results.lodDataSets.size());
    }
    results.InitRendererArrays();
    results.cullingOutput.useUmbraOcclusionCulling = occlusion.IsUsed();
    results.perObjectLightIndices.clear();
    results.perObjectLightOffsets.clear();

    // Removals made by the culling callbacks wait until culling has finished with the arrays.
    if (scene != nullptr)
        scene->SetPreventAddRemoveRenderer(true);
    // Runs between the two SetPreventAddRemoveRenderer calls, which must stay paired: an early
    // return here would leave the scene locked.
    CullScene(parameters, cameraObject, results, &occlusion);
    if (scene != nullptr)
        scene->SetPreventAddRemoveRenderer(false);
    if (cameraObject != nullptr && gModuleSceneNodesCulled != nullptr)
        gModuleSceneNodesCulled(*cameraObject, results.cullingOutput.visible[kTerrainRenderers]);
    results.isValid = true;
    return true;
}
