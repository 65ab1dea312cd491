#include "Runtime/Camera/IntermediateRenderers.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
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
    : m_Renderers(kMemRenderer), m_Bounds(kMemRenderer), m_Nodes(kMemRenderer)
{
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer)
{
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    SceneNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    m_Renderers.push_back(renderer);
    m_Bounds.push_back(bounds);
    m_Nodes.push_back(node);
}

void IntermediateRenderers::Clear(size_t first)
{
    for (size_t i = first; i < m_Renderers.size(); ++i)
        TOLVA_DELETE(m_Renderers[i], kMemRenderer);
    if (first < m_Renderers.size())
    {
        m_Renderers.resize_uninitialized(first);
        m_Bounds.resize_uninitialized(first);
        m_Nodes.resize_uninitialized(first);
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
