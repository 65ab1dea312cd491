/*
 * Tests the bundle registry with real bundle objects: lookups by name and scene, the outcome of
 * clashing registrations, the contents and order of collected preload lists, and collecting on a
 * second thread while bundles come and go. The tests work on the shared manager from
 * GetAssetBundleManager, so whatever they register has to be taken out again. The fixture's
 * teardown does so for bundles made by MakeBundle, and the threaded test does it for its own.
 * MakeBundle only creates a bundle; the test decides when, and in which order, to register it.
 */
#include "Runtime/AssetBundles/TestFixtures/AssetBundleTestSupport.h"

#include <atomic>
#include <thread>

namespace
{
using namespace AssetBundleTests;

class AssetBundleManagerTest : public PersistenceTests::PersistenceTest
{
protected:
    // Every bundle MakeBundle returned; TearDown destroys them, so a test may unregister one but
    // must not destroy it.
    std::vector<AssetBundle*> m_Bundles;

    AssetBundle* MakeBundle(const char* name, std::vector<TolvaStr> scenes = {})
    {
        AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        bundle->m_AssetBundleName.Assign(name, MemLabelIdentifier_String);
        // A bundle given scene paths is marked as a streamed scene bundle, and the paths become
        // its container keys.
        bundle->m_IsStreamedSceneAssetBundle = !scenes.empty();
        for (const TolvaStr& scene : scenes)
            bundle->m_Container.insert(AssetBundleContainer::value_type(scene, AssetInfo()));
        m_Bundles.push_back(bundle);
        return bundle;
    }
    void TearDown() override
    {
        for (AssetBundle* bundle : m_Bundles)
        {
            // Unregistering comes before destruction so that the tables never point to a dead
            // bundle. For a bundle that was not registered, or has already been taken out, it
            // finds no entry and changes nothing.
            GetAssetBundleManager().UnregisterAssetBundle(*bundle);
            DestroySingleObject(bundle);
        }
        PersistenceTests::PersistenceTest::TearDown();
    }
    // Warnings are counted through the same fixture helper as errors.
    size_t WarningsContaining(const char* text) const { return ErrorsContaining(text); }
};
}

TEST_F(AssetBundleManagerTest, FindsBundlesByNameWhateverTheRegistrationOrder)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    AssetBundle* b = MakeBundle("b");
    AssetBundle* a = MakeBundle("a");
    AssetBundle* c = MakeBundle("c");
    AssetBundle* unnamed = MakeBundle("");
    // "b" goes in first, so "a" has to be inserted in front of it and "c" behind it for the binary
    // search to work.
    for (AssetBundle* bundle : {b, a, c, unnamed})
        manager.RegisterAssetBundle(*bundle);
    EXPECT_EQ(a, manager.FindBundleByName("a"));
    EXPECT_EQ(b, manager.FindBundleByName("b"));
    EXPECT_EQ(c, manager.FindBundleByName("c"));
    EXPECT_EQ(nullptr, manager.FindBundleByName(""));
    // "d" sorts after every name in the table, so the search runs to the end.
    EXPECT_EQ(nullptr, manager.FindBundleByName("d"));
}

TEST_F(AssetBundleManagerTest, UnloadingTheOlderOfTwoSameNamedBundlesKeepsTheNewerFindable)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    AssetBundle* older = MakeBundle("shared");
    AssetBundle* newer = MakeBundle("shared");
    manager.RegisterAssetBundle(*older);
    manager.RegisterAssetBundle(*newer);
    EXPECT_EQ(newer, manager.FindBundleByName("shared")) << "the last registered wins";
    // The entry "shared" now points to the newer bundle, so unregistering the older one leaves it
    // alone.
    manager.UnregisterAssetBundle(*older);
    EXPECT_EQ(newer, manager.FindBundleByName("shared"));
    manager.UnregisterAssetBundle(*newer);
    EXPECT_EQ(nullptr, manager.FindBundleByName("shared"));
}

TEST_F(AssetBundleManagerTest, TheFirstBundleKeepsASceneName)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    AssetBundle* first = MakeBundle("first", {"assets/Level1.tolva"});
    // The paths differ, but both bundles have a scene named "Level1", so the second registration
    // clashes on it and adds only "Level2".
    AssetBundle* second = MakeBundle("second", {"other/Level1.tolva", "Level2.tolva"});
    manager.RegisterAssetBundle(*first);
    manager.RegisterAssetBundle(*second);
    EXPECT_EQ(1u, WarningsContaining("Level 'Level1' is already registered with another AssetBundle"));
    EXPECT_EQ(first, manager.FindBundleByScene("Level1"));
    EXPECT_EQ(second, manager.FindBundleByScene("Level2"));
    EXPECT_EQ(nullptr, manager.FindBundleByScene("level1")) << "case-sensitive";
    manager.UnregisterAssetBundle(*second);
    EXPECT_EQ(first, manager.FindBundleByScene("Level1"));
    EXPECT_EQ(nullptr, manager.FindBundleByScene("Level2"));
    EXPECT_EQ("", manager.GetSceneFilePath("Level1")) << "the bundle holds no archive";
}

TEST_F(AssetBundleManagerTest, CollectingWithoutDependenciesKeepsDuplicatesAndWithThemListsEachOnce)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    dynamic_array<int> ids(kMemTempAlloc);
    ids.push_back(5);
    ids.push_back(5);
    manager.CollectPreloadDataWithDependencies({}, ids, false);
    EXPECT_EQ(2u, ids.size());
    // The named bundle is not registered, yet a non-empty dependency list alone sends the IDs
    // through the set, which turns 5, 5 into a single 5.
    manager.CollectPreloadDataWithDependencies({ConstantString("missing", MemLabelIdentifier_String)}, ids, false);
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(5, ids[0]);
}

TEST_F(AssetBundleManagerTest, CyclicDependenciesEndAndListEveryObjectOnce)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    WriteAssets("objects", {{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    const int ids[] = {IDOf("objects", 1), IDOf("objects", 2), IDOf("objects", 3), IDOf("objects", 4)};
    AssetBundle* a = MakeBundle("a");
    AssetBundle* b = MakeBundle("b");
    // Each bundle depends on the other, so the expansion would not end if an ID could be expanded
    // twice.
    a->m_Dependencies = {ConstantString("b", MemLabelIdentifier_String)};
    b->m_Dependencies = {ConstantString("a", MemLabelIdentifier_String)};
    // a supplies 1 (needing 2); b supplies 2 (needing 1 and 3).
    a->m_PreloadTable.push_back(PPtr<Object>(ids[1]));
    a->m_Container.insert(AssetBundleContainer::value_type("x/one", AssetInfo{0, 1, PPtr<Object>(ids[0])}));
    b->m_PreloadTable.push_back(PPtr<Object>(ids[0]));
    b->m_PreloadTable.push_back(PPtr<Object>(ids[2]));
    b->m_Container.insert(AssetBundleContainer::value_type("x/two", AssetInfo{0, 2, PPtr<Object>(ids[1])}));
    manager.RegisterAssetBundle(*a);
    manager.RegisterAssetBundle(*b);
    dynamic_array<int> list(kMemTempAlloc);
    list.push_back(ids[3]);
    list.push_back(ids[1]);
    // Object 4 is supplied by nobody. Object 2 comes from b, which adds 1 and 3; then 1 comes from
    // a, which adds 2 again, and the set stops it there. The result is 1, 2, 3, 4.
    manager.CollectPreloadDataWithDependencies(a->m_Dependencies, list, false);
    EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[2], ids[3]}), std::vector<int>(list.begin(), list.end()))
        << "ordered by file and local identifier";
}

// The preload thread walks the tables and the bundles while the main thread registers and
// unloads bundles: the walk must never see a destroyed bundle.
TEST_F(AssetBundleManagerTest, PreloadThreadCollectsWhileBundlesComeAndGo)
{
    AssetBundleManager& manager = GetAssetBundleManager();
    const std::vector<ConstantString> dependencies = {ConstantString("dep", MemLabelIdentifier_String)};
    std::atomic<bool> stop(false);
    std::atomic<int> walks(0);
    std::thread preload([&] {
        while (!stop.load())
        {
            dynamic_array<int> list(kMemTempAlloc);
            // While "dep" is registered it supplies 7 and adds 9; at other times the walk finds no
            // bundle and keeps 7 alone.
            list.push_back(7);
            manager.CollectPreloadDataWithDependencies(dependencies, list, false);
            walks.fetch_add(1);
        }
    });
    // Runs on until at least 200 rounds and 20 walks are done, so a thread that starts late still
    // gets to collect.
    for (int round = 0; round < 200 || walks.load() < 20; ++round)
    {
        // Made directly because MakeBundle would also record it for TearDown, which would destroy
        // it a second time.
        AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        bundle->m_AssetBundleName.Assign("dep", MemLabelIdentifier_String);
        bundle->m_PreloadTable.push_back(PPtr<Object>(9));
        bundle->m_Container.insert(AssetBundleContainer::value_type("x/seven", AssetInfo{0, 1, PPtr<Object>(7)}));
        manager.RegisterAssetBundle(*bundle);
        // Takes the exclusive lock, so a walk that may still be reading this bundle ends before
        // the bundle is destroyed on the next line.
        manager.UnregisterAssetBundle(*bundle);
        DestroySingleObject(bundle);
    }
    // Must precede the join, since the thread loops until it sees the flag.
    stop.store(true);
    preload.join();
    EXPECT_GE(walks.load(), 20);
}
