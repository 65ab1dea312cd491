/*
 * Drives a camera from its viewport, matrices and rays through to the clears and shader values it
 * sends to the graphics device. Each test makes its camera with MakeCamera on a screen of 1000 by
 * 500 pixels, and the expected numbers follow from that aspect of 2, a 60 degree field of view, a
 * near plane at 0.3 and an orthographic size of 5, unless the test sets others. Device calls are
 * recorded as text and console messages are collected in s_Console. Both records grow as a test
 * runs, so checks on a single step clear the calls first or pick a message by its position.
 */
#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
// Half of the 60 degree field of view: at distance d the top edge of the view lies d * kTan30
// above its centre.
const float kTan30 = 0.57735027f;

// Compares each component on its own, so a failure names the axis that is off.
void ExpectCameraNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A camera's memory may be freed on the deletion thread while the main thread culls and renders:
// the main-thread cleanup gives back the camera's LOD data and its command buffers.
TEST_F(CameraTest, TheMainThreadCleanupLetsGoOfTheLODDataAndTheCommandBuffers)
{
    Camera& camera = MakeCamera();
    LODGroupManager& lods = GetLODGroupManager();
    // The count is taken relative to what the manager already holds, so cameras left by other
    // tests do not matter.
    const int cameras = lods.GetCameraCount();
    lods.PrepareLODDataForCamera(CullingParameters(), &camera, 0.0f);
    ASSERT_EQ(cameras + 1, lods.GetCameraCount());
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    camera.GetRenderingEvents().AddCommandBuffer(kAfterEverything, buffer, "Camera");
    // One reference belongs to this test, from Create, and one to the camera's event list.
    ASSERT_EQ(2, buffer->GetRefCount());

    camera.MainThreadCleanup();

    EXPECT_EQ(cameras, lods.GetCameraCount());
    EXPECT_EQ(0, camera.GetRenderingEvents().GetCommandBufferCount());
    // Cleanup must drop just the list's reference. The test's own keeps the buffer alive for this
    // check and is given up by the Release below.
    EXPECT_EQ(1, buffer->GetRefCount());
    buffer->Release();
}

TEST_F(CameraTest, ViewportIsClampedToTheTargetAndSetsTheAspect)
{
    Camera& camera = MakeCamera();
    // The rectangle would run from 0.5 to 1.25 across. Cut off at 1 it leaves 500 of 1000 pixels,
    // by 500 high, hence the aspect of 1.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.75f, 1.0f));
    EXPECT_EQ(Rectf(500, 0, 500, 500), camera.GetCameraRect());
    EXPECT_FLOAT_EQ(1.0f, camera.GetAspect());

    // Clamping moves the left edge without shifting the right one: -0.25 to 0.25 becomes 0 to 250
    // pixels. Vertically 0.5 to 1.5 becomes 250 to 500.
    camera.SetNormalizedViewportRect(Rectf(-0.25f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Rectf(0, 250, 250, 250), camera.GetCameraRect());

    camera.SetAspect(3.0f);             // explicit: a viewport change keeps it
    camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(3.0f, camera.GetAspect());
    // Drops the explicit value, so the aspect comes from the full viewport again: 1000 / 500.
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());
}

TEST_F(CameraTest, ScreenViewportRectOnAnEmptyTargetIsEmpty)
{
    Camera& camera = MakeCamera();
    // Pixels are divided by the target's size: 250 / 1000, 100 / 500, 500 / 1000 and 250 / 500.
    camera.SetScreenViewportRect(Rectf(250, 100, 500, 250));
    EXPECT_EQ(Rectf(0.25f, 0.2f, 0.5f, 0.5f), camera.GetNormalizedViewportRect());
    // With no width there is nothing to divide by, so the normalized rectangle must come out as
    // zeros rather than infinities.
    screen->width = 0;
    camera.SetScreenViewportRect(Rectf(10, 10, 10, 10));
    EXPECT_EQ(Rectf(0, 0, 0, 0), camera.GetNormalizedViewportRect());
    EXPECT_FLOAT_EQ(1.0f, camera.GetAspect());      // a zero height gives 1
}

TEST_F(CameraTest, ProjectionMatricesFollowTheFields)
{
    Camera& camera = MakeCamera();
    // Numbers chosen for easy hand checking: cot(45) is 1, and with planes at 1 and 3 the depth
    // terms are -4 / 2 and -6 / 2.
    camera.SetFov(90.0f);
    camera.SetAspect(2.0f);
    camera.SetNear(1.0f);
    camera.SetFar(3.0f);
    const Matrix4x4f& p = camera.GetProjectionMatrix();
    EXPECT_NEAR(0.5f, p.Get(0, 0), 1e-6f);     // cot(45) / aspect
    EXPECT_NEAR(1.0f, p.Get(1, 1), 1e-6f);
    EXPECT_NEAR(-2.0f, p.Get(2, 2), 1e-6f);    // -(f + n) / (f - n)
    EXPECT_NEAR(-3.0f, p.Get(2, 3), 1e-6f);    // -2fn / (f - n)
    // This entry makes clip w the distance in front of the camera, which gives the perspective
    // divide.
    EXPECT_EQ(-1.0f, p.Get(3, 2));

    // The matrix must be rebuilt after these setters. With size 2 and aspect 1.5 the half width is
    // 3, and the half height is 2.
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    camera.SetAspect(1.5f);
    const Matrix4x4f& o = camera.GetProjectionMatrix();
    EXPECT_FLOAT_EQ(1.0f / 3.0f, o.Get(0, 0));  // 1 / (aspect * size)
    EXPECT_FLOAT_EQ(0.5f, o.Get(1, 1));
    EXPECT_FLOAT_EQ(1.0f, o.Get(3, 3));
}

TEST_F(CameraTest, ConversionsFollowTheTransformAndItsChanges)
{
    // 90 degrees about y: the camera at (1, 2, 3) looks along +x.
    Camera& camera = MakeCamera(Vector3f(1, 2, 3));
    TransformOf(camera).SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());
    // The point is 10 units straight ahead, so it lands in the middle of the screen, and z is the
    // distance along the view rather than a depth buffer value.
    ExpectCameraNear(Vector3f(500, 250, 10), camera.WorldToScreenPoint(Vector3f(11, 2, 3)), 1e-3f);
    // The top edge at distance 10 is 10 tan(30) up; the right edge twice that across (aspect 2),
    // and +x looking along +x with y up has world -z to its right.
    ExpectCameraNear(Vector3f(500, 500, 10), camera.WorldToScreenPoint(Vector3f(11, 2 + 10 * kTan30, 3)), 1e-2f);
    ExpectCameraNear(Vector3f(1000, 250, 10), camera.WorldToScreenPoint(Vector3f(11, 2, 3 - 20 * kTan30)), 1e-2f);
    // The way back: the top right pixel at distance 10 combines the two edge points checked above.
    ExpectCameraNear(Vector3f(11, 2 + 10 * kTan30, 3 - 20 * kTan30), camera.ScreenToWorldPoint(Vector3f(1000, 500, 10)), 1e-3f);
    // Viewport points run from 0 to 1 instead of over pixels: the right edge is 1 and mid-height
    // is 0.5, with the same z.
    ExpectCameraNear(Vector3f(1, 0.5f, 10), camera.WorldToViewportPoint(Vector3f(11, 2, 3 - 20 * kTan30)), 1e-4f);

    // Moving 5 units along the view direction halves the distance to the same point, from 10 to 5.
    // Matrices kept from the earlier calls would still give 10.
    TransformOf(camera).SetPosition(Vector3f(6, 2, 3));     // the change reaches the cached matrices
    ExpectCameraNear(Vector3f(500, 250, 5), camera.WorldToScreenPoint(Vector3f(11, 2, 3)), 1e-3f);

    // Starts as true so that the false below can come only from the call.
    bool success = true;
    EXPECT_EQ(Vector3f(0, 0, 0), camera.WorldToScreenPoint(Vector3f(6, 7, 3), &success));  // on the camera plane
    EXPECT_FALSE(success);
}

TEST_F(CameraTest, RaysStartOnTheNearPlane)
{
    // The origins below lie at -10 + 0.3 = -9.7, on the near plane and not at the camera itself.
    Camera& camera = MakeCamera(Vector3f(0, 0, -10));
    const Ray centre = camera.ScreenPointToRay(500, 250);
    ExpectCameraNear(Vector3f(0, 0, -9.7f), centre.GetOrigin(), 1e-4f);
    ExpectCameraNear(Vector3f(0, 0, 1), centre.GetDirection(), 1e-5f);
    const Ray corner = camera.ViewportPointToRay(1, 1);
    // The corner is twice as far across as up because of the aspect of 2, and the direction is of
    // unit length.
    ExpectCameraNear(Normalize(Vector3f(2 * kTan30, kTan30, 1)), corner.GetDirection(), 1e-4f);

    // Orthographic rays are parallel, so the pixel moves the origin instead of turning the
    // direction. The corners lie 10 across and 5 up or down from the centre.
    camera.SetOrthographic(true);
    const Ray a = camera.ScreenPointToRay(0, 0);
    const Ray b = camera.ScreenPointToRay(1000, 500);
    ExpectCameraNear(Vector3f(0, 0, 1), a.GetDirection(), 1e-5f);
    ExpectCameraNear(Vector3f(0, 0, 1), b.GetDirection(), 1e-5f);
    ExpectCameraNear(Vector3f(-10, -5, -9.7f), a.GetOrigin(), 1e-3f);     // size 5, aspect 2
    ExpectCameraNear(Vector3f(10, 5, -9.7f), b.GetOrigin(), 1e-3f);
}

TEST_F(CameraTest, ExplicitProjectionKeepsItsOwnPlanesAndTheSkyboxShape)
{
    Camera& camera = MakeCamera();
    Matrix4x4f explicitProjection;
    explicitProjection.SetPerspective(60.0f, 2.0f, 2.0f, 50.0f);
    camera.SetProjectionMatrix(explicitProjection);
    EXPECT_FALSE(camera.IsImplicitProjectionMatrix());
    // The planes are read back out of the matrix, here 2 and 50, while the camera's own near field
    // is untouched. The far plane gets a wider tolerance because it comes from a small difference
    // between nearly equal terms.
    EXPECT_NEAR(2.0f, camera.GetProjectionNear(), 1e-3f);
    EXPECT_NEAR(50.0f, camera.GetProjectionFar(), 0.05f);

    Matrix4x4f rotated = explicitProjection;
    Matrix4x4f rotation;
    // A roll about the viewing axis of 0.3 radians, given as sine and cosine of half the angle.
    rotation.SetTR(Vector3f(0, 0, 0), Quaternionf(0.0f, 0.0f, std::sin(0.15f), std::cos(0.15f)));
    MultiplyMatrices4x4(&explicitProjection, &rotation, &rotated);
    camera.SetProjectionMatrix(rotated);
    // For a projection with a roll in it, the near plane is expected from the camera's own field
    // instead of from the matrix.
    EXPECT_FLOAT_EQ(camera.GetNear(), camera.GetProjectionNear());

    // An oblique near plane does not become the skybox's shape: it keeps the rotated one's.
    Matrix4x4f oblique = explicitProjection;
    // Lets clip z vary with x, which tilts the near plane while the field of view stays the same.
    oblique.Get(2, 0) = 0.25f;
    // The plain projection is set just before the oblique one, so there is a regular shape for the
    // skybox to keep.
    camera.SetProjectionMatrix(explicitProjection);
    camera.SetProjectionMatrix(oblique);
    Matrix4x4f skybox;
    camera.GetSkyboxProjectionMatrix(camera.GetNear(), skybox);
    // The tilt must be gone, and the width and height scales must be those of the plain
    // projection.
    EXPECT_FLOAT_EQ(0.0f, skybox.Get(2, 0));
    EXPECT_NEAR(explicitProjection.Get(0, 0), skybox.Get(0, 0), 1e-5f);
    EXPECT_NEAR(explicitProjection.Get(1, 1), skybox.Get(1, 1), 1e-5f);

    // Afterwards the matrix and its planes come from the fields again.
    camera.ResetProjectionMatrix();
    EXPECT_TRUE(camera.IsImplicitProjectionMatrix());
    EXPECT_FLOAT_EQ(camera.GetNear(), camera.GetProjectionNear());
}

TEST_F(CameraTest, ConsistencyRepairsClipPlanesAndRenderingPath)
{
    struct Case { bool orthographic; float nearIn, farIn; int pathIn; float nearOut, farOut; int pathOut; };
    // The perspective near plane is raised from 0.001 to 0.01, while orthographic planes may be
    // tiny or negative. A far plane that is too close ends up 0.01 beyond the near one: 0.01 gives
    // 0.02, and -5 gives -4.99. Rendering path 7 comes down to 3 and -4 goes up to -1.
    const Case cases[] = {
        {false, 0.001f, 0.005f, 7, 0.01f, 0.02f, 3},
        {true, 0.001f, 0.005f, -4, 0.001f, 0.011f, -1},
        {false, 0.3f, 1000.0f, 1, 0.3f, 1000.0f, 1},
        {true, -5.0f, -5.0f, 0, -5.0f, -4.99f, 0},
    };
    // One camera serves all rows. That works because each row sets every field the checks read, so
    // nothing carries over from the row before.
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearIn);
        camera.SetFar(c.farIn);
        camera.SetRenderingPath(c.pathIn);
        camera.CheckConsistency();
        EXPECT_FLOAT_EQ(c.nearOut, camera.GetNear()) << c.nearIn;
        EXPECT_FLOAT_EQ(c.farOut, camera.GetFar()) << c.farIn;
        EXPECT_EQ(c.pathOut, camera.GetRenderingPath());
    }
}

TEST_F(CameraTest, ValidToRenderNeedsAViewportOnTheTargetAndUsableClipPlanes)
{
    struct Case { Rectf viewport; bool orthographic; float nearClip, farClip, size, fov; bool valid; };
    // A viewport needs some visible width on the target: starting at 0.99 leaves a strip, but
    // starting at 1 or ending at 0 leaves none. Equal planes fail. Perspective needs a near plane
    // above zero and a field of view, whereas orthographic accepts zero for both but needs a size.
    const Case cases[] = {
        {{0, 0, 1, 1}, false, 0.3f, 1000, 5, 60, true},
        {{0, 0, 0.00001f, 1}, false, 0.3f, 1000, 5, 60, false},
        {{0.99f, 0, 0.5f, 1}, false, 0.3f, 1000, 5, 60, true},
        {{1.0f, 0, 0.5f, 1}, false, 0.3f, 1000, 5, 60, false},
        {{-0.5f, 0, 0.5f, 1}, false, 0.3f, 1000, 5, 60, false},
        {{0, 0, 1, 1}, false, 10, 10, 5, 60, false},
        {{0, 0, 1, 1}, false, 0, 10, 5, 60, false},
        {{0, 0, 1, 1}, false, 0.3f, 10, 5, 0, false},
        {{0, 0, 1, 1}, true, 0, 10, 5, 0, true},
        {{0, 0, 1, 1}, true, 0.3f, 10, 0, 60, false},
    };
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        camera.SetOrthographic(c.orthographic);
        camera.SetNear(c.nearClip);
        camera.SetFar(c.farClip);
        camera.SetOrthographicSize(c.size);
        camera.SetFov(c.fov);
        EXPECT_EQ(c.valid, camera.IsValidToRender()) << c.viewport.x << " " << c.viewport.width << " near " << c.nearClip;
    }
}

TEST_F(CameraTest, TargetBufferCountsOutsideOneToEightAreRefused)
{
    Camera& camera = MakeCamera();
    // Nine surfaces exist so that the count of 9 is refused for the count itself and not for a
    // missing or unlike surface.
    RenderSurfaceBase surfaces[9] = {};
    RenderSurfaceHandle colors[9];
    for (int i = 0; i < 9; ++i)
    {
        surfaces[i].width = 64;
        surfaces[i].height = 32;
        surfaces[i].colorSurface = true;
        colors[i] = RenderSurfaceHandle(&surfaces[i]);
    }
    RenderSurfaceBase depthSurface = {};
    depthSurface.width = 64;
    depthSurface.height = 32;
    const RenderSurfaceHandle depth(&depthSurface);
    // Each refusal writes one message, in this order, so s_Console[1] is the one for 9. A refused
    // call must also leave no colour buffer set.
    for (int count : {0, 9, -1})
    {
        EXPECT_FALSE(camera.SetTargetBuffers(count, colors, depth, nullptr)) << count;
        EXPECT_FALSE(camera.GetTargetColorBuffer().IsValid());
    }
    ASSERT_EQ(3u, s_Console.size());
    EXPECT_NE(std::string::npos, std::string(s_Console[1].text.c_str()).find("1 to 8 color buffers, not 9"));

    surfaces[1].width = 63;     // explicit buffers of one size only
    EXPECT_FALSE(camera.SetTargetBuffers(2, colors, depth, nullptr));
    EXPECT_NE(std::string::npos, std::string(s_Console.back().text.c_str()).find("RenderBuffers with same size"));
    // With a count of 1 the narrower second surface is not looked at, so the same array is now
    // accepted. The target rectangle and the aspect, 64 / 32, then come from the surface instead
    // of the screen.
    EXPECT_TRUE(camera.SetTargetBuffers(1, colors, depth, nullptr));
    EXPECT_EQ(&surfaces[0], camera.GetTargetColorBuffer().object);
    EXPECT_EQ(Rectf(0, 0, 64, 32), camera.GetCameraTargetRect());
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());

    // Its surface going away puts the camera back on the screen, with the error.
    camera.OnRenderSurfaceDestroyed(colors[0], nullptr);
    EXPECT_EQ(Rectf(0, 0, 1000, 500), camera.GetCameraTargetRect());
    EXPECT_NE(std::string::npos, std::string(s_Console.back().text.c_str()).find("Releasing render texture that is set as Camera.targetTexture!"));
}

TEST_F(CameraTest, ClearFollowsTheClearModeInsideTheViewport)
{
    Camera& camera = MakeCamera();
    // The upper right quarter, which is the pixel rectangle 500, 250, 500, 250 expected as the
    // scissor.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    camera.SetBackgroundColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    struct Case { Camera::ClearMode mode; const char* clear; };
    // The colour is passed along even when it is not to be written. What sets the depth-only clear
    // apart is the first argument, 6 instead of 7.
    const Case cases[] = {
        {Camera::kSkybox, "Clear(7, 0.5 0.25 1 1, 1, 0)"},      // no skybox material: colour too
        {Camera::kSolidColor, "Clear(7, 0.5 0.25 1 1, 1, 0)"},
        {Camera::kDepthOnly, "Clear(6, 0.5 0.25 1 1, 1, 0)"},
        {Camera::kDontClear, nullptr},
    };
    for (const Case& c : cases)
    {
        // Forgets the calls of the previous mode, so the counts below belong to this one alone.
        device.calls.clear();
        camera.SetClearFlags(c.mode);
        camera.Clear();
        if (c.clear == nullptr)
        {
            EXPECT_TRUE(device.CallsNamed("Clear").empty());
            continue;
        }
        EXPECT_EQ((std::vector<std::string>{c.clear}), device.CallsNamed("Clear")) << c.mode;
        // The scissor keeps the clear inside the viewport, and it must be switched off once
        // afterwards so that later drawing is not cut.
        EXPECT_EQ((std::vector<std::string>{"SetScissorRect(500, 250, 500, 250)"}), device.CallsNamed("SetScissorRect"));
        EXPECT_EQ(1u, device.CallsNamed("DisableScissor").size());
    }
    device.calls.clear();
    camera.SetClearFlags(Camera::kDepthOnly);
    camera.ClearNoSkybox(true);         // colour only of a depth-only camera: nothing
    EXPECT_TRUE(device.CallsNamed("Clear").empty());
}
}

namespace
{
bool RunningNativeTests() { return true; }
// Reports that there is no setting and leaves the output argument untouched.
bool NoPlayerSettingsColorSpace(int&) { return false; }

// The colour space the test forces, restored afterwards.
class ForcedCameraColorSpace
{
public:
    // The old value is saved in the initializer list, before the body overwrites the cache.
    explicit ForcedCameraColorSpace(int colorSpace) : m_Previous(GetCachedActiveColorSpace())
    {
        // Hands out the address of a member, so the object must stay in place for as long as the
        // queries are registered.
        SetActiveColorSpaceQueries(&m_Queries);
        SetCachedActiveColorSpace(colorSpace);
    }
    ~ForcedCameraColorSpace()
    {
        SetCachedActiveColorSpace(m_Previous);
        // The registration has to end here because m_Queries goes away with this object.
        SetActiveColorSpaceQueries(nullptr);
    }

private:
    ActiveColorSpaceQueries m_Queries{RunningNativeTests, NoPlayerSettingsColorSpace};
    int m_Previous;
};

TEST_F(CameraTest, InLinearSpaceOnlyTheClearWithoutSkyboxConvertsTheBackground)
{
    // GetActiveColorSpace counts any value above 0 as linear, so 1 turns the conversion on.
    ForcedCameraColorSpace linear(1);
    Camera& camera = MakeCamera();
    camera.SetClearFlags(Camera::kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.5f, 0.0f, 1.0f, 0.5f));
    camera.Clear();
    // Both clears use the same background, so any difference between the two recorded calls is the
    // conversion.
    camera.ClearNoSkybox(false);
    const std::vector<std::string> clears = device.CallsNamed("Clear");
    ASSERT_EQ(2u, clears.size());
    EXPECT_EQ("Clear(7, 0.5 0 1 0.5, 1, 0)", clears[0]);
    // Green and blue start at the opposite of what is expected, so a value that was not parsed
    // cannot pass.
    float red = 0.0f, green = 1.0f, blue = 0.0f, alpha = 0.0f;
    // The converted colour is parsed instead of compared as text because its digits depend on
    // floating-point rounding.
    ASSERT_EQ(4, std::sscanf(clears[1].c_str(), "Clear(7, %g %g %g %g", &red, &green, &blue, &alpha));
    EXPECT_NEAR(0.214f, red, 0.002f);       // ((0.5 + 0.055) / 1.055) ^ 2.4
    EXPECT_EQ(0.0f, green);
    EXPECT_NEAR(1.0f, blue, 1e-4f);
    // Alpha is not a colour component and must pass through unconverted.
    EXPECT_EQ(0.5f, alpha);
}

TEST_F(CameraTest, SetupPublishesTheCamerasShaderValues)
{
    Camera& camera = MakeCamera(Vector3f(1, 2, 3));
    camera.SetNear(0.5f);
    camera.SetFar(100.0f);
    camera.SetupRender(Camera::kRenderFlagSetTarget);
    // Binding the back buffer covers it whole; then the camera takes its rectangle.
    EXPECT_EQ((std::vector<std::string>{"SetViewport(0, 0, 1000, 500)", "SetViewport(0, 0, 1000, 500)"}), device.CallsNamed("SetViewport"));
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Looks a shader value up by name, so the checks below do not depend on the order of the
    // built-in parameters.
    const auto vector = [&](const char* name)
    {
        int index = -1;
        EXPECT_TRUE(IsBuiltinVectorParam(name, &index)) << name;
        return values.GetVectorParam(index);
    };
    EXPECT_EQ(Vector4f(1, 2, 3, 0), vector("_WorldSpaceCameraPos"));
    // The near and far planes are followed by 1 / far, here 1 / 100.
    EXPECT_EQ(Vector4f(1, 0.5f, 100, 0.01f), vector("_ProjectionParams"));
    // The last two are 1 + 1 / width and 1 + 1 / height: 1.001 for 1000 and 1.002 for 500.
    EXPECT_EQ(Vector4f(1000, 500, 1.001f, 1.002f), vector("_ScreenParams"));
    // far / near = 200: (1 - 200, 200, -199 / 100, 200 / 100).
    const Vector4f z = vector("_ZBufferParams");
    EXPECT_FLOAT_EQ(-199.0f, z.x);
    EXPECT_FLOAT_EQ(200.0f, z.y);
    EXPECT_FLOAT_EQ(-1.99f, z.z);
    EXPECT_FLOAT_EQ(2.0f, z.w);
    EXPECT_EQ(Vector4f(10, 5, 0, 0), vector("tolva_OrthoParams"));     // size 5 times aspect 2; perspective
}

TEST_F(CameraTest, ADestroyedSurfaceReachesOnscreenCamerasWithExplicitBuffers)
{
    Camera& camera = MakeCamera();
    // The manager can pass the news on only to cameras it knows, so the camera is added before the
    // surface goes.
    GetRenderManager().AddCamera(&camera);
    RenderSurfaceBase color = {}, depth = {};
    color.width = depth.width = 64;
    color.height = depth.height = 64;
    const RenderSurfaceHandle colorHandle(&color);
    ASSERT_TRUE(camera.SetTargetBuffers(1, &colorHandle, RenderSurfaceHandle(&depth), nullptr));
    ASSERT_EQ(1u, GetRenderManager().GetOnscreenCameras().size());     // no target texture: listed on-screen
    // The depth surface alone is destroyed, yet the camera must leave the whole explicit target
    // and return to the screen's rectangle.
    GetRenderManager().OnRenderSurfaceDestroyed(RenderSurfaceHandle(&depth), nullptr);
    EXPECT_FALSE(camera.GetTargetDepthBuffer().object == &depth);
    EXPECT_EQ(Rectf(0, 0, 1000, 500), camera.GetCameraTargetRect());
}

TEST_F(CameraTest, ThePixelRectIsTheCamerasOrWithoutOneTheWholeScreens)
{
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.5f, 0.5f, 0.5f));
    // The normalized rectangle times the screen: 0.25 * 1000, 0.5 * 500, 0.5 * 1000 and 0.5 * 500.
    EXPECT_EQ(Rectf(250, 250, 500, 250), GetCameraOrScreenPixelRect(&camera));
    EXPECT_EQ(Rectf(0, 0, 1000, 500), GetCameraOrScreenPixelRect(nullptr));
    // The size is read at the time of the call, so a resized screen shows up without any notice.
    screen->width = 320;
    EXPECT_EQ(Rectf(0, 0, 320, 500), GetCameraOrScreenPixelRect(nullptr));
}
}
