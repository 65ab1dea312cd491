#pragma once

// Draws the heightmap of one terrain for one camera as a quad tree of 17 × 17-vertex patches:
// level 0 patches span 16 × 16 heightmap cells, each level up doubles the span and the vertex
// spacing, the root covers the whole heightmap. Per frame the terrain manager runs three steps on
// every visible terrain of the camera: step 1 picks the drawn patches from their geometric error,
// the camera distance and a pixel-error budget; step 2 splits coarser patches until drawn patches
// that touch differ by at most one level, across neighbouring terrains too; step 3 hands every
// drawn patch to the camera as one-frame renderers and recycles the buffers of patches no longer
// drawn. The nodes live in one flat array in the heightmap's patch order. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Camera;
class ChannelAssigns;
class GfxBuffer;
class IntermediateRenderers;
class MeshVertexFormat;
class TerrainData;
class Transform;
namespace Tolva { class Material; }

struct QuadTreeNode
{
    enum State { kNotDrawn = 0, kSplit = 1, kDrawn = 2 };
    enum Flags { kNear = 1, kRegenerateVertices = 2, kRefetchIndices = 4 };

    GfxBuffer* indexBuffer = nullptr;       // shared by the patches of its edge mask
    GfxBuffer* vertexBuffer = nullptr;      // the patch's own
    int vertexStride = 0;
    DrawBuffersRange drawRange = DrawBuffersRange();
    AABB localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));     // terrain space
    int edgeMask = -1;
    float error = 1.0f;                     // world units
    int state = kNotDrawn;
    int previousState = kNotDrawn;          // at the last step 3
    int x = 0, y = 0, level = 0;            // x along the terrain's x axis, y along its z axis
    AABB worldBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    uint8_t flags = 0;
};

class TerrainRenderer
{
public:
    enum Side { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };   // -x, +x, +z, -z
    enum
    {
        kPatchVertexCount = 289,
        kVertexChannels = 27,               // position, normal, two texture coordinates
        kVertexStride = 32,
        kIndexBufferCount = 16,
    };

    TerrainRenderer(TerrainData* data, const Vector3f& position);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // The renderers of the same camera beside this one; each may be null.
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);
    TerrainRenderer* GetNeighbor(Side side) const   { return m_Neighbors[side]; }

    // Step 1 from the camera's field of view, near plane, pixel rectangle and position.
    void RenderStep1(Camera& camera, int maximumLevel, float pixelError, float baseMapDistance);
    // Step 1 from the camera's values: vertical field of view in degrees, near plane, pixel height.
    void RenderStep1(const Vector3f& cameraPosition, float fieldOfView, float nearPlane, float screenHeight, int maximumLevel,
                     float pixelError, float baseMapDistance);
    void RenderStep2();
    // Step 3 into the camera's one-frame renderers: near patches once per splat material, the
    // others once with the base-map material.
    void RenderStep3(IntermediateRenderers& into, int layer, bool castShadows, int reflectionProbeUsage, Transform* probeAnchor,
                     const PPtr<Tolva::Material>* splatMaterials, int splatMaterialCount, PPtr<Tolva::Material> baseMapMaterial);

    void ReloadPrecomputedError();                  // and every node's vertices regenerate
    void ReloadBounds();
    void ReloadAll();                               // nodes reset and rebuilt for the heightmap's levels
    // Gives every device buffer back; the next draws make what they need again.
    void ReleaseDeviceBuffers();

    void SetLightmapIndex(LightmapType type, uint16_t index) { m_LightmapIndices.index[type] = index; }
    void SetLightmapST(LightmapType type, const Vector4f& st) { m_LightmapST[type] = st; }
    uint16_t GetLightmapIndex(LightmapType type) const { return m_LightmapIndices.index[type]; }
    const Vector4f& GetLightmapST(LightmapType type) const { return m_LightmapST[type]; }

    TerrainData* GetTerrainData() const             { return m_TerrainData; }
    const Vector3f& GetPosition() const             { return m_Position; }
    int  GetLevels() const                          { return m_Levels; }
    size_t GetNodeCount() const                     { return m_Nodes.size(); }
    // The node of the patch in this renderer, or null.
    QuadTreeNode* GetNode(int x, int y, int level);
    // The node of the patch, stepping into neighbouring renderers for positions just past this
    // one's edges (twice for a corner); null when there is none, and in a neighbour of another
    // level count (such terrains are not joined).
    QuadTreeNode* FindNode(int x, int y, int level);
    size_t GetFreeVertexBufferCount() const         { return m_FreeVertexBuffers.size(); }
    GfxBuffer* GetCachedIndexBuffer(int mask) const { return m_IndexBuffers[mask & 15].buffer; }

    // Patch geometry (TerrainPatchGeometry.cpp).
    // A vertex buffer (from the free list or new) filled with the patch's 289 vertices.
    GfxBuffer* GenerateNodeVertexBuffer(int x, int y, int level, int& stride);
    // The shared index buffer of the edge mask and its index count.
    GfxBuffer* GetIndexBuffer(int edgeMask, int& indexCount);
    MeshVertexFormat* GetVertexFormat();
    // Makes sure the node has its vertices and indices, and draws it with the current pass.
    void DrawNode(QuadTreeNode& node, const ChannelAssigns& channels);
    void RecycleVertexBuffer(GfxBuffer* buffer)     { m_FreeVertexBuffers.push_back(buffer); }

private:
    struct IndexBufferEntry
    {
        int count = 0;
        GfxBuffer* buffer = nullptr;
    };
    struct FrameContext
    {
        IntermediateRenderers* into;
        int layer;
        bool castShadows;
        int reflectionProbeUsage;
        Transform* probeAnchor;
        const PPtr<Tolva::Material>* splatMaterials;
        int splatMaterialCount;
        PPtr<Tolva::Material> baseMapMaterial;
    };

    void SetupVertexLayout();
    void BuildNodes();
    void ResetNodes();
    QuadTreeNode& Node(int x, int y, int level);
    QuadTreeNode& Child(const QuadTreeNode& node, int child) { return Node(2 * node.x + (child & 1), 2 * node.y + (child >> 1), node.level - 1); }
    QuadTreeNode* FindNodeWithOwner(int x, int y, int level, TerrainRenderer*& owner);
    QuadTreeNode* GetNeighborNode(const QuadTreeNode& node, int side, TerrainRenderer*& owner);
    void SelectLOD(QuadTreeNode& node);
    void SetChildrenState(QuadTreeNode& node, int state);
    void DrawAsNear(QuadTreeNode& node);
    void EnforceNeighbors(QuadTreeNode& node);
    static void ForceSplitParent(TerrainRenderer& renderer, QuadTreeNode& node);
    void RenderNode(QuadTreeNode& node, const FrameContext& context);
    int  ComputeEdgeMask(const QuadTreeNode& node);
    void UpdateNode(QuadTreeNode& node, bool regenerate, int edgeMask);
    void AddNodeRenderer(QuadTreeNode& node, PPtr<Tolva::Material> material, const FrameContext& context);
    void RecycleNode(QuadTreeNode& node);
    void RecycleSubtree(QuadTreeNode& node);
    void FillPatchVertices(int x, int y, int level, uint8_t* vertices) const;

    TerrainRenderer* m_Neighbors[4] = {};
    dynamic_array<QuadTreeNode> m_Nodes;
    int m_Levels = 0;
    Vector3f m_Position;
    Vector3f m_CameraPosition = Vector3f(0, 0, 0);
    int m_MaximumLevel = 0;
    float m_LODFactor = 0.0f;
    float m_BaseMapDistanceSquared = 0.0f;
    TerrainData* m_TerrainData;
    Vector4f m_LightmapST[kLightmapTypeCount];
    LightmapIndices m_LightmapIndices;
    dynamic_array<GfxBuffer*> m_FreeVertexBuffers;  // a queue: taken from the front
    IndexBufferEntry m_IndexBuffers[kIndexBufferCount];
    VertexChannelsLayout m_Layout;
    MeshVertexFormat* m_VertexFormat = nullptr;
    int m_VertexStride = 0;
};
