/*
 * Runs the camera hooks through the graphics side's own accessors, after ExecuteInitializations
 * has installed them. The first test compares matrices and the current camera; the second watches
 * the recording device for the viewport set while a camera renders. Both change the render
 * manager's current camera and set it again at the end, because that state is shared beyond the
 * test.
 */
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/RendererCameraAccess.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using RendererCameraHooksTest = CameraTest;

TEST_F(RendererCameraHooksTest, RenderersReadTheCamerasMatricesAndTheCurrentCamera)
{
    // installed by the start-up registry, as the player installs it
    ExecuteInitializations();
    Camera& camera = MakeCamera(Vector3f(1, 2, 3));
    // A turn of 45 degrees about y: the non-zero components are the sine and cosine of 22.5
    // degrees.
    TransformOf(camera).SetRotation(Quaternionf(0, 0.38268343f, 0, 0.92387953f));
    Matrix4x4f worldToCamera, cameraToWorld;
    GetRendererCameraMatrices(camera, worldToCamera, cameraToWorld);
    // Compared byte for byte, since the hook copies the matrix and does no arithmetic of its own.
    EXPECT_EQ(0, std::memcmp(camera.GetWorldToCameraMatrix().m_Data, worldToCamera.m_Data, sizeof(worldToCamera.m_Data)));
    const Matrix4x4f expectedInverse = camera.GetCameraToWorldMatrix();
    EXPECT_EQ(0, std::memcmp(expectedInverse.m_Data, cameraToWorld.m_Data, sizeof(cameraToWorld.m_Data)));
    // a point taken into camera space and back
    const Vector3f back = cameraToWorld.MultiplyPoint3(worldToCamera.MultiplyPoint3(Vector3f(4, 5, 6)));
    EXPECT_NEAR(4.0f, back.x, 1e-4f);
    EXPECT_NEAR(6.0f, back.z, 1e-4f);

    Camera* saved = GetRenderManager().GetCurrentCamera();
    GetRenderManager().SetCurrentCamera(&camera);
    EXPECT_EQ(&camera, GetRendererCurrentCamera());
    GetRenderManager().SetCurrentCamera(saved);
}

// The back buffer's viewport a target binding sets while the callback's camera renders, as the
// recording device logs it.
std::string gViewportWhileRendering;

void BindTheScreenWhileRendering(Camera*)
{
    RenderTexture::SetActive(nullptr);
    // Read inside the callback, as later steps of the same render may log further viewports.
    gViewportWhileRendering = static_cast<RecordingGfxDevice&>(GetGfxDevice()).CallsNamed("SetViewport").back();
}

TEST_F(RendererCameraHooksTest, BindingTheScreenWhileACameraRendersKeepsToItsRectangle)
{
    ExecuteInitializations();
    Camera& camera = MakeCamera();
    // On the 1000 by 500 screen this gives x 500, y 0, width 500 and height 250, the rectangle
    // expected during the render.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 0.5f));
    GetRenderManager().SetCurrentCamera(&camera);
    RectInt viewport;
    EXPECT_FALSE(GetRendererRenderingViewport(viewport)) << "the current camera does not render yet";
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ("SetViewport(0, 0, 1000, 500)", device.CallsNamed("SetViewport").back()) << "outside a render: the whole screen";

    GlobalCallbacks::Get().beforeCameraRender.Register(BindTheScreenWhileRendering);
    camera.Render(Camera::kRenderFlagStandalone);
    // Taken off again because the callback list is global and would call the function in later
    // renders.
    GlobalCallbacks::Get().beforeCameraRender.Unregister(BindTheScreenWhileRendering);
    EXPECT_EQ("SetViewport(500, 0, 500, 250)", gViewportWhileRendering);
    GetRenderManager().SetCurrentCamera(nullptr);
}
}
