/*
 * Installs, replaces and removes a local settings object, and ends on null so that no pointer to
 * it outlives the test.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/Logging/LogFile.h"

#include <gtest/gtest.h>

TEST(PlayerSettings, InstallingThemHandsTheLogItsUsePlayerLogValue)
{
    PlayerSettings settings;
    settings.SetUsePlayerLog(false);
    SetPlayerSettings(&settings);
    EXPECT_EQ(&settings, GetPlayerSettings());
    EXPECT_FALSE(IsPlayerLogFileUsed());

    settings.SetUsePlayerLog(true);
    SetPlayerSettings(&settings);
    EXPECT_TRUE(IsPlayerLogFileUsed());

    // The flag is off again before the removal, so the true seen afterwards comes from the null
    // case.
    settings.SetUsePlayerLog(false);
    SetPlayerSettings(&settings);
    SetPlayerSettings(nullptr);
    EXPECT_EQ(nullptr, GetPlayerSettings());
    EXPECT_TRUE(IsPlayerLogFileUsed()) << "without settings the log keeps its file";
}
