/*
 * Installs a fixed two-monitor table in the window layer and checks that GetD3D12Displays gives
 * back the same names and edges. The install and remove helpers stand outside the unnamed
 * namespace because D3D12TestMonitors.h declares them.
 */
#include "External/D3D12/D3D12Displays.h"
#include "External/D3D12/TestFixtures/D3D12TestMonitors.h"
#include "External/Win32/Monitors.h"

#include <gtest/gtest.h>

std::vector<D3D12Display> InstallD3D12TestMonitors()
{
    const std::vector<MonitorRecord> monitors = {
        {"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {}, {1920, 1080, 60, 32}, true},
        {"\\\\.\\DISPLAY2", {1920, -200, 3200, 824}, {}, {1280, 1024, 60, 32}, false},
    };
    SetMonitorTable(&monitors);
    // The second monitor starts above the first: 3200 - 1920 = 1280 wide and 824 - (-200) = 1024
    // high, as in its mode.
    return {{"\\\\.\\DISPLAY1", 0, 0, 1920, 1080}, {"\\\\.\\DISPLAY2", 1920, -200, 3200, 824}};
}

void RemoveD3D12TestMonitors()
{
    SetMonitorTable(nullptr);
}

namespace
{
TEST(D3D12Displays, AreTheWindowLayersMonitorsInItsOrder)
{
    const std::vector<D3D12Display> expected = InstallD3D12TestMonitors();
    const std::vector<D3D12Display> displays = GetD3D12Displays();
    // Removed before the assertions, since a failed ASSERT_EQ leaves the test at once.
    RemoveD3D12TestMonitors();
    ASSERT_EQ(expected.size(), displays.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].deviceName, displays[i].deviceName);
        EXPECT_EQ(expected[i].left, displays[i].left);
        EXPECT_EQ(expected[i].top, displays[i].top);
        EXPECT_EQ(expected[i].right, displays[i].right);
        EXPECT_EQ(expected[i].bottom, displays[i].bottom);
    }
    // Without SDL's video and without a table there are none.
    EXPECT_TRUE(GetD3D12Displays().empty());
}
}
