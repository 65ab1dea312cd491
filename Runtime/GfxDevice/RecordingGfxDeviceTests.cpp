/*
 * Drives a RecordingGfxDevice directly and checks the three things other tests build on: the exact
 * text of the log, the values a named profile puts into the shared capabilities record, and the
 * simulated loss of the device. Each test makes its own devices, whose logs start empty.
 */
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <gtest/gtest.h>

namespace
{
class RecordingDeviceTest : public testing::Test
{
    // Puts the shared record back after each test, once the devices local to the test body have
    // restored their own copies.
    GraphicsCapsRestorer m_Caps;
};

TEST_F(RecordingDeviceTest, LogsEachCallWithItsArguments)
{
    RecordingGfxDevice device;
    const float color[4] = {0.5f, 0, 1, 1};
    device.BeginFrame();
    device.Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
    device.SetViewport(RectInt(0, 0, 640, 480));
    device.UploadTexture2D(7, kTexDim2D, nullptr, 4096, 32, 32, 4, 1, 0, 0, 1);
    device.EndFrame();
    device.PresentFrame();
    EXPECT_EQ((std::vector<std::string>{"BeginFrame()", "Clear(3, 0.5 0 1 1, 1, 0)", "SetViewport(0, 0, 640, 480)",
                                        "UploadTexture2D(7, 2, 4096, 32x32, 4, 1, 0, 0, 1)", "EndFrame()", "PresentFrame()"}),
              device.calls);
}

TEST_F(RecordingDeviceTest, NamedProfilesFillTheCapabilitiesAndTheRenderer)
{
    RecordingGfxDevice glcore("glcore45");
    EXPECT_EQ(kGfxRendererOpenGLCore, glcore.GetRenderer());
    EXPECT_EQ(8, GetGraphicsCaps().maxMRTs);
    EXPECT_TRUE(GetGraphicsCaps().hasMultiSample);
    // 512 MB with multisampling: eight samples of a small back buffer fit.
    EXPECT_EQ(8, ReduceSampleCountToFitBudget(640, 480, 4, 4, 4, 8));

    // The devices of this test are alive together and write the same record, so GetGraphicsCaps
    // answers for the newest one.
    RecordingGfxDevice gles("gles20");
    EXPECT_EQ(kGfxRendererOpenGLES20, gles.GetRenderer());
    EXPECT_EQ(1, GetGraphicsCaps().maxMRTs);
    EXPECT_EQ(0, ReduceSampleCountToFitBudget(640, 480, 4, 4, 4, 8));

    RecordingGfxDevice null("null");
    EXPECT_EQ(kGfxRendererNull, null.GetRenderer());
    EXPECT_EQ(128.0f, GetGraphicsCaps().videoMemoryMB);
    EXPECT_FALSE(null.ApplyCapsProfile("no such profile"));
    EXPECT_EQ("null", null.GetCapsProfile());
}

TEST_F(RecordingDeviceTest, ALostDeviceStaysInvalidUntilFound)
{
    RecordingGfxDevice device;
    EXPECT_TRUE(device.IsValidState());
    device.SetDeviceLost(true);
    EXPECT_FALSE(device.IsValidState());
    EXPECT_FALSE(device.HandleInvalidState());
    device.SetDeviceLost(false);
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_TRUE(device.IsValidState());
    // Both attempts are logged, the refused one included; the IsValidState checks leave no line.
    EXPECT_EQ(2u, device.CallsNamed("HandleInvalidState").size());
}
}
