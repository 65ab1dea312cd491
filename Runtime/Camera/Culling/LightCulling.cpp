#include "Runtime/Camera/Culling/LightCulling.h"

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/Culling/OcclusionCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <limits>

namespace
{
const ProfilerInformation gFindActiveLightsMarker("FindActiveLights", kProfilerRender);
const ProfilerInformation gAddDirectionalLightsMarker("AddDirectionalLights", kProfilerRender);
const ProfilerInformation gAddActiveLocalLightsMarker("AddActiveLocalLights", kProfilerRender);

bool IsLightValidToRender(const Light& light)
{
    if (light.GetType() == kLightSpot)
        return light.GetRange() >= 0.001f && light.GetSpotAngle() >= 0.001f;
    if (light.GetType() == kLightPoint)
        return light.GetRange() >= 1e-8f;
    return true;
}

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

struct LocalLight
{
    Light* light;
    Sphere sphere;
    float fade;         // 1 on screen; 0 culled
    bool onScreen;
};

const ProfilerInformation gOcclusionCullLightsMarker("OcclusionAndConnectivityCullLight", kProfilerRender);

// Culls the local lights still in view through the camera's occlusion visibility.
void OcclusionCullLocalLights(const OcclusionCullScope& occlusion, dynamic_array<LocalLight>& local)
{
    if (!occlusion.IsUsed() || local.empty())
        return;
    ProfilerAutoSample sample(&gOcclusionCullLightsMarker);
    dynamic_array<Sphere> spheres(kMemTempAlloc);
    dynamic_array<uint8_t> castsShadows(kMemTempAlloc);
    dynamic_array<int32_t> indices(kMemTempAlloc);
    for (size_t i = 0; i < local.size(); ++i)
    {
        spheres.push_back(local[i].sphere);
        castsShadows.push_back(local[i].light->GetShadows() != kShadowsNone ? 1 : 0);
        if (local[i].fade > 0.0f)
            indices.push_back(static_cast<int32_t>(i));
    }
    int32_t size = static_cast<int32_t>(indices.size());
    occlusion.CullLights(spheres.data(), castsShadows.data(), indices.data(), size);
    dynamic_array<uint8_t> kept(local.size(), kMemTempAlloc);
    std::fill(kept.begin(), kept.end(), uint8_t(0));
    for (int32_t i = 0; i < size; ++i)
        kept[size_t(indices[size_t(i)])] = 1;
    for (size_t i = 0; i < local.size(); ++i)
        if (kept[i] == 0)
            local[i].fade = 0.0f;
}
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
    dynamic_array<LocalLight> local(kMemTempAlloc);
    {
        ProfilerAutoSample sample(&gFindActiveLightsMarker);
        for (ListNode<Light>& node : manager.GetAllLights())
        {
            Light& light = *node.GetData();
            if (light.GetType() == kLightArea || (light.GetActuallyLightmapped() && light.GetLightmapping() != 1) ||
                (light.GetCullingMask() & camera.cullingMask) == 0 || light.GetIntensity() < 0.001f || !IsLightValidToRender(light))
                continue;
            if (light.GetType() == kLightDirectional)
                directional.push_back(&light);
            else if (light.GetType() == kLightSpot || light.GetType() == kLightPoint)
            {
                const float radius = light.GetType() == kLightSpot ? light.GetRange() * light.GetSpotSecant() : light.GetRange();
                local.push_back(LocalLight{&light, Sphere(light.GetWorldPosition(), radius), 1.0f, true});
            }
            else
                ErrorStringObject("Unsupported light type", light.GetInstanceID());
        }
    }
    out.lights.reserve(directional.size() + local.size());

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

    ProfilerAutoSample sample(&gAddActiveLocalLightsMarker);
    for (LocalLight& entry : local)
    {
        const float d = DistanceOutsidePlanes(entry.sphere.m_Center, camera.cullingPlanes, camera.cullingPlaneCount);
        const float r = entry.sphere.m_Radius;
        entry.onScreen = r > d;
        entry.fade = entry.onScreen ? 1.0f : (2.0f * r > d ? 1.0f - (d - r) / r : 0.0f);
    }
    if (occlusion != nullptr)
        OcclusionCullLocalLights(*occlusion, local);
    const int groupOf[2][2] = {{kActiveFadedSpot, kActiveFadedPoint}, {kActiveOnScreenSpot, kActiveOnScreenPoint}};
    for (int group = kActiveOnScreenSpot; group < kActiveLightGroupCount; ++group)
    {
        for (const LocalLight& entry : local)
        {
            if (entry.fade <= 0.0f || groupOf[entry.onScreen ? 1 : 0][entry.light->GetType() == kLightPoint ? 1 : 0] != group)
                continue;
            ActiveLight record = MakeActiveLight(*entry.light);
            record.onScreen = entry.onScreen;
            record.visibilityFade = entry.fade;
            record.boundingSphere = entry.sphere;
            record.position = entry.sphere.m_Center;
            record.range = entry.light->GetRange();
            record.bounds = AABB(entry.sphere.m_Center, Vector3f(entry.sphere.m_Radius, entry.sphere.m_Radius, entry.sphere.m_Radius));
            if (record.type == kLightSpot)
                SpotLightMatrices(*entry.light, record.worldToLight, record.spotProjection);
            out.lights.push_back(record);
            out.groupSizes[group]++;
        }
    }
}
