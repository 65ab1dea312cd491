/*
 * Drives the colour space lookup with fake queries whose answers are plain variables, and counts
 * how often the settings are asked. The fixture installs the fakes before each test and puts the
 * defaults back afterwards, because the query table and the cache are shared by the whole process.
 */
#include "Runtime/Math/ColorSpace.h"

#include <gtest/gtest.h>

namespace
{
bool gNativeTests = false;
bool gHasSettings = false;
int gSettingsColorSpace = 0;
int gSettingsQueries = 0;

bool NativeTests() { return gNativeTests; }
bool SettingsColorSpace(int& out)
{
    ++gSettingsQueries;
    if (!gHasSettings)
        return false;
    out = gSettingsColorSpace;
    return true;
}

const ActiveColorSpaceQueries kQueries = {NativeTests, SettingsColorSpace};

class ActiveColorSpaceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gNativeTests = gHasSettings = false;
        gSettingsQueries = 0;
        SetCachedActiveColorSpace(-1);
        SetActiveColorSpaceQueries(&kQueries);
    }
    void TearDown() override
    {
        SetActiveColorSpaceQueries(nullptr);
        SetCachedActiveColorSpace(-1);
    }
};

TEST_F(ActiveColorSpaceTest, UnknownWithoutPlayerSettings)
{
    EXPECT_EQ(-1, GetActiveColorSpace());
    EXPECT_EQ(-1, GetCachedActiveColorSpace());
    // Null brings back the default table, whose settings query also reports failure.
    SetActiveColorSpaceQueries(nullptr);
    EXPECT_EQ(-1, GetActiveColorSpace());
}

TEST_F(ActiveColorSpaceTest, AsksTheSettingsEveryTimeAndCaches)
{
    gHasSettings = true;
    gSettingsColorSpace = 1;
    EXPECT_EQ(1, GetActiveColorSpace());
    EXPECT_EQ(1, GetCachedActiveColorSpace());
    gSettingsColorSpace = 0;
    EXPECT_EQ(0, GetActiveColorSpace());
    // Two calls made two queries, so a filled cache does not replace asking.
    EXPECT_EQ(2, gSettingsQueries);
    gHasSettings = false;
    EXPECT_EQ(-1, GetActiveColorSpace());
    EXPECT_EQ(0, GetCachedActiveColorSpace());   // a failed query leaves the cache alone
}

TEST_F(ActiveColorSpaceTest, NativeTestsUseAKnownCache)
{
    gNativeTests = true;
    gHasSettings = true;
    gSettingsColorSpace = 0;
    EXPECT_EQ(0, GetActiveColorSpace());   // cache unknown: the settings are asked
    SetCachedActiveColorSpace(1);
    EXPECT_EQ(1, GetActiveColorSpace());
    // Only the first call reached the settings; the second returned the forced 1 although they
    // still say 0.
    EXPECT_EQ(1, gSettingsQueries);
}
}
