/*
 * Exercises the stack alone and then the three engine-wide stacks through a device that stores its
 * matrices. Matrices are told apart by one translation value, so a test can follow which one comes
 * back. Error messages are captured by the fixture, which lets the tests check that a refused Push
 * or Pop logs once and leaves the depth alone.
 */
#include "Runtime/Graphics/Drawing/MatrixStack.h"

#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class MatrixStackTest : public LogCapture
{
};

bool IsIdentity(const Matrix4x4f& m)
{
    // Compares bits, so a matrix holding -0 in place of 0 would not count as the identity.
    return std::memcmp(&m, &Matrix4x4f::identity, sizeof(m)) == 0;
}

Matrix4x4f Translation(float x)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 3) = x;
    return m;
}

// A null device that keeps the matrices it is given.
class MatrixDevice : public NullGfxDevice
{
public:
    void SetWorldMatrix(const Matrix4x4f& m) override { world = m; }
    void SetViewMatrix(const Matrix4x4f& m) override { view = m; }
    void SetProjectionMatrix(const Matrix4x4f& m) override { projection = m; }
    const Matrix4x4f& GetWorldMatrix() const override { return world; }
    const Matrix4x4f& GetViewMatrix() const override { return view; }
    const Matrix4x4f& GetProjectionMatrix() const override { return projection; }
    Matrix4x4f world = Matrix4x4f::identity, view = Matrix4x4f::identity, projection = Matrix4x4f::identity;
};
}

TEST_F(MatrixStackTest, FifteenLevelsSaveAndRestore)
{
    MatrixStack stack;
    for (int i = 1; i <= 15; ++i)
        stack.Push(Translation(float(i)));
    EXPECT_EQ(16, stack.GetDepth());
    EXPECT_TRUE(Errors().empty());
    // Refused at depth 16, so 99 is stored nowhere and the first Pop below still gives 15.
    stack.Push(Translation(99));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("Matrix stack full depth reached", Errors()[0]);
    EXPECT_EQ(16, stack.GetDepth());
    for (int i = 15; i >= 1; --i)
    {
        stack.Pop();
        EXPECT_EQ(float(i), stack.GetMatrix().Get(0, 3)) << i;
    }
    EXPECT_EQ(1, stack.GetDepth());
    EXPECT_EQ(1u, Errors().size());
}

TEST_F(MatrixStackTest, PopAfterPushGivesThePushedMatrix)
{
    MatrixStack stack;
    stack.Push(Translation(3));
    stack.Push(Translation(4));
    stack.Push(Translation(5));
    stack.Pop();
    EXPECT_EQ(5.0f, stack.GetMatrix().Get(0, 3));
    // The three pushes fill entries 0 to 2 and the Pop returns to entry 2, which holds 5. This
    // Push overwrites that entry, so the next Pop gives 7.
    stack.Push(Translation(7));
    stack.Pop();
    EXPECT_EQ(7.0f, stack.GetMatrix().Get(0, 3));
}

TEST_F(MatrixStackTest, EmptyStackKeepsTheIdentity)
{
    MatrixStack stack;
    stack.Pop();
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("Matrix stack empty", Errors()[0]);
    EXPECT_EQ(1, stack.GetDepth());
    EXPECT_TRUE(IsIdentity(stack.GetMatrix()));
}

// Has to run before a test that pushes on the engine stacks, because a Push and Pop leaves the
// pushed matrix in the bottom entry.
TEST_F(MatrixStackTest, EngineStacksStartAtTheIdentity)
{
    for (MatrixStack* stack : {&GetWorldMatrixStack(), &GetViewMatrixStack(), &GetProjectionMatrixStack()})
    {
        EXPECT_EQ(1, stack->GetDepth());
        EXPECT_TRUE(IsIdentity(stack->GetMatrix()));
    }
}

TEST_F(MatrixStackTest, DeviceMatricesComeBackAfterPop)
{
    MatrixDevice device;
    SetGfxDevice(&device);
    // Three different values, so a matrix restored from the wrong stack would be noticed.
    device.view = Translation(1);
    device.world = Translation(2);
    device.projection = Translation(3);
    PushDeviceMatrices();
    device.SetViewMatrix(Translation(10));
    device.SetWorldMatrix(Translation(20));
    device.SetProjectionMatrix(Translation(30));
    PopDeviceMatrices();
    // The global pointer is cleared before the local device goes out of scope.
    SetGfxDevice(nullptr);
    EXPECT_EQ(1.0f, device.view.Get(0, 3));
    EXPECT_EQ(2.0f, device.world.Get(0, 3));
    EXPECT_EQ(3.0f, device.projection.Get(0, 3));
    EXPECT_EQ(1, GetWorldMatrixStack().GetDepth());
    EXPECT_TRUE(Errors().empty());
}
