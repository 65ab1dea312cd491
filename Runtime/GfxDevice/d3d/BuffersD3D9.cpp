/*
 * Creates, fills, locks and frees the Direct3D buffers behind the engine's vertex and index
 * buffers. UpdateD3D9Buffer picks pool and usage from the mode and keeps the existing buffer when
 * size and mode match; its copy goes through the same Begin and End pair that callers use for
 * their own writes. WithD3DBuffer lets one body serve both kinds by casting on the buffer's
 * target. A Direct3D buffer is registered as an external allocation once made and unregistered
 * just before its release.
 */
#include "Runtime/GfxDevice/d3d/BuffersD3D9.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/d3d/D3D9Utils.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
template <class T> void ReleaseTracked(T*& buffer)
{
    // A buffer already released or not yet made has no registration to remove.
    if (buffer == nullptr)
        return;
    unregister_external_allocation(buffer);
    SafeRelease(buffer);
}

const char* KindName(const GfxBuffer& buffer)
{
    return buffer.target == kGfxBufferTargetIndex ? "index" : "vertex";
}

bool IsDefaultPool(GfxBufferMode mode)
{
    return mode == kGfxBufferModeDynamic || mode == kGfxBufferModeStreaming;
}

DWORD LockFlags(GfxBufferMode mode, int offset)
{
    if (mode == kGfxBufferModeDynamic)
        return D3DLOCK_DISCARD;
    // A write at offset 0 starts a new round in fresh memory; one further in promises not to touch
    // data the GPU may still be reading, so the driver need not wait.
    if (mode == kGfxBufferModeStreaming)
        return offset == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE;
    return 0;
}

HRESULT CreateD3DBuffer(IDirect3DDevice9* device, UINT size, DWORD usage, D3DPOOL pool, IDirect3DIndexBuffer9** out)
{
    return device->CreateIndexBuffer(size, usage, D3DFMT_INDEX16, pool, out, nullptr);
}

HRESULT CreateD3DBuffer(IDirect3DDevice9* device, UINT size, DWORD usage, D3DPOOL pool, IDirect3DVertexBuffer9** out)
{
    return device->CreateVertexBuffer(size, usage, 0, pool, out, nullptr);
}

// The Direct3D buffer of either kind, as its slot; both interfaces lock and unlock alike.
template <class F> auto WithD3DBuffer(GfxBuffer& buffer, F&& f)
{
    // f is instantiated for both types, and its result must have the same type in each.
    if (buffer.target == kGfxBufferTargetIndex)
        return f(static_cast<D3D9IndexBuffer&>(buffer));
    return f(static_cast<D3D9VertexBuffer&>(buffer));
}
}

D3D9VertexBuffer::~D3D9VertexBuffer()
{
    ReleaseTracked(m_Buffer);
}

void D3D9VertexBuffer::Release()
{
    // size stays as it was, which is how NeedsRefill tells a released buffer from one that was
    // never made.
    ReleaseTracked(m_Buffer);
}

D3D9IndexBuffer::~D3D9IndexBuffer()
{
    ReleaseTracked(m_Buffer);
}

void D3D9IndexBuffer::Release()
{
    ReleaseTracked(m_Buffer);
}

bool UpdateD3D9Buffer(GfxBuffer& buffer, IDirect3DDevice9* device, GfxBufferMode mode, int usage, int size,
                      const void* data)
{
    // Stored even when the buffer is kept; usage plays no part in the choice to recreate.
    buffer.usage = usage;
    const bool made = WithD3DBuffer(buffer, [&](auto& typed) {
        if (typed.m_Buffer != nullptr && typed.size == size && typed.mode == mode)
            return true;
        typed.mode = mode;
        // Zeroed before creation, so that after a failure the buffer does not report that it needs
        // refilling.
        typed.size = 0;
        ReleaseTracked(typed.m_Buffer);
        const bool dynamic = IsDefaultPool(mode);
        const DWORD d3dUsage = dynamic ? (D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY) : 0;
        const D3DPOOL pool = dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
        // A size of zero or less becomes a failure here without a call to Direct3D, and is
        // reported like any other.
        const HRESULT result =
            size > 0 ? CreateD3DBuffer(device, static_cast<UINT>(size), d3dUsage, pool, &typed.m_Buffer)
                     : D3DERR_INVALIDCALL;
        if (result < 0 || typed.m_Buffer == nullptr)
        {
            typed.m_Buffer = nullptr;
            printf_console("D3D9: failed to create %s buffer of size %d [%s]\n", KindName(buffer), size,
                           D3DHRESULTToString(result));
            return false;
        }
        register_external_allocation(typed.m_Buffer, static_cast<size_t>(size), &buffer, __FILE__, __LINE__);
        typed.size = size;
        return true;
    });
    if (!made)
        return false;
    if (data != nullptr)
    {
        // Size 0 locks the whole buffer, and offset 0 lets a streaming buffer discard its old
        // contents.
        void* mapped = BeginD3D9BufferWrite(buffer, 0, 0);
        if (mapped == nullptr)
            return false;
        std::memcpy(mapped, data, static_cast<size_t>(size));
        EndD3D9BufferWrite(buffer);
    }
    return true;
}

void* BeginD3D9BufferWrite(GfxBuffer& buffer, int offset, int size)
{
    return WithD3DBuffer(buffer, [&](auto& typed) -> void* {
        if (typed.m_Buffer == nullptr)
        {
            printf_console("D3D9: attempt to lock null %s buffer\n", KindName(buffer));
            return nullptr;
        }
        void* mapped = nullptr;
        // Checked before the casts, which would turn -4 into a huge unsigned offset.
        const HRESULT result = offset < 0 || size < 0
                                   ? D3DERR_INVALIDCALL
                                   : typed.m_Buffer->Lock(static_cast<UINT>(offset), static_cast<UINT>(size), &mapped,
                                                          LockFlags(typed.mode, offset));
        if (result < 0)
        {
            printf_console("D3D9: failed to lock %s buffer %p of size %i [%s]\n", KindName(buffer),
                           static_cast<void*>(typed.m_Buffer), typed.size, D3DHRESULTToString(result));
            return nullptr;
        }
        return mapped;
    });
}

void EndD3D9BufferWrite(GfxBuffer& buffer)
{
    WithD3DBuffer(buffer, [&](auto& typed) {
        if (typed.m_Buffer == nullptr)
            return;
        const HRESULT result = typed.m_Buffer->Unlock();
        if (result < 0)
            printf_console("D3D9: failed to unlock %s buffer %p of size %i [%s]\n", KindName(buffer),
                           static_cast<void*>(typed.m_Buffer), typed.size, D3DHRESULTToString(result));
    });
}
