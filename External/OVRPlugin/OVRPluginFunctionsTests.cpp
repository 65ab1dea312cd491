#include "External/OVRPlugin/OVRPluginFunctions.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// A module that fails to open leaves load and callCount null, so tests assert on module before
// they call Script or callCount.
struct FakeHeadset
{
    explicit FakeHeadset(const char* path) : module(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (module == nullptr)
            return;
        load = reinterpret_cast<void (*)(const char*)>(dlsym(module, "fakeheadset_Load"));
        callCount = reinterpret_cast<int (*)(const char*)>(dlsym(module, "fakeheadset_CallCount"));
    }

    // Runs the library from a script of these lines.
    void Script(const std::string& lines)
    {
        // The process id keeps test processes running side by side from writing over each other's
        // script.
        const std::string path = ::testing::TempDir() + "fake-headset-" + std::to_string(getpid()) + ".txt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before load opens the file by name.
        std::ofstream(path) << lines;
        load(path.c_str());
        // The file goes as soon as load returns, so the library has to read all of it inside that
        // call.
        std::remove(path.c_str());
    }

    void* module;
    void (*load)(const char*) = nullptr;
    int (*callCount)(const char*) = nullptr;
};

struct VariantCase
{
    const char* path;
    bool complete;
    const char* missing;    // "" for none
    bool newerStatus;
};

class OVRPluginVariantTest : public ::testing::TestWithParam<VariantCase>
{
};

TEST_P(OVRPluginVariantTest, ResolvesEveryEntryPointAndNamesTheMissingOnes)
{
    FakeHeadset library(GetParam().path);
    ASSERT_NE(nullptr, library.module) << dlerror();
    OVRPluginFunctions functions;
    std::vector<const char*> missing;
    EXPECT_EQ(GetParam().complete, ResolveOVRPluginFunctions(library.module, functions, missing));
    // Names are joined without a separator, which still compares exactly because no variant
    // expects more than one missing name.
    std::string names;
    for (const char* name : missing)
        names += name;
    EXPECT_EQ(GetParam().missing, names);
    EXPECT_EQ(GetParam().newerStatus, functions.GetStatus2 != nullptr);
    // Comparing two bools with NE demands exactly one status function: GetStatus2 on newer
    // libraries, GetStatus on older ones, never both.
    EXPECT_NE(GetParam().newerStatus, functions.GetStatus != nullptr);
    EXPECT_TRUE(HasStatusQuery(functions));
    // These hold for the incomplete variant too: one missing entry point must not stop the others
    // from being filled in.
    EXPECT_NE(nullptr, functions.Initialize);
    EXPECT_NE(nullptr, functions.GetAdapterId);
}

// The old-status library counts as complete with nothing missing, because either form of the
// status query is enough; lacking ovrp_GetEyePose is what makes a library incomplete.
INSTANTIATE_TEST_SUITE_P(Variants, OVRPluginVariantTest,
                         ::testing::Values(VariantCase{TOLVA_FAKE_HEADSET, true, "", true},
                                           VariantCase{TOLVA_FAKE_HEADSET_WITHOUT_EYE_POSE, false, "ovrp_GetEyePose", true},
                                           VariantCase{TOLVA_FAKE_HEADSET_OLD_STATUS, true, "", false}));

TEST(OVRPluginFunctionsTest, NoLibraryResolvesNothing)
{
    OVRPluginFunctions functions;
    std::vector<const char*> missing;
    EXPECT_FALSE(ResolveOVRPluginFunctions(nullptr, functions, missing));
    EXPECT_FALSE(HasStatusQuery(functions));
    EXPECT_FALSE(ReadOVRStatus(functions, kOVRStatusHasInputFocus));
}

// A failed assertion in SetUp keeps the test body from running, so the tests can call through
// m_Functions without checking each pointer.
class FakeHeadsetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, m_Library.module) << dlerror();
        ASSERT_TRUE(ResolveOVRPluginFunctions(m_Library.module, m_Functions, m_Missing));
    }

    FakeHeadset m_Library{TOLVA_FAKE_HEADSET};
    OVRPluginFunctions m_Functions;
    std::vector<const char*> m_Missing;
};

TEST_F(FakeHeadsetTest, WithoutAScriptItInitialisesButHasNoDisplay)
{
    m_Library.Script("");
    EXPECT_FALSE(ReadOVRStatus(m_Functions, kOVRStatusInitialized));
    EXPECT_EQ(1, m_Functions.Initialize(kOVRRendererOpenGL, nullptr));
    EXPECT_TRUE(ReadOVRStatus(m_Functions, kOVRStatusInitialized));
    EXPECT_FALSE(ReadOVRStatus(m_Functions, kOVRStatusHMDPresent));
    EXPECT_EQ(0, m_Functions.SetupDistortionWindow());
    EXPECT_EQ(0, m_Functions.Initialize(kOVRRendererNone, nullptr));
}

TEST_F(FakeHeadsetTest, AScriptedDisplayGivesItsPosesFrustumAndSizes)
{
    // The pose line is for eye 1: position (0.25, 1.5, -2), then a unit quaternion with w last, as
    // 0.6² + 0.8² = 1.
    m_Library.Script("present\nmodel Test Visor 2\npose 1 0.25 1.5 -2 0 0.6 0 0.8\nfrustum 1.2 0.9\nsize 320 200\nbuffers 3\n");
    ASSERT_EQ(1, m_Functions.Initialize(kOVRRendererOpenGL, nullptr));
    EXPECT_TRUE(ReadOVRStatus(m_Functions, kOVRStatusHMDPresent));
    OVRPose pose;
    ASSERT_EQ(1, m_Functions.GetEyePose(1, &pose));
    EXPECT_FLOAT_EQ(0.25f, pose.position[0]);
    EXPECT_FLOAT_EQ(-2.0f, pose.position[2]);
    EXPECT_FLOAT_EQ(0.6f, pose.orientation[1]);
    EXPECT_FLOAT_EQ(0.8f, pose.orientation[3]);
    EXPECT_EQ(0, m_Functions.GetEyePose(2, &pose));
    OVRFrustum frustum;
    ASSERT_EQ(1, m_Functions.GetEyeFrustum(0, &frustum));
    EXPECT_FLOAT_EQ(1.2f, frustum.fovX);
    EXPECT_FLOAT_EQ(0.9f, frustum.fovY);
    OVRSize size;
    // Eye -1 asks for both eyes side by side: width 2 * 320 = 640, height still 200.
    ASSERT_EQ(1, m_Functions.GetEyeTextureSize(-1, &size));
    EXPECT_EQ(640, size.width);
    EXPECT_EQ(200, size.height);
    EXPECT_EQ(3, m_Functions.GetBufferCount());
    EXPECT_STREQ("Test Visor 2", m_Functions.GetString(kOVRStringModel));
    // With three buffers the second argument may run from 0 to 2, so 2 is accepted and 3 refused.
    EXPECT_EQ(1, m_Functions.RecreateEyeTexture(0, 2, nullptr, nullptr, 0));
    EXPECT_EQ(0, m_Functions.RecreateEyeTexture(0, 3, nullptr, nullptr, 0));
}

TEST_F(FakeHeadsetTest, FocusGoesAtTheScriptedFrameForAsManyQueries)
{
    // Focus is lost from frame 5 for two queries. Each focus query then uses one up, so an extra
    // read added below would shift the results that follow.
    m_Library.Script("present\nfocus-lost 5 2\n");
    m_Functions.Initialize(kOVRRendererOpenGL, nullptr);
    m_Functions.Update(4);
    EXPECT_TRUE(ReadOVRStatus(m_Functions, kOVRStatusHasInputFocus));
    m_Functions.Update(5);
    EXPECT_FALSE(ReadOVRStatus(m_Functions, kOVRStatusHasInputFocus));
    EXPECT_FALSE(ReadOVRStatus(m_Functions, kOVRStatusHasInputFocus));
    EXPECT_TRUE(ReadOVRStatus(m_Functions, kOVRStatusHasInputFocus));
    EXPECT_FALSE(ReadOVRStatus(m_Functions, kOVRStatusShouldQuit));
    EXPECT_EQ(2, m_Library.callCount("ovrp_Update"));
}

TEST_F(FakeHeadsetTest, FloatsAndCapsKeepWhatWasSetUnlessCapsAreRefused)
{
    m_Library.Script("caps-refused\n");
    EXPECT_EQ(1, m_Functions.SetFloat(kOVRFloatRenderScale, 2.5f));
    EXPECT_FLOAT_EQ(2.5f, m_Functions.GetFloat(kOVRFloatRenderScale));
    EXPECT_FLOAT_EQ(0.0f, m_Functions.GetFloat(kOVRFloatEyeTextureScale));
    EXPECT_EQ(0, m_Functions.SetCaps(kOVRCapsSingleTexture));
    EXPECT_EQ(0, m_Functions.GetCaps());
    m_Library.Script("");
    EXPECT_EQ(1, m_Functions.SetCaps(kOVRCapsSingleTexture | kOVRCapsLinearColorSpace));
    // The literal pins the numeric bits of the two flags, which a comparison against the same
    // constants would not.
    EXPECT_EQ(0x201, m_Functions.GetCaps());
}

// A frame handed in waits for the display's next refresh that no earlier frame took, so frames
// after each other take at least one refresh period each: 9 frames at 90 Hz 100 ms, at 40 Hz
// 225 ms. A rate that is not positive leaves the display at 90 Hz.
TEST_F(FakeHeadsetTest, EachEndOfFrameWaitsForTheDisplaysNextRefresh)
{
    struct Case
    {
        const char* script;
        double hz;
    };
    const Case cases[] = {{"present\n", 90.0}, {"present\nrefresh 40\n", 40.0}, {"present\nrefresh 0\n", 90.0}};
    const int frames = 9;
    for (const Case& c : cases)
    {
        // Loading a script must also restart the call counts, since each round expects 9 EndFrame
        // calls and not a running total.
        m_Library.Script(c.script);
        ASSERT_EQ(1, m_Functions.Initialize(kOVRRendererOpenGL, nullptr));
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < frames; ++frame)
            EXPECT_EQ(1, m_Functions.EndFrame(frame));
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        // Only a lower bound is tested, so a slow machine cannot fail it. The 1 ms allowance makes
        // the limits 99 ms at 90 Hz and 224 ms at 40 Hz.
        EXPECT_GE(taken.count(), frames / c.hz - 0.001) << c.script;
        EXPECT_EQ(frames, m_Library.callCount("ovrp_EndFrame"));
    }
    m_Library.Script("");
    EXPECT_EQ(0, m_Functions.EndFrame(0));
}

TEST(OldStatusHeadsetTest, TheSingleBitIsFocusAndNeverAskToQuit)
{
    FakeHeadset library(TOLVA_FAKE_HEADSET_OLD_STATUS);
    ASSERT_NE(nullptr, library.module) << dlerror();
    OVRPluginFunctions functions;
    std::vector<const char*> missing;
    ASSERT_TRUE(ResolveOVRPluginFunctions(library.module, functions, missing));
    // The one scripted loss starts at frame 1, so the focus query made before Update(1) still
    // reads true and does not use it up.
    library.Script("present\nfocus-lost 1 1\n");
    EXPECT_FALSE(ReadOVRStatus(functions, kOVRStatusInitialized));
    functions.Initialize(kOVRRendererD3D11, nullptr);
    EXPECT_TRUE(ReadOVRStatus(functions, kOVRStatusInitialized));
    EXPECT_TRUE(ReadOVRStatus(functions, kOVRStatusHMDPresent));
    EXPECT_TRUE(ReadOVRStatus(functions, kOVRStatusHasInputFocus));
    EXPECT_FALSE(ReadOVRStatus(functions, kOVRStatusShouldQuit));
    functions.Update(1);
    EXPECT_FALSE(ReadOVRStatus(functions, kOVRStatusHasInputFocus));
    EXPECT_TRUE(ReadOVRStatus(functions, kOVRStatusHasInputFocus));
}
}
