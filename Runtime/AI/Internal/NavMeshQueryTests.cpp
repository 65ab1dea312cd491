#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <queue>

namespace
{
const int kCells = 6;
const float kTileSize = 12.0f;     // cells of 2 world units

// A hole of whole cells, [i0, i1) x [j0, j1) in cell units of tile (tileX, 0).
struct Hole
{
    int tileX, i0, j0, i1, j1;
};

std::vector<int> HoleCells(const std::vector<Hole>& holes, int tileX)
{
    std::vector<int> cells;
    for (const Hole& h : holes)
        if (h.tileX == tileX)
            for (int j = h.j0; j < h.j1; ++j)
                for (int i = h.i0; i < h.i1; ++i)
                    cells.push_back(j * kCells + i);
    return cells;
}

class PathWorld
{
public:
    PathWorld(int tileCount, const std::vector<Hole>& holes) : m_Holes(holes)
    {
        EXPECT_EQ(kNavMeshSuccess, m_Mesh.Init(NavMeshParams{kTileSize, 2.0f, 0.5f, 0.4f, 0.25f}));
        m_Blocks.reserve(tileCount);
        for (int x = 0; x < tileCount; ++x)
        {
            m_Blocks.push_back(BakeNavMeshTile(MakeGridTile(x, 0, kTileSize, kCells, HoleCells(holes, x))));
            NavMeshTileRef ref = 0;
            EXPECT_EQ(kNavMeshSuccess, m_Mesh.AddTile(m_Blocks.back().data(), int(m_Blocks.back().size()), 0, 0, &ref));
            m_Tiles.push_back(ref);
        }
        EXPECT_EQ(kNavMeshSuccess, m_Query.Init(&m_Mesh, 4096));
    }

    // The polygon of the cell holding (x, z): cells are numbered row by row, holes left out.
    NavMeshPolyRef PolyAt(float x, float z) const
    {
        const int tileX = int(std::floor(x / kTileSize));
        const int ci = int((x - tileX * kTileSize) / (kTileSize / kCells)), cj = int(z / (kTileSize / kCells));
        const std::vector<int> holes = HoleCells(m_Holes, tileX);
        int index = 0;
        for (int cell = 0; cell < cj * kCells + ci; ++cell)
            index += std::find(holes.begin(), holes.end(), cell) == holes.end();
        return m_Tiles[tileX] | NavMeshPolyRef(index);
    }

    // The world rectangle (x0, z0, x1, z1) of a polygon's cell.
    std::array<double, 4> CellOf(NavMeshPolyRef ref) const
    {
        const size_t tileX = size_t(std::find(m_Tiles.begin(), m_Tiles.end(), ref & ~NavMeshPolyRef(0xFFFF)) - m_Tiles.begin());
        const std::vector<int> holes = HoleCells(m_Holes, int(tileX));
        int index = -1, cell = -1;
        while (index < int(DecodePolyIdPoly(ref)))
            index += std::find(holes.begin(), holes.end(), ++cell) == holes.end();
        const double size = kTileSize / kCells;
        const double x0 = tileX * kTileSize + (cell % kCells) * size, z0 = (cell / kCells) * size;
        return {x0, z0, x0 + size, z0 + size};
    }

    NavMesh m_Mesh;
    NavMeshQuery m_Query;
    std::vector<std::vector<uint8_t>> m_Blocks;
    std::vector<NavMeshTileRef> m_Tiles;
    std::vector<Hole> m_Holes;
};

// --- The reference: the shortest path through a set of cells by a visibility graph, with no
// navigation code. Points are (x, z).
struct P
{
    double x, z;
};

bool InsideAny(const P& p, const std::vector<std::array<double, 4>>& cells)
{
    const double e = 1e-7;
    for (const auto& c : cells)
        if (p.x >= c[0] - e && p.x <= c[2] + e && p.z >= c[1] - e && p.z <= c[3] + e)
            return true;
    return false;
}

// A segment is walkable when points every 0.005 along it lie in the cells.
bool Walkable(const P& a, const P& b, const std::vector<std::array<double, 4>>& cells)
{
    const int steps = std::max(1, int(std::hypot(b.x - a.x, b.z - a.z) / 0.005));
    for (int k = 0; k <= steps; ++k)
    {
        const double t = double(k) / steps;
        if (!InsideAny(P{a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t}, cells))
            return false;
    }
    return true;
}

// Dijkstra over start, end and the cells' corners, joined where the segment is walkable.
std::vector<P> VisibilityShortestPath(const P& start, const P& end, const std::vector<std::array<double, 4>>& cells)
{
    std::vector<P> nodes = {start, end};
    for (const auto& c : cells)
        for (const P& corner : {P{c[0], c[1]}, P{c[2], c[1]}, P{c[0], c[3]}, P{c[2], c[3]}})
            nodes.push_back(corner);
    const size_t n = nodes.size();
    std::vector<double> dist(n, std::numeric_limits<double>::infinity());
    std::vector<int> from(n, -1);
    std::vector<bool> done(n, false);
    dist[0] = 0.0;
    for (size_t round = 0; round < n; ++round)
    {
        int u = -1;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && (u < 0 || dist[i] < dist[u]))
                u = int(i);
        if (u < 0 || std::isinf(dist[u]) || u == 1)
            break;
        done[u] = true;
        for (size_t v = 0; v < n; ++v)
        {
            const double d = dist[u] + std::hypot(nodes[v].x - nodes[u].x, nodes[v].z - nodes[u].z);
            if (!done[v] && d < dist[v] - 1e-9 && Walkable(nodes[u], nodes[v], cells))
            {
                dist[v] = d;
                from[v] = u;
            }
        }
    }
    std::vector<P> path;
    for (int v = 1; v >= 0; v = from[v])
        path.insert(path.begin(), nodes[v]);
    return path;
}


std::vector<P> WithoutStraightCorners(const std::vector<P>& path)
{
    std::vector<P> kept;
    for (size_t i = 0; i < path.size(); ++i)
    {
        if (i > 0 && i + 1 < path.size())
        {
            const P& a = kept.back();
            const P& c = path[i + 1];
            const double cross = (path[i].x - a.x) * (c.z - a.z) - (path[i].z - a.z) * (c.x - a.x);
            if (std::fabs(cross) < 1e-6)
                continue;
        }
        kept.push_back(path[i]);
    }
    return kept;
}
}

TEST(NavMeshPathSearch, CornersAroundHolesMatchTheVisibilityGraphShortestPath)
{
    struct Case
    {
        const char* name;
        int tiles;
        std::vector<Hole> holes;
        P start, end;
    };
    const Case cases[] = {
        // Starts are off the lines through cell corners: a corner exactly on the way is kept as a
        // corner of its own.
        {"one block", 1, {{0, 2, 2, 4, 4}}, {1.0, 4.6}, {11.0, 10.5}},
        {"two blocks, two tiles", 2, {{0, 2, 1, 4, 5}, {1, 1, 2, 3, 6}}, {1.0, 3.0}, {23.0, 9.0}},
        {"a wall with a gap", 2, {{0, 5, 0, 6, 4}, {1, 0, 0, 1, 4}, {1, 3, 2, 4, 6}}, {3.0, 1.0}, {21.0, 11.0}},
        {"no hole", 1, {}, {1.0, 1.0}, {11.0, 9.0}},
    };
    for (const Case& c : cases)
    {
        PathWorld world(c.tiles, c.holes);
        const Vector3f start(float(c.start.x), 0.0f, float(c.start.z)), end(float(c.end.x), 0.0f, float(c.end.z));
        NavMeshQueryFilter filter;
        ASSERT_EQ(kNavMeshInProgress,
                  world.m_Query.InitSlicedFindPath(world.PolyAt(start.x, start.z), world.PolyAt(end.x, end.z), start, end, &filter))
            << c.name;
        int iterations = 0;
        ASSERT_EQ(kNavMeshSuccess, world.m_Query.UpdateSlicedFindPath(65535, &iterations)) << c.name;
        int count = 0;
        ASSERT_EQ(kNavMeshSuccess, world.m_Query.FinalizeSlicedFindPath(&count)) << c.name;
        std::vector<NavMeshPolyRef> corridor(256);
        ASSERT_EQ(kNavMeshSuccess, world.m_Query.GetPath(corridor.data(), &count, 256)) << c.name;
        EXPECT_EQ(world.PolyAt(end.x, end.z), corridor[count - 1]) << c.name;

        Vector3f points[64];
        uint8_t flags[64];
        NavMeshPolyRef refs[64];
        int pointCount = 0;
        ASSERT_EQ(kNavMeshSuccess,
                  world.m_Query.FindStraightPath(start, end, corridor.data(), count, points, flags, refs, &pointCount, 64))
            << c.name;
        // The corners are the shortest path within the corridor's cells, found without navigation code.
        std::vector<std::array<double, 4>> cells;
        for (int i = 0; i < count; ++i)
            cells.push_back(world.CellOf(corridor[i]));
        const std::vector<P> expected = VisibilityShortestPath(c.start, c.end, cells);
        // The same polyline: a corner the funnel keeps where the way runs straight through a cell
        // corner is dropped from both before comparing.
        std::vector<P> got;
        for (int i = 0; i < pointCount; ++i)
            got.push_back(P{points[i].x, points[i].z});
        const std::vector<P> corners = WithoutStraightCorners(got);
        const std::vector<P> shortest = WithoutStraightCorners(expected);
        ASSERT_EQ(shortest.size(), corners.size()) << c.name;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            EXPECT_NEAR(shortest[i].x, corners[i].x, 1e-4) << c.name << " corner " << i;
            EXPECT_NEAR(shortest[i].z, corners[i].z, 1e-4) << c.name << " corner " << i;
        }
        EXPECT_EQ(kStraightPathStart, flags[0]);
        EXPECT_EQ(kStraightPathEnd, flags[pointCount - 1]);
        EXPECT_EQ(0u, refs[pointCount - 1]);
    }
}

TEST(NavMeshPathSearch, SamePolygonFilterAndInvalidReferences)
{
    PathWorld world(1, {});
    NavMeshQueryFilter filter;
    const NavMeshPolyRef ref = world.PolyAt(1, 1);
    const Vector3f p(1, 0, 1);
    ASSERT_EQ(kNavMeshSuccess, world.m_Query.InitSlicedFindPath(ref, ref, p, p, &filter));
    int count = 0;
    ASSERT_EQ(kNavMeshSuccess, world.m_Query.FinalizeSlicedFindPath(&count));
    EXPECT_EQ(1, count);
    NavMeshPolyRef path[4];
    ASSERT_EQ(kNavMeshSuccess, world.m_Query.GetPath(path, &count, 4));
    EXPECT_EQ(1, count);
    EXPECT_EQ(ref, path[0]);
    // Start and end at one position: the start point is dropped as equal to the end.
    Vector3f points[4];
    uint8_t flags[4];
    ASSERT_EQ(kNavMeshSuccess, world.m_Query.FindStraightPath(p, p, path, 1, points, flags, nullptr, &count, 4));
    ASSERT_EQ(1, count);
    EXPECT_EQ(kStraightPathEnd, flags[0]);

    NavMeshQueryFilter none;
    none.SetIncludeFlags(0);
    EXPECT_EQ(kNavMeshFailure, world.m_Query.InitSlicedFindPath(ref, world.PolyAt(9, 9), p, Vector3f(9, 0, 9), &none));
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam,
              world.m_Query.InitSlicedFindPath(ref, ref | 0xFFFF, p, p, &filter));
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam, world.m_Query.InitSlicedFindPath(0, ref, p, p, &filter));
    NavMeshQuery tooSmall;
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam, tooSmall.Init(&world.m_Mesh, 3));
}

TEST(NavMeshPathSearch, UnreachableEndGivesThePartialPathToTheNearestPolygon)
{
    // A full-height wall of holes at cells i = 3 splits the tile; the end lies beyond it.
    PathWorld world(1, {{0, 3, 0, 4, 6}});
    NavMeshQueryFilter filter;
    const Vector3f start(1, 0, 1), end(11, 0, 5);
    ASSERT_EQ(kNavMeshInProgress, world.m_Query.InitSlicedFindPath(world.PolyAt(1, 1), world.PolyAt(11, 5), start, end, &filter));
    int iterations = 0;
    EXPECT_EQ(kNavMeshSuccess, world.m_Query.UpdateSlicedFindPath(65535, &iterations));
    int count = 0;
    EXPECT_EQ(kNavMeshSuccess | kNavMeshPartialResult, world.m_Query.FinalizeSlicedFindPath(&count));
    NavMeshPolyRef path[64];
    EXPECT_EQ(kNavMeshSuccess | kNavMeshPartialResult, world.m_Query.GetPath(path, &count, 64));
    // The nearest polygon's boundary: cell (2, 2) at x 4..6, z 4..6 holds (6, 5), 5 from the end.
    EXPECT_EQ(world.PolyAt(5, 5), path[count - 1]);
    EXPECT_EQ(world.PolyAt(1, 1), path[0]);
}

TEST(NavMeshPathSearch, PathsThatFillTheBufferAreFlagged)
{
    PathWorld world(1, {});
    NavMeshQueryFilter filter;
    // Along the bottom row: cells 0..5, six polygons; the straight path is start and end.
    const Vector3f start(1, 0, 1), end(11, 0, 1);
    for (int capacity : {6, 7, 3})
    {
        ASSERT_EQ(kNavMeshInProgress,
                  world.m_Query.InitSlicedFindPath(world.PolyAt(1, 1), world.PolyAt(11, 1), start, end, &filter));
        int iterations = 0, count = 0;
        world.m_Query.UpdateSlicedFindPath(65535, &iterations);
        world.m_Query.FinalizeSlicedFindPath(&count);
        ASSERT_EQ(6, count);
        NavMeshPolyRef path[8];
        const NavMeshStatus status = world.m_Query.GetPath(path, &count, capacity);
        EXPECT_EQ(std::min(capacity, 6), count);
        EXPECT_EQ(capacity <= 6 ? kNavMeshSuccess | kNavMeshBufferTooSmall : kNavMeshSuccess, status) << capacity;
    }
    const NavMeshPolyRef corridor[] = {world.PolyAt(1, 1), world.PolyAt(3, 1)};
    Vector3f points[2];
    int count = 0;
    EXPECT_EQ(kNavMeshSuccess | kNavMeshBufferTooSmall,
              world.m_Query.FindStraightPath(start, Vector3f(3, 0, 1), corridor, 2, points, nullptr, nullptr, &count, 2));
    EXPECT_EQ(2, count);
}

TEST(NavMeshPathSearch, NodesLieOnPortalsAtLeastFivePercentFromTheirEnds)
{
    // From (0.1, 0, 0.1) the next cell's portal x = 2, z 0..2: the projection (2, 0.1) is clamped to
    // 5% of its length, z = 0.1 exactly... so start nearer the corner: (0.01, 0.01) projects to
    // z 0.01, clamped to 0.1.
    PathWorld world(1, {});
    NavMeshQueryFilter filter;
    const Vector3f start(0.01f, 0, 0.01f), end(11, 0, 1);
    ASSERT_EQ(kNavMeshInProgress, world.m_Query.InitSlicedFindPath(world.PolyAt(0.01f, 0.01f), world.PolyAt(11, 1), start, end, &filter));
    int iterations = 0;
    world.m_Query.UpdateSlicedFindPath(1, &iterations);
    const NavMeshNode* node = world.m_Query.GetNodePool().FindNode(world.PolyAt(3, 1));
    ASSERT_NE(nullptr, node);
    EXPECT_FLOAT_EQ(2.0f, node->pos.x);
    EXPECT_FLOAT_EQ(0.1f, node->pos.z);
}

TEST(NavMeshPathSearch, OneWayConnectionCarriesPathsFromEndZeroOnly)
{
    // Tiles 0 and 2 of the row, with no tile between them: a one-way connection from (11, 0, 1)
    // on tile 0 to (25, 0, 1) on tile 2 is the only way across.
    NavMesh mesh;
    ASSERT_EQ(kNavMeshSuccess, mesh.Init(NavMeshParams{kTileSize, 2.0f, 0.5f, 0.4f, 0.25f}));
    std::vector<uint8_t> left = BakeNavMeshTile(MakeGridTile(0, 0, kTileSize, kCells));
    std::vector<uint8_t> right = BakeNavMeshTile(MakeGridTile(2, 0, kTileSize, kCells));
    NavMeshTileRef leftRef = 0, rightRef = 0;
    ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(left.data(), int(left.size()), 0, 0, &leftRef));
    ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(right.data(), int(right.size()), 0, 0, &rightRef));
    OffMeshConnectionParams params = {};
    params.start = Vector3f(11, 0, 1);
    params.end = Vector3f(25, 0, 1);
    params.costModifier = -1.0f;
    params.flags = 1;
    const NavMeshPolyRef connection = mesh.AddOffMeshConnection(params);
    ASSERT_NE(0u, connection);
    NavMeshQuery query;
    ASSERT_EQ(kNavMeshSuccess, query.Init(&mesh, 512));
    NavMeshQueryFilter filter;

    // Polygons 4 and 5 of the left tile are its cells (4, 0) and (5, 0); 0 and 1 of the right tile
    // its cells (0, 0) and (1, 0).
    const Vector3f start(9, 0, 1), end(27, 0, 1);
    ASSERT_EQ(kNavMeshInProgress, query.InitSlicedFindPath(leftRef | 4, rightRef | 1, start, end, &filter));
    int iterations = 0, count = 0;
    query.UpdateSlicedFindPath(65535, &iterations);
    ASSERT_EQ(kNavMeshSuccess, query.FinalizeSlicedFindPath(&count));
    NavMeshPolyRef path[16];
    ASSERT_EQ(kNavMeshSuccess, query.GetPath(path, &count, 16));
    const std::vector<NavMeshPolyRef> expected = {leftRef | 4, leftRef | 5, connection, rightRef | 0, rightRef | 1};
    EXPECT_EQ(expected, std::vector<NavMeshPolyRef>(path, path + count));

    // The straight path: start, the connection's snapped start (off-mesh flag), its end, the end.
    Vector3f points[8];
    uint8_t flags[8];
    NavMeshPolyRef refs[8];
    ASSERT_EQ(kNavMeshSuccess, query.FindStraightPath(start, end, path, count, points, flags, refs, &count, 8));
    ASSERT_EQ(4, count);
    EXPECT_EQ(Vector3f(11, 0, 1), points[1]);
    EXPECT_EQ(kStraightPathOffMeshConnection, flags[1]);
    EXPECT_EQ(connection, refs[1]);
    EXPECT_EQ(Vector3f(25, 0, 1), points[2]);
    EXPECT_EQ(kStraightPathEnd, flags[3]);

    // Back the other way the connection cannot be entered: the path stops short, partial.
    ASSERT_EQ(kNavMeshInProgress, query.InitSlicedFindPath(rightRef | 1, leftRef | 4, end, start, &filter));
    query.UpdateSlicedFindPath(65535, &iterations);
    EXPECT_EQ(kNavMeshSuccess | kNavMeshPartialResult, query.FinalizeSlicedFindPath(&count));
    query.GetPath(path, &count, 16);
    EXPECT_EQ(rightRef, path[count - 1] & ~NavMeshPolyRef(0xFFFF));

    // A start on the first portal in x-z (0.5 above it), the connection second: the snapped start
    // follows the start point.
    const NavMeshPolyRef onPortal[] = {leftRef | 5, connection, rightRef | 0};
    ASSERT_EQ(kNavMeshSuccess, query.FindStraightPath(Vector3f(11, 0.5f, 1), Vector3f(25, 0, 1), onPortal, 3, points, flags, refs, &count, 8));
    ASSERT_GE(count, 2);
    EXPECT_EQ(kStraightPathStart, flags[0]);
    EXPECT_EQ(kStraightPathOffMeshConnection, flags[1]);
    EXPECT_EQ(Vector3f(11, 0, 1), points[1]);
}

TEST(NavMeshPathSearch, APartialFinishReversesFromTheLastCorridorPolygonTheSearchReached)
{
    PathWorld world(1, {});
    NavMeshQueryFilter filter;
    // The corridor an agent follows along the bottom row: cells 0..5.
    std::vector<NavMeshPolyRef> corridor;
    for (int i = 0; i < 6; ++i)
        corridor.push_back(world.PolyAt(1.0f + 2.0f * float(i), 1.0f));
    const Vector3f start(1, 0, 1), end(11, 0, 1);
    struct Case { int iterations; int existing; bool whole; };
    // A search stopped early has reached only the corridor's first cells; one run to the end has
    // reached them all. Neither finish adds a partial flag.
    for (const Case c : {Case{2, 6, false}, Case{65535, 6, true}, Case{65535, 3, false}})
    {
        ASSERT_EQ(kNavMeshInProgress, world.m_Query.InitSlicedFindPath(corridor.front(), corridor.back(), start, end, &filter));
        int done = 0;
        world.m_Query.UpdateSlicedFindPath(c.iterations, &done);
        int count = 0;
        ASSERT_EQ(kNavMeshSuccess, world.m_Query.FinalizeSlicedFindPathPartial(corridor.data(), c.existing, &count)) << c.iterations;
        NavMeshPolyRef path[8];
        ASSERT_EQ(kNavMeshSuccess, world.m_Query.GetPath(path, &count, 8)) << c.iterations;
        if (c.whole)
            EXPECT_EQ(6, count);
        else
            EXPECT_GE(count, 2) << c.iterations;
        ASSERT_LE(count, c.existing) << c.iterations;
        // The path is the corridor's start up to the last polygon of it the search had reached.
        EXPECT_EQ(std::vector<NavMeshPolyRef>(corridor.begin(), corridor.begin() + count), std::vector<NavMeshPolyRef>(path, path + count));
    }

    // An empty corridor, and one of polygons the search never reached, finish nothing.
    const NavMeshPolyRef unreached[] = {world.PolyAt(11, 11)};
    for (int existing : {0, 1})
    {
        ASSERT_EQ(kNavMeshInProgress, world.m_Query.InitSlicedFindPath(corridor.front(), corridor.back(), start, end, &filter));
        int done = 0, count = -1;
        world.m_Query.UpdateSlicedFindPath(1, &done);
        EXPECT_EQ(kNavMeshFailure, world.m_Query.FinalizeSlicedFindPathPartial(unreached, existing, &count)) << existing;
        EXPECT_EQ(0, count);
    }
}
