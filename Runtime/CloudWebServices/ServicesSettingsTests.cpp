/*
 * Checks the advertising and connect settings objects through a fixture that makes each object
 * afresh and diverts console output into gSettingsConsole. The first two tests drive the platform
 * switches and game ids by platform number, the second also counting the console lines that
 * refused calls leave. The last sets fields in two groups of the connect settings and checks which
 * of them Reset puts back.
 */
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/CloudWebServices/TolvaAdsSettings.h"
#include "Runtime/CloudWebServices/TolvaConnectSettings.h"
#include "Runtime/Logging/LogConsole.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> gSettingsConsole;

bool CaptureSettingsConsole(LogType, const char* format, va_list args)
{
    // Longer messages are cut to 511 characters and still end in a zero, so the tests search for
    // the start of a message and not its whole text.
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    gSettingsConsole.push_back(text);
    return true;
}

class ServicesSettingsTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // The class table outlives a test suite, so the lookup keeps a second run in the same
        // process from registering the classes twice.
        if (Object::ClassIDToRTTI(TolvaAdsSettings::GetClassIDStatic()) == nullptr)
        {
            TolvaAdsSettings::RegisterClassA();
            TolvaConnectSettings::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        gSettingsConsole.clear();
        SetConsoleWriteHook(CaptureSettingsConsole);
    }
    void TearDown() override
    {
        // The hook goes first, so nothing written by the base class's teardown lands in
        // gSettingsConsole.
        SetConsoleWriteHook(nullptr);
        ObjectTest::TearDown();
    }
};
}

TEST_F(ServicesSettingsTest, EveryPlatformStartsEnabledAndOnlyTwoCanBeSwitched)
{
    TolvaAdsSettings* ads = Produce<TolvaAdsSettings>();
    for (int platform : {0, 2, 4, 8, 11, 31, 32, 43})
        EXPECT_TRUE(ads->IsPlatformEnabled(platform)) << platform;
    ads->SetPlatformEnabled(4, false);
    // Switching off platform 4 is ignored without an error: it still reads as enabled.
    EXPECT_TRUE(ads->IsPlatformEnabled(4));
    ads->SetPlatformEnabled(11, false);
    EXPECT_FALSE(ads->IsPlatformEnabled(11));
    EXPECT_FALSE(ads->IsPlatformEnabled(43));          // bit 43 modulo 32
    EXPECT_TRUE(ads->IsPlatformEnabled(8));
    ads->SetPlatformEnabled(11, true);
    EXPECT_TRUE(ads->IsPlatformEnabled(11));
    DestroySingleObject(ads);
}

TEST_F(ServicesSettingsTest, GameIdsExistForTwoPlatforms)
{
    TolvaAdsSettings* ads = Produce<TolvaAdsSettings>();
    ads->SetGameId(8, "ios-1");
    ads->SetGameId(11, "android-2");
    EXPECT_EQ("ios-1", ads->GetGameId(8));
    EXPECT_EQ("android-2", ads->GetGameId(11));
    EXPECT_TRUE(gSettingsConsole.empty());
    // The getter answers an unsupported platform with this fixed text and one console line. The
    // setter below adds the second line, so the expected size grows from 1 to 2.
    EXPECT_EQ("Invalid Game Id", ads->GetGameId(2));
    ASSERT_EQ(1u, gSettingsConsole.size());
    EXPECT_NE(std::string::npos, gSettingsConsole[0].find("Error: Trying to get gameId on unsupported platform"));
    ads->SetGameId(4, "other");
    ASSERT_EQ(2u, gSettingsConsole.size());
    EXPECT_NE(std::string::npos, gSettingsConsole[1].find("Error: Trying to set gameId on unsupported platform"));
    DestroySingleObject(ads);
}

TEST_F(ServicesSettingsTest, ResetTouchesOnlyTheAnalyticsSwitches)
{
    TolvaConnectSettings* connect = Produce<TolvaConnectSettings>();
    EXPECT_TRUE(connect->GetAnalytics().m_InitializeOnStartup);
    connect->GetPurchasing().m_Enabled = true;
    connect->GetAnalytics().m_Enabled = true;
    connect->GetAnalytics().m_InitializeOnStartup = false;
    // A value outside the two switches, set so that the checks after Reset can show it survives.
    connect->GetAnalytics().m_TestEventUrl = "http://127.0.0.1/events";
    connect->Reset();
    EXPECT_TRUE(connect->GetPurchasing().m_Enabled);
    EXPECT_FALSE(connect->GetAnalytics().m_Enabled);
    EXPECT_TRUE(connect->GetAnalytics().m_InitializeOnStartup);
    EXPECT_EQ("http://127.0.0.1/events", connect->GetAnalytics().m_TestEventUrl);
    DestroySingleObject(connect);
}
