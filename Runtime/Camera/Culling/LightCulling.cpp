#include "Runtime/Camera/Culling/LightCulling.h"

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Culling/OcclusionCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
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

int BakeKind(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    if (light.GetActuallyLightmapped())
        return light.GetLightmapping() == 1 ? 1 : 2;
    return 0;
}

ActiveLight MakeActiveLight(Light& light)
{
    ActiveLight record;
    record.light = &light;
    record.type = light.GetType();
    record.shadowType = light.GetShadows();
    record.bakeKind = BakeKind(light);
    record.cullingMask = light.GetCullingMask();
    record.renderMode = light.GetRenderMode();
    record.luminance = light.GetLuminance();
    return record;
}

// How far the point lies behind the planes (the largest distance behind one); 0 inside all.
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    float outside = 0.0f;
    for (int i = 0; i < count; ++i)
        outside = std::max(outside, -(Dot(planes[i].m_Normal, point) + planes[i].m_Distance));
    return outside;
}

void SpotLightMatrices(const Light& light, Matrix4x4f& worldToLight, Matrix4x4f& projection)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    const Matrix4x4f worldToLocal = light.GetWorldToLocalMatrix();
    MultiplyMatrices4x4(&flip, &worldToLocal, &worldToLight);
    const float range = light.GetRange();
    projection.SetPerspective(light.GetSpotAngle(), 1.0f, std::max(range * 0.00001f, 0.0001f), range);
}

const ProfilerInformation gCullLocalLightsMarker("FrustumAndOcculusionCullLocalLights", kProfilerRender);
const ProfilerInformation gCullLightFrustumLocalMarker("CullLightFrustumLocal", kProfilerRender);
const ProfilerInformation gOcclusionCullLightsMarker("OcclusionAndConnectivityCullLight", kProfilerRender);
const int kMinimumLightsPerJob = 16;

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
        result.fade = result.onScreen ? 1.0f : (2.0f * r > d ? 1.0f - (d - r) / r : 0.0f);
    }
}

void CullLocalLightsJob(void* userData, unsigned index)
{
    ProfilerAutoSample sample(&gCullLocalLightsMarker);
    LocalLightCulling& culling = *static_cast<LocalLightCulling*>(userData);
    CullLocalLightRange(culling, culling.ranges[index]);
}

// Culls the local lights still in view through the camera's occlusion visibility.
void OcclusionCullLocalLights(const OcclusionCullScope& occlusion, const dynamic_array<Light*>& lights, const dynamic_array<Sphere>& spheres,
                              dynamic_array<LocalLightCullResult>& results)
{
    if (!occlusion.IsUsed() || lights.empty())
        return;
    ProfilerAutoSample sample(&gOcclusionCullLightsMarker);
    dynamic_array<uint8_t> castsShadows(kMemTempAlloc);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    for (size_t i = 0; i < lights.size(); ++i)
    {
        castsShadows.push_back(lights[i]->GetShadows() != kShadowsNone ? 1 : 0);
        if (results[i].fade > 0.0f)
            indices.push_back(static_cast<int32_t>(i));
    }
    int32_t size = static_cast<int32_t>(indices.size());
    occlusion.CullLights(spheres.data(), castsShadows.data(), indices.data(), size);
    dynamic_array<uint8_t> kept(lights.size(), kMemTempAlloc);
    std::fill(kept.begin(), kept.end(), uint8_t(0));
    for (int32_t i = 0; i < size; ++i)
        kept[size_t(indices[size_t(i)])] = 1;
    for (size_t i = 0; i < lights.size(); ++i)
        if (kept[i] == 0)
            results[i].fade = 0.0f;
}
}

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
    ScheduleForEachJobWithFenceDepends(fence, CullLocalLightsJob, &culling, culling.rangeCount, JobFence(), nullptr);
}

ActiveLights::ActiveLights() : lights(kMemCulling)
{
}

void ActiveLights::Clear()
{
    lights.clear();
    hasMainLight = false;
    std::fill(groupSizes, groupSizes + kActiveLightGroupCount, 0);
    hasDirectionalShadows = false;
}

int32_t ActiveLights::GroupStart(int group) const
{
    int32_t start = 0;
    for (int g = 0; g < group; ++g)
        start += groupSizes[g];
    return start;
}

void CullAllVisibleLights(const CullingParameters& camera, ActiveLights& out, const OcclusionCullScope* occlusion)
{
    out.Clear();
    LightManager& manager = GetLightManager();
    if (manager.IsEmpty())
        return;

    dynamic_array<Light*> directional(kMemTempAlloc);
    dynamic_array<Light*> local(kMemTempAlloc);
    dynamic_array<Sphere> spheres(kMemTempAlloc);
    {
        ProfilerAutoSample sample(&gFindActiveLightsMarker);
        for (ListNode<Light>& node : manager.GetAllLights())
        {
            Light& light = *node.GetData();
            if (light.GetType() == kLightArea || (light.GetActuallyLightmapped() && light.GetLightmapping() != 1) ||
                (light.GetCullingMask() & camera.cullingMask) == 0 || light.GetIntensity() < 0.001f || !IsLightValidToRender(light.GetType(), light.GetRange(), light.GetSpotAngle()))
                continue;
            if (light.GetType() == kLightDirectional)
                directional.push_back(&light);
            else if (light.GetType() == kLightSpot || light.GetType() == kLightPoint)
            {
                const float radius = light.GetType() == kLightSpot ? light.GetRange() * light.GetSpotSecant() : light.GetRange();
                local.push_back(&light);
                spheres.push_back(Sphere(light.GetWorldPosition(), radius));
            }
            else
                ErrorStringObject("Unsupported light type", light.GetInstanceID());
        }
    }
    out.lights.reserve(directional.size() + local.size());

    // The local lights are tested against the view on the workers while the directional ones are
    // added here.
    dynamic_array<LocalLightCullResult> results(local.size(), kMemTempAlloc);
    LocalLightCulling culling;
    culling.planes = camera.cullingPlanes;
    culling.planeCount = camera.cullingPlaneCount;
    culling.spheres = spheres.data();
    culling.count = static_cast<int>(local.size());
    culling.results = results.data();
    JobFence fence = JobFence();
    ScheduleLocalLightCulling(fence, culling);

    {
        ProfilerAutoSample sample(&gAddDirectionalLightsMarker);
        // The main light: the brightest (× 16 with shadows) of those not marked not important.
        Light* main = nullptr;
        float best = -1.0f;
        for (Light* light : directional)
        {
            if (light->GetRenderMode() == kLightRenderNotImportant)
                continue;
            const float value = light->GetLuminance() * (light->GetShadows() != kShadowsNone ? 16.0f : 1.0f);
            if (value > best)
            {
                best = value;
                main = light;
            }
        }
        const float infinity = std::numeric_limits<float>::infinity();
        if (main != nullptr)
        {
            out.lights.push_back(MakeActiveLight(*main));
            out.hasMainLight = true;
        }
        for (Light* light : directional)
        {
            out.hasDirectionalShadows |= light->GetShadows() != kShadowsNone;
            if (light != main)
                out.lights.push_back(MakeActiveLight(*light));
        }
        for (ActiveLight& record : out.lights)
            record.bounds = AABB(Vector3f::zero, Vector3f(infinity, infinity, infinity));
        out.groupSizes[kActiveDirectional] = static_cast<int32_t>(out.lights.size());
    }

    SyncJobFence(fence);
    ProfilerAutoSample sample(&gAddActiveLocalLightsMarker);
    if (occlusion != nullptr)
        OcclusionCullLocalLights(*occlusion, local, spheres, results);
    const int groupOf[2][2] = {{kActiveFadedSpot, kActiveFadedPoint}, {kActiveOnScreenSpot, kActiveOnScreenPoint}};
    for (int group = kActiveOnScreenSpot; group < kActiveLightGroupCount; ++group)
    {
        for (size_t i = 0; i < local.size(); ++i)
        {
            Light& light = *local[i];
            const LocalLightCullResult& result = results[i];
            if (result.fade <= 0.0f || groupOf[result.onScreen ? 1 : 0][light.GetType() == kLightPoint ? 1 : 0] != group)
                continue;
            const Sphere& sphere = spheres[i];
            ActiveLight record = MakeActiveLight(light);
            record.onScreen = result.onScreen;
            record.visibilityFade = result.fade;
            record.boundingSphere = sphere;
            record.position = sphere.m_Center;
            record.range = light.GetRange();
            record.bounds = AABB(sphere.m_Center, Vector3f(sphere.m_Radius, sphere.m_Radius, sphere.m_Radius));
            if (record.type == kLightSpot)
                SpotLightMatrices(light, record.worldToLight, record.spotProjection);
            out.lights.push_back(record);
            out.groupSizes[group]++;
        }
    }
}
