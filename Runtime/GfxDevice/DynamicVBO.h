#pragma once

// Per-frame dynamic geometry. A caller asks for a chunk of vertex and 16-bit index space, writes
// through the pointers it gets, releases the chunk with the counts it wrote and draws it, as
// often as it likes, within the frame. A handle belongs to the frame it was made in (or, for a
// buffer made off the main thread, to no frame) and is stale afterwards.

#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class ChannelAssigns;
class VertexDeclaration;

struct DynamicVBOChunkHandle
{
    static constexpr uint32_t kNonExpiringFrame = 0x80000000u;

    void*    vertexData = nullptr;
    uint16_t* indexData = nullptr;
    int      id = -1;                   // -1: no chunk
    uint32_t frame = 0;                 // the chunk's frame, top bit clear; or kNonExpiringFrame
};

// What a chunk holds and where it lives.
struct DynamicVBOChunk
{
    bool       hasIndices = false;
    int        stride = 0;
    int        vertexCount = 0;         // the maximum until released, then the count written
    int        indexCount = 0;
    int        renderMode = kPrimitiveTriangles;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    int        vertexByteOffset = 0;
    int        indexByteOffset = 0;
};

// The part of a chunk to draw; without one the whole chunk is drawn.
struct DynamicVBODrawParams
{
    int stride = 0;
    int firstVertex = 0;                // with indices: the vertex index 0 stands for
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
};

// Returns the current frame number, then starts the next frame: handles of the returned frame go
// stale. The player loop calls it once a frame and hands the number to the device's
// ResetDynamicVBs.
int AdvanceDynamicVBOFrame();
// The frame number AdvanceDynamicVBOFrame returns next: the frame being made.
uint32_t GetDynamicVBOFrame();

class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO() {}

    // Space for maxVertices of stride bytes and maxIndices indices; false (and null pointers)
    // when it cannot be had. A stale or empty handle gets a new id.
    virtual bool GetChunk(int stride, int maxVertices, int maxIndices, GfxPrimitiveType renderMode, DynamicVBOChunkHandle& handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, int actualVertices, int actualIndices);
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                           VertexDeclaration* declaration, const DynamicVBODrawParams* params = nullptr);
    // Forgets the chunks of the frame parity and the non-expiring ones.
    virtual int NewFrame(int frameParity);

    bool IsHandleValid(const DynamicVBOChunkHandle& handle) const;
    bool IsChunkOpen() const { return m_ChunkOpen; }
    // The record of a handle's chunk; null for a handle without one.
    const DynamicVBOChunk* FindChunk(const DynamicVBOChunkHandle& handle) const;

protected:
    DynamicVBOChunkHandle CreateChunkHandle();
    // The record of the handle's id, made when missing.
    virtual DynamicVBOChunk& GetChunkRecord(const DynamicVBOChunkHandle& handle);
    DynamicVBOChunk* FindChunkRecord(const DynamicVBOChunkHandle& handle);
    virtual void* AllocateVertexSpace(int bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual uint16_t* AllocateIndexSpace(int bytes, const DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkImpl(const DynamicVBOChunk& chunk, const ChannelAssigns& channels, uint32_t channelMask,
                               VertexDeclaration* declaration, const DrawBuffersRange& range) = 0;
    virtual void EndChunkWrite(const DynamicVBOChunkHandle& handle, int vertexCount, int indexCount) = 0;
    // Empties the tables of chunks of the parity and of the non-expiring ones.
    void ClearChunkTables(int frameParity);

    enum { kFrameTables = 2, kNonExpiringTable = 2, kTableCount = 3 };

    dynamic_array<DynamicVBOChunk> m_Chunks[kTableCount];  // by frame parity, then non-expiring
    dynamic_array<uint16_t> m_QuadIndices;  // the caller's quad indices, turned into triangles on release
    bool m_ChunkOpen;
    bool m_NonExpiringHandles;              // made off the main thread: handles outlive frames
    int m_NonExpiringChunkCounter;          // this buffer's own: a render thread's and the main thread's run apart

private:
    void ConvertQuadsToTriangles(DynamicVBOChunkHandle& handle, DynamicVBOChunk& chunk);
    bool ConvertsQuads(const DynamicVBOChunk& chunk) const;
};
