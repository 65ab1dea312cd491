/*
 * Runs the buffer functions against the test runtime's device and checks lock flags, buffer reuse,
 * pools and printed failures. The tests make their own buffers on the device that SetUp creates,
 * then read the outcome from the runtime's record, the buffer's description or the console lines.
 */
#include "Runtime/GfxDevice/d3d/BuffersD3D9.h"

#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"

#include <cstring>

namespace
{
class BuffersD3D9Test : public D3D9RuntimeTest
{
protected:
    void SetUp() override
    {
        D3D9RuntimeTest::SetUp();
        UseMachine("default");
        CreateDevice();
    }
};

TEST_F(BuffersD3D9Test, StreamingWritesDiscardAtTheStartAndAppendElsewhere)
{
    // Offset 64 gives a different flag in each of the three modes, and in streaming mode the flag
    // also changes with the offset.
    const struct
    {
        GfxBufferMode mode;
        int offset;
        DWORD flags;
    } cases[] = {
        {kGfxBufferModeStreaming, 0, D3DLOCK_DISCARD},
        {kGfxBufferModeStreaming, 64, D3DLOCK_NOOVERWRITE},
        {kGfxBufferModeDynamic, 64, D3DLOCK_DISCARD},
        {kGfxBufferModeImmutable, 64, 0},
    };
    for (const auto& c : cases)
    {
        D3D9VertexBuffer buffer;
        ASSERT_TRUE(UpdateD3D9Buffer(buffer, m_Device, c.mode, 0, 256, nullptr));
        void* mapped = BeginD3D9BufferWrite(buffer, c.offset, 32);
        ASSERT_NE(nullptr, mapped);
        EXPECT_EQ(c.flags, Record().lastLockFlags) << c.mode << " " << c.offset;
        EndD3D9BufferWrite(buffer);
    }
}

TEST_F(BuffersD3D9Test, OnlyASizeOrModeChangeRecreatesTheBuffer)
{
    D3D9IndexBuffer buffer;
    const uint16_t indices[4] = {0, 1, 2, 3};
    ASSERT_TRUE(UpdateD3D9Buffer(buffer, m_Device, kGfxBufferModeDynamic, 0, 8, indices));
    IDirect3DIndexBuffer9* first = buffer.GetD3DBuffer();
    // Size 8 and the mode are unchanged, so the data is copied into the same Direct3D buffer.
    ASSERT_TRUE(UpdateD3D9Buffer(buffer, m_Device, kGfxBufferModeDynamic, 0, 8, indices));
    EXPECT_EQ(first, buffer.GetD3DBuffer());
    // The size is still 8; the mode alone forces a new buffer, now in the managed pool.
    ASSERT_TRUE(UpdateD3D9Buffer(buffer, m_Device, kGfxBufferModeImmutable, 0, 8, indices));
    D3DINDEXBUFFER_DESC desc;
    ASSERT_EQ(D3D_OK, buffer.GetD3DBuffer()->GetDesc(&desc));
    EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
    EXPECT_EQ(0u, desc.Usage);
    EXPECT_EQ(8u, desc.Size);
    // The data went in: read it back through a plain lock.
    void* mapped = nullptr;
    ASSERT_EQ(D3D_OK, buffer.GetD3DBuffer()->Lock(0, 0, &mapped, D3DLOCK_READONLY));
    EXPECT_EQ(0, std::memcmp(indices, mapped, sizeof(indices)));
    buffer.GetD3DBuffer()->Unlock();
}

TEST_F(BuffersD3D9Test, ADefaultPoolBufferReleasedByALostDeviceNeedsRefilling)
{
    D3D9VertexBuffer dynamic;
    D3D9VertexBuffer immutable;
    ASSERT_TRUE(UpdateD3D9Buffer(dynamic, m_Device, kGfxBufferModeStreaming, 0, 64, nullptr));
    ASSERT_TRUE(UpdateD3D9Buffer(immutable, m_Device, kGfxBufferModeImmutable, 0, 64, nullptr));
    // The immutable buffer sits in the managed pool and so is not counted.
    EXPECT_EQ(1, GetSoftwareD3D9DefaultPoolResourceCount(m_Device));
    // Release leaves size at 64 with no Direct3D buffer behind it, the very state NeedsRefill
    // looks for.
    dynamic.Release();
    EXPECT_TRUE(dynamic.NeedsRefill());
    EXPECT_FALSE(immutable.NeedsRefill());
    EXPECT_EQ(0, GetSoftwareD3D9DefaultPoolResourceCount(m_Device));
    EXPECT_EQ(nullptr, BeginD3D9BufferWrite(dynamic, 0, 0));
    EXPECT_EQ(1u, ConsoleLinesContaining("D3D9: attempt to lock null vertex buffer\n"));
}

TEST_F(BuffersD3D9Test, BadSizesAndRangesPrintTheirFailure)
{
    D3D9IndexBuffer buffer;
    // Size 0 fails before any Direct3D create call, yet the message has the usual form.
    EXPECT_FALSE(UpdateD3D9Buffer(buffer, m_Device, kGfxBufferModeDynamic, 0, 0, nullptr));
    EXPECT_EQ(1u, ConsoleLinesContaining("D3D9: failed to create index buffer of size 0 [invalid call]\n"));
    EXPECT_EQ(nullptr, buffer.GetD3DBuffer());
    ASSERT_TRUE(UpdateD3D9Buffer(buffer, m_Device, kGfxBufferModeDynamic, 0, 16, nullptr));
    // Bytes 8 to 24 run past the 16-byte buffer, so the runtime's Lock refuses.
    EXPECT_EQ(nullptr, BeginD3D9BufferWrite(buffer, 8, 16));
    // The negative offset is turned away before Lock but prints the same kind of line, which makes
    // two.
    EXPECT_EQ(nullptr, BeginD3D9BufferWrite(buffer, -4, 4));
    EXPECT_EQ(2u, ConsoleLinesContaining("D3D9: failed to lock index buffer"));
}
}
