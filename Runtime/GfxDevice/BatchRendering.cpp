/*
 * Gathers small meshes into one vertex and index range and draws them with a single call. Begin
 * takes a chunk from the device's dynamic vertex buffer, while BeginWrite uses the caller's
 * memory; both go through Reset. Each added mesh is checked, its indices are renumbered and its
 * vertices transformed at the write pointers, which then move on together with the counts. End
 * must come last: it releases the chunk with the final counts and draws it, or merely closes a
 * batch in memory.
 */
#include "Runtime/GfxDevice/BatchRendering.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Profiler/TimeHelper.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstring>

namespace
{
enum { kChannelCount = VertexChannelsLayout::kChannelCount };
// These numbers index the channels arrays of both the layout and the source; channel 0 is treated
// as the position.
enum { kNormal = 1, kColor = 2, kTexCoord0 = 3, kTangent = 7 };

bool IsPresent(const ChannelInfo& channel)
{
    return channel.dimension != 0;
}

// The flag that writes the channel's default, 0 for a channel without one.
uint32_t DefaultFlagOf(int channel)
{
    switch (channel)
    {
        case kNormal: return kBatchDefaultNormal;
        case kColor: return kBatchDefaultColor;
        case kTexCoord0: return kBatchDefaultTexCoord0;
        case kTangent: return kBatchDefaultTangent;
    }
    return 0;
}

// Bytes of each channel of a layout that packs its channels in channel order into one stream of
// stride bytes: up to the next present channel, the last one up to the stride.
void GetPackedChannelSizes(const VertexChannelsLayout& layout, int stride, int sizes[kChannelCount])
{
    // Walks backwards so that the start of one channel is the end of the one before. Offsets 0, 12
    // and 24 with stride 28 give sizes 12, 12 and 4. Offsets must therefore rise with the channel
    // number, and any padding counts towards the channel before it.
    int end = stride;
    for (int c = kChannelCount - 1; c >= 0; --c)
    {
        sizes[c] = 0;
        if (!IsPresent(layout.channels[c]))
            continue;
        sizes[c] = end - layout.channels[c].offset;
        end = layout.channels[c].offset;
    }
}

void WriteDefault(int channel, uint8_t* out, int size)
{
    // Zeros are already the texture coordinate default and the zero parts of the others. A normal
    // under 12 bytes or a tangent under 16 has no room for its float components and stays zero.
    std::memset(out, 0, static_cast<size_t>(size));
    if (channel == kColor)
        std::memset(out, 0xFF, static_cast<size_t>(size));
    else if (channel == kNormal && size >= 12)
    {
        const float up = 1.0f;
        std::memcpy(out + 8, &up, sizeof(up));
    }
    else if (channel == kTangent && size >= 16)
    {
        const float one = 1.0f;
        std::memcpy(out, &one, sizeof(one));
        std::memcpy(out + 12, &one, sizeof(one));
    }
}

Vector3f ReadVector3(const uint8_t* p)
{
    // Goes through memcpy because a vertex's bytes need not be aligned for float access.
    float v[3];
    std::memcpy(v, p, sizeof(v));
    return Vector3f(v[0], v[1], v[2]);
}

void WriteVector3(uint8_t* p, const Vector3f& v)
{
    const float values[3] = {v.x, v.y, v.z};
    std::memcpy(p, values, sizeof(values));
}

// Position, normal and tangent are transformed as floats: three for the first two, four for the
// tangent (w copied); in other formats they are copied.
bool IsTransformable(int channel, const ChannelInfo& info)
{
    const int needed = channel == kTangent ? 4 : 3;
    return info.format == 0 && info.dimension >= needed;
}
}

int CopyBatchIndices(uint16_t* dst, const uint16_t* src, int count, int firstVertex, int baseVertex, bool strip)
{
    if (count <= 0)
        return 0;
    int written = 0;
    // With firstVertex 10, baseVertex 4 and a 3 before dst, the strip 10, 11, 12 is written as 3,
    // 4, 4, 5, 6, 6: two joining indices, the three renumbered by -6, and the last one repeated.
    const int offset = baseVertex - firstVertex;
    if (strip && baseVertex != 0)
    {
        // Reads the index just before dst, so a strip with a nonzero baseVertex needs at least one
        // index already written there.
        dst[0] = dst[-1];
        dst[1] = static_cast<uint16_t>(src[0] + offset);
        written = 2;
    }
    for (int i = 0; i < count; ++i)
        dst[written++] = static_cast<uint16_t>(src[i] + offset);
    // The join adds two indices and this one rounds odd strips up, so each strip adds an even
    // number and the next one starts at an even position, where its winding is unchanged.
    if (strip && (count & 1) != 0)
    {
        dst[written] = dst[written - 1];
        ++written;
    }
    return written;
}

int TransformBatchVertices(void* dst, const Matrix4x4f& matrix, const VertexBufferData& source, int firstVertex, int vertexCount,
                           const VertexChannelsLayout& layout, int stride, uint32_t transformFlags)
{
    int sizes[kChannelCount];
    GetPackedChannelSizes(layout, stride, sizes);
    Matrix3x3f normalMatrix(matrix);
    if ((transformFlags & kBatchNormalsInverseTranspose) != 0)
        normalMatrix.InvertTranspose();

    // what each channel of the layout is made of: 0 zeros, 1 default, 2 transformed, 3 copied
    enum { kZero, kDefault, kTransform, kCopy };
    // The choice for each channel is made once, before the vertex loop, since it depends only on
    // the layouts and flags and holds for every vertex.
    int how[kChannelCount];
    const uint8_t* from[kChannelCount];
    uint32_t fromStride[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c)
    {
        from[c] = nullptr;
        fromStride[c] = 0;
        const ChannelInfo& info = source.channels[c];
        if (sizes[c] == 0)
            how[c] = kZero;
        else if ((transformFlags & DefaultFlagOf(c)) != 0)
            how[c] = kDefault;
        else if (!IsPresent(info) || source.buffer == nullptr || info.stream >= VertexBufferData::kStreamCount ||
                 info.format != layout.channels[c].format || info.dimension != layout.channels[c].dimension)
            how[c] = kZero;             // nothing to read, or not in the layout's format
        else
        {
            how[c] = (c == 0 || c == kNormal || c == kTangent) && IsTransformable(c, info) ? kTransform : kCopy;
            fromStride[c] = source.streamStrides[info.stream];
            // Address of the channel in the first vertex wanted: stream offset 100, channel offset
            // 12, firstVertex 2 and stride 32 give byte 176 of the buffer.
            from[c] = source.buffer + source.streamOffsets[info.stream] + info.offset +
                      static_cast<size_t>(firstVertex) * fromStride[c];
        }
    }

    uint8_t* out = static_cast<uint8_t*>(dst);
    for (int v = 0; v < vertexCount; ++v, out += stride)
    {
        for (int c = 0; c < kChannelCount; ++c)
        {
            if (sizes[c] == 0)
                continue;
            uint8_t* target = out + layout.channels[c].offset;
            const uint8_t* input = from[c] != nullptr ? from[c] + static_cast<size_t>(v) * fromStride[c] : nullptr;
            switch (how[c])
            {
                case kZero:
                    std::memset(target, 0, static_cast<size_t>(sizes[c]));
                    break;
                case kDefault:
                    WriteDefault(c, target, sizes[c]);
                    break;
                case kCopy:
                    std::memcpy(target, input, static_cast<size_t>(sizes[c]));
                    break;
                case kTransform:
                    // The whole channel is copied first and then its first three floats are
                    // replaced, which keeps what lies behind them, such as the tangent's w.
                    std::memcpy(target, input, static_cast<size_t>(sizes[c]));
                    if (c == 0)
                        WriteVector3(target, matrix.MultiplyPoint3(ReadVector3(input)));
                    else if (c == kNormal)
                        WriteVector3(target, normalMatrix.MultiplyVector3(ReadVector3(input)));
                    else
                        WriteVector3(target, matrix.MultiplyVector3(ReadVector3(input)));
                    break;
            }
        }
    }
    return vertexCount;
}

DynamicBatcher::~DynamicBatcher()
{
    // An open batch is still drawn here, with transform type 0; one in memory is just closed.
    if (m_Active)
        End(0);
}

bool DynamicBatcher::Reset(const VertexChannelsLayout& layout, int stride, int maxVertices, int maxIndices, GfxPrimitiveType topology)
{
    m_Active = false;
    m_IntoMemory = false;
    m_StartTime = GetHighResolutionTicks();
    m_Layout = layout;
    m_ChannelMask = 0;
    // Bit c stands for channel c, so channels 0, 1 and 3 give the mask 11. The draw in End passes
    // it on, and the check below requires bit 0, the position.
    for (int c = 0; c < kChannelCount; ++c)
    {
        if (IsPresent(layout.channels[c]))
            m_ChannelMask |= 1u << c;
    }
    m_Stride = stride;
    m_MaxVertices = maxVertices;
    // Rounds down to whole quads: room for 10 indices is 2 quads, or 12 triangle indices.
    m_MaxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    m_Topology = topology;
    m_VertexCount = m_IndexCount = m_MeshCount = 0;
    m_Chunk = DynamicVBOChunkHandle();
    m_VertexWrite = nullptr;
    m_IndexWrite = nullptr;
    return stride > 0 && maxVertices > 0 && maxVertices <= kMaxDynamicBatchVertices && m_MaxIndices >= 0 && (m_ChannelMask & 1u) != 0;
}

bool DynamicBatcher::BeginWrite(const VertexChannelsLayout& layout, int stride, int maxVertices, int maxIndices, GfxPrimitiveType topology,
                                uint8_t* vertices, uint16_t* indices)
{
    // Reset runs first, so a failed call leaves an inactive batch with zero counts. The index
    // pointer may be null only when no index room is asked for.
    if (!Reset(layout, stride, maxVertices, maxIndices, topology) || vertices == nullptr || (m_MaxIndices > 0 && indices == nullptr))
        return false;
    m_IntoMemory = true;
    m_Active = true;
    m_VertexWrite = vertices;
    m_IndexWrite = indices;
    return true;
}

bool DynamicBatcher::Begin(const ChannelAssigns& channels, const VertexChannelsLayout& layout, int stride, VertexDeclaration* declaration,
                           int maxVertices, int maxIndices, GfxPrimitiveType topology)
{
    const bool usable = Reset(layout, stride, maxVertices, maxIndices, topology);
    m_Channels = channels;
    m_Declaration = declaration;
    if (!usable)
        return false;

    // AddMesh splits quads before writing, so the chunk is requested for triangles.
    const GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    m_Active = m_Device.GetDynamicVBO().GetChunk(stride, maxVertices, m_MaxIndices, chunkTopology, m_Chunk);
    m_VertexWrite = static_cast<uint8_t*>(m_Chunk.vertexData);
    m_IndexWrite = m_Chunk.indexData;
    // A chunk without usable memory is given back with zero counts, and the batch stays inactive.
    if (m_Active && (m_VertexWrite == nullptr || (m_MaxIndices > 0 && m_IndexWrite == nullptr)))
    {
        m_Device.GetDynamicVBO().ReleaseChunk(m_Chunk, 0, 0);
        m_Active = false;
    }
    return m_Active;
}

bool DynamicBatcher::AddMesh(const Matrix4x4f& matrix, const VertexBufferData& source, int firstVertex, int vertexCount,
                             const uint16_t* indices, int indexCount, uint32_t transformFlags)
{
    if (!m_Active)
        return false;
    // All checks come before the first write, so a refused mesh leaves the batch as it was. The
    // sum is made in 64 bits because two large ints could overflow.
    if (firstVertex < 0 || vertexCount <= 0 || indexCount <= 0 || indices == nullptr || source.buffer == nullptr ||
        static_cast<int64_t>(firstVertex) + vertexCount > source.vertexCount)
    {
        ErrorString("Dynamic batch: a mesh's vertex range lies outside its vertex data");
        return false;
    }
    // An index outside the range would, once renumbered, point at another mesh's vertices or past
    // the batch.
    for (int i = 0; i < indexCount; ++i)
    {
        if (indices[i] < firstVertex || indices[i] >= firstVertex + vertexCount)
        {
            ErrorString("Dynamic batch: a mesh's index lies outside its vertex range");
            return false;
        }
    }
    // every mesh added has indices and vertices, so the batch has indices exactly when it has vertices
    const bool strip = m_Topology == kPrimitiveTriangleStrip;
    const bool quads = m_Topology == kPrimitiveQuads;
    const int copied = quads ? indexCount / 4 * 6 : indexCount;
    // Must match what CopyBatchIndices will write: a strip of 5 behind existing indices needs 5 +
    // 2 + 1 = 8.
    const int needed = copied + (strip ? (m_IndexCount > 0 ? 2 : 0) + (indexCount & 1) : 0);
    if (m_VertexCount + vertexCount > m_MaxVertices || m_IndexCount + needed > m_MaxIndices)
    {
        ErrorString("Dynamic batch: a mesh does not fit the batch's chunk");
        return false;
    }

    int written = 0;
    if (quads)
    {
        dynamic_array<uint16_t> triangles(static_cast<size_t>(copied), kMemTempAlloc);
        for (int q = 0; q < indexCount / 4; ++q)
        {
            const uint16_t* quad = indices + q * 4;
            // Both halves share the diagonal from corner 0 to corner 2 and keep the quad's
            // winding. Up to three indices beyond the last whole quad are dropped.
            const uint16_t split[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
            std::memcpy(triangles.data() + q * 6, split, sizeof(split));
        }
        written = CopyBatchIndices(m_IndexWrite, triangles.data(), copied, firstVertex, m_VertexCount, false);
    }
    else
        written = CopyBatchIndices(m_IndexWrite, indices, indexCount, firstVertex, m_VertexCount, strip);
    // The vertex count is raised only after both copies, because until then it is the number of
    // this mesh's first vertex in the batch.
    TransformBatchVertices(m_VertexWrite, matrix, source, firstVertex, vertexCount, m_Layout, m_Stride, transformFlags);
    m_IndexCount += written;
    m_IndexWrite += written;
    m_VertexWrite += static_cast<size_t>(vertexCount) * m_Stride;
    m_VertexCount += vertexCount;
    ++m_MeshCount;
    return true;
}

bool DynamicBatcher::AddWritten(const uint8_t* vertices, int vertexCount, const uint16_t* indices, int indexCount, int meshCount)
{
    // Unlike AddMesh, a refusal here logs no error; the caller has only the return value to go by.
    if (!m_Active || vertexCount < 0 || indexCount < 0 || m_VertexCount + vertexCount > m_MaxVertices || m_IndexCount + indexCount > m_MaxIndices)
        return false;
    std::memcpy(m_VertexWrite, vertices, static_cast<size_t>(vertexCount) * m_Stride);
    // Without indices the copy is skipped, so the pointer is not used then.
    if (indexCount > 0)
        std::memcpy(m_IndexWrite, indices, static_cast<size_t>(indexCount) * sizeof(uint16_t));
    m_VertexWrite += static_cast<size_t>(vertexCount) * m_Stride;
    m_IndexWrite += indexCount;
    m_VertexCount += vertexCount;
    m_IndexCount += indexCount;
    m_MeshCount += meshCount;
    return true;
}

void DynamicBatcher::End(int transformType)
{
    if (!m_Active)
        return;
    // Cleared before anything else, so a second End or the destructor does not draw the batch
    // again.
    m_Active = false;
    if (m_IntoMemory)
        return;
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    // The chunk is released with the counts really written, which may be below the room requested,
    // and only then drawn.
    vbo.ReleaseChunk(m_Chunk, m_VertexCount, m_IndexCount);
    // The vertices already carry their meshes' matrices, so another world matrix would move them
    // twice.
    m_Device.SetWorldMatrixAndType(Matrix4x4f::identity, transformType);
    vbo.DrawChunk(m_Chunk, m_Channels, m_ChannelMask, m_Declaration);
    m_Chunk = DynamicVBOChunkHandle();
    // Covers the time since Reset, including the copying done by the caller's AddMesh calls and
    // the draw itself.
    const uint64_t elapsed = GetHighResolutionTicks() - m_StartTime;

    // a quad batch holds triangles by now
    const GfxPrimitiveType drawn = m_Topology == kPrimitiveQuads ? kPrimitiveTriangles : m_Topology;
    const int primitives = GetPrimitiveCount(drawn, m_IndexCount);
    GfxDeviceStats& stats = m_Device.GetFrameStats();
    if (stats.recording)
        stats.dynamicBatchingTime += static_cast<int64_t>(elapsed);
    m_Device.AddDynamicBatchStats(primitives, m_VertexCount, m_MeshCount);
}
