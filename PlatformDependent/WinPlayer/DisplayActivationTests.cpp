/*
 * Activates displays on a made-up desktop of three monitors and compares the display entries, the
 * main window's position and the outputs requested from a recording device. The fixture installs
 * the monitor table, the device and the screen manager as process-wide state and takes them away
 * again after each test. Display numbers run from left to right while outputs keep the order of
 * the table, so the same monitor can have a different number in each.
 */
#include "PlatformDependent/WinPlayer/DisplayActivation.h"

#include "External/Win32/Monitors.h"
#include "External/Win32/TestFixtures/RecordingWindow.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/WinPlayer/ScreenManagerWin.h"
#include "PlatformDependent/WinPlayer/TestFixtures/MemoryPreferences.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A device that records which outputs it was asked to render to, activating all but output 2.
class OutputDevice : public GfxNullDevice
{
public:
    bool ActivateDisplayOutput(int outputIndex) override
    {
        // Recorded before the answer, so refused outputs appear in the list too.
        m_Outputs.push_back(outputIndex);
        return outputIndex != 2;
    }
    std::vector<int> m_Outputs;
};

// Three monitors side by side (the primary in the middle) and the player's screen manager on a
// window of the first.
class DisplayActivationTest : public RecordingWindowTest
{
protected:
    void SetUp() override
    {
        RecordingWindowTest::SetUp();
        static const char* const kArguments[] = { "player" };
        SetupArgv(1, kArguments);
        const MonitorMode mode = { 1920, 1080, 60, 32 };
        const std::vector<MonitorRecord> monitors = {
            { "\\\\.\\DISPLAY1", { 0, 0, 1920, 1080 }, { mode }, mode, true },
            { "\\\\.\\DISPLAY2", { -1920, 0, 0, 1080 }, { mode }, mode, false },
            { "\\\\.\\DISPLAY3", { 1920, 0, 3840, 1080 }, { mode }, mode, false } };
        SetMonitorTable(&monitors);
        // Reads the table set just above, so the order of the two calls matters. Display 0 becomes
        // the monitor at -1920, display 1 the primary at 0 and display 2 the one at 1920.
        EnumerateDisplays();
        // Spans all three monitors, from -1920 to 3840, which is 5760 pixels.
        SetVirtualScreenRect({ -1920, 0, 3840, 1080 });
        SetGfxDevice(&m_Device);
        m_Window = Make(WS_OVERLAPPEDWINDOW, nullptr, 640, 480);
        SetScreenManager(new ScreenManagerWin(m_Preferences, nullptr));
        GetScreenManagerWinPtr()->AttachWindow(m_Window);
    }
    void TearDown() override
    {
        DestroyScreenManager();
        SetGfxDevice(nullptr);
        SetMonitorTable(nullptr);
        // Run again after the table is dropped, so that later tests do not see these three
        // monitors.
        EnumerateDisplays();
        RecordingWindowTest::TearDown();
    }

    // SetGfxDevice receives its address, so TearDown unsets it before this member is destroyed.
    OutputDevice m_Device;
    MemoryPreferences m_Preferences;
    HWND m_Window = nullptr;
};
}

TEST_F(DisplayActivationTest, AFurtherDisplayTakesTheLimitedSizeAndTheDevicesAnswer)
{
    ASSERT_EQ(3, GetDisplayCount());
    // The width is cut to min(5000, 1920) = 1920, while 720 is below the native 1080 and stays.
    ASSERT_TRUE(ActivateDisplay(1, 5000, 720, 75));
    const DisplayInfo* display = GetDisplayInfo(1);
    EXPECT_EQ(1920, display->renderingWidth) << "limited to the native width";
    EXPECT_EQ(720, display->renderingHeight);
    EXPECT_EQ(75, display->refreshRate);
    EXPECT_TRUE(IsDisplayActive(1));
    EXPECT_TRUE(GetScreenManager().IsMultiDisplayWindow());
    // Outputs keep the system's order: display 1 (the primary monitor) is output 0.
    EXPECT_EQ(std::vector<int>({ 0 }), m_Device.m_Outputs);
    // The main window sits on display 0 (the leftmost monitor), at the rendering size of display 0.
    RECT rect = {};
    GetWindowRect(m_Window, &rect);
    EXPECT_EQ(-1920, rect.left);
    EXPECT_EQ(1920, GetScreenManager().GetWidth());

    // Output 2 is the one the device refuses, yet the call succeeds: its result says that the
    // request was carried out, not that the display is active.
    ASSERT_TRUE(ActivateDisplay(2, 0, 0, 60));
    EXPECT_EQ(1920, GetDisplayInfo(2)->renderingWidth) << "no size keeps the current one";
    EXPECT_EQ(std::vector<int>({ 0, 2 }), m_Device.m_Outputs);
    EXPECT_FALSE(IsDisplayActive(2)) << "the device did not activate the output";
}

TEST_F(DisplayActivationTest, DisplayZeroIsTheMainWindowAndUnknownDisplaysFail)
{
    // Display 0 returns before the size is used or the device is asked, which is why no output is
    // recorded.
    ASSERT_TRUE(ActivateDisplay(0, 800, 600, 60));
    EXPECT_EQ(m_Window, GetDisplayInfo(0)->window);
    EXPECT_TRUE(m_Device.m_Outputs.empty());
    // Valid indices are 0 to 2, so 3 and -1 lie just outside on either side.
    EXPECT_FALSE(ActivateDisplay(3, 800, 600, 60));
    EXPECT_FALSE(ActivateDisplay(-1, 800, 600, 60));
}

TEST_F(DisplayActivationTest, TheScreenManagerListsTheDisplaysThatCamerasCanAimAt)
{
    const ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(3, screen.GetDisplayCount());
    EXPECT_TRUE(screen.IsDisplayActive(0));
    EXPECT_TRUE(screen.IsDisplayActive(1)) << "the primary monitor shows from the start";
    EXPECT_FALSE(screen.IsDisplayActive(2));
    ASSERT_TRUE(ActivateDisplay(2, 0, 0, 60));
    EXPECT_FALSE(screen.IsDisplayActive(2)) << "the device did not take its output";
    EXPECT_FALSE(screen.IsDisplayActive(3));
    // Display 1 was active already; activating it again applies the new size, which fits the
    // native one and is taken unchanged.
    ASSERT_TRUE(ActivateDisplay(1, 1280, 720, 60));
    // No display has a size of -1, so the values read below must have been written by the query.
    int width = -1, height = -1;
    ASSERT_TRUE(screen.GetDisplaySize(1, width, height));
    EXPECT_EQ(1280, width);
    EXPECT_EQ(720, height);
    ASSERT_TRUE(screen.GetDisplaySize(0, width, height));
    EXPECT_EQ(screen.GetWidth(), width) << "display 0 is the main window's screen";
    EXPECT_EQ(screen.GetHeight(), height);
    // Set back so that the failed query can be seen to leave the width untouched.
    width = height = -1;
    EXPECT_FALSE(screen.GetDisplaySize(3, width, height));
    EXPECT_EQ(-1, width);
}
