/*
 * Checks the bytes that recording leaves in a command buffer, without replaying any of them. Each
 * record is a 4-byte command number followed by its arguments, and records lie back to back, so
 * the tests work out offsets by adding up record sizes. A change to a record's layout therefore
 * shifts the offsets of every later record read here. The last tests cover growth and reuse of the
 * storage, copying and the reference count.
 */
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The test framework builds a new fixture for each test, so the shared buffer starts empty and the
// first record is at offset 0.
class RenderingCommandBufferTest : public ::testing::Test
{
protected:
    // Copies the bytes out instead of casting the pointer, so neither alignment nor aliasing
    // matters. T must be trivially copyable, and offset plus its size must stay within the
    // recorded bytes, as nothing here checks that.
    template <typename T>
    T At(uint32_t offset) const
    {
        T value;
        std::memcpy(&value, buffer.GetCommandBytes().GetData() + offset, sizeof(T));
        return value;
    }
    uint32_t Size() const { return buffer.GetSizeInBytes(); }

    RenderingCommandBuffer buffer;
    Matrix4x4f identity = Matrix4x4f::identity;
};

TEST_F(RenderingCommandBufferTest, DrawRendererPacksSubMeshAndPassIntoOneWord)
{
    // Only 16 bits are kept for the submesh: 70000 - 65536 = 4464 comes back. Pass -1 fills the
    // high half with 0xFFFF, and UnpackPass must restore the sign to give -1 and not 65535.
    buffer.DrawRenderer(10, 20, 70000, -1);
    ASSERT_EQ(Size(), 16u);
    EXPECT_EQ(At<uint32_t>(0), kRenderCommandDrawRenderer);
    EXPECT_EQ(At<int32_t>(4), 10);
    EXPECT_EQ(At<int32_t>(8), 20);
    const uint32_t packed = At<uint32_t>(12);
    EXPECT_EQ(packed >> 16, 0xFFFFu);
    EXPECT_EQ(packed & 0xFFFFu, 4464u);
    EXPECT_EQ(UnpackPass(packed), -1);
    EXPECT_EQ(UnpackSubMesh(packed), 4464);

    // The second record starts at 16, so its two IDs are at 20 and 24. Zero IDs are recorded like
    // any others.
    buffer.DrawRenderer(0, 0, 0, 0);
    EXPECT_EQ(At<int32_t>(20), 0);
    EXPECT_EQ(At<int32_t>(24), 0);
}

TEST_F(RenderingCommandBufferTest, RecordSizesFollowTheFormat)
{
    struct Case
    {
        const char* name;
        void (*record)(RenderingCommandBuffer& buffer);
        uint32_t number;
        uint32_t bytes;
    };
    // Static, so that the lambdas below can use them without a capture; a capturing lambda would
    // not convert to the plain function pointer in Case.
    static const RenderTargetRef target = {2, -1, 55};
    static const float vector[4] = {1, 2, 3, 4};
    // The sizes include the command number. A target reference takes 12 bytes, so "target" is 4 +
    // 12 + 4 + 4 = 24 and "blit", with two references, is 4 + 24 + 4 + 4 = 36. A matrix takes 64,
    // which makes "matrix" 4 + 4 + 64 = 72.
    const Case cases[] = {
        {"draw mesh", [](RenderingCommandBuffer& b) { b.DrawMesh(Matrix4x4f::identity, 1, 2, 0, 0, nullptr); }, 1, 84},
        {"procedural", [](RenderingCommandBuffer& b) { b.DrawProcedural(Matrix4x4f::identity, 2, -1, 0, 3, 1, nullptr); }, 2, 92},
        {"indirect", [](RenderingCommandBuffer& b) { b.DrawProceduralIndirect(Matrix4x4f::identity, 2, 0, 0, 9, 16, nullptr); }, 3, 92},
        {"target", [](RenderingCommandBuffer& b) { b.SetRenderTarget(target, 0, -1); }, 4, 24},
        {"targets", [](RenderingCommandBuffer& b) { b.SetRenderTarget(1, &target, target, 0, -1); }, 5, 124},
        {"blit", [](RenderingCommandBuffer& b) { b.Blit(target, target, 0, -1); }, 6, 36},
        {"clear", [](RenderingCommandBuffer& b) { b.ClearRenderTarget(7, ColorRGBAf(1, 0, 0, 1), 1.0f, 0); }, 7, 32},
        {"get rt", [](RenderingCommandBuffer& b) { b.GetTemporaryRT(5, 256, 256, 0, 2, 1, 0, 1); }, 8, 36},
        {"release rt", [](RenderingCommandBuffer& b) { b.ReleaseTemporaryRT(5); }, 9, 8},
        {"float", [](RenderingCommandBuffer& b) { b.SetGlobalFloat(3, 0.5f); }, 10, 12},
        {"vector", [](RenderingCommandBuffer& b) { b.SetGlobalVector(3, vector); }, 11, 24},
        {"matrix", [](RenderingCommandBuffer& b) { b.SetGlobalMatrix(3, Matrix4x4f::identity); }, 12, 72},
        {"texture", [](RenderingCommandBuffer& b) { b.SetGlobalTexture(3, target); }, 13, 20},
        {"shadow", [](RenderingCommandBuffer& b) { b.SetShadowSamplingMode(target, 1); }, 14, 20},
    };
    for (const Case& c : cases)
    {
        RenderingCommandBuffer fresh;
        c.record(fresh);
        EXPECT_EQ(fresh.GetSizeInBytes(), c.bytes) << c.name;
        uint32_t number;
        std::memcpy(&number, fresh.GetCommandBytes().GetData(), 4);
        EXPECT_EQ(number, c.number) << c.name;
        // Whole 4-byte words keep the command number of the next record aligned.
        EXPECT_EQ(fresh.GetSizeInBytes() % 4, 0u) << c.name;
    }
}

TEST_F(RenderingCommandBufferTest, TargetsAreStoredAsInstanceBuiltinName)
{
    buffer.SetGlobalFloat(7, 2.5f);
    EXPECT_EQ(Size(), 12u);
    buffer.ReleaseTemporaryRT(9);
    EXPECT_EQ(Size(), 20u);
    // This record starts at 20, after 12 and 8 bytes, with its property at 24. The reference is
    // given as built-in type, name, instance but stored as instance, built-in type, name: 99, 3,
    // 11.
    buffer.SetGlobalTexture(4, RenderTargetRef{3, 11, 99});
    EXPECT_EQ(At<float>(8), 2.5f);
    EXPECT_EQ(At<int32_t>(16), 9);
    EXPECT_EQ(At<int32_t>(24), 4);
    EXPECT_EQ(At<int32_t>(28), 99);
    EXPECT_EQ(At<int32_t>(32), 3);
    EXPECT_EQ(At<int32_t>(36), 11);
}

TEST_F(RenderingCommandBufferTest, UnusedColourSlotsHoldNoTexture)
{
    const RenderTargetRef colors[3] = {{1, -1, 101}, {-1, 12, 0}, {15, -1, 103}};
    buffer.SetRenderTarget(3, colors, RenderTargetRef{2, -1, 0}, 1, 5);
    // Offset 4 skips the command number and reads the argument block as a whole.
    const RenderCommandSetRenderTargetMulti block = At<RenderCommandSetRenderTargetMulti>(4);
    EXPECT_EQ(block.colorCount, 3);
    EXPECT_EQ(block.colorInstanceIDs[0], 101);
    EXPECT_EQ(block.colorNameIDs[1], 12);
    EXPECT_EQ(block.colorBuiltinTypes[2], 15);
    // Slots past the count must hold instance 0 and name -1, not leftover bytes, because the block
    // always has its full size.
    for (int i = 3; i < kMaxColorRenderTargets; i++)
    {
        EXPECT_EQ(block.colorInstanceIDs[i], 0);
        EXPECT_EQ(block.colorNameIDs[i], -1);
    }
    EXPECT_EQ(block.depth.builtinType, 2);
    EXPECT_EQ(block.mipLevel, 1);
    EXPECT_EQ(block.cubeFace, 5);

    // Counts of zero and nine record nothing, so the size stays at 124. The array has only three
    // entries, so the nine must be refused before any colour is read.
    buffer.SetRenderTarget(0, colors, colors[0], 0, -1);
    buffer.SetRenderTarget(9, colors, colors[0], 0, -1);
    EXPECT_EQ(Size(), 124u);
}

TEST_F(RenderingCommandBufferTest, DrawMeshCopiesTheFlatPropertySheet)
{
    buffer.DrawMesh(identity, 1, 2, 0, 0, nullptr);
    EXPECT_EQ(Size(), 84u);
    // The last word of the fixed 84 bytes is the byte count of the sheet that follows; a null
    // sheet gives 0.
    EXPECT_EQ(At<uint32_t>(80), 0u);

    RenderingCommandBuffer withSheet;
    ShaderPropertySheet empty;
    withSheet.DrawMesh(identity, 1, 2, 0, 0, &empty);
    // An empty sheet is not the same as none: its flat form still takes 28 bytes, 84 + 28 = 112,
    // and the next command starts right there.
    EXPECT_EQ(withSheet.GetSizeInBytes(), 112u);
    withSheet.SetGlobalFloat(3, 1.0f);
    uint32_t number;
    std::memcpy(&number, withSheet.GetCommandBytes().GetData() + 112, 4);
    EXPECT_EQ(number, kRenderCommandSetGlobalFloat);
    uint32_t count;
    std::memcpy(&count, withSheet.GetCommandBytes().GetData() + 80, 4);
    EXPECT_EQ(count, 28u);
}

TEST_F(RenderingCommandBufferTest, RecordedPropertiesAreASnapshotTheExecutorCanRebuild)
{
    ShaderPropertySheet sheet;
    sheet.SetFloat(5, 1.5f);
    sheet.SetVector(6, Vector4f(1, 2, 3, 4), true);
    const uint32_t flatBytes = sheet.GetMemoryUsage();
    // 28 + 16 + 4 + 20 = 68 bytes, already a multiple of 4, so the rounding below adds nothing and
    // the record takes 92 + 68 = 160.
    EXPECT_EQ(flatBytes, 28u + 4 * (2 + 2) + 4 + 20);
    buffer.DrawProcedural(identity, 2, -1, 0, 3, 1, &sheet);
    EXPECT_EQ(Size(), 92u + ((flatBytes + 3) & ~3u));
    sheet.SetFloat(5, 9.0f);

    ShaderPropertySheet rebuilt;
    // The flat sheet follows the 92 fixed bytes, with its length in their last word at 88. The
    // rebuilt value is 1.5, although the source sheet was set to 9 after recording.
    ASSERT_TRUE(rebuilt.InitFromBuffer(buffer.GetCommandBytes().GetData() + 92, At<uint32_t>(88)));
    float value = 0;
    Vector4f vector;
    EXPECT_TRUE(rebuilt.GetFloat(5, value));
    EXPECT_EQ(value, 1.5f);
    EXPECT_TRUE(rebuilt.GetVector(6, vector));
    EXPECT_EQ(vector.w, 4.0f);
    EXPECT_EQ(rebuilt.GetPropertyCount(), 2);
}

TEST_F(RenderingCommandBufferTest, FourthDrawMeshGrowsTheCapacityOnlyForItsBlock)
{
    // Three records take 3 * 84 = 252 of 256 bytes. The fourth command number would still fit,
    // ending at exactly 256, but its 80-byte block needs 336, so the capacity rises by 8192 to
    // 8448.
    for (int i = 0; i < 3; i++)
        buffer.DrawMesh(identity, 1, 2, 0, 0, nullptr);
    EXPECT_EQ(Size(), 252u);
    EXPECT_EQ(buffer.GetCommandBytes().GetCapacity(), 256u);
    buffer.DrawMesh(identity, 1, 2, 0, 0, nullptr);
    EXPECT_EQ(Size(), 336u);
    EXPECT_EQ(buffer.GetCommandBytes().GetCapacity(), 8448u);
    EXPECT_EQ(At<uint32_t>(252), kRenderCommandDrawMesh);
}

TEST_F(RenderingCommandBufferTest, ClearKeepsTheStorageAndRestartsAtOffsetZero)
{
    // 100 records of 12 bytes make 1200, enough to have storage worth keeping when Clear sets the
    // size to zero.
    for (int i = 0; i < 100; i++)
        buffer.SetGlobalFloat(i, 1.0f);
    const uint32_t capacity = buffer.GetCommandBytes().GetCapacity();
    buffer.Clear();
    EXPECT_EQ(Size(), 0u);
    EXPECT_EQ(buffer.GetCommandBytes().GetCapacity(), capacity);
    buffer.ReleaseTemporaryRT(42);
    EXPECT_EQ(At<uint32_t>(0), kRenderCommandReleaseTemporaryRT);
    EXPECT_EQ(At<int32_t>(4), 42);
}

TEST_F(RenderingCommandBufferTest, CopyKeepsCommandsAndNameAndReleaseDestroys)
{
    RenderingCommandBuffer* made = RenderingCommandBuffer::Create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "Unnamed command buffer");
    made->SetName("Blur");
    made->SetGlobalFloat(1, 2.0f);
    // The copy has its own count, name and bytes, so it is checked after the second Release has
    // destroyed the original. It lives on the stack, and no Release is called on it.
    RenderingCommandBuffer copy(*made);
    made->Retain();
    made->Release();
    EXPECT_EQ(made->GetRefCount(), 1);
    made->Release();
    EXPECT_EQ(copy.GetName(), "Blur");
    EXPECT_EQ(copy.GetSizeInBytes(), 12u);
    EXPECT_EQ(copy.GetRefCount(), 1);
}
}
