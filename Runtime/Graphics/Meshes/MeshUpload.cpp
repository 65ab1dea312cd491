/*
 * Moves a mesh's vertex and index data into device buffers and tells draw code which buffers and
 * index ranges to use. Dirty flags drive the work: CreateMeshIfNeeded calls CreateMesh when either
 * flag is set, and CreateMesh clears both once it has a device. Strip and quads sub-meshes also
 * get a triangle-list copy behind the original indices, and GetSubMeshDrawBuffersRange chooses
 * between the two. CPU data and device buffers sit in separate reference-counted records, each
 * unshared before this mesh changes it. UploadMeshData can then free the CPU side.
 */
#include "Runtime/Graphics/Meshes/Mesh.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <utility>

namespace
{
const ProfilerInformation gCreateVBOMarker("Mesh.CreateVBO", kProfilerRender);

// Appends the triangle-list copy of each strip and quads sub-mesh to indices (which starts as a
// copy of the whole index buffer) and records where it went.
void AppendTriangleListCopies(std::vector<SubMesh>& subMeshes, dynamic_array<uint16_t>& indices)
{
    for (SubMesh& subMesh : subMeshes)
    {
        // firstByte counts bytes while indices holds 16-bit elements, hence the halving here and
        // the doubling when the start is stored.
        const size_t first = subMesh.firstByte / 2;
        const size_t start = indices.size();
        if (subMesh.topology == kPrimitiveQuads && subMesh.indexCount >= 4)
        {
            for (size_t q = 0; q + 4 <= subMesh.indexCount; q += 4)
            {
                // The four values are copied out before any push_back, since growing the array may
                // move its storage.
                const uint16_t a = indices[first + q], b = indices[first + q + 1];
                const uint16_t c = indices[first + q + 2], d = indices[first + q + 3];
                for (uint16_t index : {a, b, c, a, c, d})
                    indices.push_back(index);
            }
        }
        else if (subMesh.topology == kPrimitiveTriangleStrip && subMesh.indexCount >= 3)
        {
            for (size_t k = 0; k + 3 <= subMesh.indexCount; ++k)
            {
                uint16_t i0 = indices[first + k], i1 = indices[first + k + 1];
                const uint16_t i2 = indices[first + k + 2];
                // A triangle with a repeated index covers no area. Skipping it does not disturb
                // the winding, because parity follows k, the position in the strip, not the number
                // of triangles written.
                if (i0 == i1 || i1 == i2 || i0 == i2)
                    continue;
                // Odd triangles of a strip run the other way round, so two corners are swapped:
                // strip 0, 1, 2, 3 gives 0, 1, 2 and then 2, 1, 3.
                if (k % 2 != 0)
                    std::swap(i0, i1);
                for (uint16_t index : {i0, i1, i2})
                    indices.push_back(index);
            }
        }
        else
        {
            continue;
        }
        subMesh.triangleListFirstByte = uint32_t(start * 2);
        // The count is 0 when every strip triangle was degenerate; the draw range then falls back
        // to the original strip.
        subMesh.triangleListIndexCount = uint32_t(indices.size() - start);
    }
}
}

void Mesh::UnshareMeshRenderingData()
{
    // A count of 1 means this mesh is the sole holder and may change the record in place.
    if (m_RenderingData->refCount.load(std::memory_order_acquire) == 1)
        return;
    // The new record takes over the buffers, and this must happen before Release, which gives up
    // the mesh's claim on the old record.
    SharedMeshRenderingData* copy = m_RenderingData->TakeOver();
    m_RenderingData->Release();
    m_RenderingData = copy;
}

void Mesh::CreateMeshIfNeeded()
{
    if ((m_StateFlags & (kVertexBuffersDirty | kIndexBufferDirty)) != 0)
        CreateMesh();
}

void Mesh::CreateMesh()
{
    GfxDevice* device = GetGfxDevicePointer();
    // Returning before the flags are cleared leaves the mesh dirty, so a later call with a device
    // still uploads it.
    if (device == nullptr)
        return;
    ProfilerAutoSample sample(&gCreateVBOMarker, GetInstanceID());
    const GfxBufferMode mode = (m_StateFlags & kDynamic) != 0 ? kGfxBufferModeDynamic : kGfxBufferModeImmutable;
    const int usage = (m_StateFlags & kHideFromRuntimeStats) != 0 ? 1 : 0;
    // the record the uploads read from stays alive until they are issued
    SharedMeshData* uploaded = AcquireSharedMeshData();
    UnshareMeshRenderingData();
    SharedMeshRenderingData& rendering = *m_RenderingData;

    if ((m_StateFlags & kVertexBuffersDirty) != 0)
    {
        const VertexData& data = uploaded->vertexData;
        // Every stream slot is visited, not just those in use, so that a stream the mesh no longer
        // has gives up its old buffer.
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = data.GetStream(s);
            MeshVertexStream& slot = rendering.streams[s];
            if (stream.channelMask != 0 && data.GetVertexCount() > 0 && data.GetDataPtr() != nullptr)
            {
                // An existing buffer is reused and refilled; a new one is made only for an empty
                // slot.
                if (slot.buffer == nullptr)
                    slot.buffer = device->CreateVertexBuffer();
                if (slot.buffer != nullptr)
                    device->UpdateBuffer(slot.buffer, mode, usage, int(stream.stride * data.GetVertexCount()), data.GetDataPtr() + stream.offset, 0);
                slot.stride = stream.stride;
            }
            else
            {
                if (slot.buffer != nullptr)
                    device->DeleteBuffer(slot.buffer);
                slot = MeshVertexStream();
            }
        }
        rendering.vertexFormat = GetMeshVertexFormatCache().GetMeshVertexFormat(data.GetChannelsLayout());
    }

    if ((m_StateFlags & kIndexBufferDirty) != 0)
    {
        const dynamic_array<uint8_t>& bytes = uploaded->indexBuffer;
        // Fewer than two bytes cannot hold an index, so the old buffer is deleted and its pointer
        // cleared.
        if (bytes.size() < 2)
        {
            if (rendering.indexBuffer != nullptr)
                device->DeleteBuffer(rendering.indexBuffer);
            rendering.indexBuffer = nullptr;
        }
        else
        {
            if (rendering.indexBuffer == nullptr)
                rendering.indexBuffer = device->CreateIndexBuffer();
            const bool needsCopies = (GetTopologyMask() & ((1u << kPrimitiveQuads) | (1u << kPrimitiveTriangleStrip))) != 0;
            if (rendering.indexBuffer != nullptr && needsCopies)
            {
                // Works on a temporary array because the copies belong in the device buffer alone;
                // the CPU index buffer keeps its original contents.
                dynamic_array<uint16_t> indices(kMemTempAlloc);
                indices.resize_uninitialized(bytes.size() / 2);
                for (size_t i = 0; i < indices.size(); ++i)
                    indices[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
                // the copies' places are device-side facts, kept in the mesh's own sub-meshes
                UnshareMeshData();
                // bytes still refers to the record held by uploaded, while the copies' offsets are
                // written to the sub-meshes of m_SharedData, which may now be another record.
                AppendTriangleListCopies(m_SharedData->subMeshes, indices);
                device->UpdateBuffer(rendering.indexBuffer, mode, usage, int(indices.size() * 2), indices.data(), 0);
            }
            else if (rendering.indexBuffer != nullptr)
            {
                // Halving and doubling rounds down to whole indices: 7 bytes upload as 6.
                device->UpdateBuffer(rendering.indexBuffer, mode, usage, int(bytes.size() / 2 * 2), bytes.data(), 0);
            }
        }
    }
    uploaded->Release();
    m_StateFlags &= ~(kVertexBuffersDirty | kIndexBufferDirty);
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCache();
    // Colours must be in the device's order before the upload reads them, so this comes ahead of
    // CreateMeshIfNeeded.
    SwizzleVertexColorsIfNeeded();
    CreateMeshIfNeeded();
    // without a device nothing was uploaded, so the CPU data is all there is
    if (m_IsReadable || !m_SharedData->skin.empty() || !IsGfxDevice())
        return;
    // Other holders of the shared record keep their data, as the freeing below touches this mesh's
    // own record.
    UnshareMeshData();
    if (!m_KeepVertices)
    {
        m_SharedData->vertexData.Deallocate();
    }
    if (!m_KeepIndices)
    {
        // Swapping with an empty local hands the storage to none, which frees it at the end of the
        // block.
        dynamic_array<uint8_t> none;
        m_SharedData->indexBuffer.swap(none);
    }
}

void Mesh::SwizzleVertexColorsIfNeeded()
{
    const VertexData& data = GetVertexData();
    if (!data.HasChannel(kShaderChannelColor) || data.GetChannel(kShaderChannelColor).format != kChannelFormatColor)
    {
        m_StateFlags &= ~kVertexColorsSwizzled;
        return;
    }
    // Swizzles only when the stored order differs from the one the device wants, so repeated
    // uploads leave the colours alone.
    if (GetGraphicsCaps().needsToSwizzleVertexColors != GetVertexColorsSwizzled())
        SwizzleVertexColors();
}

void Mesh::UnloadFromGfxDevice()
{
    m_RenderingData->DeleteBuffers();
    // With both flags set, the next CreateMeshIfNeeded fills new buffers.
    m_StateFlags |= kVertexBuffersDirty | kIndexBufferDirty;
}

DrawBuffersRange GetSubMeshDrawBuffersRange(const SubMesh& source, bool stripsAsTriangles)
{
    DrawBuffersRange range;
    range.topology = source.topology;
    range.firstByte = source.firstByte;
    range.indexCount = source.indexCount;
    range.baseVertex = source.baseVertex;
    range.firstVertex = source.firstVertex;
    range.vertexCount = source.vertexCount;
    range.reserved = source.reserved;
    // The flag picks which topology is replaced: true turns strips into triangles and leaves
    // quads, false does the reverse. Without a stored copy the source range stands.
    const bool fromCopy = stripsAsTriangles ? source.topology == kPrimitiveTriangleStrip : source.topology == kPrimitiveQuads;
    if (fromCopy && source.triangleListIndexCount > 0)
    {
        range.topology = kPrimitiveTriangles;
        range.firstByte = source.triangleListFirstByte;
        range.indexCount = source.triangleListIndexCount;
    }
    return range;
}

DrawBuffersRange Mesh::GetSubMeshDrawBuffersRange(int subMesh, bool stripsAsTriangles) const
{
    // The leading :: is needed because the member's name hides the free function. The sub-mesh
    // index is not range-checked.
    return ::GetSubMeshDrawBuffersRange(m_SharedData->subMeshes[subMesh], stripsAsTriangles);
}

bool Mesh::GetMeshBuffers(MeshBuffers& buffers)
{
    // Uploads only while the vertex data is still meant to be on the CPU; otherwise the existing
    // buffers are handed out as they are.
    if (m_IsReadable || m_KeepVertices)
        CreateMeshIfNeeded();
    const SharedMeshRenderingData& rendering = *m_RenderingData;
    if (rendering.vertexFormat == nullptr || GetVertexCount() == 0)
    {
        buffers = MeshBuffers();
        return false;
    }
    buffers.indexBuffer = rendering.indexBuffer;
    buffers.streamCount = 0;
    for (const MeshVertexStream& stream : rendering.streams)
    {
        // Stops at the first empty slot, so streams must be filled from 0 without gaps to be
        // handed out.
        if (stream.buffer == nullptr)
            break;
        buffers.streams[buffers.streamCount++] = stream;
    }
    return buffers.indexBuffer != nullptr || buffers.streamCount > 0;
}

bool Mesh::IsSuitableSizeForDynamicBatching() const
{
    // A mesh without sub-meshes passes, as all_of is true for an empty range.
    return std::all_of(GetSubMeshes().begin(), GetSubMeshes().end(), [](const SubMesh& subMesh) { return subMesh.vertexCount <= 300; });
}
