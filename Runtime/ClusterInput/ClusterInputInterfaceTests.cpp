// Inputs reading devices of a loopback device server through the frame update, as the player
// loop runs it.

#include "Runtime/ClusterInput/ClusterInputInterface.h"

#include "External/VRPN/vrpn_LoopbackServer.h"
#include "Runtime/ClusterInput/ClusterInputModule.h"
#include "Runtime/ClusterInput/TestFixtures/ClusterInputManagerFixture.h"
#include "Runtime/Misc/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
// A renderer with a fixed role: only the master answer and the node index depend on it, and it is
// never disconnected.
class FakeClusterRenderer : public IClusterRenderer
{
public:
    explicit FakeClusterRenderer(bool master) : m_Master(master) {}
    void InitializeFromCommandLine() override {}
    void Synchronize() override {}
    bool IsMasterOfCluster() override { return m_Master; }
    bool IsDisconnected() override { return false; }
    void DestroyNode() override {}
    int  GetNodeIndex() override { return m_Master ? -1 : 1; }
    void SetNodeIndex(int) override {}

private:
    bool m_Master;
};

class ClusterInputDevicesTest : public ClusterInputManagerFixture
{
protected:
    void SetUp() override
    {
        ClusterInputManagerFixture::SetUp();
        ASSERT_TRUE(server.IsOpen());
        // From here on the frame update reads through the fixture's own devices.
        SetClusterInputInterface(&devices);
    }
    void TearDown() override
    {
        // The devices belong to the fixture and the renderers are locals of the tests, so the
        // global pointers are cleared before the base fixture is taken down.
        SetClusterInputInterface(nullptr);
        SetIClusterRenderer(nullptr);
        ClusterInputManagerFixture::TearDown();
    }

    // The inputs live in a vector: take references only once all are added.
    void Add(const char* name, const char* device, int index, int type)
    {
        EXPECT_TRUE(manager->AddInput(name, device, server.GetAddress().c_str(), index, type));
    }
    // Dereferences without a check, so the input must have been added before.
    ClusterInput& In(const char* name) { return *manager->FindInput(name); }

    // Runs frames (the server answering between them) until the condition holds; the bound is
    // generous, the datagrams go over loopback.
    bool FramesUntil(const std::function<bool()>& condition)
    {
        // With a sleep of 1 ms per round, the wait lasts at least ten seconds before it gives up.
        for (int i = 0; i < 10000; ++i)
        {
            server.mainloop();
            ClusterInputFrameUpdate();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The key is the kind name followed by the device name, as in axisJoy. The record appears only
    // once a frame has read an input of that device, so this must follow Add.
    bool Connected(const char* key)
    {
        return FramesUntil([&] { return devices.IsConnected(key); });
    }

    // Members are destroyed in reverse order, so the remotes in devices go before the server they
    // talk to.
    vrpn_LoopbackServer server;
    ClusterInputInterface devices;
};
}

TEST_F(ClusterInputDevicesTest, AxesOfOneDeviceShareItsRemoteAndKeepChannelsNotReported)
{
    Add("X", "Joy", 0, kAxis);
    Add("Y", "Joy", 1, kAxis);
    Add("Last", "Joy", 31, kAxis);
    // Index 35 lies past the 32 channels a record keeps.
    Add("Beyond", "Joy", 35, kAxis);
    ClusterInput& first = In("X");
    ClusterInput& second = In("Y");
    ClusterInput& last = In("Last");
    ClusterInput& beyond = In("Beyond");
    ASSERT_TRUE(Connected("axisJoy"));
    EXPECT_EQ(devices.GetDeviceCount(), 1u);
    EXPECT_EQ(first.m_DeviceKey, "axisJoy");

    // Eight channels more than a record holds, with the values 0.1, 0.2 and so on up to 4.0.
    std::vector<double> forty(40);
    for (int i = 0; i < 40; ++i)
        forty[i] = 0.1 * (i + 1);
    server.ReportAnalog("Joy", forty);
    // One handler call copies the whole report, so once channel 31 has changed the lower channels
    // have their values too.
    ASSERT_TRUE(FramesUntil([&] { return last.m_AxisValue != 0.0f; }));
    EXPECT_EQ(first.m_AxisValue, float(0.1));
    EXPECT_EQ(second.m_AxisValue, float(0.2));
    // Channel 31 carries the 32nd value; the same double product is cast to float here as in the
    // handler, so an exact comparison holds.
    EXPECT_EQ(last.m_AxisValue, float(0.1 * 32));
    EXPECT_EQ(beyond.m_AxisValue, 0.0f);

    // Only channels 0 to 2 are in this report, so channel 31 must still hold the value from the
    // first one.
    server.ReportAnalog("Joy", {-1.0, -2.0, -3.0});
    ASSERT_TRUE(FramesUntil([&] { return first.m_AxisValue == -1.0f; }));
    EXPECT_EQ(second.m_AxisValue, -2.0f);
    EXPECT_EQ(last.m_AxisValue, float(0.1 * 32));
}

// The kind name is part of the key, so buttonPad and axisPad are separate records although both
// name the device Pad.
TEST_F(ClusterInputDevicesTest, AButtonAndAnAxisOfOneNameOpenTwoDevices)
{
    Add("Fire", "Pad", 3, kButton);
    Add("Stick", "Pad", 0, kAxis);
    ClusterInput& button = In("Fire");
    ASSERT_TRUE(Connected("buttonPad"));
    ASSERT_TRUE(Connected("axisPad"));
    EXPECT_EQ(devices.GetDeviceCount(), 2u);
    EXPECT_EQ(server.GetSubscriberCount("Pad"), 1);     // both remotes share the server's connection

    // State 2 shows that any nonzero state counts as pressed.
    server.ReportButton("Pad", 3, 2);
    ASSERT_TRUE(FramesUntil([&] { return button.m_ButtonState; }));
    // Button 40 is outside the record and must change nothing; the release of button 3 after it
    // gives the test something to wait for.
    server.ReportButton("Pad", 40, 1);
    server.ReportButton("Pad", 3, 0);
    ASSERT_TRUE(FramesUntil([&] { return !button.m_ButtonState; }));
}

TEST_F(ClusterInputDevicesTest, TrackerSensorsOutsideTheDeviceChangeNothing)
{
    Add("Head", "Rig", 5, kTracker);
    ClusterInput& head = In("Head");
    ASSERT_TRUE(Connected("trackerRig"));
    // Before any report the record's sensor is all zero.
    EXPECT_EQ(head.m_TrackerRotation.w, 0.0f);

    // Values that differ from the real report, so they would show in the checks below if sensor 40
    // reached sensor 5.
    const double far[3] = {7, 7, 7};
    const double rotationFar[4] = {1, 0, 0, 0};
    server.ReportTracker("Rig", 40, far, rotationFar);
    const double position[3] = {0.1, -2.5, 1e-8};
    const double rotation[4] = {0, 0.6, 0, 0.8};
    server.ReportTracker("Rig", 5, position, rotation);
    // The w of sensor 5 is 0 until its report brings 0.8, which makes it the sign of arrival.
    ASSERT_TRUE(FramesUntil([&] { return head.m_TrackerRotation.w != 0.0f; }));
    EXPECT_EQ(head.m_TrackerPosition.x, float(0.1));
    EXPECT_EQ(head.m_TrackerPosition.y, -2.5f);
    EXPECT_EQ(head.m_TrackerPosition.z, float(1e-8));
    EXPECT_EQ(head.m_TrackerRotation.y, float(0.6));
    EXPECT_EQ(head.m_TrackerRotation.w, float(0.8));
}

TEST_F(ClusterInputDevicesTest, InputsWithoutServerOrOfScriptsOpenNoDevice)
{
    // Calls the manager directly, because the helper Add passes the server's address.
    ASSERT_TRUE(manager->AddInput("Nowhere", "Joy", "", 0, kAxis));
    Add("Custom", "Joy", 0, kCustom);
    ClusterInput& custom = In("Custom");
    custom.m_AxisValue = 0.75f;
    // Several frames, so that a device opened late or a script's value overwritten later would
    // show as well.
    for (int i = 0; i < 5; ++i)
        ClusterInputFrameUpdate();
    EXPECT_EQ(devices.GetDeviceCount(), 0u);
    EXPECT_EQ(custom.m_AxisValue, 0.75f);
    EXPECT_EQ(manager->FindInput("Nowhere")->m_AxisValue, 0.0f);
    EXPECT_FALSE(devices.IsConnected("axisJoy"));
}

// The rebuild flag shows whether an input was visited at all: the slave's frame leaves it set,
// while the master's single frame clears it and opens the device.
TEST_F(ClusterInputDevicesTest, OnlyTheMasterReadsDevices)
{
    Add("X", "Joy", 0, kAxis);
    ClusterInput& axis = In("X");
    FakeClusterRenderer slave(false);
    SetIClusterRenderer(&slave);
    ClusterInputFrameUpdate();
    EXPECT_EQ(devices.GetDeviceCount(), 0u);
    EXPECT_TRUE(axis.m_RebuildKey);

    FakeClusterRenderer master(true);
    SetIClusterRenderer(&master);
    ClusterInputFrameUpdate();
    EXPECT_EQ(devices.GetDeviceCount(), 1u);
    EXPECT_FALSE(axis.m_RebuildKey);
}

// Without an interface ReadDevices returns before it touches an input, so the key stays unbuilt
// and the flag is still set for a later frame that has devices.
TEST_F(ClusterInputDevicesTest, WithoutTheDevicesInputsAreLeftAlone)
{
    Add("X", "Joy", 0, kAxis);
    ClusterInput& axis = In("X");
    SetClusterInputInterface(nullptr);
    ClusterInputFrameUpdate();
    EXPECT_TRUE(axis.m_RebuildKey);
    EXPECT_TRUE(axis.m_DeviceKey.empty());
}
