/*
 * Draws a list of mesh entries in as few draws as it can, keeping their order. DrawRun takes the
 * entry at the front, grows a run of compatible neighbours behind it, and submits that run as
 * ranges of one shared index buffer (static) or as geometry transformed on the CPU into one stream
 * (dynamic). What no batch takes goes through a callback, which differs between plain mesh entries
 * and render nodes. On the main thread, dynamic geometry is looked up in and kept by a cache, so
 * unchanged batches need no new transform.
 */
#include "Runtime/Graphics/Meshes/MeshBatching.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/DynamicBatchCache.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
const ProfilerInformation gDrawStaticMarker("Batch.DrawStatic", kProfilerRender);
const ProfilerInformation gDrawDynamicMarker("Batch.DrawDynamic", kProfilerRender);

// Bits of transformType: the first keeps an entry out of dynamic runs, the second has its normals
// turned by the inverse transpose.
enum { kOddNegativeScale = 4, kNonUniformScale = 2 };
enum { kBlockChannels = 0x7C };         // colour and texture coordinates 0 to 3

int CountBits(uint32_t mask)
{
    return __builtin_popcount(mask);
}

// A copy of the entry's clamped sub-mesh (uploading a mesh rewrites its sub-mesh records); false
// when it has no mesh or the mesh no sub-mesh.
bool EntrySubMesh(const BatchInstance& entry, SubMesh& subMesh)
{
    if (entry.mesh == nullptr)
        return false;
    const int clamped = DrawUtil::ClampSubMeshIndex(*entry.mesh, entry.subMeshIndex);
    if (clamped < 0)
        return false;
    subMesh = entry.mesh->GetSubMeshes()[clamped];
    return true;
}

int BatchIndexCount(const SubMesh& subMesh)
{
    return static_cast<int>(subMesh.indexCount);
}

void DrawSingle(const BatchInstance& entry, const ChannelAssigns& channels)
{
    if (entry.mesh == nullptr)
        return;
    MeshBuffers buffers;
    if (!DrawUtil::GetDrawBuffers(*entry.mesh, channels.GetSourceMap(), entry.additionalStreams, buffers))
        return;
    GetGfxDevice().SetWorldMatrixAndType(entry.worldMatrix, entry.transformType);
    DrawUtil::DrawMeshBuffersRaw(buffers, *entry.mesh, channels, entry.subMeshIndex, entry.instanceID);
}

// The end of the static run that starts at first: entries of the same key whose sub-meshes share
// the topology, the index buffer and the channels, within the index limit.
int GrowStaticRun(const RenderMultipleMeshData& data, int first, const MeshBuffers& buffers, uint32_t sourceChannels, int topology)
{
    const BatchInstance& head = data.instances[first];
    // Only channels the pass reads are compared, so meshes that differ in an unread channel still
    // share a run.
    const uint32_t channels = head.mesh->GetAvailableChannels() & sourceChannels;
    SubMesh subMesh;
    EntrySubMesh(head, subMesh);
    // A strip is charged one index more for the head and three more for each later entry. Strips
    // of 10 and 8 indices count as 11 + 11 = 22 against the limit.
    int total = BatchIndexCount(subMesh) + (topology == kPrimitiveTriangleStrip ? 1 : 0);
    int end = first + 1;
    for (; end < data.count; ++end)
    {
        const BatchInstance& entry = data.instances[end];
        if (entry.staticBatchKey != head.staticBatchKey || !EntrySubMesh(entry, subMesh) || subMesh.topology != topology)
            break;
        MeshBuffers entryBuffers;
        // The whole run is drawn with the head's buffers, so an entry with another index buffer
        // would show the wrong geometry.
        if (!entry.mesh->GetMeshBuffers(entryBuffers) || entryBuffers.indexBuffer != buffers.indexBuffer ||
            (entry.mesh->GetAvailableChannels() & sourceChannels) != channels)
            break;
        const int added = BatchIndexCount(subMesh) + (topology == kPrimitiveTriangleStrip ? 3 : 0);
        if (total + added > kMaxStaticBatchIndices)
            break;
        total += added;
    }
    return end;
}

// Whether the entry may open a dynamic run.
bool QualifiesForDynamicRun(const BatchInstance& entry, const SubMesh& subMesh, uint32_t widened)
{
    // The batch reads vertices from the mesh alone and is given no base vertex, so an entry with
    // additional streams or a base vertex other than 0 has to be drawn by itself.
    return CanDynamicBatch(widened, static_cast<int>(subMesh.vertexCount), *entry.mesh) && (entry.transformType & kOddNegativeScale) == 0 &&
           BatchIndexCount(subMesh) + (subMesh.topology == kPrimitiveTriangleStrip ? 1 : 0) < kMaxDynamicBatchIndices &&
           subMesh.topology != kPrimitiveLineStrip && entry.additionalStreams == nullptr && subMesh.baseVertex == 0;
}

struct DynamicRun
{
    int end;
    int vertexTotal;
    // Includes the extra indices charged for strips, so it is an upper bound for sizing and not
    // the sum of the index counts.
    int indexTotal;
    // What the head's mesh has of the widened channels and bit 0; later members must have exactly
    // the same set.
    uint32_t meshChannels;
    ChannelFormatDimension formats[kShaderChannelCount];
};

// The head must have passed QualifiesForDynamicRun. The run ends at the first entry that does not
// fit instead of skipping it, which keeps the draw order.
DynamicRun GrowDynamicRun(const RenderMultipleMeshData& data, int first, const SubMesh& headSubMesh, uint32_t widened)
{
    const BatchInstance& head = data.instances[first];
    DynamicRun run;
    const int topology = headSubMesh.topology;
    run.meshChannels = (widened | 1u) & head.mesh->GetAvailableChannels();
    head.mesh->GetVertexData().GetChannelFormats(run.formats);
    run.vertexTotal = static_cast<int>(headSubMesh.vertexCount);
    run.indexTotal = BatchIndexCount(headSubMesh) + (topology == kPrimitiveTriangleStrip ? 1 : 0);
    run.end = first + 1;
    for (; run.end < data.count; ++run.end)
    {
        const BatchInstance& entry = data.instances[run.end];
        SubMesh subMesh;
        if ((entry.transformType & kOddNegativeScale) != 0 || !EntrySubMesh(entry, subMesh) || entry.staticBatchKey != 0 ||
            entry.additionalStreams != nullptr || subMesh.topology != topology || subMesh.baseVertex != 0)
            break;
        const int vertices = static_cast<int>(subMesh.vertexCount);
        const int indices = BatchIndexCount(subMesh) + (topology == kPrimitiveTriangleStrip ? 3 : 0);
        // Tested before the entry is added, so a run may reach a limit exactly but not pass it.
        if (!CanDynamicBatch(widened, vertices, *entry.mesh) || run.vertexTotal + vertices > kMaxDynamicBatchVertices ||
            run.indexTotal + indices > kMaxDynamicBatchIndices)
            break;
        MeshBuffers buffers;
        // One layout, built from the head's channels and formats, serves the whole batch, so a
        // mesh with others would be read wrongly.
        if (!entry.mesh->GetMeshBuffers(buffers) || buffers.indexBuffer == nullptr || !ChannelFormatsMatch(widened, run.formats, *entry.mesh) ||
            ((widened | 1u) & entry.mesh->GetAvailableChannels()) != run.meshChannels)
            break;
        run.vertexTotal += vertices;
        run.indexTotal += indices;
    }
    return run;
}
}

// Fills the gaps between the lowest and highest colour or texture coordinate channel read, so that
// the range can be handled as one unbroken run. Bits 2 and 4 (0x14) give the run 0x1C, which adds
// bit 3. The early return also keeps 0 away from the bit scans, whose result is undefined for it.
uint32_t WidenDynamicBatchChannels(uint32_t sourceChannels)
{
    const uint32_t block = sourceChannels & kBlockChannels;
    if (block == 0)
        return sourceChannels;
    const int lowest = __builtin_ctz(block);
    const int highest = 31 - __builtin_clz(block);
    const uint32_t run = ((1u << (highest + 1)) - 1) & ~((1u << lowest) - 1);
    return sourceChannels | run;
}

// The attribute limit multiplies vertices by the channels asked for, whether or not the mesh has
// them: 100 vertices with 4 channels count as 400. Positions must be at least three floats. A
// normal or tangent the mesh lacks (dimension 0) is accepted, because DrawDynamicBatch can ask for
// a default, but one that is present must be float and wide enough for the transform.
bool CanDynamicBatch(uint32_t channelMask, int vertexCount, const Mesh& mesh)
{
    if (!mesh.HasVertexData() || vertexCount > kMaxDynamicBatchMeshVertices ||
        vertexCount * CountBits(channelMask) > kMaxDynamicBatchMeshAttributes)
        return false;
    const VertexData& vertices = mesh.GetVertexData();
    const ChannelInfo& position = vertices.GetChannel(kShaderChannelVertex);
    if (position.format != kChannelFormatFloat || position.dimension < 3)
        return false;
    for (int channel : {int(kShaderChannelNormal), int(kShaderChannelTangent)})
    {
        const ChannelInfo& info = vertices.GetChannel(channel);
        const int needed = channel == kShaderChannelTangent ? 4 : 3;
        if ((channelMask & (1u << channel)) != 0 && info.dimension != 0 && (info.format != kChannelFormatFloat || info.dimension < needed))
            return false;
    }
    return true;
}

// Covers the colour and texture coordinates only; CanDynamicBatch deals with position, normal and
// tangent. Dimensions are compared too, so a three-float coordinate does not join a run of
// two-float ones.
bool ChannelFormatsMatch(uint32_t channelMask, const ChannelFormatDimension (&formats)[kShaderChannelCount], const Mesh& mesh)
{
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord3; ++channel)
    {
        if ((channelMask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& info = mesh.GetVertexData().GetChannel(channel);
        if (info.format != formats[channel].format || info.dimension != formats[channel].dimension)
            return false;
    }
    return true;
}

// Gathers the data pointer with the channel and stream descriptions. The result is of use only
// while the mesh's vertex data stays where it is.
VertexBufferData GetVertexBufferData(const VertexData& vertices)
{
    VertexBufferData data;
    data.buffer = vertices.GetDataPtr();
    for (int c = 0; c < kShaderChannelCount; ++c)
        data.channels[c] = vertices.GetChannel(c);
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        data.streamOffsets[s] = vertices.GetStream(s).offset;
        data.streamStrides[s] = vertices.GetStream(s).stride;
    }
    data.vertexCount = static_cast<int>(vertices.GetVertexCount());
    return data;
}

// Needs at least one instance, since the first one's matrix is set for the whole batch; the
// others' matrices are not looked at. An instance without a usable sub-mesh is left out, and if
// none remains nothing is drawn and the statistics get zeros.
bool DrawStaticBatch(Mesh& mesh, const MeshBuffers& buffers, const BatchInstance* instances, int count, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gDrawStaticMarker, mesh.GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndType(instances[0].worldMatrix, 0);
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(static_cast<size_t>(count));
    int primitives = 0;
    int vertices = 0;
    // With a hull or domain program bound quads stay patches and strips draw from their copy.
    const bool tessellation = device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
    for (int i = 0; i < count; ++i)
    {
        const int clamped = DrawUtil::ClampSubMeshIndex(mesh, instances[i].subMeshIndex);
        if (clamped < 0)
            continue;
        const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(clamped, tessellation);
        primitives += GetPrimitiveCount(static_cast<GfxPrimitiveType>(range.topology), static_cast<int>(range.indexCount));
        vertices += static_cast<int>(range.vertexCount);
        ranges.push_back(range);
    }
    if (!ranges.empty())
        DrawUtil::DrawMeshBuffersRanges(buffers, ranges.data(), static_cast<int>(ranges.size()), channels);
    device.AddStaticBatchStats(primitives, vertices, static_cast<int>(ranges.size()));
    return true;
}

namespace
{
// The flags of the entry's vertices: the batch's defaults, and normals by the inverse transpose
// for a non-uniform scale when the pass reads them.
uint32_t EntryTransformFlags(const BatchInstance& entry, uint32_t source, uint32_t flags)
{
    if ((entry.transformType & kNonUniformScale) != 0 && (source & (1u << kShaderChannelNormal)) != 0)
        flags |= kBatchNormalsInverseTranspose;
    return flags;
}

// Whether the entry gives the batch geometry: its sub-mesh with vertices and 16-bit indices.
bool BatchMemberIndices(const BatchInstance& entry, SubMesh& subMesh, const uint16_t*& indices)
{
    if (!EntrySubMesh(entry, subMesh) || subMesh.indexCount == 0 || subMesh.vertexCount == 0)
        return false;
    const dynamic_array<uint8_t>& indexBuffer = entry.mesh->GetIndexBuffer();
    // Indices take two bytes each, so 6 of them from byte 12 need a buffer of at least 24. A
    // sub-mesh that reaches past the end adds nothing to the batch.
    if (static_cast<size_t>(subMesh.firstByte) + subMesh.indexCount * 2u > indexBuffer.size())
        return false;
    indices = reinterpret_cast<const uint16_t*>(indexBuffer.data() + subMesh.firstByte);
    return true;
}

// Appends the entry's mesh to the batch; false when the batch refused it.
bool AddBatchMember(DynamicBatcher& batch, const BatchInstance& entry, uint32_t source, uint32_t flags)
{
    SubMesh subMesh;
    const uint16_t* indices = nullptr;
    // An entry without geometry is not a refusal, so it does not keep the batch out of the cache.
    if (!BatchMemberIndices(entry, subMesh, indices))
        return true;
    return batch.AddMesh(entry.worldMatrix, GetVertexBufferData(entry.mesh->GetVertexData()), static_cast<int>(subMesh.firstVertex),
                         static_cast<int>(subMesh.vertexCount), indices, static_cast<int>(subMesh.indexCount),
                         EntryTransformFlags(entry, source, flags));
}

// The batch's geometry as it was written for the same members in this or the last frame, else
// written now and kept (unless a member was refused, whose error then comes again next frame).
void AddCachedBatchGeometry(DynamicBatcher& batch, const BatchInstance* instances, int count, uint32_t source, uint32_t flags,
                            const DynamicBatchShape& shape, int vertexTotal, int indexTotal)
{
    DynamicBatchCache& cache = GetDynamicBatchCache();
    DynamicBatchScratch& scratch = cache.GetScratch();
    scratch.members.resize_uninitialized(static_cast<size_t>(count));
    // These records are what the cache compares: a change of mesh data, sub-mesh, flags or matrix
    // in any member asks for new geometry. They have to be filled in the order of the instances,
    // which is the order of writing.
    for (int i = 0; i < count; ++i)
    {
        const BatchInstance& entry = instances[i];
        DynamicBatchMember& member = scratch.members[i];
        member.geometry = entry.mesh != nullptr ? &entry.mesh->GetVertexData() : nullptr;
        member.subMeshIndex = entry.subMeshIndex;
        member.transformFlags = EntryTransformFlags(entry, source, flags);
        member.matrix = entry.worldMatrix;
    }
    const uint32_t frame = GetDynamicVBOFrame();
    if (const DynamicBatchGeometry* kept = cache.Find(shape, scratch.members.data(), count, frame))
    {
        batch.AddWritten(kept->vertices.data(), kept->vertexCount, kept->indices.data(), kept->indexCount, kept->meshCount);
        return;
    }

    DynamicBatchGeometry& geometry = scratch.geometry;
    const GfxPrimitiveType topology = static_cast<GfxPrimitiveType>(shape.topology);
    // A quad of 4 indices becomes two triangles of 6, so 8 quad indices need room for 12.
    const int maxIndices = topology == kPrimitiveQuads ? indexTotal / 4 * 6 : indexTotal;
    geometry.vertices.resize_uninitialized(static_cast<size_t>(vertexTotal) * static_cast<size_t>(shape.stride));
    geometry.indices.resize_uninitialized(static_cast<size_t>(maxIndices));
    DynamicBatcher writer(GetGfxDevice());
    if (!writer.BeginWrite(shape.layout, shape.stride, vertexTotal, indexTotal, topology, geometry.vertices.data(), geometry.indices.data()))
        return;
    bool complete = true;
    scratch.meshes.resize_uninitialized(0);
    for (int i = 0; i < count; ++i)
    {
        // The call stands before the && so that the remaining members are still added after one
        // was refused.
        complete = AddBatchMember(writer, instances[i], source, flags) && complete;
        // A reference is taken for each entry with a mesh, even one that added no geometry. It
        // ends in the release loop below or goes to the cache with Keep.
        if (instances[i].mesh != nullptr)
            scratch.meshes.push_back(instances[i].mesh->AcquireSharedMeshData());
    }
    geometry.vertexCount = writer.GetVertexCount();
    geometry.indexCount = writer.GetIndexCount();
    geometry.meshCount = writer.GetMeshCount();
    writer.End(0);
    // The batch gets what was written even when a member was refused; only keeping it depends on
    // complete.
    batch.AddWritten(geometry.vertices.data(), geometry.vertexCount, geometry.indices.data(), geometry.indexCount, geometry.meshCount);
    if (!complete)
    {
        for (SharedMeshData* mesh : scratch.meshes)
            mesh->Release();
        return;
    }
    // The arrays were sized by upper bounds, so they are cut to what was written before the cache
    // takes them. scratch.members must still hold this batch's records here, since they become the
    // key.
    geometry.vertices.resize_uninitialized(static_cast<size_t>(geometry.vertexCount) * static_cast<size_t>(shape.stride));
    geometry.indices.resize_uninitialized(static_cast<size_t>(geometry.indexCount));
    cache.Keep(shape, scratch.members.data(), count, scratch.meshes.data(), static_cast<int>(scratch.meshes.size()), geometry, frame);
}
}

// Returns false only for fewer than two instances, which leaves the drawing to the caller. The
// totals must cover all instances, because they size the buffers.
bool DrawDynamicBatch(const BatchInstance* instances, int count, int vertexTotal, int indexTotal, const ChannelAssigns& channels,
                      uint32_t meshChannels, const ChannelFormatDimension (&formats)[kShaderChannelCount], GfxPrimitiveType topology)
{
    if (count < 2)
        return false;
    ProfilerAutoSample sample(&gDrawDynamicMarker);
    const uint32_t source = channels.GetSourceMap();
    // Channels that the pass reads and the platform requires but the meshes lack. With source
    // 0x0B, required 0x0F and mesh channels 0x09, bit 1 remains.
    const uint32_t defaults = source & GetGraphicsCaps().requiredShaderChannels & ~meshChannels;
    uint32_t flags = 0;
    if (defaults & (1u << kShaderChannelNormal))
        flags |= kBatchDefaultNormal;
    if (defaults & (1u << kShaderChannelColor))
        flags |= kBatchDefaultColor;
    if (defaults & (1u << kShaderChannelTexCoord0))
        flags |= kBatchDefaultTexCoord0;
    if (defaults & (1u << kShaderChannelTangent))
        flags |= kBatchDefaultTangent;
    // Only the four channels with a default flag enter the layout; another missing channel gets no
    // space in the stream.
    const uint32_t defaultChannels = defaults & ((1u << kShaderChannelNormal) | (1u << kShaderChannelColor) |
                                                 (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTangent));

    VertexChannelsLayout layout;
    const int stride = static_cast<int>(BuildSingleStreamChannelsLayout(meshChannels, formats, defaultChannels, kDefaultChannelFormats, layout));
    VertexDeclaration* declaration = GetMeshVertexFormatCache().GetMeshVertexFormat(layout)->GetVertexDeclaration(source, nullptr);
    DynamicBatcher batch(GetGfxDevice());
    // True here tells the caller the run is dealt with, so its entries are not drawn singly
    // either.
    if (!batch.Begin(channels, layout, stride, declaration, vertexTotal, indexTotal, topology))
        return true;
    // The cache and its scratch arrays are shared and used without a lock here, so other threads
    // write straight into the batch.
    if (Thread::CurrentThreadIsMainThread())
        AddCachedBatchGeometry(batch, instances, count, source, flags, DynamicBatchShape{layout, stride, topology}, vertexTotal, indexTotal);
    else
    {
        for (int i = 0; i < count; ++i)
            AddBatchMember(batch, instances[i], source, flags);
    }
    batch.End(0);
    return true;
}

namespace
{
// Draws one entry of a run that no batch took.
typedef void (*DrawSingleEntry)(const RenderMultipleMeshData& data, int entry, const ChannelAssigns& channels, void* context);

void DrawSingleMeshEntry(const RenderMultipleMeshData& data, int entry, const ChannelAssigns& channels, void*)
{
    DrawSingle(data.instances[entry], channels);
}

// Each round deals with the entries from first up to end and then moves first to end, so it always
// advances by at least one. A static key rules out dynamic batching for its entry. A run that
// reaches neither batch, or that DrawDynamicBatch hands back because it holds one entry, falls
// through to the loop that draws its entries singly.
void DrawRun(const RenderMultipleMeshData& data, const ChannelAssigns& channels, DrawSingleEntry drawSingle, void* context)
{
    const uint32_t source = channels.GetSourceMap();
    const uint32_t widened = WidenDynamicBatchChannels(source);
    int first = 0;
    while (first < data.count)
    {
        const BatchInstance& head = data.instances[first];
        MeshBuffers buffers;
        SubMesh subMesh;
        if (head.mesh == nullptr || !DrawUtil::GetDrawBuffers(*head.mesh, source, nullptr, buffers) || !EntrySubMesh(head, subMesh))
        {
            ++first;
            continue;
        }
        int end = first + 1;
        if (head.staticBatchKey != 0)
        {
            end = GrowStaticRun(data, first, buffers, source, subMesh.topology);
            // Without an index buffer the run cannot be drawn as ranges, so its entries go one by
            // one below.
            if (buffers.indexBuffer != nullptr)
            {
                DrawStaticBatch(*head.mesh, buffers, data.instances + first, end - first, channels);
                first = end;
                continue;
            }
        }
        else if (buffers.indexBuffer != nullptr && data.allowDynamicBatching && QualifiesForDynamicRun(head, subMesh, widened))
        {
            const DynamicRun run = GrowDynamicRun(data, first, subMesh, widened);
            end = run.end;
            // With no vertices or no indices in the whole run there is nothing to draw, and its
            // entries are passed over.
            if (run.vertexTotal == 0 || run.indexTotal == 0)
            {
                first = end;
                continue;
            }
            if (DrawDynamicBatch(data.instances + first, end - first, run.vertexTotal, run.indexTotal, channels, run.meshChannels, run.formats,
                                 static_cast<GfxPrimitiveType>(subMesh.topology)))
            {
                first = end;
                continue;
            }
        }
        for (int i = first; i < end; ++i)
            drawSingle(data, i, channels, context);
        first = end;
    }
}

// A node of the run drawn by itself through its own draw, as a batch renderer draws it alone.
struct NodeRunContext
{
    RenderNodeQueue& queue;
    const RenderNodeRun& run;
};

// entry indexes the run's node and subset arrays, so the instances must stand in the same order as
// the run. Matrices and custom properties are set anew because a batch or node drawn before may
// have left others. A render callback takes precedence over the renderer.
void DrawSingleNode(const RenderMultipleMeshData&, int entry, const ChannelAssigns& channels, void* context)
{
    NodeRunContext& nodes = *static_cast<NodeRunContext*>(context);
    const uint32_t nodeIndex = nodes.run.nodeIndices[entry];
    const RenderNode& node = nodes.queue.GetNode(nodeIndex);
    GetGfxDevice().SetWorldMatrices(node.worldMatrix, node.worldToObject, node.transformType);
    DrawUtil::SetCustomProperties(node.customProperties);
    if (node.renderCallback != nullptr)
        node.renderCallback(nodes.queue, nodeIndex, channels, nodes.run.subsetIndices[entry]);
    else if (node.renderer != nullptr)
        node.renderer->Render(nodes.run.subsetIndices[entry], channels);
}
}

void RenderMultipleMeshes(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    DrawRun(data, channels, DrawSingleMeshEntry, nullptr);
}

// Translates the nodes into batch instances, one for each in the same order, so that
// DrawSingleNode can find the node again by its position.
void RenderMultipleMeshNodes(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels)
{
    if (run.count <= 0)
        return;
    dynamic_array<BatchInstance> instances(static_cast<size_t>(run.count), kMemTempAlloc);
    for (int i = 0; i < run.count; ++i)
    {
        const RenderNode& node = queue.GetNode(run.nodeIndices[i]);
        BatchInstance& entry = instances[i];
        entry.worldMatrix = node.worldMatrix;
        entry.transformType = node.transformType;
        entry.subMeshIndex = run.subsetIndices[i];
        entry.staticBatchKey = node.staticBatchIndex;
        if (node.rendererType == kRendererMesh && node.renderer != nullptr)
        {
            entry.mesh = node.renderer->GetBatchMesh();
            entry.additionalStreams = node.renderer->GetBatchAdditionalStreams();
        }
    }
    // the run shares the first node's sheet: the loops end a run where the sheets differ
    DrawUtil::SetCustomProperties(queue.GetNode(run.nodeIndices[0]).customProperties);
    RenderMultipleMeshData data;
    data.instances = instances.data();
    data.count = run.count;
    data.allowDynamicBatching = run.dynamicBatching;
    NodeRunContext context = {queue, run};
    DrawRun(data, channels, DrawSingleNode, &context);
}
