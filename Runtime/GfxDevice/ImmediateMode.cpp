/*
 * Streams vertices one at a time into a write-only batch and draws each batch through the device.
 * Begin opens a batch, the attribute setters change a current vertex, Vertex copies that whole
 * vertex out, and a full batch or End leads to DrawBatch. The batch lives either in the device's
 * dynamic vertex buffer or in a buffer owned here, as chosen at construction. A non-null
 * m_WritePtr is what marks a primitive as open; without it, Vertex and End do nothing.
 * DrawImmediateShape emits a cube or dodecahedron through the device's own immediate calls.
 */
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
constexpr int kStride = sizeof(ImmediateVertex);
// 768 vertices of 88 bytes, 67584 bytes in all. 768 divides by 2, 3 and 4, so a full batch never
// splits a line, triangle or quad of a list.
constexpr int kBatchBytes = ImmediateModeState::kMaxBatchVertices * kStride;
constexpr uint8_t kFormatFloat = 0;
constexpr int kImmediateChannelCount = 7;                // position, normal, colour, four texture coordinates

// Zero position, normal and texture coordinates, with opaque white as the colour.
const ImmediateVertex kDefaultVertex = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
}

// Leftover vertices do not count: 7 vertices make 2 triangles in a list, while a strip of 5 makes
// 3. An unknown mode gives 0, so nothing is drawn for it.
int GetPrimitiveCount(GfxPrimitiveType mode, int n)
{
    switch (mode)
    {
        case kPrimitiveTriangles: return n / 3;
        case kPrimitiveTriangleStrip: return n > 2 ? n - 2 : 0;
        case kPrimitiveQuads: return n / 4;
        case kPrimitiveLines: return n / 2;
        case kPrimitiveLineStrip: return n > 1 ? n - 1 : 0;
        case kPrimitivePoints: return n;
    }
    return 0;
}

// The buffer path is fixed here from the caps, so they must be filled in before construction; a
// later change of immediateModeHint has no effect on this object.
ImmediateModeState::ImmediateModeState(GfxDevice& device)
    : m_Device(device)
    , m_Layout()
    , m_VertexBuffer(nullptr)
    , m_QuadIndexBuffer(nullptr)
    , m_WritePtr(nullptr)
    , m_Current(kDefaultVertex)
    , m_StripCarry(kDefaultVertex)
    , m_Mode(kPrimitiveTriangles)
    , m_Count(0)
    , m_UseDynamicVBO(GetGraphicsCaps().immediateModeHint)
{
    // Byte offsets of the ImmediateVertex fields in channel order: the colour's four floats start
    // at 24, so the first texture coordinate is at 24 + 16 = 40. They must change together with
    // the struct.
    const uint8_t offsets[kImmediateChannelCount] = {0, 12, 24, 40, 52, 64, 76};
    const uint8_t dimensions[kImmediateChannelCount] = {3, 3, 4, 3, 3, 3, 3};
    for (int c = 0; c < kImmediateChannelCount; ++c)
        m_Layout.channels[c] = {0, offsets[c], kFormatFloat, dimensions[c]};
    const int slots[kImmediateChannelCount] = {0, 2, 1, 4, 5, 6, 7};
    for (int c = 0; c < kImmediateChannelCount; ++c)
        m_DefaultChannels.Bind(c, slots[c]);
}

ImmediateModeState::~ImmediateModeState()
{
    // Both buffers are created on demand, so either may still be null.
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteBuffer(m_VertexBuffer);
    if (m_QuadIndexBuffer != nullptr)
        m_Device.DeleteBuffer(m_QuadIndexBuffer);
}

void ImmediateModeState::ResetCurrentVertex()
{
    m_Current = kDefaultVertex;
}

void ImmediateModeState::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeState::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeState::TexCoordAll(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        TexCoord(unit, x, y, z);
}

// Units outside 0 to 3 are ignored, which keeps the writes inside texCoords.
void ImmediateModeState::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

// Attributes must be set after this call, because it ends by resetting the current vertex to the
// defaults.
void ImmediateModeState::Begin(GfxPrimitiveType type, const ChannelAssigns* channels)
{
    if (m_WritePtr != nullptr)
        return;
    // Also true when an earlier attempt left no buffer or one of the wrong size, so each Begin
    // tries again.
    if (!m_UseDynamicVBO && (m_VertexBuffer == nullptr || m_VertexBuffer->size != kBatchBytes))
    {
        if (m_VertexBuffer == nullptr)
            m_VertexBuffer = m_Device.CreateVertexBuffer();
        // Null data: this only gives the buffer its size, and the vertices are written batch by
        // batch later.
        if (m_VertexBuffer != nullptr)
            m_Device.UpdateBuffer(m_VertexBuffer, kGfxBufferModeDynamic, 1, kBatchBytes, nullptr, 0);
    }
    // Copied, so the caller's assignments need not outlive this call.
    m_Channels = channels != nullptr ? *channels : m_DefaultChannels;
    m_Mode = type;
    m_Count = 0;
    OpenBatch();
    ResetCurrentVertex();
}

// Makes m_WritePtr point at room for a full batch, or null on failure, in which case the primitive
// counts as closed and later vertices are dropped.
bool ImmediateModeState::OpenBatch()
{
    if (m_UseDynamicVBO)
    {
        m_Chunk = DynamicVBOChunkHandle();
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        m_WritePtr = vbo.GetChunk(kStride, kMaxBatchVertices, 0, m_Mode, m_Chunk) ? static_cast<uint8_t*>(m_Chunk.vertexData) : nullptr;
    }
    else
        m_WritePtr = m_VertexBuffer != nullptr ? static_cast<uint8_t*>(m_Device.BeginBufferWrite(m_VertexBuffer, 0, kBatchBytes)) : nullptr;
    return m_WritePtr != nullptr;
}

void ImmediateModeState::Vertex(float x, float y, float z)
{
    if (m_WritePtr == nullptr)
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    // Copies all 88 bytes, so attributes not set since the last vertex carry over to this one.
    std::memcpy(m_WritePtr, &m_Current, kStride);
    m_WritePtr += kStride;
    ++m_Count;
    // The last two vertices of a full strip batch must start the next one. m_Current will still
    // hold the 768th, so the 767th is saved here instead of being read back from the buffer after
    // drawing.
    if (m_Count == kMaxBatchVertices - 1 && m_Mode == kPrimitiveTriangleStrip)
        m_StripCarry = m_Current;
    if (m_Count < kMaxBatchVertices)
        return;
    DrawBatch();
    // OpenBatch has to stay the first operand: every mode needs the new batch, and only then do
    // modes other than the triangle strip leave.
    if (!OpenBatch() || m_Mode != kPrimitiveTriangleStrip)
        return;
    // The first batch draws triangles 0 to 765, and the carried pair, vertices 766 and 767, begins
    // triangle 766. That number is even, so the alternating winding of the strip continues
    // unchanged.
    std::memcpy(m_WritePtr, &m_StripCarry, kStride);
    std::memcpy(m_WritePtr + kStride, &m_Current, kStride);
    m_WritePtr += 2 * kStride;
    m_Count = 2;
}

void ImmediateModeState::End()
{
    DrawBatch();
}

// Built on the first call and reused, since the pattern is the same for every batch; null if the
// device gives no buffer.
GfxBuffer* ImmediateModeState::GetQuadIndexBuffer()
{
    if (m_QuadIndexBuffer != nullptr)
        return m_QuadIndexBuffer;
    m_QuadIndexBuffer = m_Device.CreateIndexBuffer();
    if (m_QuadIndexBuffer == nullptr)
        return nullptr;
    uint16_t indices[kQuadIndexCount];
    for (int k = 0; k < kMaxBatchVertices / 4; ++k)
    {
        // The largest index is 191 * 4 + 3 = 767, well within 16 bits.
        const uint16_t b = static_cast<uint16_t>(k * 4);
        // Splits corners 0 1 2 3 into 1 2 0 and 2 3 0, both turning the same way as the quad.
        const uint16_t quad[6] = {uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3), b};
        std::memcpy(indices + k * 6, quad, sizeof(quad));
    }
    m_Device.UpdateBuffer(m_QuadIndexBuffer, kGfxBufferModeImmutable, 1, static_cast<int>(sizeof(indices)), indices, 0);
    return m_QuadIndexBuffer;
}

// Closes the batch on every path, even with no complete primitive in it, so that an opened chunk
// or buffer write is always ended.
void ImmediateModeState::DrawBatch()
{
    if (m_WritePtr == nullptr)
        return;
    const int primitives = GetPrimitiveCount(m_Mode, m_Count);
    // Holds only the channels the current assignments read; the rest stay empty in the
    // declaration.
    VertexChannelsLayout layout = VertexChannelsLayout();
    const uint32_t sources = m_Channels.GetSourceMap();
    for (int c = 0; c < kImmediateChannelCount; ++c)
    {
        if (sources & (1u << c))
            layout.channels[c] = m_Layout.channels[c];
    }
    VertexDeclaration* declaration = m_Device.GetVertexDeclaration(layout);
    if (m_UseDynamicVBO)
    {
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        // The release reports how many vertices were really written and comes before the draw that
        // reads them.
        vbo.ReleaseChunk(m_Chunk, m_Count, 0);
        if (primitives > 0)
            vbo.DrawChunk(m_Chunk, m_Channels, (1u << kImmediateChannelCount) - 1, declaration);
        m_Chunk = DynamicVBOChunkHandle();
    }
    else
    {
        m_Device.EndBufferWrite(m_VertexBuffer, static_cast<size_t>(m_Count * kStride));
        if (primitives > 0)
        {
            VertexStreamSource stream;
            stream.buffer = m_VertexBuffer;
            stream.stride = kStride;
            DrawBuffersRange range;
            range.topology = m_Mode;
            range.vertexCount = static_cast<uint32_t>(m_Count);
            GfxBuffer* indices = nullptr;
            // Without native quads, they are drawn as indexed triangles over the same vertices.
            if (m_Mode == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuad)
            {
                indices = GetQuadIndexBuffer();
                range.topology = kPrimitiveTriangles;
                // Dividing first drops an incomplete quad: 10 vertices give 2 quads, so 12
                // indices.
                range.indexCount = static_cast<uint32_t>(m_Count / 4 * 6);
            }
            // False only when quads had to become triangles but no index buffer could be made; the
            // draw is then skipped rather than sent with the wrong topology.
            if (indices != nullptr || range.topology == m_Mode)
                m_Device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, m_Channels);
        }
    }
    m_WritePtr = nullptr;
    m_Count = 0;
}

namespace
{
struct Corner
{
    float v[3];
};

// Corners lie on a sphere of radius 1 around the origin, so a scale factor is directly the
// circumradius. FindFace and IsEdge depend on these values through their tolerances.
const Corner kDodecahedronCorners[20] = {
    {{0.607f, 0.0f, 0.795f}}, {{0.188f, 0.577f, 0.795f}}, {{0.188f, -0.577f, 0.795f}}, {{-0.491f, 0.357f, 0.795f}},
    {{-0.491f, -0.357f, 0.795f}}, {{0.982f, 0.0f, 0.188f}}, {{0.795f, 0.577f, -0.188f}}, {{0.795f, -0.577f, -0.188f}},
    {{0.304f, 0.934f, 0.188f}}, {{-0.304f, 0.934f, -0.188f}}, {{-0.795f, 0.577f, 0.188f}}, {{-0.795f, -0.577f, 0.188f}},
    {{-0.982f, 0.0f, -0.188f}}, {{0.304f, -0.934f, 0.188f}}, {{-0.304f, -0.934f, -0.188f}}, {{0.491f, 0.357f, -0.795f}},
    {{0.491f, -0.357f, -0.795f}}, {{-0.188f, 0.577f, -0.795f}}, {{-0.188f, -0.577f, -0.795f}}, {{-0.607f, 0.0f, -0.795f}},
};

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The twelve pentagons, each as five corners in order around the face, counter-clockwise seen
// from outside; found once from the corners (a face's corners lie in one plane at the same
// distance from the centre).
struct DodecahedronFaces
{
    int corners[12][5];

    // Tries every path of two edges a-b-c and keeps those that close into a face. The first hit is
    // 0, 1, 3, which FindFace completes to 0, 1, 3, 4, 2, the pentagon at z = 0.795.
    DodecahedronFaces()
    {
        int count = 0;
        bool used[20][20][20] = {};
        for (int a = 0; a < 20 && count < 12; ++a)
        {
            for (int b = 0; b < 20; ++b)
            {
                for (int c = 0; c < 20; ++c)
                {
                    if (a == b || b == c || a == c || used[a][b][c] || !IsEdge(a, b) || !IsEdge(b, c))
                        continue;
                    int face[5];
                    if (!FindFace(a, b, c, face))
                        continue;
                    // Marks every triple of this face's corners, so the same pentagon is not found
                    // again from another start. Two faces share at most two corners, so no other
                    // face is blocked.
                    for (int i = 0; i < 5; ++i)
                    {
                        for (int j = 0; j < 5; ++j)
                        {
                            for (int k = 0; k < 5; ++k)
                                used[face[i]][face[j]][face[k]] = true;
                        }
                    }
                    std::memcpy(corners[count++], face, sizeof(face));
                    if (count == 12)
                        return;
                }
            }
        }
    }

    static bool IsEdge(int a, int b)
    {
        float d[3];
        for (int i = 0; i < 3; ++i)
            d[i] = kDodecahedronCorners[a].v[i] - kDodecahedronCorners[b].v[i];
        const float lengthSquared = Dot(d, d);
        // The squared edge is about 0.51, while the next larger spacing, a face diagonal, is about
        // 1.33 squared. A corner paired with itself gives 0 and fails.
        return lengthSquared > 0.45f && lengthSquared < 0.58f;   // the edge is 0.714 long
    }

    // The face through the edges a-b and b-c, walked from a; false unless it has five corners.
    static bool FindFace(int a, int b, int c, int* face)
    {
        const float* pa = kDodecahedronCorners[a].v;
        const float* pb = kDodecahedronCorners[b].v;
        const float* pc = kDodecahedronCorners[c].v;
        float ab[3], ac[3], normal[3];
        for (int i = 0; i < 3; ++i)
        {
            ab[i] = pb[i] - pa[i];
            ac[i] = pc[i] - pa[i];
        }
        Cross(ab, ac, normal);
        if (Dot(normal, pa) <= 0.0f)    // the walk must turn counter-clockwise seen from outside
            return false;
        // The normal is not unit length (about 0.485), so the 0.01 tolerance below allows roughly
        // 0.02 of real distance, enough for the rounded corner values.
        const float plane = Dot(normal, pa);
        face[0] = a;
        face[1] = b;
        face[2] = c;
        for (int n = 3; n < 5; ++n)
        {
            face[n] = -1;
            for (int candidate = 0; candidate < 20 && face[n] < 0; ++candidate)
            {
                const float distance = Dot(normal, kDodecahedronCorners[candidate].v) - plane;
                // Excluding the corner before last stops the walk from turning back along the edge
                // it came by.
                if (candidate != face[n - 2] && IsEdge(face[n - 1], candidate) && distance < 0.01f && distance > -0.01f)
                    face[n] = candidate;
            }
            if (face[n] < 0)
                return false;
        }
        return IsEdge(face[4], a);
    }
};
}

void DrawImmediateShape(GfxDevice& device, float x, float y, float z, float size, int shape)
{
    if (shape == kImmediateShapeCube)
    {
        const float xs = x + size, xm = x - size, ys = y + size, ym = y - size, zs = z + size, zm = z - size;
        // Four corners per face, counter-clockwise seen from outside, in the order -z, +z, -x, +x,
        // -y, +y.
        const float corners[24][3] = {
            {xs, ym, zm}, {xm, ym, zm}, {xm, ys, zm}, {xs, ys, zm}, {xm, ym, zs}, {xs, ym, zs}, {xs, ys, zs}, {xm, ys, zs},
            {xm, ys, zm}, {xm, ym, zm}, {xm, ym, zs}, {xm, ys, zs}, {xs, ym, zm}, {xs, ys, zm}, {xs, ys, zs}, {xs, ym, zs},
            {xm, ym, zm}, {xs, ym, zm}, {xs, ym, zs}, {xm, ym, zs}, {xs, ys, zm}, {xm, ys, zm}, {xm, ys, zs}, {xs, ys, zs},
        };
        device.ImmediateBegin(kPrimitiveQuads, nullptr);
        device.ImmediateNormal(0.0f, 0.0f, 0.0f);
        for (const float* corner : corners)
            device.ImmediateVertex(corner[0], corner[1], corner[2]);
        device.ImmediateEnd();
        return;
    }
    if (shape == kImmediateShapeDodecahedron)
    {
        // The face search runs once, on the first dodecahedron drawn, and its result is shared by
        // later calls.
        static const DodecahedronFaces faces;
        const float g = size * 1.2584079504013062f;
        device.ImmediateBegin(kPrimitiveTriangles, nullptr);
        device.ImmediateNormal(0.0f, 0.0f, 0.0f);
        for (const int* face : faces.corners)
        {
            // Fans each pentagon from its first corner into three triangles, keeping the winding:
            // 12 * 3 * 3 = 108 vertices.
            for (int t = 1; t <= 3; ++t)
            {
                for (int corner : {face[0], face[t], face[t + 1]})
                {
                    const float* c = kDodecahedronCorners[corner].v;
                    device.ImmediateVertex(x + c[0] * g, y + c[1] * g, z + c[2] * g);
                }
            }
        }
        device.ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}
