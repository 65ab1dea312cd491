/*
 * Checks the build settings through scene lookup, derived level names, hash tables, the binary
 * layout and the type tree. Most tests fill the fixture's manager directly and call AwakeFromLoad
 * only where derived data is under test, since filling or reading fields does not derive anything.
 * Hash entries are pushed in ascending key order because the lookups bisect. Tests that touch the
 * manager context put the slot back to null, as it is shared state.
 */
#include "Runtime/Settings/BuildSettings.h"

#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"
#include "Runtime/Utilities/StringConversion.h"
#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"

namespace
{
class BuildSettingsTest : public ManagerFixture<BuildSettings>
{
protected:
    // Replaces the scene list only; levels stays as it was until AwakeFromLoad runs.
    void SetScenes(std::initializer_list<const char*> paths)
    {
        manager->scenes.clear();
        for (const char* path : paths)
            manager->scenes.push_back(TolvaStr(path));
    }
};

// Takes (byte position, value) pairs and leaves the other bytes at the zero a default Hash128
// holds. Positions must lie in 0 to 15.
Hash128 HashWithBytes(std::initializer_list<std::pair<int, uint8_t>> bytes)
{
    Hash128 hash;
    for (const auto& entry : bytes)
        hash.bytes[entry.first] = entry.second;
    return hash;
}

TEST_F(BuildSettingsTest, ScenesAnswerToTheirShortAndFullFormsInAnyCase)
{
    SetScenes({"Assets/Sub/Level1.ext"});
    // The stored path gives the short form "Level1" and the full form "Sub/Level1". The last three
    // names fail because the first folder and the extension are stripped from the scene, never
    // from the name asked for, and because neither form is empty here.
    const struct { const char* name; int index; } cases[] = {
        {"level1", 0}, {"LEVEL1", 0}, {"Sub/Level1", 0}, {"sub/level1", 0}, {"Assets/Sub/Level1", -1}, {"Level1.ext", -1}, {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.index, manager->GetSceneIndexByName(TolvaStr(c.name))) << c.name;
}

// Dropping the first folder makes the full form "A" for both scenes, so index 0 wins on either
// form. "Other/A" still contains the dropped folder and matches nothing.
TEST_F(BuildSettingsTest, TheFirstOfTwoScenesWithOneShortFormWins)
{
    SetScenes({"Assets/A.ext", "Other/A.ext"});
    EXPECT_EQ(0, manager->GetSceneIndexByName(TolvaStr("A")));
    EXPECT_EQ(-1, manager->GetSceneIndexByName(TolvaStr("Other/A")));
}

// "Level.ext" has no folder to drop: removing its only component leaves an empty full form, which
// equals the empty name. The first scene has the full form "X", so the search passes on to index
// 1.
TEST_F(BuildSettingsTest, AScenePathWithoutAFolderHasAnEmptyFullForm)
{
    SetScenes({"Assets/X.ext", "Level.ext"});
    EXPECT_EQ(1, manager->GetSceneIndexByName(TolvaStr("")));
    EXPECT_EQ(1, manager->GetSceneIndexByName(TolvaStr("level")));
}

// Index 2 equals the scene count and is the first one too large; -1 has to be caught before the
// conversion to an unsigned type.
TEST_F(BuildSettingsTest, PathsOutsideTheSceneRangeAreEmpty)
{
    SetScenes({"Assets/A.ext", "Assets/B.ext"});
    EXPECT_EQ("", manager->GetScenePathAtIndex(-1));
    EXPECT_EQ("", manager->GetScenePathAtIndex(2));
    EXPECT_EQ("Assets/B.ext", manager->GetScenePathAtIndex(1));
    EXPECT_EQ(2, manager->GetSceneCount());
}

TEST_F(BuildSettingsTest, AwakeningNamesTheLevelFilesAndPacksTheVersion)
{
    // The packed number is already valid after construction, before any awakening.
    EXPECT_EQ(VersionStringToNumber("1.6.0"), manager->m_NumericVersion);
    SetScenes({"a", "b", "c"});
    // Setting the text alone leaves the number stale; AwakeFromLoad brings the two back together,
    // as the last expectation shows.
    manager->m_Version = "5.3.4f1";
    EXPECT_TRUE(manager->levels.empty()) << "reading alone names nothing";
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ((std::vector<TolvaStr>{"level0", "level1", "level2"}), manager->levels);
    EXPECT_EQ("level2", manager->GetLevelFileName(2));
    // Index 3 is one past the last of three names.
    EXPECT_EQ("", manager->GetLevelFileName(3));
    EXPECT_EQ(VersionStringToNumber("5.3.4f1"), manager->m_NumericVersion);
}

// Pins the values a field keeps when stored data lacks it, since loading with a type tree leaves
// absent fields as constructed.
TEST_F(BuildSettingsTest, ConstructionSetsTheSwitchesAsBuiltForADevelopmentPlayer)
{
    EXPECT_TRUE(manager->hasShadows && manager->hasSoftShadows && manager->hasLocalLightShadows && manager->enableDynamicBatching &&
                manager->isDebugBuild && manager->usesOnMouseEvents);
    EXPECT_FALSE(manager->hasClusterRendering);
    EXPECT_EQ("1.6.0", manager->m_Version);
}

TEST_F(BuildSettingsTest, HashesAreFoundByClassAndByScriptKeyInTheirOrder)
{
    // The negative key comes first: class IDs are ordered as signed numbers.
    manager->runtimeClassHashes.push_back({-5, HashWithBytes({{0, 1}})});
    manager->runtimeClassHashes.push_back({1, HashWithBytes({{0, 2}})});
    manager->runtimeClassHashes.push_back({114, HashWithBytes({{15, 3}})});
    EXPECT_EQ(HashWithBytes({{0, 1}}), manager->GetHashOfClass(-5));
    EXPECT_EQ(HashWithBytes({{15, 3}}), manager->GetHashOfClass(114));
    // The two misses take different ways out: 2 lands on the entry for 114 and is rejected, while
    // 200 runs off the end of the table.
    EXPECT_EQ(Hash128(), manager->GetHashOfClass(2));
    EXPECT_EQ(Hash128(), manager->GetHashOfClass(200));

    // Keys order by their first eight bytes read little-endian: byte 7 weighs most.
    const Hash128 low = HashWithBytes({{0, 0xFF}});
    // The first halves read as 255 for low and 2 to the power 56 for middle and high. Middle and
    // high tie there, so their second halves, 0 and 1, decide.
    const Hash128 middle = HashWithBytes({{7, 0x01}});
    const Hash128 high = HashWithBytes({{7, 0x01}, {8, 0x01}});
    EXPECT_TRUE(CompareHash128Keys(low, middle));
    EXPECT_TRUE(CompareHash128Keys(middle, high));
    EXPECT_FALSE(CompareHash128Keys(high, middle));
    manager->scriptHashes.push_back({low, HashWithBytes({{1, 1}})});
    manager->scriptHashes.push_back({middle, HashWithBytes({{1, 2}})});
    manager->scriptHashes.push_back({high, HashWithBytes({{1, 3}})});
    EXPECT_EQ(HashWithBytes({{1, 2}}), manager->GetHashOfScript(middle));
    EXPECT_EQ(HashWithBytes({{1, 3}}), manager->GetHashOfScript(high));
    // This key reads as 3 shifted left by 24 bits, which lies between low and middle, so the
    // bisection stops at middle and must reject it.
    EXPECT_EQ(Hash128(), manager->GetHashOfScript(HashWithBytes({{3, 3}})));
}

TEST_F(BuildSettingsTest, AwakeningHandsTheHashesToAssetBundleLoading)
{
    manager->runtimeClassHashes.push_back({28, HashWithBytes({{2, 9}})});
    manager->scriptHashes.push_back({HashWithBytes({{0, 1}}), HashWithBytes({{3, 4}})});
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    // These lookups go through the shared asset-bundle tables, not the manager, so they show that
    // the entries were copied over.
    EXPECT_EQ(HashWithBytes({{2, 9}}), GetBuildSettingsHashes().GetRuntimeClassHash(28));
    EXPECT_EQ(HashWithBytes({{3, 4}}), GetBuildSettingsHashes().GetScriptHash(HashWithBytes({{0, 1}})));
    EXPECT_EQ(Hash128(), GetBuildSettingsHashes().GetRuntimeClassHash(29));
}

// Spells out the expected stream by hand, so a reordered field or a lost alignment fails here even
// if writing and reading still agree with each other.
TEST_F(BuildSettingsTest, TheStreamedLayoutIsByteForByte)
{
    SetScenes({"Assets/S.ext"});
    manager->preloadedPlugins.push_back(TolvaStr("plug"));
    manager->hasSoftShadows = false;
    manager->hasClusterRendering = true;
    manager->m_Version = "2.0.1f1";
    manager->runtimeClassHashes.push_back({7, HashWithBytes({{0, 0xAA}, {15, 0xBB}})});
    manager->m_GraphicsAPIs.push_back(17);
    manager->m_GraphicsAPIs.push_back(2);

    ByteImage expected;
    expected.I32(1).Str("Assets/S.ext").I32(1).Str("plug");
    // The second flag is the soft shadows switched off above; the last is cluster rendering
    // switched on. Both differ from their constructed values, so the copy below cannot pass by
    // keeping its defaults.
    expected.U8(1).U8(0).U8(1).U8(1).U8(1).U8(1).U8(1).Align();
    // The empty text after the version is the token, which is still written and so keeps its place
    // in the layout.
    expected.Str("2.0.1f1").Str("");
    // One map entry: the key 7, then the sixteen hash bytes, which are AA, fourteen zeros and BB.
    expected.I32(1).I32(7).U8(0xAA);
    for (int i = 1; i < 15; ++i)
        expected.U8(0);
    expected.U8(0xBB);
    // A count of 0 for the empty script table, then a count of 2 and the renderers 17 and 2 in
    // order of preference.
    expected.I32(0).I32(2).I32(17).I32(2);
    EXPECT_EQ(expected.Bytes(), ToVector(Written(*manager)));

    BuildSettings* copy = Produce<BuildSettings>();
    // AwakeFromLoad is not called on the copy, so only stored fields are compared.
    ReadObjectFromBytes(*copy, Written(*manager), kNoTransferInstructionFlags);
    EXPECT_EQ(manager->scenes, copy->scenes);
    EXPECT_EQ(manager->preloadedPlugins, copy->preloadedPlugins);
    EXPECT_FALSE(copy->hasSoftShadows);
    EXPECT_TRUE(copy->hasClusterRendering);
    EXPECT_EQ(HashWithBytes({{0, 0xAA}, {15, 0xBB}}), copy->GetHashOfClass(7));
    // Stops the test here on a wrong size, because the next line indexes the array.
    ASSERT_EQ(2u, copy->m_GraphicsAPIs.size());
    EXPECT_EQ(17, copy->m_GraphicsAPIs[0]);
    DestroySingleObject(copy);
}

TEST_F(BuildSettingsTest, TheTypeTreeIsVersionTwoWithTheMapsAsPairs)
{
    const TypeTree tree = TypeTreeOf(*manager);
    EXPECT_EQ(2, tree.Root().GetNode().m_Version);
    const TypeTreeIterator clusters = Field(tree, "hasClusterRendering");
    ASSERT_FALSE(clusters.IsNull());
    // Align() marks the field transferred just before it, so the flag sits on the last switch and
    // not on isDebugBuild.
    EXPECT_NE(0u, clusters.GetNode().m_MetaFlag & kAlignBytesFlag);
    EXPECT_EQ(0u, Field(tree, "isDebugBuild").GetNode().m_MetaFlag & kAlignBytesFlag);
    const TypeTreeIterator hashes = Field(tree, "runtimeClassHashes");
    ASSERT_FALSE(hashes.IsNull());
    EXPECT_STREQ("map", hashes.Type());
    // Goes down two levels from the map and then one sibling across, past the first child of the
    // array to the element node, which is the pair.
    const TypeTreeIterator pair = hashes.Children().Children().Next();
    EXPECT_STREQ("pair", pair.Type());
    EXPECT_STREQ("int", pair.Children().Type());
    EXPECT_STREQ("Hash128", pair.Children().Next().Type());
    EXPECT_STREQ("vector", Field(tree, "m_GraphicsAPIs").Type());
}

// The stored form with a few fields only: the safe reader leaves the others as they are.
struct StoredScenesOnly
{
    std::vector<TolvaStr> scenes;
    bool isDebugBuild = false;
    // Reports the manager's type name, so the stored tree describes the same type as the object it
    // is read into.
    static const char* GetTypeString() { return "BuildSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version equals the manager's own, so the read tests absent fields and not a version
        // change.
        transfer.SetVersion(2);
        transfer.Transfer(scenes, "scenes");
        transfer.Transfer(isDebugBuild, "isDebugBuild");
    }
};

// The false flag differs from the constructed true, which proves that present fields are read,
// while "kept" and "1.6.0" prove that absent ones are untouched.
TEST_F(BuildSettingsTest, TheSafeReaderKeepsAbsentFields)
{
    manager->preloadedPlugins.push_back(TolvaStr("kept"));
    StoredScenesOnly stored;
    stored.scenes.push_back(TolvaStr("Assets/Only.ext"));
    ReadWithTypeTree(stored, *manager);
    EXPECT_EQ(stored.scenes, manager->scenes);
    EXPECT_FALSE(manager->isDebugBuild);
    EXPECT_EQ(std::vector<TolvaStr>{"kept"}, manager->preloadedPlugins);
    EXPECT_EQ("1.6.0", manager->m_Version);
}

TEST_F(BuildSettingsTest, TheByteSwappedWriterWritesNothing)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ByteArrayCacheWriter sink(bytes);
    StreamedBinaryWrite<1> writer;
    writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
    manager->VirtualRedirectTransfer(writer);
    // Finishes the writer before the check, so that output still held in its cache would count as
    // well.
    writer.GetCachedWriter().CompleteWriting();
    EXPECT_TRUE(bytes.empty());
}

TEST_F(BuildSettingsTest, TheGetterReadsContextSlotTen)
{
    // Needs an empty slot at the start, which is why the test clears it again at the end.
    EXPECT_EQ(nullptr, GetBuildSettings());
    SetManagerPtrInContext(ManagerContext::kBuildSettings, manager);
    EXPECT_EQ(manager, GetBuildSettings());
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
}
}

namespace
{
// The bytes come from the separate player-data writer, so this checks that both sides agree on the
// layout: they must read correctly and be written back unchanged.
TEST_F(BuildSettingsTest, TheSampleGameStoresItsScenesAsTheBuildSettingsRead)
{
    const std::vector<uint8_t> stored = PlayerDataFolder::BuildSettingsData({"Assets/Scenes/Sample.tolva"}, "0.1.0f1").Bytes();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (uint8_t b : stored)
        bytes.push_back(b);
    ReadObjectFromBytes(*manager, bytes, kNoTransferInstructionFlags);
    // Reading fills the scenes only; the level name checked below exists after this call.
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0, manager->GetSceneIndexByName(TolvaStr("Sample")));
    EXPECT_EQ("level0", manager->GetLevelFileName(0));
    EXPECT_EQ(stored, ToVector(Written(*manager)));
}
}
