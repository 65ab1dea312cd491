#include "Runtime/Settings/PlayerSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

namespace
{
class PlayerSettingsTest : public ManagerFixture<PlayerSettings>
{
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        static const bool conversions = [] {
            PlayerSettings::InitializeClass();
            return true;
        }();
        (void)conversions;
    }
    void OnlyEnable(std::initializer_list<int> flags)
    {
        for (bool& enabled : manager->m_SupportedAspectRatios.enabled)
            enabled = false;
        for (int flag : flags)
            manager->m_SupportedAspectRatios.enabled[flag] = true;
    }
};

TEST_F(PlayerSettingsTest, AResetObjectCarriesTheDefaults)
{
    EXPECT_EQ("com.Company.ProductName", manager->bundleIdentifier);
    EXPECT_EQ("1.0", manager->bundleVersion);
    EXPECT_EQ(1024, manager->defaultScreenWidth);
    EXPECT_EQ(768, manager->defaultScreenHeight);
    EXPECT_EQ(1, manager->displayResolutionDialog);
    EXPECT_TRUE(manager->defaultIsFullScreen);
    EXPECT_TRUE(manager->usePlayerLog);
    EXPECT_TRUE(manager->allowFullscreenSwitch);
    EXPECT_FALSE(manager->runInBackground);
    EXPECT_EQ(-1, manager->iosShowActivityIndicatorOnLoading);
    EXPECT_EQ(1, manager->d3d11FullscreenMode);
    for (bool enabled : manager->m_SupportedAspectRatios.enabled)
        EXPECT_TRUE(enabled);
}

TEST_F(PlayerSettingsTest, ConsistencyClampsTheRenderingPathAndColourSpace)
{
    const struct { int path, space, expectedPath, expectedSpace; } cases[] = {
        {7, 5, 3, 1}, {-2, -1, 0, 0}, {2, 1, 2, 1},
    };
    for (const auto& c : cases)
    {
        manager->m_RenderingPath = c.path;
        manager->m_ActiveColorSpace = c.space;
        manager->CheckConsistency();
        EXPECT_EQ(c.expectedPath, manager->m_RenderingPath);
        EXPECT_EQ(c.expectedSpace, manager->m_ActiveColorSpace);
    }
}

TEST_F(PlayerSettingsTest, AspectRatiosMatchTheFirstEnabledListedRatio)
{
    OnlyEnable({AspectRatios::k16by9});
    EXPECT_TRUE(manager->DoesSupportAspectRatio(1920, 1080));
    EXPECT_TRUE(manager->DoesSupportAspectRatio(1280, 720));
    EXPECT_FALSE(manager->DoesSupportAspectRatio(1024, 768));
    EXPECT_FALSE(manager->DoesSupportAspectRatio(2560, 1080)) << "Others is off";
    OnlyEnable({AspectRatios::kOthers});
    EXPECT_TRUE(manager->DoesSupportAspectRatio(2560, 1080));
    EXPECT_TRUE(manager->DoesSupportAspectRatio(0, 768)) << "no listed ratio matches a zero size";
    EXPECT_FALSE(manager->DoesSupportAspectRatio(1290, 1000)) << "it matches 5:4 and 4:3, both off";
    OnlyEnable({AspectRatios::k16by10});
    EXPECT_TRUE(manager->DoesSupportAspectRatio(1280, 800));
    OnlyEnable({AspectRatios::k5by4});
    EXPECT_TRUE(manager->DoesSupportAspectRatio(1280, 1024));
    EXPECT_TRUE(manager->DoesSupportAspectRatio(1290, 1000));
    OnlyEnable({AspectRatios::k4by3});
    EXPECT_TRUE(manager->DoesSupportAspectRatio(1290, 1000));
    EXPECT_FALSE(manager->DoesSupportAspectRatio(1280, 1024));
}

TEST_F(PlayerSettingsTest, TheColourSpaceIsGammaWithoutSRGBSupport)
{
    manager->m_ActiveColorSpace = 1;
    EXPECT_EQ(0, manager->GetValidatedColorSpace(false));
    EXPECT_EQ(1, manager->GetValidatedColorSpace(true));
}

// Old data: the bundle identifier and the analytics switch under their earlier names.
struct StoredOldNames
{
    TolvaStr iPhoneBundleIdentifier;
    bool enableHWStatistics = false;
    TolvaStr productName;
    static const char* GetTypeString() { return "PlayerSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(8);
        transfer.Transfer(productName, "productName");
        transfer.Transfer(iPhoneBundleIdentifier, "iPhoneBundleIdentifier");
        transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    }
};

TEST_F(PlayerSettingsTest, OldFieldNamesAreReadUnderTheirNewNames)
{
    StoredOldNames stored;
    stored.iPhoneBundleIdentifier = "com.Old.Name";
    stored.productName = "Game";
    manager->Reset();
    ReadWithTypeTree(stored, *manager);
    EXPECT_EQ("com.Old.Name", manager->bundleIdentifier);
    EXPECT_FALSE(manager->submitAnalytics);
    EXPECT_EQ("Game", manager->GetProductName());
    EXPECT_EQ(1024, manager->defaultScreenWidth) << "absent fields keep their defaults";
}

TEST_F(PlayerSettingsTest, EveryFieldSurvivesAStreamedRoundTrip)
{
    manager->companyName = "Company";
    manager->productName = "Product";
    manager->defaultScreenWidth = 1280;
    manager->cursorHotspot = Vector2f(3.0f, 4.0f);
    manager->wiiUControllerCount = 9;
    manager->xboxSpeechDB = 0xFFFFFFF0u;
    manager->m_SupportedAspectRatios.enabled[AspectRatios::kOthers] = false;
    manager->cloudEnabled = true;
    manager->cloudProjectId = "project";
    manager->virtualRealitySupported = true;
    const dynamic_array<uint8_t> bytes = Written(*manager);

    PlayerSettings* copy = Produce<PlayerSettings>();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(ToVector(bytes), ToVector(Written(*copy)));
    EXPECT_EQ("Product", copy->productName);
    EXPECT_EQ(1280, copy->defaultScreenWidth);
    EXPECT_EQ(4.0f, copy->cursorHotspot.y);
    EXPECT_EQ(0xFFFFFFF0u, copy->xboxSpeechDB);
    EXPECT_FALSE(copy->m_SupportedAspectRatios.enabled[AspectRatios::kOthers]);
    EXPECT_TRUE(copy->m_SupportedAspectRatios.enabled[AspectRatios::k16by9]);
    EXPECT_TRUE(copy->cloudEnabled);
    EXPECT_EQ("project", copy->cloudProjectId);
    DestroySingleObject(copy);
}

TEST_F(PlayerSettingsTest, TheLayoutStartsAndEndsAsStored)
{
    manager->companyName = "Co";
    const std::vector<uint8_t> bytes = ToVector(Written(*manager));
    // "AndroidProfiler" padded, two ints, a padded bool, an int, then the company name.
    ByteImage start;
    start.U8(0).Align().I32(4).I32(2).U8(0).Align().I32(60).Str("Co");
    ASSERT_GT(bytes.size(), start.Bytes().size());
    EXPECT_EQ(start.Bytes(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + start.Bytes().size()));
    // ... "virtualRealitySupported" padded, three empty strings and "cloudEnabled" unpadded.
    ByteImage end;
    end.U8(0).Align().Str("").Str("").Str("").U8(0);
    EXPECT_EQ(end.Bytes(), std::vector<uint8_t>(bytes.end() - end.Bytes().size(), bytes.end()));

    const TypeTree tree = TypeTreeOf(*manager);
    EXPECT_EQ(8, tree.Root().GetNode().m_Version);
    int fields = 0;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        ++fields;
    EXPECT_EQ(91, fields);
    EXPECT_STREQ("PPtr<Texture2D>", Field(tree, "defaultCursor").Type());
    EXPECT_STREQ("AspectRatios", Field(tree, "m_SupportedAspectRatios").Type());
    EXPECT_STREQ("unsigned int", Field(tree, "xboxSpeechDB").Type());
}

TEST_F(PlayerSettingsTest, AwakeningHandsTheLogItsUsePlayerLogValue)
{
    manager->usePlayerLog = false;
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_FALSE(IsPlayerLogFileUsed());
    manager->usePlayerLog = true;
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(IsPlayerLogFileUsed());
}

TEST_F(PlayerSettingsTest, TheSampleGameStoresANewRecordUnderItsNames)
{
    const std::vector<uint8_t> stored = PlayerDataFolder::PlayerSettingsData("Some Company", "Some Product").Bytes();
    manager->companyName = "Some Company";
    manager->productName = "Some Product";
    EXPECT_EQ(stored, ToVector(Written(*manager)));

    PlayerSettings* read = Produce<PlayerSettings>();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (uint8_t b : stored)
        bytes.push_back(b);
    ReadObjectFromBytes(*read, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ("Some Product", read->GetProductName());
    EXPECT_TRUE(read->m_ShowTolvaSplashScreen);
    EXPECT_TRUE(read->cloudProjectId.empty());
    DestroySingleObject(read);
}

TEST_F(PlayerSettingsTest, LeavingSlotZeroGivesTheLogItsFileBack)
{
    manager->usePlayerLog = false;
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    manager->MainThreadCleanup();
    EXPECT_FALSE(IsPlayerLogFileUsed()) << "a manager that was never loaded leaves the log alone";

    SetManagerPtrInContext(ManagerContext::kPlayerSettings, manager);
    manager->MainThreadCleanup();
    EXPECT_EQ(nullptr, GetPlayerSettings());
    EXPECT_TRUE(IsPlayerLogFileUsed()) << "without settings the log keeps its file";
}

TEST_F(PlayerSettingsTest, TheScreenDefaultsAreTheLoadedOnesOrThoseOfANewRecord)
{
    const PlayerScreenDefaults none = GetPlayerScreenDefaults();
    EXPECT_EQ(manager->defaultScreenWidth, none.width);
    EXPECT_EQ(manager->defaultScreenHeight, none.height);
    EXPECT_EQ(manager->defaultIsFullScreen, none.fullscreen);
    EXPECT_EQ(manager->defaultIsNativeResolution, none.nativeResolution);
    EXPECT_EQ(manager->displayResolutionDialog, none.displayResolutionDialog);

    manager->defaultScreenWidth = 640;
    manager->defaultScreenHeight = 480;
    manager->defaultIsFullScreen = false;
    manager->defaultIsNativeResolution = false;
    manager->displayResolutionDialog = 2;
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, manager);
    const PlayerScreenDefaults loaded = GetPlayerScreenDefaults();
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    EXPECT_EQ(640, loaded.width);
    EXPECT_EQ(480, loaded.height);
    EXPECT_FALSE(loaded.fullscreen);
    EXPECT_FALSE(loaded.nativeResolution);
    EXPECT_EQ(2, loaded.displayResolutionDialog);
}

TEST_F(PlayerSettingsTest, TheGetterReadsContextSlotZero)
{
    EXPECT_EQ(nullptr, GetPlayerSettings());
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, manager);
    EXPECT_EQ(manager, GetPlayerSettings());
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
}
}
