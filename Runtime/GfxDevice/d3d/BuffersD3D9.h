#pragma once

// The Direct3D 9 vertex and index buffers behind the engine's buffers. Immutable buffers live in
// the managed pool; dynamic and streaming ones in the default pool, which a lost device empties:
// such a buffer then reports that it needs its data again.

#include "External/D3D9/D3D9.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

class D3D9VertexBuffer : public VertexBuffer
{
public:
    ~D3D9VertexBuffer() override;
    void Release() override;
    bool NeedsRefill() const { return size != 0 && m_Buffer == nullptr; }
    IDirect3DVertexBuffer9* GetD3DBuffer() const { return m_Buffer; }

private:
    friend bool UpdateD3D9Buffer(GfxBuffer&, IDirect3DDevice9*, GfxBufferMode, int, int, const void*);
    friend void* BeginD3D9BufferWrite(GfxBuffer&, int, int);
    friend void EndD3D9BufferWrite(GfxBuffer&);
    IDirect3DVertexBuffer9* m_Buffer = nullptr;
};

class D3D9IndexBuffer : public IndexBuffer
{
public:
    ~D3D9IndexBuffer() override;
    void Release() override;
    bool NeedsRefill() const { return size != 0 && m_Buffer == nullptr; }
    IDirect3DIndexBuffer9* GetD3DBuffer() const { return m_Buffer; }

private:
    friend bool UpdateD3D9Buffer(GfxBuffer&, IDirect3DDevice9*, GfxBufferMode, int, int, const void*);
    friend void* BeginD3D9BufferWrite(GfxBuffer&, int, int);
    friend void EndD3D9BufferWrite(GfxBuffer&);
    IDirect3DIndexBuffer9* m_Buffer = nullptr;
};

// (Re)creates the Direct3D buffer when there is none or its size or mode changed, then copies
// size bytes of data (when given). false, with the reason printed, when the buffer cannot be made.
// buffer must be a D3D9VertexBuffer or D3D9IndexBuffer.
bool UpdateD3D9Buffer(GfxBuffer& buffer, IDirect3DDevice9* device, GfxBufferMode mode, int usage, int size,
                      const void* data);
// Maps size bytes at offset (size 0: the whole buffer): a dynamic buffer discards, a streaming
// one discards at offset 0 and appends without waiting elsewhere. Null, with the reason printed,
// when it cannot.
void* BeginD3D9BufferWrite(GfxBuffer& buffer, int offset, int size);
void EndD3D9BufferWrite(GfxBuffer& buffer);
