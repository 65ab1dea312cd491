/*
 * Draws meshes, text meshes and vertexless geometry through the current GfxDevice. A mesh draw
 * first obtains its vertex and index buffers, then picks the range of a sub-mesh and ends in
 * DrawMeshBuffersRanges, which hands both to the device; nodes of a render queue take the same
 * last step with data stored in the queue. Text meshes may instead be copied into the dynamic
 * vertex buffer. The matrix variants change the device's view and world matrices around the draw
 * and put them back. Bad arguments of procedural draws are logged and the draw is skipped.
 */
#include "Runtime/Graphics/Drawing/DrawUtil.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

#include <climits>
#include <cstring>

namespace
{
const ProfilerInformation gDrawVBOMarker("Mesh.DrawVBO", kProfilerRender);
const ProfilerInformation gTextDynamicChunkMarker("TextRendering.RenderMeshWithDynamicChunk", kProfilerRender);
const ProfilerInformation gDrawProceduralMarker("Graphics.DrawProcedural", kProfilerRender);

// An error for a topology outside the primitive kinds (a script passes any integer).
bool CheckTopology(GfxPrimitiveType topology)
{
    // Relies on the primitive kinds being contiguous between these two ends.
    if (topology >= kPrimitiveTriangles && topology <= kPrimitivePoints)
        return true;
    ErrorString(Format("Graphics.DrawProcedural with unknown topology %d", static_cast<int>(topology)).c_str());
    return false;
}

// The text mesh's vertices and first sub-mesh copied into a dynamic-buffer chunk and drawn; an
// error when the mesh's layout is not the one-stream default layout of the mask.
void DrawTextMeshWithDynamicChunk(const ChannelAssigns& channels, const Mesh& mesh, uint32_t channelMask)
{
    ProfilerAutoSample sample(&gTextDynamicChunkMarker, mesh.GetInstanceID());
    const VertexData& vertices = mesh.GetVertexData();
    const int stride = static_cast<int>(GetSingleStreamVertexSize(channelMask, kDefaultChannelFormats));
    // The layout implied by the mask is built so that it can be compared byte for byte with the
    // mesh's own. The copy below moves raw vertices, and the declaration assumes the default
    // formats, so another layout would be read as garbage.
    VertexChannelsLayout expected;
    BuildSingleStreamChannelsLayout(channelMask, kDefaultChannelFormats, expected);
    const VertexChannelsLayout actual = vertices.GetChannelsLayout();
    const int vertexCount = static_cast<int>(vertices.GetVertexCount());
    // The sub-mesh count is tested here because the first sub-mesh is read right after.
    if (mesh.GetSubMeshCount() == 0 || vertices.GetDataPtr() == nullptr || std::memcmp(&expected, &actual, sizeof(expected)) != 0 ||
        static_cast<int>(vertices.GetStream(0).stride) != stride)
    {
        ErrorStringObject("Text mesh vertices are not laid out in the default formats of their channels", mesh.GetInstanceID());
        return;
    }
    const SubMesh& subMesh = mesh.GetSubMeshes()[0];
    const int indexCount = static_cast<int>(subMesh.indexCount);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // Without a chunk there is nowhere to copy to, so the text is not drawn in this call and
    // nothing is logged here.
    if (!vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    std::memcpy(chunk.vertexData, vertices.GetDataPtr() + vertices.GetStream(0).offset, static_cast<size_t>(vertexCount) * stride);
    // Indices are 16 bits wide and firstByte counts bytes, not indices: 6 indices copy 12 bytes.
    if (indexCount > 0)
        std::memcpy(chunk.indexData, mesh.GetIndexBuffer().data() + subMesh.firstByte, static_cast<size_t>(indexCount) * 2);
    // The chunk is filled before its release and drawn after it, with the counts actually written.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    VertexDeclaration* declaration = GetDefaultMeshVertexFormat(channelMask)->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    vbo.DrawChunk(chunk, channels, channelMask, declaration);
}

void DrawMeshWithMatrix(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int transformType, int subMesh,
                        const Matrix4x4f* cameraView)
{
    GfxDevice& device = GetGfxDevice();
    // Both matrices are state of the device that later draws depend on, so they are read before
    // anything is changed.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    if (cameraView != nullptr)
        device.SetViewMatrix(*cameraView);
    device.SetWorldMatrixAndType(matrix, transformType);
    // -1 stands for all sub-meshes and has to be handled here, because ClampSubMeshIndex further
    // down would turn it into the last one.
    if (subMesh == -1)
    {
        for (int s = 0; s < static_cast<int>(mesh.GetSubMeshCount()); ++s)
            DrawUtil::DrawMeshRaw(channels, mesh, s, 0);
    }
    else
        DrawUtil::DrawMeshRaw(channels, mesh, subMesh, 0);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
}

// Fills buffers for drawing mesh, with streams of additional taken in where given. False means
// there is nothing to draw with.
bool DrawUtil::GetDrawBuffers(Mesh& mesh, uint32_t sourceChannels, Mesh* additional, MeshBuffers& buffers)
{
    // uploads what changed first
    if (!mesh.GetMeshBuffers(buffers) || buffers.streamCount == 0)
    {
        // Clears what a partly successful call may have filled in, so the caller gets no stale
        // buffers.
        buffers = MeshBuffers();
        return false;
    }
    MeshBuffers extra;
    // The second mesh is optional: if its buffers cannot be had, the draw goes on without it. The
    // call also makes sure its data is uploaded, which is not needed again when it is the same
    // mesh.
    if (additional != nullptr && additional != &mesh && !additional->GetMeshBuffers(extra))
        additional = nullptr;
    MeshRenderingData data;
    data.Init(mesh, additional, 0, nullptr);
    const bool drawable = data.GetMeshBuffers(sourceChannels, buffers, false);
    // Pairs with Init and runs whether or not the buffers were usable.
    data.Release();
    return drawable;
}

int DrawUtil::ClampSubMeshIndex(const Mesh& mesh, int subMesh)
{
    const uint32_t count = static_cast<uint32_t>(mesh.GetSubMeshCount());
    if (count == 0)
        return -1;
    // The unsigned comparison catches negative indices as well. With 3 sub-meshes, 1 stays 1,
    // while 5 and -1 both become 2.
    return static_cast<uint32_t>(subMesh) < count ? subMesh : static_cast<int>(count - 1);
}

void DrawUtil::DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int subMesh, int instanceID, Mesh* additional)
{
    MeshBuffers buffers;
    if (GetDrawBuffers(mesh, channels.GetSourceMap(), additional, buffers))
        DrawMeshBuffersRaw(buffers, mesh, channels, subMesh, instanceID);
}

void DrawUtil::DrawMeshBuffersRaw(const MeshBuffers& buffers, Mesh& mesh, const ChannelAssigns& channels, int subMesh, int /*instanceID*/)
{
    ProfilerAutoSample sample(&gDrawVBOMarker, mesh.GetInstanceID());
    // A mesh without sub-meshes gives -1 and draws nothing.
    const int clamped = ClampSubMeshIndex(mesh, subMesh);
    if (clamped < 0)
        return;
    // With a hull or domain program bound quads stay patches and strips draw from their copy.
    const GfxDevice& device = GetGfxDevice();
    const bool tessellation = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(clamped, tessellation);
    // An empty range is dropped here and does not reach the device.
    if (range.vertexCount != 0)
        DrawMeshBuffersRanges(buffers, &range, 1, channels);
}

void DrawUtil::DrawMeshBuffersRanges(const MeshBuffers& buffers, const DrawBuffersRange* ranges, int rangeCount, const ChannelAssigns& channels)
{
    // Room for the largest number of streams; buffers.streamCount must not exceed it. Entries past
    // streamCount stay unused, as the count is passed along.
    VertexStreamSource streams[kMaxVertexStreams];
    for (int s = 0; s < buffers.streamCount; ++s)
    {
        streams[s].buffer = buffers.streams[s].buffer;
        streams[s].stride = buffers.streams[s].stride;
    }
    GetGfxDevice().DrawBuffers(buffers.indexBuffer, streams, buffers.streamCount, ranges, rangeCount, buffers.vertexDecl, channels);
}

// Null leaves the device's properties as they are; it does not clear those of an earlier draw.
void DrawUtil::SetCustomProperties(const SharedPropertySheet* properties)
{
    if (properties != nullptr)
        GetGfxDevice().SetShaderPropertiesCopied(properties->GetSheet());
}

bool DrawUtil::SameCustomProperties(const SharedPropertySheet* a, const SharedPropertySheet* b)
{
    // Covers the same sheet as well as two nulls. Different sheets are the same when their hashes
    // match, and a sheet never equals null.
    if (a == b)
        return true;
    return a != nullptr && b != nullptr && a->GetHash() == b->GetHash();
}

void DrawUtil::DrawMeshRawFromNodeQueue(RenderNodeQueue& queue, uint32_t nodeIndex, const ChannelAssigns& channels, int subsetIndex)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    // A negative offset marks a node that has no mesh data in the queue.
    if (node.customDataOffset < 0)
        return;
    // The data lies inside the queue's byte array, so the reference holds only as long as that
    // array is not resized.
    const MeshRenderingData& data = *reinterpret_cast<const MeshRenderingData*>(queue.m_NodeData.data() + node.customDataOffset);
    ProfilerAutoSample sample(&gDrawVBOMarker, data.value);
    // Kept in the queue and not on the stack, so it carries over from one node's draw to the next.
    // GetDrawBuffers gets it to fill, and the draw below takes buffers and range from it.
    MeshDrawReuse& reuse = queue.m_LastMeshDraw;
    if (!data.GetDrawBuffers(channels.GetSourceMap(), subsetIndex, reuse))
        return;
    // Set after the buffers are known to be usable, so a skipped node does not touch the device's
    // properties.
    SetCustomProperties(node.customProperties);
    DrawMeshBuffersRanges(reuse.buffers, &reuse.range, 1, channels);
}

// Releases the node's mesh data in place. It belongs after the node's last draw, since
// DrawMeshRawFromNodeQueue reads the same bytes.
void DrawUtil::CleanupDrawMeshRawFromNodeQueue(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    if (node.customDataOffset < 0)
        return;
    reinterpret_cast<MeshRenderingData*>(queue.m_NodeData.data() + node.customDataOffset)->Release();
}

// A caller's matrix may hold any transform and is passed with type 1; the overload below builds
// its matrix from position and rotation alone, so without scale, and passes 0.
void DrawUtil::DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh, const Matrix4x4f* cameraView)
{
    DrawMeshWithMatrix(channels, mesh, matrix, 1, subMesh, cameraView);
}

void DrawUtil::DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMesh,
                        const Matrix4x4f* cameraView)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshWithMatrix(channels, mesh, matrix, 0, subMesh, cameraView);
}

void DrawUtil::DrawTextMeshRaw(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask)
{
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    // These two renderers draw text from a copy in the dynamic buffer. The others draw the mesh's
    // own buffers, where channelMask plays no part. Both ways draw the first sub-mesh alone.
    if (renderer == kGfxRendererOpenGL || renderer == kGfxRendererD3D12)
        DrawTextMeshWithDynamicChunk(channels, mesh, channelMask);
    else
        DrawMeshRaw(channels, mesh, 0, 0);
}

void DrawUtil::DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // One instance needs no instancing support, so only counts above 1 are refused on such
    // devices.
    if (instanceCount > 1 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    if (!CheckTopology(topology))
        return;
    // Zero is allowed for both counts and passed on to the device; negative values, which a script
    // can send, stop here.
    if (vertexCount < 0 || instanceCount < 0)
    {
        ErrorString(Format("Graphics.DrawProcedural with a negative count (%d vertices, %d instances)", vertexCount, instanceCount).c_str());
        return;
    }
    ProfilerAutoSample sample(&gDrawProceduralMarker);
    GetGfxDevice().DrawNullGeometry(topology, vertexCount, instanceCount);
}

void DrawUtil::DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argumentsBuffer, uint32_t byteOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasInstancing || !caps.hasComputeShaders)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    // 0 is the id of no buffer.
    if (argumentsBuffer == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    if (!CheckTopology(topology))
        return;
    // The GPU reads four 32-bit counts from a 4-aligned offset (a negative script offset wraps
    // past the range).
    if (byteOffset % 4 != 0 || byteOffset > uint32_t(INT_MAX))
    {
        // A script offset of -4 arrives as 4294967292, which is a multiple of 4 but above INT_MAX,
        // so the range half of the condition catches it.
        ErrorString(Format("Graphics.DrawProceduralIndirect with arguments offset %u: not a multiple of 4 or out of range", byteOffset).c_str());
        return;
    }
    ProfilerAutoSample sample(&gDrawProceduralMarker);
    // The range check above keeps this conversion to int from changing the value.
    GetGfxDevice().DrawNullGeometryIndirect(topology, argumentsBuffer, static_cast<int>(byteOffset));
}
