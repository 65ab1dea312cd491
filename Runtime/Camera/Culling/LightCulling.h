#pragma once

// One camera's lights: the light manager's lights that can light what the camera sees, as
// active-light records in five groups (directional lights with the brightest first, on-screen
// spot lights, on-screen point lights, then spot and point lights just outside the view with a
// fade), each group in light-manager order. Each record in the list holds one count of its light's
// shared record (released with the list), so what culling and the render loops read stays as it
// was culled while the light changes; the render loops draw the shadows of records whose light
// casts them.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class SharedLightData;
class OcclusionCullScope;
struct CameraCullingValues;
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
    SharedLightData* sharedData = nullptr;     // counted by the list holding the record
    int32_t type = 0;
    int32_t shadowType = 0;             // the light's: 0 none, 1 hard, 2 soft
    int32_t bakeKind = 0;               // 0 realtime, 1 baked only where lightmapped, 2 fully baked
    uint32_t cullingMask = 0xFFFFFFFFu;
    int32_t renderMode = 0;
    float luminance = 0.0f;             // (0.3 r + 0.59 g + 0.11 b) × intensity
    bool onScreen = true;
    bool offScreen = false;             // culled as just outside the view (kept when onScreen is cleared later)
    float visibilityFade = 1.0f;
    bool hasCookie = false;
    // a local light's reach crosses the camera's near or far plane (the planes moved 0.1% inwards)
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    // its nearest point lies within the shadow distance (and the stable-fit shadow sphere); true
    // for directional lights
    bool inShadowRange = true;
    int32_t lightIndex = -1;            // in the pass's local-light list; -1 for directional lights
    // where it lights the viewport (0..1; directional: the whole of it, faded: none)
    Rectf screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    AABB bounds;                        // directional: infinite; spot: its pyramid's box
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
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;
    ~ActiveLights();
    // Appends the record, taking a count of its shared record.
    void Add(const ActiveLight& record);
    // Empties the list, letting go of the records' counts.
    void Clear();
    int32_t GroupStart(int group) const;
};

// What light culling reads of the camera: its view, clip distances and shadow region.
struct LightCullingView
{
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Vector3f eye = Vector3f::zero;
    Vector3f viewDirection = Vector3f(0.0f, 0.0f, 1.0f);
    float nearClip = 0.3f;              // also where screen rectangles are clipped
    float farClip = 1000.0f;
    float shadowDistance = 0.0f;        // the quality level's, at most the far clip
    bool useShadowSphere = false;       // stable fit: shadows reach only into this sphere
    Sphere shadowSphere = Sphere(Vector3f::zero, 0.0f);
};
// The view of a camera with these culling values under the current quality level.
void SetupLightCullingView(const CameraCullingValues& camera, LightCullingView& view);

// The viewport rectangle (0..1) a spot light's pyramid or a point light's cube of its range
// covers, clipped at the view's near plane; false (rect untouched) when nothing of it is in
// front of that plane.
bool ComputeLightScreenRect(const SharedLightData& light, const LightCullingView& view, Rectf& rect);

// The view test of local lights: a light's bounding sphere is on screen when it reaches into the
// culling planes (with its screen rectangle when the view is given); outside, it fades as
// 1 - (d - r) / r over one radius r beyond them (d the distance outside the planes), and is
// culled further out.
struct LocalLightCullResult
{
    float fade;
    bool onScreen;
    bool rectValid;
    Rectf rect;
};
struct LocalLightCulling
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    const Sphere* spheres = nullptr;
    SharedLightData* const* lights = nullptr;  // one per sphere; with view, for the screen rectangles
    const LightCullingView* view = nullptr;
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

// Fills lights from the light manager for a camera with these culling planes and mask, seen as
// view; a camera culling through occlusion data also drops the local lights the data hides from
// it. An on-screen light whose rectangle is empty (width or height not above 1e-5) is dropped,
// one whose reach lies behind the near plane becomes a faded light of fade 1; an on-screen
// light wholly beyond the far clip, or baked where lightmapped and beyond the shadow range, keeps
// its record with an empty rectangle and onScreen cleared.
void CullAllVisibleLights(const CullingParameters& camera, const LightCullingView& view, ActiveLights& lights,
                          const OcclusionCullScope* occlusion = nullptr);
