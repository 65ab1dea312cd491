#pragma once

// The scene nodes of the trees on one terrain for one camera. A tree of a mesh prototype keeps one
// node per material of its prototype, handed to culling only on the frames the tree renderer
// shows it as a mesh with its per-tree values. Every tree of a LOD-group prototype is one group of
// the collection's own LOD group manager, standing at the tree's world position with the prefab
// group's size scaled by the tree's, and keeps scene nodes from its creation to the next reload:
// per material of each of the prefab's mesh renderers one node at the tree's matrix times the
// renderer's own local matrix within the prefab, and when the group ends in a billboard one
// billboard node of its asset at the tree. The nodes carry the LOD bits of their levels, so the
// camera's culling, reading the collection's masks, picks per tree which of them show. Nodes live
// in the renderer's node arena. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Terrain/BillboardTree.h"
#include "Runtime/Terrain/TreeLODWind.h"
#include "Runtime/Terrain/TreeNodeArena.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class BillboardAsset;
class BillboardRenderer;
class IntermediateRenderer;
class LODGroup;
class Renderer;
class ShaderPropertySheet;
class SpeedTreeWindAsset;
class TerrainTreeMeshRenderer;
class TreeDatabase;
struct CullingParameters;
struct TreeInstance;

class TreeLODTrees
{
public:
    // One mesh renderer of a prefab's LOD group, listed once however many levels hold it.
    struct LODRendererEntry
    {
        PPtr<Renderer> renderer;
        Matrix4x4f local;               // the renderer's transform within the prefab (TRS of its local values)
        uint32_t lodMask;               // bit j: listed in level j
    };
    // What every tree of one prototype draws from.
    struct PrototypeCache
    {
        std::vector<LODRendererEntry> renderers;
        PPtr<BillboardAsset> billboard;     // the last level's billboard asset, or none
        PPtr<SpeedTreeWindAsset> wind;      // the prefab's tree wind, or none
        LODGroupDescription description;
        float groupSize = 0.0f;             // the prefab group's own size
        bool usable = false;                // a LOD-group prototype whose group resolves
    };

    TreeLODTrees(TreeDatabase& trees, const TreeSpace& space);
    ~TreeLODTrees();
    TreeLODTrees(const TreeLODTrees&) = delete;
    TreeLODTrees& operator=(const TreeLODTrees&) = delete;

    // Caches the prototypes' LOD groups, registers one group per tree of a usable prototype and
    // makes the trees' nodes on the layer.
    void Reload(int layer = 0);
    // The database's newest tree (its last instance) gets its group and nodes when its prototype
    // is usable.
    void InjectTree();
    // The prefabs' billboard and wind assets as they reference them now: a prototype whose
    // reference changed gives its trees' billboards and wind records the new asset.
    void RefreshAssets();
    // One tree instance was overwritten: its group moves and is resized, its nodes take the new
    // tree matrix (times each renderer's own local matrix) and scale; a tree scaled to nothing
    // keeps its nodes, disabled. False when the tree's prototype changed to or from a LOD-group
    // one: its nodes then no longer fit and the trees must be reloaded.
    bool UpdateTreeInstance(int instance);
    // This frame's mesh trees: none until ShowMeshTree; the next collection hands them to culling,
    // in the order shown, before the LOD-group trees' nodes, and takes them out again.
    void ClearShownMeshTrees()                          { m_ShownMeshNodes.clear(); }
    // Shows the mesh tree's nodes this frame at the tree's position on the layer, each with its own
    // copy of the values; casting and receiving shadows only when opaque. False when the tree has no
    // mesh nodes or its prototype's mesh is gone.
    bool ShowMeshTree(int instance, const ShaderPropertySheet& values, bool opaque, int layer);
    size_t GetMeshNodeCount() const                     { return m_MeshNodes.size(); }

    // Whether any tree is drawn through a LOD group.
    bool HasTrees() const                               { return m_TreeCount != 0; }

    // Takes the global quality values and computes the levels for the camera into its slot of sets
    // (sets[collection's manager index], when below setCount), then appends every node and its world
    // bounds for culling, on the layer. A billboard whose material is gone is disabled. Every
    // node is unprepared again. camera is the key of the camera's LOD state.
    void CollectNodes(const CullingParameters& parameters, const void* camera, int layer, dynamic_array<SceneNode>& nodes,
                      dynamic_array<AABB>& bounds, LODDataArray* sets, size_t setCount);
    // The visible nodes (indices into this renderer's nodes) not prepared since the last
    // collection take their tree's wind: the mesh levels whose renderer's first material asks for
    // wind the full wind sheet, a billboard whose material asks for it its own layout and the
    // wind's clock; the others none. Returns how many were prepared now.
    size_t PrepareNodesForRender(const int32_t* visible, size_t count);
    const TreeLODWind& GetWind() const                  { return m_Wind; }

    // The terrain's baked tree probes: tree i uses probe first + i when first >= 0 and i < count;
    // otherwise nodes blend the scene's probes at their position. Nodes whose prefab renderer uses
    // no light probes stay without. Nothing when the values are the ones set last.
    void SetTreeLightProbes(int first, int count);

    size_t GetNodeCount() const                         { return m_Nodes.size(); }
    const SceneNode& GetNode(size_t index) const        { return m_Nodes[index]; }
    const AABB& GetNodeBounds(size_t index) const       { return m_Bounds[index]; }

    // The group index of a tree in the collection; 0 for a tree drawn otherwise.
    int GetGroupIndex(int instance) const;
    const LODGroupManager& GetCollection() const        { return m_Collection; }
    const PrototypeCache& GetCache(int prototype) const { return m_Caches[size_t(prototype)]; }
    // The matrix the renderer of the entry is drawn at for the tree.
    Matrix4x4f GetRendererMatrix(int instance, const LODRendererEntry& entry) const;

    // The group's mesh renderers, each once with the bits of the levels that list it, in the order
    // first met (level by level); null, unresolved and other renderers are passed over.
    static std::vector<LODRendererEntry> CollectLODRenderers(const LODGroup& group);
    // The size factor of a tree: the larger of its scaled height and scaled width.
    static float TreeSizeFactor(const Vector3f& prototypeScale, const TreeInstance& tree);

private:
    // What a node was made from, to be placed again when its tree changes.
    struct NodeSource
    {
        int instance;
        int entry;                      // the cache's renderer entry; -1 for the billboard
        int material;
        int lightProbeMode;             // the prefab renderer's: 0 keeps the node without probes
        int wind;                       // the tree's wind record; -1: none
    };
    void AddGroup(size_t instance);
    void CreateNodes(size_t instance);
    void CreateMeshNodes(size_t instance);
    void PlaceMeshNode(size_t node, int layer, bool opaque);
    void AppendNode(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds, IntermediateRenderer* renderer, int group, uint32_t mask);
    void PlaceNode(size_t node);
    void ApplyLightProbes(size_t node);
    void DestroyNodes();
    float GroupSize(const TreeInstance& tree) const;
    AABB LocalBounds(const TreeInstance& tree) const;     // the prototype's box scaled by the tree's
    AABB WorldBounds(const TreeInstance& tree) const;     // that box at the tree's world position
    Vector3f WorldPosition(const TreeInstance& tree) const;

    TreeDatabase& m_Trees;
    TreeSpace m_Space;
    LODGroupManager m_Collection;
    std::vector<PrototypeCache> m_Caches;
    std::vector<int> m_GroupOfInstance;     // 0: none
    std::vector<int> m_FirstNodeOfInstance; // -1: none
    std::vector<int> m_PrototypeOfInstance; // the prototype its nodes were made for; -1: none
    std::vector<int> m_FirstMeshNodeOfInstance; // -1: none
    size_t m_TreeCount;
    TreeNodeArena m_Arena;
    TreeLODWind m_Wind;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    std::vector<IntermediateRenderer*> m_Renderers;
    std::vector<NodeSource> m_Sources;
    std::vector<uint8_t> m_Prepared;
    // Mesh trees' nodes, one per material of the tree's prototype, the tree's materials in order.
    dynamic_array<SceneNode> m_MeshNodes;
    dynamic_array<AABB> m_MeshBounds;
    std::vector<TerrainTreeMeshRenderer*> m_MeshRenderers;
    std::vector<int> m_MeshInstances;
    std::vector<int> m_ShownMeshNodes;
    size_t m_CollectedMeshNodes;            // the collection's leading mesh nodes
    int m_Layer;
    int m_FirstProbe;
    int m_ProbeCount;
    bool m_GroupLimitLogged;
};
