#include "Runtime/Camera/CommandBuffer/RenderingCommandBufferReleaseQueue.h"

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST(RenderingCommandBufferReleaseQueue, MainThreadReleaseDropsTheReferenceAtOnce)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    buffer->Retain();
    ReleaseCommandBufferOnMainThread(buffer);
    EXPECT_EQ(1, buffer->GetRefCount());
    EXPECT_EQ(0, GetQueuedCommandBufferReleaseCount());
    buffer->Release();
}

// The collector's thread only queues; the reference goes when the main thread empties the queue,
// and the last one destroys the buffer there (the sanitizers see a leak or a double delete).
TEST(RenderingCommandBufferReleaseQueue, OtherThreadReleaseWaitsForTheMainThread)
{
    RenderingCommandBuffer* held = RenderingCommandBuffer::Create();
    held->Retain();
    RenderingCommandBuffer* orphan = RenderingCommandBuffer::Create();
    std::thread finalizer([held, orphan] {
        ReleaseCommandBufferOnMainThread(held);
        ReleaseCommandBufferOnMainThread(orphan);
    });
    finalizer.join();
    EXPECT_EQ(2, held->GetRefCount());
    EXPECT_EQ(2, GetQueuedCommandBufferReleaseCount());
    ReleaseQueuedCommandBuffers();
    EXPECT_EQ(1, held->GetRefCount());
    EXPECT_EQ(0, GetQueuedCommandBufferReleaseCount());
    held->Release();
}

TEST(RenderingCommandBufferReleaseQueue, NullIsIgnored)
{
    ReleaseCommandBufferOnMainThread(nullptr);
    std::thread other([] { ReleaseCommandBufferOnMainThread(nullptr); });
    other.join();
    EXPECT_EQ(0, GetQueuedCommandBufferReleaseCount());
}
}
