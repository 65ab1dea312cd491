/*
 * Places dynamic chunks in device buffers and draws them from there. Vertices and indices each
 * have a list of buffers with a current position; streaming mode packs several chunks into one
 * buffer, while the other modes move to another buffer for each allocation. AllocateSpace stores
 * the buffer and byte offset in the chunk record, which EndChunkWrite and DrawChunkImpl read
 * later. Drawing adds constant streams for channels the shader needs and the chunk lacks. NewFrame
 * rewinds the positions but keeps the buffers for reuse.
 */
#include "Runtime/GfxDevice/DynamicVertexBuffer.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
int RoundUpToMultiple(int value, int multiple)
{
    // Rounding 100 up to a multiple of 24 gives 120; a stride of 0 leaves the value unchanged,
    // avoiding a division by zero.
    return multiple > 0 ? (value + multiple - 1) / multiple * multiple : value;
}

int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

// channels fed from the constant normal-and-tangent stream; the others take the white-colour one
constexpr uint32_t kNormalTangentChannels = (1u << 1) | (1u << 7);
}

DynamicVertexBuffer::DynamicVertexBuffer(GfxDevice& device, GfxBufferMode mode, int minVertexBytes, int minIndexBytes)
    : m_Device(device)
    , m_BufferMode(mode)
    , m_Vertices{dynamic_array<GfxBuffer*>(kMemDefault), 0, -1, minVertexBytes}
    , m_Indices{dynamic_array<GfxBuffer*>(kMemDefault), 0, -1, minIndexBytes}
    , m_VertexBuffers(m_Vertices.buffers)
    , m_IndexBuffers(m_Indices.buffers)
{
}

DynamicVertexBuffer::~DynamicVertexBuffer()
{
    for (GfxBuffer* buffer : m_VertexBuffers)
        m_Device.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_IndexBuffers)
        m_Device.DeleteBuffer(buffer);
}

// Picks a buffer, makes it large enough and opens it for writing. Null means that creation, sizing
// or the write failed; the chunk record is filled in only on success.
void* DynamicVertexBuffer::AllocateSpace(Side& side, bool index, int bytes, DynamicVBOChunk& chunk)
{
    if (m_BufferMode == kGfxBufferModeStreaming)
    {
        if (side.current < 0)
        {
            side.current = 0;
            side.writeOffset = 0;
        }
        else
        {
            // Alignment to the stride lets DrawChunkImpl express the byte offset as a whole number
            // of vertices.
            side.writeOffset = RoundUpToMultiple(side.writeOffset, chunk.stride);
            const int size = side.current < static_cast<int>(side.buffers.size()) ? side.buffers[side.current]->size : 0;
            // A chunk that would reach or pass the end of the buffer starts the next one at offset
            // 0.
            if (side.writeOffset + bytes >= size)
            {
                ++side.current;
                side.writeOffset = 0;
            }
        }
    }
    else
    {
        side.current = side.current < 0 ? 0 : side.current + 1;
        side.writeOffset = 0;
    }
    // Buffers are created on demand, when the position has moved one past the end of the list.
    if (side.current == static_cast<int>(side.buffers.size()))
    {
        GfxBuffer* created = index ? static_cast<GfxBuffer*>(m_Device.CreateIndexBuffer()) : m_Device.CreateVertexBuffer();
        if (created == nullptr)
            return nullptr;
        side.buffers.push_back(created);
    }
    GfxBuffer* buffer = side.buffers[side.current];
    // A shared buffer only grows when it is empty (a chunk that does not fit moved on to the
    // next one), so re-creating it loses no earlier chunk.
    const int wanted = bytes > side.minimumSize ? bytes : side.minimumSize;
    if (m_BufferMode == kGfxBufferModeSystemMemory || m_BufferMode == kGfxBufferModeDynamic)
    {
        // These two modes hold a single chunk per buffer and are sized to exactly what is wanted.
        // The other modes only grow, to a power of two: 5000 wanted bytes give 8192.
        if (buffer->size != wanted)
            m_Device.UpdateBuffer(buffer, m_BufferMode, 1, wanted, nullptr, 0);
    }
    else if (buffer->size < wanted)
        m_Device.UpdateBuffer(buffer, m_BufferMode, 1, NextPowerOfTwo(wanted), nullptr, 0);
    // Checks the size again because the update may not have provided the room.
    if (buffer->size < side.writeOffset + bytes)
        return nullptr;
    void* data = m_Device.BeginBufferWrite(buffer, static_cast<size_t>(side.writeOffset), static_cast<size_t>(bytes));
    if (data == nullptr)
        return nullptr;
    // The space is the chunk's from now on, so a chunk asked for before this one is released
    // (geometry jobs keep several open) never shares it.
    (index ? chunk.indexBuffer : chunk.vertexBuffer) = buffer;
    (index ? chunk.indexByteOffset : chunk.vertexByteOffset) = side.writeOffset;
    side.writeOffset += bytes;
    return data;
}

void* DynamicVertexBuffer::AllocateVertexSpace(int bytes, const DynamicVBOChunkHandle& handle)
{
    return AllocateSpace(m_Vertices, false, bytes, GetChunkRecord(handle));
}

uint16_t* DynamicVertexBuffer::AllocateIndexSpace(int bytes, const DynamicVBOChunkHandle& handle)
{
    return static_cast<uint16_t*>(AllocateSpace(m_Indices, true, bytes, GetChunkRecord(handle)));
}

void DynamicVertexBuffer::EndChunkWrite(const DynamicVBOChunkHandle& handle, int vertexCount, int indexCount)
{
    const DynamicVBOChunk& chunk = GetChunkRecord(handle);
    // A side that got no space has a null buffer and no write to end. The sizes passed are the
    // bytes actually used, which may be fewer than were reserved.
    if (chunk.vertexBuffer != nullptr)
        m_Device.EndBufferWrite(chunk.vertexBuffer, static_cast<size_t>(vertexCount * chunk.stride));
    if (chunk.indexBuffer != nullptr)
        m_Device.EndBufferWrite(chunk.indexBuffer, static_cast<size_t>(indexCount * 2));
}

void DynamicVertexBuffer::DrawChunkImpl(const DynamicVBOChunk& chunk, const ChannelAssigns& channels, uint32_t channelMask,
                                        VertexDeclaration* declaration, const DrawBuffersRange& range)
{
    // Three entries suffice: the chunk's own stream and at most one constant stream of each of the
    // two kinds.
    VertexStreamSource streams[3];
    int streamCount = 1;
    streams[0].buffer = chunk.vertexBuffer;
    streams[0].stride = static_cast<uint32_t>(chunk.stride);

    // Constant streams for the channels the shader reads that the chunk lacks, in the order the
    // vertex declarations place them.
    const uint32_t missing = channels.GetSourceMap() & ~channelMask & GetGraphicsCaps().requiredShaderChannels;
    int defaultStreams[2] = {-1, -1};
    // Channels of one kind share a stream. If NORMAL, COLOR and TANGENT are missing, channel 1
    // adds stream 1, channel 2 adds stream 2, and channel 7 finds its stream already there.
    for (int c = 0; c < 8; ++c)
    {
        if ((missing & (1u << c)) == 0)
            continue;
        const int kind = (kNormalTangentChannels & (1u << c)) ? 1 : 0;
        int& stream = defaultStreams[kind == 1 ? 0 : 1];
        if (stream >= 0)
            continue;
        GfxBuffer* buffer = m_Device.GetDefaultVertexBuffer(kind, chunk.vertexCount);
        if (buffer == nullptr)
            continue;
        stream = streamCount;
        streams[streamCount].buffer = buffer;
        streams[streamCount].stride = 8;
        ++streamCount;
    }

    // Offsets are stride-aligned, so the chunk starts on a whole vertex.
    DrawBuffersRange shifted = range;
    // With a byte offset of 120 and a stride of 24 the chunk begins at vertex 5.
    const uint32_t chunkVertex = chunk.stride > 0 ? static_cast<uint32_t>(chunk.vertexByteOffset / chunk.stride) : 0u;
    if (chunk.hasIndices)
    {
        // The caller's indices count from the chunk's own first vertex, so the shift goes into
        // baseVertex and the indices need no rewriting. Without indices, firstVertex is moved
        // instead.
        shifted.firstByte += static_cast<uint32_t>(chunk.indexByteOffset);
        shifted.baseVertex += chunkVertex;
    }
    else
        shifted.firstVertex += chunkVertex;
    m_Device.DrawBuffers(chunk.hasIndices ? chunk.indexBuffer : nullptr, streams, streamCount, &shifted, 1, declaration, channels);
}

int DynamicVertexBuffer::NewFrame(int frameParity)
{
    DynamicVBO::NewFrame(frameParity);
    for (Side* side : {&m_Vertices, &m_Indices})
    {
        // A side that was never used stays at -1, so its first allocation still takes the starting
        // branch.
        if (side->current != -1)
            side->current = 0;
        side->writeOffset = 0;
    }
    return -1;
}
