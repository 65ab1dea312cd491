/*
 * Checks the null device through its public interface: what creation does to the global
 * capabilities, which answers stay fixed whatever is set, and which few settings are really kept.
 * Most tests build a NullGfxDevice on the stack, while the first goes through CreateNullGfxDevice
 * and the global device. The typical pattern is to set a value that differs from the expected
 * answer, so that a device that stored it would fail.
 */
#include "Runtime/GfxDevice/GfxNullDevice.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The restorer is a fixture member, and the test framework builds a new fixture for each test, so
// it is constructed before a test body runs and destroyed after it.
class NullDevice : public testing::Test
{
    GraphicsCapsRestorer m_Caps;
};

// Compares exactly, without a tolerance, because the identity is stored and never computed. EXPECT
// rather than ASSERT lets one run list all the wrong elements by row and column.
void ExpectIdentity(const Matrix4x4f& m)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(row == column ? 1.0f : 0.0f, m.Get(row, column)) << row << ", " << column;
    }
}

TEST_F(NullDevice, CreationFillsTheCapabilitiesAndKeepsTheOtherFields)
{
    // Two fields get values beforehand to tell the cases apart: maxMRTs must still be 3
    // afterwards, while hasMultiSample must be turned back to false.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxMRTs = 3;       // not the null device's to set
    caps.hasMultiSample = true;
    GfxDevice* device = CreateNullGfxDevice();
    ASSERT_NE(nullptr, device);
    // The class is declared with 32-byte alignment, so the allocation has to honour it and the
    // address must leave no remainder.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(device) % 32);
    EXPECT_EQ("Null Device", std::string(caps.rendererString.c_str()));
    EXPECT_EQ("1.0", std::string(caps.driverVersionString.c_str()));
    EXPECT_EQ("NULL 1.0 [1.0]", std::string(caps.fixedVersionString.c_str()));
    EXPECT_EQ("(null)", std::string(caps.driverLibraryString.c_str()));
    EXPECT_FALSE(caps.vendorString.empty());
    EXPECT_EQ(128.0f, caps.videoMemoryMB);
    EXPECT_EQ(20, caps.shaderCaps);
    EXPECT_EQ(4096, caps.maxTextureSize);
    EXPECT_EQ(4, caps.maxTexUnits);
    EXPECT_EQ(0, caps.maxRenderTextureSize);
    EXPECT_FALSE(caps.hasMultiSample);
    EXPECT_FALSE(caps.hasRenderToTexture);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[0]);
    EXPECT_EQ(3, caps.maxMRTs);
    EXPECT_EQ(kGfxRendererNull, device->GetRenderer());
    EXPECT_EQ(-1, device->GetMaxBufferedFrames());
    EXPECT_FALSE(device->IsThreadable());
    // CreateNullGfxDevice does not make the device current, so it is installed here before
    // DestroyGfxDevice takes it down.
    SetGfxDevice(device);
    DestroyGfxDevice();
    // The identity strings go with the device.
    EXPECT_TRUE(caps.rendererString.empty());
}

TEST_F(NullDevice, QueriesAnswerFixedValues)
{
    NullGfxDevice device;
    // A stored translation would put 1, 2 and 3 into the matrix and fail the identity check that
    // follows.
    device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::identity).SetTranslate(Vector3f(1, 2, 3)));
    ExpectIdentity(device.GetWorldMatrix());
    ExpectIdentity(device.GetViewMatrix());
    ExpectIdentity(device.GetWorldViewMatrix());
    ExpectIdentity(device.GetDeviceProjectionMatrix());
    device.SetViewport(RectInt(5, 6, 7, 8));
    // The viewport was just set to (5, 6, 7, 8), yet both rectangles must still read (0, 0, 1, 1).
    for (const RectInt& rect : {device.GetViewport(), device.GetScissorRect()})
    {
        EXPECT_EQ(0, rect.x);
        EXPECT_EQ(0, rect.y);
        EXPECT_EQ(1, rect.width);
        EXPECT_EQ(1, rect.height);
    }
    EXPECT_FALSE(device.GetSRGBWrite());
    EXPECT_FALSE(device.IsScissorEnabled());
    EXPECT_TRUE(device.IsValidState());
    EXPECT_EQ(nullptr, device.CreateTimerQuery());
    EXPECT_EQ(32, device.RenderSurfaceStructMemorySize(true));
}

// Each pair passes a default and a changed description and compares the returned pointers, not
// their contents.
TEST_F(NullDevice, EveryStateOfAKindIsOneObject)
{
    NullGfxDevice device;
    GfxBlendState additive;
    additive.srcBlend = additive.dstBlend = 1;
    EXPECT_EQ(device.CreateBlendState(GfxBlendState()), device.CreateBlendState(additive));
    GfxDepthState noWrite;
    noWrite.depthWrite = false;
    EXPECT_EQ(device.CreateDepthState(GfxDepthState()), device.CreateDepthState(noWrite));
    GfxRasterState front;
    front.cullMode = 1;
    EXPECT_EQ(device.CreateRasterState(GfxRasterState()), device.CreateRasterState(front));
    GfxStencilState on;
    on.stencilEnable = true;
    EXPECT_EQ(device.CreateStencilState(GfxStencilState()), device.CreateStencilState(on));
}

TEST_F(NullDevice, TheBackBufferIsActiveUntilTargetsAreSet)
{
    NullGfxDevice device;
    const RenderSurfaceBase* color = device.GetActiveRenderColorSurface(0).object;
    const RenderSurfaceBase* depth = device.GetActiveRenderDepthSurface().object;
    // ASSERT stops the test on a null surface, since the checks below dereference both pointers.
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);
    EXPECT_EQ(device.GetBackBufferColorSurface().object, color);
    EXPECT_TRUE(color->backBuffer);
    EXPECT_TRUE(color->colorSurface);
    EXPECT_FALSE(depth->colorSurface);
    EXPECT_EQ(1, color->samples);
    EXPECT_EQ(kTexDim2D, depth->dim);
    // The back buffer's records are never given a size, so the width stays 0.
    EXPECT_EQ(0, color->width);
    EXPECT_EQ(1, device.GetActiveRenderTargetCount());
}

TEST_F(NullDevice, FewerTargetsLeaveTheLaterColourSlotsEmpty)
{
    NullGfxDevice device;
    // Real surfaces are needed, because an invalid handle would read back as the back buffer and
    // hide a lost slot.
    RenderSurfaceHandle first = device.CreateRenderColorSurface(7, 16, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle second = device.CreateRenderColorSurface(8, 16, 8, 1, 1, kTexDim2D, 0, 0);
    GfxRenderTargetSetup two;
    two.colorCount = 2;
    two.color[0] = first;
    two.color[1] = second;
    device.SetRenderTargets(two);
    EXPECT_EQ(second.object, device.GetActiveRenderColorSurface(1).object);
    EXPECT_EQ(16, device.GetActiveRenderTargetWidth());

    GfxRenderTargetSetup one;
    // colorCount is left at its default, which the check below reads back as 1. Slot 1 is filled
    // on purpose to show that the count decides, not the handle.
    one.color[0] = first;
    one.color[1] = second;      // beyond the count: not kept
    device.SetRenderTargets(one);
    EXPECT_EQ(1, device.GetActiveRenderTargetCount());
    EXPECT_EQ(first.object, device.GetActiveRenderColorSurface(0).object);
    EXPECT_EQ(device.GetBackBufferColorSurface().object, device.GetActiveRenderColorSurface(1).object);
    device.DestroyRenderSurface(first);
    device.DestroyRenderSurface(second);
    // Destroying a surface also clears the caller's handle.
    EXPECT_FALSE(first.IsValid());
}

TEST_F(NullDevice, ReadBacksAnswerFalseAndLeaveTheDestination)
{
    NullGfxDevice device;
    // Room for 4 by 4 pixels of 4 bytes, 64 bytes in all, filled with a marker value so that a
    // write to any of them shows up.
    uint8_t pixels[4 * 4 * 4];
    std::memset(pixels, 0xAB, sizeof(pixels));
    EXPECT_FALSE(device.CaptureScreenshot(0, 0, 4, 4, pixels));
    for (uint8_t value : pixels)
        ASSERT_EQ(0xAB, value);
}

// Covers the exceptions to the do-nothing rule: BeginFrame, EndFrame and SetUserBackfaceMode do
// change state that can be read back.
TEST_F(NullDevice, FramesAndTheBackfaceFlagAreKept)
{
    NullGfxDevice device;
    EXPECT_FALSE(device.IsInsideFrame());
    device.BeginFrame();
    EXPECT_TRUE(device.IsInsideFrame());
    device.EndFrame();
    EXPECT_FALSE(device.IsInsideFrame());
    device.SetUserBackfaceMode(true);
    EXPECT_TRUE(device.GetUserBackfaceMode());
}
}
