#pragma once

// The vertex and index buffers the device hands the engine: each holds one BufferD3D12.

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/d3d12/BufferD3D12.h"

class VertexBufferD3D12 : public VertexBuffer
{
public:
    VertexBufferD3D12() : storage(BufferD3D12::kVertex) {}
    void Release() override { storage.Release(); }
    BufferD3D12 storage;
};

class IndexBufferD3D12 : public IndexBuffer
{
public:
    IndexBufferD3D12() : storage(BufferD3D12::kIndex) {}
    void Release() override { storage.Release(); }
    BufferD3D12 storage;
};

// The storage of a buffer the device made.
inline BufferD3D12& GetD3D12BufferStorage(GfxBuffer& buffer)
{
    if (buffer.target == kGfxBufferTargetIndex)
        return static_cast<IndexBufferD3D12&>(buffer).storage;
    return static_cast<VertexBufferD3D12&>(buffer).storage;
}
