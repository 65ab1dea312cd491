/*
 * Runs asynchronous asset loads on a small bundle with the real preload manager. Each test loads
 * the bundle, starts a request, looks at it before or after completion, then releases the request
 * and unloads the bundle.
 */
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/TestFixtures/AssetBundleTestSupport.h"
#include "Runtime/Preload/AssetBundleLoadAssetOperation.h"
#include "Runtime/Preload/PreloadManager.h"

namespace
{
using namespace AssetBundleTests;
using PersistenceTests::kAssetClassID;
using PersistenceTests::PersistAsset;

class BundleAsyncLoad : public BundleTest
{
protected:
    void TearDown() override
    {
        // The preload manager goes first, so no loading is left running while the base fixture is
        // taken down.
        DestroyPreloadManager();
        BundleTest::TearDown();
    }
    // cube.prefab (11) needs 11 and 12, which it shares its key with; other.asset (13).
    AssetBundle* Load()
    {
        BundleDescription description;
        description.assetBundleName = "shapes";
        // The first cube.prefab entry covers two table slots from index 0, which are 11 and 12.
        description.preloadTable = {11, 12, 12, 13};
        description.container = {{"assets/cube.prefab", 0, 2, 11}, {"assets/cube.prefab", 1, 1, 12}, {"assets/other.asset", 2, 1, 13}};
        // Each value is ten times its object's id, so reading 110 identifies object 11.
        return LoadBundle("CAB-shapes", description, {{11, 110, 0, 12}, {12, 120}, {13, 130}});
    }
    // Gives -1 for null or a foreign class, so a missing asset fails the comparison instead of
    // crashing the test.
    static int ValueOf(Object* object)
    {
        PersistAsset* asset = dynamic_cast<PersistAsset*>(object);
        return asset != nullptr ? asset->m_Value : -1;
    }
};

TEST_F(BundleAsyncLoad, TheAssetAndWhatItNeedsLoadOnThePreloadThread)
{
    AssetBundle* bundle = Load();
    ASSERT_NE(nullptr, bundle);
    AssetBundleLoadAssetOperation* operation = LoadAssetAsync(*bundle, "assets/cube.prefab", kAssetClassID);
    EXPECT_EQ("Loading AssetBundle asset: assets/cube.prefab", operation->GetDebugName());
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(nullptr, operation->GetLoadedAsset()) << "nothing before completion";
    ASSERT_TRUE(GetPreloadManager().WaitForAllAsyncOperationsToComplete());
    ASSERT_TRUE(operation->IsDone());
    EXPECT_EQ(110, ValueOf(operation->GetLoadedAsset()));
    EXPECT_NE(nullptr, Object::IDToPointer(IDOf(FilePath("CAB-shapes"), 12)));
    // IDToPointer finds loaded objects only, so null shows that 13 was left unread.
    EXPECT_EQ(nullptr, Object::IDToPointer(IDOf(FilePath("CAB-shapes"), 13))) << "only what the asset needs";
    dynamic_array<Object*> all(kMemTempAlloc);
    operation->GetAllLoadedAssets(all);
    // Two assets share the key, and both are answered although the load was started without
    // sub-assets.
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(120, ValueOf(all[1]));
    operation->Release();
    UnloadAssetBundle(*bundle, true);
}

TEST_F(BundleAsyncLoad, ALoadWithNothingToReadCompletesAtOnce)
{
    AssetBundle* bundle = Load();
    ASSERT_NE(nullptr, bundle);
    AssetBundleLoadAssetOperation* missing = LoadAssetAsync(*bundle, "assets/missing.asset", kAssetClassID);
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(1.0f, missing->GetProgress());
    EXPECT_EQ(nullptr, missing->GetLoadedAsset());
    // The request bypassed the queue, so there is nothing to wait for before reading its answer.
    EXPECT_FALSE(GetPreloadManager().IsLoadingAnything());
    missing->Release();
    UnloadAssetBundle(*bundle, true);
}

TEST_F(BundleAsyncLoad, ARequestOutlivingItsBundleAnswersNull)
{
    AssetBundle* bundle = Load();
    ASSERT_NE(nullptr, bundle);
    AssetBundleLoadAssetOperation* operation = LoadAssetAsync(*bundle, "assets/other.asset", kAssetClassID);
    ASSERT_TRUE(GetPreloadManager().WaitForAllAsyncOperationsToComplete());
    EXPECT_EQ(130, ValueOf(operation->GetLoadedAsset()));
    // The request refers to its bundle without keeping it alive, so it may be released after the
    // unload.
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(nullptr, operation->GetLoadedAsset());
    operation->Release();
}
}
