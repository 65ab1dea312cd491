/*
 * Checks the constant buffer pool against a software D3D11 device that counts uploads, records
 * bind calls and exposes buffer bytes. Each test fills the pool, sets slots or values, commits,
 * and then compares those counts. Uploads and binds are checked separately, because a clean buffer
 * may still need binding and a bound one may still need uploading.
 */
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class ConstantBuffersD3D11Test : public D3D11DeviceTest
{
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        // The pool needs a device to create native buffers, and a fatal failure here keeps the
        // test body from running.
        ASSERT_TRUE(InitializeD3D11());
    }
    void TearDown() override
    {
        // m_Pool is a member, so its destructor runs only after TearDown. Emptying it here
        // releases the buffers before the base fixture tears down, and the destructor then finds
        // nothing left.
        m_Pool.DestroyAllConstantBuffers();
        D3D11DeviceTest::TearDown();
    }
    ConstantBuffersD3D11 m_Pool;
};

TEST_F(ConstantBuffersD3D11Test, OneBufferPerNameAndSize)
{
    m_Pool.FindOrCreateConstantBuffer(7, 64);
    m_Pool.FindOrCreateConstantBuffer(7, 128);
    m_Pool.FindOrCreateConstantBuffer(7, 64);
    // Sizes and names beyond 16 bits stay apart: the largest buffer and a high name id.
    m_Pool.FindOrCreateConstantBuffer(7, 65536);
    // 65543 has the same low 16 bits as 7, so a key that kept only 16 bits of the name would merge
    // the two.
    m_Pool.FindOrCreateConstantBuffer(7 + 65536, 64);
    // Five requests give four buffers, because the second (7, 64) finds the first.
    ASSERT_EQ(4, m_Pool.GetBufferCount());
    // Slot -1 records nothing, so these calls serve only to read back the index, which follows
    // creation order.
    EXPECT_EQ(0, m_Pool.SetBufferStageSlot(7, kShaderVertex, -1, 64));
    EXPECT_EQ(2, m_Pool.SetBufferStageSlot(7, kShaderVertex, -1, 65536));
    EXPECT_EQ(3, m_Pool.SetBufferStageSlot(7 + 65536, kShaderVertex, -1, 64));
    EXPECT_EQ(-1, m_Pool.SetBufferStageSlot(8, kShaderVertex, 0, 64));
    EXPECT_EQ("ConstantBuffer-7-128", GetSoftwareDebugName(m_Pool.GetNativeBuffer(1)));
    const std::vector<uint8_t>& bytes = *GetSoftwareBufferBytes(m_Pool.GetNativeBuffer(2));
    EXPECT_EQ(65536u, bytes.size());
}

TEST_F(ConstantBuffersD3D11Test, InvalidSizesAreRefused)
{
    // Each size breaks a different rule: 24 is not a multiple of 16, 65552 is one step over the
    // maximum, and 0 is below the minimum.
    m_Pool.FindOrCreateConstantBuffer(1, 24);
    m_Pool.FindOrCreateConstantBuffer(1, 65552);
    m_Pool.FindOrCreateConstantBuffer(1, 0);
    EXPECT_EQ(0, m_Pool.GetBufferCount());
    EXPECT_EQ(3u, Errors().size());
}

TEST_F(ConstantBuffersD3D11Test, UnchangedValuesUploadNothing)
{
    m_Pool.FindOrCreateConstantBuffer(3, 32);
    ASSERT_EQ(0, m_Pool.SetBufferStageSlot(3, kShaderVertex, 1, 32));
    ID3D11Buffer* native = m_Pool.GetNativeBuffer(0);
    m_Pool.CommitConstantBuffers();
    EXPECT_EQ(1, GetSoftwareBufferUploadCount(native));     // a new buffer uploads its zeros once

    const float value[3] = {1.0f, 2.0f, 3.0f};
    // Twelve bytes at offset 4 go through the general memcmp path rather than the four-byte one.
    m_Pool.SetConstantsByIndex(0, 4, value, sizeof(value));
    m_Pool.CommitConstantBuffers();
    EXPECT_EQ(2, GetSoftwareBufferUploadCount(native));
    float read[3];
    std::memcpy(read, GetSoftwareBufferBytes(native)->data() + 4, sizeof(read));
    EXPECT_EQ(0, std::memcmp(value, read, sizeof(read)));

    m_Pool.SetConstantsByIndex(0, 4, value, sizeof(value));
    const int word = 0;
    // Offset 28 is the last word of the 32 bytes and still holds its initial zero, so this write
    // takes the four-byte path and changes nothing.
    m_Pool.SetConstantsByKey(ConstantBuffersD3D11::MakeKey(3, 32), 28, &word, 4);
    EXPECT_FALSE(m_Pool.IsDirty(0));
    m_Pool.CommitConstantBuffers();
    EXPECT_EQ(2, GetSoftwareBufferUploadCount(native));
    // Three commits make one bind call, since the slot already holds this buffer after the first.
    EXPECT_EQ(1, Record().CallCount("VSSetConstantBuffers"));
}

TEST_F(ConstantBuffersD3D11Test, WritesOutsideTheBufferAreRefused)
{
    m_Pool.FindOrCreateConstantBuffer(3, 16);
    const float values[4] = {};
    // 8 + 16 = 24 runs past the 16 bytes; the next call fails on its negative offset instead.
    m_Pool.SetConstantsByIndex(0, 8, values, sizeof(values));
    m_Pool.SetConstantsByIndex(0, -4, values, 4);
    EXPECT_EQ(2u, Errors().size());
    m_Pool.SetConstantsByIndex(5, 0, values, 4);    // no such buffer: nothing
}

TEST_F(ConstantBuffersD3D11Test, SharedBufferUploadsOnceAndBindsPerStage)
{
    m_Pool.FindOrCreateConstantBuffer(9, 48);
    m_Pool.SetBufferStageSlot(9, kShaderVertex, 2, 48);
    m_Pool.SetBufferStageSlot(9, kShaderFragment, 5, 48);
    m_Pool.CommitConstantBuffers();
    ID3D11Buffer* native = m_Pool.GetNativeBuffer(0);
    // The dirty flag belongs to the buffer and is handled before the stage loop, so two stages
    // cost one upload.
    EXPECT_EQ(1, GetSoftwareBufferUploadCount(native));
    EXPECT_EQ(native, Record().constantBuffers[kSoftwareVS][2]);
    EXPECT_EQ(native, Record().constantBuffers[kSoftwarePS][5]);

    // Bound already: nothing more; after the bound cache is forgotten, bound again.
    m_Pool.CommitConstantBuffers();
    EXPECT_EQ(1, Record().CallCount("PSSetConstantBuffers"));
    // Forgetting the bindings does not mark the data dirty: the bind count rises to 2 while
    // uploads stay at 1.
    m_Pool.ResetBoundCache();
    m_Pool.CommitConstantBuffers();
    EXPECT_EQ(2, Record().CallCount("PSSetConstantBuffers"));
    EXPECT_EQ(1, GetSoftwareBufferUploadCount(native));

    // A buffer no stage uses any more stays dirty until one does.
    m_Pool.ResetStageSlots(kShaderVertex);
    m_Pool.ResetStageSlots(kShaderFragment);
    const float value = 4.0f;
    m_Pool.SetConstantsByIndex(0, 0, &value, 4);
    // With both slots reset the stage mask is 0, so commit passes over the buffer without
    // uploading or clearing the flag.
    m_Pool.CommitConstantBuffers();
    EXPECT_TRUE(m_Pool.IsDirty(0));
    EXPECT_EQ(1, GetSoftwareBufferUploadCount(native));
}
}
