/*
 * Checks the settings and default answers that devices share, then the culling frustum that holds
 * both eyes of a stereo camera. The first group drives a CountingDevice through the public setters
 * and reads the effects from its counters, the captured log and a recording graphics device. The
 * culling tests need no device: they call GetStereoCullingMatrices directly, once against worked
 * numbers and then against the corners of each eye's frustum. Tests that install a graphics device
 * must take it out again before it is destroyed.
 */
#include "Runtime/VR/VRDevice.h"

#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/TestFixtures/LoadedManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/VR/VRDeviceNull.h"
#include "Runtime/VR/VRDeviceStereo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A device with the shared defaults (named split, enabled from the start) that counts the
// setting changes it is told about.
class CountingDevice : public VRDevice
{
public:
    VRDeviceType GetDeviceType() const override { return kVRDeviceSplit; }
    void SetupEye(int) override {}

    int renderScaleChanges = 0;
    int trackingResets = 0;

protected:
    void OnRenderScaleChanged() override { ++renderScaleChanges; }
    void OnResetTracking() override { ++trackingResets; }
};

// Each test starts in a project that supports VR, with a fresh device and an empty change count.
// The settings object is a loaded manager, so a test switches VR support by writing to its field.
class VRDeviceTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_Settings->virtualRealitySupported = true;
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        LogCapture::TearDown();
    }
    // Counts the captured warnings whose whole text matches, so a changed wording counts as no
    // warning.
    static size_t Warnings(const char* text)
    {
        size_t count = 0;
        for (const Callback& callback : s_Callbacks)
            if (callback.type == LogType_Warning && callback.message == text)
                ++count;
        return count;
    }

    LoadedManager<PlayerSettings> m_Settings{ManagerContext::kPlayerSettings};
    CountingDevice m_Device;
};

// One step from a starting scale to a requested one, and whether the request is to be taken.
struct RenderScaleCase
{
    float from;
    float to;
    bool changes;
};

TEST_F(VRDeviceTest, RenderScaleChangesOnlyBeyondAMillionth)
{
    // The limit is 0.000001: 1.0000005 is about half of that away from 1 and is ignored, while
    // 1.00001 is ten times that away and is taken. NaN must be refused as well, leaving the scale
    // at 1.
    const RenderScaleCase cases[] = {
        {1.0f, 1.0f, false},
        {1.0f, 1.0000005f, false},
        {1.0f, 0.9999995f, false},
        {1.0f, 1.00001f, true},
        {1.0f, 0.5f, true},
        {0.5f, 2.0f, true},
        {1.0f, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const RenderScaleCase& c : cases)
    {
        m_Device.SetRenderScale(c.from);
        // Read after the starting scale is set, because that call may itself count as a change, as
        // when the scale goes from the 2 of one case to the 1 of the next.
        const int before = m_Device.renderScaleChanges;
        m_Device.SetRenderScale(c.to);
        EXPECT_EQ(c.changes ? c.to : c.from, m_Device.GetRenderScale()) << c.from << " -> " << c.to;
        EXPECT_EQ(c.changes ? 1 : 0, m_Device.renderScaleChanges - before) << c.from << " -> " << c.to;
    }
}

TEST_F(VRDeviceTest, EnablingNeedsAProjectThatSupportsVR)
{
    const char* kNotSupported = "Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings.";
    m_Settings->virtualRealitySupported = false;
    // Turning off works without VR support; only turning on asks for it.
    m_Device.SetEnabled(false);
    EXPECT_FALSE(m_Device.GetEnabled());
    EXPECT_EQ(1, m_Device.trackingResets) << "turning off starts tracking afresh";
    m_Device.SetEnabled(true);
    EXPECT_FALSE(m_Device.GetEnabled());
    EXPECT_EQ(1u, Warnings(kNotSupported));

    m_Settings->virtualRealitySupported = true;
    m_Device.SetEnabled(true);
    EXPECT_TRUE(m_Device.GetEnabled());
    EXPECT_EQ(1u, Warnings(kNotSupported));
    // Still the one reset from turning off: neither the refused nor the accepted enabling adds
    // another.
    EXPECT_EQ(1, m_Device.trackingResets);
}

TEST_F(VRDeviceTest, HidingTheDeviceViewBlanksTheScreenOnce)
{
    RecordingGfxDevice gfx("glcore45");
    SetGfxDevice(&gfx);
    m_Device.BeginFrame();
    EXPECT_TRUE(gfx.CallsNamed("Clear").empty());
    m_Device.SetShowDeviceView(false);
    // Hiding a view that is already hidden must not ask for a second clear; the two frames below
    // show that the first one uses up the request.
    m_Device.SetShowDeviceView(false);
    m_Device.BeginFrame();
    m_Device.BeginFrame();
    ASSERT_EQ(1u, gfx.CallsNamed("Clear").size());
    EXPECT_EQ("Clear(7, 0 0 0 0, 1, 0)", gfx.CallsNamed("Clear")[0]);
    m_Device.SetShowDeviceView(true);
    m_Device.BeginFrame();
    EXPECT_EQ(1u, gfx.CallsNamed("Clear").size());
    // The recording device is a local that dies before TearDown runs, so it is taken out here.
    // TearDown repeats this for a test that a failed ASSERT ended early.
    SetGfxDevice(nullptr);
}

TEST_F(VRDeviceTest, StartingPutsTheSettingsBack)
{
    m_Device.SetRenderScale(0.5f);
    m_Device.SetShowDeviceView(false);
    m_Device.Start();
    EXPECT_TRUE(m_Device.IsStarted());
    EXPECT_EQ(1.0f, m_Device.GetRenderScale());
    EXPECT_TRUE(m_Device.GetShowDeviceView());
    m_Device.Stop();
    EXPECT_FALSE(m_Device.IsStarted());
}

TEST_F(VRDeviceTest, DevicesWithoutTrackingAnswerZeroAndIdentity)
{
    VRDeviceNull none;
    for (VRDevice* device : {static_cast<VRDevice*>(&none), static_cast<VRDevice*>(&m_Device)})
    {
        // The nodes include -1, which is out of range, as the answer must not depend on the index.
        for (int node : {-1, 0, 3, 4, 1000})
        {
            const Vector3f position = device->GetLocalPosition(node);
            const Quaternionf rotation = device->GetLocalRotation(node);
            EXPECT_EQ(0.0f, position.x);
            EXPECT_EQ(0.0f, position.y);
            EXPECT_EQ(0.0f, position.z);
            EXPECT_EQ(0.0f, rotation.x);
            EXPECT_EQ(0.0f, rotation.y);
            EXPECT_EQ(0.0f, rotation.z);
            EXPECT_EQ(1.0f, rotation.w);
        }
    }
}

TEST_F(VRDeviceTest, TheNullDeviceLeavesTheCameraAlone)
{
    VRDeviceNull none;
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsPresent());
    EXPECT_FALSE(none.KeepsRunningInBackground());
    EXPECT_STREQ("none", none.GetDeviceName());
    // The name comes only from the type that GetDeviceType returns, so the counting device answers
    // to the split device's name.
    EXPECT_STREQ("split", m_Device.GetDeviceName());
}

// The shared cull of both eyes: separation 0.022, a 60-degree field of view, aspect 1.5, clip
// planes 0.3 and 1000, a camera 5 units along z. The view moves by s = -0.011 / tan(30 degrees)
// along z and the clip planes by s; the values were worked out apart from the engine.
TEST(VRDeviceStereoTest, CullingMatricesMoveTheViewBackByTheEyesSpan)
{
    // Separation 0.022, 60 degrees, aspect 1.5: back = 0.011 / tan(30 degrees) = 0.019052559, so
    // near 0.319052559 and far 1000.019052559, worked out by hand.
    Matrix4x4f cameraView;
    cameraView.SetTranslate(Vector3f(1.0f, 2.0f, 5.0f));
    Matrix4x4f view, projection;
    GetStereoCullingMatrices(cameraView, 0.022f, 60.0f, 1.5f, 0.3f, 1000.0f, view, projection);
    EXPECT_FLOAT_EQ(1.0f, view.Get(0, 3));
    EXPECT_FLOAT_EQ(2.0f, view.Get(1, 3));
    // 5 - 0.019052559: moving the eye back lowers the z translation of the view.
    EXPECT_NEAR(4.980947441f, view.Get(2, 3), 1e-6f);
    // The field of view is unchanged, so these are the camera's own scales: 1 / tan(30 degrees) =
    // 1.732050808 vertically, and that divided by the aspect of 1.5 = 1.154700538 horizontally.
    EXPECT_NEAR(1.154700538f, projection.Get(0, 0), 1e-6f);
    EXPECT_NEAR(1.732050808f, projection.Get(1, 1), 1e-6f);
    // Both planes move by the same amount, so far - near stays 999.7: -(1000.019052559 +
    // 0.319052559) / 999.7 = -1.000638297.
    EXPECT_NEAR(-1.000638297f, projection.Get(2, 2), 1e-6f);
    EXPECT_NEAR(-0.638308768f, projection.Get(2, 3), 1e-5f);
    EXPECT_FLOAT_EQ(-1.0f, projection.Get(3, 2));
}

struct StereoCullCase
{
    float separation, fovDegrees, aspect, zNear, zFar;
};

class StereoCullContainment : public testing::TestWithParam<StereoCullCase>
{
};

// Every corner of both eyes' frusta (each eye half the separation to its side of the camera,
// with the camera's own frustum) lies inside the shared culling frustum.
TEST_P(StereoCullContainment, SharedCullHoldsBothEyesFrusta)
{
    const StereoCullCase c = GetParam();
    const Vector3f cameraOffset(1.0f, -2.0f, 5.0f);  // world to camera is a translation by this
    Matrix4x4f cameraView;
    cameraView.SetTranslate(cameraOffset);
    Matrix4x4f view, projection;
    GetStereoCullingMatrices(cameraView, c.separation, c.fovDegrees, c.aspect, c.zNear, c.zFar, view, projection);
    // The product applies the view first and the projection second, taking a world point straight
    // to clip space.
    Matrix4x4f viewProjection = projection;
    viewProjection *= view;

    const float halfHeight = std::tan(c.fovDegrees * 0.5f * 3.14159265f / 180.0f);
    // Some corners lie exactly on the shared frustum, so rounding needs room. With separation 1,
    // 90 degrees and aspect 0.5 the view moves back by 1; at near 0.1 the eye's corner is at 0.5 +
    // 0.05 = 0.55, and the shared half-width is 1.1 * 0.5 = 0.55.
    const float slack = 1e-4f;
    for (float eye : {-0.5f, 0.5f})
        for (float depth : {c.zNear, c.zFar})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f})
                {
                    const Vector3f inCamera(eye * c.separation + sx * depth * halfHeight * c.aspect, sy * depth * halfHeight, -depth);
                    // The view adds the offset, so subtracting it gives the world point that the
                    // view takes back to inCamera.
                    const Vector3f world = inCamera - cameraOffset;
                    const Vector4f clip = viewProjection.MultiplyVector4(Vector4f(world.x, world.y, world.z, 1.0f));
                    SCOPED_TRACE(testing::Message() << "eye " << eye << " depth " << depth << " corner " << sx << "," << sy);
                    // The bounds below compare against w and mean nothing unless it is positive.
                    ASSERT_GT(clip.w, 0.0f) << "the corner is behind the culling frustum's apex";
                    const float bound = clip.w * (1.0f + slack);
                    EXPECT_LE(std::fabs(clip.x), bound);
                    EXPECT_LE(std::fabs(clip.y), bound);
                    EXPECT_LE(std::fabs(clip.z), bound);
                }
}

INSTANTIATE_TEST_SUITE_P(Eyes, StereoCullContainment,
                         testing::Values(StereoCullCase{0.064f, 60.0f, 1.5f, 0.3f, 1000.0f},  // a headset's eyes
                                         StereoCullCase{2.0f, 60.0f, 1.333333f, 0.3f, 100.0f}, // far wider than the near plane
                                         StereoCullCase{1.0f, 90.0f, 0.5f, 0.1f, 50.0f},       // a tall, narrow view
                                         StereoCullCase{-0.2f, 45.0f, 1.0f, 1.0f, 20.0f}));    // eyes swapped

// Asks for the right eye first, so that an eye index that is ignored or counted up from 0 would
// show in the recorded calls.
TEST(VRDeviceStereoTest, EyesGoToTheDisplaysEyeTargets)
{
    RecordingGfxDevice gfx("glcore45");
    SetGfxDevice(&gfx);
    VRDeviceStereo stereo;
    stereo.SetActiveEye(1);
    stereo.SetActiveEye(0);
    // No fixture cleans up after this test, so the device is taken out before an ASSERT can leave
    // the function.
    SetGfxDevice(nullptr);
    ASSERT_EQ(2u, gfx.CallsNamed("SetStereoTarget").size());
    EXPECT_EQ("SetStereoTarget(1)", gfx.CallsNamed("SetStereoTarget")[0]);
    EXPECT_EQ("SetStereoTarget(0)", gfx.CallsNamed("SetStereoTarget")[1]);
    EXPECT_FALSE(stereo.GetEnabled()) << "no stereoscopic screen";
}
}
