/*
 * Draws one canvas batch from buffers it borrows and property sheets it owns. Initialize comes
 * first and sets the shared state, AddSubBatch then appends draws, and Render issues them in the
 * order they were added.
 */
#include "Runtime/UI/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    for (Draw& draw : m_SubBatches)
        TOLVA_DELETE(draw.properties, kMemRenderer);
}

uint32_t CanvasBatchIntermediateRenderer::PackSortingKey(int sortingLayerValue, int sortingOrder)
{
    // The offset maps signed values to unsigned ones in the same order, so negative layers sort
    // first. Layer -2 and order 3 give 32766 and 32771, packed as 0x7FFE8003. The 16-bit casts
    // keep either half from spilling into the other.
    return (uint32_t(int16_t(sortingLayerValue) + 32768) << 16) | uint32_t(int16_t(sortingOrder) + 32768);
}

void CanvasBatchIntermediateRenderer::Initialize(GfxBuffer* vertexBuffer, VertexDeclaration* declaration, uint32_t stride,
                                                 GfxBuffer* indexBuffer, const Matrix4x4f& matrix, uint16_t priority,
                                                 const Vector3f& center, const Vector3f& extents, PPtr<Tolva::Material> material,
                                                 int layer, int sortingLayerValue, int sortingOrder)
{
    m_VertexBuffer = vertexBuffer;
    m_IndexBuffer = indexBuffer;
    m_Declaration = declaration;
    m_Stride = stride;
    m_Priority = priority;
    for (Draw& draw : m_SubBatches)
        TOLVA_DELETE(draw.properties, kMemRenderer);
    // Draws left from an earlier use are dropped here, so sub-batches must be added after this
    // call.
    m_SubBatches.clear();
    IntermediateRenderer::Initialize(matrix, AABB(center, extents), material, layer, kShadowCastingOff, false);
    SetGlobalLayeringData(PackSortingKey(sortingLayerValue, sortingOrder));
}

void CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet& properties)
{
    // The copy belongs to the renderer, and the caller may change or free its sheet afterwards.
    m_SubBatches.push_back(Draw{range, TOLVA_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer, properties)});
}

void CanvasBatchIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_VertexBuffer == nullptr || m_IndexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    VertexStreamSource stream;
    stream.buffer = m_VertexBuffer;
    stream.stride = m_Stride;
    for (const Draw& draw : m_SubBatches)
    {
        device.SetShaderPropertiesCopied(*draw.properties);
        device.DrawBuffers(m_IndexBuffer, &stream, 1, &draw.range, 1, m_Declaration, channels);
    }
}
