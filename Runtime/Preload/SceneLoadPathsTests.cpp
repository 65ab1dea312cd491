/*
 * Checks how scene names and build indices become file paths, using a real streamed-scene bundle
 * and a build settings object made by hand. The fixture puts that object in the manager context,
 * where the resolver finds it, and takes it out again after the test. One test follows a name that
 * both the bundle and the build know, before and after the bundle is unloaded. The other covers
 * indices in and outside the build.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Preload/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/Preload/SceneLoadPaths.h"
#include "Runtime/Preload/TestFixtures/BundleLoadTestSupport.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
using namespace BundleLoadTests;

class SceneLoadPathsTest : public BundleLoadTest
{
protected:
    void TearDown() override
    {
        if (m_Build != nullptr)
        {
            // The slot is emptied before the object is destroyed, so the context does not point at
            // a dead manager. A test that installed no settings leaves m_Build null and skips
            // this.
            SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
            DestroySingleObject(m_Build);
        }
        BundleLoadTest::TearDown();
    }
    // A streamed-scene bundle whose first node is BuildPlayer-Level1, holding Level1 and Level2.
    AssetBundle* LoadSceneBundle()
    {
        BundleDescription description;
        description.streamedScenes = true;
        description.container = {{"assets/scenes/Level1.tolva", 0, 0, 0}, {"assets/scenes/Level2.tolva", 0, 0, 0}};
        const std::string path = WriteBundle("scenes.bundle", ArchiveBytes("BuildPlayer-Level1", BundleFile(description, {}),
                                                                           BundleLayout::kLz4Blocks));
        return LoadFromFile(path.c_str(), 0);
    }
    void InstallBuildSettings(const std::vector<TolvaStr>& scenes)
    {
        m_Build = static_cast<BuildSettings*>(Object::Produce(141, 0, kMemBaseObject, kObjectCreateDefault));
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(nullptr, m_Build);
        // The list is set before AwakeFromLoad, so the awake step sees the scenes.
        m_Build->scenes = scenes;
        m_Build->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(ManagerContext::kBuildSettings, m_Build);
    }

    BuildSettings* m_Build = nullptr;
};
}

TEST_F(SceneLoadPathsTest, ScenesOfLoadedBundlesResolveByNameBeforeTheBuild)
{
    // The build also has a Level1, at index 1, so the checks below show which source wins.
    InstallBuildSettings({"Assets/Level0.tolva", "Assets/Level1.tolva"});
    AssetBundle* bundle = LoadSceneBundle();
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(IsSceneInLoadedAssetBundle("Level1"));
    SceneLoadPaths paths;
    ASSERT_TRUE(ResolveSceneLoadPaths("Level1", -1, paths));
    EXPECT_EQ("archive:/BuildPlayer-Level1/BuildPlayer-Level1", paths.path);
    EXPECT_EQ(paths.path, paths.levelPath);
    EXPECT_EQ("archive:/BuildPlayer-Level1/BuildPlayer-Level1.sharedAssets", paths.sharedAssetsPath);
    EXPECT_EQ(-1, paths.buildIndex);

    // Level2 is registered, but its file is not in the archive: the build's scene of that name
    // does not exist either.
    EXPECT_FALSE(IsSceneInLoadedAssetBundle("Level2"));
    EXPECT_FALSE(ResolveSceneLoadPaths("Level2", -1, paths));
    EXPECT_EQ(1u, ConsoleLinesContaining("Scene 'Level2' (-1) couldn't be loaded because it has not been added to the build settings"));

    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(IsSceneInLoadedAssetBundle("Level1"));
    // The same name and the same paths object now give the build's answer. No field of the bundle
    // result survives, because the resolver resets the struct first.
    ASSERT_TRUE(ResolveSceneLoadPaths("Level1", -1, paths)) << "the build's scene once the bundle is gone";
    EXPECT_EQ("Assets/Level1.tolva", paths.path);
    EXPECT_EQ("level1", paths.levelPath);
    EXPECT_EQ("sharedassets1.assets", paths.sharedAssetsPath);
    EXPECT_EQ(1, paths.buildIndex);
}

TEST_F(SceneLoadPathsTest, BuildIndicesResolveThroughTheBuildSettings)
{
    SceneLoadPaths paths;
    EXPECT_FALSE(ResolveSceneLoadPaths("", 0, paths)) << "no build settings";
    InstallBuildSettings({"Assets/Level0.tolva"});
    ASSERT_TRUE(ResolveSceneLoadPaths("", 0, paths));
    EXPECT_EQ("Assets/Level0.tolva", paths.path);
    EXPECT_EQ("level0", paths.levelPath);
    EXPECT_EQ("sharedassets0.assets", paths.sharedAssetsPath);
    s_Console.clear();
    // With one scene, 1 is the first index past the end. -2 is negative without being the by-name
    // mark -1, and 1 << 30 is far outside.
    for (int outside : {1, -2, 1 << 30})
    {
        EXPECT_FALSE(ResolveSceneLoadPaths("", outside, paths)) << outside;
        // A refused index is still reported back in buildIndex, while the call returns false.
        EXPECT_EQ(outside, paths.buildIndex);
    }
    EXPECT_TRUE(s_Console.empty()) << "an index outside the build is refused silently";
    EXPECT_EQ(nullptr, LoadSceneAsyncByNameOrIndex("Missing", -1, RuntimeSceneManager::kLoadAdditive, false));
    EXPECT_EQ(1u, ConsoleLinesContaining("Scene 'Missing' (-1) couldn't be loaded"));
}
