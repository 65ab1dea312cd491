// A terrain renderer's patch geometry on the device: each drawn patch's vertex buffer (positions,
// normals that read across terrain borders, texture coordinates), the free list that recycles
// them, one index buffer per edge mask, and the one-frame renderers that draw the patches.

#include "Runtime/Terrain/TerrainRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Graphics/Meshes/MeshRenderingData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kPatchSide = Heightmap::kPatchSamples;
}

// A coordinate just outside this heightmap is moved into the linked terrain on that side. x is
// settled before z, and each step continues from the terrain reached so far, so a corner sample is
// found through the left or right neighbour and then that one's top or bottom. Where no neighbour
// with data is linked, the coordinate goes to GetSample as it came.
float Heightmap::GetHeightRespectingNeighbors(int x, int z, const TerrainRenderer* renderer) const
{
    const Heightmap* heightmap = this;
    // Moves on to the terrain at that side, changing both renderer and heightmap, or returns false
    // and leaves both alone.
    const auto step = [&](TerrainRenderer::Side side) {
        const TerrainRenderer* next = renderer != nullptr ? renderer->GetNeighbor(side) : nullptr;
        if (next == nullptr || next->GetTerrainData() == nullptr)
            return false;
        renderer = next;
        heightmap = &next->GetTerrainData()->GetHeightmap();
        return true;
    };
    // Neighbouring heightmaps share their border samples.
    if (x < 0 && step(TerrainRenderer::kLeft))
        x += heightmap->GetWidth() - 1;
    // One sample past the edge is the neighbour's second column, because the first one repeats our
    // last. With a width of 33, x = 33 becomes 1, and on the left x = -1 becomes 31.
    if (x >= heightmap->GetWidth())
    {
        // Taken before the step, which switches heightmap to the neighbour; the shift has to use
        // the width of the terrain being left.
        const int width = heightmap->GetWidth();
        if (step(TerrainRenderer::kRight))
            x += 1 - width;
    }
    if (z < 0 && step(TerrainRenderer::kBottom))
        z += heightmap->GetHeight() - 1;
    if (z >= heightmap->GetHeight())
    {
        const int height = heightmap->GetHeight();
        if (step(TerrainRenderer::kTop))
            z += 1 - height;
    }
    return float(heightmap->GetSample(x, z)) * float(double(heightmap->GetScale().y) / double(kMaxHeight));
}

namespace
{
// The Sobel normal from the heights around a point, H(dx, dz) in world units; the filter's terms
// paired by their difference across the point, exact where the heights agree.
template<class Heights>
Vector3f SobelNormal(const Heights& H, float scaleX, float scaleZ)
{
    // The weights 1, 2, 1 add up to 4 and the heights lie two samples apart, so dX is eight times
    // the slope along x.
    const float dX = ((H(1, -1) - H(-1, -1)) + 2.0f * (H(1, 0) - H(-1, 0)) + (H(1, 1) - H(-1, 1))) / scaleX;
    const float dZ = ((H(-1, 1) - H(-1, -1)) + 2.0f * (H(0, 1) - H(0, -1)) + (H(1, 1) - H(1, -1))) / scaleZ;
    // The slopes carry a factor of 8, so the upward part is 8 as well and its square is 64. A
    // slope of 1 along x gives dX = 8, a length of about 11.31 and the normal (-0.707, 0.707, 0).
    // The length is at least 8, so the division never meets zero.
    const float length = std::sqrt(dX * dX + 64.0f + dZ * dZ);
    return Vector3f(-dX / length, 8.0f / length, -dZ / length);
}
}

// The neighbours sampled are one heightmap sample away whatever the patch level, so a point keeps
// its normal when its patch changes level.
Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int z, const TerrainRenderer* renderer) const
{
    return SobelNormal([&](int dx, int dz) { return GetHeightRespectingNeighbors(x + dx, z + dz, renderer); }, m_Scale.x, m_Scale.z);
}

// Writes kPatchSide * kPatchSide vertices, with x in the outer loop and z in the inner one. The
// caller provides room for that many strides, and the stride must hold at least eight floats.
void Heightmap::FillPatchVertices(int x, int y, int level, const TerrainRenderer* renderer, uint8_t* vertices, int stride) const
{
    // Samples between two vertices: level 0 uses every sample, level 2 every fourth one.
    const int s = 1 << level;
    const float toHeight = m_Scale.y / kMaxHeight;
    // The same division in double as in GetHeightRespectingNeighbors, so normals inside the grid
    // and on its border come from equally scaled heights.
    const float factor = float(double(m_Scale.y) / double(kMaxHeight));
    // The texture coordinates span the whole terrain, not the patch: the last sample, m_Width - 1,
    // lands on 1.
    const float toU = 1.0f / float(m_Width - 1), toV = 1.0f / float(m_Height - 1);
    const int16_t* samples = m_Heights.data();
    const size_t column = size_t(m_Height);
    for (int i = 0; i < kPatchSide; ++i)
        for (int j = 0; j < kPatchSide; ++j)
        {
            // Patches start 16 steps apart. At level 2, patch 1 begins at sample (16 * 1 + 0) * 4
            // = 64.
            const int sx = (16 * x + i) * s, sz = (16 * y + j) * s;
            uint8_t* vertex = vertices + size_t(kPatchSide * i + j) * size_t(stride);
            // Inside the grid the neighbourhood is read straight from the samples.
            const bool inside = sx > 0 && sz > 0 && sx < m_Width - 1 && sz < m_Height - 1;
            Vector3f n;
            float height;
            if (inside)
            {
                // Samples are stored column by column: z moves by one element and x by a whole
                // m_Height.
                const int16_t* at = samples + size_t(sx) * column + size_t(sz);
                n = SobelNormal([&](int dx, int dz) { return float(at[ptrdiff_t(dx) * ptrdiff_t(column) + dz]) * factor; }, m_Scale.x,
                                m_Scale.z);
                height = float(*at) * toHeight;
            }
            else
            {
                n = CalculateNormalSobelRespectingNeighbors(sx, sz, renderer);
                height = float(GetSample(sx, sz)) * toHeight;
            }
            // Position, normal and texture coordinate lie side by side.
            const float values[8] = {float(sx) * m_Scale.x, height, float(sz) * m_Scale.z, n.x, n.y, n.z, float(sx) * toU, float(sz) * toV};
            std::memcpy(vertex, values, sizeof(values));
        }
}

// Describes one interleaved stream. With four-byte floats the offsets are 0, 12 and 24 and the
// stride is 32. Channels not set here stay zeroed, with dimension 0.
void TerrainRenderer::SetupVertexLayout()
{
    std::memset(&m_Layout, 0, sizeof(m_Layout));
    const auto channel = [&](int index, int offset, int dimension) {
        m_Layout.channels[index] = ChannelInfo{0, uint8_t(offset), uint8_t(kChannelFormatFloat), uint8_t(dimension)};
    };
    const int component = GetVertexChannelFormatSize(kChannelFormatFloat);
    channel(kShaderChannelVertex, 0, 3);
    channel(kShaderChannelNormal, 3 * component, 3);
    channel(kShaderChannelTexCoord0, 6 * component, 2);
    // The second set reads the same two floats as the first, so it takes no room in the vertex.
    channel(kShaderChannelTexCoord1, 6 * component, 2);
    m_VertexStride = 8 * component;
}

// Looked up on first use and kept until ReleaseDeviceBuffers clears it, after which the next draw
// looks it up again.
MeshVertexFormat* TerrainRenderer::GetVertexFormat()
{
    if (m_VertexFormat == nullptr)
        m_VertexFormat = GetMeshVertexFormatCache().GetMeshVertexFormat(m_Layout);
    return m_VertexFormat;
}

void TerrainRenderer::FillPatchVertices(int x, int y, int level, uint8_t* vertices) const
{
    m_TerrainData->GetHeightmap().FillPatchVertices(x, y, level, this, vertices, m_VertexStride);
}

// Returns a filled buffer, or null when the device could not create one. All patches have the same
// vertex count and stride, so any buffer on the free list fits any patch and is overwritten whole.
GfxBuffer* TerrainRenderer::GenerateNodeVertexBuffer(int x, int y, int level, int& stride)
{
    GfxDevice& device = GetGfxDevice();
    GfxBuffer* buffer = nullptr;
    if (!m_FreeVertexBuffers.empty())
    {
        // Takes the buffer that has been free the longest: recycled ones are added at the back.
        buffer = m_FreeVertexBuffers[0];
        std::memmove(m_FreeVertexBuffers.begin(), m_FreeVertexBuffers.begin() + 1, (m_FreeVertexBuffers.size() - 1) * sizeof(GfxBuffer*));
        m_FreeVertexBuffers.pop_back();
    }
    else
    {
        buffer = device.CreateVertexBuffer();
    }
    stride = m_VertexStride;
    if (buffer == nullptr)
        return nullptr;
    const size_t bytes = size_t(kPatchVertexCount) * size_t(m_VertexStride);
    uint8_t* vertices = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 32));
    FillPatchVertices(x, y, level, vertices);
    device.UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, int(bytes), vertices, 0);
    TOLVA_FREE(kMemTempAlloc, vertices);
    return buffer;
}

// Builds the buffer for a mask on first request and then shares it between all nodes of this
// terrain with that mask. Nodes borrow the pointer and must not delete or recycle it.
GfxBuffer* TerrainRenderer::GetIndexBuffer(int edgeMask, int& indexCount)
{
    IndexBufferEntry& entry = m_IndexBuffers[edgeMask & 15];
    if (entry.buffer == nullptr)
    {
        int count = 0;
        bool isStrip = true;
        const uint16_t* strip = TerrainIndexGenerator::GetIndexStrip(edgeMask, count, &isStrip);
        // DrawNode draws plain triangles, so a strip is unrolled into a list first.
        dynamic_array<uint16_t> list(kMemTempAlloc);
        if (isStrip)
            Destripify(strip, size_t(count), list);
        else
            list.assign(strip, strip + count);
        GfxDevice& device = GetGfxDevice();
        entry.buffer = device.CreateIndexBuffer();
        const int bytes = int(list.size() * sizeof(uint16_t)) & ~1;
        if (entry.buffer != nullptr)
            device.UpdateBuffer(entry.buffer, kGfxBufferModeImmutable, 0, bytes, list.data(), 0);
        entry.count = bytes / 2;
    }
    indexCount = entry.count;
    return entry.buffer;
}

// Wraps a patch and one material in a renderer and hands it to the frame's list. UpdateNode must
// have run before, since it refreshes node.localBounds.
void TerrainRenderer::AddNodeRenderer(QuadTreeNode& node, PPtr<Tolva::Material> material, const FrameContext& context)
{
    QuadTreeNodeRenderer* renderer = TOLVA_NEW(QuadTreeNodeRenderer, kMemRenderer)();
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    renderer->Initialize(matrix, node.localBounds, material, context.layer, context.castShadows ? kShadowCastingTwoSided : kShadowCastingOff,
                         true);
    renderer->SetPatch(this, &node);
    renderer->SetReflectionProbeUsage(context.reflectionProbeUsage);
    renderer->SetProbeAnchor(PPtr<Transform>(context.probeAnchor));
    for (int type = 0; type < kLightmapTypeCount; ++type)
        renderer->SetLightmapSTNoDirty(m_LightmapST[type], LightmapType(type));
    renderer->SetLightmapIndices(m_LightmapIndices);
    context.into->Add(renderer);
}

// Brings the patch's buffers up to date just before drawing, so a patch that is never drawn costs
// no upload. When a patch is drawn once per splat material, the first draw does the work and later
// ones find the flags cleared.
void TerrainRenderer::DrawNode(QuadTreeNode& node, const ChannelAssigns& channels)
{
    if ((node.flags & QuadTreeNode::kRegenerateVertices) != 0 || node.vertexBuffer == nullptr)
    {
        // The old buffer joins the free list first; if that list was empty, the same buffer is
        // taken straight back and refilled.
        if (node.vertexBuffer != nullptr)
            m_FreeVertexBuffers.push_back(node.vertexBuffer);
        node.vertexBuffer = GenerateNodeVertexBuffer(node.x, node.y, node.level, node.vertexStride);
        node.drawRange.firstVertex = 0;
        node.drawRange.vertexCount = kPatchVertexCount;
        node.flags &= uint8_t(~QuadTreeNode::kRegenerateVertices);
    }
    if ((node.flags & QuadTreeNode::kRefetchIndices) != 0 || node.indexBuffer == nullptr)
    {
        int count = 0;
        node.indexBuffer = GetIndexBuffer(node.edgeMask, count);
        node.drawRange.indexCount = uint32_t(count);
        node.drawRange.topology = kPrimitiveTriangles;
        node.drawRange.firstByte = 0;
        node.flags &= uint8_t(~QuadTreeNode::kRefetchIndices);
    }
    // A buffer that could not be created stays null, so this draw is skipped and the next one
    // tries again, even though the flag is already cleared.
    if (node.vertexBuffer == nullptr || node.indexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    MeshBuffers buffers;
    buffers.indexBuffer = node.indexBuffer;
    buffers.streamCount = 1;
    buffers.streams[0].buffer = node.vertexBuffer;
    buffers.streams[0].stride = uint32_t(node.vertexStride);
    AppendDefaultVertexStreams(device, buffers, kPatchVertexCount, channels.GetSourceMap(), kVertexChannels);
    buffers.vertexDecl = GetVertexFormat()->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    DrawUtil::DrawMeshBuffersRanges(buffers, &node.drawRange, 1, channels);
}

// Gathers the nodes' vertex buffers on the free list, so one loop deletes them along with the
// spare ones. The nodes are flagged for rebuilding and the renderer stays usable.
void TerrainRenderer::ReleaseDeviceBuffers()
{
    GfxDevice* device = GetGfxDevicePointer();
    for (QuadTreeNode& node : m_Nodes)
    {
        if (node.vertexBuffer != nullptr)
            m_FreeVertexBuffers.push_back(node.vertexBuffer);
        node.vertexBuffer = nullptr;
        // Merely forgotten here: the buffer is shared and is deleted once, through m_IndexBuffers.
        node.indexBuffer = nullptr;
        node.vertexStride = 0;
        node.flags |= QuadTreeNode::kRegenerateVertices | QuadTreeNode::kRefetchIndices;
    }
    for (GfxBuffer* buffer : m_FreeVertexBuffers)
        if (device != nullptr)
            device->DeleteBuffer(buffer);
    m_FreeVertexBuffers.clear();
    for (IndexBufferEntry& entry : m_IndexBuffers)
    {
        if (entry.buffer != nullptr && device != nullptr)
            device->DeleteBuffer(entry.buffer);
        entry = IndexBufferEntry();
    }
    m_VertexFormat = nullptr;
}
