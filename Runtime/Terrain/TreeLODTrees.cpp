#include "Runtime/Terrain/TreeLODTrees.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardRenderer.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TreeBillboardNode.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>

namespace
{
Matrix4x4f LocalMatrixOf(const Renderer& renderer)
{
    Matrix4x4f local = Matrix4x4f::identity;
    if (const Transform* transform = renderer.GetGameObject().QueryComponent<Transform>())
        local.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale());
    return local;
}

Mesh* MeshOf(const Renderer& renderer)
{
    const MeshFilter* filter = renderer.GetGameObject().QueryComponent<MeshFilter>();
    return filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
}
}

TreeLODTrees::TreeLODTrees(TreeDatabase& trees, const TreeSpace& space)
    : m_Trees(trees), m_Space(space), m_Collection(kMemTerrain), m_TreeCount(0)
{
}

std::vector<TreeLODTrees::LODRendererEntry> TreeLODTrees::CollectLODRenderers(const LODGroup& group)
{
    std::vector<LODRendererEntry> entries;
    const int levels = std::min(group.GetLODCount(), int(kMaximumLODLevels));
    for (int level = 0; level < levels; ++level)
        for (const LODRenderer& listed : group.GetLOD(level).renderers)
        {
            Renderer* renderer = listed.renderer;
            if (renderer == nullptr || !renderer->IsDerivedFrom(MeshRenderer::GetClassIDStatic()) || renderer->GetGameObjectPtr() == nullptr)
                continue;
            auto same = std::find_if(entries.begin(), entries.end(),
                                     [renderer](const LODRendererEntry& entry) { return entry.renderer.GetInstanceID() == renderer->GetInstanceID(); });
            if (same == entries.end())
                same = entries.insert(entries.end(), LODRendererEntry{PPtr<Renderer>(renderer), LocalMatrixOf(*renderer), 0u});
            same->lodMask |= 1u << unsigned(level);
        }
    return entries;
}

float TreeLODTrees::TreeSizeFactor(const Vector3f& prototypeScale, const TreeInstance& tree)
{
    return std::max(prototypeScale.y * tree.heightScale, std::max(prototypeScale.x, prototypeScale.z) * tree.widthScale);
}

Vector3f TreeLODTrees::WorldPosition(const TreeInstance& tree) const
{
    return m_Space.position + Scale(tree.position, m_Space.size);
}

void TreeLODTrees::Reload()
{
    m_Collection.Clear();
    m_Caches.clear();
    m_GroupOfInstance.clear();
    m_TreeCount = 0;
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees.GetPrototypes();
    m_Caches.resize(prototypes.size());
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        const TreeDatabase::Prototype& prototype = prototypes[i];
        LODGroup* group = prototype.type == TreeDatabase::Prototype::kLODGroupTree ? static_cast<LODGroup*>(prototype.lodGroup) : nullptr;
        if (group == nullptr)
            continue;
        PrototypeCache& cache = m_Caches[i];
        cache.renderers = CollectLODRenderers(*group);
        cache.description = group->Describe();
        cache.groupSize = group->GetSize();
        if (const BillboardRenderer* billboard = prototype.billboardRenderer)
            cache.billboard = billboard->GetBillboard();
        cache.usable = true;
    }

    const size_t count = m_Trees.GetTreeInstances().size();
    m_GroupOfInstance.reserve(count);
    m_Collection.Reserve(int(count) + 1);
    for (size_t i = 0; i < count; ++i)
        AddGroup(i);
}

void TreeLODTrees::InjectTree()
{
    const size_t count = m_Trees.GetTreeInstances().size();
    if (count == 0 || m_GroupOfInstance.size() >= count)
        return;
    m_GroupOfInstance.resize(count - 1, 0);
    AddGroup(count - 1);
}

void TreeLODTrees::AddGroup(size_t instance)
{
    const TreeInstance& tree = m_Trees.GetTreeInstances()[instance];
    m_GroupOfInstance.resize(instance + 1, 0);
    if (tree.index < 0 || size_t(tree.index) >= m_Caches.size() || !m_Caches[size_t(tree.index)].usable)
        return;
    const PrototypeCache& cache = m_Caches[size_t(tree.index)];
    const float size = cache.groupSize * TreeSizeFactor(m_Trees.GetPrototypes()[size_t(tree.index)].scale, tree);
    m_GroupOfInstance[instance] = m_Collection.AddLODGroup(nullptr, cache.description, WorldPosition(tree), size);
    ++m_TreeCount;
}

int TreeLODTrees::GetGroupIndex(int instance) const
{
    return instance >= 0 && size_t(instance) < m_GroupOfInstance.size() ? m_GroupOfInstance[size_t(instance)] : 0;
}

Matrix4x4f TreeLODTrees::GetRendererMatrix(int instance, const LODRendererEntry& entry) const
{
    const TreeInstance& tree = m_Trees.GetTreeInstances()[size_t(instance)];
    const Matrix4x4f treeMatrix = m_Trees.GetPrototypes()[size_t(tree.index)].GetTreeMatrix(WorldPosition(tree), tree);
    Matrix4x4f matrix;
    MultiplyMatrices4x4(&treeMatrix, &entry.local, &matrix);
    return matrix;
}

void TreeLODTrees::QueueBillboard(Camera& camera, const PrototypeCache& cache, const TreeInstance& tree, const Vector3f& at, int layer) const
{
    BillboardAsset* asset = cache.billboard;
    // A billboard whose asset or material is gone is not drawn.
    if (asset == nullptr || static_cast<Tolva::Material*>(asset->GetMaterial()) == nullptr)
        return;
    const Vector3f& scale = m_Trees.GetPrototypes()[size_t(tree.index)].scale;
    const Vector3f treeScale(tree.widthScale, tree.heightScale, tree.widthScale);
    const AABB& bounds = m_Trees.GetPrototypes()[size_t(tree.index)].bounds;
    const AABB local(Scale(bounds.GetCenter(), treeScale), Scale(bounds.GetExtent(), treeScale));
    TerrainTreeBillboardRenderer* node = TOLVA_NEW(TerrainTreeBillboardRenderer, kMemRenderer)(
        PPtr<BillboardAsset>(asset), scale.x * tree.widthScale, scale.y * tree.heightScale, tree.rotation);
    Matrix4x4f matrix;
    matrix.SetTranslate(at);
    const BillboardRenderer* source = m_Trees.GetPrototypes()[size_t(tree.index)].billboardRenderer;
    node->Initialize(matrix, local, asset->GetMaterial(), layer, source != nullptr ? source->GetShadowCastingMode() : kShadowCastingOff,
                     source != nullptr && source->GetReceiveShadows());
    camera.GetIntermediateRenderers().Add(node);
}

void TreeLODTrees::Render(Camera& camera, const CullingParameters& parameters, int layer)
{
    if (m_TreeCount == 0)
        return;
    const LODGroupManager& global = GetLODGroupManager();
    m_Collection.SetLODBias(global.GetLODBias());
    m_Collection.SetMaximumLODLevel(global.GetMaximumLODLevel());
    m_Collection.SetCrossFadeAnimationDuration(global.GetCrossFadeAnimationDuration());
    // Cameras gone idle are dropped first: the selection below points into this camera's arrays.
    m_Collection.PruneCameraLODData();
    const TimeManager* time = GetTimeManager();
    const LODDataArray selection = m_Collection.PrepareLODDataForCamera(parameters, &camera, time != nullptr ? time->GetDeltaTime() : 0.0f);

    const std::vector<TreeInstance>& instances = m_Trees.GetTreeInstances();
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees.GetPrototypes();
    const size_t count = std::min(instances.size(), m_GroupOfInstance.size());
    for (size_t i = 0; i < count; ++i)
    {
        const int group = m_GroupOfInstance[i];
        if (group <= 0 || group >= selection.count)
            continue;
        const uint32_t active = selection.masks[group];
        const TreeInstance& tree = instances[i];
        // Trees scaled to nothing keep their group but are not drawn.
        if (active == 0 || tree.widthScale == 0.0f || tree.heightScale == 0.0f)
            continue;
        if (tree.index < 0 || size_t(tree.index) >= m_Caches.size())
            continue;
        const PrototypeCache& cache = m_Caches[size_t(tree.index)];
        const Vector3f at = WorldPosition(tree);
        const Matrix4x4f treeMatrix = prototypes[size_t(tree.index)].GetTreeMatrix(at, tree);
        for (const LODRendererEntry& entry : cache.renderers)
        {
            if ((entry.lodMask & active) == 0)
                continue;
            const Renderer* renderer = entry.renderer;
            Mesh* mesh = renderer != nullptr ? MeshOf(*renderer) : nullptr;
            if (mesh == nullptr)
                continue;
            Matrix4x4f matrix;
            MultiplyMatrices4x4(&treeMatrix, &entry.local, &matrix);
            for (int m = 0; m < renderer->GetMaterialCount(); ++m)
            {
                MeshIntermediateRenderer* node = TOLVA_NEW(MeshIntermediateRenderer, kMemRenderer)();
                node->Initialize(matrix, mesh, mesh->GetLocalAABB(), renderer->GetMaterial(m), layer, renderer->GetShadowCastingMode(),
                                 renderer->GetReceiveShadows(), m);
                node->SetReflectionProbeUsage(renderer->GetReflectionProbeUsage());
                camera.GetIntermediateRenderers().Add(node);
            }
        }
        if (cache.description.endsInBillboard && cache.description.lodCount > 0 &&
            (active & (1u << unsigned(cache.description.lodCount - 1))) != 0)
            QueueBillboard(camera, cache, tree, at, layer);
    }
}
