/*
 * Carries buffers, draws and textures from the engine's device interface to Direct3D 9. Buffers
 * are created as the Direct3D 9 kinds, linked into the device's list and told apart later by their
 * target. A draw binds the streams, the indices and the declaration, lets BeforeDrawCall run, then
 * issues one call for each range it can draw. Texture work is handed to m_Textures along with the
 * device and its caps, after any skipped mip levels are stepped over.
 */
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVertexBuffer.h"
#include "Runtime/GfxDevice/d3d/BuffersD3D9.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// Primitives a range of count indices (or vertices) of the topology makes; 0 for quads, which
// have no primitive of their own.
int CountPrimitives(int topology, int count)
{
    // Leftover elements are dropped by the division: 7 list indices make 2 triangles. Strips share
    // elements, so 5 indices make 3 triangles, and a strip of 1 gives -1, which is why the caller
    // tests for zero or less.
    switch (topology)
    {
        case kPrimitiveTriangles: return count / 3;
        case kPrimitiveTriangleStrip: return count - 2;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return count - 1;
        case kPrimitivePoints: return count;
        default: return 0;
    }
}

D3DPRIMITIVETYPE PrimitiveType(int topology)
{
    switch (topology)
    {
        case kPrimitiveTriangleStrip: return D3DPT_TRIANGLESTRIP;
        case kPrimitiveLines: return D3DPT_LINELIST;
        case kPrimitiveLineStrip: return D3DPT_LINESTRIP;
        case kPrimitivePoints: return D3DPT_POINTLIST;
        // Triangle lists arrive here too. Quads would as well, but DrawBuffers skips them before
        // it asks for a type.
        default: return D3DPT_TRIANGLELIST;
    }
}

IDirect3DVertexBuffer9* D3DBufferOf(GfxBuffer* buffer)
{
    // The target is checked before the cast, since an index buffer passed as a stream is a
    // different class behind the same base pointer.
    return buffer != nullptr && buffer->target == kGfxBufferTargetVertex ? static_cast<D3D9VertexBuffer*>(buffer)->GetD3DBuffer()
                                                                          : nullptr;
}
}

IndexBuffer* D3D9GfxDevice::CreateIndexBuffer()
{
    D3D9IndexBuffer* buffer = TOLVA_NEW(D3D9IndexBuffer, kMemGfxDevice)();
    // DeleteBuffer undoes this link, so a buffer made here has to be given back through it and not
    // deleted directly.
    LinkBufferToList(buffer);
    return buffer;
}

VertexBuffer* D3D9GfxDevice::CreateVertexBuffer()
{
    D3D9VertexBuffer* buffer = TOLVA_NEW(D3D9VertexBuffer, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

void D3D9GfxDevice::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* data, uint32_t)
{
    IDirect3DDevice9* device = GetD3DDevice();
    if (buffer == nullptr || device == nullptr)
        return;
    // Mode, usage and size are recorded only after a successful update. BeginBufferWrite checks
    // its range against that size, so a failed update must not enlarge it.
    if (UpdateD3D9Buffer(*buffer, device, mode, usage, size, data))
    {
        buffer->mode = mode;
        buffer->usage = usage;
        buffer->size = size;
    }
}

void* D3D9GfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    // Testing the offset first keeps the subtraction from wrapping, and no sum is formed that
    // could overflow. In a buffer of 100 bytes, offset 60 leaves 40, so a write of 50 is refused
    // with null.
    if (buffer == nullptr || offset > static_cast<size_t>(buffer->size) || size > static_cast<size_t>(buffer->size) - offset)
        return nullptr;
    return BeginD3D9BufferWrite(*buffer, static_cast<int>(offset), static_cast<int>(size));
}

void D3D9GfxDevice::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer != nullptr)
        EndD3D9BufferWrite(*buffer);
}

void D3D9GfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // The buffer leaves the list before its memory goes, so the list never holds a dangling entry.
    UnlinkBufferFromList(buffer);
    // The target selects the concrete class, so that the delete is made with the type that was
    // allocated.
    if (buffer->target == kGfxBufferTargetIndex)
        TOLVA_DELETE(static_cast<D3D9IndexBuffer*>(buffer), kMemGfxDevice);
    else
        TOLVA_DELETE(static_cast<D3D9VertexBuffer*>(buffer), kMemGfxDevice);
}

VertexDeclaration* D3D9GfxDevice::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    // Without the declaration cache the result is null, and DrawBuffers draws nothing for a null
    // declaration.
    return m_VertexDeclarations != nullptr ? m_VertexDeclarations->GetVertexDecl(layout) : nullptr;
}

DynamicVBO* D3D9GfxDevice::CreateDynamicVBO()
{
    // The dynamic buffer is given this device by reference and must not outlive it.
    // ResetDynamicResources drops it before a reset.
    return TOLVA_NEW(DynamicVertexBuffer, kMemGfxDevice)(*this, kGfxBufferModeStreaming, 0x400000, 0x10000);
}

void D3D9GfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, const ChannelAssigns&)
{
    IDirect3DDevice9* device = GetD3DDevice();
    // Streams may be null only when the count says there are none.
    if (device == nullptr || declaration == nullptr || ranges == nullptr || (streamCount > 0 && streams == nullptr))
        return;
    for (int stream = 0; stream < streamCount; ++stream)
    {
        IDirect3DVertexBuffer9* buffer = D3DBufferOf(streams[stream].buffer);
        // One unusable stream gives up the whole draw, though the streams before it have already
        // been set on the device.
        if (buffer == nullptr)
            return;
        device->SetStreamSource(static_cast<UINT>(stream), buffer, 0, streams[stream].stride);
    }
    // From here on, null means a draw without indices. An index buffer that has no Direct3D buffer
    // must therefore return below, or its ranges would be drawn as plain vertices.
    IDirect3DIndexBuffer9* indices = nullptr;
    if (indexBuffer != nullptr)
    {
        indices = indexBuffer->target == kGfxBufferTargetIndex ? static_cast<D3D9IndexBuffer*>(indexBuffer)->GetD3DBuffer() : nullptr;
        if (indices == nullptr)
            return;
    }
    device->SetVertexDeclaration(static_cast<D3D9VertexDeclaration*>(declaration)->GetD3DDeclaration());
    // This runs once, after the declaration is set and before the first range, so all ranges of
    // the call are drawn with the same state.
    BeforeDrawCall();
    for (int index = 0; index < rangeCount; ++index)
    {
        const DrawBuffersRange& range = ranges[index];
        // Quads have no Direct3D 9 primitive: meshes draw them from their triangle-list copy, and
        // four vertices drawn as two list triangles would read six.
        if (range.topology == kPrimitiveQuads)
        {
            ErrorString("d3d: quads are drawn from their triangle-list indices; a quads range is skipped");
            continue;
        }
        // An indexed range is counted by its indices, any other by its vertices.
        const int primitives = CountPrimitives(range.topology, static_cast<int>(indices != nullptr ? range.indexCount : range.vertexCount));
        // Ranges too short for one primitive are passed over, such as a triangle strip of 2
        // vertices.
        if (primitives <= 0)
            continue;
        const D3DPRIMITIVETYPE type = PrimitiveType(range.topology);
        if (indices != nullptr)
        {
            device->SetIndices(indices);
            // Direct3D wants the position of the first index, not its byte offset. Indices take
            // two bytes here, so firstByte 12 starts at index 6.
            device->DrawIndexedPrimitive(type, static_cast<int>(range.baseVertex), range.firstVertex, range.vertexCount,
                                         range.firstByte / 2, static_cast<UINT>(primitives));
        }
        else
            device->DrawPrimitive(type, range.firstVertex, static_cast<UINT>(primitives));
        if (!m_Stats.recording)
            continue;
        m_Stats.primitives += primitives;
        m_Stats.primitivesTotal += primitives;
        m_Stats.vertices += static_cast<int>(range.vertexCount);
        ++m_Stats.drawCalls;
        if (index == 0)
            ++m_Stats.batches;
    }
}

void D3D9GfxDevice::UploadTexture2D(TextureID textureID, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height,
                                    int textureFormat, int mipCount, uint32_t, int skipMipLevels, int colorSpace)
{
    // Skipped levels are stepped over in the data, largest first, and the next one becomes the top
    // level. Skipping 1 of 9 levels at 256 x 256 uploads 8 levels from 128 x 128. The test of
    // mipCount keeps at least one level.
    for (int level = 0; level < skipMipLevels && mipCount > 1 && data != nullptr; ++level, --mipCount)
    {
        const int size = GetTextureImageSizeGLES(textureFormat, width, height);
        // If the size of a level is unknown or larger than the data left, skipping stops and the
        // upload starts from the level reached so far.
        if (size <= 0 || size > dataSize)
            break;
        data += size;
        dataSize -= size;
        // Each side halves by itself and stops at 1, so 8 x 2 goes to 4 x 1 and then 2 x 1.
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }
    m_Textures.UploadTexture2D(GetD3DDevice(), GetD3D9Caps(), textureID, dim, data, dataSize, width, height, textureFormat,
                               mipCount, colorSpace == 1);
}

void D3D9GfxDevice::UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                      int textureFormat, int mipCount, uint32_t, int colorSpace)
{
    m_Textures.UploadTextureCube(GetD3DDevice(), GetD3D9Caps(), textureID, data, dataSize, faceDataSize, size, textureFormat, mipCount,
                                 colorSpace == 1);
}

void D3D9GfxDevice::UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth,
                                    int textureFormat, int mipCount, uint32_t)
{
    m_Textures.UploadTexture3D(GetD3DDevice(), GetD3D9Caps(), textureID, data, dataSize, width, height, depth, textureFormat, mipCount);
}

void D3D9GfxDevice::UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                           int height, int textureFormat, int)
{
    m_Textures.UploadTextureSubData2D(GetD3DDevice(), GetD3D9Caps(), textureID, data, dataSize, mipLevel, x, y, width, height,
                                      textureFormat);
}

void D3D9GfxDevice::SetTextureParams(TextureID textureID, TextureDimension dim, int filter, int wrap, int anisoLevel, float mipBias,
                                     bool hasMipMap, int colorSpace, int)
{
    m_Textures.SetTextureParams(GetD3D9Caps(), textureID, dim, filter, wrap, anisoLevel, mipBias, hasMipMap, colorSpace);
}

void D3D9GfxDevice::RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension dim)
{
    // The pointer is reinterpreted as a 2D texture below, so a cube or volume texture must not get
    // that far.
    if (dim != kTexDim2D)
    {
        ErrorString("d3d: only 2D native textures can be registered");
        return;
    }
    m_Textures.RegisterNativeTexture(textureID, reinterpret_cast<IDirect3DTexture9*>(nativeTexture));
}

void D3D9GfxDevice::UnregisterNativeTexture(TextureID textureID)
{
    m_Textures.UnregisterNativeTexture(textureID);
}

void D3D9GfxDevice::DeleteTexture(TextureID textureID)
{
    m_Textures.DeleteTexture(textureID);
}

// Returns the cube, the volume or the 2D texture of the record, in that order, and 0 for an
// unknown id. The integer does not tell which interface it stands for, so the caller has to know
// the dimension. No reference is added here.
intptr_t D3D9GfxDevice::GetNativeTexturePointer(TextureID textureID)
{
    const D3D9TextureRecord* record = m_Textures.GetRecord(textureID);
    if (record == nullptr)
        return 0;
    if (record->cube != nullptr)
        return reinterpret_cast<intptr_t>(record->cube);
    if (record->volume != nullptr)
        return reinterpret_cast<intptr_t>(record->volume);
    return reinterpret_cast<intptr_t>(record->texture);
}
