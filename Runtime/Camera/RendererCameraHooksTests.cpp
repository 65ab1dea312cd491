#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Graphics/RendererCameraAccess.h"
#include "Runtime/Math/Quaternion.h"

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
    TransformOf(camera).SetRotation(Quaternionf(0, 0.38268343f, 0, 0.92387953f));
    Matrix4x4f worldToCamera, cameraToWorld;
    GetRendererCameraMatrices(camera, worldToCamera, cameraToWorld);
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
}
