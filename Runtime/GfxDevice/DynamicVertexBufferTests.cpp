/*
 * Follows chunks through a device that keeps buffer bytes and records draws: GetChunk reserves
 * space, the test writes through the handle's pointers, ReleaseChunk settles the counts, and
 * FindChunk and DrawChunk show the result. Expected offsets, indices and draw ranges are worked
 * out from strides and counts, so they pin down the placement rules as well as the contents.
 * Ordinary handles are tied to a frame counter, which the fixture advances before each test body.
 * Capabilities are global state, so a test that depends on one sets it before requesting the
 * chunk.
 */
#include "Runtime/GfxDevice/DynamicVertexBuffer.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class DynamicVertexBufferTest : public testing::Test
{
protected:
    DynamicVertexBufferTest() { ResetFrame(); }

    // Starts a frame as the player loop does, for the device's buffer and the one given.
    void ResetFrame(DynamicVBO* vbo = nullptr)
    {
        // The counter is shared by the dynamic buffers, so advancing it is enough to make ordinary
        // handles stale. NewFrame is the separate step that lets one buffer fill its storage from
        // the start again.
        const int parity = AdvanceDynamicVBOFrame() & 1;
        m_Device.ResetDynamicVBs(parity);
        if (vbo != nullptr)
            vbo->NewFrame(parity);
    }

    // A chunk of count vertices of stride bytes, each vertex's first byte its index plus base.
    DynamicVBOChunkHandle WriteChunk(DynamicVertexBuffer& vbo, int stride, int count, GfxPrimitiveType mode, uint8_t base = 0)
    {
        DynamicVBOChunkHandle handle;
        EXPECT_TRUE(vbo.GetChunk(stride, count, 0, mode, handle));
        uint8_t* vertices = static_cast<uint8_t*>(handle.vertexData);
        // EXPECT_TRUE does not stop the test, so the null check keeps a failed GetChunk from being
        // written through. The cast wraps at 256: with base 0, vertex 256 is marked 0 again.
        for (int i = 0; i < count && vertices != nullptr; ++i)
            vertices[i * stride] = static_cast<uint8_t>(base + i);
        vbo.ReleaseChunk(handle, count, 0);
        return handle;
    }

    // Members are destroyed in reverse order, so this one outlives the device declared after it.
    GraphicsCapsRestorer m_Caps;
    StorageGfxDevice m_Device;
    ChannelAssigns m_Channels;
};

TEST_F(DynamicVertexBufferTest, QuadsWithoutIndicesBecomeTrianglesOfCompleteQuads)
{
    GetGraphicsCaps().hasNativeQuad = false;
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeStreaming, 0, 0);
    // Seven vertices hold one complete quad (7 / 4 = 1), which gives 6 indices; the three vertices
    // left over are not indexed.
    const DynamicVBOChunkHandle seven = WriteChunk(vbo, 12, 7, kPrimitiveQuads);
    const DynamicVBOChunk* chunk = vbo.FindChunk(seven);
    ASSERT_NE(nullptr, chunk);
    EXPECT_EQ(kPrimitiveTriangles, chunk->renderMode);
    EXPECT_TRUE(chunk->hasIndices);
    ASSERT_EQ(6, chunk->indexCount);
    // The quad is split along the diagonal from 0 to 2, and both triangles keep its winding.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3}), m_Device.Read<uint16_t>(chunk->indexBuffer, chunk->indexByteOffset, 6));

    vbo.DrawChunk(seven, m_Channels, 1, nullptr);
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(chunk->indexBuffer, m_Device.draws[0].indexBuffer);
    EXPECT_EQ(6u, m_Device.draws[0].ranges[0].indexCount);
    // The vertex range still covers the whole chunk, although the indices reach no further than
    // vertex 3.
    EXPECT_EQ(7u, m_Device.draws[0].ranges[0].vertexCount);

    const DynamicVBOChunkHandle three = WriteChunk(vbo, 12, 3, kPrimitiveQuads);
    // 3 / 4 gives no quad, so the chunk exists but has nothing to draw, and the device still holds
    // just the one draw from above.
    EXPECT_EQ(0, vbo.FindChunk(three)->indexCount);
    vbo.DrawChunk(three, m_Channels, 1, nullptr);
    EXPECT_EQ(1u, m_Device.draws.size());
}

TEST_F(DynamicVertexBufferTest, QuadIndicesOfTheCallerAreFannedAndNativeQuadsStayQuads)
{
    GetGraphicsCaps().hasNativeQuad = false;
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeStreaming, 0, 0);
    DynamicVBOChunkHandle handle;
    // The caller asks for and writes 8 indices, but two quads need 2 * 6 = 12 once they are
    // triangles, so releasing the chunk leaves more index data than was written.
    ASSERT_TRUE(vbo.GetChunk(8, 8, 8, kPrimitiveQuads, handle));
    const uint16_t quads[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    std::memcpy(handle.indexData, quads, sizeof(quads));
    vbo.ReleaseChunk(handle, 8, 8);
    const DynamicVBOChunk* chunk = vbo.FindChunk(handle);
    // Each group of four fans out from its first index: 4, 5, 6, 7 becomes 4, 5, 6 and 4, 6, 7.
    // The order of the quads stays the caller's.
    EXPECT_EQ((std::vector<uint16_t>{4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3}),
              m_Device.Read<uint16_t>(chunk->indexBuffer, chunk->indexByteOffset, 12));

    // Set after the buffer was constructed, so the capability has to be consulted for each chunk
    // and not once in the constructor.
    GetGraphicsCaps().hasNativeQuad = true;
    const DynamicVBOChunkHandle native = WriteChunk(vbo, 8, 8, kPrimitiveQuads);
    EXPECT_EQ(kPrimitiveQuads, vbo.FindChunk(native)->renderMode);
    EXPECT_FALSE(vbo.FindChunk(native)->hasIndices);
}

TEST_F(DynamicVertexBufferTest, HandlesGoStaleWithTheirFrameUnlessTheyNeverExpire)
{
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeStreaming, 0, 0);
    const DynamicVBOChunkHandle handle = WriteChunk(vbo, 12, 3, kPrimitiveTriangles);
    EXPECT_TRUE(vbo.IsHandleValid(handle));
    // No buffer is passed, so NewFrame does not run on vbo; the handle expires through the frame
    // counter alone.
    ResetFrame();
    EXPECT_FALSE(vbo.IsHandleValid(handle));
    vbo.DrawChunk(handle, m_Channels, 1, nullptr);
    EXPECT_TRUE(m_Device.draws.empty());

    DynamicVertexBuffer* offThread = nullptr;
    // Only the construction happens on the other thread, and that alone makes the handles
    // non-expiring: the chunk below is written from the test's own thread. The join has to come
    // first, because the pointer is set by that thread.
    std::thread maker([&] { offThread = new DynamicVertexBuffer(m_Device, kGfxBufferModeStreaming, 0, 0); });
    maker.join();
    const DynamicVBOChunkHandle lasting = WriteChunk(*offThread, 12, 3, kPrimitiveTriangles);
    EXPECT_EQ(DynamicVBOChunkHandle::kNonExpiringFrame, lasting.frame);
    ResetFrame();
    EXPECT_TRUE(offThread->IsHandleValid(lasting));
    delete offThread;
}

TEST_F(DynamicVertexBufferTest, SharedBufferPlacesEachChunkAtAMultipleOfItsStride)
{
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeStreaming, 1024, 64);
    const DynamicVBOChunkHandle first = WriteChunk(vbo, 12, 3, kPrimitiveTriangles, 10);
    // The first chunk ends at 3 * 12 = 36, which is no multiple of 20, so this one moves up to 40.
    // A draw gives its first vertex as a whole number of strides from the start of the buffer,
    // which only such an offset allows.
    const DynamicVBOChunkHandle second = WriteChunk(vbo, 20, 3, kPrimitiveTriangles, 20);
    EXPECT_EQ(0, vbo.FindChunk(first)->vertexByteOffset);
    EXPECT_EQ(40, vbo.FindChunk(second)->vertexByteOffset);   // 36 rounded up to 20s
    EXPECT_EQ(vbo.FindChunk(first)->vertexBuffer, vbo.FindChunk(second)->vertexBuffer);
    EXPECT_EQ(1, vbo.GetVertexBufferCount());
    EXPECT_EQ(1024, vbo.FindChunk(first)->vertexBuffer->size);

    // the first chunk is still there, and draws from its own vertices
    vbo.DrawChunk(second, m_Channels, 1, nullptr);
    vbo.DrawChunk(first, m_Channels, 1, nullptr);
    ASSERT_EQ(2u, m_Device.draws.size());
    // Byte 40 divided by the stride of 20 is vertex 2.
    EXPECT_EQ(2u, m_Device.draws[0].ranges[0].firstVertex);
    EXPECT_EQ(20u, m_Device.draws[0].streams[0].stride);
    EXPECT_EQ(0u, m_Device.draws[1].ranges[0].firstVertex);
    // The bases 10 and 20 mark the first byte of each chunk, so the second write is shown not to
    // have touched the first.
    EXPECT_EQ(10, m_Device.Bytes(vbo.FindChunk(first)->vertexBuffer)[0]);
    EXPECT_EQ(20, m_Device.Bytes(vbo.FindChunk(second)->vertexBuffer)[40]);
}

TEST_F(DynamicVertexBufferTest, ChunksOpenAtTheSameTimeNeverShareSpace)
{
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeStreaming, 1024, 64);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(8, 4, 3, kPrimitiveTriangles, first));
    // Requested while the first chunk is still open, so GetChunk itself must set the space aside
    // without waiting for ReleaseChunk.
    ASSERT_TRUE(vbo.GetChunk(8, 4, 3, kPrimitiveTriangles, second));
    std::memset(first.vertexData, 1, 32);
    std::memset(second.vertexData, 2, 32);
    // Released in the opposite order, so each handle has to lead to its own chunk and not to the
    // latest one.
    vbo.ReleaseChunk(second, 4, 3);
    vbo.ReleaseChunk(first, 4, 3);
    const DynamicVBOChunk* a = vbo.FindChunk(first);
    const DynamicVBOChunk* b = vbo.FindChunk(second);
    EXPECT_EQ(0, a->vertexByteOffset);
    EXPECT_EQ(32, b->vertexByteOffset);
    EXPECT_NE(a->indexByteOffset, b->indexByteOffset);
    // Each chunk takes 4 * 8 = 32 bytes, so bytes 31 and 32 are the two sides of the border, where
    // an overlap would show.
    EXPECT_EQ(1, m_Device.Bytes(a->vertexBuffer)[31]);
    EXPECT_EQ(2, m_Device.Bytes(b->vertexBuffer)[32]);
}

TEST_F(DynamicVertexBufferTest, ARequestBeyondTheRemainingSpaceTakesANewPowerOfTwoBuffer)
{
    // The minimum of 1000 is rounded up to 1024. The first chunk uses 90 * 10 = 900 of that and
    // leaves 124, so the 3000 bytes of the second go to a new buffer, rounded up to 4096.
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeStreaming, 1000, 64);
    const DynamicVBOChunkHandle small = WriteChunk(vbo, 10, 90, kPrimitivePoints);
    EXPECT_EQ(1024, vbo.FindChunk(small)->vertexBuffer->size);
    const DynamicVBOChunkHandle large = WriteChunk(vbo, 10, 300, kPrimitivePoints);
    EXPECT_EQ(2, vbo.GetVertexBufferCount());
    EXPECT_NE(vbo.FindChunk(small)->vertexBuffer, vbo.FindChunk(large)->vertexBuffer);
    EXPECT_EQ(0, vbo.FindChunk(large)->vertexByteOffset);
    EXPECT_EQ(4096, vbo.FindChunk(large)->vertexBuffer->size);

    // the next frame reuses the buffers from the start without making any
    GfxBuffer* firstBuffer = vbo.FindChunk(small)->vertexBuffer;
    // The buffer is passed this time, because its write position only returns to the start through
    // NewFrame.
    ResetFrame(&vbo);
    EXPECT_EQ(nullptr, vbo.FindChunk(small));
    // Taken after the frame change, so the comparison below covers just the new chunk: reusing a
    // buffer must not resize or recreate it.
    const int updates = m_Device.updates;
    const DynamicVBOChunkHandle again = WriteChunk(vbo, 10, 90, kPrimitivePoints);
    EXPECT_EQ(firstBuffer, vbo.FindChunk(again)->vertexBuffer);
    EXPECT_EQ(0, vbo.FindChunk(again)->vertexByteOffset);
    EXPECT_EQ(updates, m_Device.updates);
}

TEST_F(DynamicVertexBufferTest, ASubRangeStartsAtTheChunksFirstVertexPlusTheRangesFirst)
{
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeStreaming, 4096, 64);
    WriteChunk(vbo, 16, 4, kPrimitiveTriangles);
    const DynamicVBOChunkHandle chunk = WriteChunk(vbo, 16, 12, kPrimitiveTriangles);
    // Four 16-byte vertices come before the chunk, so it starts at vertex 64 / 16 = 4, and a range
    // whose first vertex is 5 has to draw from vertex 9.
    ASSERT_EQ(64, vbo.FindChunk(chunk)->vertexByteOffset);
    struct Case { int first; uint32_t expected; };
    for (const Case& c : {Case{0, 4}, Case{1, 5}, Case{2, 6}, Case{5, 9}})
    {
        DynamicVBODrawParams params;
        params.stride = 16;
        params.firstVertex = c.first;
        params.vertexCount = 3;
        m_Device.draws.clear();
        vbo.DrawChunk(chunk, m_Channels, 1, nullptr, &params);
        ASSERT_EQ(1u, m_Device.draws.size());
        EXPECT_EQ(c.expected, m_Device.draws[0].ranges[0].firstVertex) << c.first;
        EXPECT_EQ(3u, m_Device.draws[0].ranges[0].vertexCount);
    }

    // an indexed chunk moves its base vertex and its first index byte instead
    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(vbo.GetChunk(16, 3, 3, kPrimitiveTriangles, indexed));
    vbo.ReleaseChunk(indexed, 3, 3);
    DynamicVBODrawParams params;
    params.firstVertex = 0;
    params.vertexCount = 3;
    params.firstIndex = 1;
    params.indexCount = 2;
    params.stride = 16;
    m_Device.draws.clear();
    vbo.DrawChunk(indexed, m_Channels, 1, nullptr, &params);
    ASSERT_EQ(1u, m_Device.draws.size());
    EXPECT_EQ(16u, m_Device.draws[0].ranges[0].baseVertex);   // after 4 + 12 vertices
    // Indices are 2 bytes wide, so skipping one moves the start by 2 bytes. The chunks before this
    // one had no indices, so its own begin at byte 0.
    EXPECT_EQ(2u, m_Device.draws[0].ranges[0].firstByte);
    // The chunk's position is already in the base vertex; adding it here too would count it twice.
    EXPECT_EQ(0u, m_Device.draws[0].ranges[0].firstVertex);
}

TEST_F(DynamicVertexBufferTest, ChannelsTheShaderNeedsAndTheChunkLacksComeFromDefaultStreams)
{
    // The chunk is drawn with channel 0 only, so the required channels 1, 2 and 7 all have to come
    // from elsewhere.
    GetGraphicsCaps().requiredShaderChannels = (1u << 1) | (1u << 2) | (1u << 7);
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeStreaming, 0, 0);
    const DynamicVBOChunkHandle handle = WriteChunk(vbo, 12, 3, kPrimitiveTriangles);
    ChannelAssigns channels;
    channels.Bind(0, 0);
    channels.Bind(1, 2);
    channels.Bind(2, 1);
    channels.Bind(7, 3);
    vbo.DrawChunk(handle, channels, 1u << 0, nullptr);
    ASSERT_EQ(1u, m_Device.draws.size());
    // The chunk's own stream and two default ones: fewer extra streams than the three channels
    // that are lacking.
    ASSERT_EQ(3u, m_Device.draws[0].streams.size());
    EXPECT_EQ(m_Device.GetDefaultVertexBuffer(1, 3), m_Device.draws[0].streams[1].buffer);
    EXPECT_EQ(m_Device.GetDefaultVertexBuffer(0, 3), m_Device.draws[0].streams[2].buffer);
    EXPECT_EQ(8u, m_Device.draws[0].streams[1].stride);
}

TEST_F(DynamicVertexBufferTest, ChunksFailWithoutBufferSpaceAndDrawNothing)
{
    m_Device.refuseWrites = true;
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeDynamic, 0, 0);
    DynamicVBOChunkHandle handle;
    EXPECT_FALSE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, handle));
    EXPECT_EQ(nullptr, handle.vertexData);
    EXPECT_EQ(nullptr, handle.indexData);
    EXPECT_FALSE(vbo.IsChunkOpen());
    // The failed handle still goes through release and draw, since callers may do the same after a
    // refused chunk; neither may reach the device.
    vbo.ReleaseChunk(handle, 3, 3);
    vbo.DrawChunk(handle, m_Channels, 1, nullptr);
    EXPECT_TRUE(m_Device.draws.empty());
}

TEST_F(DynamicVertexBufferTest, ReleasedCountsNeverExceedTheChunk)
{
    DynamicVertexBuffer vbo(m_Device, kGfxBufferModeStreaming, 0, 0);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, handle));
    // Both counts are cut to the 3 requested, so a later draw cannot run past the chunk into its
    // neighbours.
    vbo.ReleaseChunk(handle, 300, 300);
    EXPECT_EQ(3, vbo.FindChunk(handle)->vertexCount);
    EXPECT_EQ(3, vbo.FindChunk(handle)->indexCount);
}

TEST_F(DynamicVertexBufferTest, TheDeviceMakesItsBufferOnFirstUseAndStartsItsFrames)
{
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    EXPECT_EQ(&vbo, &m_Device.GetDynamicVBO());
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, handle));
    vbo.ReleaseChunk(handle, 3, 0);
    const int before = m_Device.GetBufferCount();
    m_Device.DeleteDynamicVBO();
    // The chunk asked for no indices, so one vertex buffer is all that the deletion gives back.
    EXPECT_EQ(before - 1, m_Device.GetBufferCount());
}
}
