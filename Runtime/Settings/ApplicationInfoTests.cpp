/*
 * Checks that the application getters read the player settings anew at each call and that kept
 * requests add to the waiting count.
 */
#include "Runtime/Settings/ApplicationInfo.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

namespace
{
class ApplicationInfoTest : public ManagerFixture<PlayerSettings>
{
};

TEST_F(ApplicationInfoTest, TheVersionAndIdentifierFollowThePlayerSettingsAtEachCall)
{
    // No settings are registered yet, so the getter takes its empty-string branch.
    EXPECT_EQ("", GetApplicationVersion());
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, manager);
    EXPECT_EQ("1.0", GetApplicationVersion());
    EXPECT_EQ("com.Company.ProductName", GetApplicationBundleIdentifier());
    manager->bundleVersion = "2.5";
    EXPECT_EQ("2.5", GetApplicationVersion()) << "nothing is cached";
    EXPECT_EQ(0, GetApplicationInstallMode());
    EXPECT_EQ(0, GetApplicationSandboxType());
    // Unregisters the fixture's manager so the context does not keep pointing to it.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
}

TEST_F(ApplicationInfoTest, AdvertisingIdentifierRequestsWaitForever)
{
    // The list is shared by the whole process, so only the difference is checked.
    const size_t before = GetWaitingAdvertisingIdentifierRequestCount();
    EXPECT_FALSE(KeepAdvertisingIdentifierRequest(11));
    EXPECT_FALSE(KeepAdvertisingIdentifierRequest(12));
    EXPECT_EQ(before + 2, GetWaitingAdvertisingIdentifierRequestCount());
}
}
