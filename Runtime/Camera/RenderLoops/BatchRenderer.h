#pragma once

// Collects consecutive draws of render nodes that share a pass state and hands them over as one
// multiple draw (dynamic batching), or draws them one by one when they cannot be batched. A
// render loop makes one on the stack per queue and flushes it before any state change the batched
// draws must not see, and at the end. Per-draw built-in values the loop sets (lightmap
// scale-offsets, spherical harmonics) wait in a property sheet until the next draw. One thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SHShaderVectors.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class ChannelAssigns;
class GfxDevice;
struct RenderNodeQueue;

enum { kBatchRendererBuiltinVectorCount = 118 };

class BatchRenderer : public SHBatchRenderer
{
public:
    explicit BatchRenderer(RenderNodeQueue& queue);
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    // Queues node nodeIndex's sub-set under the pass's channels: a draw that cannot batch (the
    // node does not allow batching, or the pass reads no positions) is drawn at once; a change of
    // channels or of renderer type, or such a draw, ends the current batch first.
    void Add(uint32_t nodeIndex, int subsetIndex, const ChannelAssigns& channels);
    // Draws at once, without touching the batch.
    void RenderSingle(uint32_t nodeIndex, int subsetIndex, const ChannelAssigns& channels);
    // Draws what is batched: one entry alone, two or more as one multiple draw; empties the batch.
    void Flush() override;

    // Whether multiple draws may be dynamically batched (also needs the build settings' flag).
    void SetDynamicBatching(bool enabled)       { m_DynamicBatching = enabled; }
    bool IsDynamicBatchingAllowed() const;
    // The pending per-draw values: a built-in vector (name kBuiltinPropertyNameBase + index)
    // reaches the device's built-in values before the next draw.
    ShaderPropertySheet& GetPendingProperties() { return m_Properties; }

    // SHBatchRenderer
    int  GetPendingNodeCount() const override   { return static_cast<int>(m_NodeIndices.size()); }
    void ReserveProperties(int count) override  { m_Properties.Reserve(count); }
    void SetVectorProperty(int nameID, const Vector4f& value, bool isColor) override;
    Vector4f* GetBuiltinVectors() override      { return m_BuiltinVectors; }

    // What the batcher did, for the loops' statistics: multiple draws, and nodes drawn alone.
    int GetMultipleDrawCount() const            { return m_MultipleDraws; }
    int GetSingleDrawCount() const              { return m_SingleDraws; }

private:
    void ApplyPendingProperties();
    void DrawNode(uint32_t nodeIndex, int subsetIndex, const ChannelAssigns& channels);

    ShaderPropertySheet m_Properties;
    GfxDevice& m_Device;
    RenderNodeQueue& m_Queue;
    dynamic_array<uint32_t> m_NodeIndices;
    dynamic_array<int32_t> m_Subsets;
    const ChannelAssigns* m_Channels = nullptr;
    int m_BatchKey = -1;                        // the renderer type of the batch
    bool m_DynamicBatching = true;
    int m_MultipleDraws = 0;
    int m_SingleDraws = 0;
    Vector4f m_BuiltinVectors[kBatchRendererBuiltinVectorCount];
};
