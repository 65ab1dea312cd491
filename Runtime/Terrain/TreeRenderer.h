#pragma once

// The trees of one terrain for one camera, kept in the terrain's renderer set next to its heightmap
// renderer. Each frame the billboard tree over the trees of mesh prototypes is culled for the
// camera and the trees within the mesh range are shown through their scene nodes, one per material
// of their prototype, with their per-tree shader values (bending in the wind, colour, scale, squash
// plane); the camera's culling collects them with the LOD-group trees' nodes. Beyond the mesh range the trees are camera-facing billboards showing their
// prototype's picture in the imposter texture: a far leaf of the billboard tree is one batch mesh,
// kept while the leaf stays in view, and the loose billboards of the frame share one dynamic mesh;
// all of them are written again when the active colour space changes. The billboards cast and
// receive shadows; they are drawn by the billboard tree shader or, in a game without it, by
// "Diffuse", which the terrain engine's missing-shader error then reports as the renderer is made.
// On a device without render textures there are no billboards and the trees end at the billboard
// distance. Trees of LOD-group prototypes are scene nodes the camera's culling collects from the
// renderer, showing the levels the camera's LOD selection picks for them (TreeLODTrees.h). Main
// thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/BillboardTree.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <memory>
#include <unordered_map>
#include <vector>

class AABB;
class Camera;
class ImposterRenderTexture;
class Light;
class Mesh;
namespace Tolva { class Material; }
class TreeDatabase;
class TreeLODTrees;
struct CullingParameters;
struct LODDataArray;
struct TreeInstance;

class TreeRenderer
{
public:
    TreeRenderer(TreeDatabase& trees, const Vector3f& terrainPosition);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // False when no prototype could be set up: the renderer then never draws.
    bool IsActive() const                   { return m_Trees != nullptr; }

    // Shows the camera's mesh trees within the mesh range (horizontally) on the terrain's layer;
    // those inside the cross-fade band are squashed towards the camera and cast and receive no
    // shadows. Beyond them the billboards are queued, farthest first, casting and receiving
    // shadows. Without billboards the trees end at the billboard distance, unfaded. The lights are
    // the directional lights that light the terrain's layer, in the light manager's order: see
    // SetTreeLights.
    void Render(Camera& camera, const std::vector<Light*>& lights, float treeDistance, float billboardDistance,
                float crossFadeLength, int layer);

    // The global values the tree shaders light with, from the first four lights:
    // "_TerrainTreeLightDirections" i = (-forward, 0) and "_TerrainTreeLightColors" i = the colour
    // the light renders with (colour x intensity in the active colour space); the colours of the
    // slots past the last light are 0, their directions keep what they held.
    static void SetTreeLights(const std::vector<Light*>& lights);

    // The instances changed: the billboard tree is built anew before the next frame is culled.
    void RebuildBillboardTree()             { m_NeedsRebuild = true; }
    // A tree was appended to the database: of a mesh prototype it joins the leaf of the billboard
    // tree it falls in (whose batch is then built again; a full leaf has the whole tree built
    // again), of a LOD-group prototype it gets its group.
    void InjectTree();

    // One tree instance was overwritten: the nodes of a LOD-group tree follow it in place; a mesh
    // tree's billboard tree is built anew before the next frame is culled.
    void UpdateTreeInstance(int instance);

    // For the camera's culling: the nodes and world bounds of the mesh trees the last Render showed,
    // then those of the LOD-group trees on the layer, are appended, and the LOD-group trees' levels
    // for the camera written into sets (see TreeLODTrees::CollectNodes).
    void CollectTreeRenderers(const CullingParameters& parameters, const void* camera, int layer, dynamic_array<SceneNode>& nodes,
                              dynamic_array<AABB>& bounds, LODDataArray* sets, size_t setCount);
    // After culling: the visible ones of the collected nodes (indices from the first collected);
    // each is prepared once per collection. The number prepared now.
    size_t PrepareNodesForRender(const int32_t* visible, size_t count);
    // The terrain's baked tree probes (first, count), or (-1, 0) for none: see
    // TreeLODTrees::SetTreeLightProbes.
    void SetTreeLightProbes(int first, int count);

    // Whether this frame's trees beyond the mesh range are drawn as billboards.
    bool HasBillboards() const;
    const ImposterRenderTexture* GetImposter() const { return m_Imposter.get(); }
    const TreeLODTrees* GetLODTrees() const { return m_LODTrees.get(); }
    // The billboard shader's camera values for the frame: the imposter camera's axes, the squash
    // scale and pitch offset, the viewing camera's position and the squared tree distance.
    void SetBillboardCameraProperties(const Camera& camera, float treeDistanceSq);
    const ShaderPropertySheet& GetBillboardProperties() const { return m_BillboardProperties; }

    // Where the mesh trees end and how they fade, from the terrain's distances.
    struct Distances
    {
        float tree;         // T: nothing beyond
        float meshEnd;      // E: meshes up to here
        float fadeLength;   // G: the band before E in which meshes fade out
    };
    // With billboards: E = min(B, T) + F clamped to [0, T - min(B, T)]; without: T = E = B, no band.
    static Distances ComputeDistances(float treeDistance, float billboardDistance, float crossFadeLength, bool billboards);
    // 1 up to E - G, 0 at E, smooth between; 1 without a band.
    static float CrossFade(const Distances& distances, float squaredDistance);

    // A tree's tint: the instance colour lit by its lightmap colour, per channel in 0..1.
    static Vector4f TreeColor(const TreeInstance& tree);
    // The rotation that bends a tree of the box in the wind at the time, and the wind vector.
    static Matrix4x4f ComputeTreeBend(const AABB& box, float bendFactor, float time, Vector4f& wind);

private:
    // A far leaf's batch: its quads, sorted for the side it was last seen from.
    struct LeafBatch
    {
        PPtr<Mesh> mesh;
        int region;
        bool drawn;
    };
    void DestroyLeafBatches();
    // The leaf batches and the loose billboards' mesh; each is made again when next drawn.
    void DestroyBillboardMeshes();
    void QueueBillboards(Camera& camera, int layer);
    void QueueBillboardMesh(Camera& camera, Mesh& mesh, int layer);

    TreeDatabase* m_Trees;
    TreeSpace m_Space;
    std::unique_ptr<BillboardTreeNode> m_BillboardTree;
    std::unique_ptr<TreeLODTrees> m_LODTrees;
    BillboardTreeCulling m_Culling;
    bool m_NeedsRebuild;
    bool m_NeedsBillboardTree;          // a mesh tree was overwritten: only the billboard tree is built again
    int m_LastColorSpace;               // the active colour space the billboard meshes' tints were written in
    std::unique_ptr<ImposterRenderTexture> m_Imposter;
    // The renderer's own objects, held by instance ID: at shutdown they may go before it does.
    PPtr<Tolva::Material> m_BillboardMaterial;
    PPtr<Mesh> m_LooseBillboards;
    ShaderPropertySheet m_BillboardProperties;
    std::unordered_map<const BillboardTreeNode*, LeafBatch> m_LeafBatches;
};
