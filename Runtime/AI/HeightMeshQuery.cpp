/*
 * Finds the surface under a point by clipping height mesh triangles to a square column around it
 * and taking the highest corner below the raised point, then compares that with the terrain
 * samples. AddHeightData checks each mesh once, and the searches index without further checks, so
 * the lists it was given must stay unchanged as well as alive until RemoveHeightData. The best
 * height so far is passed through the whole mesh search, which lets later meshes and tree nodes be
 * skipped early.
 */
#include "Runtime/AI/HeightMeshQuery.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>

namespace
{
const float kMinimumRadius = 0.001f;
const int kMaxClipped = 7;                      // a triangle clipped by four planes has at most 7 corners

// Not owned; the publisher has to clear it before its object goes away.
NavMeshTerrainHeights* gTerrainHeights = nullptr;

// Keeps the part of the polygon where sign * (p[axis] - bound) >= 0; the count of what is left.
int ClipPolygon(const Vector3f* in, int count, int axis, float bound, float sign, Vector3f* out)
{
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& a = in[i];
        const Vector3f& b = in[(i + 1) % count];
        const float da = sign * (a[axis] - bound);
        const float db = sign * (b[axis] - bound);
        // A corner exactly on the plane counts as inside.
        if (da >= 0.0f)
            out[written++] = a;
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            // The ends lie on different sides, so the divisor is not zero. With a at 0, b at 4,
            // bound 1 and sign 1, da = -1 and db = 3 give t = 0.25, which is the point at 1.
            const float t = da / (da - db);
            out[written++] = a + (b - a) * t;
        }
    }
    return written;
}

bool OverlapsSearch(const Vector3f& low, const Vector3f& high, const Vector3f& q, float radius, float best)
{
    // Touching counts as overlap. A box whose top is under best cannot improve the result: with
    // best at 2, one that ends at 1.5 is skipped.
    return low.x <= q.x + radius && high.x >= q.x - radius && low.z <= q.z + radius && high.z >= q.z - radius && high.y >= best &&
           low.y <= q.y;
}

// Indices inside the vertices, leaves inside the triangles, skips inside the nodes.
bool IsUsable(const HeightMeshData& mesh)
{
    if (mesh.m_Indices.size() % 3 != 0)
        return false;
    for (int32_t index : mesh.m_Indices)
    {
        if (index < 0 || size_t(index) >= mesh.m_Vertices.size())
            return false;
    }
    // 64-bit, so that node.i + node.n cannot overflow in the check below.
    const int64_t triangles = int64_t(mesh.m_Indices.size() / 3);
    const int64_t nodes = int64_t(mesh.m_Nodes.size());
    for (int64_t at = 0; at < nodes; ++at)
    {
        const HeightMeshBVNode& node = mesh.m_Nodes[size_t(at)];
        // A leaf covers triangles i to i + n - 1; a negative i is the number of nodes to skip.
        // With 5 nodes, i = -4 at node 1 lands on 5, the end, and passes, while -5 lands on 6 and
        // fails.
        if (node.i >= 0 ? (node.n < 0 || int64_t(node.i) + node.n > triangles) : at - int64_t(node.i) > nodes)
            return false;
    }
    return true;
}
}

void SetNavMeshTerrainHeights(NavMeshTerrainHeights* heights)
{
    gTerrainHeights = heights;
}

NavMeshTerrainHeights* GetNavMeshTerrainHeights()
{
    return gTerrainHeights;
}

HeightMeshQuery::HeightMeshQuery()
    : m_VerticalOffset(0.0f)
    , m_Radius(0.0f)
{
}

HeightMeshQuery::~HeightMeshQuery() = default;

void HeightMeshQuery::Init(float verticalOffset, float radius)
{
    m_VerticalOffset = verticalOffset;
    // Zero, negative and NaN radii also end up at the minimum, so the column keeps some width.
    m_Radius = radius > kMinimumRadius ? radius : kMinimumRadius;
}

void HeightMeshQuery::AddHeightData(uint32_t key, const std::vector<HeightMeshData>& meshes, const dynamic_array<HeightmapData>& heightmaps)
{
    // An earlier entry under this key stays in place; RemoveHeightData is what takes it out.
    if (meshes.empty() && heightmaps.empty())
        return;
    // The flags match the meshes by index, so a rejected mesh keeps its slot.
    Entry entry{&meshes, &heightmaps, std::vector<bool>(meshes.size())};
    for (size_t i = 0; i < meshes.size(); ++i)
    {
        entry.usable[i] = IsUsable(meshes[i]);
        if (!entry.usable[i])
            ErrorString(Format("Height mesh %d of navigation surface %u reaches past its own arrays and is not used", int(i), key).c_str());
    }
    m_Data[key] = std::move(entry);
}

void HeightMeshQuery::RemoveHeightData(uint32_t key)
{
    m_Data.erase(key);
}

bool HeightMeshQuery::GetHeight(Vector3f& position) const
{
    if (m_Data.empty())
        return false;
    // With an offset of 0.5, a position at height 2 can still find a surface at 2.3. The offset is
    // not part of the height written back.
    const Vector3f q(position.x, position.y + m_VerticalOffset, position.z);
    float meshHeight = 0.0f;
    float terrainHeight = 0.0f;
    const bool onMesh = SearchHeightMeshes(q, meshHeight);
    const bool onTerrain = SearchHeightmaps(q, terrainHeight);
    if (!onMesh && !onTerrain)
        return false;
    // Both heights lie below q.y, so the nearer one is also the higher: for q.y = 5, mesh 4 and
    // terrain 3 give 4.
    if (onMesh && onTerrain)
        position.y = std::fabs(meshHeight - q.y) < std::fabs(terrainHeight - q.y) ? meshHeight : terrainHeight;
    else
        position.y = onMesh ? meshHeight : terrainHeight;
    return true;
}

bool HeightMeshQuery::SearchHeightMeshes(const Vector3f& q, float& height) const
{
    // Doubles as the mark for nothing found, and lets the first box pass the height test.
    float best = -INFINITY;
    for (const auto& keyed : m_Data)
    {
        const Entry& entry = keyed.second;
        for (size_t i = 0; i < entry.meshes->size(); ++i)
        {
            const HeightMeshData& mesh = (*entry.meshes)[i];
            if (entry.usable[i] && OverlapsSearch(mesh.m_Bounds.GetMin(), mesh.m_Bounds.GetMax(), q, m_Radius, best))
                SearchMesh(mesh, q, best);
        }
    }
    if (best == -INFINITY)
        return false;
    height = best;
    return true;
}

void HeightMeshQuery::SearchMesh(const HeightMeshData& mesh, const Vector3f& q, float& best) const
{
    const int nodeCount = int(mesh.m_Nodes.size());
    // A mesh without a tree has all its triangles tested.
    if (nodeCount == 0)
    {
        const int triangles = int(mesh.m_Indices.size() / 3);
        for (int t = 0; t < triangles; ++t)
            TestTriangle(mesh, t, q, best);
        return;
    }
    int at = 0;
    while (at < nodeCount)
    {
        const HeightMeshBVNode& node = mesh.m_Nodes[at];
        // Tested against the current best, which rises during the walk and prunes more nodes.
        const bool overlaps = OverlapsSearch(node.min, node.max, q, m_Radius, best);
        const bool leaf = node.i >= 0;
        if (leaf && overlaps)
        {
            for (int t = node.i; t < node.i + node.n; ++t)
                TestTriangle(mesh, t, q, best);
        }
        // An overlapping inner node steps into its subtree, which follows it directly; a missed
        // one jumps past it, from node 2 with i = -4 to node 6. IsUsable has made sure the jump
        // stays within the nodes or ends the walk.
        at += overlaps || leaf ? 1 : -node.i;
    }
}

void HeightMeshQuery::TestTriangle(const HeightMeshData& mesh, int triangle, const Vector3f& q, float& best) const
{
    // Two buffers take turns, since ClipPolygon reads one while writing the other; the fourth clip
    // leaves its result in a.
    Vector3f a[kMaxClipped];
    Vector3f b[kMaxClipped];
    for (int k = 0; k < 3; ++k)
        a[k] = mesh.m_Vertices[size_t(mesh.m_Indices[size_t(triangle) * 3 + k])];
    // The four clips keep x and z within the radius of q: for q.x = 10 and radius 0.5, x from 9.5
    // to 10.5. Fewer than three corners means the triangle misses the column.
    int count = ClipPolygon(a, 3, 0, q.x - m_Radius, 1.0f, b);
    if (count < 3)
        return;
    count = ClipPolygon(b, count, 0, q.x + m_Radius, -1.0f, a);
    if (count < 3)
        return;
    count = ClipPolygon(a, count, 2, q.z - m_Radius, 1.0f, b);
    if (count < 3)
        return;
    count = ClipPolygon(b, count, 2, q.z + m_Radius, -1.0f, a);
    if (count < 3)
        return;
    // A flat polygon is highest at a corner. On a slope this can exceed the height right under q:
    // where y equals x, q.x = 2 and radius 0.5 give 2.5.
    float top = a[0].y;
    for (int k = 1; k < count; ++k)
        top = std::fmax(top, a[k].y);
    // Strictly below q.y, so a triangle whose clipped part reaches q.y or higher gives no height
    // at all.
    if (top > best && top < q.y)
        best = top;
}

bool HeightMeshQuery::SearchHeightmaps(const Vector3f& q, float& height) const
{
    NavMeshTerrainHeights* terrain = GetNavMeshTerrainHeights();
    if (terrain == nullptr)
        return false;
    float best = -INFINITY;
    for (const auto& keyed : m_Data)
    {
        for (const HeightmapData& heightmap : *keyed.second.heightmaps)
        {
            float sampled = 0.0f;
            // Looked up by ID on each search, so no pointer to the terrain data is kept between
            // searches.
            Object* data = Object::IDToPointer(heightmap.terrainData.GetInstanceID());
            if (terrain->SampleHeightAtPosition(data, heightmap.position, q, sampled) && sampled > best && sampled < q.y)
                best = sampled;
        }
    }
    if (best == -INFINITY)
        return false;
    height = best;
    return true;
}
