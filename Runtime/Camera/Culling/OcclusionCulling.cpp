#include "Runtime/Camera/Culling/OcclusionCulling.h"

#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/Culling/SceneSettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
const ProfilerInformation gPortalQueryMarker("Culling.PortalQuery", kProfilerRender);
}

OcclusionCullScope::OcclusionCullScope(bool occlusionCull, SceneCullingParameters& parameters)
    : m_Parameters(parameters), m_PreviousCallback(parameters.customCullCallback), m_PreviousUserData(parameters.customCullUserData),
      m_Used(false)
{
    IUmbra* umbra = SceneSettings::GetUmbra();
    const SceneSettings* settings = GetSceneSettingsPtr();
    if (!occlusionCull || umbra == nullptr || settings == nullptr || !settings->HasOcclusionData())
        return;
    ProfilerAutoSample sample(&gPortalQueryMarker);
    const Umbra::Tome& tome = *settings->GetUmbraTome();
    Umbra::QueryCamera camera;
    camera.planeCount = parameters.cullingPlaneCount < Umbra::kMaxOcclusionPlanes ? parameters.cullingPlaneCount : Umbra::kMaxOcclusionPlanes;
    for (int i = 0; i < camera.planeCount; ++i)
        camera.planes[i] = parameters.cullingPlanes[i];
    camera.position = parameters.position;
    Umbra::Visibility* visibility = umbra->CreateVisibility(tome);
    const bool failed = umbra->QueryPortalVisibility(*visibility, tome, settings->GetGateState(), camera, 0, 1);
    if (!failed)
    {
        const dynamic_array<PPtr<Renderer>>& renderers = settings->GetPVSObjects();
        for (int object = 0; object < umbra->GetStaticObjectCount(tome); ++object)
        {
            const int user = umbra->GetObjectUserID(tome, object);
            if (user < 0 || static_cast<size_t>(user) >= renderers.size())
                continue;
            Renderer* renderer = renderers[size_t(user)];
            if (renderer != nullptr)
                m_StaticVisible[static_cast<const BaseRenderer*>(renderer)] = visibility->objectVisible[size_t(object)] != 0;
        }
        m_OcclusionBuffer = umbra->GetOcclusionBuffer(*visibility);
        parameters.customCullCallback = Filter;
        parameters.customCullUserData = this;
        m_Used = true;
    }
    umbra->DestroyVisibility(visibility);
}

OcclusionCullScope::~OcclusionCullScope()
{
    m_Parameters.customCullCallback = m_PreviousCallback;
    m_Parameters.customCullUserData = m_PreviousUserData;
}

void OcclusionCullScope::Filter(const SceneNode* nodes, const AABB* bounds, IndexList& list, void* userData)
{
    const OcclusionCullScope& scope = *static_cast<const OcclusionCullScope*>(userData);
    if (scope.m_PreviousCallback != nullptr)
        scope.m_PreviousCallback(nodes, bounds, list, scope.m_PreviousUserData);
    int32_t kept = 0;
    for (int32_t i = 0; i < list.size; ++i)
    {
        const std::unordered_map<const BaseRenderer*, bool>::const_iterator found = scope.m_StaticVisible.find(nodes[list.indices[i]].renderer);
        if (found == scope.m_StaticVisible.end() || found->second)
            list.indices[kept++] = list.indices[i];
    }
    list.size = kept;
}
