/*
 * Decodes a mesh's 16-bit index buffer into 32-bit index lists and counts the primitives of its
 * sub-meshes. Triangle requests end in the static AppendTriangles, which reports by return code;
 * the member overload turns that code into a logged error and a bool, and the GetTriangles
 * overloads clear the list before appending. Indices come out as stored, without baseVertex added.
 * The two counting methods treat strips differently: one works from index counts alone, the other
 * reads the indices.
 */
#include "Runtime/Graphics/Meshes/Mesh.h"

#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The sub-mesh's range must lie inside the index buffer, as nothing here checks it. Every element
// of out is overwritten, so the resize can skip initialising.
void ReadIndices(const SharedMeshData& data, const SubMesh& subMesh, dynamic_array<uint16_t>& out)
{
    out.resize_uninitialized(subMesh.indexCount);
    const uint8_t* bytes = data.indexBuffer.data() + subMesh.firstByte;
    // The low byte comes first whatever the host's byte order: bytes 0x34, 0x12 give 0x1234.
    for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        out[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
}
}

Mesh::AppendTrianglesReturnCode Mesh::AppendTriangles(std::vector<uint32_t>& triangles, int subMesh,
                                                      const std::vector<SubMesh>& subMeshes, const SharedMeshData& data)
{
    if (subMesh < 0 || size_t(subMesh) >= subMeshes.size())
        return kAppendTrianglesIndexOutOfBounds;
    const SubMesh& range = subMeshes[subMesh];
    if (range.topology != kPrimitiveTriangles && range.topology != kPrimitiveTriangleStrip && range.topology != kPrimitiveQuads)
        return kAppendTrianglesLinesOrPoints;
    dynamic_array<uint16_t> indices;
    ReadIndices(data, range, indices);
    if (range.topology == kPrimitiveTriangles)
    {
        triangles.insert(triangles.end(), indices.begin(), indices.end());
    }
    else if (range.topology == kPrimitiveTriangleStrip)
    {
        dynamic_array<uint32_t> list;
        Destripify(indices.data(), indices.size(), list);
        triangles.insert(triangles.end(), list.begin(), list.end());
    }
    else
    {
        // Splits each quad along its a-c diagonal: 4, 5, 6, 7 becomes 4, 5, 6, 4, 6, 7. Adding 3
        // to q, rather than subtracting it from the size, keeps an empty range from wrapping. Ten
        // indices give two quads and the last two are dropped.
        for (size_t q = 0; q + 3 < indices.size(); q += 4)
        {
            const uint32_t a = indices[q], b = indices[q + 1], c = indices[q + 2], d = indices[q + 3];
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    }
    return kAppendTrianglesSuccess;
}

bool Mesh::AppendTriangles(std::vector<uint32_t>& triangles, int subMesh) const
{
    switch (AppendTriangles(triangles, subMesh, m_SharedData->subMeshes, *m_SharedData))
    {
        case kAppendTrianglesIndexOutOfBounds:
            ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
            return false;
        case kAppendTrianglesLinesOrPoints:
            ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
            return false;
        default:
            return true;
    }
}

void Mesh::GetTriangles(std::vector<uint32_t>& triangles) const
{
    triangles.clear();
    // A sub-mesh of lines or points logs its error and adds nothing; the loop still goes on to the
    // others.
    for (size_t i = 0; i < GetSubMeshCount(); ++i)
        AppendTriangles(triangles, int(i));
}

bool Mesh::GetTriangles(std::vector<uint32_t>& triangles, int subMesh) const
{
    triangles.clear();
    return AppendTriangles(triangles, subMesh);
}

bool Mesh::GetIndices(std::vector<uint32_t>& indices, int subMesh) const
{
    indices.clear();
    if (subMesh < 0 || size_t(subMesh) >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    dynamic_array<uint16_t> raw;
    // Any topology is accepted here, and strips and quads keep their own layout instead of
    // becoming triangles.
    ReadIndices(*m_SharedData, m_SharedData->subMeshes[subMesh], raw);
    indices.assign(raw.begin(), raw.end());
    return true;
}

bool Mesh::ExtractTriangle(uint32_t triangleIndex, uint32_t out[3]) const
{
    std::vector<uint32_t> triangles;
    GetTriangles(triangles);
    // Six indices hold triangles 0 and 1, so index 2 returns false and leaves out untouched. The
    // whole list is rebuilt for each call.
    if (triangleIndex >= triangles.size() / 3)
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] = triangles[size_t(triangleIndex) * 3 + k];
    return true;
}

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t total = 0;
    for (const SubMesh& subMesh : m_SharedData->subMeshes)
    {
        const uint32_t n = subMesh.indexCount;
        switch (subMesh.topology)
        {
            case kPrimitiveTriangles: total += n / 3; break;
            // Counts degenerate triangles too: 5 indices give 3. The guard keeps the unsigned
            // subtraction from wrapping for 0 or 1 index.
            case kPrimitiveTriangleStrip: total += n >= 2 ? n - 2 : 0; break;
            // Dividing first drops an incomplete quad: 10 / 4 * 2 is 4 triangles.
            case kPrimitiveQuads: total += n / 4 * 2; break;
            case kPrimitiveLines: total += n / 2; break;
            case kPrimitiveLineStrip: total += n >= 1 ? n - 1 : 0; break;
            case kPrimitivePoints: total += n; break;
            default: break;
        }
    }
    return total;
}

uint32_t Mesh::CalculateTriangleCount() const
{
    uint32_t total = 0;
    for (const SubMesh& subMesh : m_SharedData->subMeshes)
    {
        if (subMesh.topology == kPrimitiveTriangles)
        {
            total += subMesh.indexCount / 3;
        }
        else if (subMesh.topology == kPrimitiveTriangleStrip)
        {
            dynamic_array<uint16_t> indices;
            ReadIndices(*m_SharedData, subMesh, indices);
            total += uint32_t(CountStripTriangles(indices.data(), indices.size()));
        }
    }
    return total;
}

uint32_t Mesh::GetTopologyMask() const
{
    uint32_t mask = 0;
    // The topology's value is the bit position, so callers test with 1u << topology, as CreateMesh
    // does.
    for (const SubMesh& subMesh : m_SharedData->subMeshes)
        mask |= 1u << subMesh.topology;
    return mask;
}
