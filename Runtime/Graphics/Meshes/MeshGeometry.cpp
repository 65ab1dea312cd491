/*
 * Reads vertex channels out as plain arrays, makes transformed copies, and works out normals and
 * bounds. Extraction goes through one conversion helper, and the normals and the mesh box are
 * computed from positions extracted that way. Calls that write to the shared data unshare it
 * first, so other meshes using the same data keep theirs. The internal bounds functions only
 * compute, and their callers send the bounds message once afterwards.
 */
#include "Runtime/Graphics/Meshes/Mesh.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexFormatConversion.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cstring>

namespace
{
// Vectors no longer than this become zero instead of being divided by a tiny length.
const float kMinTransformedLength = 0.00001f;
const ProfilerInformation gCopyTransformedMarker("Mesh.CopyTransformed", kProfilerRender);
const ProfilerInformation gRecalculateNormalsMarker("Mesh.RecalculateNormals", kProfilerRender);

// the channel converted into tightly packed elements of the target format, or zeros when absent
void ExtractChannel(const VertexData& data, ShaderChannel channel, ChannelFormatDimension to, void* out)
{
    const uint32_t elementSize = uint32_t(GetVertexChannelFormatSize(to.format)) * to.dimension;
    const bool present = data.HasChannel(channel) && data.GetDataPtr() != nullptr;
    const ChannelInfo& info = data.GetChannel(channel);
    // a copy of the same format writes every component of every vertex; others may leave some
    if (!present || info.format != to.format)
        std::memset(out, 0, size_t(elementSize) * data.GetVertexCount());
    // The zeros written above are the whole result for an absent channel.
    if (!present)
        return;
    CopyVertexChannel(channel, data.GetChannelDataPtr(channel), data.GetChannelStride(channel), ChannelFormatDimension{info.format, info.dimension},
                      static_cast<uint8_t*>(out), elementSize, to, data.GetVertexCount());
}

Vector3f NormalizeTransformed(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > kMinTransformedLength ? v / length : Vector3f::zero;
}

// Copies bytes because a vertex's address, base plus index times stride, need not be aligned for
// T. It reads sizeof(T) bytes whatever the format, so check the channel with IsFloatChannel first.
template<class T>
void ReadChannel(const VertexData& data, ShaderChannel channel, uint32_t vertex, T& value)
{
    std::memcpy(&value, data.GetChannelDataPtr(channel) + size_t(vertex) * data.GetChannelStride(channel), sizeof(T));
}

template<class T>
void WriteChannel(VertexData& data, ShaderChannel channel, uint32_t vertex, const T& value)
{
    std::memcpy(data.GetChannelDataPtr(channel) + size_t(vertex) * data.GetChannelStride(channel), &value, sizeof(T));
}

// The minimum dimension keeps a three- or four-float read from running into the next channel's
// data.
bool IsFloatChannel(const VertexData& data, ShaderChannel channel, int minimumDimension)
{
    const ChannelInfo& info = data.GetChannel(channel);
    return data.HasChannel(channel) && info.format == kChannelFormatFloat && info.dimension >= minimumDimension;
}
}

// The caller's array must have room for GetVertexCount elements; the same goes for the other
// extract calls.
void Mesh::ExtractVertexArray(Vector3f* out) const
{
    ExtractChannel(GetVertexData(), kShaderChannelVertex, ChannelFormatDimension{kChannelFormatFloat, 3}, out);
}

void Mesh::ExtractNormalArray(Vector3f* out) const
{
    ExtractChannel(GetVertexData(), kShaderChannelNormal, ChannelFormatDimension{kChannelFormatFloat, 3}, out);
}

void Mesh::ExtractTangentArray(Vector4f* out) const
{
    ExtractChannel(GetVertexData(), kShaderChannelTangent, ChannelFormatDimension{kChannelFormatFloat, 4}, out);
}

void Mesh::ExtractUvArray(int uvSet, float* out, int dimension) const
{
    // A bad set or dimension leaves the output untouched, whereas a valid set that is absent fills
    // it with zeros.
    if (uvSet < 0 || uvSet > 3 || dimension < 1 || dimension > 4)
        return;
    ExtractChannel(GetVertexData(), ShaderChannel(kShaderChannelTexCoord0 + uvSet), ChannelFormatDimension{kChannelFormatFloat, uint8_t(dimension)}, out);
}

void Mesh::ExtractColorArray(ColorRGBA32* out) const
{
    const VertexData& data = GetVertexData();
    ExtractChannel(data, kShaderChannelColor, ChannelFormatDimension{kChannelFormatColor, 4}, out);
    // Only byte colours are stored swapped, so only they are swapped back.
    if (GetVertexColorsSwizzled() && data.GetChannel(kShaderChannelColor).format == kChannelFormatColor)
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
            std::swap(out[v].r, out[v].b);
}

void Mesh::ExtractColorArray(ColorRGBAf* out) const
{
    const VertexData& data = GetVertexData();
    // Byte colours take the route through the byte overload so that its red and blue swap is
    // undone once, there. Dividing by 255 then maps 255 to 1 and 51 to 0.2.
    if (data.HasChannel(kShaderChannelColor) && data.GetChannel(kShaderChannelColor).format == kChannelFormatColor)
    {
        dynamic_array<ColorRGBA32> bytes;
        bytes.resize_uninitialized(data.GetVertexCount());
        ExtractColorArray(bytes.data());
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
            out[v] = ColorRGBAf(bytes[v].r / 255.0f, bytes[v].g / 255.0f, bytes[v].b / 255.0f, bytes[v].a / 255.0f);
        return;
    }
    ExtractChannel(data, kShaderChannelColor, ChannelFormatDimension{kChannelFormatFloat, 4}, out);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& m)
{
    ProfilerAutoSample sample(&gCopyTransformedMarker, GetInstanceID());
    // Comes before the reference is taken, since unsharing may give the mesh another data block.
    UnshareMeshData();
    SharedMeshData& shared = *m_SharedData;
    const VertexData& from = source.GetVertexData();
    // Copying the whole vertex data brings the source's layout and every channel along, so the
    // steps below only rewrite the channels a matrix affects.
    VertexData copy(from);
    shared.vertexData.Swap(copy);
    VertexData& data = shared.vertexData;
    const uint32_t count = data.GetVertexCount();

    if (IsFloatChannel(data, kShaderChannelVertex, 3))
        for (uint32_t v = 0; v < count; ++v)
        {
            Vector3f p;
            ReadChannel(data, kShaderChannelVertex, v, p);
            WriteChannel(data, kShaderChannelVertex, v, m.MultiplyPoint3(p));
        }
    if (IsFloatChannel(data, kShaderChannelNormal, 3))
    {
        // The inverse transpose keeps normals at right angles to the surface under uneven scaling.
        // With x scaled by 2, the surface direction (1, -1, 0) becomes (2, -1, 0). Its normal (1,
        // 1, 0) becomes (0.5, 1, 0), still perpendicular, whereas the plain matrix would give (2,
        // 1, 0).
        Matrix3x3f normalMatrix(m);
        normalMatrix.InvertTranspose();
        for (uint32_t v = 0; v < count; ++v)
        {
            Vector3f n;
            ReadChannel(data, kShaderChannelNormal, v, n);
            WriteChannel(data, kShaderChannelNormal, v, NormalizeTransformed(normalMatrix.MultiplyVector3(n)));
        }
    }
    if (IsFloatChannel(data, kShaderChannelTangent, 4))
        for (uint32_t v = 0; v < count; ++v)
        {
            Vector4f t;
            ReadChannel(data, kShaderChannelTangent, v, t);
            // Tangents lie along the surface, so they take the matrix itself, without its
            // translation. The w component is a sign for the bitangent and is carried over
            // unchanged.
            const Vector3f xyz = NormalizeTransformed(m.MultiplyVector3(Vector3f(t.x, t.y, t.z)));
            WriteChannel(data, kShaderChannelTangent, v, Vector4f(xyz.x, xyz.y, xyz.z, t.w));
        }

    shared.indexBuffer = source.m_SharedData->indexBuffer;
    shared.subMeshes = source.m_SharedData->subMeshes;
    shared.skin = source.m_SharedData->skin;
    // Must travel with the colour bytes; with the wrong flag, extraction would mix up red and
    // blue.
    SetVertexColorsSwizzled(source.GetVertexColorsSwizzled());
    // the copy's own bounds: the source's would cull the transformed geometry wrongly
    RecalculateBoundsInternal();
    SetChannelsDirty(from.GetChannelMask(), true);
    NotifyBoundsChanged();
}

void Mesh::RecalculateNormals()
{
    ProfilerAutoSample sample(&gRecalculateNormalsMarker, GetInstanceID());
    UnshareMeshData();
    if (GetVertexCount() > 0)
    {
        CreateDefaultFormatChannel(kShaderChannelVertex);
        CreateDefaultFormatChannel(kShaderChannelNormal);
        VertexData& data = m_SharedData->vertexData;
        const uint32_t count = data.GetVertexCount();
        dynamic_array<Vector3f> positions, normals;
        positions.resize_uninitialized(count);
        // Has to start at zero because the face normals are added up in it.
        normals.resize_initialized(count, Vector3f::zero);
        ExtractVertexArray(positions.data());
        std::vector<uint32_t> triangles;
        GetTriangles(triangles);
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            // Left unnormalised on purpose of weighting: its length is twice the triangle's area,
            // so larger triangles pull a shared vertex's normal further their way. The order a, b,
            // c decides which side it points to.
            const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
        // A vertex that no triangle uses still has a zero sum here, which a plain division by
        // length could not handle.
        for (Vector3f& n : normals)
            n = NormalizeSafe(n);
        // Float normals are written straight in; another stored format needs the converting copy.
        if (data.GetChannel(kShaderChannelNormal).format == kChannelFormatFloat)
            for (uint32_t v = 0; v < count; ++v)
                WriteChannel(data, kShaderChannelNormal, v, normals[v]);
        else
            CopyVertexChannel(kShaderChannelNormal, reinterpret_cast<const uint8_t*>(normals.data()), sizeof(Vector3f), ChannelFormatDimension{kChannelFormatFloat, 3},
                              data.GetChannelDataPtr(kShaderChannelNormal), data.GetChannelStride(kShaderChannelNormal),
                              ChannelFormatDimension{data.GetChannel(kShaderChannelNormal).format, data.GetChannel(kShaderChannelNormal).dimension}, count);
    }
    m_StateFlags |= kVertexBuffersDirty;
    NotifyObjectUsers(kDidModifyMesh);
}

// Sends no message, so a caller must follow it with NotifyBoundsChanged.
void Mesh::RecalculateBoundsInternal()
{
    UnshareMeshData();
    const VertexData& data = GetVertexData();
    const uint32_t count = data.GetVertexCount();
    if (count == 0 || !data.HasChannel(kShaderChannelVertex) || data.GetDataPtr() == nullptr)
    {
        m_LocalAABB = AABB::zero;
    }
    else
    {
        dynamic_array<Vector3f> positions;
        positions.resize_uninitialized(count);
        ExtractVertexArray(positions.data());
        MinMaxAABB box;
        for (const Vector3f& p : positions)
            box.Encapsulate(p);
        // Each blend shape offset is added to its own base vertex and the result joins the box, so
        // (1, 1, 0) moved by (0, 10, 0) raises the top to 11. Entries naming a vertex past the end
        // are skipped.
        for (const BlendShapeVertex& moved : m_Shapes.vertices)
            if (moved.index < count)
                box.Encapsulate(positions[moved.index] + moved.vertex);
        m_LocalAABB = AABB(box);
    }
    for (size_t i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubmeshBoundsInternal(int(i));
}

// Expects a valid sub-mesh number and data already unshared, as it writes the box into the shared
// block; both callers see to this.
void Mesh::RecalculateSubmeshBoundsInternal(int subMesh)
{
    SubMesh& range = m_SharedData->subMeshes[subMesh];
    const VertexData& data = GetVertexData();
    if (range.indexCount == 0 || !data.HasChannel(kShaderChannelVertex) || data.GetDataPtr() == nullptr)
    {
        range.localAABB = AABB::zero;
        return;
    }
    const uint8_t* bytes = m_SharedData->indexBuffer.data() + range.firstByte;
    MinMaxAABB box;
    for (uint32_t i = 0; i < range.indexCount; ++i)
    {
        // Indices are stored as two bytes, low byte first: 0x01 then 0x02 reads as 0x0201, which
        // is 513.
        const uint32_t index = uint32_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        // An index past the last vertex is passed over, since its position would lie outside the
        // vertex data.
        if (index >= data.GetVertexCount())
            continue;
        Vector3f p;
        // Converts a single position, so both strides can be zero; the stored format may be
        // something other than three floats.
        CopyVertexChannel(kShaderChannelVertex, data.GetChannelDataPtr(kShaderChannelVertex) + size_t(index) * data.GetChannelStride(kShaderChannelVertex), 0,
                          ChannelFormatDimension{data.GetChannel(kShaderChannelVertex).format, data.GetChannel(kShaderChannelVertex).dimension},
                          reinterpret_cast<uint8_t*>(&p), 0, ChannelFormatDimension{kChannelFormatFloat, 3}, 1);
        box.Encapsulate(p);
    }
    range.localAABB = AABB(box);
}

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kDidModifyBounds);
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

void Mesh::RecalculateSubmeshBounds(int subMesh)
{
    // A number outside the range is ignored, with no message sent. For a valid one only that
    // sub-mesh's box changes, not the mesh's own.
    if (subMesh < 0 || size_t(subMesh) >= GetSubMeshCount())
        return;
    UnshareMeshData();
    RecalculateSubmeshBoundsInternal(subMesh);
    NotifyBoundsChanged();
}

void Mesh::SetBounds(const AABB& box)
{
    // The mesh box is a member of the mesh itself, so nothing needs unsharing. It stays until the
    // bounds are next recalculated.
    m_LocalAABB = box;
    NotifyBoundsChanged();
}

void Mesh::SetBounds(int subMesh, const AABB& box)
{
    if (subMesh < 0 || size_t(subMesh) >= GetSubMeshCount())
        return;
    // Sub-mesh boxes live in the shared data, so without this the new box would also appear on
    // other meshes sharing it.
    UnshareMeshData();
    m_SharedData->subMeshes[subMesh].localAABB = box;
    NotifyBoundsChanged();
}
