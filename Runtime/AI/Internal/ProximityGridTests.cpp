// The proximity grid's cells and its spiral query, and the local boundary's nearest walls on a
// grid tile; expected ids and distances are worked by hand from the cells.

#include "Runtime/AI/Internal/LocalBoundary.h"
#include "Runtime/AI/Internal/ProximityGrid.h"
#include "Runtime/AI/Internal/TestFixtures/GridTileWorld.h"

#include <cmath>
#include <vector>

namespace
{
std::vector<uint16_t> Query(const ProximityGrid& grid, float minX, float minZ, float maxX, float maxZ, int maxIds = 64)
{
    std::vector<uint16_t> ids(size_t(maxIds) + 1, 0xBEEF);
    const int count = grid.QueryItems(minX, minZ, maxX, maxZ, ids.data(), maxIds);
    EXPECT_EQ(0xBEEF, ids[size_t(maxIds)]) << "nothing past the room given";
    ids.resize(size_t(count));
    return ids;
}

TEST(ProximityGridTest, AnEmptyGridHasUnitCellsAndAnswersNothing)
{
    ProximityGrid grid;
    ASSERT_TRUE(grid.Init(100));
    EXPECT_EQ(100, grid.GetItemCapacity());
    EXPECT_EQ(1.0f, grid.GetCellSizeX());
    EXPECT_EQ(1.0f, grid.GetCellSizeZ());
    EXPECT_TRUE(Query(grid, -5, -5, 5, 5).empty());
    EXPECT_TRUE(Query(grid, 0.2f, 0.2f, 0.3f, 0.3f).empty());
    ProximityGrid large;
    ASSERT_TRUE(large.Init(100000));
    EXPECT_EQ(65535, large.GetItemCapacity());
}

TEST(ProximityGridTest, OneCellAnswersInChainOrderNewestFirst)
{
    ProximityGrid grid;
    ASSERT_TRUE(grid.Init(16));
    grid.Clear(2.0f, 2.0f);
    grid.AddItem(1, 0.1f, 0.1f, 0.5f, 0.5f);
    grid.AddItem(2, 1.0f, 1.0f, 1.9f, 1.9f);
    grid.AddItem(3, 0.0f, 0.0f, 0.2f, 0.2f);
    grid.AddItem(4, 2.1f, 0.0f, 2.2f, 0.2f);      // the cell east of it
    EXPECT_EQ((std::vector<uint16_t>{3, 2, 1}), Query(grid, 0.5f, 0.5f, 1.5f, 1.5f));
    EXPECT_EQ((std::vector<uint16_t>{3, 2}), Query(grid, 0.5f, 0.5f, 1.5f, 1.5f, 2));
}

// Cells of 1: ids at (0,0) 10, (1,0) 11, (1,1) 12, (0,1) 13, (-1,1) 14, (-1,-1) 16 and (2,-1) 17.
// The box covers cells x -2..2, z -2..1, clamped to the cells in use, x -1..2 and z -1..1; its
// centre cell is (0, 0) and the spiral's side 5. The spiral visits (0,0), (1,0), (1,1), (0,1),
// (-1,1), (-1,0), (-1,-1), (0,-1), (1,-1), (2,-1).
TEST(ProximityGridTest, LargerBoxesAnswerNearestTheCentreFirst)
{
    ProximityGrid grid;
    ASSERT_TRUE(grid.Init(64));
    grid.Clear(1.0f, 1.0f);
    struct Cell { int x, y; uint16_t id; } cells[] = {{2, -1, 17}, {-1, -1, 16}, {-1, 1, 14}, {0, 1, 13}, {1, 1, 12}, {1, 0, 11}, {0, 0, 10}};
    for (const Cell& c : cells)
        grid.AddItem(c.id, c.x + 0.25f, c.y + 0.25f, c.x + 0.75f, c.y + 0.75f);
    EXPECT_EQ((std::vector<uint16_t>{10, 11, 12, 13, 14, 16, 17}), Query(grid, -1.5f, -1.5f, 2.5f, 1.5f));
    EXPECT_EQ((std::vector<uint16_t>{10, 11, 12}), Query(grid, -1.5f, -1.5f, 2.5f, 1.5f, 3));
    EXPECT_EQ((std::vector<uint16_t>{16}), Query(grid, -9.0f, -9.0f, -0.5f, -0.5f)) << "clamped to the cells in use: (-1, -1) alone";
}

TEST(ProximityGridTest, AnItemOverManyCellsIsAnsweredOnce)
{
    ProximityGrid grid;
    ASSERT_TRUE(grid.Init(64));
    grid.Clear(1.0f, 1.0f);
    grid.AddItem(5, -0.5f, -0.5f, 1.5f, 1.5f);
    EXPECT_EQ(9, grid.GetItemCount());
    grid.AddItem(6, 1.2f, 1.2f, 1.4f, 1.4f);
    EXPECT_EQ((std::vector<uint16_t>{5, 6}), Query(grid, -1.0f, -1.0f, 2.0f, 2.0f));
}

TEST(ProximityGridTest, BoxesPastTheCapacityAreCutAndBadCoordinatesHeld)
{
    ProximityGrid grid;
    ASSERT_TRUE(grid.Init(4));
    grid.Clear(1.0f, 1.0f);
    grid.AddItem(1, 0.5f, 0.5f, 2.5f, 2.5f);      // 9 cells, rows first: (0,0), (1,0), (2,0), (0,1) kept
    EXPECT_EQ(4, grid.GetItemCount());
    grid.AddItem(2, 0.5f, 0.5f, 0.6f, 0.6f);
    EXPECT_EQ(4, grid.GetItemCount());
    EXPECT_EQ((std::vector<uint16_t>{1}), Query(grid, 0.5f, 1.5f, 0.6f, 1.6f));
    EXPECT_TRUE(Query(grid, 1.5f, 1.5f, 1.6f, 1.6f).empty()) << "cell (1, 1) was dropped";
    ProximityGrid held;
    ASSERT_TRUE(held.Init(4));
    held.AddItem(7, NAN, NAN, NAN, NAN);
    held.AddItem(8, 1e30f, 1e30f, 1e30f, 1e30f);
    EXPECT_EQ(2, held.GetItemCount());
    EXPECT_EQ((std::vector<uint16_t>{8}), Query(held, 1e30f, 1e30f, 1e30f, 1e30f));
}

// On the grid tile of GridTileWorld.h the agent stands at (1, 0, 1) in polygon 0, 1 from the west
// and the south walls.
class LocalBoundaryTest : public GridTileWorld
{
protected:
    std::vector<float> Distances() const
    {
        std::vector<float> distances;
        for (int i = 0; i < boundary.GetSegmentCount(); ++i)
            distances.push_back(boundary.GetSegment(i).distanceSqr);
        return distances;
    }

    LocalBoundary boundary;
};

TEST_F(LocalBoundaryTest, WallsAtTheRangeAreKept)
{
    Add();
    boundary.Update(base, Vector3f(1, 0, 1), 1.0f, query, filter);
    EXPECT_EQ(Vector3f(1, 0, 1), boundary.GetCentre());
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f}), Distances());
}

// Within 1.5 the walls of polygons 1 and 6 join: their ends (2, 0) and (0, 2) are 2 away squared.
TEST_F(LocalBoundaryTest, WallsComeNearestFirst)
{
    Add();
    boundary.Update(base, Vector3f(1, 0, 1), 1.5f, query, filter);
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 2.0f, 2.0f}), Distances());
}

// Within 20 every border edge is in range; the 8 nearest are the first four west and south edges:
// 1, 1 + 1, 1 + 9 and 1 + 25 away squared.
TEST_F(LocalBoundaryTest, OnlyTheEightNearestWallsAreKept)
{
    Add();
    boundary.Update(base, Vector3f(1, 0, 1), 20.0f, query, filter);
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 2.0f, 2.0f, 10.0f, 10.0f, 26.0f, 26.0f}), Distances());
}

// Polygon 1 passes the filter by its flags but its area 3 is not in the area mask: the portal to
// it is a wall 1 away.
TEST_F(LocalBoundaryTest, APortalIntoAnAreaOutsideTheMaskIsAWall)
{
    NavMeshBakeTile tile = GridTile();
    tile.polys[1].area = 3;
    Add(tile);
    filter.SetIncludeFlags(1);
    boundary.Update(base, Vector3f(1, 0, 1), 1.0f, query, filter);
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f, 1.0f}), Distances());
}

TEST_F(LocalBoundaryTest, NoPolygonResetsTheBoundary)
{
    Add();
    boundary.Update(base, Vector3f(1, 0, 1), 1.0f, query, filter);
    boundary.Update(0, Vector3f(1, 0, 1), 1.0f, query, filter);
    EXPECT_EQ(0, boundary.GetSegmentCount());
    EXPECT_EQ(FLT_MAX, boundary.GetCentre().x);
}
}
