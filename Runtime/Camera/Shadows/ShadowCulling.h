#pragma once

// Which renderers throw shadows into a light's map. Per camera, the shadow region (the camera
// frustum out to the shadow distance) and the stable-fit sphere; per light, up to ten planes that
// bound the space whose casters can shadow that region, tested against the renderer arrays in
// jobs; per directional caster, the cascades it can touch.

#include "Runtime/Camera/Culling/CullingFilters.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"

#include <atomic>
#include <cstdint>

class Camera;
class Shader;
struct ActiveLight;
struct CullResults;

enum { kMaxShadowCullingPlanes = 10, kMaxShadowCascades = 4 };

// One camera's shadow set-up for a frame.
struct ShadowCameraCullData
{
    const Camera* camera = nullptr;
    Matrix4x4f clipToWorld = Matrix4x4f::identity;
    Matrix4x4f worldToClip = Matrix4x4f::identity;          // the culling matrix: the camera's, or its implicit one
    Matrix4x4f cameraWorldToClip = Matrix4x4f::identity;
    Vector3f viewPosition = Vector3f::zero;
    Vector3f viewDirection = Vector3f::zero;
    float pixelWidth = 0.0f, pixelHeight = 0.0f;
    Plane cameraFrustum[6] = {};                            // far plane at the camera's far clip
    Plane shadowFrustum[6] = {};                            // near at the camera's near, far at the shadow distance
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f, projectionFar = 0.0f;
    float shadowDistanceOverFar = 0.0f;
    bool orthographic = false;
    // directional maps are collected on screen: the graphics settings ask for it, the device
    // compares shadow maps itself and the camera has its depth texture this render
    bool collectsOnScreen = false;
    ShadowCullData filterData;                              // what the caster filters read (sphere included)
    const CullResults* cullResults = nullptr;
    const Shader* replacementShader = nullptr;
    int replacementTag = -1;
};

// The smaller of the quality level's shadow distance and the camera's far clip (0 without quality settings).
float CalculateCameraShadowDistance(const Camera& camera);
// The stable-fit sphere around the camera's shadow region: false (outputs untouched) with close fit.
bool CalculateShadowSphere(const Camera& camera, float shadowDistance, Vector3f& centre, float& radius);
// The same sphere for a camera of these values looking along forward.
void CalculateShadowSphere(bool orthographic, float fieldOfView, const Vector3f& position, const Vector3f& forward, float shadowDistance,
                           Vector3f& centre, float& radius);
// Fills data for the camera seen from viewPosition (its position), culled into results.
void SetupShadowCullData(const Camera& camera, const Vector3f& viewPosition, const CullResults& results, ShadowCameraCullData& data);

// The planes (at most ten) of the space whose casters can shadow the frustum's region, for a
// directional light (lightVector its direction) or a local one (its position); planes whose bit
// is set in skipMask are not added as planes of their own. Returns the count.
int CalculateShadowCullingPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& viewPosition,
                                 float nearFraction, float farFraction, int lightType, const Vector3f& lightVector, Plane out[kMaxShadowCullingPlanes],
                                 uint32_t skipMask);

// The casters of one light: per renderer array the surviving indices, complete once the fence
// is done. Shared by the render loop and the shadow-map preparation; reference counted. While it
// lives the renderer scene defers its additions and removals, so the indices keep naming the
// renderers the jobs tested. Main thread.
struct ShadowCasterCulling
{
    IndexList lists[kRendererArrayCount];
    RendererCullData renderers[kRendererArrayCount];     // the arrays the lists index
    JobFence fence = kNullJobGroupID;
    std::atomic<int> references{1};
    bool preventsSceneChanges = false;

    int GetCasterCount() const;
};

// Starts culling the light's casters in jobs (inline without a job queue); null when the light
// casts no shadows or nothing in the scene can cast.
ShadowCasterCulling* StartShadowCasterCulling(const ActiveLight& light, const ShadowCameraCullData& data);
// Waits for the jobs.
void SyncShadowCasterCulling(ShadowCasterCulling& culling);
void RetainShadowCasterCulling(ShadowCasterCulling& culling);
// Drops one reference; the last waits for the jobs, frees the lists and lets the renderer scene
// change again.
void ReleaseShadowCasterCulling(ShadowCasterCulling* culling);

// A directional cascade as cascade culling reads it.
struct ShadowCascadeBounds
{
    bool valid = false;
    Vector3f sphereCentre = Vector3f::zero;
    float sphereRadius = 0.0f;
    float nearDistance = 0.0f, farDistance = 0.0f;
};

struct ShadowCasterCascades
{
    AABB bounds;
    uint32_t cascadeMask;
};

// Each caster's mask: bit c stays set when the caster may touch cascade c. lightMatrix's first
// two axes span the light's plane.
void CullDirectionalCascades(ShadowCasterCascades* casters, int casterCount, const ShadowCascadeBounds* cascades, int cascadeCount,
                             const Matrix4x4f& lightMatrix, const Vector3f& lightDirection, const ShadowCameraCullData& data);
