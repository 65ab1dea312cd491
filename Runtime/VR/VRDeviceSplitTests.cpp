/*
 * Follows the split device through one frame with two cameras, checking that the eye textures are
 * taken once, shared and given back at the frame's end.
 */
#include "Runtime/VR/VRDeviceSplit.h"

#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/VR/TestFixtures/VRCameraTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class SplitDeviceTest : public VRCameraTest
{
protected:
    void SetUp() override
    {
        VRCameraTest::SetUp();
        device.ApplyCapsProfile("glcore45");
    }
    void TearDown() override
    {
        // The device goes first, because its destructor gives any eye textures still held back to
        // the manager that is cleaned up next.
        m_Split.reset();
        GetRenderBufferManager().Cleanup();
        VRCameraTest::TearDown();
    }

    std::unique_ptr<VRDeviceSplit> m_Split{new VRDeviceSplit()};
};

TEST_F(SplitDeviceTest, EachEyeRendersIntoItsOwnWindowSizedTextureForOneFrame)
{
    Camera& camera = MakeCamera();
    m_Split->BeginFrame();
    m_Split->BeginCamera(&camera);
    RenderTexture* left = m_Split->GetEyeTexture(0);
    RenderTexture* right = m_Split->GetEyeTexture(1);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    EXPECT_NE(left, right);
    EXPECT_EQ(screen->GetWidth(), left->GetWidth());
    EXPECT_EQ(screen->GetHeight(), right->GetHeight());
    EXPECT_EQ(kDepthFormat24, left->GetDepthFormat());

    m_Split->SetupEye(1);
    EXPECT_EQ(right, camera.GetTargetTexture());
    m_Split->SetupEye(0);
    EXPECT_EQ(left, camera.GetTargetTexture());
    camera.SetTargetTexture(nullptr);
    // A second camera of the frame draws into the same eyes.
    m_Split->BeginCamera(&MakeCamera());
    EXPECT_EQ(left, m_Split->GetEyeTexture(0));
    m_Split->EndCamera();

    // Two cameras have begun, yet only two buffers are out: the second camera found both slots
    // filled and took none.
    EXPECT_EQ(2, GetRenderBufferManager().GetTakenCount());
    m_Split->EndFrame();
    EXPECT_EQ(nullptr, m_Split->GetEyeTexture(0));
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
    // VRDeviceSplit::BeginFrame only releases textures and does not call the base version, which
    // is where the clear is made.
    EXPECT_TRUE(device.CallsNamed("Clear").empty()) << "the split device never blanks the window at a frame's start";
}
}
