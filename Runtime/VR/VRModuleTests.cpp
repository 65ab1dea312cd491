/*
 * Checks which device the module picks, creates, swaps and destroys, judging by the published
 * device, the player loop's hook slots and the captured log. The tests call the module's functions
 * directly instead of firing engine callbacks, and VRFrameStart stands for the start of a frame.
 * Split and stereo serve as the working devices. The module's state is global, so the fixture
 * clears the device, graphics device and command line after each test.
 */
#include "Runtime/VR/VRModule.h"

#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Misc/TestFixtures/LoadedManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/VR/VRDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class VRModuleTest : public LogCapture
{
protected:
    // The VR device goes first, while the graphics device is still current, because
    // DestroyVRDevice calls FinishRendering on it. The recording devices are freed later, with the
    // fixture's members, when none is current any more.
    void TearDown() override
    {
        DestroyVRDevice();
        SetGfxDevice(nullptr);
        SetupArgv(0, nullptr);
        LogCapture::TearDown();
    }
    // The player's command line: the program, then the arguments.
    void SetArguments(std::vector<const char*> arguments)
    {
        // Kept in a member so that the array handed to SetupArgv outlives this call; TearDown
        // resets the command line before the vector is freed.
        m_Arguments = std::move(arguments);
        m_Arguments.insert(m_Arguments.begin(), "TolvaPlayer");
        SetupArgv(int(m_Arguments.size()), m_Arguments.data());
    }
    // A graphics device of the capabilities profile, current until the next or the test's end.
    RecordingGfxDevice& UseGfxDevice(const char* profile)
    {
        // Earlier devices are kept as well, so a test can move from "null" to "glcore45" and a
        // reference to the first stays valid.
        m_GfxDevices.push_back(std::make_unique<RecordingGfxDevice>(profile));
        SetGfxDevice(m_GfxDevices.back().get());
        return *m_GfxDevices.back();
    }
    static size_t WarningsContaining(const char* text)
    {
        size_t count = 0;
        for (const Callback& callback : s_Callbacks)
            if (callback.type == LogType_Warning && callback.message.find(text) != TolvaStr::npos)
                ++count;
        return count;
    }
    static bool DeviceHooksInstalled()
    {
        return gPlayerLoopCallbacks.VRFixedStep != nullptr && gPlayerLoopCallbacks.VRAfterLateUpdateA != nullptr &&
               gPlayerLoopCallbacks.VRAfterLateUpdateB != nullptr && gPlayerLoopCallbacks.VREndOfFrame != nullptr;
    }
    // Not the opposite of DeviceHooksInstalled: with three of the four slots set, that one is
    // false and this one true. Checking both catches a slot that was missed when installing or
    // when clearing.
    static bool AnyDeviceHookInstalled()
    {
        return gPlayerLoopCallbacks.VRFixedStep != nullptr || gPlayerLoopCallbacks.VRAfterLateUpdateA != nullptr ||
               gPlayerLoopCallbacks.VRAfterLateUpdateB != nullptr || gPlayerLoopCallbacks.VREndOfFrame != nullptr;
    }

    LoadedManager<PlayerSettings> m_Settings{ManagerContext::kPlayerSettings};
    std::vector<const char*> m_Arguments;
    std::vector<std::unique_ptr<RecordingGfxDevice>> m_GfxDevices;
};

struct RequestCase
{
    bool vrSupported;
    bool stereoscopic3D;
    std::vector<const char*> arguments;
    int expected;
};

// The rows show that the name's case does not matter, that the first value after -vrmode counts
// ("Stereo", "split" gives stereo), that an unknown or absent value gives none even with VR
// supported, and that the stereoscopic setting beats -vrmode.
TEST_F(VRModuleTest, RequestedTypeFollowsSettingsAndCommandLine)
{
    const RequestCase cases[] = {
        {false, false, {}, kVRDeviceNone},
        {true, false, {}, kVRDeviceOculus},
        {false, false, {"-vrmode", "SPLIT"}, kVRDeviceSplit},
        {false, false, {"-vrmode", "Stereo", "split"}, kVRDeviceStereo},
        {true, false, {"-vrmode", "morpheus"}, kVRDeviceMorpheus},
        {true, false, {"-vrmode", "hololens"}, kVRDeviceHoloLens},
        {true, false, {"-vrmode", "none"}, kVRDeviceNone},
        {true, false, {"-vrmode", "headset"}, kVRDeviceNone},
        {true, false, {"-vrmode"}, kVRDeviceNone},
        {false, true, {"-vrmode", "split"}, kVRDeviceStereo},
    };
    for (const RequestCase& c : cases)
    {
        m_Settings->virtualRealitySupported = c.vrSupported;
        m_Settings->m_Stereoscopic3D = c.stereoscopic3D;
        SetArguments(c.arguments);
        // c refers into the array, so the pointer difference is the row's index.
        EXPECT_EQ(c.expected, GetRequestedVRDeviceType()) << "case " << (&c - cases);
    }
}

// requested and made differ for a type the enum knows but MakeDevice has no class for.
struct CreateCase
{
    VRDeviceType requested;
    VRDeviceType made;
    const char* createdLine; // null: none expected
};

TEST_F(VRModuleTest, CreatesTheDeviceOfTheTypeOrTheNullDevice)
{
    const CreateCase cases[] = {
        {kVRDeviceNone, kVRDeviceNone, nullptr},
        {kVRDeviceStereo, kVRDeviceStereo, "[VRDevice] Successfully created device stereo."},
        {kVRDeviceSplit, kVRDeviceSplit, "[VRDevice] Successfully created device split."},
        {kVRDeviceMorpheus, kVRDeviceNone, nullptr},
        {kVRDeviceHoloLens, kVRDeviceNone, nullptr},
    };
    for (const CreateCase& c : cases)
    {
        // Without this, the line printed for an earlier row would be counted again.
        s_Console.clear();
        // Each call replaces the device of the row before, so going from split to Morpheus also
        // checks that the old hooks are removed.
        CreateVRDevice(c.requested);
        ASSERT_NE(nullptr, GetVRDevice());
        EXPECT_EQ(static_cast<IVRDevice*>(GetVRDevice()), GetIVRDevice());
        EXPECT_EQ(c.made, GetVRDevice()->GetDeviceType()) << GetVRDeviceFamilyName(c.requested);
        EXPECT_EQ(c.createdLine != nullptr ? 1u : 0u, ConsoleLinesContaining("Successfully created")) << GetVRDeviceFamilyName(c.requested);
        if (c.createdLine != nullptr)
        {
            EXPECT_EQ(1u, ConsoleLinesContaining(c.createdLine));
        }
        EXPECT_EQ(c.made != kVRDeviceNone, DeviceHooksInstalled());
        EXPECT_EQ(c.made != kVRDeviceNone, AnyDeviceHookInstalled());
    }
    // A type without a class falls back quietly; an error is logged when a device exists but fails
    // to initialise.
    EXPECT_TRUE(Errors().empty());
}

// The null device is published, so GetIVRDevice can be used without a null check, yet it must not
// count as VR running.
TEST_F(VRModuleTest, TheNullDeviceIsNeverActive)
{
    CreateVRDevice(kVRDeviceMorpheus);
    EXPECT_FALSE(IsVRDeviceActive());
    EXPECT_FALSE(GetIVRDevice()->KeepsRunningInBackground());
    CreateVRDevice(kVRDeviceSplit);
    EXPECT_TRUE(IsVRDeviceActive());
    EXPECT_TRUE(GetIVRDevice()->KeepsRunningInBackground());
}

TEST_F(VRModuleTest, DestroyingDrainsTheRenderThreadAndUnpublishes)
{
    // The "null" profile is enough: destroying asks whether a graphics device exists, not which
    // renderer it has.
    RecordingGfxDevice& device = UseGfxDevice("null");
    CreateVRDevice(kVRDeviceSplit);
    DestroyVRDevice();
    // Exactly one, because CreateVRDevice found no earlier device to destroy and so did not drain
    // the render thread itself.
    EXPECT_EQ(1u, device.CallsNamed("FinishRendering").size());
    EXPECT_EQ(nullptr, GetIVRDevice());
    EXPECT_EQ(nullptr, GetVRDevice());
    EXPECT_FALSE(AnyDeviceHookInstalled());
}

TEST_F(VRModuleTest, RequestsWithoutVRSupportOnlyWarn)
{
    // With a real renderer profile the switch could go ahead, so the missing VR support is what
    // stops it.
    UseGfxDevice("glcore45");
    m_Settings->virtualRealitySupported = false;
    CreateVRDevice(kVRDeviceNone);
    RequestVRDevice(kVRDeviceSplit, false);
    VRFrameStart();
    EXPECT_EQ(kVRDeviceNone, GetVRDevice()->GetDeviceType());
    EXPECT_EQ(1u, WarningsContaining("Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings."));
}

// switches tells whether a new device is expected, which includes one of the same type made again
// by force.
struct SwitchCase
{
    int requested;
    bool force;
    bool switches;
};

TEST_F(VRModuleTest, ASwitchHappensAtTheNextFrameStart)
{
    UseGfxDevice("glcore45");
    m_Settings->virtualRealitySupported = true;
    const SwitchCase cases[] = {
        {kVRDeviceStereo, false, true},
        {kVRDeviceSplit, false, false},   // already running
        {kVRDeviceSplit, true, true},     // recreated
        {kVRDeviceTypeCount, true, false}, // out of range
        {-1, true, false},
        {kVRDeviceMorpheus, false, true}, // no such device here: the null device
    };
    for (const SwitchCase& c : cases)
    {
        // Every row starts from a fresh split device; its creation line is then cleared so that
        // switched() sees just what the request causes.
        CreateVRDevice(kVRDeviceSplit);
        s_Console.clear();
        // A new device has another type or says it was made: a freed device's memory may hold
        // the next one, so the pointers tell nothing.
        auto switched = [&] {
            return GetVRDevice()->GetDeviceType() != kVRDeviceSplit || ConsoleLinesContaining("Successfully created") != 0;
        };
        // A rejected request sets no flag, so the frame start below leaves the device as it is.
        RequestVRDevice(c.requested, c.force);
        EXPECT_FALSE(switched()) << "case " << (&c - cases) << ": switched before the frame";
        VRFrameStart();
        EXPECT_EQ(c.switches, switched()) << "case " << (&c - cases);
        if (c.switches)
        {
            const int made = c.requested == kVRDeviceMorpheus ? kVRDeviceNone : c.requested;
            EXPECT_EQ(made, GetVRDevice()->GetDeviceType()) << "case " << (&c - cases);
            // CreateVRDevice does not start a device, so this shows that the switch did.
            EXPECT_TRUE(GetVRDevice()->IsStarted());
        }
        // Uses up a request that might still be pending, so that none carries over into the next
        // row.
        VRFrameStart();
    }
}

// One request is made and must outlast three blocked frame starts: no graphics device, the null
// renderer and a paused player. It is not repeated, so the final switch proves that it was kept.
TEST_F(VRModuleTest, ASwitchWaitsForGraphicsAndForTheEndOfAPause)
{
    m_Settings->virtualRealitySupported = true;
    CreateVRDevice(kVRDeviceSplit);
    RequestVRDevice(kVRDeviceStereo, false);
    VRFrameStart();
    EXPECT_EQ(kVRDeviceSplit, GetVRDevice()->GetDeviceType()) << "no graphics device";

    UseGfxDevice("null");
    VRFrameStart();
    EXPECT_EQ(kVRDeviceSplit, GetVRDevice()->GetDeviceType()) << "the null renderer";

    UseGfxDevice("glcore45");
    LoadedManager<BuildSettings> build{ManagerContext::kBuildSettings};
    // Asserted because the check below means nothing unless the player really is paused.
    ASSERT_EQ(kPlayerPaused, SetPlayerPause(kPlayerPaused, false));
    VRFrameStart();
    EXPECT_EQ(kVRDeviceSplit, GetVRDevice()->GetDeviceType()) << "paused";
    ASSERT_EQ(kPlayerRunning, SetPlayerPause(kPlayerRunning, false));
    VRFrameStart();
    EXPECT_EQ(kVRDeviceStereo, GetVRDevice()->GetDeviceType());
}
}
