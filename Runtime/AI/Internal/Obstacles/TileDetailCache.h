#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct NavMeshTile;
class DynamicMesh;

// A tile's detail surface in tile-centre coordinates, polygon by polygon, for carving: every
// polygon's own vertices followed by its detail vertices, the tile's detail triangles at their
// own positions, and a small bounding-volume tree for every polygon of more than 6 triangles.
// Temporary memory, built once per carved tile.

struct DetailBVNode
{
    Vector3f min;
    Vector3f max;
    int32_t i;                                  // >= 0 a leaf's triangle within its polygon; < 0 minus the nodes below
};

struct TileDetailCache
{
    struct PolyRecord
    {
        int32_t vertexBase;                     // first cache vertex: the polygon's own vertices, then its detail ones
        int32_t vertexCount;
        int32_t triangleBase;
        int32_t triangleCount;
        int32_t nodeBase;
        int32_t nodeCount;                      // 0 without a tree
    };

    TileDetailCache() : vertices(kMemTempAlloc), triangles(kMemTempAlloc), polys(kMemTempAlloc), nodes(kMemTempAlloc) {}

    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> triangles;          // four values a triangle: three indices and the edge flags
    dynamic_array<PolyRecord> polys;
    dynamic_array<DetailBVNode> nodes;          // the polygons' trees one after the other, depth first
};

// Receives the triangles a query finds, at most kDetailTriangleBatch at once; the indices are
// positions in the cache's triangle array (four values each).
class DetailTriangleVisitor
{
public:
    virtual ~DetailTriangleVisitor() = default;
    virtual void Visit(const TileDetailCache& cache, const TileDetailCache::PolyRecord& record, const int* triangles, int count) = 0;
};

const int kDetailTriangleBatch = 32;
const int kDetailTreeMinTriangles = 7;          // polygons with fewer triangles are scanned whole

// Fills an empty cache from a tile view (InitTileView); positions less centre.
void BuildBVTree(TileDetailCache& cache, const NavMeshTile& tile, const Vector3f& centre);
// The polygon's triangles under the box in x and z (touching counts; y is not tested), or all of
// them when it has no tree.
void QueryDetailTriangles(const TileDetailCache& cache, const TileDetailCache::PolyRecord& record, const Vector3f& queryMin,
                          const Vector3f& queryMax, DetailTriangleVisitor& visitor);
MinMaxAABB DetailPolygonBounds(const TileDetailCache& cache, int polygonIndex);  // its own and detail vertices
// Puts every vertex of a changed polygon onto its source polygon's detail surface (y only).
void ProjectVertices(DynamicMesh& mesh, const TileDetailCache& cache);

// The surface height under a position: over a triangle its height there (the last containing one
// wins), else the height of the nearest edge point while no triangle contains it.
class DetailHeightVisitor : public DetailTriangleVisitor
{
public:
    DetailHeightVisitor(const Vector3f& position, float height, float distance)
        : m_Position(position), m_Height(height), m_Distance(distance) {}
    void Visit(const TileDetailCache& cache, const TileDetailCache::PolyRecord& record, const int* triangles, int count) override;

    float GetHeight() const     { return m_Height; }
    float GetDistance() const   { return m_Distance; }    // squared, horizontal; 0 over a triangle

private:
    Vector3f m_Position;
    float m_Height;
    float m_Distance;
};

// The triangle's three cache vertices into polygon, clipped in place by the planes (carving's
// inside, n.p + d <= 0); scratch is working room.
void ClipDetailTriangle(const TileDetailCache& cache, const TileDetailCache::PolyRecord& record, int triangle, const Plane* planes,
                        int planeCount, dynamic_array<Vector3f>& polygon, dynamic_array<Vector3f>& scratch);

// Squared distance from p to the segment a-b over x and z, and the segment parameter (clamped).
float SqrDistancePointSegmentXZ(const Vector3f& p, const Vector3f& a, const Vector3f& b, float& t);
