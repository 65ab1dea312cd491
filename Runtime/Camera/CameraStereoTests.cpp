#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/VRDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A headset whose eyes stand at preset offsets: the left eye's view moves the world by (+1, 0, 0),
// the right eye's by (-1, 0, 0), the shared cull's by (0, 5, 0). It writes down every notification.
class ScriptedHeadset : public IVRDevice
{
public:
    bool IsActive() override { return active; }
    bool TakesPartInPausing() override { return false; }
    bool HasFocus() override { return true; }
    void WaitForFocus() override {}
    bool ShouldQuit() override { return false; }
    bool PacesFrames() override { return false; }
    bool KeepsRunningInBackground() override { return false; }
    bool ShowsOwnStartupScene() override { return false; }
    void ShowStartupScene() override {}
    void SetPaused(bool) override {}

    bool SuppliesEyeMatrices() override { return suppliesEyes; }
    bool SuppliesSeparation() override { return separation > 0.0f; }
    float GetSeparation() override { return separation; }
    void GetEyeViewMatrix(const Matrix4x4f& camera, int eye, Matrix4x4f& out) override
    {
        Matrix4x4f shift;
        shift.SetTranslate(Vector3f(eye == 0 ? 1.0f : -1.0f, 0.0f, 0.0f));
        MultiplyMatrices4x4(&shift, &camera, &out);
    }
    void GetCullingMatrices(const Matrix4x4f& camera, const Matrix4x4f& projection, Matrix4x4f& view, Matrix4x4f& outProjection) override
    {
        Matrix4x4f shift;
        shift.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
        MultiplyMatrices4x4(&shift, &camera, &view);
        outProjection = projection;
    }
    void BeginStereoRendering(int id) override { log.push_back("begin " + std::to_string(id)); }
    void SetActiveEye(int eye) override { log.push_back("eye " + std::to_string(eye)); }
    void EyeRendered(int eye) override { log.push_back("done " + std::to_string(eye)); }
    void EndStereoRendering(int id) override { log.push_back("end " + std::to_string(id)); }

    bool active = true;
    bool suppliesEyes = true;
    float separation = 0.0f;    // none supplied
    std::vector<std::string> log;
};

Camera* gWatched = nullptr;
std::vector<Vector3f> gCullOffsets;     // the watched camera's view translation at each cull
std::vector<Vector3f> gRenderOffsets;   // and at each render

void NoteCull(IndexList&, RendererCullData*)
{
    gCullOffsets.push_back(gWatched->GetWorldToCameraMatrix().GetPosition());
}

void NoteRender(Camera* camera)
{
    if (camera == gWatched)
        gRenderOffsets.push_back(camera->GetWorldToCameraMatrix().GetPosition());
}

class CameraStereoTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        SetIVRDevice(&headset);
        GlobalCallbacks::Get().cullingFinished.Register(NoteCull);
        GlobalCallbacks::Get().beforeCameraRender.Register(NoteRender);
        gCullOffsets.clear();
        gRenderOffsets.clear();
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().cullingFinished.Unregister(NoteCull);
        GlobalCallbacks::Get().beforeCameraRender.Unregister(NoteRender);
        SetIVRDevice(nullptr);
        gWatched = nullptr;
        CameraTest::TearDown();
    }
    // A camera at (0, 0, 10) for the given target eye.
    Camera& MakeStereoCamera(int targetEye, bool mirror = false)
    {
        Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, 10.0f));
        camera.SetTargetEye(targetEye);
        camera.SetStereoMirrorMode(mirror);
        gWatched = &camera;
        return camera;
    }
    std::vector<std::string> Bracketed(Camera& camera, std::vector<std::string> inner)
    {
        const std::string id = std::to_string(camera.GetInstanceID());
        inner.insert(inner.begin(), "begin " + id);
        inner.push_back("eye 0");
        inner.push_back("end " + id);
        return inner;
    }

    ScriptedHeadset headset;
};

TEST_F(CameraStereoTest, TheEyeRangeFollowsTheTargetEyeAndMirrorMode)
{
    struct { int targetEye; bool mirror; int begin; int end; } const cases[] = {
        {3, false, 0, 2}, {1, false, 0, 1}, {2, false, 1, 2}, {3, true, 0, 1}, {2, true, 0, 1}, {0, false, 1, 1},
    };
    for (const auto& c : cases)
    {
        Camera& camera = MakeStereoCamera(c.targetEye, c.mirror);
        EXPECT_EQ(c.begin, camera.GetStereoEyeBegin()) << c.targetEye << " " << c.mirror;
        EXPECT_EQ(c.end, camera.GetStereoEyeEnd()) << c.targetEye << " " << c.mirror;
    }
}

TEST_F(CameraStereoTest, BothImplicitEyesRenderFromOneCullBetweenTheNotifications)
{
    Camera& camera = MakeStereoCamera(3);
    ASSERT_TRUE(camera.GetStereoEnabled());
    ASSERT_TRUE(camera.IsSingleCullStereoCamera());
    camera.RenderStereo(Camera::kRenderFlagSetTarget);

    EXPECT_EQ(Bracketed(camera, {"eye 0", "done 0", "eye 1", "done 1"}), headset.log);
    ASSERT_EQ(1u, gCullOffsets.size());
    EXPECT_EQ(Vector3f(0.0f, 5.0f, 10.0f), gCullOffsets[0]) << "culled with the headset's combined view";
    const std::vector<Vector3f> eyes = {Vector3f(1.0f, 0.0f, 10.0f), Vector3f(-1.0f, 0.0f, 10.0f)};
    EXPECT_EQ(eyes, gRenderOffsets) << "each eye rendered with its own view";
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    EXPECT_TRUE(camera.IsImplicitProjectionMatrix());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 10.0f), camera.GetWorldToCameraMatrix().GetPosition()) << "the camera's own view is back";
}

TEST_F(CameraStereoTest, EyesWithExplicitMatricesAreCulledOneByOne)
{
    Camera& camera = MakeStereoCamera(3);
    Matrix4x4f left, right;
    left.SetTranslate(Vector3f(2.0f, 0.0f, 0.0f));
    right.SetTranslate(Vector3f(-2.0f, 0.0f, 0.0f));
    camera.SetStereoViewMatrices(left, right);
    ASSERT_FALSE(camera.IsSingleCullStereoCamera());
    camera.RenderStereo(Camera::kRenderFlagSetTarget);

    EXPECT_EQ(Bracketed(camera, {"eye 0", "done 0", "eye 1", "done 1"}), headset.log);
    const std::vector<Vector3f> eyes = {Vector3f(2.0f, 0.0f, 0.0f), Vector3f(-2.0f, 0.0f, 0.0f)};
    EXPECT_EQ(eyes, gCullOffsets) << "a cull per eye with that eye's view";
    EXPECT_EQ(eyes, gRenderOffsets);
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
}

TEST_F(CameraStereoTest, ALeftOnlyCameraRendersOneEyeAndMirrorModeFromTheSharedCull)
{
    Camera& leftOnly = MakeStereoCamera(1);
    ASSERT_FALSE(leftOnly.IsSingleCullStereoCamera());
    leftOnly.RenderStereo(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(Bracketed(leftOnly, {"eye 0", "done 0"}), headset.log);
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(1.0f, 0.0f, 10.0f)}, gCullOffsets);
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(1.0f, 0.0f, 10.0f)}, gRenderOffsets);

    headset.log.clear();
    gCullOffsets.clear();
    gRenderOffsets.clear();
    Camera& mirrored = MakeStereoCamera(3, true);
    mirrored.RenderStereo(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(Bracketed(mirrored, {"eye 0", "done 0"}), headset.log);
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(0.0f, 5.0f, 10.0f)}, gCullOffsets);
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(1.0f, 0.0f, 10.0f)}, gRenderOffsets);
}

TEST_F(CameraStereoTest, WithoutEyeMatricesTheEyesStandHalfTheSeparationApart)
{
    headset.suppliesEyes = false;
    Camera& camera = MakeStereoCamera(3);
    camera.SetStereoSeparation(0.5f);
    EXPECT_EQ(Vector3f(0.25f, 0.0f, 10.0f), camera.GetStereoViewMatrix(0).GetPosition());
    EXPECT_EQ(Vector3f(-0.25f, 0.0f, 10.0f), camera.GetStereoViewMatrix(1).GetPosition());
    headset.separation = 2.0f;
    EXPECT_FLOAT_EQ(2.0f, camera.GetStereoSeparation()) << "the headset's separation while the eyes are implicit";
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 10.0f), camera.GetStereoViewMatrix(0).GetPosition());
    Matrix4x4f left, right;
    left.SetTranslate(Vector3f(3.0f, 0.0f, 0.0f));
    right.SetTranslate(Vector3f(-3.0f, 0.0f, 0.0f));
    camera.SetStereoViewMatrices(left, right);
    EXPECT_FLOAT_EQ(0.5f, camera.GetStereoSeparation()) << "the camera's own once its eyes are explicit";
    EXPECT_EQ(Vector3f(3.0f, 0.0f, 0.0f), camera.GetStereoViewMatrix(0).GetPosition());
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection.m_Data[i], camera.GetStereoProjectionMatrix(1).m_Data[i]) << i;
}

TEST_F(CameraStereoTest, TheRenderManagerDrawsBothEyesOnlyWhileTheHeadsetIsActive)
{
    Camera& camera = MakeStereoCamera(3);
    GetRenderManager().AddCamera(&camera);
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ(Bracketed(camera, {"eye 0", "done 0", "eye 1", "done 1"}), headset.log) << "an active headset draws both eyes";
    EXPECT_EQ(2u, gRenderOffsets.size());

    headset.log.clear();
    gRenderOffsets.clear();
    headset.active = false;
    ASSERT_FALSE(camera.GetStereoEnabled());
    GetRenderManager().RenderCameras(0);
    EXPECT_TRUE(headset.log.empty());
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(0.0f, 0.0f, 10.0f)}, gRenderOffsets);
    GetRenderManager().RemoveCamera(&camera);
}

TEST_F(CameraStereoTest, WithoutAHeadsetAStereoRenderDrawsNothing)
{
    SetIVRDevice(nullptr);
    Camera& camera = MakeStereoCamera(3);
    device.calls.clear();
    camera.RenderStereo(Camera::kRenderFlagSetTarget);
    EXPECT_TRUE(gCullOffsets.empty());
    EXPECT_TRUE(gRenderOffsets.empty());
    EXPECT_TRUE(device.CallsNamed("Clear").empty());
    EXPECT_FALSE(camera.GetStereoEnabled());
}
}
