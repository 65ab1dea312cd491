/*
 * Drives a RawInput object over fake HID devices and checks what reaches the input manager and the
 * log. The fixture adds two pads and one keyboard before Initialize, so the pads become joysticks
 * 1 and 2. Tests then send device changes, queue reports or pass raw mouse records, and call
 * Update to deliver them. Expected messages are read from the callback list, which is emptied
 * after set-up.
 */
#include "PlatformDependent/Win/Input/RawInput.h"

#include "External/Win32/RawInputDevices.h"
#include "External/Win32/TestFixtures/FakeHidDevice.h"
#include "PlatformDependent/Win/Input/JoystickState.h"
#include "PlatformDependent/Win/Input/TestFixtures/InputLayerTestSupport.h"
#include "PlatformDependent/Win/Input/VirtualKeyTable.h"

namespace
{
const std::u16string kFirstPad = u"\\\\?\\HID#VID_1234&PID_0020#first";
const std::u16string kSecondPad = u"\\\\?\\HID#VID_1234&PID_0020#second";
const std::u16string kLatePad = u"\\\\?\\HID#VID_1234&PID_0020#late";

class RawInputTest : public InputLayerTest
{
protected:
    void SetUp() override
    {
        InputLayerTest::SetUp();
        InitializeVirtualKeyTable();
        for (const std::u16string& path : { kFirstPad, kSecondPad })
        {
            // The fixture shares each fake with its device node, so a test can queue reports on a
            // pad that the input object has already opened.
            m_Pads.push_back(std::make_shared<FakeHidDevice>(GamePadDescriptor(), u"Pad"));
            AddHidDeviceNode(path, m_Pads.back(), false);
        }
        // A device that is no joystick (a keyboard's collection) is left alone.
        AddHidDeviceNode(u"\\\\?\\hid#keyboard", std::make_shared<FakeHidDevice>(std::vector<uint8_t>{ 0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0 }, u"Keys"), false);
        ASSERT_TRUE(input.Initialize(window));
        input.SetActive(true);
        // Drops what initialization logged, so that message counts in the tests start at zero.
        s_Callbacks.clear();
    }
    void TearDown() override
    {
        // The controllers are released while their nodes still exist; only then are the nodes
        // removed.
        input.Shutdown();
        for (const std::u16string& path : { kFirstPad, kSecondPad, kLatePad, std::u16string(u"\\\\?\\hid#keyboard") })
            RemoveHidDeviceNode(path, false);
        InputLayerTest::TearDown();
    }

    std::vector<TolvaStr> Names()
    {
        std::vector<TolvaStr> names;
        input.GetJoystickNames(names);
        return names;
    }

    RawInput input{ 96.0f };
    std::vector<std::shared_ptr<FakeHidDevice>> m_Pads;
};

TEST_F(RawInputTest, PadsKeepTheirJoystickNumberAcrossAReconnection)
{
    EXPECT_EQ(Names(), (std::vector<TolvaStr>{ "Pad", "Pad" }));
    // Listing the devices opened the pad once; it was not opened a second time by activation.
    EXPECT_EQ(m_Pads[0]->opens, 1);

    // The path differs from the one listed in its prefix and its letter case, yet must find the
    // first pad. Its name turns empty while the second pad stays in place.
    input.DeviceChange(u"\\??\\hid#vid_1234&pid_0020#FIRST", false);
    EXPECT_EQ(Names(), (std::vector<TolvaStr>{ "", "Pad" }));
    ASSERT_EQ(s_Callbacks.size(), 1u);
    EXPECT_EQ(s_Callbacks[0].message, "Joystick disconnected (\"Pad\").");
    input.DeviceChange(kFirstPad, false);                  // already closed: nothing
    input.DeviceChange(u"\\\\?\\hid#unknown", false);
    EXPECT_EQ(s_Callbacks.size(), 1u);

    // The same path comes back as joystick 1 and is logged as reconnected, not as a new
    // connection.
    input.DeviceChange(kFirstPad, true);
    EXPECT_EQ(Names(), (std::vector<TolvaStr>{ "Pad", "Pad" }));
    ASSERT_EQ(s_Callbacks.size(), 2u);
    EXPECT_EQ(s_Callbacks[1].message, "Joystick reconnected (\"Pad\").");

    // A path not seen before takes the next free number, 3, after both existing pads.
    AddHidDeviceNode(kLatePad, std::make_shared<FakeHidDevice>(GamePadDescriptor(), u"Late"), false);
    input.DeviceChange(kLatePad, true);
    EXPECT_EQ(Names(), (std::vector<TolvaStr>{ "Pad", "Pad", "Late" }));
    ASSERT_EQ(s_Callbacks.size(), 3u);
    EXPECT_EQ(s_Callbacks[2].message, "Joystick connected (\"Late\").");
    EXPECT_EQ(s_Callbacks[2].type, LogType_Log);
}

TEST_F(RawInputTest, JoystickReportsReachTheInputManagerAtTheNextUpdate)
{
    m_Pads[1]->QueueReport({ 0, 0x01, 0x00, 255, 0, 0, 0, 0x0F });
    ASSERT_TRUE(input.Update(false));
    EXPECT_TRUE(manager->GetKey(330));                      // "joystick button 0"
    EXPECT_TRUE(manager->GetKey(370));                      // "joystick 2 button 0"
    // Each joystick has 20 button keys, so 350 is button 0 of joystick 1, the pad that reported
    // nothing.
    EXPECT_FALSE(manager->GetKey(350));
    EXPECT_FLOAT_EQ(manager->GetJoystickPosition(2, 0), 1.0f);
    EXPECT_FLOAT_EQ(manager->GetJoystickPosition(2, 1), -1.0f);

    // Deactivation releases the buttons and zeroes the axes.
    input.SetActive(false);
    // GetKey also answers true for a key pressed during the frame, so the per-frame state has to
    // go before the release can be seen.
    manager->ClearPerFrameState();
    EXPECT_FALSE(manager->GetKey(370));
    EXPECT_FLOAT_EQ(manager->GetJoystickPosition(2, 0), 0.0f);
}

TEST_F(RawInputTest, AFrameWhoseDevicePollFailsIsDeliveredByTheNextUpdate)
{
    input.ProcessKeyMessage(window, WM_KEYDOWN, 'A', 0);
    // The pad fails in the same frame as the key press. That Update returns false and holds the
    // press back, and the next one delivers it, so the key is not lost.
    m_Pads[0]->QueueGone();
    EXPECT_FALSE(input.Update(false));
    EXPECT_FALSE(manager->GetKey(97));
    EXPECT_TRUE(input.Update(false));
    EXPECT_TRUE(manager->GetKey(97));
    // The failed read alone was enough to close the pad: no removal message was sent, and its name
    // is empty.
    EXPECT_EQ(Names(), (std::vector<TolvaStr>{ "", "Pad" }));
}

TEST_F(RawInputTest, RawMouseMotionAndWheelStepsAreSummedPerFrame)
{
    EXPECT_EQ(GetRawMouseTarget(nullptr), window);
    for (int i = 0; i < 10; ++i)
        input.ProcessRawInput(window, WM_INPUT, RIM_INPUT, reinterpret_cast<LPARAM>(MakeRawMouseInput(3, 4, RI_MOUSE_WHEEL, 120)));
    input.ProcessRawInput(window, WM_INPUT, RIM_INPUT, reinterpret_cast<LPARAM>(MakeRawMouseInput(0, 0, RI_MOUSE_HWHEEL, -240)));
    ASSERT_TRUE(input.Update(false));
    // Ten records of (3, 4) sum to (30, 40), which the update halves and flips in y to give (15,
    // -20).
    EXPECT_EQ(manager->GetMouseDelta(), Vector2f(15.0f, -20.0f));
    // Ten notches of 120 count as ten steps, while the single horizontal record of -240 counts as
    // one step to the left.
    EXPECT_EQ(manager->GetMouseScrollDelta(), Vector2f(-1.0f, 10.0f));

    // A stale record is reported and dropped.
    input.ProcessRawInput(window, WM_INPUT, RIM_INPUT, 0);
    ASSERT_EQ(s_Callbacks.size(), 1u);
    EXPECT_EQ(s_Callbacks[0].message.find("<RI> Failed to get input data:\r\n"), 0u);
}
} // namespace
