#pragma once

// The dynamic vertex and index buffer of a client device with a render thread. A chunk's
// vertices and indices are written into main-thread staging memory; its release copies them
// into the command stream (in chunks, so any size fits the ring), and the render thread copies
// them into a chunk of the real device's dynamic buffer, whose draws it then replays.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Utilities/dynamic_array.h"

class GfxClientDevice;

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxClientDevice& client);

    // Staging memory for the chunk; false when it cannot be had.
    bool GetChunk(int stride, int maxVertices, int maxIndices, GfxPrimitiveType renderMode, DynamicVBOChunkHandle& handle) override;
    // Sends the chunk's bytes and frees the staging memory. A chunk without vertices, or
    // without indices when it asked for some, is dropped.
    void ReleaseChunk(DynamicVBOChunkHandle& handle, int actualVertices, int actualIndices) override;
    // Draws params, or the whole last released chunk; nothing for no vertices.
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                   VertexDeclaration* declaration, const DynamicVBODrawParams* params = nullptr) override;

protected:
    // The render thread's buffer holds the chunks: the client keeps none.
    void*     AllocateVertexSpace(int, const DynamicVBOChunkHandle&) override { return nullptr; }
    uint16_t* AllocateIndexSpace(int, const DynamicVBOChunkHandle&) override { return nullptr; }
    void      DrawChunkImpl(const DynamicVBOChunk&, const ChannelAssigns&, uint32_t, VertexDeclaration*, const DrawBuffersRange&) override {}
    void      EndChunkWrite(const DynamicVBOChunkHandle&, int, int) override {}

private:
    GfxClientDevice&        m_Client;
    dynamic_array<uint8_t>  m_VertexStaging;
    dynamic_array<uint16_t> m_IndexStaging;
    int                     m_Stride;
    int                     m_RenderMode;
    bool                    m_IndicesRequested;
    int                     m_LastVertexCount;  // of the last released chunk
    int                     m_LastIndexCount;
};

// The head of kGfxCmd_DynamicVBODrawChunk after the channels.
struct DynamicVBODrawCommand
{
    uint32_t              channelMask;
    VertexDeclaration*    declaration;      // the client's record
    DynamicVBOChunkHandle handle;
    DynamicVBODrawParams  range;
    uint32_t              hasParams;        // the caller gave the range
};
