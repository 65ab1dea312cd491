#pragma once

// One camera's lights: the light manager's lights that can light what the camera sees, as
// active-light records in five groups (directional lights with the brightest first, on-screen
// spot lights, on-screen point lights, then spot and point lights just outside the view with a
// fade), each group in light-manager order. The records point at the lights; they live with the
// cull results of one camera's render; the render loops draw the shadows of records whose light
// casts them.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Light;
class OcclusionCullScope;
struct CullingParameters;
struct Plane;

enum ActiveLightGroup
{
    kActiveDirectional = 0,
    kActiveOnScreenSpot = 1,
    kActiveOnScreenPoint = 2,
    kActiveFadedSpot = 3,
    kActiveFadedPoint = 4,
    kActiveLightGroupCount = 5,
};

struct ActiveLight
{
    Light* light = nullptr;
    int32_t type = 0;
    int32_t shadowType = 0;             // the light's: 0 none, 1 hard, 2 soft
    int32_t bakeKind = 0;               // 0 realtime, 1 baked only where lightmapped, 2 fully baked
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t renderMode = 0;
    float luminance = 0.0f;             // (0.3 r + 0.59 g + 0.11 b) × intensity
    bool onScreen = true;
    float visibilityFade = 1.0f;
    AABB bounds;                        // directional: infinite
    Sphere boundingSphere = Sphere(Vector3f::zero, 0.0f);
    Vector3f position = Vector3f::zero;
    float range = 0.0f;
    // a spot light's view: its world-to-local matrix with z flipped, and its perspective out to
    // its range (taken on the main thread, for the jobs that test renderers against it)
    Matrix4x4f worldToLight = Matrix4x4f::identity;
    Matrix4x4f spotProjection = Matrix4x4f::identity;
};

struct ActiveLights
{
    dynamic_array<ActiveLight> lights;
    bool hasMainLight = false;          // lights[0] is the brightest directional light
    int32_t groupSizes[kActiveLightGroupCount] = {};
    bool hasDirectionalShadows = false;

    ActiveLights();
    void Clear();
    int32_t GroupStart(int group) const;
};

// The view test of local lights: a light's bounding sphere is on screen when it reaches into the
// culling planes; outside, it fades as 1 - (d - r) / r over one radius r beyond them (d the
// distance outside the planes), and is culled further out.
struct LocalLightCullResult
{
    float fade;
    bool onScreen;
};
struct LocalLightCulling
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    const Sphere* spheres = nullptr;
    int count = 0;
    LocalLightCullResult* results = nullptr;   // one per sphere
    BlockRange ranges[16];
    int rangeCount = 0;
};
// Schedules the test of every sphere into the fence as jobs of the main job queue (at least 16
// spheres a job, at most 16 jobs), each writing the results of its own range; the caller keeps
// culling alive and waits for the fence before reading them. Without a job queue the test runs
// at once. Nothing for no spheres.
void ScheduleLocalLightCulling(JobFence& fence, LocalLightCulling& culling);

// Fills lights from the light manager for a camera with these culling planes and mask; a camera
// culling through occlusion data also drops the local lights the data hides from it.
void CullAllVisibleLights(const CullingParameters& camera, ActiveLights& lights, const OcclusionCullScope* occlusion = nullptr);
