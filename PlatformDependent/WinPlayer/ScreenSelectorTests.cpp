/*
 * Checks when the launcher is asked for, how its model turns preferences, defaults and a
 * resolution list into selections, and what reaches the preferences. The fixture gives each test
 * empty in-memory preferences and a command line without switches. A test builds a model, calls
 * Initialize, makes choices and then reads the preferences back; of the choices, only
 * SelectMonitor stores at once, the others wait for Play.
 */
#include "PlatformDependent/WinPlayer/ScreenSelector.h"

#include "External/Win32/Monitors.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/WinPlayer/ScreenPreferences.h"
#include "PlatformDependent/WinPlayer/TestFixtures/MemoryPreferences.h"
#include "Runtime/Utilities/CommandLine.h"

#include <gtest/gtest.h>


namespace
{
// Width, height, full screen, quality level and primary display, in that order. Quality level 2 is
// past the end of the shorter name lists below, which the limiting checks rely on.
const ScreenSelectorDefaults kDefaults = { 1024, 768, true, 2, 0 };
const std::vector<Resolution> kResolutions = { { 800, 600, 60 }, { 1024, 768, 60 }, { 1920, 1080, 60 }, { 768, 1024, 60 } };

class ScreenSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static, so the pointers outlive SetUp.
        static const char* const kArguments[] = { "player" };
        SetupArgv(1, kArguments);
        EnumerateDisplays();
    }
    MemoryPreferences m_Preferences;
};
}

TEST(ScreenSelectorShowTest, TheSettingAndTheModifiersDecide)
{
    EXPECT_TRUE(ShouldShowScreenSelector(1, false, false));
    EXPECT_FALSE(ShouldShowScreenSelector(2, false, false));
    EXPECT_TRUE(ShouldShowScreenSelector(2, true, false));
    EXPECT_TRUE(ShouldShowScreenSelector(2, false, true));
    EXPECT_FALSE(ShouldShowScreenSelector(0, true, true));
}

TEST_F(ScreenSelectorTest, WindowedListsOnlyModesBelowTheDesktop)
{
    StoreScreenSelectorDefaults(m_Preferences, kDefaults);
    m_Preferences.SetInt(kPrefFullscreen, 0);
    ScreenSelectorModel model(m_Preferences, kDefaults, { "Fast", "Good", "Best" }, 2, false);
    model.Initialize(kResolutions, 1920, 1080);
    // Against a 1920 x 1080 desktop the third mode drops out because it is not smaller, while 768
    // x 1024 stays since 1024 is below 1080.
    const std::vector<std::string> windowed = { "800 x 600", "1024 x 768", "768 x 1024 (rotated)" };
    EXPECT_EQ(model.GetResolutionItems(), windowed);
    EXPECT_EQ(model.GetResolutionSelection(), 1);
    EXPECT_TRUE(model.IsWindowed());
    model.FillResolutions(kResolutions, 1920, 1080, true);
    EXPECT_EQ(model.GetResolutionItems().size(), 4u);
    const std::vector<std::string> monitors = { "Display 1 (Left)", "Display 2 (Right)" };
    EXPECT_EQ(model.GetMonitorItems(), monitors);
    EXPECT_EQ(model.GetQualitySelection(), 2);
    EXPECT_FALSE(model.IsStereoVisible());
}

TEST_F(ScreenSelectorTest, PlayStoresTheChoicesAndQuitStoresNothing)
{
    ScreenSelectorModel model(m_Preferences, kDefaults, { "Fast", "Good" }, 1, true);
    model.Initialize(kResolutions, 1920, 1080);
    EXPECT_TRUE(m_Preferences.m_Values.empty());        // leaving the dialog stores nothing
    EXPECT_EQ(model.GetQualitySelection(), 1);          // the default level, limited to the last
    EXPECT_TRUE(model.IsStereoChecked());
    // Item 2 is 1920 x 1080 only in the full list, which the full-screen default gives; in the
    // windowed list it would be 768 x 1024.
    model.SelectResolution(2);
    model.SetWindowed(true);
    model.SetStereo(false);
    // Two names exist, so 7 is no valid item: Play falls back to level 2 from kDefaults, not to
    // the last item.
    model.SelectQuality(7);
    model.Play();
    EXPECT_EQ(m_Preferences.GetInt(kPrefResolutionWidth, 0), 1920);
    EXPECT_EQ(m_Preferences.GetInt(kPrefResolutionHeight, 0), 1080);
    EXPECT_EQ(m_Preferences.GetInt(kPrefFullscreen, -1), 0);
    EXPECT_EQ(m_Preferences.GetInt(kPrefStereo, -1), 0);
    EXPECT_EQ(m_Preferences.GetInt(kPrefGraphicsQuality, -1), 2);    // past the last: the current level
    EXPECT_EQ(m_Preferences.GetInt(kPrefSelectMonitor, -1), 0);
}

TEST_F(ScreenSelectorTest, TheMonitorSwitchIsUsedOnceAndSelectingStoresAtOnce)
{
    static const char* const kArguments[] = { "player", "-monitor", "9" };
    SetupArgv(3, kArguments);
    EnumerateDisplays();
    ScreenSelectorModel model(m_Preferences, kDefaults, { "Fast" }, 3, false);
    model.Initialize(kResolutions, 1920, 1080);
    EXPECT_EQ(model.GetMonitorSelection(), 2);          // past the end: the last
    int override = -1;
    // Initialize has used up the switch, so a later query finds no override.
    EXPECT_FALSE(GetMonitorOverride(override));
    model.SelectMonitor(1);
    EXPECT_EQ(m_Preferences.GetInt(kPrefSelectMonitor, -1), 1);
    static const char* const kNone[] = { "player" };
    // Leaves no "-monitor" switch behind for tests that run later.
    SetupArgv(1, kNone);
}

TEST_F(ScreenSelectorTest, DefaultsAreStoredOnlyWhereMissing)
{
    m_Preferences.SetInt(kPrefResolutionWidth, 640);
    StoreScreenSelectorDefaults(m_Preferences, kDefaults);
    // Each key is judged by itself: the stored width 640 stays and is paired with the default
    // height 768.
    EXPECT_EQ(m_Preferences.GetInt(kPrefResolutionWidth, 0), 640);
    EXPECT_EQ(m_Preferences.GetInt(kPrefResolutionHeight, 0), 768);
    EXPECT_EQ(m_Preferences.GetInt(kPrefFullscreen, -1), 1);
    EXPECT_EQ(m_Preferences.GetInt(kPrefGraphicsQuality, -1), 2);
    EXPECT_EQ(m_Preferences.GetInt(kPrefSelectMonitor, -1), 0);
}

TEST_F(ScreenSelectorTest, WithoutAViewTheLauncherIsSkippedAfterStoringDefaults)
{
    EXPECT_TRUE(ShowScreenSelector(2, m_Preferences, kDefaults));
    EXPECT_TRUE(m_Preferences.m_Values.empty());        // not asked for: nothing happens
    EXPECT_TRUE(ShowScreenSelector(1, m_Preferences, kDefaults));
    EXPECT_EQ(m_Preferences.GetInt(kPrefResolutionWidth, 0), 1024);
}
