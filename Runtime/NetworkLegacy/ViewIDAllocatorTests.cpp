// The view-ID batches: how many a peer asks for to keep its minimum, the IDs it hands out and who
// owns an ID, on a server and on a client.

#include "Runtime/NetworkLegacy/ViewIDAllocator.h"

#include <gtest/gtest.h>

namespace ViewIDAllocatorTesting
{
TEST(ViewIDAllocatorTest, AServerTopsUpItsFirstBatchToTheMinimum)
{
    ViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, 0);
    allocator.FeedBatchOnServer(allocator.AllocateBatch(0));
    // Batch 0 holds IDs 1 to 49: (100 - 49 - 1) / 50 + 1 = 2 more batches.
    EXPECT_EQ(allocator.NeededBatches(), 2);
    for (int i = 0; i < 2; ++i)
        allocator.FeedBatchOnServer(allocator.AllocateBatch(0));
    EXPECT_EQ(allocator.NeededBatches(), 0);
    EXPECT_EQ(allocator.AllocateID(), NetworkViewID::Allocated(1));
    EXPECT_EQ(allocator.AllocateID(), NetworkViewID::Allocated(2));
}

TEST(ViewIDAllocatorTest, NeededBatchesFollowTheIDsLeftAndTheRequestsOutstanding)
{
    struct Case
    {
        uint32_t minimum;
        int outstanding;
        int needed;         // worked by hand from 100 IDs left (batches 2 and 5, size 50)
    };
    const Case cases[] = {
        {100, 0, 0},        // 100 left: none
        {101, 0, 1},        // (101 - 100 - 1) / 50 + 1
        {151, 0, 2},        // (151 - 100 - 1) / 50 + 1
        {201, 1, 2},        // one on its way counts 50: (201 - 150 - 1) / 50 + 1
        {200, 1, 1},
        {150, 1, 0},
    };
    for (const Case& test : cases)
    {
        ViewIDAllocator allocator;
        allocator.Reset(50, test.minimum, 0, 3);
        allocator.FeedBatchOnClient(2);
        allocator.FeedBatchOnClient(5);
        allocator.AddOutstandingRequests(test.outstanding);
        EXPECT_EQ(allocator.NeededBatches(), test.needed) << test.minimum << " " << test.outstanding;
    }
}

TEST(ViewIDAllocatorTest, OwnersOnAServerAndOnAClient)
{
    ViewIDAllocator server;
    server.Reset(50, 100, 0, 0);
    server.AllocateBatch(0);
    server.AllocateBatch(4);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(49)), 0);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(50)), 4);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(100)), -1);     // beyond the last batch
    EXPECT_EQ(server.FindOwner(NetworkViewID::Scene(7)), 0);

    ViewIDAllocator client;
    client.Reset(50, 100, 0, 4);
    client.FeedBatchOnClient(1);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(99)), 4);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(100)), 0);
    EXPECT_EQ(client.AllocateID(), NetworkViewID::Allocated(50));
}

TEST(ViewIDAllocatorTest, RunningOutGivesTheUnassignedID)
{
    ViewIDAllocator allocator;
    allocator.Reset(2, 0, 0, 0);
    allocator.FeedBatchOnServer(allocator.AllocateBatch(0));     // batch 0: ID 1 only
    EXPECT_EQ(allocator.AllocateID(), NetworkViewID::Allocated(1));
    EXPECT_TRUE(allocator.AllocateID().IsUnassigned());
}
}
