/*
 * Moves vertex and index data into pooled GL buffers. Update uploads at once, while BeginWrite
 * hands out a mapped or staging pointer that EndWrite completes; m_Mapped and m_WriteOffset carry
 * the choice between the two. EnsureDataBuffer decides whether the held buffer can be reused.
 */
#include "Runtime/GfxDevice/opengl/BufferGLES.h"

#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

#include <cstring>

namespace
{
// The buffer modes beyond the shared three: mode 3 keeps storage of the exact size.
const int kGfxBufferModeCopy = 3;
}

BufferGLES::~BufferGLES()
{
    ReleaseDataBuffer();
}

uint32_t BufferGLES::GetUsage(GfxBufferMode mode) const
{
    if (m_Target == kGfxBufferTargetIndex)
        return mode == kGfxBufferModeImmutable ? kGLBufferUsageStaticIndices
             : mode == kGfxBufferModeStreaming ? kGLBufferUsageStreamIndices : kGLBufferUsageDynamicIndices;
    switch (static_cast<int>(mode))
    {
        case kGfxBufferModeImmutable:   return kGLBufferUsageStaticVertices;
        case kGfxBufferModeStreaming:   return kGLBufferUsageStreamVertices;
        case kGfxBufferModeCopy:        return kGLBufferUsageCopyVertices;
        default:                        return kGLBufferUsageDynamicVertices;
    }
}

void BufferGLES::ReleaseDataBuffer()
{
    if (m_Data != nullptr)
        GetBufferManagerGLES().ReleaseBuffer(m_Data);
    m_Data = nullptr;
}

void BufferGLES::EnsureDataBuffer(GfxBufferMode mode, int size)
{
    // The usage passed to the pool depends on the mode, so a new mode needs another buffer.
    if (mode != m_Mode)
        ReleaseDataBuffer();
    m_Mode = mode;
    // With 64 bytes held, a request for 100 swaps the buffer, and a request for 48 keeps it unless
    // it was recently used.
    if (m_Data != nullptr && (m_Data->GetSize() < size || m_Data->IsRecentlyUsed()))
        ReleaseDataBuffer();
    if (m_Data == nullptr)
    {
        m_Data = GetBufferManagerGLES().AcquireBuffer(size, GetUsage(mode), false);
        if (static_cast<int>(mode) == kGfxBufferModeCopy)
            m_Data->Recreate(size, nullptr);
    }
}

void BufferGLES::Update(GfxBufferMode mode, int size, const void* data)
{
    m_Size = size;
    EnsureDataBuffer(mode, size);
    m_Data->Upload(0, size, data);
}

void* BufferGLES::BeginWrite(GfxBufferMode mode, int size, int offset, int length)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    m_Size = size;
    // Zero means the rest of the buffer: size 100 at offset 40 gives 60.
    if (length == 0)
        length = size - offset;
    if (offset < 0 || length < 0 || offset + length > size)
        return nullptr;
    m_WriteOffset = offset;
    const bool streaming = mode == kGfxBufferModeStreaming;
    // Streaming ignores disableBufferMapping; other modes respect it.
    m_Mapped = gles.hasMapBufferRange && (streaming || !gles.disableBufferMapping);
    if (m_Mapped)
    {
        if (!streaming || m_Data == nullptr)
            EnsureDataBuffer(mode, size);
        GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
        // Without synchronization GL does not wait for pending draws, so the caller must not
        // overwrite bytes they still read.
        if (streaming && offset != 0)
            access |= GL_MAP_UNSYNCHRONIZED_BIT;
        void* pointer = m_Data->Map(offset, length, access);
        m_Mapped = pointer != nullptr;
        return pointer;
    }
    m_Mode = mode;
    // Staging covers the full size, so data sits at the same offset as in the GL buffer.
    if (static_cast<int>(m_Staging.size()) < size)
        m_Staging.resize(static_cast<size_t>(size));
    return m_Staging.data() + offset;
}

void BufferGLES::EndWrite(int bytesWritten)
{
    if (m_Mapped)
    {
        // Flush offsets count from the start of the mapped range, hence 0 rather than
        // m_WriteOffset. With explicit flushing, unflushed writes are not guaranteed to arrive.
        m_Data->FlushMappedRange(0, bytesWritten);
        m_Data->Unmap();
        m_Mapped = false;
        return;
    }
    EnsureDataBuffer(m_Mode, m_WriteOffset + bytesWritten);
    m_Data->Upload(m_WriteOffset, bytesWritten, m_Staging.data() + m_WriteOffset);
    // Swapping with an empty vector frees the memory, which clear would keep.
    if (m_Mode == kGfxBufferModeImmutable)
        std::vector<uint8_t>().swap(m_Staging);
}

void BufferGLES::RecordRender()
{
    if (m_Data != nullptr)
        m_Data->RecordRender();
}

void BufferGLES::ForgetStorage()
{
    if (m_Data != nullptr)
        m_Data->ForgetStorage();
}

BufferGLES& GetBufferGLES(GfxBuffer& buffer)
{
    // The casts rely on target matching the class that the device created.
    if (buffer.target == kGfxBufferTargetIndex)
        return static_cast<IndexBufferGLES&>(buffer).gl;
    return static_cast<VertexBufferGLES&>(buffer).gl;
}
