/*
 * Cuts the detail triangles of a changed polygon's source down to the polygon's new outline,
 * leaving one small welded triangle mesh for each such polygon. ClipDetailMesh turns the outline
 * into edge planes and a search box, and the query hands the triangles it finds to
 * DetailClipVisitor, which fills the record. All clipping and welding is done relative to the tile
 * centre, and the points move to tile coordinates last. The records stay in temporary memory until
 * FreeClippedDetailMeshes is called.
 */
#include "Runtime/AI/Internal/Obstacles/DetailMeshClipping.h"

#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"
#include "Runtime/AI/Internal/Obstacles/PointWelder.h"
#include "Runtime/AI/Internal/Obstacles/PolygonClipper.h"
#include "Runtime/AI/Internal/Obstacles/TileDetailCache.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
const ProfilerInformation gClipDetailMeshMarker("DynamicMesh.ClipDetailMesh", kProfilerAI);

// Clips each detail triangle to the polygon's edge planes and welds what is left into a fan.
class DetailClipVisitor : public DetailTriangleVisitor
{
public:
    DetailClipVisitor(ClippedDetailMesh& record, PointWelder& welder, const dynamic_array<Plane>& planes, dynamic_array<Vector3f>& polygon,
                      dynamic_array<Vector3f>& scratch)
        : m_Record(record), m_Welder(welder), m_Planes(planes), m_Polygon(polygon), m_Scratch(scratch) {}

    void Visit(const TileDetailCache& cache, const TileDetailCache::PolyRecord& record, const int* triangles, int count) override
    {
        for (int n = 0; n < count; ++n)
        {
            ClipDetailTriangle(cache, record, triangles[n], m_Planes.data(), int(m_Planes.size()), m_Polygon, m_Scratch);
            // Nothing or a lone point is dropped, but two points still go through the welder: a
            // triangle that meets the outline only along an edge gives vertices and no triangle,
            // as the fan loop starts at the third point.
            if (m_Polygon.size() < 2)
                continue;
            const int c = m_Welder.FindOrAdd(m_Polygon[0]);
            int d = m_Welder.FindOrAdd(m_Polygon[1]);
            for (size_t k = 2; k < m_Polygon.size(); ++k)
            {
                const int f = m_Welder.FindOrAdd(m_Polygon[k]);
                // Welding can give two corners the same index, and such a triangle has no area. d
                // moves on to f even then, so corners 0, 1, 1, 2 give just the triangle 0, 1, 2.
                if (c != d && d != f && f != c)
                {
                    m_Record.triangles.push_back(uint16_t(c));
                    m_Record.triangles.push_back(uint16_t(d));
                    m_Record.triangles.push_back(uint16_t(f));
                }
                d = f;
            }
        }
    }

private:
    ClippedDetailMesh& m_Record;
    PointWelder& m_Welder;
    const dynamic_array<Plane>& m_Planes;
    // Working arrays owned by ClipDetailMesh, so their storage is reused from triangle to triangle
    // and polygon to polygon.
    dynamic_array<Vector3f>& m_Polygon;
    dynamic_array<Vector3f>& m_Scratch;
};
}

void ClipDetailMesh(ClippedDetailMesh** clippedDetail, const DynamicMesh& mesh, const TileDetailCache& cache, const Vector3f& centre,
                    float tolerance)
{
    ProfilerAutoSample sample(&gClipDetailMeshMarker);
    dynamic_array<Plane> planes(kMemTempAlloc);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<Vector3f> polygon(kMemTempAlloc);
    dynamic_array<Vector3f> scratch(kMemTempAlloc);
    planes.reserve(8);
    positions.reserve(8);
    polygon.reserve(32);
    scratch.reserve(32);
    for (int i = 0; i < mesh.GetPolyCount(); ++i)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(i);
        const int32_t source = mesh.GetData(i);
        if (poly.m_Status == 0 || source < 0 || size_t(source) >= cache.polys.size())
            continue;
        const TileDetailCache::PolyRecord& record = cache.polys[size_t(source)];
        if (record.vertexCount == poly.m_VertexCount)
            continue;
        positions.clear();
        for (int k = 0; k < poly.m_VertexCount; ++k)
            positions.push_back(mesh.GetVertex(poly.m_VertexIDs[k]));
        BuildEdgePlanes(planes, positions.data(), int(positions.size()));
        Vector3f queryMin = positions[0];
        Vector3f queryMax = positions[0];
        for (const Vector3f& p : positions)
        {
            queryMin = Min(queryMin, p);
            queryMax = Max(queryMax, p);
        }
        // The box grows in x and z only, so that triangles just touching the outline are found;
        // its height range stays that of the outline's own vertices.
        const Vector3f widen(2.0f * tolerance, 0.0f, 2.0f * tolerance);
        queryMin -= widen;
        queryMax += widen;

        ClippedDetailMesh* clipped = TOLVA_NEW(ClippedDetailMesh, kMemTempAlloc)(i);
        clippedDetail[i] = clipped;
        PointWelder welder(clipped->vertices, tolerance);
        DetailClipVisitor visitor(*clipped, welder, planes, polygon, scratch);
        QueryDetailTriangles(cache, record, queryMin, queryMax, visitor);
        // The welder compares points relative to the centre, so the shift has to wait until the
        // last triangle is in.
        for (Vector3f& v : clipped->vertices)
            v += centre;
    }
}

void FreeClippedDetailMeshes(ClippedDetailMesh** clippedDetail, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The label must match the one the record was allocated with in ClipDetailMesh.
        TOLVA_DELETE(clippedDetail[i], kMemTempAlloc);
        clippedDetail[i] = nullptr;
    }
}
