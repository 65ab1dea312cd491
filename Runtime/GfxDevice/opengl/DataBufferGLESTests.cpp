/*
 * Runs the buffer pool against a recording fake of GL, checking both which object comes back and
 * which GL calls were made. Most cases use a pool of their own on the stack and step its frame
 * number by hand, so waiting and deletion happen at exact frames. The last case goes through
 * BufferGLES and the process-wide pool instead, and has to release that pool itself. Buffers are
 * handed back before a pool ends because its destructor deletes only those it holds.
 */
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

namespace
{
class DataBufferGLESTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        Start(7);   // core 3.3: updates bind the copy-write target
    }
    // A released buffer of the size, last used by the GPU in the current frame.
    DataBufferGLES* ReleaseUsed(BufferManagerGLES& pool, int size, uint32_t usage)
    {
        DataBufferGLES* buffer = pool.AcquireBuffer(size, usage, false);
        // The render stamp is what sends the buffer to the pending list; without it the release
        // would put it straight into the free list. The returned pointer is for comparing, as the
        // pool now owns the buffer.
        buffer->RecordRender();
        pool.ReleaseBuffer(buffer);
        return buffer;
    }
    void Advance(BufferManagerGLES& pool, int frames)
    {
        for (int i = 0; i < frames; ++i)
            pool.AdvanceFrame();
    }
};
}

TEST_F(DataBufferGLESTest, AcquireTakesTheSmallestFreeBufferBelowTwiceTheSize)
{
    BufferManagerGLES pool;
    DataBufferGLES* small = ReleaseUsed(pool, 1500, kGLBufferUsageDynamicVertices);
    ReleaseUsed(pool, 2500, kGLBufferUsageDynamicVertices);
    // Nearer to 1,000 bytes than the 1,500-byte buffer, but of another usage, so it must not be
    // chosen.
    ReleaseUsed(pool, 1200, kGLBufferUsageStaticVertices);
    // Until the grace has passed the three buffers are pending, and an acquire would find no free
    // buffer at all.
    Advance(pool, kGLBufferGraceFrames);
    EXPECT_EQ(pool.AcquireBuffer(1000, kGLBufferUsageDynamicVertices, false), small);

    // Only the 2,500-byte buffer is left: at least twice 1,000, so a new one is made.
    DataBufferGLES* fresh = pool.AcquireBuffer(1000, kGLBufferUsageDynamicVertices, false);
    EXPECT_EQ(fresh->GetSize(), 1000);
    // The 2,500-byte buffer and the static one of 1,200 bytes remain.
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    pool.ReleaseBuffer(small);
    pool.ReleaseBuffer(fresh);
}

TEST_F(DataBufferGLESTest, ABufferTheGPUNeverUsedIsFreeAtOnce)
{
    BufferManagerGLES pool;
    DataBufferGLES* buffer = pool.AcquireBuffer(64, kGLBufferUsageDynamicVertices, false);
    EXPECT_FALSE(buffer->IsRecentlyUsed());
    pool.ReleaseBuffer(buffer);
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    // Getting the same pointer back shows that the buffer went into the free list without a frame
    // passing.
    EXPECT_EQ(pool.AcquireBuffer(64, kGLBufferUsageDynamicVertices, false), buffer);
    buffer->RecordRender();
    EXPECT_TRUE(buffer->IsRecentlyUsed());
    pool.ReleaseBuffer(buffer);
    // The same buffer now has a render stamp from the current frame, so this release makes it
    // wait.
    EXPECT_EQ(pool.GetPendingCount(), 1u);
}

TEST_F(DataBufferGLESTest, AReleasedBufferWaitsFourPresentedFrames)
{
    BufferManagerGLES pool;
    // Starting at frame 20 shows that the wait counts from the last render and not from frame 0:
    // the buffer stays pending in frames 21 to 23 and is free in frame 24.
    Advance(pool, 20);
    DataBufferGLES* buffer = ReleaseUsed(pool, 256, kGLBufferUsageStaticIndices);
    for (int frame = 1; frame < kGLBufferGraceFrames; ++frame)
    {
        pool.AdvanceFrame();
        EXPECT_EQ(pool.GetPendingCount(), 1u) << frame;
        EXPECT_NE(pool.AcquireBuffer(256, kGLBufferUsageStaticIndices, false), buffer);
    }
    pool.AdvanceFrame();
    EXPECT_EQ(pool.GetPendingCount(), 0u);
    EXPECT_EQ(pool.AcquireBuffer(256, kGLBufferUsageStaticIndices, false), buffer);
    pool.ReleaseBuffer(buffer);
}

TEST_F(DataBufferGLESTest, CollectionDeletesBigFreeBuffersSoonerThanSmallOnes)
{
    struct Case { int size; uint32_t deletedAtFrame; };
    // Collection runs every 10 frames and deletes at a score of 59. The 64-byte buffer weighs
    // almost nothing and reaches 59 unused frames just before frame 60. The 600,000-byte one is
    // capped at 50 and scores 60 in frame 10. The 150,000-byte one scores 55 in frame 30 and 65 in
    // frame 40.
    const Case cases[] = { { 64, 60 }, { 600000, 10 }, { 150000, 40 } };   // 150,000 bytes weigh 25
    for (const Case& c : cases)
    {
        BufferManagerGLES pool;
        DataBufferGLES* buffer = pool.AcquireBuffer(c.size, kGLBufferUsageCompute, false);
        // Null data still makes the storage, which gives the buffer a GL name whose deletion can
        // be checked.
        buffer->Upload(0, c.size, nullptr);
        const GLuint name = buffer->GetBuffer();
        buffer->RecordRender();
        pool.ReleaseBuffer(buffer);
        m_Fake.calls.clear();
        // The buffer moves from pending to free on the way, so the sum stays 1 until it is
        // deleted. The bound of 100 frames ends the loop if that never happens.
        while (pool.GetFreeCount() + pool.GetPendingCount() == 1 && pool.GetFrame() < 100)
            pool.AdvanceFrame();
        EXPECT_EQ(pool.GetFrame(), c.deletedAtFrame) << c.size;
        EXPECT_EQ(m_Fake.CallsOf("glDeleteBuffers"), std::vector<std::string>{ FakeGL::Call("glDeleteBuffers", 1, name) }) << c.size;
    }
}

TEST_F(DataBufferGLESTest, AWholeUploadMakesStorageWithTheDataAndAPartialOneMakesItEmptyFirst)
{
    BufferManagerGLES pool;
    const unsigned char bytes[16] = {};
    DataBufferGLES* whole = pool.AcquireBuffer(16, kGLBufferUsageStaticVertices, false);
    // Acquiring makes no GL call, since storage waits for the first upload.
    EXPECT_TRUE(m_Fake.calls.empty());
    whole->Upload(0, 16, bytes);
    const GLuint wholeName = whole->GetBuffer();
    // Offset 0 and the full 16 bytes take the single-step path, so no glBufferSubData follows.
    EXPECT_EQ(m_Fake.calls, (std::vector<std::string>{ FakeGL::Call("glGenBuffers", wholeName),
                                                       FakeGL::Call("glBindBuffer", GL_COPY_WRITE_BUFFER, wholeName),
                                                       FakeGL::Call("glBufferData", GL_COPY_WRITE_BUFFER, 16, GL_STATIC_DRAW) }));

    m_Fake.calls.clear();
    DataBufferGLES* partial = pool.AcquireBuffer(16, kGLBufferUsageStreamIndices, false);
    partial->Upload(4, 8, bytes);
    const GLuint partialName = partial->GetBuffer();
    // The allocation covers all 16 bytes although only 8 are written. An index buffer too is
    // updated through the copy-write target here, not the element array one.
    EXPECT_EQ(m_Fake.calls, (std::vector<std::string>{ FakeGL::Call("glGenBuffers", partialName),
                                                       FakeGL::Call("glBindBuffer", GL_COPY_WRITE_BUFFER, partialName),
                                                       FakeGL::Call("glBufferData", GL_COPY_WRITE_BUFFER, 16, GL_STREAM_DRAW),
                                                       FakeGL::Call("glBufferSubData", GL_COPY_WRITE_BUFFER, 4, 8) }));
    pool.ReleaseBuffer(whole);
    pool.ReleaseBuffer(partial);
}

TEST_F(DataBufferGLESTest, StorageIsReportedAsTaggedGPUMemory)
{
    // The total may already include other allocations, so the checks are made against this
    // starting value.
    const size_t before = GetExternalAllocationTotal();
    {
        BufferManagerGLES pool;
        DataBufferGLES* buffer = pool.AcquireBuffer(100, kGLBufferUsageCompute, false);
        buffer->Recreate(100, nullptr);
        EXPECT_EQ(GetExternalAllocationTotal(), before + 100);
        buffer->Recreate(300, nullptr);
        // The record of 100 bytes is replaced, not added to, which would give 400.
        EXPECT_EQ(GetExternalAllocationTotal(), before + 300);
        // The record's identifier is the tagged GL name: the same name registered again is refused.
        register_external_allocation(reinterpret_cast<const void*>(buffer->GetBuffer() | 0xC0000000u), 1, nullptr, __FILE__, __LINE__);
        EXPECT_EQ(GetExternalAllocationTotal(), before + 300);
        pool.ReleaseBuffer(buffer);
    }
    // The buffer was never rendered, so it was free when the pool ended, and deleting it removed
    // its record.
    EXPECT_EQ(GetExternalAllocationTotal(), before);
}

TEST_F(DataBufferGLESTest, AnInvalidUsageIsReportedAndTakesTheDynamicHint)
{
    BufferManagerGLES pool;
    // 11 equals kGLBufferUsageCount, the first value past the valid usages.
    DataBufferGLES* buffer = pool.AcquireBuffer(32, 11, false);
    EXPECT_EQ(ConsoleLinesContaining("ERROR: Invalid DataBufferGLES usage: 11"), 1u);
    buffer->Upload(0, 32, nullptr);
    EXPECT_EQ(m_Fake.CallsOf("glBufferData"), std::vector<std::string>{ FakeGL::Call("glBufferData", GL_COPY_WRITE_BUFFER, 32, GL_DYNAMIC_DRAW) });
    // No free list exists for this usage, so the buffer is deleted here instead of being kept.
    pool.ReleaseBuffer(buffer);
}

TEST_F(DataBufferGLESTest, AZeroFilledReuseClearsTheWholeStorage)
{
    m_Fake.extensions = { "GL_ARB_clear_buffer_object" };
    // SetUp has already started the device without the extension, so it is started again with the
    // extension in place.
    Start(7);
    BufferManagerGLES pool;
    DataBufferGLES* buffer = pool.AcquireBuffer(48, kGLBufferUsageCompute, true);
    // A new buffer is cleared through the call for whole buffers, a reused one below through the
    // ranged call.
    EXPECT_EQ(m_Fake.CallsOf("glClearBufferData").size(), 1u);
    buffer->RecordRender();
    pool.ReleaseBuffer(buffer);
    Advance(pool, kGLBufferGraceFrames);
    // A request for 40 bytes accepts the 48-byte buffer because 48 is below 80. The clear then has
    // to cover 48 bytes, not the 40 asked for.
    EXPECT_EQ(pool.AcquireBuffer(40, kGLBufferUsageCompute, true), buffer);
    EXPECT_EQ(m_Fake.CallsOf("glClearBufferSubData"),
              std::vector<std::string>{ FakeGL::Call("glClearBufferSubData", GL_COPY_WRITE_BUFFER, GL_R32UI, 0, 48, GL_RED, GL_UNSIGNED_INT) });
    pool.ReleaseBuffer(buffer);
}

TEST_F(DataBufferGLESTest, AVertexBufferTheGPUReadIsWrittenToNewStorageAndItsOldOneWaits)
{
    {
        // BufferGLES takes its storage from the process-wide pool, which is why the counts below
        // are read from GetBufferManagerGLES.
        BufferGLES buffer(kGfxBufferTargetVertex);
        const unsigned char bytes[32] = {};
        buffer.Update(kGfxBufferModeDynamic, 32, bytes);
        const GLuint first = buffer.GetDataBuffer()->GetBuffer();
        buffer.Update(kGfxBufferModeDynamic, 32, bytes);     // not drawn: rewritten in place
        EXPECT_EQ(first, buffer.GetDataBuffer()->GetBuffer());

        // From here the GPU may be reading the storage, so the next update must not write into it.
        buffer.RecordRender();
        m_Fake.calls.clear();
        buffer.Update(kGfxBufferModeDynamic, 32, bytes);
        const GLuint second = buffer.GetDataBuffer()->GetBuffer();
        EXPECT_NE(first, second);
        EXPECT_EQ(m_Fake.calls, (std::vector<std::string>{ FakeGL::Call("glGenBuffers", second),
                                                           FakeGL::Call("glBindBuffer", GL_COPY_WRITE_BUFFER, second),
                                                           FakeGL::Call("glBufferData", GL_COPY_WRITE_BUFFER, 32, GL_DYNAMIC_DRAW) }));
        // The first storage is pending and not free, so it could not have been handed out for this
        // update.
        EXPECT_EQ(GetBufferManagerGLES().GetPendingCount(), 1u);
        EXPECT_EQ(GetBufferManagerGLES().GetFreeCount(), 0u);
        // Released in the frame it was drawn: it too waits four presented frames.
        buffer.RecordRender();
    }
    // The buffer's destructor released the second storage, which joins the first in the pending
    // list.
    EXPECT_EQ(GetBufferManagerGLES().GetPendingCount(), 2u);
    Advance(GetBufferManagerGLES(), kGLBufferGraceFrames);
    EXPECT_EQ(GetBufferManagerGLES().GetPendingCount(), 0u);
    EXPECT_EQ(GetBufferManagerGLES().GetFreeCount(), 2u);
    // The pool would outlive this test, so it is deleted while the fake GL is still there to take
    // the calls.
    ReleaseBufferManagerGLES();
}
