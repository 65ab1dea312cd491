/*
 * Turns mesh geometry into quantised bit vectors and back. Compress copies each channel into plain
 * floats, packs them at the bit sizes of the compression level, and reduces normals and tangents
 * to x, y and signs. Decompress works in stages: it checks the vectors and their counts against
 * the vertex count, derives the channel layout, decodes indices and skin, then fills a local
 * vertex buffer. The caller's geometry is changed only after the last check has passed, so a
 * refusal at any stage leaves it as it was. The order in which texture coordinates, weights and
 * bone indices are written is not stored, so both directions must agree on it.
 */
#include "Runtime/Graphics/Meshes/Mesh/CompressedMesh.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Vertices a compressed mesh may hold: what 16-bit indices address. Bounds the memory a stored
// record can ask for when its bit sizes are 0 and it carries no data.
const uint32_t kMaxCompressedVertices = 0x10000;

// Used for the colours on their way into Compress and for decoded colours that do not fit 0 to 1.
const ChannelFormatDimension kFloat4 = {kChannelFormatFloat, 4};

// The channel copied into out as dimension floats per vertex, converted as the vertex data's
// channel copy converts.
void ExtractFloats(const VertexData& data, int channel, int dimension, float* out)
{
    // This vertex data wraps the caller's buffer, so the channel copy writes straight into out,
    // which must have room for vertex count * dimension floats.
    VertexData external;
    external.InitExternalSingleChannel(out, data.GetVertexCount(), ShaderChannel(channel), {kChannelFormatFloat, uint8_t(dimension)});
    CopyChannels(data.GetVertexCount(), 1u << channel, data, external);
}

// x and y of each vector, one sign value per vector for z (and one for w when withW)
void SplitVectors(const std::vector<float>& vectors, int dimension, uint32_t count, bool withW,
                  std::vector<float>& xy, std::vector<uint32_t>& signs)
{
    for (uint32_t v = 0; v < count; ++v)
    {
        const float* p = &vectors[size_t(v) * dimension];
        xy.push_back(p[0]);
        xy.push_back(p[1]);
        // A z of exactly 0 gets the flag 0 and is rebuilt as -0, which still compares equal to 0.
        signs.push_back(p[2] > 0 ? 1 : 0);
        if (withW)
            signs.push_back(p[3] > 0 ? 1 : 0);
    }
}

// z from x and y, its sign from the stored flag; x and y renormalised when they leave no room
void RebuildVector(float x, float y, bool positiveZ, float* out)
{
    // Computed in double because the difference is small, and loses digits, when x and y are
    // nearly of unit length. For x = 0.6 and y = 0 it is 0.64, so z is 0.8.
    const float zz = float(1.0 - double(x) * x - double(y) * y);
    float z = 0.0f;
    if (zz >= 0.0f)
        z = std::sqrt(zz);
    else
    {
        // Quantising can push x and y past unit length. For 0.8 and 0.7, zz is -0.13; dividing by
        // the length 1.063 gives about 0.753 and 0.659, and z stays 0.
        const float length = std::sqrt(x * x + y * y);
        x /= length;
        y /= length;
    }
    if (!positiveZ)
        z = -z;
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Allocates as many values as the record claims to hold, so Decompress bounds a vector's item
// count before it calls this.
bool Unpack(const PackedBitVectorInt& vector, std::vector<uint32_t>& out)
{
    out.resize(vector.m_NumItems);
    return vector.UnpackInts(out.data());
}

bool Unpack(const PackedBitVectorFloat& vector, std::vector<float>& out)
{
    out.resize(vector.m_NumItems);
    // Reads the whole vector as one dense array: one float per step of 4 bytes, from item 0, with
    // -1 in place of the vertex count that the direct calls pass.
    return vector.UnpackFloats(out.data(), 1, 4, 0, -1);
}

// Every refusal in Decompress goes through here, so each one logs the same single error.
bool RefuseCorrupt()
{
    ErrorString("Corrupt compressed mesh");
    return false;
}
}

MeshCompressionBits GetMeshCompressionBits(int level)
{
    switch (level)
    {
    case 1: return {20, 8, 16, 8};
    case 2: return {16, 8, 10, 6};
    case 3: return {10, 6, 8, 4};
    default: return {-1, -1, -1, -1};
    }
}

// Channels that the mesh lacks leave their vectors untouched, and the texture-coordinate flags are
// merged into m_UVInfo with an or. A record that is not empty would therefore mix old contents
// with new.
void CompressedMesh::Compress(const VertexData& vertexData, const dynamic_array<uint8_t>& indexBuffer,
                              const dynamic_array<BoneInfluence>& skin, const MeshCompressionBits& bits)
{
    const uint32_t n = vertexData.GetVertexCount();
    std::vector<float> scratch;
    if (vertexData.HasChannel(kShaderChannelVertex))
    {
        scratch.resize(size_t(n) * 3);
        ExtractFloats(vertexData, kShaderChannelVertex, 3, scratch.data());
        m_Vertices.PackFloats(scratch.data(), 3, 12, int(n), bits.positions, false);
    }

    // Copied into real 16-bit values because the buffer is raw bytes; a mesh without indices skips
    // the copy and packs zero items.
    std::vector<uint16_t> indices(indexBuffer.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), indexBuffer.data(), indices.size() * 2);
    m_Triangles.PackInts(indices.data(), uint32_t(indices.size()));

    int totalDimension = 0;
    for (int set = 0; set < 4; ++set)
    {
        const int dimension = vertexData.GetChannel(kShaderChannelTexCoord0 + set).dimension;
        if (dimension == 0)
            continue;
        // Sets the present flag 4 beside dimension - 1, so that a set of dimension 1 is not
        // mistaken for an absent one. Four components in set 2 give (3 | 4) << 8 = 0x700.
        m_UVInfo |= uint32_t((dimension - 1) | 4) << (4 * set);
        totalDimension += dimension;
    }
    if (totalDimension != 0)
    {
        // The sets lie one after another, each with all its vertices, and share one range and bit
        // size. Decompress steps through them in the same order.
        scratch.assign(size_t(n) * totalDimension, 0.0f);
        float* destination = scratch.data();
        for (int set = 0; set < 4; ++set)
        {
            const int dimension = vertexData.GetChannel(kShaderChannelTexCoord0 + set).dimension;
            if (dimension == 0)
                continue;
            ExtractFloats(vertexData, kShaderChannelTexCoord0 + set, dimension, destination);
            destination += size_t(n) * dimension;
        }
        m_UV.PackFloats(scratch.data(), int(n) * totalDimension, 4, 1, bits.texCoords, true);
    }

    const int directions[2] = {kShaderChannelNormal, kShaderChannelTangent};
    for (int channel : directions)
    {
        if (!vertexData.HasChannel(channel))
            continue;
        const bool tangent = channel == kShaderChannelTangent;
        const int dimension = tangent ? 4 : 3;
        scratch.assign(size_t(n) * dimension, 0.0f);
        ExtractFloats(vertexData, channel, dimension, scratch.data());
        std::vector<float> xy;
        std::vector<uint32_t> signs;
        // Tangents add a second sign for w, so their signs alternate z, w, z, w; normals have one
        // sign per vertex.
        SplitVectors(scratch, dimension, n, tangent, xy, signs);
        (tangent ? m_Tangents : m_Normals).PackFloats(xy.data(), 2, 8, int(n), bits.normals, false);
        (tangent ? m_TangentSigns : m_NormalSigns).PackInts(signs.data(), uint32_t(signs.size()));
    }

    if (vertexData.HasChannel(kShaderChannelColor))
    {
        scratch.assign(size_t(n) * 4, 0.0f);
        VertexData external;
        external.InitExternalSingleChannel(scratch.data(), n, kShaderChannelColor, kFloat4);
        CopyChannels(n, 1u << kShaderChannelColor, vertexData, external);
        m_FloatColors.PackFloats(scratch.data(), 4, 16, int(n), bits.colors, false);
    }

    if (!skin.empty())
    {
        std::vector<uint32_t> weights, boneIndices;
        for (const BoneInfluence& influence : skin)
        {
            // Finds the last influence in use, since trailing zero weights are not stored. If all
            // weights are 0, last stays 0 and the first bone is still written.
            int last = 0;
            for (int j = 3; j >= 1; --j)
            {
                if (influence.weight[j] != 0.0f)        // a NaN counts as not 0
                {
                    last = j;
                    break;
                }
            }
            uint32_t sum = 0;
            // Writes at most three weights and stops once they reach 31, the sum that tells the
            // decoder that a vertex is finished.
            for (int j = 0; j <= std::min(last, 2) && sum < 31; ++j)
            {
                const float scaled = influence.weight[j] * 31.0f;
                // Truncates to 31sts and keeps the result within 0 to 31; a negative or NaN weight
                // fails the comparison and becomes 0.
                const uint32_t w = scaled >= 0.0f ? uint32_t(std::min(scaled, 31.0f)) : 0;
                weights.push_back(w);
                boneIndices.push_back(uint32_t(influence.boneIndex[j]));
                sum += w;
            }
            // Truncation leaves the sum short, so the last stored weight takes the rest: 0.5 and
            // 0.5 become 15 and 15, then 15 and 16. With four influences in use the rest belongs
            // to the fourth, for which only the bone index is stored.
            if (last < 3 && sum < 31)
                weights.back() += 31 - sum;
            else if (last == 3 && sum < 31)
                boneIndices.push_back(uint32_t(influence.boneIndex[3]));
        }
        m_Weights.PackInts(weights.data(), uint32_t(weights.size()));
        m_BoneIndices.PackInts(boneIndices.data(), uint32_t(boneIndices.size()));
    }
}

bool CompressedMesh::Decompress(CompressedMeshGeometry& geometry) const
{
    const PackedBitVectorFloat* floats[] = {&m_Vertices, &m_UV, &m_Normals, &m_Tangents, &m_FloatColors};
    const PackedBitVectorInt* ints[] = {&m_NormalSigns, &m_TangentSigns, &m_Weights, &m_BoneIndices, &m_Triangles};
    // Bit sizes and data lengths are checked before any count is relied on.
    for (const PackedBitVectorFloat* vector : floats)
        if (!vector->IsValid())
            return RefuseCorrupt();
    for (const PackedBitVectorInt* vector : ints)
        if (!vector->IsValid())
            return RefuseCorrupt();
    // The positions alone decide the vertex count, and the other vectors are measured against it.
    // Without positions n is 0, so any normal, tangent, colour, weight or index leads to a
    // refusal.
    const uint32_t V = m_Vertices.m_NumItems;
    const uint32_t n = V / 3;
    if (V % 3 != 0 || n > kMaxCompressedVertices)
        return RefuseCorrupt();
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return RefuseCorrupt();
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return RefuseCorrupt();
    if (m_FloatColors.m_NumItems != 0 && m_FloatColors.m_NumItems != 4 * n)
        return RefuseCorrupt();
    // A vertex has at most three stored weights and four bone indices. The limits matter because a
    // vector of bit size 0 can claim many items without carrying data.
    if (m_Weights.m_NumItems > 3 * n || m_BoneIndices.m_NumItems > 4 * n || m_Triangles.m_NumItems > 64 * kMaxCompressedVertices)
        return RefuseCorrupt();

    // layout
    ChannelFormatDimension formats[kShaderChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
    uint32_t mask = 0;
    if (V > 0)
        mask |= 1u << kShaderChannelVertex;
    if (m_Normals.m_NumItems != 0)
        mask |= 1u << kShaderChannelNormal;
    int uvDimensions[4] = {0, 0, 0, 0};
    if (m_UVInfo != 0)
    {
        for (int set = 0; set < 4; ++set)
            if (m_UVInfo & (4u << (4 * set)))
                uvDimensions[set] = int((m_UVInfo >> (4 * set)) & 3) + 1;
    }
    else if (m_UV.m_NumItems != 0)
    {
        // A record without set information is read by its item count: two components in set 0, and
        // a second set of two when there are exactly 4 floats per vertex.
        uvDimensions[0] = 2;
        if (m_UV.m_NumItems == 4 * n)
            uvDimensions[1] = 2;
    }
    uint64_t uvItems = 0;
    for (int set = 0; set < 4; ++set)
    {
        if (uvDimensions[set] == 0)
            continue;
        mask |= 1u << (kShaderChannelTexCoord0 + set);
        formats[kShaderChannelTexCoord0 + set] = {kChannelFormatFloat, uint8_t(uvDimensions[set])};
        uvItems += uint64_t(n) * uvDimensions[set];
    }
    // The sum is kept in 64 bits and compared before unpacking, so no set reads past the vector;
    // surplus items are ignored.
    if (uvItems > m_UV.m_NumItems)
        return RefuseCorrupt();
    if (m_Tangents.m_NumItems != 0)
        mask |= 1u << kShaderChannelTangent;
    bool floatColors = false;
    if (m_FloatColors.m_NumItems != 0)
    {
        mask |= 1u << kShaderChannelColor;
        // The stored range shows whether the colours fit 8 bits per component. Colours from 0 to
        // 1.5 exceed 1 and keep four floats, while a range within 0 to 1 uses the default format.
        floatColors = m_FloatColors.m_Start < 0 || float(m_FloatColors.m_Start + m_FloatColors.m_Range) > 1.0f;
        if (floatColors)
            formats[kShaderChannelColor] = kFloat4;
    }

    // indices
    std::vector<uint32_t> triangles;
    if (!Unpack(m_Triangles, triangles))
        return RefuseCorrupt();
    for (uint32_t index : triangles)
        if (index >= n)
            return RefuseCorrupt();

    // skin: every weight and bone index inside the streams and the vertices
    dynamic_array<BoneInfluence> skin(geometry.skin->get_label());
    if (m_Weights.m_NumItems != 0)
    {
        std::vector<uint32_t> weights, boneIndices;
        if (!Unpack(m_Weights, weights) || !Unpack(m_BoneIndices, boneIndices))
            return RefuseCorrupt();
        // Influences that the stream does not mention keep the default value.
        skin.resize_initialized(n, BoneInfluence());
        size_t bone = 0;
        uint32_t vertex = 0, sum = 0;
        int j = 0;
        for (uint32_t w : weights)
        {
            // The count check above cannot see where vertices end: five weights of 31 pass it for
            // three vertices, but the fourth would already belong to a vertex that does not exist.
            if (vertex >= n || bone >= boneIndices.size())
                return RefuseCorrupt();
            BoneInfluence& influence = skin[vertex];
            influence.weight[j] = float(w) / 31.0f;
            influence.boneIndex[j] = int32_t(boneIndices[bone++]);
            sum += w;
            ++j;
            // The sum is tested before the number of weights. When the third weight completes 31,
            // no fourth bone index was written, and reading one would take the index of the next
            // vertex.
            if (sum >= 31)
            {
                ++vertex;
                j = 0;
                sum = 0;
            }
            else if (j == 3)
            {
                if (bone >= boneIndices.size())
                    return RefuseCorrupt();
                // The fourth weight is what the first three leave over: after 7, 7 and 7 it is 10
                // / 31.
                influence.weight[3] = float((31.0 - sum) / 31.0);
                influence.boneIndex[3] = int32_t(boneIndices[bone++]);
                ++vertex;
                j = 0;
                sum = 0;
            }
        }
    }

    // Filled in a local object, because unpacking can still fail below.
    VertexData data;
    data.Resize(n, mask, 0, geometry.streams, formats);
    if (n != 0)
    {
        if (!m_Vertices.UnpackFloats(reinterpret_cast<float*>(data.GetChannelDataPtr(kShaderChannelVertex)), 3,
                                     int(data.GetChannelStride(kShaderChannelVertex)), 0, int(n)))
            return RefuseCorrupt();
        // Counts floats, not vertices: with 3 vertices and a first set of two components, the
        // second set starts at item 6.
        int start = 0;
        for (int set = 0; set < 4; ++set)
        {
            if (uvDimensions[set] == 0)
                continue;
            const int channel = kShaderChannelTexCoord0 + set;
            if (!m_UV.UnpackFloats(reinterpret_cast<float*>(data.GetChannelDataPtr(channel)), uvDimensions[set],
                                   int(data.GetChannelStride(channel)), start, int(n)))
                return RefuseCorrupt();
            start += int(n) * uvDimensions[set];
        }
        const int directions[2] = {kShaderChannelNormal, kShaderChannelTangent};
        for (int channel : directions)
        {
            if (!data.HasChannel(channel))
                continue;
            const bool tangent = channel == kShaderChannelTangent;
            std::vector<float> xy;
            std::vector<uint32_t> signs;
            if (!Unpack(tangent ? m_Tangents : m_Normals, xy) || !Unpack(tangent ? m_TangentSigns : m_NormalSigns, signs))
                return RefuseCorrupt();
            uint8_t* destination = data.GetChannelDataPtr(channel);
            for (uint32_t v = 0; v < n; ++v, destination += data.GetChannelStride(channel))
            {
                float vector[4];
                const uint32_t sign = tangent ? signs[2 * v] : signs[v];
                RebuildVector(xy[2 * v], xy[2 * v + 1], sign != 0, vector);
                // For normals this value is never copied, as only 12 bytes go to the channel.
                vector[3] = tangent && signs[2 * v + 1] != 0 ? 1.0f : -1.0f;
                std::memcpy(destination, vector, tangent ? 16 : 12);
            }
        }
        if (data.HasChannel(kShaderChannelColor))
        {
            std::vector<float> colors;
            if (!Unpack(m_FloatColors, colors))
                return RefuseCorrupt();
            uint8_t* destination = data.GetChannelDataPtr(kShaderChannelColor);
            for (uint32_t v = 0; v < n; ++v, destination += data.GetChannelStride(kShaderChannelColor))
            {
                if (floatColors)
                {
                    std::memcpy(destination, &colors[size_t(v) * 4], 16);
                    continue;
                }
                for (int c = 0; c < 4; ++c)
                {
                    const float stored = colors[size_t(v) * 4 + c];
                    const float value = stored >= 0.0f ? std::min(stored, 1.0f) : 0.0f;     // NaN gives 0
                    // Adding 0.5 before the cut rounds to the nearest step: 0.2 * 255 = 51 stays
                    // 51 even if the stored value is slightly low.
                    destination[c] = uint8_t(float(double(value) * 255.0) + 0.5f);
                }
            }
        }
    }

    // Nothing below can refuse the record, so the caller's buffers may change from here on. Each
    // index is below n, which is at most 0x10000, so it fits 16 bits.
    geometry.indexBuffer->resize_uninitialized(triangles.size() * 2);
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        const uint16_t index = uint16_t(triangles[i]);
        std::memcpy(geometry.indexBuffer->data() + 2 * i, &index, 2);
    }
    // The swaps hand over the finished data; the old contents go away with the locals.
    geometry.vertexData->Swap(data);
    geometry.skin->swap(skin);
    return true;
}
