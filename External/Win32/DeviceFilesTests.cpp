/*
 * Tests device files, HID queries, device notices and the hidraw scan. The fixture puts a fake
 * game pad into the device list under kPath, and its tests reach it by opening that path, queueing
 * reports on the fake and reading them through the handle. The notices test records what a window
 * receives while devices are added and removed. The last test uses no fixture: it builds a
 * temporary folder tree in the shape of sysfs and points the scan at it.
 */
#include "External/Win32/DeviceFiles.h"

#include "External/Win32/DeviceNotifications.h"
#include "External/Win32/Hid.h"
#include "External/Win32/TestFixtures/FakeHidDevice.h"
#include "External/Win32/TestFixtures/RecordingWindow.h"
#include "External/Win32/Win32Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
const std::u16string kPath = u"\\\\?\\hid#vid_1234&pid_0001#test";

class DeviceFilesTest : public RecordingWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so it surrounds the device's time
        // in the list.
        RecordingWindowTest::SetUp();
        m_Device = std::make_shared<FakeHidDevice>(GamePadDescriptor(), u"Test Pad");
        // The last argument is false because no notice is wanted here; the notices test passes
        // true where it expects one.
        AddHidDeviceNode(kPath, m_Device, false);
    }
    void TearDown() override
    {
        RemoveHidDeviceNode(kPath, false);
        RecordingWindowTest::TearDown();
    }

    // The path of every device notice, read while the message is handled.
    inline static std::vector<std::pair<WPARAM, std::u16string>> s_Notices;
    // Static, because a plain function pointer is installed as the answer. The name is copied into
    // a string, since the record behind lParam is freed once the broadcast returns.
    static LRESULT RecordNotice(HWND, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_DEVICECHANGE)
            s_Notices.push_back({ wParam, reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam)->dbcc_name });
        return 0;
    }

    std::shared_ptr<FakeHidDevice> m_Device;
};

TEST_F(DeviceFilesTest, PathsMatchWithoutCaseAndWithTheObjectManagerPrefix)
{
    // Differs from kPath in its prefix and in letter case, and must still find the same node.
    EXPECT_EQ(FindHidDeviceNode(u"\\??\\HID#VID_1234&PID_0001#TEST"), m_Device);
    EXPECT_EQ(FindHidDeviceNode(u"\\\\?\\hid#other"), nullptr);
    const HANDLE missing = CreateFileW(u"\\\\?\\hid#other", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(missing, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(DeviceFilesTest, AnOpenErrorOfTheDeviceIsTheCallsError)
{
    // The fake returns this from Open, and CreateFileW must pass it on unchanged.
    m_Device->openError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(CreateFileW(kPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(DeviceFilesTest, AnOverlappedReadWaitsUntilAReportArrivesAndEndsWhenTheDeviceGoes)
{
    const HANDLE file = CreateFileW(kPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The fake counts opens, which shows below that closing the handle closes the node.
    EXPECT_EQ(m_Device->opens, 1);
    uint8_t buffer[8] = {};
    OVERLAPPED overlapped = {};
    EXPECT_FALSE(ReadFile(file, buffer, sizeof(buffer), nullptr, &overlapped));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    DWORD bytes = 0;
    // The waiting read reports ERROR_IO_INCOMPLETE here, where ReadFile itself reported
    // ERROR_IO_PENDING.
    EXPECT_FALSE(GetOverlappedResult(file, &overlapped, &bytes, FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));

    m_Device->QueueReport({ 0, 1, 2, 3, 4, 5, 6, 7 });
    // The report lands in the buffer given to ReadFile earlier, as this call takes none.
    ASSERT_TRUE(GetOverlappedResult(file, &overlapped, &bytes, FALSE));
    EXPECT_EQ(bytes, 8u);
    EXPECT_EQ(buffer[7], 7);

    m_Device->QueueReport({ 0, 9, 0, 0, 0, 0, 0, 0 });
    // Allowed because the completed result ended the wait; a file refuses a new read while one is
    // pending. With a report already queued it succeeds at once.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &bytes, &overlapped));
    EXPECT_EQ(buffer[1], 9);

    m_Device->QueueGone();
    EXPECT_FALSE(ReadFile(file, buffer, sizeof(buffer), &bytes, &overlapped));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_TRUE(CloseHandle(file));
    // Deleting the device file closed the node, so the count is back at zero.
    EXPECT_EQ(m_Device->opens, 0);
    // The handle left the live set with the first close, so the second one finds nothing.
    EXPECT_FALSE(CloseHandle(file));
}

TEST_F(DeviceFilesTest, TheHidCallsDescribeTheOpenDevice)
{
    const HANDLE file = CreateFileW(kPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    PHIDP_PREPARSED_DATA data = nullptr;
    ASSERT_TRUE(HidD_GetPreparsedData(file, &data));
    HIDP_CAPS caps = {};
    ASSERT_EQ(HidP_GetCaps(data, &caps), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(caps.Usage, 5);
    EXPECT_EQ(HidP_MaxDataListLength(HidP_Input, data), 17u);
    HIDP_VALUE_CAPS values[8] = {};
    USHORT count = 8;
    ASSERT_EQ(HidP_GetValueCaps(HidP_Input, values, &count, data), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(count, 5);

    WCHAR name[256] = {};
    // The length is given in bytes, not in characters.
    ASSERT_TRUE(HidD_GetProductString(file, name, sizeof(name)));
    EXPECT_EQ(WideToUtf8String(name), "Test Pad");
    // Room for 5 units, which is 10 bytes: the name is cut to 4 characters and still gets its
    // terminator.
    WCHAR shortName[5] = {};
    ASSERT_TRUE(HidD_GetProductString(file, shortName, sizeof(shortName)));
    EXPECT_EQ(WideToUtf8String(shortName), "Test");
    EXPECT_TRUE(HidD_FreePreparsedData(data));
    CloseHandle(file);
}

TEST_F(DeviceFilesTest, ARegisteredWindowHearsOfArrivalsAndRemovals)
{
    s_Notices.clear();
    s_Answer = &RecordNotice;
    HWND window = Make();
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // The flag makes the registration match any class, so the filter's class can stay unset.
    HDEVNOTIFY notify = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
    ASSERT_NE(notify, nullptr);
    const std::u16string path = u"\\\\?\\hid#vid_1234&pid_0002#second";
    // Passing true announces the change, so this line and the removal after it each give one
    // notice.
    AddHidDeviceNode(path, std::make_shared<FakeHidDevice>(GamePadDescriptor(), u"Second"), true);
    RemoveHidDeviceNode(path, true);
    EXPECT_TRUE(UnregisterDeviceNotification(notify));
    // The count of 2 below proves that this removal reached no window. TearDown then removes the
    // same path once more.
    RemoveHidDeviceNode(kPath, true);           // nobody listens any more

    ASSERT_EQ(s_Notices.size(), 2u);
    EXPECT_EQ(s_Notices[0].first, static_cast<WPARAM>(DBT_DEVICEARRIVAL));
    EXPECT_EQ(s_Notices[0].second, path);
    EXPECT_EQ(s_Notices[1].first, static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE));
    EXPECT_EQ(s_Notices[1].second, path);
}
} // namespace

namespace
{
TEST(HidrawDevicesTest, SysfsDevicesBecomeNodesAndTheirReportsGainTheReportIdByte)
{
    // An array and not a literal, because mkdtemp writes the chosen name over the X characters.
    char folder[] = "/tmp/tolva_hidrawXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    std::filesystem::create_directories(root + "/class/hidraw3/device");
    std::filesystem::create_directories(root + "/dev");
    {
        const std::vector<uint8_t> descriptor = GamePadDescriptor();
        // The length is explicit because a descriptor can hold zero bytes. The stream is a
        // temporary and closes at the end of the statement, so the data is on disk before the
        // scan.
        std::ofstream(root + "/class/hidraw3/device/report_descriptor", std::ios::binary)
            .write(reinterpret_cast<const char*>(descriptor.data()), static_cast<std::streamsize>(descriptor.size()));
        // The expected path takes its numbers from HID_ID: 0000045E becomes vid_045e and 0000028E
        // becomes pid_028e. HID_NAME becomes the product name.
        std::ofstream(root + "/class/hidraw3/device/uevent") << "DRIVER=hid-generic\nHID_ID=0003:0000045E:0000028E\nHID_NAME=Some Pad\n";
        // An ordinary file of 7 bytes stands in for the device.
        std::ofstream(root + "/dev/hidraw3", std::ios::binary) << "\x01\x02\x03\x04\x05\x06\x07";
    }
    SetHidrawRoot(root + "/class", root + "/dev");
    RefreshHidrawDevices(false);
    const std::u16string path = u"\\\\?\\hid#vid_045e&pid_028e#hidraw3";
    std::shared_ptr<HidDeviceNode> node = FindHidDeviceNode(path);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(WideToUtf8String(node->GetProductName()), "Some Pad");
    EXPECT_EQ(node->GetReportDescriptor(), GamePadDescriptor());

    ASSERT_EQ(node->Open(), static_cast<DWORD>(ERROR_SUCCESS));
    std::vector<uint8_t> report;
    ASSERT_EQ(node->ReadReport(report), HidDeviceNode::kReadReport);
    // The 7 bytes come back as 8, with a zero for the report id in front.
    EXPECT_EQ(report, (std::vector<uint8_t>{ 0, 1, 2, 3, 4, 5, 6, 7 }));
    // The file has nothing left after its one report, and its end must read as a device that went
    // away.
    EXPECT_EQ(node->ReadReport(report), HidDeviceNode::kReadGone);
    node->Close();

    // Taking the folder away plays the unplugging, which the next scan must notice.
    std::filesystem::remove_all(root + "/class/hidraw3");
    RefreshHidrawDevices(false);
    EXPECT_EQ(FindHidDeviceNode(path), nullptr);
    // Point the scan at the system's folders again before the temporary tree is deleted.
    SetHidrawRoot("/sys/class/hidraw", "/dev");
    std::filesystem::remove_all(root);
}
} // namespace
