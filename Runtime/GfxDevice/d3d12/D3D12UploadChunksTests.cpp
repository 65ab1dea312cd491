/*
 * Checks upload memory from the bottom up: the order in which the fenced pool frees items, the
 * rounding inside one chunk, and the reuse and budget of the whole collection. Later tests run a
 * command context that fills and retires chunks, and a collection without a device. Fence values
 * are plain numbers passed to Retire and Recycle, so no test here submits GPU work to make a value
 * pass.
 */
#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"
#include "Runtime/GfxDevice/d3d12/D3D12FencedPool.h"
#include "Runtime/GfxDevice/d3d12/D3D12UploadChunks.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <vector>

namespace
{
const size_t kMiB = 1024 * 1024;

TEST(D3D12FencedPool, RecyclingStopsAtTheFirstLaterValue)
{
    int items[4] = {};
    D3D12FencedPool<int> pool;
    // Retired with 5, 3, 7, 2: completed 4 frees nothing (5 holds the rest back), 5 frees the
    // first two, 7 the other two.
    const uint64_t values[] = { 5, 3, 7, 2 };
    for (int i = 0; i < 4; ++i)
        pool.Retire(&items[i], values[i]);
    pool.Recycle(4);
    EXPECT_EQ(nullptr, pool.Pop());
    EXPECT_EQ(4u, pool.GetPendingCount());
    pool.Recycle(5);
    EXPECT_EQ(2u, pool.GetPendingCount());
    // Pop gives the most recently freed item first, so the second one retired comes out before the
    // first.
    EXPECT_EQ(&items[1], pool.Pop());
    EXPECT_EQ(&items[0], pool.Pop());
    EXPECT_EQ(nullptr, pool.Pop());
    pool.Recycle(7);
    EXPECT_EQ(0u, pool.GetPendingCount());
    std::vector<int*> drained;
    pool.Drain([&](int* item) { drained.push_back(item); });
    // Unlike Pop, Drain visits the freed items in the order they were retired.
    EXPECT_EQ((std::vector<int*>{ &items[2], &items[3] }), drained);
}

struct RoomCase
{
    size_t used, size, alignment;
    bool   room;
    // Not looked at when room is false.
    size_t offset;   // where Take puts the bytes
};

class D3D12UploadChunkRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(D3D12UploadChunkRoom, RoundsTheUsedBytesUpToTheAlignment)
{
    const RoomCase& c = GetParam();
    D3D12UploadChunk chunk;
    chunk.capacity = kMiB;
    chunk.used = c.used;
    EXPECT_EQ(c.room, chunk.HasRoom(c.size, c.alignment));
    // Take does not check for room itself, so it is called only where HasRoom agreed.
    if (!c.room)
        return;
    EXPECT_EQ(c.offset, chunk.Take(c.size, c.alignment));
    EXPECT_EQ(c.offset + c.size, chunk.used);
}

INSTANTIATE_TEST_SUITE_P(Cases, D3D12UploadChunkRoom, ::testing::Values(
    RoomCase{ 10, 16, 0, true, 10 },
    RoomCase{ 10, 16, 256, true, 256 },
    RoomCase{ 256, 16, 256, true, 256 },
    RoomCase{ 0, kMiB, 0, true, 0 },
    RoomCase{ 1, kMiB, 0, false, 0 },
    // Rounding up reaches the end: room for nothing more.
    RoomCase{ kMiB - 10, 0, 512, true, kMiB },
    RoomCase{ kMiB - 10, 1, 512, false, 0 }));

class D3D12UploadChunksTest : public D3D12DeviceTest {};

TEST_F(D3D12UploadChunksTest, ChunksAreWholeMegabytesReusedOnceTheirValueHasPassed)
{
    D3D12UploadChunks uploads(m_Device);
    D3D12UploadChunk* small = uploads.Get(100, false);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(kMiB, small->capacity);
    EXPECT_NE(nullptr, small->address);
    // 1.5 MiB rounds up to 2 MiB, which with the first chunk's 1 MiB makes the total of 3.
    D3D12UploadChunk* large = uploads.Get(kMiB + kMiB / 2, false);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(2 * kMiB, large->capacity);
    EXPECT_EQ(3 * kMiB, uploads.GetTotalCapacity());

    // A leftover count, so that the check on the reused chunk shows that Get sets it back to 0.
    small->used = 500;
    uploads.Retire(small, 5);
    uploads.Retire(large, 6);
    // 4 has passed neither 5 nor 6, so the next request has to make a third chunk, bringing the
    // total to 4 MiB.
    uploads.Recycle(4);
    D3D12UploadChunk* fresh = uploads.Get(100, false);
    EXPECT_NE(small, fresh);
    EXPECT_NE(large, fresh);
    // With 7 this chunk is still pending after Recycle(6), which leaves just the small and the
    // large one to choose from.
    uploads.Retire(fresh, 7);
    uploads.Recycle(6);
    // The first free chunk big enough: the 1 MiB one is too small for 1.5 MiB.
    EXPECT_EQ(large, uploads.Get(kMiB + kMiB / 2, false));
    D3D12UploadChunk* again = uploads.Get(1, false);
    EXPECT_EQ(small, again);
    EXPECT_EQ(0u, again->used);
    EXPECT_EQ(4 * kMiB, uploads.GetTotalCapacity());
    // The collection reaches its chunks only through the pool, so those still held are retired
    // before its destructor runs.
    uploads.Retire(again, 8);
    uploads.Retire(large, 8);
}

TEST_F(D3D12UploadChunksTest, PastTheBudgetOnlyAForcedRequestMakesAChunk)
{
    D3D12UploadChunks uploads(m_Device);
    // Allowed because the total is still 0. It then equals the budget, and even a single byte is
    // refused without force.
    D3D12UploadChunk* big = uploads.Get(32 * kMiB, false);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(nullptr, uploads.Get(1, false));
    D3D12UploadChunk* forced = uploads.Get(kMiB + 1, true);
    ASSERT_NE(nullptr, forced);
    EXPECT_EQ(2 * kMiB, forced->capacity);
    EXPECT_EQ(34 * kMiB, uploads.GetTotalCapacity());
    // A free chunk is still handed out past the budget.
    uploads.Retire(forced, 1);
    uploads.Recycle(1);
    EXPECT_EQ(forced, uploads.Get(10, false));
    uploads.Retire(forced, 2);
    uploads.Retire(big, 2);
}

TEST_F(D3D12UploadChunksTest, AContextFillsItsChunksBeforeTakingAnotherAndRetiresThemWithItsValue)
{
    D3D12UploadChunks uploads(m_Device);
    D3D12CommandContext context(m_Device, &uploads);
    // AllocateUpload only finds a chunk with room and does not mark the bytes as used, so the test
    // calls Take after it.
    D3D12UploadChunk* first = context.AllocateUpload(600 * 1024, 0, false);
    ASSERT_NE(nullptr, first);
    first->Take(600 * 1024, 0);
    EXPECT_EQ(first, context.AllocateUpload(400 * 1024, 0, false));
    first->Take(400 * 1024, 0);
    // 1000 KiB are used: 100 KiB more do not fit in the 1024 KiB chunk.
    D3D12UploadChunk* second = context.AllocateUpload(100 * 1024, 0, false);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(2u, context.GetUploadChunkCount());

    context.RetireResources(9);
    EXPECT_EQ(0u, context.GetUploadChunkCount());
    // The chunks were retired with 9, so 8 frees neither and the next request makes a new one.
    uploads.Recycle(8);
    EXPECT_EQ(2 * kMiB, uploads.GetTotalCapacity());
    D3D12UploadChunk* third = uploads.Get(1, false);
    EXPECT_NE(first, third);
    EXPECT_NE(second, third);
    // Retired with 10 to keep it pending when 9 passes, so the next chunk must be one of the
    // context's two. Which of them comes first is left open.
    uploads.Retire(third, 10);
    uploads.Recycle(9);
    D3D12UploadChunk* reused = uploads.Get(1, false);
    EXPECT_TRUE(reused == first || reused == second);
    uploads.Retire(reused, 11);
}

TEST(D3D12UploadChunksWithoutDevice, LogsAndGivesNone)
{
    D3D12UploadChunks uploads(nullptr);
    // Force gets past the budget check, so the null comes from the creation step, and a failed
    // creation adds nothing to the total.
    EXPECT_EQ(nullptr, uploads.Get(10, true));
    EXPECT_EQ(0u, uploads.GetTotalCapacity());
    // This size is turned away before rounding, which would otherwise wrap around to a small
    // number.
    EXPECT_EQ(nullptr, uploads.Get(SIZE_MAX, true));
}
}
