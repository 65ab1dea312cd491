#include "Runtime/AI/Internal/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

// Surface queries on grid tiles of 12 world units: a tile of 6 cells has cells of side 2, its
// polygon j * 6 + i the cell (i, j) at x 2i..2i+2, z 2j..2j+2 (holes left out). A polygon's
// vertices are (x0, z0), (x0, z1), (x1, z1), (x1, z0): edge 0 the west side, 1 north, 2 east,
// 3 south. Expected values are worked by hand from those coordinates.
namespace
{
const float kGridTile = 12.0f;

class SurfaceWorld
{
public:
    SurfaceWorld()
    {
        m_Blocks.reserve(8);
        EXPECT_EQ(kNavMeshSuccess, m_Mesh.Init(NavMeshParams{kGridTile, 2.0f, 0.5f, 0.4f, 0.25f}));
        EXPECT_EQ(kNavMeshSuccess, m_Query.Init(&m_Mesh, 256));
    }

    NavMeshTileRef Add(const NavMeshBakeTile& source)
    {
        m_Blocks.push_back(BakeNavMeshTile(source));
        NavMeshTileRef ref = 0;
        EXPECT_EQ(kNavMeshSuccess, m_Mesh.AddTile(m_Blocks.back().data(), int(m_Blocks.back().size()), 0, 0, &ref));
        return ref;
    }

    NavMesh m_Mesh;
    NavMeshQuery m_Query;
    std::vector<std::vector<uint8_t>> m_Blocks;
};

// A 6-cell tile at (0, 0) whose listed polygons carry other flags and areas.
struct PolyMark
{
    int poly;
    uint32_t flags;
    uint8_t area;
};

NavMeshBakeTile MarkedTile(const std::vector<PolyMark>& marks, float slope = 0.0f, bool tree = false)
{
    NavMeshBakeTile tile = MakeGridTile(0, 0, kGridTile, 6, {}, slope);
    for (const PolyMark& m : marks)
    {
        tile.polys[m.poly].flags = m.flags;
        tile.polys[m.poly].area = m.area;
    }
    tile.buildTree = tree;
    return tile;
}

// The references of polygons of a tile, -1 standing for 0.
std::vector<NavMeshPolyRef> PolyRefs(NavMeshTileRef tile, const std::vector<int>& polys)
{
    std::vector<NavMeshPolyRef> refs;
    for (int poly : polys)
        refs.push_back(poly < 0 ? NavMeshPolyRef(0) : tile | NavMeshPolyRef(poly));
    return refs;
}

void ExpectNearPoint(const Vector3f& expected, const Vector3f& got, const char* name)
{
    EXPECT_NEAR(expected.x, got.x, 1e-5f) << name;
    EXPECT_NEAR(expected.y, got.y, 1e-5f) << name;
    EXPECT_NEAR(expected.z, got.z, 1e-5f) << name;
}
}

TEST(NavMeshFindNearestPoly, NearestByClosestPointWithTheFirstOnTies)
{
    struct Case
    {
        const char* name;
        std::vector<PolyMark> marks;
        float slope;
        bool tree;
        Vector3f centre, extents;
        int expectedPoly;        // -1: none
        Vector3f expectedPoint;
    };
    const Case cases[] = {
        // Inside cell (1, 0): the centre itself, its height that of the plane y = 0.5 x, 0.1 below
        // the centre; cell 2's nearest point (4, 2, 1) is sqrt(1 + 0.16) away.
        {"inside, on a slope", {}, 0.5f, false, {3, 1.6f, 1}, {2, 10, 2}, 1, {3, 1.5f, 1}},
        {"inside, with a tree", {}, 0.5f, true, {3, 1.6f, 1}, {2, 10, 2}, 1, {3, 1.5f, 1}},
        // High above the slope the 3D distance decides: cell 1's (3, 1.5, 1) is 3.5 below a centre
        // at y 5, cell 2's edge point (4, 2, 1) only sqrt(1 + 9).
        {"above the slope", {}, 0.5f, false, {3, 5, 1}, {2, 10, 2}, 2, {4, 2, 1}},
        // Off the mesh at x = -1: cell 0's west edge at (0, 0, 1) is 1 away, cell 6's corner sqrt(2).
        {"start outside the mesh", {}, 0.0f, false, {-1, 0, 1}, {2, 1, 2}, 0, {0, 0, 1}},
        // Cell 1 refused: cells 0 (2, 0, 1), 2 (4, 0, 1) and 7 (3, 0, 2) are all 1 away; 0 is first.
        {"filter excludes the cell", {{1, 2, 1}}, 0.0f, false, {3, 0, 1}, {2, 1, 2}, 0, {2, 0, 1}},
        {"filter excludes the cell, tree", {{1, 2, 1}}, 0.0f, true, {3, 0, 1}, {2, 1, 2}, 0, {2, 0, 1}},
        // A box touching no tile, and a box over the tile's cells all refused.
        {"box touching no tile", {}, 0.0f, false, {50, 0, 50}, {1, 1, 1}, -1, {0, 0, 0}},
        {"every cell in reach refused", {{0, 2, 1}, {1, 2, 1}, {6, 2, 1}, {7, 2, 1}}, 0.0f, false, {2, 0, 2}, {0.5f, 1, 0.5f}, -1, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SurfaceWorld world;
        const NavMeshTileRef tile = world.Add(MarkedTile(c.marks, c.slope, c.tree));
        NavMeshQueryFilter filter;
        filter.SetIncludeFlags(1);
        NavMeshPolyRef ref = 12345;
        Vector3f point(7, 7, 7);
        EXPECT_EQ(kNavMeshSuccess, world.m_Query.FindNearestPoly(c.centre, c.extents, &filter, &ref, &point)) << c.name;
        EXPECT_EQ(PolyRefs(tile, {c.expectedPoly})[0], ref) << c.name;
        ExpectNearPoint(c.expectedPoint, point, c.name);
    }
}

TEST(NavMeshFindNearestPoly, NullFilterIsRefused)
{
    SurfaceWorld world;
    world.Add(MarkedTile({}));
    NavMeshPolyRef ref = 1;
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam, world.m_Query.FindNearestPoly(Vector3f(1, 0, 1), Vector3f(1, 1, 1), nullptr, &ref, nullptr));
    EXPECT_EQ(0u, ref);
}

TEST(NavMeshRaycast, HitParameterNormalCostAndCorridor)
{
    struct Case
    {
        const char* name;
        std::vector<PolyMark> marks;
        int startPoly;
        Vector3f start, end;
        float t;
        Vector2f normal;
        float cost;               // area 0 costs 1, area 1 costs 2, area 3 costs 3
        std::vector<int> corridor;
        int last, next;           // -1: 0
    };
    const Case cases[] = {
        // Ends inside the start cell (area 3): the length sqrt(0.5) times 3.
        {"ends in the start polygon", {{0, 1, 3}}, 0, {1, 0, 1}, {1.5f, 0, 1.5f}, 1.0f, {0, 0}, 3.0f * std::sqrt(0.5f), {0}, 0, 0},
        // Along the shared edge x = 2 from z 1 to 5: out over the north edges at z 2 and 4.
        {"along an edge", {}, 0, {2, 0, 1}, {2, 0, 5}, 1.0f, {0, 0}, 4.0f, {0, 6, 12}, 12, 12},
        // Into refused cell 2 at x = 4 (t 0.5); cell 1 costs 2 from t 1/6: 6 (1/6 + 2 (1/2 - 1/6)) = 5.
        // Cell 1's east edge runs (4, 2) -> (4, 0): normal (dz, -dx) / 2 = (-1, 0).
        {"into a refused polygon", {{1, 1, 1}, {2, 2, 0}}, 0, {1, 0, 1}, {7, 0, 1}, 0.5f, {-1, 0}, 5.0f, {0, 1}, 1, 2},
        // Out over the tile's border x = 12 with no tile beyond, a third of the way.
        {"wall without neighbour", {}, 5, {11, 0, 1}, {14, 0, 1}, 1.0f / 3.0f, {-1, 0}, 1.0f, {5}, 5, -1},
        // North over z = 12 from cell (0, 5), edge (0, 12) -> (2, 12): normal (0, -1).
        {"north wall", {}, 30, {1, 0, 11}, {1, 0, 13}, 0.5f, {0, -1}, 1.0f, {30}, 30, -1},
        // Beside the tile, parallel to cell 0's west edge: the segment never touches the polygon.
        {"start outside the mesh", {}, 0, {-1, 0, 1}, {-1, 0, 3}, 0.0f, {0, 0}, 0.0f, {}, -1, -1},
    };
    for (const Case& c : cases)
    {
        SurfaceWorld world;
        const NavMeshTileRef tile = world.Add(MarkedTile(c.marks));
        const std::vector<NavMeshPolyRef> ends = PolyRefs(tile, {c.startPoly, c.last, c.next});
        NavMeshQueryFilter filter;
        filter.SetIncludeFlags(1);
        filter.SetAreaCost(1, 2.0f);
        filter.SetAreaCost(3, 3.0f);
        NavMeshRaycastHit hit;
        NavMeshPolyRef path[16];
        int count = -1;
        EXPECT_EQ(kNavMeshSuccess, world.m_Query.Raycast(ends[0], c.start, c.end, &filter, &hit, path, &count, 16)) << c.name;
        EXPECT_NEAR(c.t, hit.t, 1e-6f) << c.name;
        EXPECT_NEAR(c.normal.x, hit.hitNormal.x, 1e-6f) << c.name;
        EXPECT_NEAR(c.normal.y, hit.hitNormal.y, 1e-6f) << c.name;
        EXPECT_NEAR(c.cost, hit.pathCost, 1e-5f) << c.name;
        EXPECT_EQ(PolyRefs(tile, c.corridor), std::vector<NavMeshPolyRef>(path, path + count)) << c.name;
        EXPECT_EQ(ends[1], hit.lastPolyRef) << c.name;
        EXPECT_EQ(ends[2], hit.nextPolyRef) << c.name;
    }
}

TEST(NavMeshRaycast, CrossesPartialBorderLinksWhereTheyCoverTheExitPoint)
{
    // Tile 1 has 3 cells of 4: its cell 0 (x 12..16, z 0..4) meets tile 0's cells 5 (z 0..2) and
    // 11 (z 2..4) over halves of its west edge. From (14, 0, 3) to (10.5, 0, 0.75) the ray reaches
    // x = 12 at t = 2 / 3.5 with z = 3 - 2.25 t = 1.714, in the lower half: cell 5 holds the end.
    // Towards (10.5, 0, 3.5) it leaves at z 3.25, in the upper half: cell 11.
    SurfaceWorld world;
    const NavMeshTileRef left = world.Add(MakeGridTile(0, 0, kGridTile, 6));
    const NavMeshTileRef right = world.Add(MakeGridTile(1, 0, kGridTile, 3));
    NavMeshQueryFilter filter;
    NavMeshRaycastHit hit;
    NavMeshPolyRef path[8];
    int count = 0;
    ASSERT_EQ(kNavMeshSuccess, world.m_Query.Raycast(right | 0, Vector3f(14, 0, 3), Vector3f(10.5f, 0, 0.75f), &filter, &hit, path, &count, 8));
    EXPECT_EQ(1.0f, hit.t);
    EXPECT_EQ((std::vector<NavMeshPolyRef>{right | 0, left | 5}), std::vector<NavMeshPolyRef>(path, path + count));
    ASSERT_EQ(kNavMeshSuccess, world.m_Query.Raycast(right | 0, Vector3f(14, 0, 3), Vector3f(10.5f, 0, 3.5f), &filter, &hit, path, &count, 8));
    EXPECT_EQ((std::vector<NavMeshPolyRef>{right | 0, left | 11}), std::vector<NavMeshPolyRef>(path, path + count));
}

TEST(NavMeshRaycast, FullCorridorIsFlaggedAndBadStartsRefused)
{
    SurfaceWorld world;
    const NavMeshTileRef tile = world.Add(MarkedTile({}));
    NavMeshQueryFilter filter;
    NavMeshRaycastHit hit;
    NavMeshPolyRef path[2];
    int count = 0;
    // Along the bottom row through six cells: two fit, the ray still reaches its end.
    EXPECT_EQ(kNavMeshSuccess | kNavMeshBufferTooSmall,
              world.m_Query.Raycast(tile | 0, Vector3f(1, 0, 1), Vector3f(11, 0, 1), &filter, &hit, path, &count, 2));
    EXPECT_EQ(2, count);
    EXPECT_EQ(1.0f, hit.t);
    EXPECT_EQ(tile | 5, hit.lastPolyRef);
    // Without a corridor nothing is listed nor flagged.
    EXPECT_EQ(kNavMeshSuccess, world.m_Query.Raycast(tile | 0, Vector3f(1, 0, 1), Vector3f(11, 0, 1), &filter, &hit, nullptr, nullptr, 0));
    for (NavMeshPolyRef bad : {NavMeshPolyRef(0), tile | 0xFFFF, (tile | 0) + (NavMeshPolyRef(1) << 48)})
        EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam,
                  world.m_Query.Raycast(bad, Vector3f(1, 0, 1), Vector3f(3, 0, 1), &filter, &hit, path, &count, 2));
}

TEST(NavMeshMoveAlongSurface, EndsAtTheEndOrOnTheWallPointNearestToIt)
{
    struct Case
    {
        const char* name;
        std::vector<PolyMark> marks;
        int startPoly;
        Vector3f start, end;
        Vector3f expected;
        std::vector<int> visited;
    };
    const Case cases[] = {
        // Breadth first from cell 0 over cells 6 and 1 (both within the circle of radius 2.001
        // about (3, 0, 1)), then 7, then 2, which holds the end.
        {"reaches the end", {}, 0, {1, 0, 1}, {5, 0, 1}, {5, 0, 1}, {0, 1, 2}},
        // Beyond the border x = 12: cell 11's border edge (12, z 2..4) comes nearest, at (12, 0, 3),
        // 1 from (13, 0, 3); cell 5's border point (12, 0, 2) is sqrt(2) away.
        {"behind a wall", {}, 5, {11, 0, 1}, {13, 0, 3}, {12, 0, 3}, {5, 11}},
        // Cell 1 refused: cell 0's east edge is a wall, (2, 0, 1) 1 from the end; cell 7's south
        // edge point (3, 0, 2) is as near but not nearer.
        {"refused neighbour is a wall", {{1, 2, 0}}, 0, {1, 0, 1}, {3, 0, 1}, {2, 0, 1}, {0}},
    };
    for (const Case& c : cases)
    {
        SurfaceWorld world;
        const NavMeshTileRef tile = world.Add(MarkedTile(c.marks));
        NavMeshQueryFilter filter;
        filter.SetIncludeFlags(1);
        Vector3f result;
        NavMeshPolyRef visited[8];
        int count = 0;
        EXPECT_EQ(kNavMeshSuccess,
                  world.m_Query.MoveAlongSurface(tile | NavMeshPolyRef(c.startPoly), c.start, c.end, &filter, &result, visited, &count, 8))
            << c.name;
        ExpectNearPoint(c.expected, result, c.name);
        EXPECT_EQ(PolyRefs(tile, c.visited), std::vector<NavMeshPolyRef>(visited, visited + count)) << c.name;
    }
}

TEST(NavMeshMoveAlongSurface, FullListRefusedStartAndBadReferences)
{
    SurfaceWorld world;
    const NavMeshTileRef tile = world.Add(MarkedTile({{7, 2, 0}}));
    NavMeshQueryFilter filter;
    filter.SetIncludeFlags(1);
    Vector3f result;
    NavMeshPolyRef visited[2];
    int count = 0;
    EXPECT_EQ(kNavMeshSuccess | kNavMeshBufferTooSmall,
              world.m_Query.MoveAlongSurface(tile | 0, Vector3f(1, 0, 1), Vector3f(5, 0, 1), &filter, &result, visited, &count, 2));
    EXPECT_EQ((std::vector<NavMeshPolyRef>{tile | 0, tile | 1}), std::vector<NavMeshPolyRef>(visited, visited + count));
    EXPECT_EQ(Vector3f(5, 0, 1), result);
    EXPECT_EQ(kNavMeshFailure,
              world.m_Query.MoveAlongSurface(tile | 7, Vector3f(3, 0, 3), Vector3f(5, 0, 1), &filter, &result, visited, &count, 2));
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam,
              world.m_Query.MoveAlongSurface(0, Vector3f(3, 0, 3), Vector3f(5, 0, 1), &filter, &result, visited, &count, 2));
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam,
              world.m_Query.MoveAlongSurface(tile | 0, Vector3f(1, 0, 1), Vector3f(5, 0, 1), &filter, nullptr, visited, &count, 2));
    EXPECT_EQ(0, count);
}

TEST(NavMeshFindDistanceToWall, NearestWallPointNormalAndFlags)
{
    struct Case
    {
        const char* name;
        std::vector<PolyMark> marks;
        int startPoly;
        Vector3f centre;
        float distance;
        Vector3f hit, normal;
        uint32_t flags;
    };
    const Case cases[] = {
        // In cell 14 (x 4..6, z 4..6) at (5, 0, 4): the border z = 0 is 4 away (x = 0 is 5), on
        // cell 2, marked with flags 5; the normal points from the wall to the centre.
        {"border wall", {{2, 5, 0}}, 14, {5, 0, 4}, 4.0f, {5, 0, 0}, {0, 0, 1}, 5},
        // Cell 15 refused: cell 14's east edge x = 6 is a wall 1 away.
        {"refused polygon", {{15, 2, 0}}, 14, {5, 0, 5}, 1.0f, {6, 0, 5}, {-1, 0, 0}, 1},
        // On the wall itself: the wall's direction (dz, -dx) of its edge (6, 0) -> (4, 0), normalised.
        {"centre on the wall", {}, 2, {5, 0, 0}, 0.0f, {5, 0, 0}, {0, 0, 1}, 1},
    };
    for (const Case& c : cases)
    {
        SurfaceWorld world;
        const NavMeshTileRef tile = world.Add(MarkedTile(c.marks));
        NavMeshQueryFilter filter;
        filter.SetIncludeFlags(1);
        float distance = -1.0f;
        Vector3f hit, normal;
        uint32_t flags = 0;
        EXPECT_EQ(kNavMeshSuccess,
                  world.m_Query.FindDistanceToWall(tile | NavMeshPolyRef(c.startPoly), c.centre, &filter, &distance, &hit, &normal, &flags))
            << c.name;
        EXPECT_NEAR(c.distance, distance, 1e-5f) << c.name;
        ExpectNearPoint(c.hit, hit, c.name);
        ExpectNearPoint(c.normal, normal, c.name);
        EXPECT_EQ(c.flags, flags) << c.name;
    }
}

TEST(NavMeshFindDistanceToWall, NoWallWithinReachGivesTheLargestDistanceAndNoNormal)
{
    // Four nodes: cell 14 and three of its neighbours, none of them at a wall; the rest is out of nodes.
    SurfaceWorld world;
    const NavMeshTileRef tile = world.Add(MarkedTile({}));
    NavMeshQuery small;
    ASSERT_EQ(kNavMeshSuccess, small.Init(&world.m_Mesh, 4));
    NavMeshQueryFilter filter;
    float distance = 0.0f;
    Vector3f hit, normal(1, 1, 1);
    EXPECT_EQ(kNavMeshSuccess | kNavMeshOutOfNodes,
              small.FindDistanceToWall(tile | 14, Vector3f(5, 0, 5), &filter, &distance, &hit, &normal, nullptr));
    EXPECT_EQ(std::sqrt(FLT_MAX), distance);
    EXPECT_EQ(Vector3f::zero, normal);
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam,
              small.FindDistanceToWall(tile | 0xFFFF, Vector3f(5, 0, 5), &filter, &distance, &hit, &normal, nullptr));
}

namespace
{
struct Segment
{
    Vector3f a, b;
    int poly;                     // -1: a wall
};
}

TEST(NavMeshGetPolyWallSegments, WallsAndPortalsEdgeByEdge)
{
    // A one-quad tile x 11..12, z 1..3 beside a tile of 4-unit cells: the latter's cell 0 (x 12..16,
    // z 0..4) is linked over the middle half of its west edge (12, 0) -> (12, 4).
    SurfaceWorld world;
    NavMeshBakeTile quad;
    quad.tileSize = kGridTile;
    quad.verts = {{11, 0, 1}, {11, 0, 3}, {12, 0, 3}, {12, 0, 1}};
    NavMeshBakePolygon poly;
    poly.verts = {0, 1, 2, 3};
    quad.polys.push_back(poly);
    const NavMeshTileRef left = world.Add(quad);
    const NavMeshTileRef right = world.Add(MakeGridTile(1, 0, kGridTile, 3));
    const NavMeshLink* link = world.m_Mesh.GetFirstLink(right | 0);
    while (link != nullptr && link->ref != (left | 0))
        link = world.m_Mesh.GetLink(link->next);
    ASSERT_NE(nullptr, link);
    const float z0 = 4.0f * link->bmin / 255.0f, z1 = 4.0f * link->bmax / 255.0f;
    EXPECT_NEAR(1.0f, z0, 4.0f / 255.0f);
    EXPECT_NEAR(3.0f, z1, 4.0f / 255.0f);

    // Edges from the one ending at vertex 0: south (16, 0) -> (12, 0) on the border, west on the
    // border, north to cell 3, east to cell 1.
    const std::vector<Segment> walls = {{{16, 0, 0}, {12, 0, 0}, -1}, {{12, 0, 0}, {12, 0, z0}, -1}, {{12, 0, z1}, {12, 0, 4}, -1}};
    // With references each range's portal comes before the wall that leads up to it.
    const std::vector<Segment> all = {{{16, 0, 0}, {12, 0, 0}, -1}, {{12, 0, z0}, {12, 0, z1}, 0}, {{12, 0, 0}, {12, 0, z0}, -1},
                                      {{12, 0, z1}, {12, 0, 4}, -1}, {{12, 0, 4}, {16, 0, 4}, 3},   {{16, 0, 4}, {16, 0, 0}, 1}};
    NavMeshQueryFilter filter;
    for (bool withRefs : {false, true})
    {
        Vector3f segments[16];
        NavMeshPolyRef refs[8];
        int count = 0;
        ASSERT_EQ(kNavMeshSuccess,
                  world.m_Query.GetPolyWallSegments(right | 0, &filter, segments, withRefs ? refs : nullptr, &count, 8));
        const std::vector<Segment>& expected = withRefs ? all : walls;
        ASSERT_EQ(int(expected.size()), count) << withRefs;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_NEAR(0.0f, Magnitude(expected[i].a - segments[2 * i]), 1e-5f) << withRefs << " segment " << i;
            EXPECT_NEAR(0.0f, Magnitude(expected[i].b - segments[2 * i + 1]), 1e-5f) << withRefs << " segment " << i;
            if (withRefs)
            {
                const NavMeshPolyRef beyond = expected[i].poly < 0 ? 0 : (i == 1 ? left : right) | NavMeshPolyRef(expected[i].poly);
                EXPECT_EQ(beyond, refs[i]) << "segment " << i;
            }
        }
    }
}

TEST(NavMeshGetPolyWallSegments, RefusedNeighboursAndFullBuffers)
{
    SurfaceWorld world;
    const NavMeshTileRef tile = world.Add(MarkedTile({{1, 2, 0}}));
    NavMeshQueryFilter filter;
    filter.SetIncludeFlags(1);
    Vector3f segments[8];
    NavMeshPolyRef refs[4];
    int count = 0;
    // Cell 0: south and west on the border, north to cell 6, east to refused cell 1 (a wall).
    ASSERT_EQ(kNavMeshSuccess, world.m_Query.GetPolyWallSegments(tile | 0, &filter, segments, nullptr, &count, 4));
    ASSERT_EQ(3, count);
    EXPECT_EQ(Vector3f(2, 0, 0), segments[0]);
    EXPECT_EQ(Vector3f(0, 0, 0), segments[1]);
    EXPECT_EQ(Vector3f(0, 0, 2), segments[3]);
    EXPECT_EQ(Vector3f(2, 0, 2), segments[4]);
    EXPECT_EQ(Vector3f(2, 0, 0), segments[5]);
    // With references every edge comes with its neighbour, whatever the filter says.
    ASSERT_EQ(kNavMeshSuccess, world.m_Query.GetPolyWallSegments(tile | 0, &filter, segments, refs, &count, 4));
    EXPECT_EQ(4, count);
    EXPECT_EQ((std::vector<NavMeshPolyRef>{0, 0, tile | 6, tile | 1}), std::vector<NavMeshPolyRef>(refs, refs + 4));
    EXPECT_EQ(kNavMeshSuccess | kNavMeshBufferTooSmall, world.m_Query.GetPolyWallSegments(tile | 0, &filter, segments, refs, &count, 3));
    EXPECT_EQ(3, count);
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam, world.m_Query.GetPolyWallSegments(0, &filter, segments, refs, &count, 3));
    EXPECT_EQ(kNavMeshFailure | kNavMeshInvalidParam, world.m_Query.GetPolyWallSegments(tile | 0, &filter, nullptr, refs, &count, 3));
}

TEST(NavMeshFindLocalNeighbourhood, PolygonsWithPortalsInReach)
{
    struct Case
    {
        const char* name;
        std::vector<PolyMark> marks;
        int capacity;
        NavMeshStatus status;
        std::vector<int> refs, parents;     // parent -1: none
    };
    // About (1, 0, 1) with radius 1.5: cell 0's portals to 6 (z = 2) and 1 (x = 2) are 1 away;
    // cell 6's portal to 7 (x = 2, z 2..4) and cell 1's to 7 (z = 2, x 2..4) sqrt(2); all others 3 or more.
    const Case cases[] = {
        {"all in reach", {}, 8, kNavMeshSuccess, {0, 6, 1, 7}, {-1, 0, 0, 6}},
        {"filter excludes cell 6", {{6, 2, 0}}, 8, kNavMeshSuccess, {0, 1, 7}, {-1, 0, 1}},
        {"cut at the capacity", {}, 2, kNavMeshSuccess | kNavMeshBufferTooSmall, {0, 6}, {-1, 0}},
        {"capacity 0", {}, 0, kNavMeshSuccess | kNavMeshBufferTooSmall, {}, {}},
    };
    for (const Case& c : cases)
    {
        SurfaceWorld world;
        const NavMeshTileRef tile = world.Add(MarkedTile(c.marks));
        NavMeshQueryFilter filter;
        filter.SetIncludeFlags(1);
        NavMeshPolyRef refs[8], parents[8];
        int count = -1;
        EXPECT_EQ(c.status, world.m_Query.FindLocalNeighbourhood(tile | 0, Vector3f(1, 0, 1), 1.5f, &filter, refs, parents, &count, c.capacity))
            << c.name;
        ASSERT_EQ(int(c.refs.size()), count) << c.name;
        EXPECT_EQ(PolyRefs(tile, c.refs), std::vector<NavMeshPolyRef>(refs, refs + count)) << c.name;
        EXPECT_EQ(PolyRefs(tile, c.parents), std::vector<NavMeshPolyRef>(parents, parents + count)) << c.name;
    }
}

TEST(NavMeshGeometry, PolygonOverlapCountsTouchingAsApart)
{
    // The unit square against squares of side 1 moved along x (and one rotated 45 degrees).
    const Vector3f square[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    struct Case
    {
        float dx, dz;
        bool overlap;
    };
    const Case cases[] = {{0.5f, 0.0f, true}, {1.0f, 0.0f, false}, {0.99995f, 0.0f, false}, {0.999f, 0.999f, true}, {1.0f, 1.0f, false}};
    for (const Case& c : cases)
    {
        Vector3f moved[4];
        for (int i = 0; i < 4; ++i)
            moved[i] = square[i] + Vector3f(c.dx, 5.0f, c.dz);
        EXPECT_EQ(c.overlap, OverlapPolyPoly2D(square, 4, moved, 4)) << c.dx << ", " << c.dz;
        EXPECT_EQ(c.overlap, OverlapPolyPoly2D(moved, 4, square, 4)) << c.dx << ", " << c.dz;
    }
    // A diamond about (1.6, 0.5) with half-diagonal 0.5 reaches x 1.1: apart; about (1.4, 0.5) it overlaps.
    for (float cx : {1.6f, 1.4f})
    {
        const Vector3f diamond[] = {{cx - 0.5f, 0, 0.5f}, {cx, 0, 1.0f}, {cx + 0.5f, 0, 0.5f}, {cx, 0, 0.0f}};
        EXPECT_EQ(cx < 1.5f, OverlapPolyPoly2D(square, 4, diamond, 4)) << cx;
    }
}

TEST(NavMeshFindLocalNeighbourhood, PolygonOverlappingOneFoundBeforeIsDropped)
{
    // A row A (x 0..2, z 0..4, with a vertex at (2, 2)), B (x 2..4, z 0..2), D (x 4..6, z 0..2),
    // and C over D's north edge reaching back to (1, 4): C covers the corner of A above the line
    // from (4, 2) to (1, 4). Reached from D, which has no link to A, C overlaps A and is dropped.
    NavMeshBakeTile tile;
    tile.tileSize = kGridTile;
    tile.verts = {{0, 0, 0}, {0, 0, 4}, {2, 0, 4}, {2, 0, 2}, {2, 0, 0}, {4, 0, 2}, {4, 0, 0}, {6, 0, 2}, {6, 0, 0}, {1, 0, 4}, {6, 0, 4}};
    for (const std::vector<int>& verts : {std::vector<int>{0, 1, 2, 3, 4}, {4, 3, 5, 6}, {6, 5, 7, 8}, {5, 9, 10, 7}})
    {
        NavMeshBakePolygon poly;
        poly.verts = verts;
        tile.polys.push_back(poly);
    }
    SurfaceWorld world;
    const NavMeshTileRef ref = world.Add(tile);
    ASSERT_NE(nullptr, world.m_Mesh.GetFirstLink(ref | 3));
    NavMeshQueryFilter filter;
    NavMeshPolyRef refs[8], parents[8];
    int count = 0;
    ASSERT_EQ(kNavMeshSuccess, world.m_Query.FindLocalNeighbourhood(ref | 0, Vector3f(1, 0, 1), 10.0f, &filter, refs, parents, &count, 8));
    EXPECT_EQ(PolyRefs(ref, {0, 1, 2}), std::vector<NavMeshPolyRef>(refs, refs + count));
    EXPECT_EQ(PolyRefs(ref, {-1, 0, 1}), std::vector<NavMeshPolyRef>(parents, parents + count));
}
