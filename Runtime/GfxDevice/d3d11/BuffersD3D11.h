#pragma once

// Mesh vertices and 16-bit indices in native buffers. The buffer mode of the last update decides
// the native usage and how a write maps it:
//   0 static, 3 stream-output target, others: default usage, mapping for writing fails;
//   1 dynamic: dynamic usage, mapped with discard;
//   2 dynamic appended: dynamic usage, discard at offset 0 and no-overwrite past it.
// Driver memory is reported to the memory tracker for as long as the native buffer lives.

#include "External/D3D11/D3D11.h"
#include "Runtime/GfxDevice/GfxBuffer.h"

class GfxDeviceStats;

// What both kinds keep beside the engine's buffer fields.
struct D3D11BufferStorage
{
    enum { kModeReleased = 5 };
    int mode = 0;                   // of the last update; kModeReleased after a release or failure
    int extra = 0;                  // the last update's second value, kept as it came
    int size = 0;                   // bytes of the native buffer, 0 without one
    ID3D11Buffer* buffer = nullptr;

    // A writable address offset bytes into the mapped buffer, or null (logged); byteCount only
    // feeds the statistics (stats null: not recording).
    void* BeginWrite(bool index, int offset, int byteCount, GfxDeviceStats* stats);
    void  EndWrite();
    void  ReleaseNative();
};

class IndexBufferD3D11 : public IndexBuffer
{
public:
    IndexBufferD3D11() = default;
    ~IndexBufferD3D11() override { m_Storage.ReleaseNative(); }
    // Makes the native buffer hold size bytes of data (null: only made); a dynamic buffer of the
    // same size and mode is rewritten in place.
    void Update(int mode, int extra, int size, const void* data, GfxDeviceStats* stats);
    void Release() override { m_Storage.ReleaseNative(); }

    D3D11BufferStorage m_Storage;
};

class VertexBufferD3D11 : public VertexBuffer
{
public:
    VertexBufferD3D11() = default;
    ~VertexBufferD3D11() override { m_Storage.ReleaseNative(); }
    void Update(int mode, int extra, int size, const void* data, GfxDeviceStats* stats);
    void Release() override { m_Storage.ReleaseNative(); }

    D3D11BufferStorage m_Storage;
};

// The storage of a buffer the Direct3D 11 device made.
D3D11BufferStorage& GetD3D11BufferStorage(GfxBuffer& buffer);
