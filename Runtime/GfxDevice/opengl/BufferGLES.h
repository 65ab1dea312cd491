#pragma once

// The vertex and index buffers of the unified GL device: each keeps its data in a pooled GL
// buffer, taken again when it must grow or when the GPU may still be reading it, and writes
// through a mapping where the context allows one, else through a CPU staging copy.

#include "Runtime/GfxDevice/GfxBuffer.h"

#include <cstdint>
#include <vector>

class DataBufferGLES;

class BufferGLES
{
public:
    explicit BufferGLES(GfxBufferTarget target) : m_Target(target) {}
    ~BufferGLES();
    BufferGLES(const BufferGLES&) = delete;
    BufferGLES& operator=(const BufferGLES&) = delete;

    void    Update(GfxBufferMode mode, int size, const void* data);
    // A pointer to write size bytes at offset (0: the whole buffer); null when it cannot be had.
    void*   BeginWrite(GfxBufferMode mode, int size, int offset, int length);
    void    EndWrite(int bytesWritten);
    // The GPU reads the buffer in this frame.
    void    RecordRender();
    // The GL storage is gone (the context was lost): it is forgotten.
    void    ForgetStorage();

    DataBufferGLES* GetDataBuffer() const { return m_Data; }

private:
    uint32_t GetUsage(GfxBufferMode mode) const;
    void    EnsureDataBuffer(GfxBufferMode mode, int size);
    void    ReleaseDataBuffer();

    GfxBufferTarget m_Target;
    GfxBufferMode   m_Mode = kGfxBufferModeImmutable;
    int             m_Size = 0;
    DataBufferGLES* m_Data = nullptr;
    std::vector<uint8_t> m_Staging;
    int             m_WriteOffset = 0;
    bool            m_Mapped = false;
};

class VertexBufferGLES : public VertexBuffer
{
public:
    void Release() override { gl.ForgetStorage(); }
    BufferGLES gl{ kGfxBufferTargetVertex };
};

class IndexBufferGLES : public IndexBuffer
{
public:
    void Release() override { gl.ForgetStorage(); }
    BufferGLES gl{ kGfxBufferTargetIndex };
};

// The GL part of a device buffer the unified GL device made.
BufferGLES& GetBufferGLES(GfxBuffer& buffer);
