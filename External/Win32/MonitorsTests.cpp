/*
 * Checks the display-device, display-settings and monitor calls against a fixed table of two
 * monitors and against SDL's dummy and offscreen video drivers. The fixture installs the table
 * before its tests and takes it away after them, so the tests without the fixture see SDL's
 * displays instead. The primary monitor comes first in the table although it lies to the right of
 * the other one, so a mix-up of table order and desktop position shows.
 */
#include "External/Win32/Monitors.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Two monitors, the primary one on the right.
std::vector<MonitorRecord> TwoMonitors()
{
    // The bounds run from -1280 to 0, left of the primary monitor's origin. The 1280x1024 mode is
    // listed twice, with different rates and depths, so a test can tell by these which entry an
    // index gave.
    MonitorRecord left = { "\\\\.\\DISPLAY2", { -1280, 0, 0, 1024 },
                           { { 800, 600, 60, 32 }, { 1280, 1024, 60, 32 }, { 1280, 1024, 75, 16 } },
                           { 1280, 1024, 60, 32 }, false };
    MonitorRecord right = { "\\\\.\\DISPLAY1", { 0, 0, 1920, 1080 },
                            { { 1024, 768, 60, 32 }, { 1920, 1080, 60, 32 } }, { 1920, 1080, 60, 32 }, true };
    return { right, left };
}

class MonitorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::vector<MonitorRecord> monitors = TwoMonitors();
        // The local vector may end with SetUp because the installed table is a copy.
        SetMonitorTable(&monitors);
    }
    // Without this the SDL tests would read the table instead of SDL's displays.
    void TearDown() override { SetMonitorTable(nullptr); }
};

// Adds "name;" to the string behind data, or "name*;" for the primary monitor, and answers TRUE so
// that the enumeration goes on.
BOOL CollectMonitor(HMONITOR monitor, HDC, RECT* rect, LPARAM data)
{
    MONITORINFOEXA info = {};
    // The size of the extended record is what asks for szDevice too.
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetMonitorInfoA(monitor, &info));
    EXPECT_EQ(rect->left, info.rcMonitor.left);
    *reinterpret_cast<std::string*>(data) += std::string(info.szDevice) + (info.dwFlags & MONITORINFOF_PRIMARY ? "*" : "") + ";";
    return TRUE;
}
}

TEST_F(MonitorsTest, DevicesFollowTheSourceOrderAndEndPastTheLast)
{
    DISPLAY_DEVICEA device = {};
    device.cb = sizeof(device);
    ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 0, &device, 0));
    EXPECT_STREQ(device.DeviceName, "\\\\.\\DISPLAY1");
    EXPECT_EQ(device.StateFlags, DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE);
    ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 1, &device, 0));
    EXPECT_STREQ(device.DeviceName, "\\\\.\\DISPLAY2");
    EXPECT_EQ(device.StateFlags, DISPLAY_DEVICE_ATTACHED_TO_DESKTOP);
    // Two monitors have the indexes 0 and 1, so index 2 is where a caller's loop ends.
    EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 2, &device, 0));
}

TEST_F(MonitorsTest, SettingsListModesAndTheDesktopMode)
{
    DEVMODEA mode = {};
    // Index 2 is 1280x1024 at 75 Hz with 16 bits. Index 1 has the same size, so the depth and the
    // rate are what prove the right entry.
    ASSERT_TRUE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", 2, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1280u);
    EXPECT_EQ(mode.dmBitsPerPel, 16u);
    EXPECT_EQ(mode.dmDisplayFrequency, 75u);
    EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", 3, &mode));
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
    EXPECT_EQ(mode.dmPosition.x, 0);
    // The position comes from the corner of the monitor's bounds, here -1280.
    ASSERT_TRUE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", ENUM_REGISTRY_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPosition.x, -1280);
    EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY9", ENUM_CURRENT_SETTINGS, &mode));
}

TEST_F(MonitorsTest, TestingAModeAsksThePrimaryMonitorAndNothingIsChanged)
{
    struct Case { DWORD fields, width, height, bits, frequency; LONG result; };
    // Fields missing from dmFields are not compared, so the first row passes with a depth of 0.
    // The rate 1 in the second row matches the 60 Hz mode, while 75 in the third is a real rate
    // that the primary monitor lacks.
    const Case cases[] = {
        { DM_PELSWIDTH | DM_PELSHEIGHT, 1024, 768, 0, 0, DISP_CHANGE_SUCCESSFUL },
        { DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY, 1920, 1080, 32, 1, DISP_CHANGE_SUCCESSFUL },
        { DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY, 1920, 1080, 0, 75, DISP_CHANGE_BADMODE },
        { DM_PELSWIDTH | DM_PELSHEIGHT, 1280, 1024, 0, 0, DISP_CHANGE_BADMODE },   // only the other monitor has it
    };
    for (const Case& c : cases)
    {
        DEVMODEA mode = {};
        mode.dmFields = c.fields;
        mode.dmPelsWidth = c.width;
        mode.dmPelsHeight = c.height;
        mode.dmBitsPerPel = c.bits;
        mode.dmDisplayFrequency = c.frequency;
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_TEST), c.result) << c.width << "x" << c.height << " " << c.frequency;
        // The same mode without CDS_TEST is a request to change, which fails even for the modes
        // that passed the test.
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, 0), DISP_CHANGE_FAILED);
    }
}

TEST_F(MonitorsTest, MonitorsEnumerateWithTheirDeviceNames)
{
    std::string seen;
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&seen)));
    EXPECT_EQ(seen, "\\\\.\\DISPLAY1*;\\\\.\\DISPLAY2;");
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(3), &info));
    // The size must be that of one of the two records, and 7 fits neither.
    info.cbSize = 7;
    EXPECT_FALSE(GetMonitorInfoA(reinterpret_cast<HMONITOR>(1), &info));
}

TEST(MonitorsSDLTest, TheDummyDriverGivesOneDisplay)
{
    // SDL picks its driver when video starts, so the variable must be set before that.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const std::vector<MonitorRecord> monitors = GetMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[0].deviceName, "\\\\.\\DISPLAY1");
    EXPECT_GT(monitors[0].desktopMode.width, 0);
    EXPECT_EQ(monitors[0].bounds.right - monitors[0].bounds.left, monitors[0].desktopMode.width);
    DEVMODEA mode = {};
    EXPECT_TRUE(EnumDisplaySettingsA(nullptr, 0, &mode));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With no table installed and SDL video ended, no source is left.
    EXPECT_TRUE(GetMonitors().empty());
}

TEST(MonitorsSDLTest, TheOffscreenDriversDesktopModeCanBeTested)
{
    // The offscreen driver lists one mode of no size: the desktop mode stands for it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const std::vector<MonitorRecord> monitors = GetMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    ASSERT_FALSE(monitors[0].modes.empty());
    for (const MonitorMode& offered : monitors[0].modes)
        EXPECT_GT(offered.width, 0);
    DEVMODEA mode = {};
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    // The size is read from the driver, so the test holds whatever desktop size it reports.
    mode.dmPelsWidth = static_cast<DWORD>(monitors[0].desktopMode.width);
    mode.dmPelsHeight = static_cast<DWORD>(monitors[0].desktopMode.height);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(MonitorsTest, TestingAModeOfANamedDeviceAsksThatDevice)
{
    DEVMODEA mode = {};
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = 1280;
    mode.dmPelsHeight = 1024;
    // The primary monitor has no 1280x1024 mode, so success shows that the named device was asked.
    EXPECT_EQ(ChangeDisplaySettingsExA("\\\\.\\DISPLAY2", &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ChangeDisplaySettingsExA("\\\\.\\DISPLAY7", &mode, nullptr, CDS_TEST, nullptr), DISP_CHANGE_BADMODE);
}
