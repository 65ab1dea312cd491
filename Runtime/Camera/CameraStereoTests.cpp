#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/GfxDevice/VRDevice.h"

#include <gtest/gtest.h>

namespace
{
void ExpectSameMatrix(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.GetPtr()[i], actual.GetPtr()[i]) << "element " << i;
}

// A headset that supplies what it is told to, with fixed eye values; its view of an eye moves
// the camera's view sideways by half the separation.
class FixedHeadset : public IVRDevice
{
public:
    bool active = true, eyeMatrices = true, fieldOfView = true, aspect = true, separation = true;

    bool IsActive() override                     { return active; }
    bool TakesPartInPausing() override           { return false; }
    bool HasFocus() override                     { return true; }
    void WaitForFocus() override                 {}
    bool ShouldQuit() override                   { return false; }
    bool PacesFrames() override                  { return false; }
    bool KeepsRunningInBackground() override     { return false; }
    bool ShowsOwnStartupScene() override         { return false; }
    void ShowStartupScene() override             {}
    void SetPaused(bool) override                {}
    bool SuppliesEyeMatrices() override          { return eyeMatrices; }
    bool SuppliesFieldOfView() override          { return fieldOfView; }
    bool SuppliesAspect() override               { return aspect; }
    bool SuppliesSeparation() override           { return separation; }
    float GetEyeFieldOfView() override           { return 110.0f; }
    float GetEyeAspect() override                { return 0.9f; }
    float GetEyeSeparation() override            { return 0.064f; }
    Matrix4x4f GetEyeViewMatrix(const Matrix4x4f& worldToCamera, int eye) override
    {
        Matrix4x4f shift;
        shift.SetTranslate(Vector3f(eye == 0 ? 0.032f : -0.032f, 0.0f, 0.0f));
        Matrix4x4f view;
        MultiplyMatrices4x4(&shift, &worldToCamera, &view);
        return view;
    }
};

class CameraStereoTest : public CameraTest
{
protected:
    FixedHeadset headset;

    void SetUp() override
    {
        CameraTest::SetUp();
        SetIVRDevice(&headset);
    }
    void TearDown() override
    {
        SetIVRDevice(nullptr);
        CameraTest::TearDown();
    }
};

TEST_F(CameraStereoTest, AHeadsetSuppliesTheImplicitFieldOfViewAspectAndSeparation)
{
    Camera& camera = MakeCamera();
    EXPECT_FLOAT_EQ(110.0f, camera.GetFov());
    EXPECT_FLOAT_EQ(0.9f, camera.GetAspect());
    EXPECT_FLOAT_EQ(0.064f, camera.GetStereoSeparation());
    // cot(55 degrees) = 0.70020754 on the y axis, divided by the eye aspect on x.
    EXPECT_NEAR(0.70020754f, camera.GetProjectionMatrix().Get(1, 1), 1e-5f);
    EXPECT_NEAR(0.70020754f / 0.9f, camera.GetProjectionMatrix().Get(0, 0), 1e-5f);

    camera.SetFov(40.0f);
    camera.SetAspect(2.0f);
    EXPECT_FLOAT_EQ(40.0f, camera.GetFov());
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());

    // Only game cameras follow the headset.
    Camera& other = MakeCamera();
    other.SetCameraType(2);
    EXPECT_FLOAT_EQ(60.0f, other.GetFov());
    EXPECT_FLOAT_EQ(2.0f, other.GetAspect());      // the 1000 x 500 screen's
}

TEST_F(CameraStereoTest, WithoutAnActiveHeadsetTheCameraKeepsItsOwnValues)
{
    struct Case { bool active, eyeMatrices, fieldOfView; int targetEye; float fov, separation; };
    const Case cases[] = {
        {false, true, true, 3, 60.0f, 0.022f},
        {true, false, true, 3, 60.0f, 0.064f},     // the separation does not need eye matrices
        {true, true, false, 3, 60.0f, 0.064f},
        {true, true, true, 0, 60.0f, 0.064f},      // no eye: not drawing in stereo
        {true, true, true, 1, 110.0f, 0.064f},
    };
    for (const Case& c : cases)
    {
        headset.active = c.active;
        headset.eyeMatrices = c.eyeMatrices;
        headset.fieldOfView = c.fieldOfView;
        Camera& camera = MakeCamera();
        camera.SetTargetEye(c.targetEye);
        EXPECT_FLOAT_EQ(c.fov, camera.GetFov()) << c.active << c.eyeMatrices << c.fieldOfView << c.targetEye;
        EXPECT_FLOAT_EQ(c.separation, camera.GetStereoSeparation()) << c.active << c.eyeMatrices << c.fieldOfView << c.targetEye;
    }
}

TEST_F(CameraStereoTest, EyeMatricesComeFromTheHeadsetUntilSetExplicitly)
{
    Camera& camera = MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
    const Vector3f point(1.0f, 2.0f, 13.0f);                 // 10 ahead of the camera
    EXPECT_NEAR(0.032f, camera.GetStereoViewMatrix(Camera::kStereoEyeLeft).MultiplyPoint3(point).x, 1e-5f);
    EXPECT_NEAR(-0.032f, camera.GetStereoViewMatrix(Camera::kStereoEyeRight).MultiplyPoint3(point).x, 1e-5f);
    EXPECT_NEAR(-10.0f, camera.GetStereoViewMatrix(Camera::kStereoEyeRight).MultiplyPoint3(point).z, 1e-5f);
    EXPECT_NEAR(0.70020754f, camera.GetStereoProjectionMatrix(Camera::kStereoEyeLeft).Get(1, 1), 1e-5f);
    EXPECT_TRUE(camera.IsSingleCullStereoCamera());

    Matrix4x4f left, right;
    left.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    right.SetTranslate(Vector3f(-5.0f, 0.0f, 0.0f));
    camera.SetStereoViewMatrices(left, right);
    EXPECT_FALSE(camera.IsImplicitStereoViewMatrix());
    EXPECT_FLOAT_EQ(5.0f, camera.GetStereoViewMatrix(Camera::kStereoEyeLeft).Get(0, 3));
    EXPECT_FLOAT_EQ(-5.0f, camera.GetStereoViewMatrix(Camera::kStereoEyeRight).Get(0, 3));
    EXPECT_FLOAT_EQ(0.022f, camera.GetStereoSeparation());   // explicit eyes keep the camera's separation
    EXPECT_FALSE(camera.IsSingleCullStereoCamera());
    camera.SetStereoProjectionMatrices(left, right);
    EXPECT_FLOAT_EQ(5.0f, camera.GetStereoProjectionMatrix(Camera::kStereoEyeLeft).Get(0, 3));

    camera.ResetStereoViewMatrices();
    camera.ResetStereoProjectionMatrices();
    EXPECT_TRUE(camera.IsImplicitStereoViewMatrix());
    EXPECT_NEAR(0.032f, camera.GetStereoViewMatrix(Camera::kStereoEyeLeft).MultiplyPoint3(point).x, 1e-5f);
    EXPECT_TRUE(camera.IsSingleCullStereoCamera());
    EXPECT_FALSE(camera.IsSingleRenderStereoCamera());
}

TEST_F(CameraStereoTest, TheTargetEyeAndMirrorModeChooseTheEyesDrawn)
{
    struct Case { int targetEye; bool mirror; int begin, end; bool singleCull; };
    const Case cases[] = {
        {3, false, 0, 2, true}, {1, false, 0, 1, false}, {2, false, 1, 2, false},
        {3, true, 0, 1, true},  {2, true, 0, 1, true},
    };
    for (const Case& c : cases)
    {
        Camera& camera = MakeCamera();
        camera.SetTargetEye(c.targetEye);
        camera.SetStereoMirrorMode(c.mirror);
        EXPECT_EQ(c.begin, camera.GetStereoEyeBegin()) << c.targetEye << c.mirror;
        EXPECT_EQ(c.end, camera.GetStereoEyeEnd()) << c.targetEye << c.mirror;
        EXPECT_EQ(c.singleCull, camera.IsSingleCullStereoCamera()) << c.targetEye << c.mirror;
    }
}

TEST_F(CameraTest, TemporarySettingsAndMatrixStateComeBackAsSaved)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(Camera::kRenderPathDeferred);
    const Camera::TemporarySettings saved = camera.GetTemporarySettings();
    const Matrix4x4f implicitProjection = camera.GetProjectionMatrix();
    camera.SetRenderingPath(Camera::kRenderPathForward);
    camera.SetFov(90.0f);
    camera.SetAspect(1.0f);
    EXPECT_NEAR(1.0f, camera.GetProjectionMatrix().Get(0, 0), 1e-6f);
    camera.SetTemporarySettings(saved);
    EXPECT_EQ(Camera::kRenderPathDeferred, camera.GetRenderingPath());
    EXPECT_FLOAT_EQ(60.0f, camera.GetFov());
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());
    ExpectSameMatrix(implicitProjection, camera.GetProjectionMatrix());    // dirty again, so recomputed

    const Camera::MatrixState state = camera.SaveMatrixState();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -4.0f));
    camera.SetWorldToCameraMatrix(view);
    camera.SetProjectionMatrix(Matrix4x4f::identity);
    EXPECT_FALSE(camera.IsImplicitProjectionMatrix());
    camera.RestoreMatrixState(state);
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    EXPECT_TRUE(camera.IsImplicitProjectionMatrix());
    ExpectSameMatrix(implicitProjection, camera.GetProjectionMatrix());
    EXPECT_FLOAT_EQ(0.0f, camera.GetWorldToCameraMatrix().Get(2, 3));   // from the transform at the origin again
    EXPECT_FLOAT_EQ(-1.0f, camera.GetWorldToCameraMatrix().Get(2, 2));
}

TEST_F(CameraTest, CopyFromTakesTheCameraTypeAndStencilClearButNotHDR)
{
    Camera& source = MakeCamera();
    source.SetCameraType(4);
    source.SetClearStencilAfterLightingPass(true);
    source.SetHDR(true);
    source.SetOpaqueSortMode(2);
    Camera& copy = MakeCamera();
    copy.CopyFrom(source);
    EXPECT_EQ(4, copy.GetCameraType());
    EXPECT_TRUE(copy.GetClearStencilAfterLightingPass());
    EXPECT_FALSE(copy.GetHDR());
    EXPECT_FALSE(copy.GetShouldUseOpaqueDepthSorting());
    EXPECT_FALSE(source.GetShouldUseOpaqueDepthSorting());
    source.SetOpaqueSortMode(0);
    EXPECT_TRUE(source.GetShouldUseOpaqueDepthSorting());
    source.SetOpaqueSortMode(1);
    EXPECT_TRUE(source.GetShouldUseOpaqueDepthSorting());
}
}
