#include "PlatformDependent/Win/DisplayModes.h"

#include "External/Win32/Monitors.h"
#include "PlatformDependent/Win/Displays.h"

#include <gtest/gtest.h>

namespace
{
class DisplayModesTest : public ::testing::Test
{
protected:
    void Install(std::vector<MonitorMode> modes, MonitorMode desktop)
    {
        const std::vector<MonitorRecord> monitors = { { "\\\\.\\DISPLAY1", { 0, 0, desktop.width, desktop.height }, modes, desktop, true } };
        SetMonitorTable(&monitors);
        EnumerateDisplays();
        m_List.Refresh(-1, true, nullptr);
    }
    void TearDown() override
    {
        SetMonitorTable(nullptr);
        EnumerateDisplays();
    }
    std::vector<std::pair<int, int>> Sizes() const
    {
        std::vector<std::pair<int, int>> sizes;
        for (const DisplayMode& mode : m_List.GetModes())
            sizes.push_back({ mode.width, mode.height });
        return sizes;
    }
    DisplayModeList m_List;
};
}

TEST_F(DisplayModesTest, SmallAndLowDepthModesAreLeftOutAndTheListIsSorted)
{
    Install({ { 1280, 1024, 60, 32 }, { 511, 600, 60, 32 }, { 640, 383, 60, 32 }, { 512, 384, 60, 32 },
              { 768, 1024, 60, 32 }, { 1024, 768, 60, 8 }, { 800, 600, 60, 32 }, { 800, 600, 75, 16 }, { 800, 500, 60, 32 } },
            { 1280, 1024, 60, 32 });
    ASSERT_TRUE(m_List.IsValid());
    const std::vector<std::pair<int, int>> expected = { { 512, 384 }, { 800, 500 }, { 800, 600 }, { 1280, 1024 }, { 768, 1024 } };
    EXPECT_EQ(Sizes(), expected);
    EXPECT_EQ(m_List.GetModes()[2].formats.size(), 2u);
    EXPECT_EQ(m_List.GetDesktopWidth(), 1280);
    EXPECT_EQ(m_List.GetDesktopRefreshRate(), 60);
}

TEST_F(DisplayModesTest, TheDesktopModeIsTheLastResort)
{
    Install({ { 320, 240, 60, 32 } }, { 1920, 1080, 1, 32 });
    const std::vector<std::pair<int, int>> expected = { { 1920, 1080 } };
    EXPECT_EQ(Sizes(), expected);
    EXPECT_EQ(m_List.GetDesktopRefreshRate(), 0);       // 1 is the hardware default
}

TEST_F(DisplayModesTest, WithoutADeviceTheListStaysEmptyAndInvalid)
{
    const std::vector<MonitorRecord> monitors = { { "\\\\.\\DISPLAY1", { 0, 0, 800, 600 }, { { 800, 600, 60, 32 } }, { 800, 600, 60, 32 }, true } };
    SetMonitorTable(&monitors);
    EnumerateDisplays();
    m_List.Refresh(-1, false, nullptr);
    EXPECT_FALSE(m_List.IsValid());
    EXPECT_TRUE(m_List.GetModes().empty());
    m_List.Refresh(-1, true, nullptr);
    EXPECT_EQ(m_List.GetModes().size(), 1u);
}

TEST_F(DisplayModesTest, TheAspectFilterRefusesNewSizesOnly)
{
    Install({ { 800, 600, 60, 32 } }, { 1280, 1024, 60, 32 });
    const AspectRatioFilter onlyFourThree = [](int width, int height) { return width * 3 == height * 4; };
    EXPECT_EQ(m_List.FindOrAddMode(800, 600, onlyFourThree), 0);
    EXPECT_EQ(m_List.FindOrAddMode(1280, 720, onlyFourThree), -1);
    EXPECT_EQ(m_List.FindOrAddMode(1024, 768, onlyFourThree), 1);
    EXPECT_EQ(m_List.FindOrAddMode(1280, 720, nullptr), 2);
}

TEST_F(DisplayModesTest, ClosestModeWeighsTheDesktopAndPortraitModes)
{
    Install({ { 800, 600, 60, 32 }, { 1024, 768, 60, 32 }, { 1280, 1024, 60, 32 }, { 600, 800, 60, 32 } }, { 1280, 1024, 60, 32 });
    struct Case { int width, height; bool fullscreen; int expected; };
    const Case cases[] = {
        { 1024, 768, true, 1 },
        { 1024, 768, false, 1 },
        { 1280, 1024, true, 2 },
        { 1280, 1024, false, 1 },       // never the desktop-sized mode windowed
        { 5000, 5000, false, 1 },
        { 600, 800, true, 3 },          // portrait: 0 x 16 stays 0
        { 700, 900, true, 0 },          // portrait: 200 x 16 loses to 800 x 600 at 400
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_List.FindClosestMode(c.width, c.height, c.fullscreen), c.expected) << c.width << "x" << c.height << " " << c.fullscreen;
    DisplayModeList empty;
    EXPECT_EQ(empty.FindClosestMode(800, 600, true), -1);
}

TEST_F(DisplayModesTest, RefreshRatesMustBeOfferedAtEveryDepth)
{
    Install({ { 1024, 768, 60, 16 }, { 1024, 768, 60, 32 }, { 1024, 768, 75, 32 }, { 800, 600, 65, 32 }, { 800, 600, 85, 32 } },
            { 1280, 1024, 75, 32 });
    ASSERT_EQ(m_List.GetModes()[1].width, 1024);
    EXPECT_EQ(m_List.GetRefreshRateForMode(1, 75), 60);
    EXPECT_EQ(m_List.GetRefreshRateForMode(1, 0), 60);
    EXPECT_EQ(m_List.GetRefreshRateForMode(0, 0), 65);      // desktop 75: 65 and 85 tie, the lower wins
    EXPECT_EQ(m_List.GetRefreshRateForMode(0, 80), 85);
    EXPECT_EQ(m_List.GetRefreshRateForMode(2, 60), 0);
    EXPECT_EQ(m_List.GetRefreshRateForMode(-1, 60), 0);
}

TEST_F(DisplayModesTest, TheListIsRebuiltOnlyWhenTheMonitorPreferenceChanges)
{
    Install({ { 800, 600, 60, 32 } }, { 800, 600, 60, 32 });
    const std::vector<MonitorRecord> other = { { "\\\\.\\DISPLAY1", { 0, 0, 1024, 768 }, { { 1024, 768, 60, 32 } }, { 1024, 768, 60, 32 }, true } };
    SetMonitorTable(&other);
    m_List.Refresh(-1, true, nullptr);
    EXPECT_EQ(m_List.GetModes()[0].width, 800);
    m_List.Refresh(0, true, nullptr);
    EXPECT_EQ(m_List.GetModes()[0].width, 1024);
    m_List.Invalidate();
    EXPECT_FALSE(m_List.IsValid());
}
