/*
 * Turns the lights of the light manager into one camera's list of active lights, held in groups.
 * CullAllVisibleLights splits the usable lights into directional and local ones, has jobs test the
 * local ones against the planes while it adds the directional ones, then waits, applies occlusion
 * if given, and appends the local records. The local lights, their spheres and their results are
 * parallel arrays that share one index. The groups are marked by their sizes alone, so records
 * must be appended in the order of the groups. The list holds a reference on the shared data of
 * each light until it is cleared.
 */
#include "Runtime/Camera/Culling/LightCulling.h"

#include "Runtime/Camera/Culling/CameraCulling.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Culling/OcclusionCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Geometry/BoundingUtils.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <limits>

namespace
{
const ProfilerInformation gFindActiveLightsMarker("FindActiveLights", kProfilerRender);
const ProfilerInformation gAddDirectionalLightsMarker("AddDirectionalLights", kProfilerRender);
const ProfilerInformation gAddActiveLocalLightsMarker("AddActiveLocalLights", kProfilerRender);

// Gives 0 without lightmapping, 1 when lightmapped with m_Lightmapping at 1, and 2 for area lights
// and the other lightmapped ones. CullAllVisibleLights skips the lights that would give 2, so its
// records carry 0 or 1.
int BakeKind(const SharedLightData& light)
{
    if (light.m_Type == kLightArea)
        return 2;
    if (light.m_ActuallyLightmapped)
        return light.m_Lightmapping == 1 ? 1 : 2;
    return 0;
}

// The record's light-independent fields; the list it is added to takes the count.
ActiveLight MakeActiveLight(SharedLightData& light)
{
    ActiveLight record;
    record.sharedData = &light;
    record.type = light.m_Type;
    record.shadowType = light.m_Shadows.m_Type;
    record.bakeKind = BakeKind(light);
    record.cullingMask = light.m_CullingMask.m_Bits;
    record.renderMode = light.m_RenderMode;
    record.luminance = light.GetLuminance();
    record.hasCookie = light.m_HasCookie;
    return record;
}

// How far the point lies behind the planes (the largest distance behind one); 0 inside all.
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    // A point 3 behind one plane and 5 behind another gives 5. Near a corner of the volume the
    // true distance can be larger, so the test errs towards keeping a light. The planes need unit
    // normals for the result to compare with a radius.
    float outside = 0.0f;
    for (int i = 0; i < count; ++i)
        outside = std::max(outside, -(Dot(planes[i].m_Normal, point) + planes[i].m_Distance));
    return outside;
}

// The flip is the left factor, so z is negated after the point has been brought into the light's
// local space.
void SpotLightMatrices(const SharedLightData& light, Matrix4x4f& worldToLight, Matrix4x4f& projection)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    MultiplyMatrices4x4(&flip, &light.m_WorldToLocal, &worldToLight);
    const float range = light.m_Range;
    // The near distance must stay above zero for a perspective matrix. A range of 50 gives 0.0005,
    // while ranges below 10 get the floor of 0.0001.
    projection.SetPerspective(light.m_SpotAngle, 1.0f, std::max(range * 0.00001f, 0.0001f), range);
}

// Widens min and max by the clip-space x and y of the polygon's part in front of the plane.
void AddProjectedPolygonBounds(const Vector3f* points, int count, const Plane& plane, const Matrix4x4f& worldToClip, Vector2f& min,
                               Vector2f& max)
{
    // A point that cannot be projected is left out and does not touch min or max.
    const auto add = [&](const Vector3f& point) {
        Vector3f projected;
        if (!worldToClip.PerspectiveMultiplyPoint3(point, projected))
            return;
        min = Vector2f(std::min(min.x, projected.x), std::min(min.y, projected.y));
        max = Vector2f(std::max(max.x, projected.x), std::max(max.y, projected.y));
    };
    // Walks the edges, the last one wrapping to the first corner. With da = 3 and db = -1 the
    // crossing lies 3/4 of the way from a to b. The divisor cannot be zero there, because one
    // distance is at least 0 and the other below it. A polygon wholly behind the plane adds
    // nothing.
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& a = points[i];
        const Vector3f& b = points[(i + 1) % count];
        const float da = plane.GetDistanceToPoint(a), db = plane.GetDistanceToPoint(b);
        if (da >= 0.0f)
            add(a);
        // where the edge crosses the plane
        if ((da >= 0.0f) != (db >= 0.0f))
            add(a + (b - a) * (da / (da - db)));
    }
}

// A spot light's apex and far corners, under its local-to-world matrix.
void SpotLightPyramid(const SharedLightData& light, Vector3f points[5])
{
    GetSpotLightPyramidPoints(light.m_Range, light.m_SpotCotangent, light.m_LocalToWorld, points);
}

// Depth along the view direction, measured from the eye: negative behind it, and comparable with
// the clip distances because the direction has unit length.
float ViewDepth(const LightCullingView& view, const Vector3f& point)
{
    return Dot(view.viewDirection, point) - Dot(view.eye, view.viewDirection);
}

// A spot or point light's record: its bounds, the planes it crosses and whether its shadows
// matter, from where it lies in the view.
ActiveLight CreateLocalActiveLight(SharedLightData& light, const Sphere& sphere, const LightCullingView& view, bool onScreen,
                                   const Rectf& rect, float fade, int index)
{
    ActiveLight record = MakeActiveLight(light);
    record.onScreen = onScreen;
    record.offScreen = !onScreen;
    record.screenRect = rect;
    record.visibilityFade = fade;
    record.lightIndex = index;
    record.boundingSphere = sphere;
    record.position = sphere.m_Center;
    record.range = light.m_Range;
    const float z = ViewDepth(view, sphere.m_Center);
    // The clip distances are drawn in slightly, so a light that almost touches a plane already
    // counts as crossing it: near 0.3 becomes 0.3003 and far 1000 becomes 999.
    const float nearClip = view.nearClip * 1.001f, farClip = view.farClip * 0.999f;
    const float radius = sphere.m_Radius;
    // Nearest depth the bounding sphere reaches; a spot light tightens it below, since its sphere
    // also extends behind the light.
    float nearest = z - radius;
    if (light.m_Type == kLightSpot)
    {
        Vector3f pyramid[5];
        SpotLightPyramid(light, pyramid);
        MinMaxAABB box;
        // The inverted start values let the first pyramid point set both ends.
        float zMin = std::numeric_limits<float>::infinity(), zMax = -zMin;
        for (const Vector3f& point : pyramid)
        {
            box.Encapsulate(point);
            const float depth = ViewDepth(view, point);
            zMin = std::min(zMin, depth);
            zMax = std::max(zMax, depth);
        }
        record.bounds = AABB(box);
        record.crossesNearPlane = zMin <= nearClip;
        record.crossesFarPlane = farClip <= zMax;
        // The sphere and the pyramid each give a lower limit for the depth, so the larger one is
        // the closer fit.
        nearest = std::max(zMin, nearest);
        // A spot light wholly beyond the far plane gets an empty rectangle. The caller still adds
        // its record to the group it chose, and offScreen keeps the value set above.
        if (view.farClip < nearest)
        {
            record.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
            record.onScreen = false;
        }
        SpotLightMatrices(light, record.worldToLight, record.spotProjection);
    }
    else
    {
        record.bounds = AABB(sphere.m_Center, Vector3f(radius, radius, radius));
        // The crossing tests use a widened radius: at depth 12 with radius 10, 12 - 12.7 is below
        // zero, so the light counts as crossing the near plane although its sphere starts at depth
        // 2.
        record.crossesNearPlane = z - 1.27f * radius <= nearClip;
        record.crossesFarPlane = farClip <= z + 1.27f * radius;
    }
    // A shadow distance that does not get past the near plane leaves no light in shadow range.
    record.inShadowRange = nearest < view.shadowDistance && view.shadowDistance > view.nearClip;
    if (record.inShadowRange && view.useShadowSphere)
    {
        // Both tests must pass. The spheres must touch, compared as squares to save a root: a
        // reach of 15 against an offset of 16 gives 225 < 256 and drops the light. Then the
        // record's box, for a spot light the box of its pyramid, must have its centre in the
        // shadow sphere or intersect it.
        const float reach = view.shadowSphere.m_Radius + radius;
        const Vector3f offset = view.shadowSphere.m_Center - sphere.m_Center;
        const bool centreInside = SqrMagnitude(record.bounds.GetCenter() - view.shadowSphere.m_Center) <
                                  view.shadowSphere.m_Radius * view.shadowSphere.m_Radius;
        if (reach * reach < SqrMagnitude(offset) || !(centreInside || IntersectAABBSphere(record.bounds, view.shadowSphere)))
            record.inShadowRange = false;
    }
    // Baked where lightmapped, the light lights the view only through its shadows.
    if (record.bakeKind == 1 && !record.inShadowRange)
    {
        record.screenRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        record.onScreen = false;
    }
    return record;
}

const ProfilerInformation gCullLocalLightsMarker("FrustumAndOcculusionCullLocalLights", kProfilerRender);
const ProfilerInformation gCullLightFrustumLocalMarker("CullLightFrustumLocal", kProfilerRender);
const ProfilerInformation gOcclusionCullLightsMarker("OcclusionAndConnectivityCullLight", kProfilerRender);
const int kMinimumLightsPerJob = 16;

// Writes just the results at its own indices, so ranges that do not overlap can run at the same
// time without a lock.
void CullLocalLightRange(LocalLightCulling& culling, const BlockRange& range)
{
    ProfilerAutoSample sample(&gCullLightFrustumLocalMarker);
    for (uint32_t k = range.startIndex; k < range.startIndex + range.rangeSize; ++k)
    {
        const Sphere& sphere = culling.spheres[k];
        const float d = DistanceOutsidePlanes(sphere.m_Center, culling.planes, culling.planeCount);
        const float r = sphere.m_Radius;
        LocalLightCullResult& result = culling.results[k];
        result.onScreen = r > d;
        // Off screen the fade falls from 1 to 0 over one more radius: with r = 10, d = 12 gives
        // 0.8 and d = 20 gives 0. A radius of 0 takes the last branch, so the division never sees
        // it.
        result.fade = result.onScreen ? 1.0f : (2.0f * r > d ? 1.0f - (d - r) / r : 0.0f);
        result.rectValid = false;
        // The rectangle needs both the lights and the view; without them rectValid stays false and
        // rect is not written.
        if (result.onScreen && culling.lights != nullptr && culling.view != nullptr)
            result.rectValid = ComputeLightScreenRect(*culling.lights[k], *culling.view, result.rect);
    }
}

void CullLocalLightsJob(void* userData, unsigned index)
{
    ProfilerAutoSample sample(&gCullLocalLightsMarker);
    LocalLightCulling& culling = *static_cast<LocalLightCulling*>(userData);
    CullLocalLightRange(culling, culling.ranges[index]);
}

// Culls the local lights still in view through the camera's occlusion visibility.
void OcclusionCullLocalLights(const OcclusionCullScope& occlusion, const dynamic_array<SharedLightData*>& lights, const dynamic_array<Sphere>& spheres,
                              dynamic_array<LocalLightCullResult>& results)
{
    if (!occlusion.IsUsed() || lights.empty())
        return;
    ProfilerAutoSample sample(&gOcclusionCullLightsMarker);
    dynamic_array<uint8_t> castsShadows(kMemTempAlloc);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    for (size_t i = 0; i < lights.size(); ++i)
    {
        // One flag per light, so this array is indexed by light, whereas indices lists just the
        // lights whose fade is above zero.
        castsShadows.push_back(lights[i]->HasShadows() ? 1 : 0);
        if (results[i].fade > 0.0f)
            indices.push_back(static_cast<int32_t>(i));
    }
    int32_t size = static_cast<int32_t>(indices.size());
    occlusion.CullLights(spheres.data(), castsShadows.data(), indices.data(), size);
    // After the call the first size entries of indices are taken as the lights that stay, and are
    // turned back into flags per light. With candidates 0, 2 and 3, of which 0 and 3 remain, the
    // flags are 1, 0, 0, 1 and light 2 loses its fade.
    dynamic_array<uint8_t> kept(lights.size(), kMemTempAlloc);
    std::fill(kept.begin(), kept.end(), uint8_t(0));
    for (int32_t i = 0; i < size; ++i)
        kept[size_t(indices[size_t(i)])] = 1;
    // A fade of 0 is what makes CullAllVisibleLights pass over a light, whether it was on screen
    // or not.
    for (size_t i = 0; i < lights.size(); ++i)
        if (kept[i] == 0)
            results[i].fade = 0.0f;
}
}

void SetupLightCullingView(const CameraCullingValues& camera, LightCullingView& view)
{
    view.worldToClip = camera.worldToClipMatrix;
    view.eye = camera.position;
    // The camera looks down its negative z axis, hence the sign.
    const Vector3f forward = -camera.cameraToWorldMatrix.GetAxisZ();
    const float length = Magnitude(forward);
    // A matrix with a collapsed z axis falls back to world z instead of dividing by almost zero.
    view.viewDirection = length > 1e-5f ? forward / length : Vector3f(0.0f, 0.0f, 1.0f);
    view.nearClip = camera.nearClip;
    view.farClip = camera.farClip;
    const QualitySetting* quality = GetShadowQuality();
    view.shadowDistance = CalculateShadowDistance(camera, quality != nullptr ? quality->shadowDistance : 0.0f);
    // With close fit shadows the sphere stays empty; CreateLocalActiveLight looks at it only when
    // useShadowSphere is set.
    view.shadowSphere = Sphere(Vector3f::zero, 0.0f);
    view.useShadowSphere = GetShadowProjection() != kShadowProjCloseFit;
    if (view.useShadowSphere)
        CalculateShadowSphere(camera.orthographic, camera.fieldOfView, camera.position, view.viewDirection, view.shadowDistance,
                              view.shadowSphere.m_Center, view.shadowSphere.m_Radius);
}

// Clips the faces of the light's volume at the near plane and bounds what remains in clip space.
// False means that nothing measurable lies in front of the plane, and rect is then left untouched;
// a type other than spot or point has no faces and also gives false.
bool ComputeLightScreenRect(const SharedLightData& light, const LightCullingView& view, Rectf& rect)
{
    // Room for the larger case, a cube with six faces of four corners. A spot light fills 16
    // points: four side triangles and the far quad.
    Vector3f points[24];
    int counts[6];
    int polygons = 0;
    if (light.m_Type == kLightSpot)
    {
        Vector3f pyramid[5];
        SpotLightPyramid(light, pyramid);
        for (int i = 0; i < 4; ++i)
        {
            points[3 * i] = pyramid[0];
            points[3 * i + 1] = pyramid[1 + i];
            // The modulo closes the pyramid: the fourth side joins corner 4 back to corner 1.
            points[3 * i + 2] = pyramid[1 + (i + 1) % 4];
            counts[polygons++] = 3;
        }
        for (int i = 0; i < 4; ++i)
            points[12 + i] = pyramid[1 + i];
        counts[polygons++] = 4;
    }
    else if (light.m_Type == kLightPoint)
    {
        // the six faces of the cube of the range around the light, four corners each
        const Vector3f c = light.GetWorldPosition();
        const float r = light.m_Range;
        int n = 0;
        for (int axis = 0; axis < 3; ++axis)
            for (float side = -1.0f; side <= 1.0f; side += 2.0f)
            {
                // The two axes that span the face; for axis 1 they are 2 and 0.
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (const auto& corner : corners)
                {
                    Vector3f p = c;
                    p[axis] += side * r;
                    p[u] += corner[0] * r;
                    p[v] += corner[1] * r;
                    points[n++] = p;
                }
                counts[polygons++] = 4;
            }
    }
    // the near plane, moved out by a little of the light's reach and distance
    const Vector3f nearPoint = view.eye + view.viewDirection * view.nearClip;
    float distance = -Dot(view.viewDirection, nearPoint);
    // Lowering the distance moves the plane along the view direction. With the eye at the origin,
    // near 0.3 and range 10, -0.3 becomes -0.30103.
    distance -= (light.m_Range + std::fabs(distance)) * 0.0001f;
    const Plane nearPlane(view.viewDirection, distance);
    const float infinity = std::numeric_limits<float>::infinity();
    // Starting inverted, the bounds stay inverted if no point is added, and the check after the
    // loop then returns false.
    Vector2f min(infinity, infinity), max(-infinity, -infinity);
    const Vector3f* polygon = points;
    for (int i = 0; i < polygons; ++i)
    {
        AddProjectedPolygonBounds(polygon, counts[i], nearPlane, view.worldToClip, min, max);
        polygon += counts[i];
    }
    if (!(max.x > min.x || max.y > min.y))
        return false;
    // Maps clip space -1 to 1 onto 0 to 1: x from -0.5 to 0.5 gives a start of 0.25 and a width of
    // 0.5. The result is not clamped, so it can reach past the screen.
    rect = Rectf((min.x + 1.0f) * 0.5f, (min.y + 1.0f) * 0.5f, (max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f);
    return true;
}

// Callers sync the fence before reading results. With no lights, or when the test runs on the
// spot, the fence is left as it was passed in.
void ScheduleLocalLightCulling(JobFence& fence, LocalLightCulling& culling)
{
    if (culling.count <= 0)
        return;
    if (!HasJobQueue())
    {
        // Without a job queue the test runs here, as one range.
        ProfilerAutoSample sample(&gCullLocalLightsMarker);
        CullLocalLightRange(culling, BlockRange{0, uint32_t(culling.count), 1});
        return;
    }
    culling.rangeCount = ConfigureBlockRanges(culling.ranges, culling.count, kMinimumLightsPerJob);
    // The jobs get a pointer to culling itself, so it and the arrays it points to must stay alive
    // and in place until the fence is synced.
    ScheduleForEachJobWithFenceDepends(fence, CullLocalLightsJob, &culling, culling.rangeCount, JobFence(), nullptr);
}

ActiveLights::ActiveLights() : lights(kMemCulling)
{
}

ActiveLights::~ActiveLights()
{
    Clear();
}

// Takes a reference for the stored copy, which Clear gives back. Records put into lights by
// another way would be released without having been counted.
void ActiveLights::Add(const ActiveLight& record)
{
    if (record.sharedData != nullptr)
        record.sharedData->AddRef();
    lights.push_back(record);
}

void ActiveLights::Clear()
{
    // The references go back before the records that name them are dropped. The rest of the state
    // is reset too, so the object can be filled again.
    for (ActiveLight& record : lights)
        if (record.sharedData != nullptr)
            record.sharedData->Release();
    lights.clear();
    hasMainLight = false;
    std::fill(groupSizes, groupSizes + kActiveLightGroupCount, 0);
    hasDirectionalShadows = false;
}

// Adds up the sizes of the groups before this one: with sizes 2, 3 and 1, group 2 starts at 5.
int32_t ActiveLights::GroupStart(int group) const
{
    int32_t start = 0;
    for (int g = 0; g < group; ++g)
        start += groupSizes[g];
    return start;
}

// Clears out first, so a scene without lights leaves an empty list and not the previous one. The
// local arrays hold plain pointers; a reference is taken only when a record is added.
void CullAllVisibleLights(const CullingParameters& camera, const LightCullingView& view, ActiveLights& out,
                          const OcclusionCullScope* occlusion)
{
    out.Clear();
    LightManager& manager = GetLightManager();
    if (manager.IsEmpty())
        return;

    dynamic_array<SharedLightData*> directional(kMemTempAlloc);
    dynamic_array<SharedLightData*> local(kMemTempAlloc);
    dynamic_array<Sphere> spheres(kMemTempAlloc);
    {
        ProfilerAutoSample sample(&gFindActiveLightsMarker);
        for (ListNode<Light>& node : manager.GetAllLights())
        {
            SharedLightData& light = node.GetData()->GetSharedLightData();
            // Passes over area lights, lightmapped ones whose mode is not 1, lights that share no
            // layer with the camera, and those too dim or with unusable values.
            if (light.m_Type == kLightArea || (light.m_ActuallyLightmapped && light.m_Lightmapping != 1) ||
                (light.m_CullingMask.m_Bits & camera.cullingMask) == 0 || light.m_Intensity < 0.001f ||
                !IsLightValidToRender(light.m_Type, light.m_Range, light.m_SpotAngle))
                continue;
            if (light.m_Type == kLightDirectional)
                directional.push_back(&light);
            else if (light.m_Type == kLightSpot || light.m_Type == kLightPoint)
            {
                // A spot light's range runs along its axis, and the edge of its far end lies
                // farther out by the secant: range 10 with a secant of 1.41 needs a radius of
                // 14.1.
                const float radius = light.m_Type == kLightSpot ? light.m_Range * light.m_SpotSecant : light.m_Range;
                local.push_back(&light);
                spheres.push_back(Sphere(light.GetWorldPosition(), radius));
            }
            else
                ErrorStringObject("Unsupported light type", light.m_LightInstanceID);
        }
    }
    // Enough for the whole run, as a light is added at most once.
    out.lights.reserve(directional.size() + local.size());

    // The local lights are tested against the view on the workers while the directional ones are
    // added here.
    dynamic_array<LocalLightCullResult> results(local.size(), kMemTempAlloc);
    // Lives on this stack frame and points into local, spheres and results. Until the fence is
    // synced there must be no return and none of these arrays may grow.
    LocalLightCulling culling;
    culling.planes = camera.cullingPlanes;
    culling.planeCount = camera.cullingPlaneCount;
    culling.spheres = spheres.data();
    culling.lights = local.data();
    culling.view = &view;
    culling.count = static_cast<int>(local.size());
    culling.results = results.data();
    JobFence fence = JobFence();
    ScheduleLocalLightCulling(fence, culling);

    {
        ProfilerAutoSample sample(&gAddDirectionalLightsMarker);
        // The main light: the brightest (× 16 with shadows) of those not marked not important.
        SharedLightData* main = nullptr;
        // Starting below zero lets a light of zero luminance still become the main light. A tie
        // keeps the earlier one. A shadowed light of luminance 1 scores 16 and beats an unshadowed
        // one of 10.
        float best = -1.0f;
        for (SharedLightData* light : directional)
        {
            if (light->m_RenderMode == kLightRenderNotImportant)
                continue;
            const float value = light->GetLuminance() * (light->HasShadows() ? 16.0f : 1.0f);
            if (value > best)
            {
                best = value;
                main = light;
            }
        }
        const float infinity = std::numeric_limits<float>::infinity();
        if (main != nullptr)
        {
            // The main light goes in first, so it is record 0 whenever hasMainLight is set.
            out.Add(MakeActiveLight(*main));
            out.hasMainLight = true;
        }
        for (SharedLightData* light : directional)
        {
            out.hasDirectionalShadows |= light->HasShadows();
            if (light != main)
                out.Add(MakeActiveLight(*light));
        }
        // The list holds just the directional lights at this point, so both the infinite bounds
        // and the group size must be set before a local light is added.
        for (ActiveLight& record : out.lights)
            record.bounds = AABB(Vector3f::zero, Vector3f(infinity, infinity, infinity));
        out.groupSizes[kActiveDirectional] = static_cast<int32_t>(out.lights.size());
    }

    // The results belong to the workers until here; occlusion changes the fades, so it has to come
    // after the wait.
    SyncJobFence(fence);
    ProfilerAutoSample sample(&gAddActiveLocalLightsMarker);
    if (occlusion != nullptr)
        OcclusionCullLocalLights(*occlusion, local, spheres, results);
    // On-screen spot lights, then point lights; an on-screen light whose reach lies behind the
    // near plane joins the faded ones (after them) with fade 1, one too small to see is dropped.
    dynamic_array<int32_t> demoted(kMemTempAlloc);
    const int kinds[2] = {kLightSpot, kLightPoint};
    // One pass per type keeps each group in one unbroken run. An on-screen light has fade 1 from
    // the plane test, so a fade of 0 here means that occlusion removed it.
    for (int kind = 0; kind < 2; ++kind)
        for (size_t i = 0; i < local.size(); ++i)
        {
            const LocalLightCullResult& result = results[i];
            if (local[i]->m_Type != kinds[kind] || !result.onScreen || result.fade <= 0.0f)
                continue;
            if (!result.rectValid)
                demoted.push_back(static_cast<int32_t>(i));
            else if (!result.rect.IsEmpty())
            {
                out.Add(CreateLocalActiveLight(*local[i], spheres[i], view, true, result.rect, 1.0f, static_cast<int>(i)));
                out.groupSizes[kind == 0 ? kActiveOnScreenSpot : kActiveOnScreenPoint]++;
            }
        }
    const Rectf none(0.0f, 0.0f, 0.0f, 0.0f);
    for (int kind = 0; kind < 2; ++kind)
    {
        const int group = kind == 0 ? kActiveFadedSpot : kActiveFadedPoint;
        for (size_t i = 0; i < local.size(); ++i)
        {
            const LocalLightCullResult& result = results[i];
            if (local[i]->m_Type != kinds[kind] || result.onScreen || result.fade <= 0.0f)
                continue;
            out.Add(CreateLocalActiveLight(*local[i], spheres[i], view, false, none, result.fade, static_cast<int>(i)));
            out.groupSizes[group]++;
        }
        // The demoted list mixes both types, so it is filtered again for each group. These lights
        // are recorded as off screen with an empty rectangle.
        for (int32_t i : demoted)
        {
            if (local[size_t(i)]->m_Type != kinds[kind])
                continue;
            out.Add(CreateLocalActiveLight(*local[size_t(i)], spheres[size_t(i)], view, false, none, 1.0f, i));
            out.groupSizes[group]++;
        }
    }
}
