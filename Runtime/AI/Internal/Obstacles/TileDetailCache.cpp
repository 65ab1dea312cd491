/*
 * Copies a tile's detail surface into a flat cache, finds a polygon's detail triangles near a spot
 * and works out the surface height there. BuildBVTree has to run first; the queries only read what
 * it stored. A query hands triangle positions in batches to a visitor, which keeps its running
 * result from one batch to the next. ProjectVertices combines these steps, sending a height
 * visitor for each vertex of a changed polygon through the triangles of its source polygon. Mesh
 * and cache must be built with the same centre, because their positions are compared directly.
 */
#include "Runtime/AI/Internal/Obstacles/TileDetailCache.h"

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"
#include "Runtime/AI/Internal/Obstacles/PolygonClipper.h"

#include <algorithm>
#include <cfloat>

namespace
{
// Lets a point on a triangle's edge count as inside despite rounding, so a point on an edge shared
// by two triangles is not lost between them.
const float kBarycentricMargin = 0.0001f;
// Half-width in x and z of the box searched around a projected vertex; it matters only for
// polygons with a tree.
const float kProjectionReach = 0.1f;

struct DetailItem
{
    Vector3f min;
    Vector3f max;
    int32_t i;
};

// Appends the node for items first to end - 1, then the first half's subtree, then the second's;
// the range must hold at least one item. Two triangles in an empty array give three nodes: a
// parent whose i becomes 0 - 3 + 1 = -2, then two leaves.
void SubdivideDetailBVNodes(DetailItem* items, int first, int end, dynamic_array<DetailBVNode>& nodes)
{
    // Kept as an index because the recursive calls append to nodes and may move its storage.
    const int at = int(nodes.size());
    DetailBVNode node;
    node.min = items[first].min;
    node.max = items[first].max;
    for (int k = first + 1; k < end; ++k)
    {
        node.min = Min(node.min, items[k].min);
        node.max = Max(node.max, items[k].max);
    }
    // Final for a leaf; an inner node's value is replaced once its subtree is complete.
    node.i = items[first].i;
    nodes.push_back(node);
    if (end - first < 2)
        return;
    const Vector3f extent = node.max - node.min;
    int axis = extent.y > extent.x ? 1 : 0;
    if (extent.z > extent[axis])
        axis = 2;
    std::sort(items + first, items + end, [axis](const DetailItem& a, const DetailItem& b) {
        return (a.min[axis] + a.max[axis]) * 0.5f < (b.min[axis] + b.max[axis]) * 0.5f;
    });
    // Splitting by count leaves neither half empty, so the recursion ends even when all centres
    // coincide; 7 items split into 3 and 4.
    const int split = first + (end - first) / 2;
    SubdivideDetailBVNodes(items, first, split, nodes);
    SubdivideDetailBVNodes(items, split, end, nodes);
    nodes[size_t(at)].i = at - int(nodes.size()) + 1;
}

bool OverlapsXZ(const DetailBVNode& node, const Vector3f& queryMin, const Vector3f& queryMax)
{
    return node.min.x <= queryMax.x && node.max.x >= queryMin.x && node.min.z <= queryMax.z && node.max.z >= queryMin.z;
}
}

void ClipDetailTriangle(const TileDetailCache& cache, const TileDetailCache::PolyRecord& record, int triangle, const Plane* planes,
                        int planeCount, dynamic_array<Vector3f>& polygon, dynamic_array<Vector3f>& scratch)
{
    // The triangle number counts from the start of the cache's array, as visitors receive it,
    // while its three indices count from the polygon's vertexBase.
    const uint16_t* tri = &cache.triangles[size_t(triangle) * 4];
    polygon.clear();
    for (int k = 0; k < 3; ++k)
        polygon.push_back(cache.vertices[size_t(record.vertexBase + tri[k])]);
    ClipPolygonByPlanes(polygon, planes, planeCount, scratch);
}

float SqrDistancePointSegmentXZ(const Vector3f& p, const Vector3f& a, const Vector3f& b, float& t)
{
    const float abx = b.x - a.x;
    const float abz = b.z - a.z;
    const float dx = p.x - a.x;
    const float dz = p.z - a.z;
    const float length2 = abx * abx + abz * abz;
    // A segment without length in x and z keeps t at 0, which gives the distance to a and avoids a
    // division by zero.
    t = 0.0f;
    if (length2 > 0.0f)
        t = std::clamp((abx * dx + abz * dz) / length2, 0.0f, 1.0f);
    const float ex = a.x + abx * t - p.x;
    const float ez = a.z + abz * t - p.z;
    return ex * ex + ez * ez;
}

void BuildBVTree(TileDetailCache& cache, const NavMeshTile& tile, const Vector3f& centre)
{
    const NavMeshTileHeader& header = *tile.header;
    // Only a starting capacity: a tile vertex is copied for each polygon that uses it, so the
    // array may grow further.
    cache.vertices.reserve(size_t(header.vertCount) + size_t(header.detailVertCount));
    cache.triangles.resize_uninitialized(size_t(header.detailTriCount) * 4);
    cache.polys.resize_uninitialized(size_t(header.detailMeshCount));
    if (header.detailTriCount > 0)
        std::copy(tile.detailTris, tile.detailTris + size_t(header.detailTriCount) * 4, cache.triangles.begin());

    int total = 0;
    int largest = 0;
    for (int p = 0; p < header.detailMeshCount; ++p)
    {
        const NavMeshDetailMesh& detail = tile.detailMeshes[p];
        const int ownVerts = p < header.polyCount ? tile.polys[p].vertCount : 0;
        TileDetailCache::PolyRecord& record = cache.polys[size_t(p)];
        // Own vertices followed by detail vertices is the numbering the triangle indices use, so
        // they are copied unchanged: with 6 own vertices, index 6 is the first detail vertex.
        record.vertexBase = int32_t(cache.vertices.size());
        record.vertexCount = ownVerts + detail.vertCount;
        record.triangleBase = int32_t(detail.triBase);
        record.triangleCount = detail.triCount;
        // The records start uninitialized, and a nodeCount of 0 is what makes a query scan the
        // polygon whole.
        record.nodeBase = 0;
        record.nodeCount = 0;
        for (int k = 0; k < ownVerts; ++k)
            cache.vertices.push_back(tile.verts[tile.polys[p].verts[k]] - centre);
        for (int k = 0; k < detail.vertCount; ++k)
            cache.vertices.push_back(tile.detailVerts[detail.vertBase + uint32_t(k)] - centre);
        if (detail.triCount >= kDetailTreeMinTriangles)
        {
            total += detail.triCount;
            largest = std::max(largest, int(detail.triCount));
        }
    }
    if (total == 0)
        return;

    // A tree over n triangles has 2n - 1 nodes, so twice the total has room for all trees.
    cache.nodes.reserve(size_t(total) * 2);
    dynamic_array<DetailItem> items(kMemTempAlloc);
    items.reserve(size_t(largest));
    for (size_t p = 0; p < cache.polys.size(); ++p)
    {
        TileDetailCache::PolyRecord& record = cache.polys[p];
        if (record.triangleCount < kDetailTreeMinTriangles)
            continue;
        items.clear();
        for (int t = 0; t < record.triangleCount; ++t)
        {
            const uint16_t* tri = &cache.triangles[size_t(record.triangleBase + t) * 4];
            DetailItem item;
            item.min = item.max = cache.vertices[size_t(record.vertexBase + tri[0])];
            for (int k = 1; k < 3; ++k)
            {
                const Vector3f& v = cache.vertices[size_t(record.vertexBase + tri[k])];
                item.min = Min(item.min, v);
                item.max = Max(item.max, v);
            }
            item.i = t;
            items.push_back(item);
        }
        const int before = int(cache.nodes.size());
        SubdivideDetailBVNodes(items.data(), 0, int(items.size()), cache.nodes);
        record.nodeBase = before;
        record.nodeCount = int(cache.nodes.size()) - before;
    }
}

void QueryDetailTriangles(const TileDetailCache& cache, const TileDetailCache::PolyRecord& record, const Vector3f& queryMin,
                          const Vector3f& queryMax, DetailTriangleVisitor& visitor)
{
    int batch[kDetailTriangleBatch];
    int count = 0;
    // Hands over a full batch before storing the next triangle, so the array cannot overflow; 70
    // triangles arrive as 32, 32 and 6.
    auto add = [&](int triangle) {
        if (count == kDetailTriangleBatch)
        {
            visitor.Visit(cache, record, batch, count);
            count = 0;
        }
        batch[count++] = triangle;
    };
    if (record.nodeCount == 0)
    {
        for (int t = 0; t < record.triangleCount; ++t)
            add(record.triangleBase + t);
    }
    else
    {
        for (int j = 0; j < record.nodeCount;)
        {
            const DetailBVNode& node = cache.nodes[size_t(record.nodeBase + j)];
            const bool overlap = OverlapsXZ(node, queryMin, queryMax);
            const bool leaf = node.i >= 0;
            if (overlap && leaf)
                add(record.triangleBase + node.i);
            // A missed inner node jumps to the last leaf below it. That leaf's box lies within the
            // missed one, so it misses too and the walk steps past the subtree.
            j += overlap || leaf ? 1 : -node.i;
        }
    }
    if (count > 0)
        visitor.Visit(cache, record, batch, count);
}

MinMaxAABB DetailPolygonBounds(const TileDetailCache& cache, int polygonIndex)
{
    const TileDetailCache::PolyRecord& record = cache.polys[size_t(polygonIndex)];
    MinMaxAABB bounds;
    for (int k = 0; k < record.vertexCount; ++k)
        bounds.Encapsulate(cache.vertices[size_t(record.vertexBase + k)]);
    return bounds;
}

// Expresses the position in x and z as a + u(c - a) + v(b - a). Inside the triangle the same
// weights give the height; outside, the closest point on the three edges competes with the best
// distance so far.
void DetailHeightVisitor::Visit(const TileDetailCache& cache, const TileDetailCache::PolyRecord& record, const int* triangles, int count)
{
    for (int n = 0; n < count; ++n)
    {
        const uint16_t* tri = &cache.triangles[size_t(triangles[n]) * 4];
        const Vector3f& a = cache.vertices[size_t(record.vertexBase + tri[0])];
        const Vector3f& b = cache.vertices[size_t(record.vertexBase + tri[1])];
        const Vector3f& c = cache.vertices[size_t(record.vertexBase + tri[2])];

        const float v0x = c.x - a.x, v0z = c.z - a.z;
        const float v1x = b.x - a.x, v1z = b.z - a.z;
        const float v2x = m_Position.x - a.x, v2z = m_Position.z - a.z;
        const float dot00 = v0x * v0x + v0z * v0z;
        const float dot01 = v0x * v1x + v0z * v1z;
        const float dot02 = v0x * v2x + v0z * v2z;
        const float dot11 = v1x * v1x + v1z * v1z;
        const float dot12 = v1x * v2x + v1z * v2z;
        const float denominator = dot00 * dot11 - dot01 * dot01;
        // Zero for a triangle without area seen from above, such as a vertical one; its edges can
        // still supply a height.
        if (denominator != 0.0f)
        {
            const float u = (dot11 * dot02 - dot01 * dot12) / denominator;
            const float v = (dot00 * dot12 - dot01 * dot02) / denominator;
            if (u >= -kBarycentricMargin && v >= -kBarycentricMargin && u + v <= 1.0f + kBarycentricMargin)
            {
                // With heights a 0, b 1, c 3 and u = 0.5, v = 0.25 this gives 1.5 + 0.25 = 1.75.
                m_Height = a.y + u * (c.y - a.y) + v * (b.y - a.y);
                // Turns off the edge tests for later triangles and batches, so a nearby edge
                // cannot replace a height found inside a triangle.
                m_Distance = 0.0f;
                continue;
            }
        }
        if (!(m_Distance > 0.0f))
            continue;
        const Vector3f* ends[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
        float nearest = FLT_MAX;
        float height = m_Height;
        for (const auto& edge : ends)
        {
            float t = 0.0f;
            const float d = SqrDistancePointSegmentXZ(m_Position, *edge[0], *edge[1], t);
            if (d < nearest)
            {
                nearest = d;
                height = edge[0]->y + t * (edge[1]->y - edge[0]->y);
            }
        }
        if (nearest < m_Distance)
        {
            m_Distance = nearest;
            m_Height = height;
        }
    }
}

void ProjectVertices(DynamicMesh& mesh, const TileDetailCache& cache)
{
    dynamic_array<int32_t> owners(kMemTempAlloc);
    owners.resize_initialized(size_t(mesh.GetVertexCount()), -1);
    for (int p = 0; p < mesh.GetPolyCount(); ++p)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(p);
        if (poly.m_Status == 0)
            continue;
        // A vertex shared by several changed polygons takes the source of the last one; vertices
        // used by none keep -1 and are not moved.
        for (int k = 0; k < poly.m_VertexCount; ++k)
            owners[poly.m_VertexIDs[k]] = mesh.GetData(p);
    }
    for (int v = 0; v < mesh.GetVertexCount(); ++v)
    {
        const int32_t owner = owners[size_t(v)];
        if (owner < 0 || size_t(owner) >= cache.polys.size())
            continue;
        Vector3f p = mesh.GetVertex(v);
        // Starting from the vertex's own height leaves it unchanged when the query finds no
        // triangle, and FLT_MAX lets the first edge found win.
        DetailHeightVisitor visitor(p, p.y, FLT_MAX);
        QueryDetailTriangles(cache, cache.polys[size_t(owner)], Vector3f(p.x - kProjectionReach, p.y, p.z - kProjectionReach),
                             Vector3f(p.x + kProjectionReach, p.y, p.z + kProjectionReach), visitor);
        p.y = visitor.GetHeight();
        mesh.SetVertex(v, p);
    }
}
