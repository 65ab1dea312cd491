#pragma once

// The trees of LOD-group prototypes on one terrain for one camera. Every such tree is one group of
// the collection's own LOD group manager, standing at the tree's world position with the prefab
// group's size scaled by the tree's, so that the camera's LOD selection picks per tree which of the
// prefab's renderers show. Each frame the renderers of the selected levels are queued with the
// camera as one-frame renderers: a mesh renderer's mesh and materials at the tree's matrix times
// the renderer's own local matrix within the prefab, a billboard ending the group as one billboard
// of its asset at the tree. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Terrain/BillboardTree.h"

#include <cstdint>
#include <vector>

class BillboardAsset;
class BillboardRenderer;
class Camera;
class LODGroup;
class Renderer;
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
        LODGroupDescription description;
        float groupSize = 0.0f;             // the prefab group's own size
        bool usable = false;                // a LOD-group prototype whose group resolves
    };

    TreeLODTrees(TreeDatabase& trees, const TreeSpace& space);
    TreeLODTrees(const TreeLODTrees&) = delete;
    TreeLODTrees& operator=(const TreeLODTrees&) = delete;

    // Caches the prototypes' LOD groups and registers one group per tree of a usable prototype.
    void Reload();
    // The database's newest tree (its last instance) gets its group when its prototype is usable.
    void InjectTree();
    // Whether any tree is drawn through a LOD group.
    bool HasTrees() const                               { return m_TreeCount != 0; }

    // Takes the global quality values, selects the levels for the camera and queues the selected
    // renderers of every enabled tree on the layer.
    void Render(Camera& camera, const CullingParameters& parameters, int layer);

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
    void AddGroup(size_t instance);
    void QueueBillboard(Camera& camera, const PrototypeCache& cache, const TreeInstance& tree, const Vector3f& at, int layer) const;
    Vector3f WorldPosition(const TreeInstance& tree) const;

    TreeDatabase& m_Trees;
    TreeSpace m_Space;
    LODGroupManager m_Collection;
    std::vector<PrototypeCache> m_Caches;
    std::vector<int> m_GroupOfInstance;     // 0: none
    size_t m_TreeCount;
};
