// The crowd's path queue on the grid tile of GridTileWorld.h: one request at a time, budgets across updates and results kept for two
// updates.

#include "Runtime/AI/Internal/PathQueue.h"
#include "Runtime/AI/Internal/TestFixtures/GridTileWorld.h"

#include <vector>

namespace
{
// The result room of 4 is smaller than the longer paths here, so fetching them also exercises the
// growth.
class PathQueueTest : public GridTileWorld
{
protected:
    void SetUp() override
    {
        GridTileWorld::SetUp();
        Add();
        ASSERT_TRUE(queue.Init(4, 256, &mesh));
    }
    int RequestAcross(int toI, int toJ)
    {
        // Cells are 2 wide, so the points are cell centres: cell (5, 0) gives (11, 0, 1).
        return queue.Request(Poly(0, 0), Poly(toI, toJ), Vector3f(1, 0, 1), Vector3f(2.0f * toI + 1, 0, 2.0f * toJ + 1), filter);
    }
    std::vector<NavMeshPolyRef> Fetch(int handle, uint32_t* stamp = nullptr)
    {
        // Room for 64 is well above the 11 polygons of the longest path here, so no fetch is cut
        // short.
        std::vector<NavMeshPolyRef> path(64);
        int count = 0;
        Vector3f end;
        uint32_t meshStamp = 0;
        EXPECT_NE(0u, queue.GetPathResult(handle, path.data(), &count, &end, &meshStamp, 64) & kNavMeshSuccess);
        if (stamp != nullptr)
            *stamp = meshStamp;
        path.resize(size_t(count));
        return path;
    }

    PathQueue queue;
};

TEST_F(PathQueueTest, OneRequestAtATime)
{
    const int first = RequestAcross(5, 0);
    EXPECT_EQ(1, first);
    EXPECT_EQ(0, RequestAcross(4, 0)) << "the slot is taken";
    EXPECT_EQ(0u, queue.GetRequestStatus(first)) << "not started before an update";
    queue.Update(100);
    EXPECT_NE(0u, queue.GetRequestStatus(first) & kNavMeshSuccess);
    EXPECT_EQ(kNavMeshFailure, queue.GetRequestStatus(first + 1));
    uint32_t stamp = 0;
    // Along row 0 the path is the six cells in order; the result grew from 4 to 8.
    EXPECT_EQ((std::vector<NavMeshPolyRef>{Poly(0, 0), Poly(1, 0), Poly(2, 0), Poly(3, 0), Poly(4, 0), Poly(5, 0)}), Fetch(first, &stamp));
    EXPECT_EQ(mesh.GetRevision(), stamp);
    EXPECT_EQ(kNavMeshFailure, queue.GetRequestStatus(first)) << "fetching frees the slot";
    // Handle 2, not 3: the refused request used up no number.
    EXPECT_EQ(2, RequestAcross(4, 0));
}

// Corner to corner takes 10 steps: 11 polygons, found one iteration an update.
TEST_F(PathQueueTest, ASearchRunsAcrossUpdatesWithinItsBudget)
{
    const int handle = RequestAcross(5, 5);
    int updates = 0;
    // Status 0 has to count as unfinished too, or the loop would end before the first update
    // starts the search.
    while ((queue.GetRequestStatus(handle) & kNavMeshInProgress) != 0 || queue.GetRequestStatus(handle) == 0)
    {
        EXPECT_LE(queue.Update(1), 1);
        // Fails the test instead of looping forever if the search never finishes.
        ASSERT_LT(++updates, 1000);
    }
    EXPECT_GT(updates, 2);
    EXPECT_NE(0u, queue.GetRequestStatus(handle) & kNavMeshSuccess);
    EXPECT_EQ(11, queue.GetPathSize(handle));
    const std::vector<NavMeshPolyRef> path = Fetch(handle);
    ASSERT_EQ(11u, path.size());
    EXPECT_EQ(Poly(0, 0), path.front());
    EXPECT_EQ(Poly(5, 5), path.back());
}

TEST_F(PathQueueTest, AnUnfetchedResultIsKeptForTwoUpdates)
{
    const int handle = RequestAcross(2, 0);
    // This update finishes the search; the next two bring the count to 1 and 2, and the fourth
    // goes past the limit.
    queue.Update(100);
    queue.Update(100);
    queue.Update(100);
    EXPECT_NE(0u, queue.GetRequestStatus(handle) & kNavMeshSuccess);
    queue.Update(100);
    EXPECT_EQ(kNavMeshFailure, queue.GetRequestStatus(handle));
    // Only a freed slot gives a handle other than 0.
    EXPECT_NE(0, RequestAcross(2, 0));
}

TEST_F(PathQueueTest, AStaleSearchGivesStampZeroAndCancellingFreesTheSlot)
{
    const int handle = RequestAcross(5, 5);
    // One iteration starts the search without reaching the far corner, since marking works only
    // while it is in progress.
    queue.Update(1);
    ASSERT_NE(0u, queue.GetRequestStatus(handle) & kNavMeshInProgress);
    queue.MarkRequestStale(handle);
    queue.Update(1000);
    // Starts at a value other than 0, so the 0 expected below must come from the queue.
    uint32_t stamp = 7;
    // Marking changes the stamp alone; the search still runs on to its full path.
    EXPECT_EQ(11u, Fetch(handle, &stamp).size());
    EXPECT_EQ(0u, stamp);
    const int next = RequestAcross(1, 0);
    // Cancelled before any update, so this covers a request that has not started.
    queue.CancelRequests();
    EXPECT_EQ(kNavMeshFailure, queue.GetRequestStatus(next));
    EXPECT_EQ(0, queue.GetPathSize(next));
}
}
