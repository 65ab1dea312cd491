#include "Runtime/Camera/IntermediateRenderers.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Graphics/Mesh.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Whether the end of this frame already empties the scene's list.
bool gSceneClearScheduled = false;

void ClearSceneAtEndOfFrame(Object*, void*)
{
    gSceneClearScheduled = false;
    GetSceneIntermediateRenderers().ClearAll();
}

// The scene's renderers go at the end of the frame they were added in, by a call of the delayed
// call manager, which every game's global managers hold.
void ScheduleSceneClear()
{
    if (gSceneClearScheduled)
        return;
    DelayedCallManager* calls = GetDelayedCallManager();
    if (calls == nullptr)
        return;
    calls->CallDelayed(ClearSceneAtEndOfFrame, PPtr<Object>(calls), 0.0f, nullptr, 0.0f, nullptr, kDelayedCallEndOfFrame);
    gSceneClearScheduled = true;
}
}

IntermediateRenderers::IntermediateRenderers()
    : m_Renderers(kMemRenderer), m_Bounds(kMemRenderer)
{
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer)
{
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_Renderers.push_back(renderer);
    m_Bounds.push_back(bounds);
}

void IntermediateRenderers::Clear(size_t first)
{
    for (size_t i = first; i < m_Renderers.size(); ++i)
        TOLVA_DELETE(m_Renderers[i], kMemRenderer);
    if (first < m_Renderers.size())
    {
        m_Renderers.resize_uninitialized(first);
        m_Bounds.resize_uninitialized(first);
    }
}

void IntermediateRenderers::AppendVisible(CullResults& results) const
{
    if (m_Renderers.empty())
        return;
    // The per-object light jobs read the visible nodes, which may move below.
    if (HasJobQueue())
        GetJobQueue().WaitForJobGroup(results.perObjectLightCullingJob, false);
    const SceneCullingParameters& parameters = results.sceneCullParameters;
    const size_t before = results.visibleNodes.size();
    const bool lit = parameters.cullLights && !results.activeLights.lights.empty();
    if (lit && before == 0 && results.perObjectLightOffsets.empty())
        results.perObjectLightOffsets.push_back(0);
    const bool withLights = lit && results.perObjectLightOffsets.size() == before + 1;
    for (size_t i = 0; i < m_Renderers.size(); ++i)
    {
        IntermediateRenderer& renderer = *m_Renderers[i];
        if ((parameters.cullingMask & renderer.GetLayerMask()) == 0 ||
            !IntersectAABBPlaneBounds(m_Bounds[i], parameters.cullingPlanes, parameters.cullingPlaneCount))
            continue;
        VisibleNode node;
        node.transformInfo = renderer.GetTransformInfo();
        node.renderer = &renderer;
        node.lodFade = 0.0f;
        node.hasSecondaryLights = false;
        if (withLights)
        {
            node.hasSecondaryLights = CullLightsForObject(results.activeLights, node, renderer.GetLayerMask(), false,
                                                          results.perObjectLightIndices);
            results.perObjectLightOffsets.push_back(static_cast<int32_t>(results.perObjectLightIndices.size()));
        }
        results.visibleNodes.push_back(node);
    }
}

IntermediateRenderers& GetSceneIntermediateRenderers()
{
    // Made once and never destroyed: the engine's shut-down empties it while memory is there.
    static IntermediateRenderers* scene = TOLVA_NEW(IntermediateRenderers, kMemRenderer)();
    return *scene;
}

IntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Tolva::Material> material, int layer,
                                                  ShadowCastingMode castShadows, bool receiveShadows, int subMesh, Camera* camera)
{
    MeshIntermediateRenderer* renderer = TOLVA_NEW(MeshIntermediateRenderer, kMemRenderer)();
    const AABB bounds = mesh != nullptr ? mesh->GetLocalAABB() : AABB(Vector3f::zero, Vector3f::zero);
    renderer->Initialize(matrix, mesh, bounds, material, layer, castShadows, receiveShadows, subMesh);
    if (camera != nullptr)
    {
        camera->GetIntermediateRenderers().Add(renderer);
    }
    else
    {
        GetSceneIntermediateRenderers().Add(renderer);
        ScheduleSceneClear();
    }
    return renderer;
}
