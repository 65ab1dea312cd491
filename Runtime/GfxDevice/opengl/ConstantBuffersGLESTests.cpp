/*
 * Checks the uniform block store through the GL calls it causes, the API's cached bindings, the
 * logged errors and the external allocation total.
 */
#include "Runtime/GfxDevice/opengl/ConstantBuffersGLES.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <cstdint>
#include <string>

namespace
{
class ConstantBuffersGLESTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        // The limit is in place before Start, so the API comes up with 16 uniform binding points.
        m_Fake.integers = { { GL_MAX_UNIFORM_BUFFER_BINDINGS, 16 } };
        Start(7);
    }
};
}

TEST_F(ConstantBuffersGLESTest, ABlockIsOnePerNameAndSize)
{
    ConstantBuffersGLES buffers;
    buffers.AddBuffer(5, 64);
    buffers.AddBuffer(5, 64);
    buffers.AddBuffer(5, 128);
    buffers.AddBuffer(6, 64);
    // The repeated 5/64 adds nothing; 5/64, 5/128 and 6/64 take the indices 0, 1 and 2 in the
    // order they were added.
    EXPECT_EQ(buffers.GetBufferCount(), 3);
    EXPECT_EQ(buffers.FindBuffer(5, -1, 128), 1);
    EXPECT_EQ(buffers.FindBuffer(6, -1, 64), 2);
    EXPECT_EQ(buffers.FindBuffer(6, -1, 128), -1);
    EXPECT_EQ(m_Fake.CallsOf("glBufferData").size(), 3u);
}

TEST_F(ConstantBuffersGLESTest, OnlyChangedBlocksUploadAndOnlyBlocksWithABindingPointBind)
{
    ConstantBuffersGLES buffers;
    buffers.AddBuffer(5, 64);
    buffers.AddBuffer(6, 32);
    const int bound = buffers.FindBuffer(5, 2, 64);
    const int unbound = buffers.FindBuffer(6, -1, 32);
    // New blocks start dirty, so this first update takes that state away before the counting
    // begins.
    buffers.UpdateBuffers();
    m_Fake.calls.clear();

    float values[16] = { 1.0f, 2.0f };
    buffers.SetConstant(bound, 0, values, sizeof(values));
    buffers.SetConstant(bound, 0, values, sizeof(values));
    const float same = 0.0f;
    // Writes zero over a shadow that is already zero, so no byte changes and the block stays
    // clean.
    buffers.SetConstant(unbound, 8, &same, 4);
    EXPECT_TRUE(buffers.IsDirty(bound));
    EXPECT_FALSE(buffers.IsDirty(unbound));
    buffers.UpdateBuffers();
    buffers.UpdateBuffers();
    const GLuint name = buffers.GetGLBuffer(bound);
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glBufferSubData", GL_COPY_WRITE_BUFFER, 0, 64),
    };
    EXPECT_EQ(m_Fake.CallsOf("glBufferSubData"), calls);
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferUniform, 2), name);
    EXPECT_EQ(m_Fake.CallsOf("glBindBufferBase").size(), 0u);   // bound by the first update already

    // A later find without a binding point keeps the stored one.
    EXPECT_EQ(buffers.FindBuffer(5, -1, 64), bound);
    // Takes the buffer off its binding point behind the store's back. The block is clean, yet the
    // next update must bind it again.
    m_Api.BindUniformBuffer(2, 0);
    buffers.UpdateBuffers();
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferUniform, 2), name);
}

TEST_F(ConstantBuffersGLESTest, WritesOutsideTheBlockAreRefused)
{
    ConstantBuffersGLES buffers;
    buffers.AddBuffer(5, 16);
    buffers.UpdateBuffers();
    const float values[8] = { 1.0f };
    // 32 bytes at offset 8 would end at 40, past the 16-byte block. The next write fails on its
    // negative offset instead.
    buffers.SetConstant(0, 8, values, sizeof(values));
    buffers.SetConstant(0, -4, values, 4);
    EXPECT_FALSE(buffers.IsDirty(0));
    EXPECT_EQ(Errors().size(), 2u);
    buffers.AddBuffer(7, 70000);
    EXPECT_EQ(buffers.GetBufferCount(), 1);
}

TEST_F(ConstantBuffersGLESTest, ClearingDeletesEveryBlockAndItsMemoryRecord)
{
    const size_t before = GetExternalAllocationTotal();
    ConstantBuffersGLES buffers;
    buffers.AddBuffer(5, 64);
    buffers.AddBuffer(6, 32);
    EXPECT_EQ(GetExternalAllocationTotal(), before + 96);
    // The record's identifier is the block's GL name tagged 0xB0000000: withdrawn by it, the
    // block's bytes leave the total.
    unregister_external_allocation(reinterpret_cast<const void*>(static_cast<uintptr_t>(buffers.GetGLBuffer(1) | 0xB0000000u)));
    EXPECT_EQ(GetExternalAllocationTotal(), before + 64);
    const GLuint first = buffers.GetGLBuffer(0);
    buffers.FindBuffer(5, 1, 64);
    buffers.UpdateBuffers();
    // The second block's record is already withdrawn, so Clear withdraws it again. The total still
    // returns to its starting value, which shows that an unknown identifier subtracts nothing.
    buffers.Clear();
    EXPECT_EQ(buffers.GetBufferCount(), 0);
    EXPECT_EQ(GetExternalAllocationTotal(), before);
    EXPECT_EQ(m_Fake.CallsOf("glDeleteBuffers").size(), 2u);
    // Deleting a buffer also drops it from the API's cached bindings, so a reused name cannot pass
    // for one already bound.
    EXPECT_EQ(m_Api.GetBufferBinding(kGLBufferUniform, 1), 0u);
    EXPECT_NE(first, 0u);
}
