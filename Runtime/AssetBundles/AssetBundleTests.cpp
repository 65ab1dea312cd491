/*
 * Exercises a bundle's whole life against real archives on disk: its tables are read, paths looked
 * up, assets loaded, and the bundle unloaded with or without its objects. PrefabBundle and
 * PrefabAssets describe one bundle that several tests share, and the fixture's LoadBundle writes,
 * mounts, loads and registers it. Expected objects are identified by instance ID, which IDOf gives
 * for a mounted file path and a local identifier. Tests that mount a bundle end with
 * UnloadAssetBundle, because the manager and the file system outlive a single test.
 */
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/TestFixtures/AssetBundleTestSupport.h"

namespace
{
using namespace AssetBundleTests;
using PersistenceTests::kAssetClassID;
using PersistenceTests::PersistAsset;

// TEST_F takes the suite name from the fixture name, so this alias gives the tests a suite of
// their own on the shared fixture.
typedef BundleTest AssetBundleLoading;

// cube.prefab (11) needs 11 and 12; its sub-asset shares the key; rocks/cube.mat (13); main (14).
BundleDescription PrefabBundle()
{
    BundleDescription bundle;
    bundle.assetBundleName = "prefabs";
    // Container entries address this table by start and length: the first cube.prefab entry (0, 2)
    // covers 11 and 12, and main.asset (3, 2) covers 13 and 14. The two 12s are separate
    // positions, so removing one would shift the slices after it.
    bundle.preloadTable = {11, 12, 12, 13, 14};
    // AssetBundleData writes the entries in this order without sorting them, so the keys are kept
    // ascending here.
    bundle.container = {{"assets/prefabs/cube.prefab", 0, 2, 11}, {"assets/prefabs/cube.prefab", 1, 1, 12},
                        {"assets/rocks/cube.mat", 2, 1, 13}, {"assets/rocks/main.asset", 3, 2, 14}};
    bundle.mainAsset = {"", 4, 1, 14};
    return bundle;
}

std::vector<PersistenceTests::StoredAsset> PrefabAssets()
{
    return {{11, 110, 0, 12}, {12, 120}, {13, 130}, {14, 140}};
}

// Null or an object of another class gives -1, which no stored asset uses, so a failed load shows
// up as a failed comparison instead of a crash.
int ValueOf(Object* object)
{
    PersistAsset* asset = dynamic_cast<PersistAsset*>(object);
    return asset != nullptr ? asset->m_Value : -1;
}
}

TEST_F(AssetBundleLoading, ReadsItsTablesFromTheArchive)
{
    AssetBundle* bundle = LoadBundle("CAB-prefabs", PrefabBundle(), PrefabAssets());
    ASSERT_NE(nullptr, bundle);
    EXPECT_STREQ("prefabs", bundle->m_AssetBundleName.c_str());
    EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
    EXPECT_EQ(5u, bundle->m_PreloadTable.size());
    EXPECT_EQ(4u, bundle->m_Container.size());
    EXPECT_EQ(IDOf(FilePath("CAB-prefabs"), 14), bundle->m_MainAsset.asset.GetInstanceID());
    EXPECT_EQ(bundle, GetAssetBundleManager().FindBundleByName("prefabs"));
    std::vector<TolvaStr> names;
    bundle->GetAllAssetNames(names);
    // Four container entries give three names: the key shared by 11 and 12 is reported once.
    EXPECT_EQ((std::vector<TolvaStr>{"assets/prefabs/cube.prefab", "assets/rocks/cube.mat", "assets/rocks/main.asset"}), names);
    UnloadAssetBundle(*bundle, true);
}

TEST_F(AssetBundleLoading, PathQueriesFindTheirEntries)
{
    AssetBundle* bundle = LoadBundle("CAB-prefabs", PrefabBundle(), PrefabAssets());
    ASSERT_NE(nullptr, bundle);
    // Queries may use capitals or backslashes and may be a full path, a file name or a bare stem.
    // "cube" counts 3 because it matches both cube.prefab entries and cube.mat.
    const struct { const char* query; size_t count; int64_t firstAsset; } cases[] = {
        {"Assets/Prefabs/Cube.prefab", 2, 11},
        {"assets\\prefabs\\cube.prefab", 2, 11},
        {"cube", 3, 11},             // every file named cube, in any folder
        {"Cube.PREFAB", 2, 11},
        {"cube.mat", 1, 13},
        {"assets/prefabs/missing.prefab", 0, 0},
        {"missing", 0, 0},
    };
    for (const auto& c : cases)
    {
        const AssetBundleRange range = bundle->GetPathRange(c.query);
        EXPECT_EQ(c.count, size_t(std::distance(range.first, range.second))) << c.query;
        // An empty range has no first entry, so range.first may be dereferenced only when a match
        // is expected.
        if (c.count != 0)
        {
            EXPECT_EQ(IDOf(FilePath("CAB-prefabs"), c.firstAsset), range.first->second.asset.GetInstanceID()) << c.query;
        }
        EXPECT_EQ(c.count != 0, bundle->Contains(c.query)) << c.query;
    }
    UnloadAssetBundle(*bundle, true);
}

TEST_F(AssetBundleLoading, LoadsAssetsByNameAndType)
{
    AssetBundle* bundle = LoadBundle("CAB-prefabs", PrefabBundle(), PrefabAssets());
    ASSERT_NE(nullptr, bundle);
    // Two entries match this name; the expected result is the first, asset 11 with value 110.
    Object* cube = bundle->LoadAsset("cube.prefab", kAssetClassID);
    EXPECT_EQ(110, ValueOf(cube));
    EXPECT_NE(nullptr, Object::IDToPointer(IDOf(FilePath("CAB-prefabs"), 12))) << "its preload objects are loaded";
    EXPECT_EQ(nullptr, bundle->LoadAsset("cube.prefab", AssetBundle::GetClassIDStatic())) << "no entry of that type";
    EXPECT_EQ(nullptr, bundle->LoadAsset("nothing", kAssetClassID));
    dynamic_array<Object*> all(kMemTempAlloc);
    bundle->LoadAssetWithSubAssets("", kAssetClassID, all);
    ASSERT_EQ(4u, all.size());
    EXPECT_EQ(110, ValueOf(all[0]));
    EXPECT_EQ(120, ValueOf(all[1]));
    EXPECT_EQ(140, ValueOf(bundle->GetMainAsset()));
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundleByName("prefabs"));
}

TEST_F(AssetBundleLoading, UnloadingKeepsOrDestroysTheLoadedAssets)
{
    // Both rounds use the same node name, so the second also depends on the first having closed
    // the file and unmounted the archive.
    for (bool unloadAll : {false, true})
    {
        AssetBundle* bundle = LoadBundle("CAB-prefabs", PrefabBundle(), PrefabAssets());
        ASSERT_NE(nullptr, bundle);
        const int bundleID = bundle->GetInstanceID();
        Object* cube = bundle->LoadAsset("assets/rocks/cube.mat", kAssetClassID);
        ASSERT_NE(nullptr, cube);
        // The IDs are saved before unloading because the pointers may dangle afterwards;
        // IDToPointer then tells whether the object still exists.
        const int cubeID = cube->GetInstanceID();
        UnloadAssetBundle(*bundle, unloadAll);
        EXPECT_EQ(nullptr, Object::IDToPointer(bundleID));
        EXPECT_EQ(unloadAll, Object::IDToPointer(cubeID) == nullptr) << unloadAll;
        EXPECT_FALSE(m_Manager->HasLoadedFile(FilePath("CAB-prefabs").c_str()));
        EXPECT_FALSE(GetAssetBundleFileSystem().IsMounted());
        // A detached asset survives its bundle, so the test has to destroy it itself.
        if (!unloadAll)
            DestroySingleObject(Object::IDToPointer(cubeID));
    }
}

TEST_F(AssetBundleLoading, UnloadingABundleWithoutArchiveReportsIt)
{
    // A bundle produced directly, not through LoadBundle, has no archive attached and so reaches
    // the error branch of UnloadAssetBundle.
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    ASSERT_NE(nullptr, bundle);
    UnloadAssetBundle(*bundle, true);
    EXPECT_EQ(1u, ErrorsContaining("Resource file has already been unloaded."));
    EXPECT_EQ(bundle, Object::IDToPointer(bundle->GetInstanceID())) << "nothing else happens";
    DestroySingleObject(bundle);
}

TEST_F(AssetBundleLoading, DependencyBundlesSupplyWhatAnAssetNeeds)
{
    // "shared" offers a texture (21) that needs 22; "prefabs" lists the texture in its preload.
    BundleDescription shared;
    shared.assetBundleName = "shared";
    shared.preloadTable = {21, 22};
    shared.container = {{"assets/texture.png", 0, 2, 21}};
    AssetBundle* sharedBundle = LoadBundle("CAB-shared", shared, {{21, 210}, {22, 220}});
    ASSERT_NE(nullptr, sharedBundle);
    const int texture = IDOf(FilePath("CAB-shared"), 21);
    const int textureData = IDOf(FilePath("CAB-shared"), 22);

    BundleDescription prefabs = PrefabBundle();
    // No bundle named "not-loaded" is registered, so the collection also has to get past a
    // dependency it cannot find.
    prefabs.dependencies = {"shared", "not-loaded"};
    AssetBundle* bundle = LoadBundle("CAB-prefabs", prefabs, PrefabAssets());
    ASSERT_NE(nullptr, bundle);
    dynamic_array<int> ids(kMemTempAlloc);
    ids.push_back(IDOf(FilePath("CAB-prefabs"), 11));
    ids.push_back(texture);
    ids.push_back(texture);
    GetAssetBundleManager().CollectPreloadDataWithDependencies(bundle->m_Dependencies, ids, false);
    // Three IDs go in, with the texture twice. The duplicate collapses and 22 is added from the
    // preload slice of "shared", which makes three again. The comparison is of counts, not of
    // order.
    EXPECT_EQ((std::vector<int>{texture, textureData, IDOf(FilePath("CAB-prefabs"), 11)}).size(), ids.size());
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), textureData));
    UnloadAssetBundle(*bundle, true);
    UnloadAssetBundle(*sharedBundle, true);
}
