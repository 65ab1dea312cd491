/*
 * Checks how the graphics device and the sample budget consult the installed VR device, using a
 * fake whose answers the tests switch between calls. The fixture owns the fake; tests install it
 * directly through SetIVRDevice or through a callback that runs while the graphics device is
 * created. What they install is process-wide, so TearDown undoes it before the fake is destroyed
 * with the fixture.
 */
#include "Runtime/GfxDevice/VRDevice.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestFixtures/IdleVRDevice.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A headset that answers as told and records the operations it runs.
class FakeVRDevice : public IdleVRDevice
{
public:
    bool IsActive() override { return present; }
    bool RendersEyeBuffers() override { return rendersEyeBuffers; }
    bool ReadsTimerQueriesWithoutWaiting() override { return readsQueriesWithoutWaiting; }
    // The bases 100, 200 and 300 differ so that a result shows which of the three events ran as
    // well as the value it got.
    intptr_t RenderEventA(int value) override { return Record("A", value, 100); }
    intptr_t RenderEventB(int value) override { return Record("B", value, 200); }
    intptr_t RenderEventC(int value) override { return Record("C", value, 300); }

    // What IsActive answers; clearing it leaves the other two answers as they were.
    bool present = true;
    bool rendersEyeBuffers = true;
    bool readsQueriesWithoutWaiting = true;
    std::vector<std::string> events;

private:
    // Notes the event as name plus value and returns base plus value: B with 2 appends "B2" and
    // returns 202.
    intptr_t Record(const char* name, int value, intptr_t base)
    {
        events.push_back(std::string(name) + std::to_string(value));
        return base + value;
    }
};

// The creation callback takes no argument, so it finds the running test's fake through this
// pointer.
FakeVRDevice* gFake = nullptr;
void RegisterFakeVRDevice()
{
    SetIVRDevice(gFake);
}

class VRDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gFake = &m_Fake;
        static const char* const kArguments[] = {"player", "-batchmode"};
        SetupArgv(2, kArguments);
        ParseGfxDeviceCommandLine();
    }
    void TearDown() override
    {
        // A callback left registered would run again when a later test creates its device.
        GlobalCallbacks::Get().beforeGfxDeviceCreate.Unregister(&RegisterFakeVRDevice);
        SetIVRDevice(nullptr);
        DestroyGfxDevice();
        ForceGfxDeviceRenderer(-1);
        gFake = nullptr;
    }
    FakeVRDevice m_Fake;
    GraphicsCapsRestorer m_Caps;
};

TEST_F(VRDeviceTest, ADeviceRegisteredBeforeTheGraphicsDeviceIsThereOnceItIsMade)
{
    GlobalCallbacks::Get().beforeGfxDeviceCreate.Register(&RegisterFakeVRDevice);
    ForceGfxDeviceRenderer(kGfxRendererNull);
    ASSERT_EQ(nullptr, GetIVRDevice());
    ASSERT_NE(nullptr, InitializeGfxDevice(0));
    EXPECT_EQ(&m_Fake, GetIVRDevice());
}

TEST_F(VRDeviceTest, EyeBuffersRenderedByTheVRDeviceLeaveTheBackBufferWithoutSamples)
{
    RecordingGfxDevice device("glcore45");
    EXPECT_EQ(4, ReduceSampleCountToFitBudget(64, 64, 4, 4, 4, 4));
    SetIVRDevice(&m_Fake);
    EXPECT_EQ(0, ReduceSampleCountToFitBudget(64, 64, 4, 4, 4, 4));
    m_Fake.rendersEyeBuffers = false;
    EXPECT_EQ(4, ReduceSampleCountToFitBudget(64, 64, 4, 4, 4, 4));
    m_Fake.rendersEyeBuffers = true;
    // An absent headset counts for nothing, though it still claims to render the eye buffers.
    m_Fake.present = false;
    EXPECT_EQ(4, ReduceSampleCountToFitBudget(64, 64, 4, 4, 4, 4));
}

TEST_F(VRDeviceTest, TheDeviceForwardsTheRenderEventsOnlyToAPresentVRDevice)
{
    RecordingGfxDevice device;
    EXPECT_EQ(0, device.VRDeviceRenderEventA(1));
    SetIVRDevice(&m_Fake);
    EXPECT_EQ(101, device.VRDeviceRenderEventA(1));
    EXPECT_EQ(202, device.VRDeviceRenderEventB(2));
    EXPECT_EQ(303, device.VRDeviceRenderEventC(3));
    // The call with 5 answers 0 and leaves no "B5" in the events, so it did not reach the fake.
    m_Fake.present = false;
    EXPECT_EQ(0, device.VRDeviceRenderEventB(5));
    EXPECT_EQ((std::vector<std::string>{"A1", "B2", "C3"}), m_Fake.events);
}

TEST_F(VRDeviceTest, TimerQueriesAreReadWithoutWaitingOnlyForAPresentHeadsetThatAsks)
{
    RecordingGfxDevice device;
    EXPECT_FALSE(device.ReadsTimerQueriesWithoutWaiting());
    SetIVRDevice(&m_Fake);
    EXPECT_TRUE(device.ReadsTimerQueriesWithoutWaiting());
    m_Fake.readsQueriesWithoutWaiting = false;
    EXPECT_FALSE(device.ReadsTimerQueriesWithoutWaiting());
    // Set back to true first, so that the last false answer can come only from the absent headset.
    m_Fake.readsQueriesWithoutWaiting = true;
    m_Fake.present = false;
    EXPECT_FALSE(device.ReadsTimerQueriesWithoutWaiting());
}
}
