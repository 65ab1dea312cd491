#pragma once

// One batch of a world or camera canvas handed to a camera's render loop as an intermediate
// renderer: the canvas's vertex and index buffers, the batch's material and one draw per
// sub-batch, each with a copy of its own shader properties. The buffers stay the canvas's and
// hold for the frame the batch was submitted in.

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"

#include <vector>

class GfxBuffer;
class VertexDeclaration;

class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    ~CanvasBatchIntermediateRenderer() override;

    // The buffers and their layout, the canvas's placement, the draw order among the canvas's
    // batches (priority), the batch's box as centre and extents in canvas space, the material,
    // the game object's layer and the canvas's effective sorting layer value and order. UI casts
    // and receives no shadows.
    void Initialize(GfxBuffer* vertexBuffer, VertexDeclaration* declaration, uint32_t stride, GfxBuffer* indexBuffer,
                    const Matrix4x4f& matrix, uint16_t priority, const Vector3f& center, const Vector3f& extents,
                    PPtr<Tolva::Material> material, int layer, int sortingLayerValue, int sortingOrder);
    // One draw of the batch: its range of the buffers and its properties (copied).
    void AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet& properties);
    size_t GetSubBatchCount() const                     { return m_SubBatches.size(); }

    // Draws every sub-batch with its properties; nothing without both buffers.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    uint16_t GetDistanceSortPriority() const override   { return m_Priority; }

    // ((sorting layer value + 32768) << 16) | (sorting order + 32768)
    static uint32_t PackSortingKey(int sortingLayerValue, int sortingOrder);

private:
    struct Draw
    {
        DrawBuffersRange range;
        ShaderPropertySheet* properties;   // owned
    };

    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    uint32_t m_Stride = 0;
    uint16_t m_Priority = 0;
    std::vector<Draw> m_SubBatches;
};
