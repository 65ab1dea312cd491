/*
 * Tests HidDevice against a fake device node whose report descriptor is assembled from byte
 * pieces. The fixture's Open registers the node and opens a device on it. Most tests then feed
 * hand-written reports to ParseReport and check the axes and button events, while one queues
 * reports on the node and drains them through ReadReports. Log output is captured, so the tests
 * can also tell which failures are reported and which stay quiet.
 */
#include "PlatformDependent/Win/Input/HidDevice.h"

#include "External/Win32/TestFixtures/FakeHidDevice.h"
#include "PlatformDependent/Win/Input/JoystickState.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const std::u16string kPath = u"\\\\?\\hid#vid_1234&pid_0010#pad";

// Report descriptor pieces.
std::vector<uint8_t> Collection(uint8_t page, uint8_t usage, std::vector<uint8_t> items)
{
    std::vector<uint8_t> bytes = { 0x05, page, 0x09, usage, 0xA1, 0x01 };
    bytes.reserve(bytes.size() + items.size() + 1);
    bytes.insert(bytes.end(), items.begin(), items.end());
    bytes.push_back(0xC0);
    return bytes;
}

// The count is both the last button usage and the number of one-bit fields, so 32 buttons fill
// four report bytes.
std::vector<uint8_t> Buttons(uint8_t count)
{
    return { 0x05, 0x09, 0x19, 0x01, 0x29, count, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, count, 0x81, 0x02 };
}

// One 8-bit value field of the usage with a one-byte logical range.
std::vector<uint8_t> Value8(uint8_t page, uint8_t usage, int8_t minimum, int8_t maximum)
{
    return { 0x05, page, 0x09, usage, 0x15, static_cast<uint8_t>(minimum), 0x25, static_cast<uint8_t>(maximum), 0x75, 0x08,
             0x95, 0x01, 0x81, 0x02 };
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

class HidDeviceTest : public LogCapture
{
protected:
    void TearDown() override
    {
        // The fixture holds the sole reference, so this closes the device before its node is
        // removed. Tests that release it themselves reset the pointer to null.
        if (m_Device != nullptr)
            m_Device->Release();
        RemoveHidDeviceNode(kPath, false);
        LogCapture::TearDown();
    }

    // A device of the descriptor, opened; null when it did not open.
    HidDevice* Open(const std::vector<uint8_t>& descriptor, DWORD openError = ERROR_SUCCESS)
    {
        m_Node = std::make_shared<FakeHidDevice>(descriptor, u"Test Pad");
        m_Node->openError = openError;
        AddHidDeviceNode(kPath, m_Node, false);
        // m_Device is set even when opening fails and null is returned. A test that calls Open
        // again must release the old device first, or the pointer to it is lost.
        m_Device = new HidDevice(0);
        m_Device->AddReference();
        return m_Device->Open(kPath, 0) ? m_Device : nullptr;
    }

    // Usable only while the device is open, because Close drops the state and leaves a null
    // pointer.
    float* Axes() { return m_Device->GetJoystickState()->axes; }

    std::shared_ptr<FakeHidDevice> m_Node;
    HidDevice* m_Device = nullptr;
};

// Rz lands on axis 3 although its usage is the sixth, since the absent Rx and Ry leave no gap. The
// hat follows on axes 4 and 5.
TEST_F(HidDeviceTest, AGamePadMapsItsAxesInUsageOrderAndItsHatAfterThem)
{
    ASSERT_NE(Open(GamePadDescriptor()), nullptr);
    EXPECT_EQ(m_Device->GetProductName(), "Test Pad");
    // The leading byte is the report ID. Z at 128 gives (256 - 255) / 255 = 0.0039, and Rz at 64
    // gives (128 - 255) / 255 = -0.498.
    const std::vector<uint8_t> report = { 0x00, 0x00, 0x00, 0, 255, 128, 64, 2 };
    ASSERT_TRUE(m_Device->ParseReport(report.data(), 8));
    EXPECT_FLOAT_EQ(Axes()[0], -1.0f);                  // X
    EXPECT_FLOAT_EQ(Axes()[1], 1.0f);                   // Y
    EXPECT_NEAR(Axes()[2], 0.0039f, 0.0001f);           // Z
    EXPECT_NEAR(Axes()[3], -0.498f, 0.001f);            // Rz
    EXPECT_FLOAT_EQ(Axes()[4], 1.0f);                   // hat 2: right
    EXPECT_FLOAT_EQ(Axes()[5], 0.0f);

    // The hat's null value clears its axes once, when it changes.
    const std::vector<uint8_t> centred = { 0x00, 0x00, 0x00, 0, 255, 128, 64, 0x0F };
    ASSERT_TRUE(m_Device->ParseReport(centred.data(), 8));
    EXPECT_FLOAT_EQ(Axes()[4], 0.0f);
    EXPECT_FLOAT_EQ(Axes()[5], 0.0f);
    // A marker value: the second centred report brings no hat change, so ParseReport must leave it
    // alone.
    Axes()[4] = 0.5f;
    ASSERT_TRUE(m_Device->ParseReport(centred.data(), 8));
    EXPECT_FLOAT_EQ(Axes()[4], 0.5f);
}

// Each value differs from the one before, and the first from the initial -1, so every report
// rewrites both axes.
TEST_F(HidDeviceTest, HatValuesPointTheirEightWays)
{
    ASSERT_NE(Open(GamePadDescriptor()), nullptr);
    const float d = 0.70710677f;
    const float expected[8][2] = { { 0, 1 }, { d, d }, { 1, 0 }, { d, -d }, { 0, -1 }, { -d, -d }, { -1, 0 }, { -d, d } };
    for (uint8_t value = 0; value < 8; ++value)
    {
        const std::vector<uint8_t> report = { 0, 0, 0, 0, 0, 0, 0, value };
        ASSERT_TRUE(m_Device->ParseReport(report.data(), 8));
        EXPECT_FLOAT_EQ(Axes()[4], expected[value][0]) << int(value);
        EXPECT_FLOAT_EQ(Axes()[5], expected[value][1]) << int(value);
    }
}

TEST_F(HidDeviceTest, ButtonChangesBecomeEventsAndBeyondTwentyButtonsToo)
{
    ASSERT_NE(Open(Collection(1, 5, Buttons(32))), nullptr);
    JoystickState& state = *m_Device->GetJoystickState();
    // The top bit of the fourth data byte is button 24 + 7 = 31, beyond the minimum of 20 that the
    // arrays always have.
    const std::vector<uint8_t> pressed = { 0, 0x01, 0x00, 0x00, 0x80 };     // buttons 0 and 31
    ASSERT_TRUE(m_Device->ParseReport(pressed.data(), 5));
    ASSERT_EQ(state.buttonEvents.size(), 2u);
    EXPECT_EQ(state.buttonEvents[0].button, 0);
    EXPECT_TRUE(state.buttonEvents[0].down);
    EXPECT_EQ(state.buttonEvents[1].button, 31);
    ASSERT_TRUE(m_Device->ParseReport(pressed.data(), 5));
    EXPECT_EQ(state.buttonEvents.size(), 2u);                              // no change, no event
    // Button 31 stays down, so the release of button 0 is the one new event.
    const std::vector<uint8_t> released = { 0, 0x00, 0x00, 0x00, 0x80 };
    ASSERT_TRUE(m_Device->ParseReport(released.data(), 5));
    ASSERT_EQ(state.buttonEvents.size(), 3u);
    EXPECT_EQ(state.buttonEvents[2].button, 0);
    EXPECT_FALSE(state.buttonEvents[2].down);
    EXPECT_EQ(state.GetButtonKey(0), 350);                                  // "joystick 1 button 0"
    EXPECT_EQ(state.GetButtonKey(19), 369);
}

TEST_F(HidDeviceTest, AxesScaleFromTheirLogicalRange)
{
    // The signed 8-bit cases span -127..127: 0x81 reads as -127 and gives (0 - 254) / 254 = -1,
    // while 0 gives (254 - 254) / 254 = 0.
    const struct
    {
        std::vector<uint8_t> field;     // one X field
        std::vector<uint8_t> values;    // report data
        float expected;
    } cases[] = {
        // A 16-bit range declared with the maximum as a signed -1 reads as 0..65535.
        { { 0x05, 0x01, 0x09, 0x30, 0x15, 0x00, 0x26, 0xFF, 0xFF, 0x75, 0x10, 0x95, 0x01, 0x81, 0x02 }, { 0xFF, 0xFF }, 1.0f },
        { { 0x05, 0x01, 0x09, 0x30, 0x15, 0x00, 0x26, 0xFF, 0xFF, 0x75, 0x10, 0x95, 0x01, 0x81, 0x02 }, { 0x00, 0x00 }, -1.0f },
        // Signed ranges scale from their minimum.
        { { 0x05, 0x01, 0x09, 0x30, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02 }, { 0x81 }, -1.0f },
        { { 0x05, 0x01, 0x09, 0x30, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02 }, { 0x7F }, 1.0f },
        { { 0x05, 0x01, 0x09, 0x30, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02 }, { 0x00 }, 0.0f },
        { { 0x05, 0x01, 0x09, 0x30, 0x16, 0x00, 0x80, 0x26, 0xFF, 0x7F, 0x75, 0x10, 0x95, 0x01, 0x81, 0x02 }, { 0x00, 0x80 }, -1.0f },
        // A control without a range reports 0.
        { { 0x05, 0x01, 0x09, 0x30, 0x15, 0x05, 0x25, 0x05, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02 }, { 0x09 }, 0.0f },
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(Open(Collection(1, 4, c.field)), nullptr);
        std::vector<uint8_t> report = { 0 };
        report.insert(report.end(), c.values.begin(), c.values.end());
        ASSERT_TRUE(m_Device->ParseReport(report.data(), static_cast<ULONG>(report.size())));
        EXPECT_FLOAT_EQ(Axes()[0], c.expected);
        // Guards the case whose limits are both 5, where dividing by the range would not give a
        // finite number.
        EXPECT_TRUE(std::isfinite(Axes()[0]));
        // Each case needs a fresh device, and Open would overwrite this pointer.
        m_Device->Release();
        m_Device = nullptr;
    }
}

TEST_F(HidDeviceTest, EachControlIsClassifiedByItsOwnUsagePage)
{
    // A simulation device with X and Y, a rudder, a throttle, three sliders and a hat of 4 positions.
    const std::vector<uint8_t> descriptor = Collection(2, 0x01, Join({
        Value8(1, 0x30, 0, 100), Value8(1, 0x31, 0, 100),
        Value8(2, 0xBA, 0, 100), Value8(2, 0xBB, 0, 100),
        Value8(1, 0x36, 0, 100), Value8(1, 0x37, 0, 100),
        Value8(1, 0x39, 0, 3),
    }));
    ASSERT_NE(Open(descriptor), nullptr);
    // The last two values make a wrongly accepted control visible: the dial would put 1 on axis 5,
    // and the hat a diagonal 0.707.
    const std::vector<uint8_t> report = { 0, 0, 100, 50, 0, 100, 100, 1 };
    ASSERT_TRUE(m_Device->ParseReport(report.data(), 8));
    EXPECT_FLOAT_EQ(Axes()[0], -1.0f);     // X
    EXPECT_FLOAT_EQ(Axes()[1], 1.0f);      // Y
    // 50 of 0..100 is the middle: (100 - 100) / 100 = 0. The rudder sorts with index 2, directly
    // after Y.
    EXPECT_FLOAT_EQ(Axes()[2], 0.0f);      // rudder
    EXPECT_FLOAT_EQ(Axes()[3], -1.0f);     // throttle, the first slider
    EXPECT_FLOAT_EQ(Axes()[4], 1.0f);      // slider; the dial is a third slider and is left out
    EXPECT_FLOAT_EQ(Axes()[5], 0.0f);      // the 4-position hat is left out
}

TEST_F(HidDeviceTest, ReportsAreReadUntilNoneIsWaitingAndAGoneDeviceCloses)
{
    ASSERT_NE(Open(GamePadDescriptor()), nullptr);
    // The read started by Open is still under way, which is not an error.
    EXPECT_TRUE(m_Device->ReadReports());                   // nothing yet
    m_Node->QueueReport({ 0, 0x01, 0, 0, 0, 0, 0, 0x0F });
    m_Node->QueueReport({ 0, 0x00, 0 });                    // wrong length: not parsed
    m_Node->QueueReport({ 0, 0x00, 0, 255, 0, 0, 0, 0x0F });
    // One call drains the queue. The press and the release both survive because events accumulate,
    // while the axis shows the last report.
    EXPECT_TRUE(m_Device->ReadReports());
    JoystickState* state = m_Device->GetJoystickState();
    ASSERT_EQ(state->buttonEvents.size(), 2u);              // pressed, released
    EXPECT_FLOAT_EQ(state->axes[0], 1.0f);

    m_Node->QueueGone();
    EXPECT_FALSE(m_Device->ReadReports());
    EXPECT_FALSE(m_Device->IsOpen());
    ASSERT_FALSE(s_Callbacks.empty());
    // The name is still in the message although the device was closed before the warning was
    // written.
    EXPECT_EQ(s_Callbacks.back().message, "Joystick disconnected (\"Test Pad\").");
    EXPECT_EQ(s_Callbacks.back().type, LogType_Warning);
    EXPECT_TRUE(m_Device->ReadReports());                   // a closed device reads nothing
    EXPECT_EQ(m_Node->opens, 0);
}

// Access denied and unsuitable usages must log nothing, whereas another open error must log
// exactly one message.
TEST_F(HidDeviceTest, DevicesThatAreNotJoysticksOrNotOursAreSkippedQuietly)
{
    EXPECT_EQ(Open(GamePadDescriptor(), ERROR_ACCESS_DENIED), nullptr);
    m_Device->Release();
    m_Device = nullptr;
    EXPECT_EQ(Open(Collection(1, 2, Buttons(3))), nullptr);            // a mouse
    m_Device->Release();
    m_Device = nullptr;
    EXPECT_EQ(Open(Collection(1, 0x80, Buttons(3))), nullptr);         // system control
    EXPECT_TRUE(s_Callbacks.empty());
    EXPECT_EQ(m_Node->opens, 0);

    m_Device->Release();
    m_Device = nullptr;
    EXPECT_EQ(Open(GamePadDescriptor(), ERROR_DEVICE_NOT_CONNECTED), nullptr);
    ASSERT_EQ(s_Callbacks.size(), 1u);
    // 48f is ERROR_DEVICE_NOT_CONNECTED (1167) in hexadecimal. Only the beginning is compared, as
    // the rest is the system's error text.
    EXPECT_EQ(s_Callbacks[0].message.find("<RI.Hid> Failed to create device file:\r\n 48f "), 0u) << s_Callbacks[0].message;
}

TEST_F(HidDeviceTest, InactiveDevicesForgetTheirButtonsAndHats)
{
    ASSERT_NE(Open(GamePadDescriptor()), nullptr);
    const std::vector<uint8_t> pressed = { 0, 0x01, 0, 0, 0, 0, 0, 0x02 };
    ASSERT_TRUE(m_Device->ParseReport(pressed.data(), 8));
    // Drops the first press, so that the count below covers the second report alone. Without the
    // reset, that identical report would add no event.
    m_Device->GetJoystickState()->buttonEvents.clear();
    EXPECT_TRUE(m_Device->ResetState(false));
    // The same report is a change again: the press and the hat are reported anew.
    ASSERT_TRUE(m_Device->ParseReport(pressed.data(), 8));
    EXPECT_EQ(m_Device->GetJoystickState()->buttonEvents.size(), 1u);
}
} // namespace
