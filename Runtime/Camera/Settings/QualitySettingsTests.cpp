/*
 * Checks the quality settings against a real manager object, a fake screen that counts resolution
 * requests, and a preferences store in a temporary folder. Each test starts from the six default
 * levels, changes the level or a field, and then looks at the stored level, the preference, the
 * screen's counter or the LOD group manager. The folder is set as the store before the manager is
 * made, since choosing a level writes a preference, and it is taken away again once the manager is
 * gone.
 */
#include "Runtime/Camera/Settings/QualitySettings.h"

#include "External/Win32/Registry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Settings/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

namespace
{
// The fixture owns the manager and the folder for one test at a time. The base class supplies the
// screen whose request counter some tests read.
class QualitySettingsTest : public CameraTest
{
protected:
    QualitySettings* quality = nullptr;
    std::string folder;     // the preferences' store, new for each test

    // The class has to be registered before the classes are initialised, or Produce would have no
    // ready type to make the manager from.
    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        QualitySettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        // mkdtemp writes the chosen name over the six X characters in place, so it needs a
        // writable string, which afterwards holds the real path.
        std::string pattern = ::testing::TempDir() + "tolva_quality_XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        // The store is redirected before the manager exists, so nothing the tests write reaches
        // the preferences of the machine's user.
        SetRegistryStoreRoot(folder.c_str());
        quality = Produce<QualitySettings>();
        // The levels come from Reset; the test of the empty list makes a manager without it.
        quality->Reset();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the manager goes first, while its store is still
        // in place, and only then is the folder let go and deleted.
        DestroySingleObject(quality);
        SetRegistryStoreRoot(nullptr);
        // With an error code, remove_all reports a failure instead of throwing, so a leftover file
        // cannot break off the teardown.
        std::error_code code;
        std::filesystem::remove_all(folder, code);
        CameraTest::TearDown();
    }
};

TEST_F(QualitySettingsTest, ResetMakesTheSixDefaultLevelsWithTheBestInForce)
{
    EXPECT_EQ((std::vector<TolvaStr>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}), quality->GetNames());
    EXPECT_EQ(5, quality->GetCurrentIndex());
    const std::vector<QualitySetting>& levels = quality->GetLevels();
    // Rows of the defaults that set levels apart.
    struct Row { int pixelLights, cascades, antiAliasing, vSync, textureQuality; bool softParticles, softVegetation; float lodBias; };
    // One row for each level in list order. Row 3, for example, is "Good": two pixel lights, two
    // cascades, no anti-aliasing, vertical sync on and a LOD bias of 1.
    const Row rows[] = {
        {0, 1, 0, 0, 1, false, false, 0.3f}, {0, 1, 0, 0, 0, false, false, 0.4f}, {1, 1, 0, 0, 0, false, false, 0.7f},
        {2, 2, 0, 1, 0, false, true, 1.0f},  {3, 2, 2, 1, 0, true, true, 1.5f},   {4, 4, 2, 1, 0, true, true, 2.0f},
    };
    for (size_t i = 0; i < levels.size(); ++i)
    {
        EXPECT_EQ(rows[i].pixelLights, levels[i].pixelLightCount) << i;
        EXPECT_EQ(rows[i].cascades, levels[i].shadowCascades) << i;
        EXPECT_EQ(rows[i].antiAliasing, levels[i].antiAliasing) << i;
        EXPECT_EQ(rows[i].vSync, levels[i].vSyncCount) << i;
        EXPECT_EQ(rows[i].textureQuality, levels[i].textureQuality) << i;
        EXPECT_EQ(rows[i].softParticles, levels[i].softParticles) << i;
        EXPECT_EQ(rows[i].softVegetation, levels[i].softVegetation) << i;
        EXPECT_FLOAT_EQ(rows[i].lodBias, levels[i].lodBias) << i;
    }
}

TEST_F(QualitySettingsTest, ConsistencyBringsEveryFieldIntoRange)
{
    struct Case { int antiAliasing, cascades, blendWeights; float lodBias; int expectedAA, expectedCascades, expectedWeights; float expectedBias; };
    // Counts that the hardware does not know are rounded down to the next known one: anti-aliasing
    // 3 gives 2, 5 gives 4 and 1 gives 0, while 3 cascades give 2. Values outside the range go to
    // its ends, such as 16 samples to 8 and 0 cascades to 1. A LOD bias of zero or less is raised
    // to the minimum.
    const Case cases[] = {
        {3, 3, 3, 0.0f, 2, 2, 2, QualitySettings::kMinimumLODBias},
        {5, 9, 0, -1.0f, 4, 4, 1, QualitySettings::kMinimumLODBias},
        {16, 0, 7, 0.5f, 8, 1, 4, 0.5f},
        {1, 2, 2, 2.0f, 0, 2, 2, 2.0f},
    };
    for (const Case& c : cases)
    {
        QualitySetting level;
        level.antiAliasing = c.antiAliasing;
        level.shadowCascades = c.cascades;
        level.blendWeights = c.blendWeights;
        level.lodBias = c.lodBias;
        level.CheckConsistency();
        EXPECT_EQ(c.expectedAA, level.antiAliasing) << c.antiAliasing;
        EXPECT_EQ(c.expectedCascades, level.shadowCascades) << c.cascades;
        EXPECT_EQ(c.expectedWeights, level.blendWeights) << c.blendWeights;
        EXPECT_FLOAT_EQ(c.expectedBias, level.lodBias) << c.lodBias;
    }
}

TEST_F(QualitySettingsTest, AnEmptyListIsRepairedWithOneGoodLevel)
{
    quality->Reset();
    // This second manager is never reset, so its list is still empty when CheckConsistency runs.
    QualitySettings* empty = Produce<QualitySettings>();
    empty->CheckConsistency();
    ASSERT_EQ(1, empty->GetLevelCount());
    EXPECT_EQ(TolvaStr("Good"), empty->GetCurrent().name);
    EXPECT_EQ(2, empty->GetCurrent().pixelLightCount);
    EXPECT_EQ(0, empty->GetCurrentIndex());
    DestroySingleObject(empty);
}

TEST_F(QualitySettingsTest, ExpensiveChangesRenewTheResolutionOnlyWhenAntiAliasingOrVSyncDiffer)
{
    struct Case { int from, to; bool expensive; int requests; };
    // The defaults explain the counts. From 3 to 4 anti-aliasing goes from 0 to 2, and from 2 to 3
    // vertical sync goes from 0 to 1, so each asks once. Levels 4 and 5 agree in both, as do 0 and
    // 1. The last case differs but does not allow expensive changes.
    const Case cases[] = {{3, 4, true, 1}, {4, 5, true, 0}, {0, 1, true, 0}, {2, 3, true, 1}, {3, 4, false, 0}};
    for (const Case& c : cases)
    {
        // The starting level is set before the counter is cleared, so only the second switch is
        // measured.
        quality->SetCurrentIndex(c.from, false);
        screen->requests = 0;
        quality->SetCurrentIndex(c.to, c.expensive);
        EXPECT_EQ(c.requests, screen->requests) << c.from << " to " << c.to;
    }
    // The loop ends on level 4, whose anti-aliasing is 2, so the first 4 below is a real change
    // and the second is not.
    screen->requests = 0;
    quality->SetAntiAliasing(4);        // a changed value renews, an unchanged one does not
    quality->SetAntiAliasing(4);
    EXPECT_EQ(1, screen->requests);
}

TEST_F(QualitySettingsTest, ThePreferenceChoosesTheLevelAndEveryChoiceIsStored)
{
    // What is stored is the clamped index, so -5 is kept as 0.
    quality->SetCurrentIndex(-5, false);
    EXPECT_EQ(0, PlayerPrefs::GetInt("TolvaGraphicsQuality", -1));
    quality->SetCurrentIndex(2, false);
    quality->SetCurrentIndex(2, false);
    EXPECT_EQ(2, PlayerPrefs::GetInt("TolvaGraphicsQuality", -1));

    // Written past the manager, as if by an earlier run with more levels.
    PlayerPrefs::SetInt("TolvaGraphicsQuality", 10);
    quality->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(5, quality->GetCurrentIndex());       // clamped to the six levels
    EXPECT_EQ(10, PlayerPrefs::GetInt("TolvaGraphicsQuality", -1));     // loading writes nothing

    // A preference written after loading (the command line's) is taken again, without a write.
    PlayerPrefs::SetInt("TolvaGraphicsQuality", 1);
    quality->ApplyPreferredLevel();
    EXPECT_EQ(1, quality->GetCurrentIndex());
    // With the key gone the manager must neither fall back to a default level nor write the key
    // again.
    PlayerPrefs::DeleteKey("TolvaGraphicsQuality");
    quality->ApplyPreferredLevel();
    EXPECT_EQ(1, quality->GetCurrentIndex()) << "without a preference the current level stays";
    EXPECT_FALSE(PlayerPrefs::HasKey("TolvaGraphicsQuality"));
}

TEST_F(QualitySettingsTest, SetCurrentIndexClampsToTheList)
{
    quality->SetCurrentIndex(-5, false);
    EXPECT_EQ(0, quality->GetCurrentIndex());
    quality->SetCurrentIndex(99, false);
    EXPECT_EQ(5, quality->GetCurrentIndex());
    // The single-field setters keep the same limits as CheckConsistency: a bias of 0 becomes the
    // minimum and 3 cascades become 2.
    quality->SetLODBias(0.0f);
    EXPECT_FLOAT_EQ(QualitySettings::kMinimumLODBias, quality->GetCurrent().lodBias);
    quality->SetShadowCascades(3);
    EXPECT_EQ(2, quality->GetCurrent().shadowCascades);
}

TEST_F(QualitySettingsTest, FieldSettersClampIntoTheirRanges)
{
    struct Case { const char* field; float given, expected; };
    // All values are floats so that one table serves both int and float fields. A row for a new
    // field also needs its own branch in the loop, or the value read stays at zero.
    const Case cases[] = {
        {"shadowProjection", 5.0f, 1.0f},      {"shadowProjection", -2.0f, 0.0f},
        {"shadowNearPlaneOffset", -1.5f, 0.0f}, {"shadowNearPlaneOffset", 3.25f, 3.25f},
        {"shadowCascade2Split", 1.5f, 1.0f},   {"shadowCascade2Split", 0.25f, 0.25f},
        {"asyncUploadTimeSlice", 0.0f, 1.0f},  {"asyncUploadTimeSlice", 40.0f, 33.0f},
        {"asyncUploadBufferSize", 1.0f, 2.0f}, {"asyncUploadBufferSize", 600.0f, 512.0f},
        {"asyncUploadBufferSize", 64.0f, 64.0f}, {"maximumLODLevel", 9.0f, 7.0f},
        {"maximumLODLevel", -1.0f, 0.0f},      {"particleRaycastBudget", 77.0f, 77.0f},
    };
    for (const Case& c : cases)
    {
        const std::string field = c.field;
        // A reference to the level in force, taken before the setter runs, so the reads below see
        // the value just stored.
        const QualitySetting& level = quality->GetCurrent();
        float read = 0.0f;
        if (field == "shadowProjection") { quality->SetShadowProjection(int(c.given)); read = float(level.shadowProjection); }
        if (field == "shadowNearPlaneOffset") { quality->SetShadowNearPlaneOffset(c.given); read = level.shadowNearPlaneOffset; }
        if (field == "shadowCascade2Split") { quality->SetShadowCascade2Split(c.given); read = level.shadowCascade2Split; }
        if (field == "asyncUploadTimeSlice") { quality->SetAsyncUploadTimeSlice(int(c.given)); read = float(level.asyncUploadTimeSlice); }
        if (field == "asyncUploadBufferSize") { quality->SetAsyncUploadBufferSize(int(c.given)); read = float(level.asyncUploadBufferSize); }
        if (field == "maximumLODLevel") { quality->SetMaximumLODLevel(int(c.given)); read = float(level.maximumLODLevel); }
        if (field == "particleRaycastBudget") { quality->SetParticleRaycastBudget(int(c.given)); read = float(level.particleRaycastBudget); }
        EXPECT_FLOAT_EQ(c.expected, read) << c.field << " " << c.given;
    }
    // Each component is clamped by itself: the middle one is in range and must come through
    // untouched.
    quality->SetShadowCascade4Split(Vector3f(-0.5f, 0.5f, 2.0f));
    EXPECT_EQ(Vector3f(0.0f, 0.5f, 1.0f), quality->GetCurrent().shadowCascade4Split);
}

TEST_F(QualitySettingsTest, AFieldSetOnOneLevelIsFoundAgainAfterSwitchingBack)
{
    quality->SetCurrentIndex(2, false);
    quality->SetSoftVegetation(true);
    quality->SetBillboardsFaceCameraPosition(true);
    quality->SetAsyncUploadBufferSize(16);
    // Level 1 must still have its own defaults, which shows that the setters wrote to level 2
    // alone.
    quality->SetCurrentIndex(1, false);
    EXPECT_FALSE(quality->GetCurrent().softVegetation);
    EXPECT_EQ(4, quality->GetCurrent().asyncUploadBufferSize);
    quality->SetCurrentIndex(2, false);
    EXPECT_TRUE(quality->GetCurrent().softVegetation);
    EXPECT_TRUE(quality->GetCurrent().billboardsFaceCameraPosition);
    EXPECT_EQ(16, quality->GetCurrent().asyncUploadBufferSize);
}

TEST_F(QualitySettingsTest, ApplyingALevelHandsItsLODBiasAndMaximumLevelToTheLODGroupManager)
{
    LODGroupManager& lods = GetLODGroupManager();
    quality->SetCurrentIndex(1, false);                 // "Fast": bias 0.4
    EXPECT_FLOAT_EQ(0.4f, lods.GetLODBias());
    EXPECT_EQ(0, lods.GetMaximumLODLevel());
    quality->SetLODBias(2.5f);
    EXPECT_FLOAT_EQ(2.5f, lods.GetLODBias());
    quality->SetMaximumLODLevel(1);
    EXPECT_EQ(1, lods.GetMaximumLODLevel());

    // The data was built without the levels below 2: a playing world never asks for them.
    quality->SetStrippedMaximumLODLevel(2);
    // The level's own maximum is 1 and the stripped data starts at 2, so the larger of the two is
    // in force once the settings are applied again. The 4 set next is already above the limit and
    // passes unchanged.
    quality->ApplySettings(-1, false);
    EXPECT_EQ(2, quality->GetMaximumLODLevel());
    EXPECT_EQ(2, lods.GetMaximumLODLevel());
    quality->SetMaximumLODLevel(4);
    EXPECT_EQ(4, lods.GetMaximumLODLevel());
    // The limit is lifted first, so that the 0 expected at the end can come from level 4 itself.
    quality->SetStrippedMaximumLODLevel(0);
    quality->SetCurrentIndex(4, false);                 // "Beautiful": bias 1.5
    EXPECT_FLOAT_EQ(1.5f, lods.GetLODBias());
    EXPECT_EQ(0, lods.GetMaximumLODLevel());
}
}
