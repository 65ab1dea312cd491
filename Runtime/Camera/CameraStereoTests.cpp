/*
 * Drives cameras against a scripted headset and checks which view each cull and render used, and
 * in what order the headset was notified. The headset moves the left eye, the right eye and the
 * shared cull by different offsets, so a recorded view translation tells which matrix was in
 * force. Two global callbacks write those translations into file-level vectors, while the headset
 * keeps its own text log. The fixture installs the headset and callbacks before a test and removes
 * them afterwards. The last two tests use the plain camera fixture and cover saved settings, saved
 * matrices and copying.
 */
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Camera/Shadows/PersistentShadowMaps.h"
#include "Runtime/GfxDevice/TestFixtures/IdleVRDevice.h"
#include "Runtime/GfxDevice/VRDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A headset whose eyes stand at preset offsets: the left eye's view moves the world by (+shift, 0, 0),
// the right eye's by (-shift, 0, 0), the shared cull's by (0, 5, 0). It supplies a field of view,
// aspect and separation only when they are set above zero, and writes down every notification.
class ScriptedHeadset : public IdleVRDevice
{
public:
    // Being active is separate from supplying values, so a test can switch the headset off while
    // its eye values stay set.
    bool IsActive() override { return active; }

    bool SuppliesEyeMatrices() override { return suppliesEyes; }
    bool SuppliesFieldOfView() override { return fieldOfView > 0.0f; }
    bool SuppliesAspect() override { return aspect > 0.0f; }
    bool SuppliesSeparation() override { return separation > 0.0f; }
    float GetEyeFieldOfView() override { return fieldOfView; }
    float GetEyeAspect() override { return aspect; }
    float GetSeparation() override { return separation; }
    void GetEyeViewMatrix(const Matrix4x4f& camera, int eye, Matrix4x4f& out) override
    {
        Matrix4x4f shift;
        // The offset is applied after the camera's view, as the camera does for its own eyes. A
        // camera at z 10 therefore gives the left eye the translation (1, 0, 10).
        shift.SetTranslate(Vector3f(eye == 0 ? eyeShift : -eyeShift, 0.0f, 0.0f));
        MultiplyMatrices4x4(&shift, &camera, &out);
    }
    void GetCullingMatrices(const Matrix4x4f& camera, const Matrix4x4f& projection, Matrix4x4f& view, Matrix4x4f& outProjection) override
    {
        Matrix4x4f shift;
        // Neither eye moves on y, so a 5 there can only come from the shared cull's view.
        shift.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
        MultiplyMatrices4x4(&shift, &camera, &view);
        outProjection = projection;
    }
    // The four notifications share one log, which lets a test compare their complete order in a
    // single expectation.
    void BeginStereoRendering(int id) override { log.push_back("begin " + std::to_string(id)); }
    void SetActiveEye(int eye) override { log.push_back("eye " + std::to_string(eye)); }
    void EyeRendered(int eye) override { log.push_back("done " + std::to_string(eye)); }
    void EndStereoRendering(int id) override { log.push_back("end " + std::to_string(id)); }

    bool active = true;
    bool suppliesEyes = true;
    float fieldOfView = 0.0f;   // none supplied
    float aspect = 0.0f;        // none supplied
    float separation = 0.0f;    // none supplied
    float eyeShift = 1.0f;
    std::vector<std::string> log;
};

// Set by MakeStereoCamera. NoteCull dereferences it without a test, so a camera must be watched
// before anything is culled.
Camera* gWatched = nullptr;
std::vector<Vector3f> gCullOffsets;     // the watched camera's view translation at each cull
std::vector<Vector3f> gRenderOffsets;   // and at each render

void NoteCull(IndexList&, RendererCullData*)
{
    // The callback is not told which camera was culled, so the watched one is read. Its matrix at
    // this moment is the one the cull used.
    gCullOffsets.push_back(gWatched->GetWorldToCameraMatrix().GetPosition());
}

void NoteRender(Camera* camera)
{
    // Renders of other cameras are left out, which keeps the vector to one entry for each eye or
    // plain render of the watched camera.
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
        // The vectors are file-level and outlive a fixture, so entries from an earlier test are
        // dropped here.
        gCullOffsets.clear();
        gRenderOffsets.clear();
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().cullingFinished.Unregister(NoteCull);
        GlobalCallbacks::Get().beforeCameraRender.Unregister(NoteRender);
        // The headset is a member of the fixture, so the global pointer must let go of it before
        // the fixture is destroyed.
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
        // The camera made last is the watched one. A test that makes two must finish its
        // expectations on the first before making the second.
        gWatched = &camera;
        return camera;
    }
    // Wraps the expected eye entries in what every stereo render adds: begin with the camera's ID,
    // then, after the eyes, the return to eye 0 and end with the same ID.
    std::vector<std::string> Bracketed(Camera& camera, std::vector<std::string> inner)
    {
        const std::string id = std::to_string(camera.GetInstanceID());
        inner.insert(inner.begin(), "begin " + id);
        inner.push_back("eye 0");
        inner.push_back("end " + id);
        return inner;
    }

    // The eye values of a real headset: 110 degrees, aspect 0.9, eyes 0.064 apart.
    void SupplyEyeValues()
    {
        headset.fieldOfView = 110.0f;
        headset.aspect = 0.9f;
        headset.separation = 0.064f;
        // Half of the 0.064 separation, so the views from the headset match what the camera would
        // derive by itself.
        headset.eyeShift = 0.032f;
    }

    ScriptedHeadset headset;
};

// Compares element by element with a tolerance of a few units in the last place, and names the
// element that differs.
void ExpectSameMatrix(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.GetPtr()[i], actual.GetPtr()[i]) << "element " << i;
}

TEST_F(CameraStereoTest, TheEyeRangeAndSingleCullFollowTheTargetEyeAndMirrorMode)
{
    // Target eye 0 has neither bit, so the range begins at 1 and ends at 1: no eye at all. Mirror
    // mode gives 0 to 1 even for target eye 2, which lacks the left bit, and it always culls once.
    struct { int targetEye; bool mirror; int begin; int end; bool singleCull; } const cases[] = {
        {3, false, 0, 2, true}, {1, false, 0, 1, false}, {2, false, 1, 2, false},
        {3, true, 0, 1, true},  {2, true, 0, 1, true},   {0, false, 1, 1, false},
    };
    for (const auto& c : cases)
    {
        Camera& camera = MakeStereoCamera(c.targetEye, c.mirror);
        EXPECT_EQ(c.begin, camera.GetStereoEyeBegin()) << c.targetEye << " " << c.mirror;
        EXPECT_EQ(c.end, camera.GetStereoEyeEnd()) << c.targetEye << " " << c.mirror;
        EXPECT_EQ(c.singleCull, camera.IsSingleCullStereoCamera()) << c.targetEye << " " << c.mirror;
    }
}

TEST_F(CameraStereoTest, BothImplicitEyesRenderFromOneCullBetweenTheNotifications)
{
    Camera& camera = MakeStereoCamera(3);
    // Both are preconditions. If either failed, the single recorded cull expected below would mean
    // something else.
    ASSERT_TRUE(camera.GetStereoEnabled());
    ASSERT_TRUE(camera.IsSingleCullStereoCamera());
    camera.RenderStereo(Camera::kRenderFlagSetTarget);

    EXPECT_EQ(Bracketed(camera, {"eye 0", "done 0", "eye 1", "done 1"}), headset.log);
    ASSERT_EQ(1u, gCullOffsets.size());
    // The camera at z 10 has the view translation (0, 0, 10), because the view negates z. The
    // shared cull adds 5 on y.
    EXPECT_EQ(Vector3f(0.0f, 5.0f, 10.0f), gCullOffsets[0]) << "culled with the headset's combined view";
    const std::vector<Vector3f> eyes = {Vector3f(1.0f, 0.0f, 10.0f), Vector3f(-1.0f, 0.0f, 10.0f)};
    EXPECT_EQ(eyes, gRenderOffsets) << "each eye rendered with its own view";
    // The eyes were rendered with explicit matrices, so these flags show that the implicit state
    // was restored along with the values.
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
    EXPECT_TRUE(camera.IsImplicitProjectionMatrix());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 10.0f), camera.GetWorldToCameraMatrix().GetPosition()) << "the camera's own view is back";
}

TEST_F(CameraStereoTest, TheShadowMapsKeptForTheSecondEyeGoOnceBothEyesAreDrawn)
{
    Camera& camera = MakeStereoCamera(3);
    // A map stored in this frame's render, as the first eye's shadows store it: the eyes' renders
    // of the same frame keep it.
    PersistentShadowMaps& cache = camera.GetShadowCache();
    const TimeManager* time = GetTimeManager();
    cache.BeginRender(time != nullptr ? time->GetRenderFrameCount() : 0);
    cache.Insert(PersistentShadowMap(), 7);
    // Checked first, so that the empty cache at the end is the work of the stereo render and not
    // of a map that was never stored.
    ASSERT_FALSE(cache.IsEmpty());
    camera.RenderStereo(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(Bracketed(camera, {"eye 0", "done 0", "eye 1", "done 1"}), headset.log);
    EXPECT_TRUE(cache.IsEmpty());
}

TEST_F(CameraStereoTest, EyesWithExplicitMatricesAreCulledOneByOne)
{
    Camera& camera = MakeStereoCamera(3);
    // Only the views are set and the projections stay implicit. That alone is enough to end the
    // single cull.
    Matrix4x4f left, right;
    left.SetTranslate(Vector3f(2.0f, 0.0f, 0.0f));
    right.SetTranslate(Vector3f(-2.0f, 0.0f, 0.0f));
    camera.SetStereoViewMatrices(left, right);
    ASSERT_FALSE(camera.IsSingleCullStereoCamera());
    camera.RenderStereo(Camera::kRenderFlagSetTarget);

    EXPECT_EQ(Bracketed(camera, {"eye 0", "done 0", "eye 1", "done 1"}), headset.log);
    // An explicit view replaces the camera's transform completely, so the 10 on z is missing. Both
    // vectors hold the left eye first, then the right.
    const std::vector<Vector3f> eyes = {Vector3f(2.0f, 0.0f, 0.0f), Vector3f(-2.0f, 0.0f, 0.0f)};
    EXPECT_EQ(eyes, gCullOffsets) << "a cull per eye with that eye's view";
    EXPECT_EQ(eyes, gRenderOffsets);
    // Explicit eye views do not make the camera's own view explicit. It still follows the
    // transform after the render.
    EXPECT_TRUE(camera.IsImplicitWorldToCameraMatrix());
}

TEST_F(CameraStereoTest, ALeftOnlyCameraRendersOneEyeAndMirrorModeFromTheSharedCull)
{
    Camera& leftOnly = MakeStereoCamera(1);
    ASSERT_FALSE(leftOnly.IsSingleCullStereoCamera());
    leftOnly.RenderStereo(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(Bracketed(leftOnly, {"eye 0", "done 0"}), headset.log);
    // One eye is culled with its own view. The y of 0 shows that the headset's combined view was
    // not used.
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(1.0f, 0.0f, 10.0f)}, gCullOffsets);
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(1.0f, 0.0f, 10.0f)}, gRenderOffsets);

    // Both halves of the test write to the same log and vectors, so the first camera's entries
    // must go before the second renders.
    headset.log.clear();
    gCullOffsets.clear();
    gRenderOffsets.clear();
    Camera& mirrored = MakeStereoCamera(3, true);
    mirrored.RenderStereo(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(Bracketed(mirrored, {"eye 0", "done 0"}), headset.log);
    // The same single left eye now comes from the shared cull: 5 on y while culling, then the left
    // eye's 1 on x while rendering.
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(0.0f, 5.0f, 10.0f)}, gCullOffsets);
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(1.0f, 0.0f, 10.0f)}, gRenderOffsets);
}

TEST_F(CameraStereoTest, WithoutEyeMatricesTheEyesStandHalfTheSeparationApart)
{
    headset.suppliesEyes = false;
    Camera& camera = MakeStereoCamera(3);
    camera.SetStereoSeparation(0.5f);
    // Half of 0.5 to each side of the camera, which leaves the eyes 0.5 apart in all.
    EXPECT_EQ(Vector3f(0.25f, 0.0f, 10.0f), camera.GetStereoViewMatrix(0).GetPosition());
    EXPECT_EQ(Vector3f(-0.25f, 0.0f, 10.0f), camera.GetStereoViewMatrix(1).GetPosition());
    // The headset still supplies no eye matrices, but its separation now takes precedence over the
    // camera's 0.5. Half of 2 puts the left view at 1.
    headset.separation = 2.0f;
    EXPECT_FLOAT_EQ(2.0f, camera.GetStereoSeparation()) << "the headset's separation while the eyes are implicit";
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 10.0f), camera.GetStereoViewMatrix(0).GetPosition());
    Matrix4x4f left, right;
    left.SetTranslate(Vector3f(3.0f, 0.0f, 0.0f));
    right.SetTranslate(Vector3f(-3.0f, 0.0f, 0.0f));
    // Explicit views switch the separation back to the 0.5 set earlier, although the headset still
    // offers 2.
    camera.SetStereoViewMatrices(left, right);
    EXPECT_FLOAT_EQ(0.5f, camera.GetStereoSeparation()) << "the camera's own once its eyes are explicit";
    EXPECT_EQ(Vector3f(3.0f, 0.0f, 0.0f), camera.GetStereoViewMatrix(0).GetPosition());
    // Compared exactly, since without headset matrices the eye's projection is a plain copy of the
    // camera's implicit one.
    const Matrix4x4f projection = camera.GetProjectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection.m_Data[i], camera.GetStereoProjectionMatrix(1).m_Data[i]) << i;
}

TEST_F(CameraStereoTest, AnEyeOutsideTheTwoIsTheNearerOne)
{
    Camera& camera = MakeStereoCamera(3);
    Matrix4x4f left, right;
    // Explicit matrices with opposite signs make the chosen eye visible: 4 is the left and -4 the
    // right.
    left.SetTranslate(Vector3f(4.0f, 0.0f, 0.0f));
    right.SetTranslate(Vector3f(-4.0f, 0.0f, 0.0f));
    camera.SetStereoViewMatrices(left, right);
    camera.SetStereoProjectionMatrices(left, right);
    // Far below the range gives the left eye, while just above it and far above it both give the
    // right.
    EXPECT_EQ(Vector3f(4.0f, 0.0f, 0.0f), camera.GetStereoViewMatrix(-7).GetPosition());
    EXPECT_EQ(Vector3f(-4.0f, 0.0f, 0.0f), camera.GetStereoViewMatrix(2).GetPosition());
    EXPECT_EQ(Vector3f(-4.0f, 0.0f, 0.0f), camera.GetStereoProjectionMatrix(1000).GetPosition());
}

TEST_F(CameraStereoTest, TheRenderManagerDrawsBothEyesOnlyWhileTheHeadsetIsActive)
{
    Camera& camera = MakeStereoCamera(3);
    // The manager chooses between a stereo and a plain render, so this test goes through it and
    // does not call RenderStereo itself.
    GetRenderManager().AddCamera(&camera);
    GetRenderManager().RenderCameras(0);
    EXPECT_EQ(Bracketed(camera, {"eye 0", "done 0", "eye 1", "done 1"}), headset.log) << "an active headset draws both eyes";
    EXPECT_EQ(2u, gRenderOffsets.size());

    headset.log.clear();
    gRenderOffsets.clear();
    // The headset stays installed and only turns inactive. The same camera then renders once with
    // its own view and the headset hears nothing.
    headset.active = false;
    ASSERT_FALSE(camera.GetStereoEnabled());
    GetRenderManager().RenderCameras(0);
    EXPECT_TRUE(headset.log.empty());
    EXPECT_EQ(std::vector<Vector3f>{Vector3f(0.0f, 0.0f, 10.0f)}, gRenderOffsets);
    // The manager was given the camera's address, so the camera is taken out again before the test
    // ends.
    GetRenderManager().RemoveCamera(&camera);
}

TEST_F(CameraStereoTest, WithoutAHeadsetAStereoRenderDrawsNothing)
{
    SetIVRDevice(nullptr);
    Camera& camera = MakeStereoCamera(3);
    // Cleared after the camera is made, so that only device calls of the render itself are
    // examined.
    device.calls.clear();
    camera.RenderStereo(Camera::kRenderFlagSetTarget);
    // RenderStereo leaves before it culls when there is no headset, so neither callback runs and
    // nothing is cleared on the device.
    EXPECT_TRUE(gCullOffsets.empty());
    EXPECT_TRUE(gRenderOffsets.empty());
    EXPECT_TRUE(device.CallsNamed("Clear").empty());
    EXPECT_FALSE(camera.GetStereoEnabled());
}

TEST_F(CameraStereoTest, AHeadsetSuppliesTheImplicitFieldOfViewAspectAndSeparation)
{
    SupplyEyeValues();
    Camera& camera = MakeCamera();
    EXPECT_FLOAT_EQ(110.0f, camera.GetFov());
    EXPECT_FLOAT_EQ(0.9f, camera.GetAspect());
    EXPECT_FLOAT_EQ(0.064f, camera.GetStereoSeparation());
    // cot(55 degrees) = 0.70020754 on the y axis, divided by the eye aspect on x.
    EXPECT_NEAR(0.70020754f, camera.GetProjectionMatrix().Get(1, 1), 1e-5f);
    // 0.70020754 / 0.9 is about 0.778. An eye narrower than it is high gets the larger scale on x.
    EXPECT_NEAR(0.70020754f / 0.9f, camera.GetProjectionMatrix().Get(0, 0), 1e-5f);

    // A value set on the camera wins over the headset's, which still offers 110 and 0.9.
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
    SupplyEyeValues();
    struct Case { bool active, eyeMatrices, fieldOfView; int targetEye; float fov, separation; };
    // The first row has the headset inactive and falls back to 60 and 0.022, the camera's own
    // values. The next three each drop one other condition for the field of view. The separation
    // stays the headset's in all of them, and the last row shows that one target eye is enough.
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
        headset.suppliesEyes = c.eyeMatrices;
        headset.fieldOfView = c.fieldOfView ? 110.0f : 0.0f;
        // A new camera for each row, so that no setting carries over from the row before.
        Camera& camera = MakeCamera();
        camera.SetTargetEye(c.targetEye);
        EXPECT_FLOAT_EQ(c.fov, camera.GetFov()) << c.active << c.eyeMatrices << c.fieldOfView << c.targetEye;
        EXPECT_FLOAT_EQ(c.separation, camera.GetStereoSeparation()) << c.active << c.eyeMatrices << c.fieldOfView << c.targetEye;
    }
}

TEST_F(CameraStereoTest, EyeMatricesComeFromTheHeadsetUntilSetExplicitly)
{
    SupplyEyeValues();
    Camera& camera = MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
    const Vector3f point(1.0f, 2.0f, 13.0f);                 // 10 ahead of the camera
    // The point is straight ahead, so its x in the camera's view is 0 and only the eye's shift
    // remains: 0.032 for the left and -0.032 for the right.
    EXPECT_NEAR(0.032f, camera.GetStereoViewMatrix(CameraStereoEyes::kEyeLeft).MultiplyPoint3(point).x, 1e-5f);
    EXPECT_NEAR(-0.032f, camera.GetStereoViewMatrix(CameraStereoEyes::kEyeRight).MultiplyPoint3(point).x, 1e-5f);
    // Negative because a view looks down -z: 10 ahead of the camera becomes -10.
    EXPECT_NEAR(-10.0f, camera.GetStereoViewMatrix(CameraStereoEyes::kEyeRight).MultiplyPoint3(point).z, 1e-5f);
    EXPECT_NEAR(0.70020754f, camera.GetStereoProjectionMatrix(CameraStereoEyes::kEyeLeft).Get(1, 1), 1e-5f);
    EXPECT_TRUE(camera.IsSingleCullStereoCamera());

    Matrix4x4f left, right;
    left.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    right.SetTranslate(Vector3f(-5.0f, 0.0f, 0.0f));
    camera.SetStereoViewMatrices(left, right);
    EXPECT_FALSE(camera.IsImplicitStereoViewMatrix());
    // Row 0, column 3 holds the translation on x, which is the only thing the explicit matrices
    // change from identity.
    EXPECT_FLOAT_EQ(5.0f, camera.GetStereoViewMatrix(CameraStereoEyes::kEyeLeft).Get(0, 3));
    EXPECT_FLOAT_EQ(-5.0f, camera.GetStereoViewMatrix(CameraStereoEyes::kEyeRight).Get(0, 3));
    EXPECT_FLOAT_EQ(0.022f, camera.GetStereoSeparation());   // explicit eyes keep the camera's separation
    EXPECT_FALSE(camera.IsSingleCullStereoCamera());
    camera.SetStereoProjectionMatrices(left, right);
    EXPECT_FLOAT_EQ(5.0f, camera.GetStereoProjectionMatrix(CameraStereoEyes::kEyeLeft).Get(0, 3));

    // The resets make the eyes implicit again, so the explicit 5 disappears and the headset's
    // 0.032 is back without setting any matrix.
    camera.ResetStereoViewMatrices();
    camera.ResetStereoProjectionMatrices();
    EXPECT_TRUE(camera.IsImplicitStereoViewMatrix());
    EXPECT_NEAR(0.032f, camera.GetStereoViewMatrix(CameraStereoEyes::kEyeLeft).MultiplyPoint3(point).x, 1e-5f);
    EXPECT_TRUE(camera.IsSingleCullStereoCamera());
    // Culling once does not mean rendering once: the two eyes are still drawn separately.
    EXPECT_FALSE(camera.IsSingleRenderStereoCamera());
}

TEST_F(CameraTest, TemporarySettingsAndMatrixStateComeBackAsSaved)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(Camera::kRenderPathDeferred);
    // Taken with the deferred path and before the field of view and aspect are changed, so
    // restoring has to undo all three changes below.
    const Camera::TemporarySettings saved = camera.GetTemporarySettings();
    const Matrix4x4f implicitProjection = camera.GetProjectionMatrix();
    camera.SetRenderingPath(Camera::kRenderPathForward);
    camera.SetFov(90.0f);
    camera.SetAspect(1.0f);
    // cot(45 degrees) is 1 and the aspect is 1, which proves that the projection really changed
    // before the settings are put back.
    EXPECT_NEAR(1.0f, camera.GetProjectionMatrix().Get(0, 0), 1e-6f);
    camera.SetTemporarySettings(saved);
    EXPECT_EQ(Camera::kRenderPathDeferred, camera.GetRenderingPath());
    EXPECT_FLOAT_EQ(60.0f, camera.GetFov());
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());
    ExpectSameMatrix(implicitProjection, camera.GetProjectionMatrix());    // dirty again, so recomputed

    // The state is saved while both matrices are implicit. Restoring it must bring back that
    // implicitness, not just the numbers.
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
    // The view negates z, so -1 belongs to an unrotated camera. The explicit view set above had 1
    // here.
    EXPECT_FLOAT_EQ(-1.0f, camera.GetWorldToCameraMatrix().Get(2, 2));
}

TEST_F(CameraTest, CopyFromTakesTheCameraTypeAndStencilClearButNotHDR)
{
    Camera& source = MakeCamera();
    source.SetCameraType(4);
    source.SetClearStencilAfterLightingPass(true);
    source.SetHDR(true);
    // Mode 2 turns opaque depth sorting off, as the source shows below, while modes 0 and 1 leave
    // it on.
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
