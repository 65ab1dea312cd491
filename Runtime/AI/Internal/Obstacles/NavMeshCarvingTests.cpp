// The carving's bookkeeping over a row of baked tiles: which tiles a new, changed, removed or
// newly loaded obstacle reaches (the tile's box widened by the agent's reach, touching counts),
// that each shape is cut once until it changes, that a tile without shapes gets its baked block
// back, that results wait for ApplyResults, and that the job queue changes nothing of them.

#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"
#include "Runtime/AI/TestFixtures/NavigationWorld.h"
#include "Runtime/Jobs/JobSystem.h"

#include <cmath>

namespace
{
// Tile x of a row spans x * 10 to x * 10 + 10, and the radius of 0.5 gives a reach of 0.7075. The
// tests place their boxes and count jobs by these numbers: tile 1, for one, is reached from x
// 9.2925 on, so other values here would change the expected counts.
const NavMeshParams kCarvingParams = {10.0f, 2.0f, 0.5f, 0.4f, 0.1f};
// The reach the Part widens tile boxes by: the radius times 1.415.
const float kReach = 0.5f * 1.415f;

// A shape source the tests can move by hand. Both ways of changing it raise the version, which is
// how Prepare learns that the shape must be read again. The carving comes back to this object
// after AddObstacle, so it must stay alive and in place while its record is in use.
class Obstacle : public CarveShapeSource
{
public:
    Obstacle(const Vector3f& centre, const Vector3f& extents) { Place(centre, extents); }
    void Place(const Vector3f& centre, const Vector3f& extents)
    {
        m_Shape.kind = CarveShape::kBox;
        m_Shape.centre = centre;
        m_Shape.extents = extents;
        m_Shape.axes[0] = Vector3f(1, 0, 0);
        m_Shape.axes[1] = Vector3f(0, 1, 0);
        m_Shape.axes[2] = Vector3f(0, 0, 1);
        m_Shape.bounds = MinMaxAABB(centre - extents, centre + extents);
        // The constructor comes through here too, so a new obstacle has version 1 and cannot match
        // the -1 of a record not yet read.
        ++m_Version;
    }
    // Replaces the bounds alone and leaves the box as placed, so a test can steer the choice of
    // tiles to the last float.
    void SetBounds(const MinMaxAABB& bounds) { m_Shape.bounds = bounds; ++m_Version; }
    int GetCarveVersion() const override { return m_Version; }
    void GetCarveShape(CarveShape& shape) const override { shape = m_Shape; }

private:
    CarveShape m_Shape;
    int m_Version = 0;
};

class NavMeshCarvingTest : public NavigationWorld
{
protected:
    // A row of tiles (0, 0) … (count - 1, 0), each 2 x 2 cells, as one more surface; the number
    // of surfaces loaded.
    int LoadRow(int count)
    {
        NavMeshData* data = Produce<NavMeshData>();
        objects.push_back(data->GetInstanceID());
        data->SetNavMeshParams(kCarvingParams);
        for (int x = 0; x < count; ++x)
        {
            NavMeshTileData block;
            // The bytes go into the asset's own block. A loaded tile points at that block until it
            // is carved, which is what IsBaked relies on.
            for (uint8_t b : BakeNavMeshTile(MakeGridTile(x, 0, kCarvingParams.tileSize, 2)))
                block.m_MeshData.push_back(b);
            data->GetNavMeshTiles().push_back(std::move(block));
        }
        manager->AddNavMeshData(++m_Scene, data);
        // Surfaces are numbered from 1 in load order, so surface n has its asset at datas[n - 1].
        datas.push_back(data);
        return manager->GetNavMesh() != nullptr ? int(manager->GetLoadedNavMeshDataCount()) : 0;
    }
    NavMeshCarving& Carving() { return *manager->GetCarving(); }
    const NavMeshTile* TileAt(int surface, int x) const { return manager->GetNavMesh()->GetTileAt(uint32_t(surface), x, 0); }
    bool IsBaked(int surface, int x) const
    {
        // Compares addresses, not contents: a tile is baked while its data pointer is the asset's
        // block. A missing tile gives false as well, so a false alone does not prove that a tile
        // was carved.
        const NavMeshTile* tile = TileAt(surface, x);
        return tile != nullptr && tile->data == datas[size_t(surface - 1)]->GetNavMeshTiles()[size_t(x)].m_MeshData.data();
    }
    // One floor tile with the box carved into it; the box's record.
    int CarveOneTile(Obstacle& box)
    {
        // Needs a world without surfaces, because the check below looks at surface 1.
        LoadRow(1);
        int handle = -1;
        Carving().AddObstacle(box, handle);
        Frame();
        EXPECT_FALSE(IsBaked(1, 0));
        return handle;
    }
    void Frame()
    {
        // One whole update in its required order: Prepare picks the tiles and makes their jobs,
        // ScheduleClipping hands them out and ApplyResults swaps the tiles in. Tests that look at
        // the state in between call the steps singly.
        Carving().Prepare();
        Carving().ScheduleClipping();
        Carving().ApplyResults();
    }
    std::vector<NavMeshData*> datas;
    int m_Scene = 0;
};

TEST_F(NavMeshCarvingTest, AnObstacleIsCarvedOnceUntilItChanges)
{
    LoadRow(3);
    Obstacle box(Vector3f(5, 1, 5), Vector3f(1, 1, 1));
    int handle = -1;
    Carving().AddObstacle(box, handle);
    EXPECT_EQ(0, handle);
    EXPECT_EQ(-1, Carving().GetRecordVersion(handle));
    Carving().Prepare();
    EXPECT_EQ(box.GetCarveVersion(), Carving().GetRecordVersion(handle));
    EXPECT_EQ(1, Carving().GetPendingJobCount()) << "only tile 0 is within reach";
    Carving().ScheduleClipping();
    EXPECT_TRUE(IsBaked(1, 0)) << "results wait for ApplyResults";
    Carving().ApplyResults();
    // IsBaked is also false for a tile that is gone, so the tile's presence is settled first.
    ASSERT_NE(nullptr, TileAt(1, 0));
    EXPECT_FALSE(IsBaked(1, 0));
    EXPECT_TRUE(IsBaked(1, 1));
    Carving().Prepare();
    EXPECT_EQ(0, Carving().GetPendingJobCount()) << "an unchanged shape is not cut again";

    // The box now covers x 14 to 16. Tile 1 has to be cut, and tile 0 needs a job to lose the hole
    // of the former box; tile 2, reached from 19.2925 on, stays out.
    box.Place(Vector3f(15, 1, 5), Vector3f(1, 1, 1));
    Carving().Prepare();
    EXPECT_EQ(2, Carving().GetPendingJobCount()) << "the old box's tile and the new one's";
    Carving().ScheduleClipping();
    Carving().ApplyResults();
    EXPECT_TRUE(IsBaked(1, 0)) << "left without shapes, the tile is baked again";
    EXPECT_FALSE(IsBaked(1, 1));
}

TEST_F(NavMeshCarvingTest, TilesAreChosenByTheirBoxWidenedByTheReach)
{
    LoadRow(3);
    // The second tile's box runs from x 10 to 20, widened to 10 - reach … 20 + reach.
    const float edge = 10.0f - kReach;
    struct Case
    {
        const char* name;
        float maxX;
        int jobs;
    } cases[] = {
        {"just short of it", std::nextafter(edge, 0.0f), 1},
        {"touching the widened box", edge, 2},
    };
    // (A freed record keeps its last box until it is refreshed again, so the nearer case first.)
    for (const Case& c : cases)
    {
        Obstacle box(Vector3f(5, 1, 5), Vector3f(1, 1, 1));
        // Only the upper x differs between the cases: one float below 9.2925 misses tile 1, and
        // 9.2925 itself touches it. Tile 0 is reached both times, hence 1 job and 2.
        box.SetBounds(MinMaxAABB(Vector3f(4, 0, 4), Vector3f(c.maxX, 2, 6)));
        int handle = -1;
        Carving().AddObstacle(box, handle);
        Carving().Prepare();
        EXPECT_EQ(c.jobs, Carving().GetPendingJobCount()) << c.name;
        Carving().ScheduleClipping();
        Carving().ApplyResults();
        Carving().RemoveObstacle(handle);
        EXPECT_EQ(-1, handle);
        // Restores the tiles after the removal, so the next case finds no work left over. The
        // freed record's box then reaches tile 0 alone, which the next obstacle reaches anyway,
        // and adds no job to its count.
        Frame();
    }
}

TEST_F(NavMeshCarvingTest, ARemovedRecordRestoresItsTilesAndKeepsTheOthersCut)
{
    LoadRow(2);
    // The boxes cover x 2 to 4 and 6 to 8: apart from each other, both in tile 0 and both short of
    // tile 1's 9.2925.
    Obstacle first(Vector3f(3, 1, 5), Vector3f(1, 1, 1));
    Obstacle second(Vector3f(7, 1, 5), Vector3f(1, 1, 1));
    int a = -1, b = -1;
    Carving().AddObstacle(first, a);
    Carving().AddObstacle(second, b);
    Frame();
    ASSERT_FALSE(IsBaked(1, 0));
    // Copied as a number because the tile is replaced by the next update.
    const int carvedPolys = TileAt(1, 0)->header->polyCount;

    Carving().RemoveObstacle(a);
    Carving().Prepare();
    EXPECT_EQ(1, Carving().GetPendingJobCount());
    Carving().ScheduleClipping();
    Carving().ApplyResults();
    EXPECT_FALSE(IsBaked(1, 0)) << "the other box still cuts the tile";
    EXPECT_NE(carvedPolys, TileAt(1, 0)->header->polyCount);

    Carving().RemoveObstacle(b);
    Frame();
    EXPECT_TRUE(IsBaked(1, 0));
    EXPECT_TRUE(IsBaked(1, 1));

    int again = -1;
    Carving().AddObstacle(first, again);
    EXPECT_EQ(1, again) << "the last freed record is taken first";
    // Both obstacles were placed once and so have version 1. Had the record kept the version of
    // its former obstacle, the new one would look unchanged and would not be cut.
    EXPECT_EQ(-1, Carving().GetRecordVersion(again));
    Frame();
    EXPECT_FALSE(IsBaked(1, 0));
}

TEST_F(NavMeshCarvingTest, ASurfaceLoadedUnderAnObstacleIsCarvedByTheNextPreparation)
{
    Obstacle box(Vector3f(5, 1, 5), Vector3f(1, 1, 1));
    CarveOneTile(box);
    ASSERT_EQ(2, LoadRow(1));
    // Loading alone carves nothing; the box is applied to the new tile by the update that follows.
    EXPECT_TRUE(IsBaked(2, 0));
    Carving().Prepare();
    EXPECT_EQ(1, Carving().GetPendingJobCount()) << "only the new surface's tile";
    Carving().ScheduleClipping();
    Carving().ApplyResults();
    EXPECT_FALSE(IsBaked(2, 0));
}

TEST_F(NavMeshCarvingTest, ASurfaceLoadedWithoutCarvingObstaclesIsForgotten)
{
    Obstacle box(Vector3f(5, 1, 5), Vector3f(1, 1, 1));
    int handle = CarveOneTile(box);
    Carving().RemoveObstacle(handle);
    Frame();
    ASSERT_EQ(2, LoadRow(1));
    // This preparation runs with no obstacle present and takes the new surface off the list of
    // those still to be looked at.
    Carving().Prepare();
    EXPECT_EQ(0, Carving().GetPendingJobCount());
    Obstacle far(Vector3f(25, 1, 5), Vector3f(1, 1, 1));
    Carving().AddObstacle(far, handle);
    Carving().Prepare();
    // The reused record's last box reaches the first surface's tile (a restoring job); the new
    // surface's tile has no shape within reach.
    EXPECT_EQ(1, Carving().GetPendingJobCount());
    Carving().ScheduleClipping();
    Carving().ApplyResults();
    EXPECT_TRUE(IsBaked(1, 0));
    EXPECT_TRUE(IsBaked(2, 0));
    // Neither the old box, x 24 to 26, nor the new one, 34 to 36, comes near a tile ending at
    // 10.7075, so a job here could only come from a surface still waiting.
    far.Place(Vector3f(35, 1, 5), Vector3f(1, 1, 1));
    Carving().Prepare();
    EXPECT_EQ(0, Carving().GetPendingJobCount()) << "the surface's ID went with the first preparation past its start";
}

TEST_F(NavMeshCarvingTest, TheJobQueueChangesNothingOfTheCarvedTiles)
{
    LoadRow(3);
    // Filled completely before any obstacle is added, since a growing vector would move the boxes
    // away from under their records. The fourth box ends at x 19.3 and so also reaches tile 2,
    // which begins at 19.2925 with the reach.
    std::vector<Obstacle> boxes;
    for (int i = 0; i < 5; ++i)
        boxes.emplace_back(Vector3f(2.0f + 5.5f * float(i), 1, 3.0f + float(i)), Vector3f(0.8f, 1, 0.6f));
    std::vector<int> handles(boxes.size(), -1);
    auto carve = [&](unsigned workers) {
        if (workers > 0)
            CreateJobQueue("Tolva Job System", "Worker Thread", workers);
        for (size_t i = 0; i < boxes.size(); ++i)
            Carving().AddObstacle(boxes[i], handles[i]);
        Frame();
        // The bytes are copied out because the removal below replaces the carved tiles.
        std::vector<std::vector<uint8_t>> tiles;
        for (int x = 0; x < 3; ++x)
            tiles.emplace_back(TileAt(1, x)->data, TileAt(1, x)->data + TileAt(1, x)->dataSize);
        for (int& handle : handles)
            Carving().RemoveObstacle(handle);
        // Brings back the baked tiles, so that both runs start alike, and finishes its jobs before
        // the queue is destroyed.
        Frame();
        if (workers > 0)
            DestroyJobSystem();
        return tiles;
    };
    const std::vector<std::vector<uint8_t>> serial = carve(0);
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(IsBaked(1, x)) << x;
    EXPECT_EQ(serial, carve(3));
}
}
