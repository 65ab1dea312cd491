/*
 * Covers device selection in three steps: tables check how switches and requests become settings
 * and flags, another table checks the sample-count budget, and a fixture runs the whole of
 * InitializeGfxDevice. SetSwitches replaces the command line and parses it again, which is how
 * tests set and reset the selection globals. No back end but the null device can be made in this
 * program, so the other kinds serve as the ones that fail. Tests that publish a device must also
 * destroy it, since the current device is global as well.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The command line of a player started with these switches (they must live for the test).
void SetSwitches(std::vector<const char*> switches)
{
    static std::vector<const char*> arguments;
    arguments = switches;
    // Takes the place of the program name, which comes first in an argument array.
    arguments.insert(arguments.begin(), "player");
    SetupArgv(static_cast<int>(arguments.size()), arguments.data());
    // Parsing starts from the defaults, so an empty list of switches undoes an earlier selection.
    ParseGfxDeviceCommandLine();
}

// The switches of one command line and the four values that parsing them must leave behind.
struct SwitchCase
{
    std::vector<const char*> switches;
    int renderer;
    int level;
    int threadingRequest;
    bool referenceRasterizer;
};

class GfxDeviceSwitches : public testing::TestWithParam<SwitchCase>
{
protected:
    // The selection is global and would otherwise leak into the tests that run next.
    void TearDown() override { SetSwitches({}); }
};

TEST_P(GfxDeviceSwitches, GiveTheirRendererLevelAndThreadingRequest)
{
    const SwitchCase& expected = GetParam();
    SetSwitches(expected.switches);
    EXPECT_EQ(expected.renderer, GetForcedGfxRenderer());
    EXPECT_EQ(expected.level, GetGfxContextLevel());
    EXPECT_EQ(expected.threadingRequest, GetGfxThreadingRequest());
    EXPECT_EQ(expected.referenceRasterizer, IsReferenceRasterizerForced());
}

// Pairs of switches show which rule wins. In "-force-opengl -force-d3d9" the Direct3D 9 switch is
// applied first although it is typed last, so kind 0 with level 5 remains. In "-force-d3d12
// -force-gles30" the kind comes from the first and level 2 from the second, as the Direct3D 12 row
// has no level.
INSTANTIATE_TEST_SUITE_P(Table, GfxDeviceSwitches, testing::Values(
    SwitchCase{{}, -1, 0, 3, false},
    SwitchCase{{"-force-d3d9"}, 1, 0, 3, false},
    SwitchCase{{"-force-glcore"}, 17, 13, 3, false},
    SwitchCase{{"-force-glcore45", "-force-glcore33"}, 17, 7, 3, false},      // the first core level listed counts
    SwitchCase{{"-force-glcore", "-force-d3d11"}, 2, 13, 3, false},           // the level stays, unused
    SwitchCase{{"-force-gles20", "-force-gles"}, 11, 4, 3, false},
    SwitchCase{{"-force-gles20"}, 8, 1, 3, false},
    SwitchCase{{"-force-gles31"}, 11, 3, 3, false},
    SwitchCase{{"-force-gles31aep"}, 11, 4, 3, false},
    SwitchCase{{"-FORCE-GLES30"}, 11, 2, 3, false},                           // switches ignore case
    SwitchCase{{"-force-opengl", "-force-d3d9"}, 0, 5, 3, false},
    SwitchCase{{"-force-d3d12", "-force-gles30"}, 18, 2, 3, false},
    SwitchCase{{"-force-gfx-mt"}, -1, 0, 1, false},
    SwitchCase{{"-force-gfx-st", "-force-gfx-mt"}, -1, 0, 2, false},
    SwitchCase{{"-force-gfx-mt", "-force-gfx-direct"}, -1, 0, 0, false},
    SwitchCase{{"-force-d3d9-ref"}, -1, 0, 3, true}));

struct ThreadingCase
{
    int request;
    bool multiCore;
    bool referenceRasterizer;
    uint32_t flags;
};

class GfxDeviceThreadingFlags : public testing::TestWithParam<ThreadingCase> {};

TEST_P(GfxDeviceThreadingFlags, FollowTheRequestAndTheMachine)
{
    const ThreadingCase& expected = GetParam();
    EXPECT_EQ(expected.flags, GetGfxDeviceThreadingFlags(expected.request, expected.multiCore, expected.referenceRasterizer));
}

// The expected values are sums of creation bits: 5 is threaded (1) plus direct (4), 3 is threaded
// plus reference rasterizer (2). Request 1 gives the same on one core as on several, unlike
// requests 0 and 3.
INSTANTIATE_TEST_SUITE_P(Table, GfxDeviceThreadingFlags, testing::Values(
    ThreadingCase{1, false, false, 1u}, ThreadingCase{1, true, false, 1u},
    ThreadingCase{2, true, false, 0u}, ThreadingCase{2, false, false, 0u},
    ThreadingCase{0, false, false, 4u}, ThreadingCase{0, true, false, 5u},
    ThreadingCase{3, true, false, 1u}, ThreadingCase{3, false, false, 0u},
    ThreadingCase{3, true, true, 3u}, ThreadingCase{2, false, true, 2u}));

TEST(GfxDeviceKindFlags, KindsWithoutARecordingDeviceAreCreatedDirectly)
{
    // The first row holds kinds that keep their flags, the second kinds that gain the direct bit
    // (4), with the threaded bit left in place: 1 becomes 5.
    const struct { int renderer; uint32_t flags; uint32_t expected; } cases[] = {
        {17, 1u, 1u}, {11, 1u, 1u}, {8, 0u, 0u}, {2, 3u, 3u}, {1, 1u, 1u}, {18, 1u, 1u},
        {4, 1u, 5u}, {0, 0u, 4u}, {16, 1u, 5u}, {3, 0u, 4u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, GetGfxDeviceKindFlags(c.renderer, c.flags)) << "kind " << c.renderer;
}

// The null kind's answer depends on the global threading request and not on the flags passed in,
// so the switches have to be parsed before each check.
TEST(GfxDeviceKindFlags, TheNullKindRunsOnTheRenderThreadOnlyWhenThreadingIsForced)
{
    SetSwitches({"-force-gfx-mt"});
    EXPECT_EQ(1u, GetGfxDeviceKindFlags(kGfxRendererNull, 1u));
    // Kind 0 is direct even under "-force-gfx-mt"; the exception holds for the null kind alone.
    EXPECT_EQ(4u, GetGfxDeviceKindFlags(0, 0u));
    SetSwitches({"-force-gfx-st"});
    EXPECT_EQ(4u, GetGfxDeviceKindFlags(kGfxRendererNull, 0u));
    SetSwitches({});
    // The automatic request does not count as asking for a thread, even though the threaded bit is
    // set: 1 + 4 = 5. The empty switches also leave the defaults for later tests.
    EXPECT_EQ(5u, GetGfxDeviceKindFlags(kGfxRendererNull, 1u));
}

// The caps to pretend, the arguments of the call and the count it must return; colour, depth and
// extra are in bytes.
struct BudgetCase
{
    float videoMemoryMB;
    bool multiSample;
    int width, height, color, depth, extra, samples;
    int expected;
};

class SampleCountBudget : public testing::TestWithParam<BudgetCase>
{
    GraphicsCapsRestorer m_Caps;
};

TEST_P(SampleCountBudget, HalvesUntilTheBufferFits)
{
    const BudgetCase& c = GetParam();
    // The function reads the global caps, so these assignments are part of its input.
    GetGraphicsCaps().videoMemoryMB = c.videoMemoryMB;
    GetGraphicsCaps().hasMultiSample = c.multiSample;
    EXPECT_EQ(c.expected, ReduceSampleCountToFitBudget(c.width, c.height, c.color, c.depth, c.extra, c.samples));
}

// Budgets in kilobytes: 512 MB -> 262144; 64 MB -> 32768; 16 MB -> 0.
INSTANTIATE_TEST_SUITE_P(Table, SampleCountBudget, testing::Values(
    BudgetCase{512.0f, true, 1920, 1080, 4, 4, 4, 1, 0},        // one sample is none
    BudgetCase{512.0f, true, 1920, 1080, 4, 4, 4, 8, 8},        // 137700 KB fits
    BudgetCase{512.0f, true, 2048, 2048, 4, 4, 4, 8, 4},        // 278528 KB does not, 147456 KB does
    BudgetCase{512.0f, true, 4096, 4096, 4, 4, 4, 8, 0},        // not even two samples fit
    BudgetCase{512.0f, false, 64, 64, 4, 4, 4, 8, 0},           // no multisampling
    BudgetCase{64.0f, true, 1024, 1024, 4, 4, 0, 8, 4},         // 36864 KB over, 20480 KB under
    BudgetCase{16.0f, true, 16, 16, 4, 4, 0, 8, 0},             // no budget at all
    BudgetCase{512.0f, true, 8192, 8192, 16, 8, 16, 8, 0}));    // sizes beyond 32 bits do not wrap

// The build settings of the running game, as the loaded global managers make them current; the
// device selection state as the switches leave it; the device and the error text cleared after.
class InitializeGfxDeviceTest : public ManagerFixture<BuildSettings>
{
protected:
    // The base fixture goes first, because the manager made current below belongs to it.
    void SetUp() override
    {
        ManagerFixture<BuildSettings>::SetUp();
        // Selects no renderer and no threading, so each test starts with nothing forced.
        SetSwitches({"-batchmode"});
        SetManagerPtrInContext(ManagerContext::kBuildSettings, manager);
        // Error text is appended to and may already hold messages of earlier tests; this copy
        // marks where the present test begins.
        m_ErrorsBefore = winutils::GetErrorText();
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        // Done before the base teardown, so the context does not keep pointing at a manager that
        // is being taken down.
        SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        SetSwitches({});
        ManagerFixture<BuildSettings>::TearDown();
    }
    // The error text added since the test began.
    std::string NewErrors() const
    {
        const TolvaStr now = winutils::GetErrorText();
        // Relies on the text only growing: the old length is cut off the front and the rest is
        // new.
        return std::string(now.c_str() + m_ErrorsBefore.size(), now.size() - m_ErrorsBefore.size());
    }
    // Writes build settings in their stored form and reads them back into the manager, so the list
    // arrives by deserialization rather than by assignment.
    void StoreGraphicsAPIs(const std::vector<int32_t>& kinds)
    {
        const std::vector<uint8_t> stored = PlayerDataFolder::BuildSettingsData({"Assets/Scenes/Sample.tolva"}, "0.1.0f1", kinds).Bytes();
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // Copied byte by byte because the writer returns a std::vector while the reader takes a
        // dynamic_array.
        for (uint8_t b : stored)
            bytes.push_back(b);
        ReadObjectFromBytes(*manager, bytes, kNoTransferInstructionFlags);
    }
    TolvaStr m_ErrorsBefore;
    GraphicsCapsRestorer m_Caps;
};

TEST_F(InitializeGfxDeviceTest, StoredBuildSettingsListingTheNullDeviceAfterAnUnavailableKindMakeTheNullDevice)
{
    // Kind 17 has no creator installed and yields null, so the search must go on to kind 4, the
    // null device.
    StoreGraphicsAPIs({17, 4});
    ASSERT_EQ(2u, manager->m_GraphicsAPIs.size());
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(device, GetGfxDevicePointer());
    EXPECT_EQ(kGfxRendererNull, device->GetRenderer());
    // No client maker is installed, so CreateClientGfxDevice took the direct path and set this
    // mode.
    EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode());
    EXPECT_EQ("Null Device", std::string(GetGraphicsCaps().rendererString.c_str()));
    // A kind that fails on the way to a working one adds nothing to the fatal error text.
    EXPECT_EQ("", NewErrors());
    // The texture-identifier map exists from now on.
    EXPECT_EQ(32u, TextureIdMap::GetBucketCount());
}

TEST_F(InitializeGfxDeviceTest, AForcedNullDeviceWinsOverAnEmptyList)
{
    ForceGfxDeviceRenderer(kGfxRendererNull);
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxRendererNull, device->GetRenderer());
}

TEST_F(InitializeGfxDeviceTest, AForcedKindThatCannotBeMadeFallsThroughToTheBuildSettings)
{
    // Replaces the command line from SetUp and forces kind 17, which cannot be made here; the
    // list's null device then has to step in.
    SetSwitches({"-batchmode", "-force-glcore"});
    manager->m_GraphicsAPIs.push_back(kGfxRendererNull);
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxRendererNull, device->GetRenderer());
}

TEST_F(InitializeGfxDeviceTest, NothingToMakeIsTheFatalStartUpError)
{
    manager->m_GraphicsAPIs.push_back(kGfxRendererOpenGLCore);
    // Neither listed kind can be made, and the two Direct3D fallbacks fail here too, so the search
    // runs to its end.
    manager->m_GraphicsAPIs.push_back(16);
    EXPECT_EQ(nullptr, InitializeGfxDevice(0));
    EXPECT_FALSE(IsGfxDevice());
    const std::string message = "Failed to initialize Direct3D.\r\nMake sure you have at least DirectX 9.0c installed, have "
                                "drivers for your\r\ngraphics card and have not disabled 3D acceleration\r\nin display settings.";
    const std::string errors = NewErrors();
    ASSERT_GE(errors.size(), message.size());
    // Compared from the end, which allows for other error text written ahead of the message during
    // the tries.
    EXPECT_EQ(message, errors.substr(errors.size() - message.size()));
}

TEST_F(InitializeGfxDeviceTest, WithoutBuildSettingsOnlyTheFallbacksAreTried)
{
    // Removes what SetUp made current; the list step must then return null instead of reading
    // settings that are not there.
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    EXPECT_EQ(nullptr, CreateGfxDeviceFromBuildSettings(0));
    EXPECT_EQ(nullptr, InitializeGfxDevice(0));
    EXPECT_NE(std::string::npos, NewErrors().find("Failed to initialize Direct3D."));
}

TEST_F(InitializeGfxDeviceTest, AnUnpublishedDeviceIsMadeButNotCurrent)
{
    ForceGfxDeviceRenderer(kGfxRendererNull);
    GfxDevice* device = InitializeGfxDevice(kGfxCreateUnpublished);
    ASSERT_NE(nullptr, device);
    EXPECT_FALSE(IsGfxDevice());
    // Published by hand so that DestroyGfxDevice in TearDown finds the device and it is not
    // leaked.
    SetGfxDevice(device);
}

TEST(CreateRealGfxDevice, OnlyTheNullKindHasABackEndHere)
{
    GraphicsCapsRestorer restorer;
    // The range starts at -1, the value for "none forced", to show that a number that is no kind
    // gives null as well.
    for (int kind = -1; kind <= 22; ++kind)
    {
        GfxDevice* device = CreateRealGfxDevice(kind, false);
        EXPECT_EQ(kind == kGfxRendererNull, device != nullptr) << "kind " << kind;
        if (device != nullptr)
        {
            EXPECT_EQ(kGfxRendererNull, device->GetRenderer());
            // DestroyGfxDevice takes no argument and works on the current device, so the new one
            // has to be made current first.
            SetGfxDevice(device);
            DestroyGfxDevice();
        }
    }
}
}
