/*
 * Converts navigation-mesh tiles between their packed block and the editable DynamicMesh.
 * InitTileView lays typed pointers over a block, and TileToDynamicMesh loads vertices and polygons
 * from that view, tagging each polygon with its source index. DynamicMeshToTile goes back: it
 * counts the detail, allocates one block, writes the arrays and marks border edges. The source
 * tile must still be readable then, because areas, header fields and the detail of polygons with
 * status 0 are copied from it through the stored index.
 */
#include "Runtime/AI/Internal/Obstacles/TileConversion.h"

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshAlloc.h"
#include "Runtime/AI/Internal/Obstacles/DetailMeshClipping.h"
#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"
#include "Runtime/AI/Internal/Obstacles/TileDetailCache.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>

namespace
{
const ProfilerInformation gTileToDynamicMeshMarker("DynamicMesh.TileToDynamicMesh", kProfilerAI);
const ProfilerInformation gDynamicMeshToTileMarker("DynamicMesh.DynamicMeshToTile", kProfilerAI);
const ProfilerInformation gWriteDetailMeshMarker("DynamicMesh.WriteDetailMesh", kProfilerAI);

const float kBorderDistance = 0.01f;
// Equals a distance of 0.01.
const float kEdgeMembership = 0.0001f;         // squared distance
const uint16_t kOutlineEdge = 1;               // an edge's two flag bits: it lies on the polygon's outline
// Detail counts and triangle indices are stored in 16 bits.
const int32_t kLargestDetailCount = 0xFFFF;

// Hands out the next array of the block and moves offset past it, so the order of the calls is the
// layout. The count is in elements of T, not bytes.
template<class T>
T* ArrayAt(unsigned char* blob, size_t& offset, size_t count)
{
    T* array = reinterpret_cast<T*>(blob + offset);
    offset += count * sizeof(T);
    return array;
}
}

// The view owns nothing: its pointers lead into data, which must outlive it. The tile is zeroed
// first, so a rejected block leaves null pointers.
bool InitTileView(const void* data, size_t size, NavMeshTile& tile)
{
    std::memset(&tile, 0, sizeof(tile));
    // Validation has to come before the header's counts are used to work out the offsets below.
    if (!NavMeshStatusSucceeded(ValidateNavMeshTile(data, size)))
        return false;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const NavMeshTileHeader* header = reinterpret_cast<const NavMeshTileHeader*>(bytes);
    size_t offset = sizeof(NavMeshTileHeader);
    tile.header = header;
    tile.verts = reinterpret_cast<const Vector3f*>(bytes + offset);
    offset += size_t(header->vertCount) * 12;
    tile.polys = reinterpret_cast<const NavMeshPoly*>(bytes + offset);
    offset += size_t(header->polyCount) * sizeof(NavMeshPoly);
    tile.detailMeshes = reinterpret_cast<const NavMeshDetailMesh*>(bytes + offset);
    offset += size_t(header->detailMeshCount) * sizeof(NavMeshDetailMesh);
    tile.detailVerts = reinterpret_cast<const Vector3f*>(bytes + offset);
    offset += size_t(header->detailVertCount) * 12;
    tile.detailTris = reinterpret_cast<const uint16_t*>(bytes + offset);
    offset += size_t(header->detailTriCount) * 8;
    // A block without tree nodes gets a null pointer rather than one to the end of the detail
    // triangles.
    tile.bvTree = header->bvNodeCount != 0 ? reinterpret_cast<const NavMeshBVNode*>(bytes + offset) : nullptr;
    return true;
}

// Vertices are stored relative to centre; DynamicMeshToTile must be given the same centre to put
// them back in place.
void TileToDynamicMesh(const Vector3f& centre, const NavMeshTile& tile, DynamicMesh& mesh)
{
    ProfilerAutoSample sample(&gTileToDynamicMeshMarker);
    const NavMeshTileHeader& header = *tile.header;
    mesh.Reserve(header.vertCount, header.polyCount);
    for (int i = 0; i < header.vertCount; ++i)
        mesh.AddVertex(tile.verts[i] - centre);
    // The index i becomes the polygon's data, which GetData later returns to find the source
    // polygon and its detail mesh.
    for (int i = 0; i < header.polyCount; ++i)
        mesh.AddPolygon(tile.polys[i].verts, tile.polys[i].vertCount, i);
}

// Bit k is set when the point lies within 0.01 of the edge from vertex k to the next, ignoring
// height. A point near a corner gets the bits of both edges. Two points that share a bit lie along
// the same outline edge, which is how WriteDetailMesh uses the masks. The eight bits limit this to
// the first eight edges.
uint8_t EdgeMembershipMask(const Vector3f& point, const Vector3f* polygonVertices, int count)
{
    uint8_t mask = 0;
    for (int k = 0; k < count && k < 8; ++k)
    {
        float t = 0.0f;
        if (SqrDistancePointSegmentXZ(point, polygonVertices[k], polygonVertices[(k + 1) % count], t) < kEdgeMembership)
            mask = uint8_t(mask | (1u << k));
    }
    return mask;
}

// Covers a polygon with triangles from vertex 0 and no detail vertices, so the indices refer to
// the polygon's own vertices. Needs at least three vertices and returns the next free triangle
// index.
int WriteFanDetailMesh(int triangleBase, NavMeshDetailMesh& detailMesh, int vertexCount, uint16_t* triangles)
{
    detailMesh.vertBase = 0;
    detailMesh.triBase = uint32_t(triangleBase);
    detailMesh.vertCount = 0;
    detailMesh.triCount = uint16_t(vertexCount - 2);
    for (int k = 2; k < vertexCount; ++k)
    {
        uint16_t* tri = triangles + size_t(triangleBase + k - 2) * 4;
        tri[0] = 0;
        tri[1] = uint16_t(k - 1);
        tri[2] = uint16_t(k);
        // Each edge has two flag bits: first to second at bit 0, second to third at bit 2, third
        // to first at bit 4. The middle edge is always on the outline, the others only in the
        // first and last triangle. A quad gives (0,1,2) with 5 and (0,2,3) with 20.
        tri[3] = uint16_t((kOutlineEdge << 2) | (k == 2 ? kOutlineEdge : 0) | (k == vertexCount - 1 ? kOutlineEdge << 4 : 0));
    }
    return triangleBase + vertexCount - 2;
}

// Chooses between copied, clipped and fan detail by the same tests as WriteDetailMesh. The two
// must stay in step, because these totals size the arrays that function fills. The outputs are set
// only on success.
bool CountDetailElements(const DynamicMesh& mesh, const NavMeshTile& tile, ClippedDetailMesh* const* clippedDetail, int& vertexCount,
                         int& triangleCount)
{
    int64_t vertices = 0;
    int64_t triangles = 0;
    for (int i = 0; i < mesh.GetPolyCount(); ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        if (poly.m_Status == 0)
        {
            const NavMeshDetailMesh& detail = tile.detailMeshes[mesh.GetData(i)];
            vertices += detail.vertCount;
            triangles += detail.triCount;
        }
        else if (clippedDetail[i] != nullptr)
        {
            const int64_t nv = int64_t(clippedDetail[i]->vertices.size());
            const int64_t nt = int64_t(clippedDetail[i]->triangles.size() / 3);
            // Stored indices start after the polygon's vertices, so both counts together must fit
            // 16 bits.
            if (nv + poly.m_VertexCount > kLargestDetailCount || nt > kLargestDetailCount)
                return false;
            vertices += nv;
            triangles += nt;
        }
        else
            triangles += poly.m_VertexCount - 2;
    }
    // Keeps the byte size of each array, at 12 per vertex and 8 per triangle, within an int. The
    // sums are 64-bit so that they cannot wrap before this test.
    if (vertices > INT32_MAX / 12 || triangles > INT32_MAX / 8)
        return false;
    vertexCount = int(vertices);
    triangleCount = int(triangles);
    return true;
}

// Gives edges without a neighbour an external link when both ends lie within 0.01 of the same side
// of the source bounds. The low bits name the side: 0 for max x, 2 for max z, 4 for min x, 6 for
// min z. The vertices must already have the centre added back, as the bounds are not relative to
// it.
void MarkTileBorderEdges(int polygonCount, NavMeshPoly* polygons, const Vector3f* vertices, const NavMeshTileHeader& sourceHeader)
{
    const float* min = sourceHeader.bmin;
    const float* max = sourceHeader.bmax;
    auto near = [](float a, float b, float bound) { return std::fabs(a - bound) < kBorderDistance && std::fabs(b - bound) < kBorderDistance; };
    for (int p = 0; p < polygonCount; ++p)
    {
        NavMeshPoly& poly = polygons[p];
        for (int k = 0; k < poly.vertCount; ++k)
        {
            if (poly.neis[k] != 0)
                continue;
            const Vector3f& a = vertices[poly.verts[k]];
            const Vector3f& b = vertices[poly.verts[(k + 1) % poly.vertCount]];
            const float dx = b.x - a.x;
            const float dz = b.z - a.z;
            // With the interior on the right, an edge on the max x side runs towards lower z, as
            // from (10, 8) to (10, 2) in x and z. The direction test keeps an edge running the
            // other way from being linked there.
            if (dz < 0.0f && near(a.x, b.x, max[0]))
                poly.neis[k] = kNavMeshExternalLink | 0;
            else if (dx > 0.0f && near(a.z, b.z, max[2]))
                poly.neis[k] = kNavMeshExternalLink | 2;
            else if (dz > 0.0f && near(a.x, b.x, min[0]))
                poly.neis[k] = kNavMeshExternalLink | 4;
            else if (dx < 0.0f && near(a.z, b.z, min[2]))
                poly.neis[k] = kNavMeshExternalLink | 6;
        }
    }
}

// Fills the detail arrays polygon by polygon, with vertexBase and triangleBase as running write
// positions. The arrays must have the sizes CountDetailElements reported for the same mesh and
// clippedDetail.
void WriteDetailMesh(NavMeshDetailMesh* detailMeshes, Vector3f* detailVertices, uint16_t* detailTriangles, const DynamicMesh& mesh,
                     const NavMeshTile& tile, const Vector3f& centre, ClippedDetailMesh* const* clippedDetail)
{
    ProfilerAutoSample sample(&gWriteDetailMeshMarker);
    int vertexBase = 0;
    int triangleBase = 0;
    dynamic_array<uint8_t> masks(kMemTempAlloc);
    for (int i = 0; i < mesh.GetPolyCount(); ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        const int n = poly.m_VertexCount;
        NavMeshDetailMesh& out = detailMeshes[i];
        if (poly.m_Status == 0)
        {
            const NavMeshDetailMesh& source = tile.detailMeshes[mesh.GetData(i)];
            out.vertBase = uint32_t(vertexBase);
            out.triBase = uint32_t(triangleBase);
            out.vertCount = source.vertCount;
            out.triCount = source.triCount;
            std::memcpy(detailVertices + vertexBase, tile.detailVerts + source.vertBase, size_t(source.vertCount) * sizeof(Vector3f));
            // Triangle indices are relative to their polygon, so they are copied as they are and
            // only the bases change.
            std::memcpy(detailTriangles + size_t(triangleBase) * 4, tile.detailTris + size_t(source.triBase) * 4,
                        size_t(source.triCount) * 4 * sizeof(uint16_t));
            vertexBase += source.vertCount;
            triangleBase += source.triCount;
        }
        else if (clippedDetail[i] != nullptr)
        {
            const ClippedDetailMesh& clipped = *clippedDetail[i];
            const int nv = int(clipped.vertices.size());
            const int nt = int(clipped.triangles.size() / 3);
            out.vertBase = uint32_t(vertexBase);
            out.triBase = uint32_t(triangleBase);
            out.vertCount = uint16_t(nv);
            out.triCount = uint16_t(nt);
            Vector3f outline[DynamicMesh::kMaxPolyVerts];
            for (int k = 0; k < n; ++k)
                outline[k] = mesh.GetVertex(poly.m_VertexIDs[k]) + centre;
            masks.resize_uninitialized(size_t(nv));
            for (int v = 0; v < nv; ++v)
            {
                detailVertices[vertexBase + v] = clipped.vertices[size_t(v)];
                masks[size_t(v)] = EdgeMembershipMask(clipped.vertices[size_t(v)], outline, n);
            }
            for (int t = 0; t < nt; ++t)
            {
                const uint16_t a = clipped.triangles[size_t(t) * 3];
                const uint16_t b = clipped.triangles[size_t(t) * 3 + 1];
                const uint16_t c = clipped.triangles[size_t(t) * 3 + 2];
                uint16_t* tri = detailTriangles + size_t(triangleBase + t) * 4;
                // Indices below n mean the polygon's own vertices. With n = 5, clipped triangle
                // (0, 1, 2) is stored as (5, 6, 7).
                tri[0] = uint16_t(a + n);
                tri[1] = uint16_t(b + n);
                tri[2] = uint16_t(c + n);
                // An edge is on the outline when its two ends share a mask bit. Masks 1, 3 and 2
                // for a, b and c set the bits for ab and bc but not ca, giving 5.
                tri[3] = uint16_t(((masks[a] & masks[b]) != 0 ? 1 : 0) | ((masks[b] & masks[c]) != 0 ? 4 : 0) |
                                  ((masks[c] & masks[a]) != 0 ? 16 : 0));
            }
            vertexBase += nv;
            triangleBase += nt;
        }
        else
            triangleBase = WriteFanDetailMesh(triangleBase, out, n, detailTriangles);
    }
}

// Returns a block from GetNavMeshAllocator and its byte count in size, or null with size 0 when
// the detail is too large, the block would exceed an int, or the allocation fails.
unsigned char* DynamicMeshToTile(const Vector3f& centre, const DynamicMesh& mesh, int& size, ClippedDetailMesh* const* clippedDetail,
                                 const NavMeshTile& tile)
{
    ProfilerAutoSample sample(&gDynamicMeshToTileMarker);
    size = 0;
    const NavMeshTileHeader& source = *tile.header;
    int detailVertexCount = 0;
    int detailTriangleCount = 0;
    if (!CountDetailElements(mesh, tile, clippedDetail, detailVertexCount, detailTriangleCount))
    {
        ErrorString(Format("The carved navigation-mesh tile (%d, %d) has more detail than a tile can hold and is not built",
                           source.tileX, source.tileY).c_str());
        return nullptr;
    }
    const size_t vertexCount = size_t(mesh.GetVertexCount());
    const size_t polyCount = size_t(mesh.GetPolyCount());
    const size_t bytes = sizeof(NavMeshTileHeader) + 12 * vertexCount + sizeof(NavMeshPoly) * polyCount +
                         sizeof(NavMeshDetailMesh) * polyCount + 12 * size_t(detailVertexCount) + 8 * size_t(detailTriangleCount);
    if (bytes > size_t(INT32_MAX))
        return nullptr;
    unsigned char* blob = static_cast<unsigned char*>(GetNavMeshAllocator().allocate(bytes));
    if (blob == nullptr)
        return nullptr;
    // Fields that no step below writes read as zero.
    std::memset(blob, 0, bytes);

    // The arrays must follow in the order in which InitTileView reads them.
    size_t offset = sizeof(NavMeshTileHeader);
    Vector3f* vertices = ArrayAt<Vector3f>(blob, offset, vertexCount);
    NavMeshPoly* polys = ArrayAt<NavMeshPoly>(blob, offset, polyCount);
    NavMeshDetailMesh* detailMeshes = ArrayAt<NavMeshDetailMesh>(blob, offset, polyCount);
    Vector3f* detailVertices = ArrayAt<Vector3f>(blob, offset, size_t(detailVertexCount));
    uint16_t* detailTriangles = ArrayAt<uint16_t>(blob, offset, size_t(detailTriangleCount) * 4);

    for (size_t v = 0; v < vertexCount; ++v)
        vertices[v] = mesh.GetVertex(int(v)) + centre;
    for (size_t p = 0; p < polyCount; ++p)
    {
        const DynamicMesh::Poly& from = mesh.GetPoly(int(p));
        // A carved polygon keeps the area of the source polygon it came from.
        const NavMeshPoly& sourcePoly = tile.polys[mesh.GetData(int(p))];
        NavMeshPoly& to = polys[p];
        std::memcpy(to.verts, from.m_VertexIDs, sizeof(to.verts));
        std::memcpy(to.neis, from.m_Neighbours, sizeof(to.neis));
        // The mask keeps the shift below kNavMeshAreaCount.
        to.flags = 1u << (sourcePoly.area & (kNavMeshAreaCount - 1));
        to.vertCount = from.m_VertexCount;
        to.area = sourcePoly.area;
    }
    // Runs after the neighbours are copied, since it only fills entries that are still 0, and
    // reads the vertices written above.
    MarkTileBorderEdges(int(polyCount), polys, vertices, source);
    WriteDetailMesh(detailMeshes, detailVertices, detailTriangles, mesh, tile, centre, clippedDetail);

    NavMeshTileHeader& header = *reinterpret_cast<NavMeshTileHeader*>(blob);
    // Takes over the source's remaining fields, bounds included; the counts must be overwritten
    // afterwards.
    std::memcpy(&header, &source, sizeof(header));
    header.polyCount = int32_t(polyCount);
    header.vertCount = int32_t(vertexCount);
    header.detailMeshCount = int32_t(polyCount);
    header.detailVertCount = detailVertexCount;
    header.detailTriCount = detailTriangleCount;
    // No tree is written, so the source's node count must not survive; InitTileView then gives a
    // null bvTree.
    header.bvNodeCount = 0;
    size = int(bytes);
    return blob;
}
