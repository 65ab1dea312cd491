/*
 * Drives the Oculus device against fake headset libraries whose behaviour a short script sets.
 * UseLibrary lays out a data folder holding the chosen library as the plug-in, feeds it the script
 * and points the plug-in lookup there, so it has to run before CreateVRDevice. The test and the
 * device share one loaded copy of the library, so the call counts and float settings read here are
 * those the device caused. What the device tells the player is checked through the captured log
 * lines.
 */
#include "Runtime/VR/Oculus/VRDeviceOculus.h"

#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Plugins/NativePlugins.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/VR/TestFixtures/VRCameraTest.h"
#include "Runtime/VR/VRModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const float kPoseTolerance = 1e-5f;

// The game's data folder holds the library (or none) as its plug-in "OVRPlugin", scripted.
class OculusDeviceTest : public VRCameraTest
{
protected:
    void SetUp() override
    {
        // The graphics device and player settings used below are set up by the camera fixture, so
        // it goes first.
        CameraTest::SetUp();
        device.ApplyCapsProfile("glcore45");
        // Without project support SetEnabled(true) only warns and returns.
        GetPlayerSettings()->virtualRealitySupported = true;
        // Starts false so that a test can see the device force it on at start and put it back at
        // stop.
        GetPlayerSettings()->SetRunInBackground(false);
    }
    void TearDown() override
    {
        // The device goes first, while the camera world and the data folder it was made with are
        // still in place.
        DestroyVRDevice();
        // The pause state is global: a focus test that fails halfway would otherwise leave the
        // next test paused.
        SetPlayerPause(kPlayerRunning, false);
        SetNativePluginDataFolder("");
        CameraTest::TearDown();
    }

    // A data folder per library, since a loaded library stays loaded; null library: none there.
    void UseLibrary(const char* library, const std::string& script)
    {
        const std::string name = library != nullptr ? std::string(std::strrchr(library, '/') + 1) : "none";
        // The process ID keeps test runs in parallel apart, and the library's name gives each
        // variant its own folder.
        const std::string folder = ::testing::TempDir() + "vr-oculus-" + std::to_string(getpid()) + "-" + name;
        // Only the call that makes the folder records it, so a library used by many tests is
        // listed once. Later calls find the folders and the link already there, and their results
        // are ignored.
        if (mkdir(folder.c_str(), 0700) == 0)
            s_Folders.push_back(folder);
        mkdir((folder + "/Plugins").c_str(), 0700);
        if (library != nullptr)
        {
            symlink(library, (folder + "/Plugins/libOVRPlugin.so").c_str());
            // The loader knows a file by its identity, not its path, so the device opening the
            // symlink gets this same module and the same counters. The handle is never closed,
            // which keeps the function pointers below valid after the device is destroyed.
            void* module = dlopen(library, RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(nullptr, module) << dlerror();
            m_CallCount = reinterpret_cast<int (*)(const char*)>(dlsym(module, "fakeheadset_CallCount"));
            m_GetFloat = reinterpret_cast<float (*)(int)>(dlsym(module, "ovrp_GetFloat"));
            const std::string path = folder + "/script.txt";
            std::ofstream(path) << script;
            // Loading a script also has to start the call counts anew: tests that loop over
            // scripts expect the same exact counts at each turn.
            reinterpret_cast<void (*)(const char*)>(dlsym(module, "fakeheadset_Load"))(path.c_str());
        }
        SetNativePluginDataFolder(folder.c_str());
    }
    // The Oculus device, started.
    VRDeviceOculus& StartOculus(const std::string& script)
    {
        UseLibrary(TOLVA_FAKE_HEADSET, script);
        CreateVRDevice(kVRDeviceOculus);
        // A failed creation leaves a device of type kVRDeviceNone, for which this cast gives null.
        VRDeviceOculus* oculus = dynamic_cast<VRDeviceOculus*>(GetVRDevice());
        EXPECT_NE(nullptr, oculus);
        oculus->Start();
        return *oculus;
    }
    // Counts rather than searches, so that a message logged twice fails a test too. The captured
    // lines pile up, so tests that loop clear them at each turn.
    static size_t LinesContaining(LogType type, const char* text)
    {
        size_t count = 0;
        for (const Callback& callback : s_Callbacks)
            if (callback.type == type && callback.message.find(text) != TolvaStr::npos)
                ++count;
        return count;
    }
    static size_t WarningsContaining(const char* text) { return LinesContaining(LogType_Warning, text); }
    static size_t ErrorsContaining(const char* text) { return LinesContaining(LogType_Error, text); }

    // A loaded library stays mapped once its folder is gone.
    static void TearDownTestSuite()
    {
        for (const std::string& folder : s_Folders)
            std::filesystem::remove_all(folder);
        s_Folders.clear();
    }
    // Static because the framework makes a new fixture object for each test, while the folders are
    // removed once, after the last test.
    static std::vector<std::string> s_Folders;

    // Both stay null until UseLibrary is given a library.
    int (*m_CallCount)(const char*) = nullptr;
    float (*m_GetFloat)(int) = nullptr;
    LoadedManager<BuildSettings> m_BuildSettings{ManagerContext::kBuildSettings};
};
std::vector<std::string> OculusDeviceTest::s_Folders;

// A headset that works: frustum is the horizontal then the vertical angle in radians, size is one
// eye texture's width and height, and buffers is the number of textures per eye. Tests append
// lines to it, and a later line such as "buffers 8" replaces the earlier one.
const char* const kHeadset = "present\nmodel Test Visor\nfrustum 1.6 1.4\nsize 200 100\nbuffers 2\n";

struct LoadCase
{
    const char* library;        // null: none in the plug-ins
    int made;
    const char* warning;        // null: none
};

TEST_F(OculusDeviceTest, TheLibraryMustOfferEveryEntryPointAndAStatusQuery)
{
    const LoadCase cases[] = {
        {TOLVA_FAKE_HEADSET, kVRDeviceOculus, nullptr},
        {TOLVA_FAKE_HEADSET_OLD_STATUS, kVRDeviceOculus, nullptr},
        {TOLVA_FAKE_HEADSET_WITHOUT_EYE_POSE, kVRDeviceNone, "VR: Oculus could not be loaded: Failed to load symbol ovrp_GetEyePose."},
        {nullptr, kVRDeviceNone, nullptr},
    };
    for (const LoadCase& c : cases)
    {
        s_Callbacks.clear();
        UseLibrary(c.library, kHeadset);
        CreateVRDevice(kVRDeviceOculus);
        const char* name = c.library != nullptr ? c.library : "none";
        EXPECT_EQ(c.made, GetVRDevice()->GetDeviceType()) << name;
        // The general error comes whenever no device was made, also with no library at all. The
        // symbol warning needs a library that was found but lacks a function.
        EXPECT_EQ(c.made == kVRDeviceNone ? 1u : 0u, ErrorsContaining("[VRDevice] Initialization of device oculus failed.")) << name;
        EXPECT_EQ(c.warning != nullptr ? 1u : 0u, WarningsContaining("Failed to load symbol")) << name;
        if (c.warning != nullptr)
        {
            EXPECT_EQ(1u, WarningsContaining(c.warning));
        }
    }
}

TEST_F(OculusDeviceTest, StartingOpensTheHeadsetWithItsFrustumAndEyeTextures)
{
    VRDeviceOculus& oculus = StartOculus(kHeadset);
    EXPECT_TRUE(oculus.IsReady());
    EXPECT_TRUE(oculus.IsStarted());
    EXPECT_STREQ("Test Visor", oculus.GetModel());
    EXPECT_TRUE(GetRunInBackground());
    // 1.4 rad is 80.2141 degrees; tan(0.8) / tan(0.7) = 1.222432.
    EXPECT_NEAR(80.21409f, oculus.GetEyeFieldOfView(), 1e-3f);
    EXPECT_NEAR(1.222432f, oculus.GetEyeAspect(), 1e-5f);
    // Two eyes with two buffers each; the count is asserted first since the loop below looks up
    // each of the four.
    ASSERT_EQ(4, oculus.GetEyeTextureCount());
    for (int eye = 0; eye < 2; ++eye)
        for (int buffer = 0; buffer < 2; ++buffer)
        {
            RenderTexture* texture = oculus.GetEyeTexture(eye, buffer);
            ASSERT_NE(nullptr, texture);
            EXPECT_EQ(200, texture->GetWidth());
            EXPECT_EQ(100, texture->GetHeight());
            EXPECT_TRUE(texture->GetVR());
        }
    // The counts are read straight after Start, so Start must not return before the render thread
    // has opened the library and its window.
    EXPECT_EQ(4, m_CallCount("ovrp_RecreateEyeTexture"));
    EXPECT_EQ(1, m_CallCount("ovrp_Initialize"));
    EXPECT_EQ(1, m_CallCount("ovrp_SetupDistortionWindow"));
    EXPECT_FLOAT_EQ(1.0f, m_GetFloat(kOVRFloatRenderScale));

    oculus.Stop();
    EXPECT_FALSE(GetRunInBackground());
    EXPECT_EQ(0, oculus.GetEyeTextureCount());
    EXPECT_EQ(1, m_CallCount("ovrp_DestroyDistortionWindow"));
    EXPECT_EQ(1, m_CallCount("ovrp_Shutdown"));
    // With the library shut down no display counts as connected, though the script still says
    // "present".
    EXPECT_FALSE(oculus.IsPresent());
}

TEST_F(OculusDeviceTest, TheRenderScaleReachesTheLibraryWithinItsRange)
{
    VRDeviceOculus& oculus = StartOculus(kHeadset);
    // Each pair is the scale set and the scale the library should get: 10 is cut to 4 and 0.001
    // raised to 0.01, while the device itself still reports the number it was given.
    const float cases[][2] = {{10.0f, 4.0f}, {0.001f, 0.01f}, {2.5f, 2.5f}, {4.0f, 4.0f}};
    for (const auto& c : cases)
    {
        oculus.SetRenderScale(c[0]);
        EXPECT_FLOAT_EQ(c[0], oculus.GetRenderScale());
        EXPECT_FLOAT_EQ(c[1], m_GetFloat(kOVRFloatRenderScale)) << c[0];
        // The scale travels by the render scale alone; the eye texture scale has to stay at 1.
        EXPECT_FLOAT_EQ(1.0f, m_GetFloat(kOVRFloatEyeTextureScale));
    }
}

TEST_F(OculusDeviceTest, AHeadsetThatCannotRunDisablesTheDevice)
{
    // Each script stops the start at a later step: no display, then refused caps, then a failing
    // initialisation.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Oculus HMD not present. VRSettings.enabled set to false."},
        {"present\ncaps-refused\n", "Could not set Oculus caps. VR disabled."},
        {"present\ninitialize-fails\n", "Bad config or LibOVR not found. VR disabled."},
    };
    for (const auto& c : cases)
    {
        s_Callbacks.clear();
        VRDeviceOculus& oculus = StartOculus(c.first);
        EXPECT_FALSE(oculus.GetEnabled()) << c.second;
        EXPECT_EQ(1u, WarningsContaining(c.second));
        EXPECT_FALSE(oculus.IsActive());
    }
}

struct PoseCase
{
    const char* poses;
    Vector3f head;
    float headYawY;         // the y part of the head's rotation
    // Measured along the head's right axis, not as the plain distance between the eyes. In the
    // first case they are 0.064 apart and the head is turned 10 degrees, so 0.064 × cos(10
    // degrees) = 0.0630277. In the third they also differ by 1 in z, yet the result is 0.06.
    float separation;
};

TEST_F(OculusDeviceTest, TheHeadIsBetweenTheEyesInTheEnginesSpace)
{
    // Worked by hand: z is negated; the right eye turned 20 degrees about y (right-handed) is
    // -20 in the engine, and the head turns halfway: sin(-5 degrees) = -0.0871557. The
    // negated quaternion of the second case is the same rotation.
    const PoseCase cases[] = {
        {"pose 0 -0.032 1.6 0.1 0 0 0 1\npose 1 0.032 1.6 0.1 0 0.1736482 0 0.9848078\n", {0.0f, 1.6f, -0.1f}, -0.0871557f, 0.0630277f},
        {"pose 0 -0.032 1.6 0.1 0 0 0 1\npose 1 0.032 1.6 0.1 0 -0.1736482 0 -0.9848078\n", {0.0f, 1.6f, -0.1f}, -0.0871557f, 0.0630277f},
        {"pose 0 0 0 0 0 0 0 1\npose 1 0.06 0 -1 0 0 0 1\n", {0.03f, 0.0f, 0.5f}, 0.0f, 0.06f},
    };
    for (const PoseCase& c : cases)
    {
        VRDeviceOculus& oculus = StartOculus(std::string(kHeadset) + c.poses);
        oculus.UpdateTracking();
        const Vector3f head = oculus.GetLocalPosition(kVRNodeHead);
        EXPECT_NEAR(c.head.x, head.x, kPoseTolerance) << c.poses;
        EXPECT_NEAR(c.head.y, head.y, kPoseTolerance);
        EXPECT_NEAR(c.head.z, head.z, kPoseTolerance);
        EXPECT_NEAR(c.headYawY, oculus.GetLocalRotation(kVRNodeHead).y, kPoseTolerance);
        EXPECT_NEAR(c.separation, oculus.GetSeparation(), kPoseTolerance);
        // Tracking sets no pose for node 4, so it reads as the zero position and the identity
        // rotation.
        EXPECT_EQ(0.0f, oculus.GetLocalPosition(4).x);
        EXPECT_EQ(1.0f, oculus.GetLocalRotation(4).w);
        EXPECT_EQ(1, m_CallCount("ovrp_Update") - 1);  // the initialisation's, then the frame's
    }
}

TEST_F(OculusDeviceTest, LosingInputFocusPausesThePlayerUntilItReturns)
{
    VRDeviceOculus& oculus = StartOculus(std::string(kHeadset) + "focus-lost 0 3\n");
    oculus.UpdateTracking();
    VRFrameStart();
    EXPECT_EQ(kPlayerPausing, gPlayerPause);
    EXPECT_TRUE(oculus.IsPausedByDevice());
    // While the device holds the player paused, a frame must neither advance the index, which is
    // -1 before the first frame, nor reach the library.
    oculus.BeginFrame();
    EXPECT_EQ(-1, oculus.GetFrameIndex());
    EXPECT_EQ(0, m_CallCount("ovrp_BeginFrame"));

    // The bound turns a focus that never comes back into a failure instead of an endless loop.
    for (int frame = 0; frame < 10 && oculus.IsPausedByDevice(); ++frame)
        VRFrameStart();
    EXPECT_FALSE(oculus.IsPausedByDevice());
    EXPECT_EQ(kPlayerRunning, gPlayerPause);
    oculus.BeginFrame();
    EXPECT_EQ(0, oculus.GetFrameIndex());
    EXPECT_EQ(1, m_CallCount("ovrp_BeginFrame"));
}

TEST_F(OculusDeviceTest, TheOlderStatusQueryNeverAsksToQuit)
{
    // Called directly because StartOculus always takes the library with the newer status query.
    UseLibrary(TOLVA_FAKE_HEADSET_OLD_STATUS, kHeadset);
    CreateVRDevice(kVRDeviceOculus);
    VRDevice* oculus = GetVRDevice();
    oculus->Start();
    EXPECT_TRUE(oculus->IsReady());
    EXPECT_TRUE(oculus->HasInputFocus());
    EXPECT_FALSE(oculus->ShouldQuit());
}
}

namespace
{
TEST_F(OculusDeviceTest, AnEyeTextureCountOutOfRangeIsRefusedWithAnError)
{
    // Two eyes of 1 to 8 textures each.
    struct Case { const char* buffers; int textures; size_t errors; };
    // Counts outside the range are brought to its nearest end and reported once: 0 and -3 become 1
    // per eye, so 2 textures, and 100000 becomes 8 per eye, so 16. Exactly 8 is within the range
    // and logs nothing.
    const Case cases[] = {{"buffers 0\n", 2, 1}, {"buffers -3\n", 2, 1}, {"buffers 100000\n", 16, 1}, {"buffers 8\n", 16, 0}};
    for (const Case& c : cases)
    {
        s_Callbacks.clear();
        VRDeviceOculus& oculus = StartOculus(std::string(kHeadset) + c.buffers);
        EXPECT_EQ(c.textures, oculus.GetEyeTextureCount()) << c.buffers;
        EXPECT_EQ(c.errors, ErrorsContaining("eye textures per eye")) << c.buffers;
    }
}
}
