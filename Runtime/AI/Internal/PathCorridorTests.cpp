// Path corridors on the grid tile of GridTileWorld.h, and the two merges of visited polygons worked by hand.

#include "Runtime/AI/Internal/PathCorridor.h"
#include "Runtime/AI/Internal/TestFixtures/GridTileWorld.h"

#include <cmath>
#include <vector>

namespace
{
struct MergeCase
{
    std::vector<NavMeshPolyRef> path;
    int capacity;
    std::vector<NavMeshPolyRef> visited;
    std::vector<NavMeshPolyRef> expected;
};

std::vector<NavMeshPolyRef> RunMerge(bool moved, const MergeCase& c)
{
    std::vector<NavMeshPolyRef> path = c.path;
    path.resize(size_t(c.capacity));
    const int count = moved ? PathCorridor::MergeStartMoved(path.data(), int(c.path.size()), c.capacity, c.visited.data(), int(c.visited.size()))
                            : PathCorridor::MergeStartShortcut(path.data(), int(c.path.size()), c.capacity, c.visited.data(), int(c.visited.size()));
    path.resize(size_t(count));
    return path;
}

TEST(PathCorridorMergeTest, AMoveReplacesThePathStartByTheVisitedPolygonsReversed)
{
    const MergeCase cases[] = {
        {{1, 2, 3, 4}, 8, {1, 2, 3}, {3, 4}},            // walked onto 3: 1 and 2 are behind
        {{1, 2, 3, 4}, 8, {1, 5, 2}, {2, 3, 4}},         // the deepest common polygon is 2
        {{1, 2, 3, 4}, 8, {7, 8}, {1, 2, 3, 4}},         // nothing in common
        {{2, 3, 4}, 8, {2, 1}, {1, 2, 3, 4}},            // stepped back onto 1, which leads to 2
        {{2, 3, 4}, 3, {2, 1}, {1, 2, 3}},               // the tail cut at the capacity
        {{1, 2, 1, 3}, 8, {1, 9, 1}, {1, 9, 1, 3}},      // from the first visit of the deepest common polygon
    };
    for (const MergeCase& c : cases)
        EXPECT_EQ(c.expected, RunMerge(true, c)) << c.path.size() << " " << c.visited.size();
}

TEST(PathCorridorMergeTest, AShortcutReplacesThePathStartByTheVisitedPolygonsInOrder)
{
    const MergeCase cases[] = {
        {{1, 2, 3, 4, 5}, 8, {1, 6, 4}, {1, 6, 4, 5}},   // 2 and 3 replaced by 6
        {{1, 2, 3, 4, 5}, 8, {1, 2}, {1, 2, 3, 4, 5}},
        {{1, 2, 3, 4, 5}, 8, {3, 9}, {1, 2, 3, 4, 5}},   // the common polygon is the first visited
        {{1, 2, 3, 4, 5}, 8, {7}, {1, 2, 3, 4, 5}},
        {{1, 2, 3, 4, 5}, 3, {1, 6, 4}, {1, 6, 4}},
    };
    for (const MergeCase& c : cases)
        EXPECT_EQ(c.expected, RunMerge(false, c)) << c.path.size() << " " << c.visited.size();
}

class PathCorridorTest : public GridTileWorld
{
protected:
    void SetUp() override
    {
        GridTileWorld::SetUp();
        Add();
        ASSERT_TRUE(corridor.Init(&mesh, 32));
    }
    std::vector<NavMeshPolyRef> Path() const    { return std::vector<NavMeshPolyRef>(corridor.GetPath(), corridor.GetPath() + corridor.GetPathCount()); }
    // Along row 0 to cell (5, 0), then up column 5 to cell (5, 2).
    std::vector<NavMeshPolyRef> LPath(int from) const
    {
        std::vector<NavMeshPolyRef> path;
        for (int i = from; i < 6; ++i)
            path.push_back(Poly(i, 0));
        path.push_back(Poly(5, 1));
        path.push_back(Poly(5, 2));
        return path;
    }
    int Corners()
    {
        EXPECT_EQ(kNavMeshSuccess, corridor.FindCorners(corners, flags, polygons, &count, 4, query) & ~kNavMeshPartialResult);
        return count;
    }

    PathCorridor corridor;
    Vector3f corners[4];
    uint8_t flags[4];
    NavMeshPolyRef polygons[4];
    int count = 0;
};

// From (1, 1) to (11, 5): the line leaves the row's portals at x = 10 (z = 4.6 > 2), so the first
// corner is the portal end (10, 2); then the end. Remaining: sqrt(81 + 1) + sqrt(1 + 9) = 12.2177.
TEST_F(PathCorridorTest, CornersFollowThePathToItsEnd)
{
    corridor.Reset(Poly(0, 0), Vector3f(1, 0, 1));
    const std::vector<NavMeshPolyRef> path = LPath(0);
    ASSERT_TRUE(corridor.SetPath(Vector3f(11, 0, 5), query, path.data(), int(path.size()), false));
    ASSERT_EQ(2, Corners());
    EXPECT_EQ(Vector3f(10, 0, 2), corners[0]);
    EXPECT_EQ(Vector3f(11, 0, 5), corners[1]);
    EXPECT_NE(0, flags[1] & kStraightPathEnd);
    EXPECT_NEAR(12.2177f, corridor.RemainingDistance(corners, flags, count), 1e-3f);
    EXPECT_EQ(INFINITY, corridor.RemainingDistance(corners, flags, 1)) << "corners that do not reach the end";
}

// Standing 0.005 from the corner (10, 2) in x and z: 0.00005 squared, passed already.
TEST_F(PathCorridorTest, ACornerAtThePositionIsPassed)
{
    corridor.Reset(Poly(4, 0), Vector3f(9.995f, 0, 1.995f));
    const std::vector<NavMeshPolyRef> path = LPath(4);
    ASSERT_TRUE(corridor.SetPath(Vector3f(11, 0, 5), query, path.data(), int(path.size()), false));
    ASSERT_EQ(1, Corners());
    EXPECT_EQ(Vector3f(11, 0, 5), corners[0]);
}

TEST_F(PathCorridorTest, MovingMergesTheWalkedPolygonsIntoTheStart)
{
    corridor.Reset(Poly(0, 0), Vector3f(1, 0, 1));
    const std::vector<NavMeshPolyRef> path = LPath(0);
    corridor.SetPath(Vector3f(11, 0, 5), query, path.data(), int(path.size()), false);
    corridor.MovePosition(Vector3f(1, 3, 1), query, filter);
    EXPECT_EQ(Vector3f(1, 0, 1), corridor.GetPosition()) << "the same x and z: nothing changes";
    corridor.MovePosition(Vector3f(3, 0, 1), query, filter);
    EXPECT_EQ(Vector3f(3, 0, 1), corridor.GetPosition());
    EXPECT_EQ(LPath(1), Path());
    corridor.MovePosition(Vector3f(1, 0, 3), query, filter);
    EXPECT_EQ(Poly(0, 1), corridor.GetFirstPoly()) << "off the path: the polygons back to it lead in";
    EXPECT_EQ(Poly(1, 0), Path()[2]);
    EXPECT_TRUE(corridor.IsValid());
}

TEST_F(PathCorridorTest, ALongPathGrowsTheCapacityByWholeUnits)
{
    corridor.Reset(Poly(0, 0), Vector3f(1, 0, 1));
    std::vector<NavMeshPolyRef> path(70, Poly(0, 0));
    ASSERT_TRUE(corridor.SetPath(Vector3f(1, 0, 1), query, path.data(), int(path.size()), true));
    EXPECT_EQ(96, corridor.GetPathCapacity());
    EXPECT_EQ(70, corridor.GetPathCount());
    EXPECT_TRUE(corridor.IsPartial());
}

TEST_F(PathCorridorTest, TheTargetMovesOnlyOnAFreshPathEndingAtItsPolygon)
{
    corridor.Reset(Poly(0, 0), Vector3f(1, 0, 1));
    EXPECT_FALSE(corridor.IsStale());
    EXPECT_FALSE(corridor.TryMoveTarget(Poly(1, 0), Vector3f(3, 0, 1)));
    EXPECT_TRUE(corridor.TryMoveTarget(Poly(0, 0), Vector3f(1.5f, 0, 1.5f)));
    EXPECT_EQ(Vector3f(1.5f, 0, 1.5f), corridor.GetTarget());
    corridor.SetStale(true);
    EXPECT_FALSE(corridor.TryMoveTarget(Poly(0, 0), Vector3f(1, 0, 1)));
    corridor.SetStale(false);
    EXPECT_TRUE(corridor.TryMoveTarget(Poly(0, 0), Vector3f(1, 0, 1)));
}

// One polygon left and no corner: the distance to the target. The target (1, 0, 1.005) is within
// 0.01 of the position, so its corner is passed; the distance is 0.005.
TEST_F(PathCorridorTest, OnTheLastCornerTheDistanceIsToTheTarget)
{
    corridor.Reset(Poly(0, 0), Vector3f(1, 0, 1));
    const NavMeshPolyRef only = Poly(0, 0);
    corridor.SetPath(Vector3f(1, 0, 1.005f), query, &only, 1, false);
    ASSERT_EQ(0, Corners());
    EXPECT_NEAR(0.005f, corridor.RemainingDistance(corners, flags, 0), 1e-6f);
}

TEST_F(PathCorridorTest, AVisibleCornerShortensThePath)
{
    // Along row 0 and back: from cell 0 up into cell (0, 1) round through (1, 0) and (1, 1).
    corridor.Reset(Poly(0, 0), Vector3f(1, 0, 1));
    const std::vector<NavMeshPolyRef> path = {Poly(0, 0), Poly(1, 0), Poly(1, 1), Poly(0, 1)};
    corridor.SetPath(Vector3f(1, 0, 3), query, path.data(), int(path.size()), false);
    corridor.OptimizePathVisibility(Vector3f(1, 0, 3), query, filter);
    EXPECT_EQ((std::vector<NavMeshPolyRef>{Poly(0, 0), Poly(0, 1)}), Path());
}
}
