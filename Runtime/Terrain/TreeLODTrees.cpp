/*
 * Turns a terrain's tree instances into scene nodes that a camera's culling and rendering can
 * consume. Reload caches what the prototypes need and then gives the trees either LOD-group nodes
 * or plain mesh nodes, held in parallel arrays where one index names a node, its bounds, its
 * renderer and its origin. Edits to a tree go through UpdateTreeInstance, which reuses the
 * existing nodes and returns false when they no longer fit the tree. In a frame, ShowMeshTree
 * queues mesh trees, CollectNodes hands out the queued nodes followed by the LOD nodes, and
 * PrepareNodesForRender then fills in wind for the visible ones, relying on that order.
 */
#include "Runtime/Terrain/TreeLODTrees.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardRenderer.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TreeBillboardNode.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeSceneNode.h"

#include <algorithm>

namespace
{
// Takes only the renderer's own local position, rotation and scale; a game object without a
// Transform gives identity.
Matrix4x4f LocalMatrixOf(const Renderer& renderer)
{
    Matrix4x4f local = Matrix4x4f::identity;
    if (const Transform* transform = renderer.GetGameObject().QueryComponent<Transform>())
        local.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale());
    return local;
}

Mesh* MeshOf(const Renderer& renderer)
{
    // Without a MeshFilter there is no mesh, and PlaceNode disables a node whose mesh is null.
    const MeshFilter* filter = renderer.GetGameObject().QueryComponent<MeshFilter>();
    return filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
}
}

// A first probe of -1 means no baked tree probes, so nodes blend probes until SetTreeLightProbes
// says otherwise.
TreeLODTrees::TreeLODTrees(TreeDatabase& trees, const TreeSpace& space)
    : m_Trees(trees), m_Space(space), m_Collection(kMemTerrain), m_TreeCount(0), m_Nodes(kMemTerrain), m_Bounds(kMemTerrain), m_MeshNodes(kMemTerrain),
      m_MeshBounds(kMemTerrain), m_CollectedMeshNodes(0), m_Layer(0),
      m_FirstProbe(-1), m_ProbeCount(0), m_GroupLimitLogged(false)
{
}

TreeLODTrees::~TreeLODTrees()
{
    DestroyNodes();
}

// Empties the node arrays together, because they are indexed in parallel. The renderers come from
// m_Arena, so they are destroyed before the arena releases its memory. The caches, the LOD
// collection and m_GroupOfInstance are left to Reload.
void TreeLODTrees::DestroyNodes()
{
    for (IntermediateRenderer* renderer : m_Renderers)
        TreeNodeArena::Destroy(renderer);
    m_Renderers.clear();
    for (TerrainTreeMeshRenderer* renderer : m_MeshRenderers)
        TreeNodeArena::Destroy(renderer);
    m_MeshRenderers.clear();
    m_MeshNodes.clear();
    m_MeshBounds.clear();
    m_MeshInstances.clear();
    m_ShownMeshNodes.clear();
    m_CollectedMeshNodes = 0;
    m_FirstMeshNodeOfInstance.clear();
    m_Wind.Clear();
    m_Sources.clear();
    m_Nodes.clear();
    m_Bounds.clear();
    m_Prepared.clear();
    m_FirstNodeOfInstance.clear();
    m_PrototypeOfInstance.clear();
    m_Arena.Release();
}

// Gives one entry for each distinct mesh renderer, with a bit set for each level that lists it. A
// renderer listed in levels 0 and 2 gets one entry with mask 1 | 4 = 5, so its nodes are made once
// and shared by both levels. Null renderers, other renderer types and renderers without a game
// object are skipped.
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
            // The insertion can move the vector's storage, so the iterator is taken from insert
            // before the level bit is set through it.
            if (same == entries.end())
                same = entries.insert(entries.end(), LODRendererEntry{PPtr<Renderer>(renderer), LocalMatrixOf(*renderer), 0u});
            same->lodMask |= 1u << unsigned(level);
        }
    return entries;
}

// The larger of scaled height and scaled width decides, with the wider of x and z as the width.
// For a prototype scale of (1, 2, 1.5), a height scale of 1.5 and a width scale of 1, this is
// max(3, 1.5) = 3.
float TreeLODTrees::TreeSizeFactor(const Vector3f& prototypeScale, const TreeInstance& tree)
{
    return std::max(prototypeScale.y * tree.heightScale, std::max(prototypeScale.x, prototypeScale.z) * tree.widthScale);
}

// Tree positions are fractions of the terrain's size. With size (1000, 200, 1000) and terrain
// position (100, 0, 0), a tree at (0.5, 0.1, 0.25) stands at (600, 20, 250).
Vector3f TreeLODTrees::WorldPosition(const TreeInstance& tree) const
{
    return m_Space.position + Scale(tree.position, m_Space.size);
}

// Rebuilds everything from the tree database. The caches have to be filled before the loop over
// the instances, since AddGroup reads them to choose a tree's nodes and group size. The light
// probe range is kept and applied to the new nodes.
void TreeLODTrees::Reload(int layer)
{
    DestroyNodes();
    m_GroupLimitLogged = false;
    m_Layer = layer;
    // The cameras' selections were of the old groups: each camera selects anew at its next cull.
    m_Collection.Clear();
    m_Collection.RemoveAllCameras();
    m_Caches.clear();
    m_GroupOfInstance.clear();
    m_TreeCount = 0;
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees.GetPrototypes();
    // One slot per prototype, including those without a LOD group, so that a tree's index
    // addresses the prototypes and the caches alike.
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
        cache.wind = TreeLODWind::FindPrototypeWindAsset(*group);
        cache.usable = true;
    }

    const size_t count = m_Trees.GetTreeInstances().size();
    m_GroupOfInstance.reserve(count);
    m_FirstNodeOfInstance.reserve(count);
    m_FirstMeshNodeOfInstance.reserve(count);
    // One record more than there are trees, as group index 0 stands for a tree without a group.
    m_Collection.Reserve(int(count) + 1);
    for (size_t i = 0; i < count; ++i)
        AddGroup(i);
}

// Adds the tree at the end of the instance list without a rebuild, and does nothing if that tree
// already has an entry. Any gap before it is padded with "nothing made" values: with 10 entries
// and 13 trees, 10 and 11 are padded and 12 gets its nodes. UpdateTreeInstance then returns false
// for a padded tree whose prototype is drawable.
void TreeLODTrees::InjectTree()
{
    const size_t count = m_Trees.GetTreeInstances().size();
    if (count == 0 || m_GroupOfInstance.size() >= count)
        return;
    m_GroupOfInstance.resize(count - 1, 0);
    m_FirstNodeOfInstance.resize(count - 1, -1);
    m_PrototypeOfInstance.resize(count - 1, -1);
    m_FirstMeshNodeOfInstance.resize(count - 1, -1);
    AddGroup(count - 1);
}

// The prototype's box scaled about the tree's origin, so the centre moves as well: centre (0, 5,
// 0) and extent (2, 5, 2) at width 2 and height 1.5 become (0, 7.5, 0) and (4, 7.5, 4). The tree's
// rotation is not applied. The tree's index must be a valid prototype.
AABB TreeLODTrees::LocalBounds(const TreeInstance& tree) const
{
    const AABB& bounds = m_Trees.GetPrototypes()[size_t(tree.index)].bounds;
    const Vector3f treeScale(tree.widthScale, tree.heightScale, tree.widthScale);
    return AABB(Scale(bounds.GetCenter(), treeScale), Scale(bounds.GetExtent(), treeScale));
}

AABB TreeLODTrees::WorldBounds(const TreeInstance& tree) const
{
    const AABB local = LocalBounds(tree);
    return AABB(local.GetCenter() + WorldPosition(tree), local.GetExtent());
}

// The collection is given this size, so it has to be passed again whenever the tree's scale
// changes, as UpdateTreeInstance does.
float TreeLODTrees::GroupSize(const TreeInstance& tree) const
{
    return m_Caches[size_t(tree.index)].groupSize * TreeSizeFactor(m_Trees.GetPrototypes()[size_t(tree.index)].scale, tree);
}

// Makes the entries and nodes for one tree. The four per-instance arrays grow before any early
// return, so a tree that gets nothing still has entries: group 0, and -1 for its prototype and
// first nodes.
void TreeLODTrees::AddGroup(size_t instance)
{
    const TreeInstance& tree = m_Trees.GetTreeInstances()[instance];
    m_GroupOfInstance.resize(instance + 1, 0);
    m_FirstNodeOfInstance.resize(instance + 1, -1);
    m_PrototypeOfInstance.resize(instance + 1, -1);
    m_FirstMeshNodeOfInstance.resize(instance + 1, -1);
    if (tree.index < 0 || size_t(tree.index) >= m_Caches.size())
        return;
    // Mesh trees are tested before the usable flag, because only LOD-group prototypes have that
    // flag set.
    if (m_Trees.GetPrototypes()[size_t(tree.index)].type == TreeDatabase::Prototype::kMeshTree)
    {
        m_PrototypeOfInstance[instance] = tree.index;
        CreateMeshNodes(instance);
        return;
    }
    if (!m_Caches[size_t(tree.index)].usable)
        return;
    // Recorded before the limit check, so that a tree refused below still matches its prototype
    // and UpdateTreeInstance returns true for it.
    m_PrototypeOfInstance[instance] = tree.index;
    // A scene node names its group in 16 bits.
    if (m_Collection.GetRecordCount() > 0xFFFF)
    {
        // Reported once per Reload, however many trees are over the limit.
        if (!m_GroupLimitLogged)
            ErrorString("Too many LOD-group trees on one terrain: trees beyond 65535 are not drawn");
        m_GroupLimitLogged = true;
        return;
    }
    const PrototypeCache& cache = m_Caches[size_t(tree.index)];
    // The group has to exist before CreateNodes, which writes its index into the nodes.
    m_GroupOfInstance[instance] = m_Collection.AddLODGroup(nullptr, cache.description, WorldPosition(tree), GroupSize(tree));
    ++m_TreeCount;
    CreateNodes(instance);
}

// Makes a node for each material of each cached renderer, and one more for the billboard if there
// is one. Two renderers with 2 and 1 materials plus a billboard give 4 nodes. They stand side by
// side in m_Nodes, which lets UpdateTreeInstance walk them from the first until the instance
// changes.
void TreeLODTrees::CreateNodes(size_t instance)
{
    const TreeInstance& tree = m_Trees.GetTreeInstances()[instance];
    const PrototypeCache& cache = m_Caches[size_t(tree.index)];
    const int group = m_GroupOfInstance[instance];
    m_FirstNodeOfInstance[instance] = int(m_Nodes.size());
    const BillboardRenderer* source = m_Trees.GetPrototypes()[size_t(tree.index)].billboardRenderer;
    BillboardAsset* asset = cache.billboard;
    const bool makeBillboard = cache.description.endsInBillboard && cache.description.lodCount > 0 && source != nullptr && asset != nullptr;
    int wind = -1;
    // An instance ID of 0 means the prototype has no wind asset; wind stays -1 and the nodes are
    // drawn without it.
    if (cache.wind.GetInstanceID() != 0)
    {
        // A closing billboard level takes one level from the meshes: 4 levels ending in a
        // billboard leave 3 for meshes, and a lone billboard level leaves none.
        const int meshLevels = cache.description.lodCount - (cache.description.endsInBillboard ? 1 : 0);
        wind = m_Wind.Add(cache.wind, WorldBounds(tree), meshLevels > 0, makeBillboard);
    }
    // Keeps the parallel arrays in step. The renderer and source are pushed first because
    // PlaceNode and ApplyLightProbes look them up by the new node's index.
    auto append = [&](IntermediateRenderer* renderer, const NodeSource& source, uint32_t mask) {
        m_Renderers.push_back(renderer);
        m_Sources.push_back(source);
        AppendNode(m_Nodes, m_Bounds, renderer, group, mask);
        PlaceNode(m_Nodes.size() - 1);
        ApplyLightProbes(m_Nodes.size() - 1);
    };
    for (size_t e = 0; e < cache.renderers.size(); ++e)
    {
        const Renderer* renderer = cache.renderers[e].renderer;
        if (renderer == nullptr)
            continue;
        // The renderer's first material decides for all of its nodes whether they sway.
        const bool noWind = renderer->GetMaterialCount() < 1 || !TreeLODWind::MaterialAsksForWind(renderer->GetMaterial(0));
        for (int m = 0; m < renderer->GetMaterialCount(); ++m)
        {
            TerrainTreeLODMeshRenderer* node = m_Arena.New<TerrainTreeLODMeshRenderer>();
            node->SetNoWind(noWind);
            append(node, NodeSource{int(instance), int(e), m, renderer->GetLightProbeMode(), wind}, cache.renderers[e].lodMask);
        }
    }
    // Entry -1 marks the node as a billboard, and later code picks the renderer type to cast to by
    // that sign. Its mask holds only the last level: with 4 levels, 1 << 3 = 8. makeBillboard
    // requires at least one level, so the shift is not negative.
    if (makeBillboard)
        append(m_Arena.New<TerrainTreeBillboardRenderer>(cache.billboard), NodeSource{int(instance), -1, 0, source->GetLightProbeMode(), wind},
               1u << unsigned(cache.description.lodCount - 1));
}

// Adds a node and an empty box together so the two arrays keep equal lengths. The caller must
// place the node afterwards to give it real bounds.
void TreeLODTrees::AppendNode(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds, IntermediateRenderer* renderer, int group, uint32_t mask)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = m_Layer;
    // A node of no LOD level is in no group and always passes the LOD test.
    node.lodGroupSetIndex = mask != 0 ? uint16_t(m_Collection.GetManagerIndex()) : 0;
    node.lodGroupIndex = uint16_t(group);
    node.lodIndexMask = mask;
    nodes.push_back(node);
    bounds.push_back(AABB());
}

// Makes one node per material, outside any LOD group. Without materials the first index stays -1,
// and ShowMeshTree returns false for the tree. These nodes reach a camera only when ShowMeshTree
// queues them.
void TreeLODTrees::CreateMeshNodes(size_t instance)
{
    const TreeDatabase::Prototype& prototype = m_Trees.GetPrototypes()[size_t(m_Trees.GetTreeInstances()[instance].index)];
    if (prototype.materials.empty())
        return;
    // Set before the loop because PlaceMeshNode works out the material from the distance to this
    // index.
    m_FirstMeshNodeOfInstance[instance] = int(m_MeshNodes.size());
    for (size_t m = 0; m < prototype.materials.size(); ++m)
    {
        TerrainTreeMeshRenderer* renderer = m_Arena.New<TerrainTreeMeshRenderer>();
        renderer->SetTreeInstance(int(instance));
        m_MeshRenderers.push_back(renderer);
        m_MeshInstances.push_back(int(instance));
        AppendNode(m_MeshNodes, m_MeshBounds, renderer, 0, 0);
        PlaceMeshNode(m_MeshNodes.size() - 1, m_Layer, true);
    }
}

// Reinitialises a mesh node from the tree's current data. The opaque flag switches both shadow
// casting and shadow receiving.
void TreeLODTrees::PlaceMeshNode(size_t index, int layer, bool opaque)
{
    const int instance = m_MeshInstances[index];
    const TreeInstance& tree = m_Trees.GetTreeInstances()[size_t(instance)];
    const TreeDatabase::Prototype& prototype = m_Trees.GetPrototypes()[size_t(tree.index)];
    // Nodes of one tree follow the order of its materials: if the first is node 6, node 8 uses
    // material 2.
    const int material = int(index) - m_FirstMeshNodeOfInstance[size_t(instance)];
    // The tree shaders scale the mesh by the tree's scale; the box is the scaled one.
    Matrix4x4f matrix;
    matrix.SetTranslate(WorldPosition(tree));
    Mesh* mesh = prototype.mesh;
    m_MeshRenderers[index]->Initialize(matrix, mesh, LocalBounds(tree), prototype.materials[size_t(material)], layer,
                                       opaque ? kShadowCastingOn : kShadowCastingOff, opaque, material);
    SceneNode& node = m_MeshNodes[index];
    node.layer = m_MeshRenderers[index]->GetLayer();
    node.disable = mesh == nullptr || tree.widthScale == 0.0f || tree.heightScale == 0.0f;
    m_MeshBounds[index] = m_MeshRenderers[index]->GetTransformInfo().worldAABB;
}

// Queues a mesh tree's nodes, with the given property values, for the next CollectNodes. That call
// empties the queue, so a tree has to be shown again for each collection; showing it twice in
// between queues its nodes twice. Returns false and queues nothing if the tree has no mesh nodes,
// has no mesh, or has changed prototype since its nodes were made.
bool TreeLODTrees::ShowMeshTree(int instance, const ShaderPropertySheet& values, bool opaque, int layer)
{
    if (instance < 0 || size_t(instance) >= m_FirstMeshNodeOfInstance.size() || m_FirstMeshNodeOfInstance[size_t(instance)] < 0 ||
        size_t(instance) >= m_Trees.GetTreeInstances().size())
        return false;
    const TreeInstance& tree = m_Trees.GetTreeInstances()[size_t(instance)];
    // The index is compared with the recorded prototype first, so a changed index is not used for
    // the lookup.
    if (tree.index != m_PrototypeOfInstance[size_t(instance)] || static_cast<Mesh*>(m_Trees.GetPrototypes()[size_t(tree.index)].mesh) == nullptr)
        return false;
    for (size_t n = size_t(m_FirstMeshNodeOfInstance[size_t(instance)]); n < m_MeshNodes.size() && m_MeshInstances[n] == instance; ++n)
    {
        PlaceMeshNode(n, layer, opaque);
        m_MeshRenderers[n]->CopyCustomPropertiesFrom(values);
        m_ShownMeshNodes.push_back(int(n));
    }
    return true;
}

// Brings one node's renderer, bounds and disabled flag in line with its tree, and is called again
// whenever the tree, layer or billboard changes. The arrays do not change size, so node indices
// stay valid.
void TreeLODTrees::PlaceNode(size_t index)
{
    const NodeSource& source = m_Sources[index];
    const TreeInstance& tree = m_Trees.GetTreeInstances()[size_t(source.instance)];
    const TreeDatabase::Prototype& prototype = m_Trees.GetPrototypes()[size_t(tree.index)];
    const PrototypeCache& cache = m_Caches[size_t(tree.index)];
    const Vector3f at = WorldPosition(tree);
    SceneNode& node = m_Nodes[index];
    // Trees scaled to nothing keep their nodes but are not drawn.
    node.disable = tree.widthScale == 0.0f || tree.heightScale == 0.0f;
    if (source.entry >= 0)
    {
        const LODRendererEntry& entry = cache.renderers[size_t(source.entry)];
        const Renderer* renderer = entry.renderer;
        Mesh* mesh = renderer != nullptr ? MeshOf(*renderer) : nullptr;
        // The renderer's local matrix applies first and the tree's placement second; swapping the
        // factors would place an offset part wrongly on a rotated or scaled tree.
        const Matrix4x4f treeMatrix = prototype.GetTreeMatrix(at, tree);
        Matrix4x4f matrix;
        MultiplyMatrices4x4(&treeMatrix, &entry.local, &matrix);
        TerrainTreeLODMeshRenderer& mesher = static_cast<TerrainTreeLODMeshRenderer&>(*m_Renderers[index]);
        mesher.Initialize(matrix, mesh, mesh != nullptr ? mesh->GetLocalAABB() : AABB(), renderer != nullptr ? renderer->GetMaterial(source.material) : nullptr,
                          m_Layer, renderer != nullptr ? renderer->GetShadowCastingMode() : kShadowCastingOff,
                          renderer != nullptr && renderer->GetReceiveShadows(), source.material);
        mesher.SetReflectionProbeUsage(renderer != nullptr ? renderer->GetReflectionProbeUsage() : 0);
        mesher.SetTreeInstance(source.instance);
        node.disable = node.disable || mesh == nullptr;
    }
    else
    {
        // A billboard's matrix holds only the position. Width, height and rotation are passed
        // separately through SetShape.
        BillboardAsset* asset = cache.billboard;
        const AABB local = LocalBounds(tree);
        Matrix4x4f matrix;
        matrix.SetTranslate(at);
        const BillboardRenderer* source = prototype.billboardRenderer;
        TerrainTreeBillboardRenderer& billboard = static_cast<TerrainTreeBillboardRenderer&>(*m_Renderers[index]);
        billboard.Initialize(matrix, local, asset != nullptr ? asset->GetMaterial() : nullptr, m_Layer,
                             source != nullptr ? source->GetShadowCastingMode() : kShadowCastingOff, source != nullptr && source->GetReceiveShadows());
        billboard.SetShape(prototype.scale.x * tree.widthScale, prototype.scale.y * tree.heightScale, tree.rotation);
        // The local billboard renderer hides the node's source record here, so the instance is
        // read from m_Sources again.
        billboard.SetTreeInstance(m_Sources[index].instance);
    }
    // Read last, because the world box comes from the matrix and local box given to Initialize
    // above.
    m_Bounds[index] = m_Renderers[index]->GetTransformInfo().worldAABB;
}

// Applies a moved, resized or rotated tree to its existing nodes. False means the nodes were made
// for another prototype or not made at all, so they cannot be reused. True also covers cases with
// nothing to update, such as an index outside the list.
bool TreeLODTrees::UpdateTreeInstance(int instance)
{
    if (instance < 0 || size_t(instance) >= m_Trees.GetTreeInstances().size())
        return true;
    const TreeInstance& tree = m_Trees.GetTreeInstances()[size_t(instance)];
    const bool known = tree.index >= 0 && size_t(tree.index) < m_Caches.size();
    const bool usable = known && m_Caches[size_t(tree.index)].usable;
    const bool meshTree = known && m_Trees.GetPrototypes()[size_t(tree.index)].type == TreeDatabase::Prototype::kMeshTree;
    const int made = size_t(instance) < m_PrototypeOfInstance.size() ? m_PrototypeOfInstance[size_t(instance)] : -1;
    // Compares what was built with what the tree now needs, where -1 stands for nothing. A tree
    // built from prototype 2 and now using 3 returns false, as does one whose new prototype cannot
    // be drawn; nothing built and nothing needed is a match.
    if (made != (usable || meshTree ? tree.index : -1))
        return false;
    if (meshTree)
    {
        // Moved and resized in place; drawn with the frame's values when shown again.
        const int first = m_FirstMeshNodeOfInstance[size_t(instance)];
        // A tree without mesh nodes starts at the end of the array, so the loop does not run.
        for (size_t n = first >= 0 ? size_t(first) : m_MeshNodes.size(); n < m_MeshNodes.size() && m_MeshInstances[n] == instance; ++n)
            PlaceMeshNode(n, m_Layer, true);
        return true;
    }
    // A tree over the group limit matches its prototype but has no nodes.
    if (!usable || m_FirstNodeOfInstance[size_t(instance)] < 0)
        return true;
    const int group = m_GroupOfInstance[size_t(instance)];
    m_Collection.UpdateLODGroupParameters(group, nullptr, m_Caches[size_t(tree.index)].description, WorldPosition(tree), GroupSize(tree));
    const size_t first = size_t(m_FirstNodeOfInstance[size_t(instance)]);
    // The nodes of one tree share a single wind entry, so reading it from the first is enough.
    if (first < m_Nodes.size() && m_Sources[first].wind >= 0)
        m_Wind.SetWorldBounds(m_Sources[first].wind, WorldBounds(tree));
    for (size_t n = first; n < m_Nodes.size() && m_Sources[n].instance == instance; ++n)
        PlaceNode(n);
    return true;
}

// With baked probes, a tree's probe is the first index plus its instance number. For a first probe
// of 100 and a count of 50, tree 7 uses probe 107, while tree 60 is past the range and blends with
// probe -1. Nodes whose source renderer has probes off are left untouched.
void TreeLODTrees::ApplyLightProbes(size_t index)
{
    const NodeSource& source = m_Sources[index];
    if (source.lightProbeMode == kLightProbeModeOff)
        return;
    const bool baked = m_FirstProbe >= 0 && source.instance < m_ProbeCount;
    const int mode = baked ? kLightProbeModeSpecified : kLightProbeModeBlend;
    const int probe = baked ? m_FirstProbe + source.instance : -1;
    if (source.entry >= 0)
        static_cast<TerrainTreeLODMeshRenderer*>(m_Renderers[index])->SetLightProbes(mode, probe);
    else
        static_cast<TerrainTreeBillboardRenderer*>(m_Renderers[index])->SetLightProbes(mode, probe);
}

// The range is stored as well as applied, so nodes made later pick it up on creation. An unchanged
// range returns early to spare the walk over the nodes.
void TreeLODTrees::SetTreeLightProbes(int first, int count)
{
    if (first == m_FirstProbe && count == m_ProbeCount)
        return;
    m_FirstProbe = first;
    m_ProbeCount = count;
    for (size_t n = 0; n < m_Nodes.size(); ++n)
        ApplyLightProbes(n);
}

// Picks up billboard and wind assets that were swapped on a prototype, touching only the nodes of
// prototypes that changed. It creates no nodes or wind entries: a tree built without them keeps
// none until it is built again.
void TreeLODTrees::RefreshAssets()
{
    const std::vector<TreeDatabase::Prototype>& prototypes = m_Trees.GetPrototypes();
    std::vector<uint8_t> changed(m_Caches.size(), 0);
    bool any = false;
    for (size_t i = 0; i < m_Caches.size() && i < prototypes.size(); ++i)
    {
        PrototypeCache& cache = m_Caches[i];
        const LODGroup* group = cache.usable ? static_cast<LODGroup*>(prototypes[i].lodGroup) : nullptr;
        if (group == nullptr)
            continue;
        const BillboardRenderer* source = prototypes[i].billboardRenderer;
        const PPtr<BillboardAsset> billboard = source != nullptr ? source->GetBillboard() : PPtr<BillboardAsset>();
        const PPtr<SpeedTreeWindAsset> wind = TreeLODWind::FindPrototypeWindAsset(*group);
        if (billboard == cache.billboard && wind == cache.wind)
            continue;
        // The cache is updated before the nodes are visited, because PlaceNode takes the billboard
        // material from it.
        cache.billboard = billboard;
        cache.wind = wind;
        changed[i] = 1;
        any = true;
    }
    if (!any)
        return;
    for (size_t n = 0; n < m_Nodes.size(); ++n)
    {
        const NodeSource& source = m_Sources[n];
        // Nodes are made only after the prototype is recorded, so this is not -1 for an instance
        // that has nodes.
        const int prototype = m_PrototypeOfInstance[size_t(source.instance)];
        if (changed[size_t(prototype)] == 0)
            continue;
        const PrototypeCache& cache = m_Caches[size_t(prototype)];
        if (source.wind >= 0)
            m_Wind.SetAsset(source.wind, cache.wind);
        if (source.entry < 0)
        {
            static_cast<TerrainTreeBillboardRenderer*>(m_Renderers[n])->SetBillboard(cache.billboard);
            // Placed again because the material passed to Initialize comes from the billboard
            // asset.
            PlaceNode(n);
        }
    }
}

// Returns 0 for mesh trees, for trees that got no group and for indices out of range.
int TreeLODTrees::GetGroupIndex(int instance) const
{
    return instance >= 0 && size_t(instance) < m_GroupOfInstance.size() ? m_GroupOfInstance[size_t(instance)] : 0;
}

// Gives the same product as PlaceNode, so the result matches where the node is drawn. The instance
// and its prototype index must be valid, as neither is checked.
Matrix4x4f TreeLODTrees::GetRendererMatrix(int instance, const LODRendererEntry& entry) const
{
    const TreeInstance& tree = m_Trees.GetTreeInstances()[size_t(instance)];
    const Matrix4x4f treeMatrix = m_Trees.GetPrototypes()[size_t(tree.index)].GetTreeMatrix(WorldPosition(tree), tree);
    Matrix4x4f matrix;
    MultiplyMatrices4x4(&treeMatrix, &entry.local, &matrix);
    return matrix;
}

// Appends the queued mesh nodes, then the whole LOD node array, to the caller's lists. Disabled
// nodes are included so that positions in the output still map to m_Nodes by a fixed offset. The
// camera's LOD selection goes into sets when there is a slot for it.
void TreeLODTrees::CollectNodes(const CullingParameters& parameters, const void* camera, int layer, dynamic_array<SceneNode>& nodes,
                                dynamic_array<AABB>& bounds, LODDataArray* sets, size_t setCount)
{
    // Nodes made for trees the list no longer holds wait for the reload.
    m_CollectedMeshNodes = 0;
    if (m_Trees.GetTreeInstances().size() < m_FirstNodeOfInstance.size())
    {
        m_ShownMeshNodes.clear();
        return;
    }
    for (int shown : m_ShownMeshNodes)
    {
        nodes.push_back(m_MeshNodes[size_t(shown)]);
        bounds.push_back(m_MeshBounds[size_t(shown)]);
    }
    // Remembered after the queue is emptied, since PrepareNodesForRender subtracts it to find the
    // LOD nodes.
    m_CollectedMeshNodes = m_ShownMeshNodes.size();
    m_ShownMeshNodes.clear();
    if (m_TreeCount == 0)
    {
        // With no flags left, PrepareNodesForRender skips any index it is given.
        m_Prepared.clear();
        return;
    }
    if (layer != m_Layer)
    {
        // Set before the loop because PlaceNode passes m_Layer to the renderers. Mesh nodes are
        // not visited, as they got their layer in ShowMeshTree.
        m_Layer = layer;
        for (size_t n = 0; n < m_Nodes.size(); ++n)
        {
            m_Nodes[n].layer = layer;
            PlaceNode(n);
        }
    }
    const LODGroupManager& global = GetLODGroupManager();
    m_Collection.SetLODBias(global.GetLODBias());
    m_Collection.SetMaximumLODLevel(global.GetMaximumLODLevel());
    m_Collection.SetCrossFadeAnimationDuration(global.GetCrossFadeAnimationDuration());
    // Cameras gone idle are dropped first: the camera's arrays stay put until its next collection.
    m_Collection.PruneCameraLODData();
    const TimeManager* time = GetTimeManager();
    const LODDataArray selection = m_Collection.PrepareLODDataForCamera(parameters, camera, time != nullptr ? time->GetDeltaTime() : 0.0f);
    // The nodes carry this same manager index as their set index, so the selection has to be
    // stored in that slot for their LOD test to find it.
    const size_t slot = size_t(m_Collection.GetManagerIndex());
    if (sets != nullptr && slot < setCount)
        sets[slot] = selection;

    for (size_t n = 0; n < m_Nodes.size(); ++n)
        if (m_Sources[n].entry < 0)
        {
            // A billboard whose asset or material is gone is not drawn.
            const TreeInstance& tree = m_Trees.GetTreeInstances()[size_t(m_Sources[n].instance)];
            const BillboardAsset* asset = m_Caches[size_t(tree.index)].billboard;
            m_Nodes[n].disable = tree.widthScale == 0.0f || tree.heightScale == 0.0f || asset == nullptr ||
                                 static_cast<Tolva::Material*>(asset->GetMaterial()) == nullptr;
        }
    nodes.insert(nodes.end(), m_Nodes.begin(), m_Nodes.end());
    bounds.insert(bounds.end(), m_Bounds.begin(), m_Bounds.end());
    // Clears the flags, so a node is prepared at most once per collection even if it is listed
    // several times.
    m_Prepared.assign(m_Nodes.size(), 0);
    m_Wind.Invalidate();
}

// Gives visible LOD nodes their wind properties and returns how many were newly prepared. Indices
// count from the first node CollectNodes appended: after 3 queued mesh nodes, index 5 is LOD node
// 2, and index 1 gives -2 and is skipped. It must follow the CollectNodes call that the indices
// came from.
size_t TreeLODTrees::PrepareNodesForRender(const int32_t* visible, size_t count)
{
    size_t prepared = 0;
    for (size_t k = 0; k < count; ++k)
    {
        // The leading mesh nodes carry their values already.
        const int32_t index = visible[k] - int32_t(m_CollectedMeshNodes);
        if (index < 0 || size_t(index) >= m_Prepared.size() || m_Prepared[size_t(index)] != 0)
            continue;
        m_Prepared[size_t(index)] = 1;
        ++prepared;
        const NodeSource& source = m_Sources[size_t(index)];
        if (source.entry >= 0)
        {
            TerrainTreeLODMeshRenderer& mesh = static_cast<TerrainTreeLODMeshRenderer&>(*m_Renderers[size_t(index)]);
            // A material that does not ask for wind looks up entry -1, the same as a tree without
            // a wind asset.
            const TreeLODWind::Lookup wind = m_Wind.Find(mesh.HasNoWind() ? -1 : source.wind, false);
            mesh.ShareProperties(wind.sheet);
            mesh.SetWindEnabled(wind.hasWind);
        }
        else
        {
            TerrainTreeBillboardRenderer& billboard = static_cast<TerrainTreeBillboardRenderer&>(*m_Renderers[size_t(index)]);
            // Decided here and not at creation as for meshes, because RefreshAssets can swap the
            // billboard and with it the material.
            billboard.SetNoWind(!TreeLODWind::MaterialAsksForWind(billboard.GetMaterial(0)));
            const TreeLODWind::Lookup wind = m_Wind.Find(billboard.HasNoWind() ? -1 : source.wind, true);
            billboard.ShareProperties(wind.sheet);
            billboard.SetWindTime(wind.time);
        }
    }
    return prepared;
}
