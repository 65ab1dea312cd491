#pragma once

// A render node: a flat snapshot of one renderer for one pass, made by FlattenToRenderQueue, so
// that loops sort and draw without touching the renderer. A queue keeps its nodes and, in one
// byte array addressed by offsets, every node's material entries, sub-set indices and custom
// records.

#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Meshes/MeshRenderingData.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct RenderNodeQueue;

typedef void (*RenderNodeRenderCallback)(RenderNodeQueue& queue, uint32_t nodeIndex, const ChannelAssigns& channels, int subsetIndex);
// A run of node draws that share a pass, handed over at once: each node with the sub-set index
// (the sub-mesh) of its draw, and whether meshes may be batched dynamically.
struct RenderNodeRun
{
    const uint32_t* nodeIndices;
    const int32_t* subsetIndices;
    int count;
    bool dynamicBatching;
};

typedef void (*RenderNodeRenderMultipleCallback)(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels);
typedef void (*RenderNodeCleanupCallback)(RenderNodeQueue& queue, uint32_t nodeIndex);

enum RenderNodeFlags
{
    kRenderNodeAllowsBatching = 1 << 0,
    kRenderNodeTwoSidedShadows = 1 << 1,
    kRenderNodeReceiveShadows = 1 << 2,
};

// One material slot of a node: the resolved material (the default one for a missing slot) and
// its value of the pass's override tag (-1 for the default material).
struct RenderNodeMaterial
{
    Tolva::Material* material;
    int32_t overrideTagValue;
};

struct RenderNode
{
    int32_t listIndex;                   // renderer array of the cull results, -1 outside culling
    int32_t listItemIndex;               // index in that array, -1 outside culling
    Matrix4x4f worldMatrix;
    Matrix4x4f worldToObject;            // worldMatrix's inverse (Invert_Full)
    int32_t transformType;
    int32_t materialCount;
    uint32_t customPropertiesHash;       // 0 without a property block
    uint32_t meshIDSmall;
    int32_t staticBatchIndex;
    Vector4f lightmapST[kLightmapTypeCount];
    LightmapIndices lightmapIndices;
    int32_t reflectionProbeUsage;
    int32_t anchorReflectionProbeIndex;  // -1 without an anchoring reflection probe
    int32_t anchorReflectionProbeImportance;
    AABB worldAABB;                      // re-centred on the probe anchor when there is one
    uint32_t materialsOffset;            // byte offset of materialCount RenderNodeMaterial entries
    uint32_t subsetIndicesOffset;        // byte offset of materialCount int32 sub-set indices
    int32_t customDataOffset;            // -1, or the byte offset of the renderer's own record
    RenderNodeRenderCallback renderCallback;             // null: drawn through the renderer's Render
    RenderNodeRenderMultipleCallback renderMultipleCallback;
    RenderNodeCleanupCallback cleanupCallback;
    uint32_t flags;                      // RenderNodeFlags
    int32_t rendererType;
    int32_t isRenderable;                // 1 for the cleared nodes of render-manager renderables
    BaseRenderer* renderer;
    SharedPropertySheet* customProperties; // one counted reference, or null
};

struct RenderNodeQueue
{
    dynamic_array<RenderNode> m_Nodes;
    dynamic_array<uint8_t> m_NodeData;
    MeshDrawReuse m_LastMeshDraw;          // the last mesh draw of the nodes' records, until Clear

    RenderNodeQueue();
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    size_t GetNodeCount() const                     { return m_Nodes.size(); }
    RenderNode& GetNode(uint32_t index)             { return m_Nodes[index]; }
    const RenderNode& GetNode(uint32_t index) const { return m_Nodes[index]; }
    const RenderNodeMaterial* GetMaterials(const RenderNode& node) const
    {
        return reinterpret_cast<const RenderNodeMaterial*>(m_NodeData.data() + node.materialsOffset);
    }
    const int32_t* GetSubsetIndices(const RenderNode& node) const
    {
        return reinterpret_cast<const int32_t*>(m_NodeData.data() + node.subsetIndicesOffset);
    }
    // byteCount bytes at the end of the node data (growing to at least twice the capacity); their offset
    uint32_t ReserveNodeData(uint32_t byteCount);

    // Runs every node's cleanup callback in order and releases the property blocks; both arrays
    // keep their storage for the nodes of the next frame.
    void Clear();
    // Clear, then frees both arrays.
    void Cleanup();
};
