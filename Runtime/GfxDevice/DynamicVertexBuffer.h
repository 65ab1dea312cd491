#pragma once

// The dynamic vertex buffer every real device makes: chunks are sub-allocated from ordinary
// device buffers, which grow as needed and are reused from the start each frame.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

class GfxDevice;

class DynamicVertexBuffer : public DynamicVBO
{
public:
    // In mode kGfxBufferModeStreaming many chunks share a buffer; in any other mode each chunk
    // takes a buffer of its own. The minimum sizes are in bytes.
    DynamicVertexBuffer(GfxDevice& device, GfxBufferMode mode, int minVertexBytes, int minIndexBytes);
    ~DynamicVertexBuffer() override;

    int NewFrame(int frameParity) override;

    int GetVertexBufferCount() const { return static_cast<int>(m_VertexBuffers.size()); }
    int GetIndexBufferCount() const { return static_cast<int>(m_IndexBuffers.size()); }

protected:
    void* AllocateVertexSpace(int bytes, const DynamicVBOChunkHandle& handle) override;
    uint16_t* AllocateIndexSpace(int bytes, const DynamicVBOChunkHandle& handle) override;
    void DrawChunkImpl(const DynamicVBOChunk& chunk, const ChannelAssigns& channels, uint32_t channelMask,
                       VertexDeclaration* declaration, const DrawBuffersRange& range) override;
    void EndChunkWrite(const DynamicVBOChunkHandle& handle, int vertexCount, int indexCount) override;

private:
    struct Side
    {
        dynamic_array<GfxBuffer*> buffers;
        int writeOffset;
        int current;                    // -1 before the first chunk
        int minimumSize;
    };
    // Buffer space on one side for the chunk; null when the device cannot give it.
    void* AllocateSpace(Side& side, bool index, int bytes, DynamicVBOChunk& chunk);

    GfxDevice&    m_Device;
    GfxBufferMode m_BufferMode;
    Side          m_Vertices;
    Side          m_Indices;
    dynamic_array<GfxBuffer*>& m_VertexBuffers;
    dynamic_array<GfxBuffer*>& m_IndexBuffers;
};
