/*
 * Fills Direct3D 11 vertex and index buffers, either by rewriting a mapped dynamic buffer or by
 * releasing the old one and creating another. Both Update methods end in UpdateStorage, which
 * tells the two kinds apart by its index flag and works on the D3D11BufferStorage of the buffer.
 * The size and mode kept there let the next update see whether the native buffer still fits.
 * Partial writes use BeginWrite, and EndWrite must follow before the GPU uses the buffer.
 */
#include "Runtime/GfxDevice/d3d11/BuffersD3D11.h"

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const char* KindName(bool index)
{
    return index ? "index" : "vertex";
}

// The native buffer of the mode's usage, access and binding; null (logged) when it cannot be made.
ID3D11Buffer* CreateNative(bool index, int mode, int size, const void* data, const void* owner)
{
    ID3D11Device* device = GetD3D11Device();
    const bool dynamic = mode == 1 || mode == 2;
    D3D11_BUFFER_DESC desc = {};
    desc.ByteWidth = static_cast<UINT>(size);
    desc.Usage = dynamic ? D3D11_USAGE_DYNAMIC : D3D11_USAGE_DEFAULT;
    desc.CPUAccessFlags = dynamic ? D3D11_CPU_ACCESS_WRITE : 0;
    // Stream output is added for vertex buffers alone; an index buffer in mode 3 gets the plain
    // index binding.
    desc.BindFlags = index ? D3D11_BIND_INDEX_BUFFER : D3D11_BIND_VERTEX_BUFFER | (mode == 3 ? D3D11_BIND_STREAM_OUTPUT : 0);
    const D3D11_SUBRESOURCE_DATA initial = {data, 0, 0};
    ID3D11Buffer* buffer = nullptr;
    // A missing device or a size of 0 or less yields E_INVALIDARG without a call, so a negative
    // size, huge once cast to UINT, never reaches the runtime.
    const HRESULT result = device != nullptr && size > 0 ? device->CreateBuffer(&desc, data != nullptr ? &initial : nullptr, &buffer) : E_INVALIDARG;
    if (FAILED(result))
    {
        printf_console("d3d11: failed to create %s buffer of size %d [0x%X]\n", KindName(index), size, static_cast<unsigned>(result));
        return nullptr;
    }
    register_external_allocation(buffer, static_cast<size_t>(size), owner,
                                 index ? "Runtime/GfxDevice/d3d11/IndexBufferD3D11" : "Runtime/GfxDevice/d3d11/VertexBufferD3D11", __LINE__);
    if (!index)
        SetD3D11DebugName(buffer, Format("VertexBuffer-%d", size).c_str());
    return buffer;
}

// Both kinds' update; the index buffer maps and counts itself, the vertex buffer through its write.
void UpdateStorage(D3D11BufferStorage& storage, bool index, int mode, int extra, int size, const void* data, const void* owner,
                   GfxDeviceStats* stats)
{
    storage.extra = extra;
    // Rewriting in place needs an exact match: a mode 1 buffer of 256 bytes takes another 256
    // bytes, while 128 bytes or a change to mode 2 makes a new buffer.
    if (storage.buffer != nullptr && size == storage.size && mode == storage.mode && (mode == 1 || mode == 2))
    {
        if (data == nullptr)
            return;
        // Index uploads are counted here and BeginWrite gets null statistics for them; handing it
        // stats as well would count them twice.
        if (index && stats != nullptr)
        {
            ++stats->indexUploads;
            stats->indexUploadBytes += size;
        }
        void* target = storage.BeginWrite(index, 0, 0, index ? nullptr : stats);
        if (target == nullptr)
        {
            // Dropping the index buffer makes the next update take the creation path instead of
            // mapping this one again.
            if (index)
                storage.ReleaseNative();
            return;
        }
        std::memcpy(target, data, static_cast<size_t>(size));
        storage.EndWrite();
        return;
    }
    // The release resets mode and size, so the new mode is set after it, and size stays 0 until
    // creation has succeeded.
    storage.ReleaseNative();
    storage.mode = mode;
    storage.buffer = CreateNative(index, mode, size, data, owner);
    if (storage.buffer == nullptr)
    {
        if (index)
            storage.mode = D3D11BufferStorage::kModeReleased;
        return;
    }
    storage.size = size;
    if (stats == nullptr)
        return;
    if (index && data != nullptr)
    {
        ++stats->indexUploads;
        stats->indexUploadBytes += size;
    }
    else if (!index)
    {
        ++stats->vertexUploads;
        stats->vertexUploadBytes += size;
    }
}
}

// A non-null result leaves the buffer mapped until EndWrite. Only offset is checked against the
// size, so the caller keeps offset plus byteCount within it.
void* D3D11BufferStorage::BeginWrite(bool index, int offset, int byteCount, GfxDeviceStats* stats)
{
    if (buffer == nullptr)
    {
        printf_console("d3d11: attempt to lock null %s buffer\n", KindName(index));
        return nullptr;
    }
    if (offset < 0 || offset > size)
    {
        ErrorString(Format("d3d11: write at offset %d past the %d bytes of a %s buffer", offset, size, KindName(index)).c_str());
        return nullptr;
    }
    D3D11_MAP type = D3D11_MAP_WRITE;
    // Discard hands out fresh memory while the GPU goes on reading the old. No-overwrite keeps the
    // contents, and the caller must leave alone the bytes that earlier draws may still read.
    if (mode == 1)
        type = D3D11_MAP_WRITE_DISCARD;
    else if (mode == 2)
        type = offset == 0 ? D3D11_MAP_WRITE_DISCARD : D3D11_MAP_WRITE_NO_OVERWRITE;
    D3D11_MAPPED_SUBRESOURCE mapped = {};
    const HRESULT result = GetD3D11Context()->Map(buffer, 0, type, 0, &mapped);
    if (FAILED(result))
    {
        printf_console("d3d11: failed to lock %s buffer %p of size %i [0x%X].\n", KindName(index), static_cast<void*>(buffer), size,
                       static_cast<unsigned>(result));
        return nullptr;
    }
    if (stats != nullptr)
    {
        if (index)
        {
            ++stats->indexUploads;
            stats->indexUploadBytes += byteCount;
        }
        else
        {
            ++stats->vertexUploads;
            stats->vertexUploadBytes += byteCount;
        }
    }
    return static_cast<uint8_t*>(mapped.pData) + offset;
}

void D3D11BufferStorage::EndWrite()
{
    if (buffer != nullptr)
        GetD3D11Context()->Unmap(buffer, 0);
}

// Also runs on storage without a buffer, as in a first update. The released mode is neither 1 nor
// 2, so it cannot pass for a dynamic buffer.
void D3D11BufferStorage::ReleaseNative()
{
    ReleaseD3D11Tracked(buffer);
    mode = kModeReleased;
    size = 0;
}

void IndexBufferD3D11::Update(int mode, int extra, int size, const void* data, GfxDeviceStats* stats)
{
    UpdateStorage(m_Storage, true, mode, extra, size, data, this, stats);
}

void VertexBufferD3D11::Update(int mode, int extra, int size, const void* data, GfxDeviceStats* stats)
{
    UpdateStorage(m_Storage, false, mode, extra, size, data, this, stats);
}

// The casts are unchecked: target alone picks the class, so the buffer must be one of the two
// classes of this device.
D3D11BufferStorage& GetD3D11BufferStorage(GfxBuffer& buffer)
{
    if (buffer.target == kGfxBufferTargetIndex)
        return static_cast<IndexBufferD3D11&>(buffer).m_Storage;
    return static_cast<VertexBufferD3D11&>(buffer).m_Storage;
}
