/*
 * Checks the mouse records and their size retry, the registration of a target, the device list
 * with a fake HID device, and the SDL event translator that makes WM_INPUT messages. Registrations
 * and HID nodes are shared by the whole process, so the tests take away what they add; the checks
 * that expect no raw input before registering rely on that.
 */
#include "External/Win32/RawInputDevices.h"

#include "External/Win32/TestFixtures/FakeHidDevice.h"
#include "External/Win32/Win32Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const UINT kFailed = static_cast<UINT>(-1);

TEST(RawInputDevicesTest, MouseRecordsAreReadWithTheSizeRetry)
{
    // The negative values show that the sign survives storage, also in the unsigned button field.
    HRAWINPUT input = MakeRawMouseInput(5, -3, RI_MOUSE_WHEEL, -120);
    UINT size = 0;
    EXPECT_EQ(GetRawInputData(input, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)), 0u);
    EXPECT_EQ(size, sizeof(RAWINPUT));
    // Eight bytes cannot hold the record, so the call must fail and still report the full size for
    // the retry.
    uint8_t small[8] = {};
    size = sizeof(small);
    EXPECT_EQ(GetRawInputData(input, RID_INPUT, small, &size, sizeof(RAWINPUTHEADER)), kFailed);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, sizeof(RAWINPUT));

    RAWINPUT record = {};
    size = sizeof(record);
    ASSERT_EQ(GetRawInputData(input, RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER)), sizeof(RAWINPUT));
    EXPECT_EQ(record.header.dwType, static_cast<DWORD>(RIM_TYPEMOUSE));
    EXPECT_EQ(record.data.mouse.usFlags, MOUSE_MOVE_RELATIVE);
    EXPECT_EQ(record.data.mouse.lLastX, 5);
    EXPECT_EQ(record.data.mouse.lLastY, -3);
    EXPECT_EQ(record.data.mouse.usButtonFlags, RI_MOUSE_WHEEL);
    EXPECT_EQ(static_cast<int16_t>(record.data.mouse.usButtonData), -120);

    // Records are kept for a while, then their handles go stale.
    for (int i = 0; i < 1024; ++i)
        MakeRawMouseInput(0, 0, 0, 0);
    // The 1024 new records have written each slot of the ring once more, so the slot of this
    // handle now holds a later serial.
    size = sizeof(record);
    EXPECT_EQ(GetRawInputData(input, RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER)), kFailed);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(RawInputDevicesTest, TheRegisteredMouseTargetReceivesRawInput)
{
    // The value is compared but not used as a window, so any number other than 0 will do.
    HWND window = reinterpret_cast<HWND>(0x1234);
    // Nothing is registered yet, so the answer is null although the event has a window.
    EXPECT_EQ(GetRawMouseTarget(window), nullptr);
    RAWINPUTDEVICE mouse = { 1, 2, RIDEV_INPUTSINK, window };
    // The entry size must match exactly, and 13 is not the size of the structure.
    EXPECT_FALSE(RegisterRawInputDevices(&mouse, 1, 12u + 1u));
    ASSERT_TRUE(RegisterRawInputDevices(&mouse, 1, sizeof(mouse)));
    // The registration names a target, so the window of the event, 0x99, does not count.
    EXPECT_EQ(GetRawMouseTarget(reinterpret_cast<HWND>(0x99)), window);
    mouse.dwFlags = RIDEV_REMOVE;
    ASSERT_TRUE(RegisterRawInputDevices(&mouse, 1, sizeof(mouse)));
    EXPECT_EQ(GetRawMouseTarget(window), nullptr);
}

TEST(RawInputDevicesTest, HidDevicesAreListedWithTheirUsagesAndNames)
{
    const std::u16string path = u"\\\\?\\hid#vid_1234&pid_0003#listed";
    AddHidDeviceNode(path, std::make_shared<FakeHidDevice>(GamePadDescriptor(), u"Listed"), false);
    UINT count = 0;
    ASSERT_EQ(GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)), 0u);
    // The mouse and the keyboard are listed without any hardware, so the fake device makes at
    // least three. Real HID devices of the machine may add more, which is why the test does not
    // expect an exact count.
    ASSERT_GE(count, 3u);
    std::vector<RAWINPUTDEVICELIST> list(1);
    // Room for one entry is too little, and the failed call must replace the 1 with the full
    // count.
    UINT shortCount = 1;
    EXPECT_EQ(GetRawInputDeviceList(list.data(), &shortCount, sizeof(RAWINPUTDEVICELIST)), kFailed);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(shortCount, count);
    list.resize(count);
    ASSERT_EQ(GetRawInputDeviceList(list.data(), &count, sizeof(RAWINPUTDEVICELIST)), count);
    EXPECT_EQ(list[0].dwType, static_cast<DWORD>(RIM_TYPEMOUSE));
    EXPECT_EQ(list[1].dwType, static_cast<DWORD>(RIM_TYPEKEYBOARD));

    bool found = false;
    for (const RAWINPUTDEVICELIST& device : list)
    {
        if (device.dwType != RIM_TYPEHID)
            continue;
        WCHAR name[1024] = {};
        UINT length = 4;
        EXPECT_EQ(GetRawInputDeviceInfoW(device.hDevice, RIDI_DEVICENAME, name, &length), kFailed);
        length = 1024;
        ASSERT_NE(GetRawInputDeviceInfoW(device.hDevice, RIDI_DEVICENAME, name, &length), kFailed);
        // Real devices of the machine are passed over, since the usages are known for the fake
        // one.
        if (std::u16string(name) != path)
            continue;
        found = true;
        RID_DEVICE_INFO info = {};
        UINT size = sizeof(info);
        ASSERT_EQ(GetRawInputDeviceInfoW(device.hDevice, RIDI_DEVICEINFO, &info, &size), sizeof(info));
        EXPECT_EQ(info.dwType, static_cast<DWORD>(RIM_TYPEHID));
        // Usage 5 on usage page 1 is a game pad, which the fake device's report descriptor
        // declares.
        EXPECT_EQ(info.hid.usUsagePage, 1);
        EXPECT_EQ(info.hid.usUsage, 5);
    }
    EXPECT_TRUE(found);
    RemoveHidDeviceNode(path, false);
}
} // namespace

#include "External/Win32/SDLEvents.h"
#include "External/Win32/TestFixtures/RecordingWindow.h"

namespace
{
class RawInputPumpTest : public RecordingWindowTest
{
};

// The lParam of WM_INPUT carries the record handle, so the record is read with the call a window
// procedure would use.
RAWMOUSE MouseOf(const TranslatedMessage& message)
{
    RAWINPUT record = {};
    UINT size = sizeof(record);
    EXPECT_EQ(GetRawInputData(reinterpret_cast<HRAWINPUT>(message.lParam), RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER)),
              sizeof(RAWINPUT));
    return record.data.mouse;
}

TEST_F(RawInputPumpTest, RelativeMotionAndWheelsBecomeRawRecordsOnceTheMouseIsRegistered)
{
    HWND window = Make();
    SDLEventTranslator translator;
    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 10;
    motion.motion.xrel = 4;
    motion.motion.yrel = -2;
    // Before the registration the motion gives one message, the ordinary one.
    EXPECT_EQ(translator.Translate(motion, window).size(), 1u);

    RAWINPUTDEVICE mouse = { 1, 2, RIDEV_INPUTSINK, window };
    ASSERT_TRUE(RegisterRawInputDevices(&mouse, 1, sizeof(mouse)));
    std::vector<TranslatedMessage> messages = translator.Translate(motion, window);
    // The raw message comes after the ordinary one, at index 1.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].message, static_cast<UINT>(WM_INPUT));
    EXPECT_EQ(messages[1].window, window);
    EXPECT_EQ(MouseOf(messages[1]).lLastX, 4);
    EXPECT_EQ(MouseOf(messages[1]).lLastY, -2);

    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.x = -1;
    messages = translator.Translate(wheel, window);
    // Both wheel axes move, so two ordinary messages are followed by two raw ones. One wheel step
    // counts 120: 2 steps give 240 and -1 gives -120.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(MouseOf(messages[2]).usButtonFlags, RI_MOUSE_WHEEL);
    EXPECT_EQ(static_cast<int16_t>(MouseOf(messages[2]).usButtonData), 240);
    EXPECT_EQ(MouseOf(messages[3]).usButtonFlags, RI_MOUSE_HWHEEL);
    EXPECT_EQ(static_cast<int16_t>(MouseOf(messages[3]).usButtonData), -120);

    // The registration would outlive this test and its window.
    mouse.dwFlags = RIDEV_REMOVE;
    RegisterRawInputDevices(&mouse, 1, sizeof(mouse));
}
} // namespace
