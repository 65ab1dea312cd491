/*
 * Turns counted references to a mesh's records into the buffers, declaration and index range of
 * one draw. Init takes the references and Release gives them back; between the two, GetDrawBuffers
 * asks GetMeshBuffers for the streams and GetSubMeshRange for the range, or keeps what the reuse
 * record already holds. Streams go in a fixed order: the mesh's own, then a second mesh's, then
 * the device's default ones. The default streams come last because they depend on which channels
 * both meshes supply.
 */
#include "Runtime/Graphics/Meshes/MeshRenderingData.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"

namespace
{
const uint32_t kNormalAndTangentChannels = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);
const uint32_t kDefaultStreamStride = 8;

// The record's filled streams, in order, up to the first empty slot.
int CountStreams(const SharedMeshRenderingData& rendering)
{
    int count = 0;
    while (count < kMaxVertexStreams && rendering.streams[count].buffer != nullptr)
        ++count;
    return count;
}
}

void MeshRenderingData::Init(const Mesh& mesh, const Mesh* additional, int32_t passedValue, GfxBuffer* replacement)
{
    // Init writes over the pointers without releasing them, so a record already filled needs
    // Release first or its references are lost.
    sharedData = mesh.AcquireSharedMeshData();
    renderingData = mesh.AcquireSharedMeshRenderingData();
    if (additional != nullptr && additional != &mesh)
    {
        additionalSharedData = additional->AcquireSharedMeshData();
        additionalRenderingData = additional->AcquireSharedMeshRenderingData();
    }
    else
    {
        additionalSharedData = nullptr;
        additionalRenderingData = nullptr;
    }
    value = passedValue;
    vertexBuffer = replacement;
}

void MeshRenderingData::Release()
{
    for (SharedMeshData** data : {&sharedData, &additionalSharedData})
    {
        // Clearing each pointer after its release makes a second Release do nothing.
        if (*data != nullptr)
            (*data)->Release();
        *data = nullptr;
    }
    for (SharedMeshRenderingData** data : {&renderingData, &additionalRenderingData})
    {
        if (*data != nullptr)
            (*data)->Release();
        *data = nullptr;
    }
    // No reference was taken on the replacement buffer, so it is only forgotten here.
    vertexBuffer = nullptr;
}

bool MeshRenderingData::GetMeshBuffers(uint32_t requiredChannels, MeshBuffers& buffers, bool streamsOnly) const
{
    if (renderingData == nullptr || renderingData->vertexFormat == nullptr || sharedData->vertexData.GetVertexCount() == 0)
    {
        // The whole record is cleared even when only streams were asked for, so nothing an earlier
        // call left in it can be drawn.
        buffers = MeshBuffers();
        return false;
    }
    if (!streamsOnly)
    {
        buffers.indexBuffer = renderingData->indexBuffer;
        buffers.streamCount = 0;
        buffers.vertexDecl = nullptr;
    }
    const int meshStreams = CountStreams(*renderingData);
    for (int s = 0; s < meshStreams && buffers.streamCount < kMaxVertexStreams; ++s)
        buffers.streams[buffers.streamCount++] = renderingData->streams[s];
    if (vertexBuffer != nullptr)
    {
        // Only the buffer changes, so stream 0 keeps the mesh's stride and the replacement
        // vertices must be laid out to match it.
        buffers.streams[0].buffer = vertexBuffer;
        if (buffers.streamCount < 1)
            buffers.streamCount = 1;
    }

    MeshVertexFormat* format = renderingData->vertexFormat;
    uint32_t available = format->GetAvailableChannels();
    const MeshVertexFormat* additionalFormat = nullptr;
    if (additionalRenderingData != nullptr && additionalRenderingData->vertexFormat != nullptr)
    {
        // All of the second mesh's streams or none: its declaration places every one of them.
        const int extra = CountStreams(*additionalRenderingData);
        // When they do not fit, additionalFormat stays null and available keeps the first mesh's
        // channels alone, so the declaration and the default streams treat the second mesh as
        // absent.
        if (extra > 0 && buffers.streamCount + extra <= kMaxVertexStreams)
        {
            for (int s = 0; s < extra; ++s)
                buffers.streams[buffers.streamCount++] = additionalRenderingData->streams[s];
            additionalFormat = additionalRenderingData->vertexFormat;
            available |= additionalFormat->GetAvailableChannels();
        }
    }
    if (!streamsOnly)
    {
        if (IsGfxDevice())
            AppendDefaultVertexStreams(GetGfxDevice(), buffers, static_cast<int>(sharedData->vertexData.GetVertexCount()), requiredChannels,
                                       available);
        buffers.vertexDecl = format->GetVertexDeclaration(requiredChannels, additionalFormat);
    }
    return buffers.indexBuffer != nullptr || buffers.streamCount > 0;
}

bool MeshRenderingData::GetSubMeshRange(int subMesh, DrawBuffersRange& range) const
{
    if (sharedData == nullptr || sharedData->subMeshes.empty())
        return false;
    const uint32_t count = static_cast<uint32_t>(sharedData->subMeshes.size());
    // The cast turns -1 into the largest unsigned value, so one comparison covers both ends: with
    // 3 sub-meshes, 5 and -1 both give 2.
    const uint32_t clamped = static_cast<uint32_t>(subMesh) < count ? static_cast<uint32_t>(subMesh) : count - 1;
    range = GetSubMeshDrawBuffersRange(sharedData->subMeshes[clamped], false);
    return range.vertexCount != 0;
}

bool MeshRenderingData::GetDrawBuffers(uint32_t requiredChannels, int subMesh, MeshDrawReuse& reuse) const
{
    const SharedMeshRenderingData* rendering = renderingData;
    if (reuse.sharedData != nullptr && reuse.sharedData == sharedData && reuse.renderingData == rendering && rendering != nullptr &&
        additionalRenderingData == nullptr && vertexBuffer == nullptr && reuse.requiredChannels == requiredChannels &&
        reuse.subMesh == subMesh && reuse.indexBuffer == rendering->indexBuffer && reuse.firstStream == rendering->streams[0].buffer &&
        reuse.vertexFormat == rendering->vertexFormat)
        return true;
    // Forgetting comes before filling: the buffers and range are overwritten next, and a failure
    // or a fill that cannot be reused must not leave the old key matching them.
    reuse.Forget();
    if (!GetMeshBuffers(requiredChannels, reuse.buffers, false) || !GetSubMeshRange(subMesh, reuse.range))
        return false;
    // Default streams are the device's, grown for other meshes in between: not reused.
    if (additionalRenderingData == nullptr && vertexBuffer == nullptr && reuse.buffers.streamCount == CountStreams(*rendering))
    {
        reuse.sharedData = sharedData;
        reuse.renderingData = rendering;
        reuse.indexBuffer = rendering->indexBuffer;
        reuse.firstStream = rendering->streams[0].buffer;
        reuse.vertexFormat = rendering->vertexFormat;
        reuse.requiredChannels = requiredChannels;
        reuse.subMesh = subMesh;
    }
    return true;
}

void AppendDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, int vertexCount, uint32_t requiredChannels, uint32_t availableChannels)
{
    const uint32_t missing = GetGraphicsCaps().requiredShaderChannels & requiredChannels & ~availableChannels;
    bool appended[2] = {false, false};
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((missing & (1u << c)) == 0)
            continue;
        const int kind = (kNormalAndTangentChannels & (1u << c)) != 0 ? 1 : 0;
        // With normals, tangents and colours all missing, two streams are added: one of kind 1
        // shared by the first two, and one of kind 0 for the colours.
        if (appended[kind] || buffers.streamCount >= kMaxVertexStreams)
            continue;
        GfxBuffer* buffer = device.GetDefaultVertexBuffer(kind, vertexCount);
        if (buffer == nullptr)
            continue;
        // Marked only once a buffer exists, so a later channel of the same kind asks again after a
        // null.
        appended[kind] = true;
        buffers.streams[buffers.streamCount].buffer = buffer;
        buffers.streams[buffers.streamCount].stride = kDefaultStreamStride;
        ++buffers.streamCount;
    }
}

void AddDefaultStreamsForMissingChannels(GfxDevice& device, MeshBuffers& buffers, const DynamicVBODrawParams& params, uint32_t requiredChannels,
                                         uint32_t availableChannels)
{
    // A draw of 50 vertices from vertex 100 needs default data for 150, because the default
    // streams are read with the same vertex numbers.
    AppendDefaultVertexStreams(device, buffers, params.firstVertex + params.vertexCount, requiredChannels, availableChannels);
}
