/*
 * Runs the two loading stages of the global managers against fakes and checks which manager slots
 * get filled, what is looked up, and the error text returned, where an empty string means success.
 * FakeManagerFiles answers the stages' lookups from a table and records their calls; the fixture
 * installs it before a test and detaches it afterwards. Offer makes an object, enters its instance
 * ID in that table and keeps the object for clean-up. A test therefore offers its objects first,
 * then runs a stage and reads the manager context, the fake's records and the logged errors.
 */
#include "Runtime/BaseClasses/GlobalGameManagerLoading.h"
#include "Runtime/BaseClasses/TestFixtures/ManagerTestSupport.h"

#include <map>
#include <utility>

namespace ObjectTests
{
namespace
{
const char kManagersPath[] = "globalgamemanagers";
const char kAssetsPath[] = "globalgamemanagers.assets";

// Two files of (local identifier -> instance ID), recording every call.
class FakeManagerFiles : public GlobalManagerFiles
{
public:
    std::map<std::pair<std::string, int64_t>, int> ids;
    std::vector<std::pair<std::string, int64_t>> lookups;
    std::vector<int> preloadAssets;
    std::vector<int> loadedThreaded;
    std::vector<std::string> calls;
    // Zero lets the assets file load; a nonzero value makes the second stage fail after the
    // preload assets were loaded.
    int loadFileResult = 0;

    int GetInstanceIDFromPathAndFileID(const char* path, int64_t localIdentifier) override
    {
        // Recorded before the search, so LookedUp also reports identifiers that were asked for and
        // not found.
        lookups.push_back({path, localIdentifier});
        auto it = ids.find({path, localIdentifier});
        // 0 is the null instance ID and stands for an object the file does not contain.
        return it != ids.end() ? it->second : 0;
    }
    void GetPreloadDataAssets(Object&, dynamic_array<int>& instanceIDs) override
    {
        for (int id : preloadAssets)
            instanceIDs.push_back(id);
    }
    void LoadObjectsThreaded(const int* instanceIDs, int count) override
    {
        calls.push_back("threaded");
        // Copied, because the caller's array need not outlive the call.
        loadedThreaded.assign(instanceIDs, instanceIDs + count);
    }
    int LoadFileCompletely(const char* path) override
    {
        calls.push_back(std::string("file ") + path);
        return loadFileResult;
    }
    void DoneLoadingManagers() override { calls.push_back("done"); }

    bool LookedUp(const char* path, int64_t localIdentifier) const
    {
        // The recorded path is a std::string, so this compares text, not addresses.
        for (const auto& lookup : lookups)
            if (lookup.first == path && lookup.second == localIdentifier)
                return true;
        return false;
    }
};

class GlobalGameManagerLoadingTest : public ManagerTest
{
protected:
    FakeManagerFiles files;
    std::vector<Object*> made;

    void SetUp() override
    {
        ManagerTest::SetUp();
        SetGlobalManagerFiles(&files);
    }
    void TearDown() override
    {
        // Detached before the objects die and before the fixture's own fake goes out of scope, so
        // no pointer to it stays behind.
        SetGlobalManagerFiles(nullptr);
        for (Object* object : made)
            DestroySingleObject(object);
        ManagerTest::TearDown();
    }

    // An object of the file at path under a file instance ID; inMemory false leaves it to be read
    // through the persistent manager.
    template<class T>
    T* Offer(const char* path, int64_t localIdentifier, bool inMemory = true)
    {
        // Keeps the two files' IDs apart: identifier 1 gives 202 in the managers file and 1002 in
        // the assets file. The path is compared by address, so callers must pass kAssetsPath
        // itself, not an equal string. The IDs stay positive because the persistent manager is not
        // asked for zero or negative ones.
        const int instanceID = 2 * (static_cast<int>(localIdentifier) + (path == kAssetsPath ? 500 : 100));
        T* object = Produce<T>(instanceID, inMemory ? kObjectCreateDefault : kObjectCreateFromLoadingThread);
        if (!inMemory)
            persistent.files[instanceID] = object;
        files.ids[{path, localIdentifier}] = instanceID;
        // Indices follow the order of the Offer calls, which the tests rely on when they use
        // made[n]. TearDown destroys what is listed here, so a test that destroys an object itself
        // must also remove its entry.
        made.push_back(object);
        return object;
    }
    // The six settings managers of the first stage, at their slots' identifiers.
    void OfferSettings()
    {
        Offer<PlayerSettings>(kManagersPath, 1);
        // The one manager kept out of memory, so that the stage has to read it.
        Offer<InputManager>(kManagersPath, 2, false);
        Offer<GraphicsSettings>(kManagersPath, 7);
        Offer<BuildSettings>(kManagersPath, 11);
        Offer<QualitySettings>(kManagersPath, 12);
        Offer<RuntimeInitializeOnLoadManager>(kManagersPath, 20);
    }
};

TEST_F(GlobalGameManagerLoadingTest, TheSettingsStageFillsItsSixSlotsFromMemoryOrFile)
{
    OfferSettings();
    EXPECT_EQ("", LoadGlobalSettingsManagers(kManagersPath));
    EXPECT_EQ(made[0], GetManagerFromContext(ManagerContext::kPlayerSettings));
    EXPECT_EQ(made[1], GetManagerFromContext(ManagerContext::kInputManager));
    EXPECT_EQ(std::vector<int>{made[1]->GetInstanceID()}, persistent.reads); // only the one not in memory is read
    EXPECT_EQ(made[2], GetManagerFromContext(ManagerContext::kGraphicsSettings));
    EXPECT_EQ(made[3], GetManagerFromContext(ManagerContext::kBuildSettings));
    EXPECT_EQ(made[4], GetManagerFromContext(ManagerContext::kQualitySettings));
    EXPECT_EQ(made[5], GetManagerFromContext(ManagerContext::kRuntimeInitializeOnLoadManager));
    // The lookups in the stage's order.
    const std::vector<int64_t> expected = {1, 2, 11, 7, 12, 20};
    // An assertion, since the loop below indexes lookups by the expected size.
    ASSERT_EQ(expected.size(), files.lookups.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], files.lookups[i].second) << i;
}

TEST_F(GlobalGameManagerLoadingTest, TheSettingsStageStopsAtTheFirstMissingManager)
{
    Offer<PlayerSettings>(kManagersPath, 1);
    Offer<InputManager>(kManagersPath, 2);
    Offer<BuildSettings>(kManagersPath, 11);
    Offer<GraphicsSettings>(kManagersPath, 7);
    Offer<RuntimeInitializeOnLoadManager>(kManagersPath, 20);
    // Quality settings, identifier 12, were not offered. The number after # is the slot, one less
    // than the identifier, and i is the position in the lookup order 1, 2, 11, 7, 12, 20, counted
    // from zero.
    EXPECT_EQ("Could..... not preload global game manager #11   i=4", LoadGlobalSettingsManagers(kManagersPath));
    EXPECT_FALSE(files.LookedUp(kManagersPath, 20));
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kRuntimeInitializeOnLoadManager));
}

TEST_F(GlobalGameManagerLoadingTest, TheSettingsStagePassesOverAClassThisBuildDoesNotHave)
{
    Offer<PlayerSettings>(kManagersPath, 1);
    Offer<InputManager>(kManagersPath, 2);
    Offer<BuildSettings>(kManagersPath, 11);
    Offer<GraphicsSettings>(kManagersPath, 7);
    Offer<RuntimeInitializeOnLoadManager>(kManagersPath, 20);
    // -1 marks the class as absent, so the slot is passed over without a lookup or an error,
    // unlike a missing object.
    GetManagerContext().m_ManagerClassIDs[ManagerContext::kQualitySettings] = -1;
    EXPECT_EQ("", LoadGlobalSettingsManagers(kManagersPath));
    EXPECT_FALSE(files.LookedUp(kManagersPath, 12));
    EXPECT_TRUE(IsManagerContextAvailable(ManagerContext::kRuntimeInitializeOnLoadManager));
    // Restores the class table changed above, so the -1 does not carry over to code that uses the
    // context later.
    GetManagerContext().InitializeClassIDs();
}

TEST_F(GlobalGameManagerLoadingTest, AManagerOfAnotherClassLeavesItsSlotEmpty)
{
    OfferSettings();
    // Identifier 2 now leads to instance ID 280, that is 2 * (40 + 100), instead of the input
    // manager's 204.
    files.ids[{kManagersPath, 2}] = Offer<TimeManager>(kManagersPath, 40)->GetInstanceID(); // object 2 is a time manager
    EXPECT_EQ("Could..... not preload global game manager #1   i=1", LoadGlobalSettingsManagers(kManagersPath));
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kInputManager));

    // The second stage tests every slot the same way, logs and goes on.
    Offer<PreloadData>(kAssetsPath, 1);
    // Two slots now share one object: slot 0 accepts it by class, slot 7 refuses it.
    files.ids[{kManagersPath, 8}] = made[0]->GetInstanceID(); // the player settings, as the time manager
    EXPECT_EQ("", LoadGlobalGameManagers(kManagersPath, kAssetsPath, ~0u));
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kInputManager));
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kTimeManager));
    EXPECT_EQ(made[0], GetManagerFromContext(ManagerContext::kPlayerSettings));
    EXPECT_EQ((std::vector<std::string>{"Global game manager #1 is a TimeManager, not a InputManager; its slot stays empty",
                                        "Global game manager #7 is a PlayerSettings, not a TimeManager; its slot stays empty"}),
              Errors());
}

TEST_F(GlobalGameManagerLoadingTest, TheSecondStageLoadsTheMaskedSlotsThenThePreloadDataAndTheAssetsFile)
{
    OfferSettings();
    ASSERT_EQ("", LoadGlobalSettingsManagers(kManagersPath));
    // Without this entry in the instance-ID map the second stage would read the input manager
    // again, and the check of persistent.reads would find two IDs.
    Object::RegisterInstanceID(made[1]); // the persistent manager integrated what it read
    TimeManager* time = Offer<TimeManager>(kManagersPath, 8, false);
    Offer<PreloadData>(kAssetsPath, 1);
    files.preloadAssets = {2002, 2004, 2006};
    // Drops the first stage's records, so the checks below see the second stage alone.
    files.lookups.clear();
    persistent.reads.clear();

    EXPECT_EQ("", LoadGlobalGameManagers(kManagersPath, kAssetsPath, ~0u));
    EXPECT_EQ(time, GetManagerFromContext(ManagerContext::kTimeManager));
    EXPECT_EQ(made[0], GetManagerFromContext(ManagerContext::kPlayerSettings)); // found in memory again
    EXPECT_EQ(std::vector<int>{time->GetInstanceID()}, persistent.reads);
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kTagManager));       // not in the file: no error
    EXPECT_TRUE(files.LookedUp(kManagersPath, 3));                               // the tag manager's class is registered
    EXPECT_FALSE(files.LookedUp(kManagersPath, 4));                              // the audio manager's is not
    EXPECT_FALSE(files.LookedUp(kManagersPath, 24));                             // level slots are not global
    EXPECT_EQ((std::vector<int>{2002, 2004, 2006}), files.loadedThreaded);
    EXPECT_EQ((std::vector<std::string>{"threaded", "file globalgamemanagers.assets", "done"}), files.calls);
    // Not an exact match: the counter is shared by the process and only moves down, so it may
    // already be below -10002.
    EXPECT_LE(TakeNextRuntimeInstanceID(), -10002); // run-time IDs now start below the managers' range
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GlobalGameManagerLoadingTest, AnEmptyMaskStillLoadsThePreloadDataAndTheAssetsFile)
{
    Offer<PlayerSettings>(kManagersPath, 1);
    Offer<PreloadData>(kAssetsPath, 1);
    EXPECT_EQ("", LoadGlobalGameManagers(kManagersPath, kAssetsPath, 0));
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kPlayerSettings));
    EXPECT_FALSE(files.LookedUp(kManagersPath, 1));
    // The threaded load is called even though preloadAssets is empty.
    EXPECT_EQ((std::vector<std::string>{"threaded", "file globalgamemanagers.assets", "done"}), files.calls);
}

TEST_F(GlobalGameManagerLoadingTest, TheSecondStageFailsWithoutPreloadDataOrWhenTheAssetsFileFails)
{
    const char kMissing[] = "PreloadData is missing. It should always be there.";
    EXPECT_EQ(kMissing, LoadGlobalGameManagers(kManagersPath, kAssetsPath, ~0u));
    Offer<TimeManager>(kAssetsPath, 1); // object 1 of another class
    EXPECT_EQ(kMissing, LoadGlobalGameManagers(kManagersPath, kAssetsPath, ~0u));
    // Both failures come before the first load call, so nothing is half loaded.
    EXPECT_TRUE(files.calls.empty());

    // The replacement gets the same instance ID, 1002, and the map keeps the first object under an
    // ID, so the time manager has to leave first.
    DestroySingleObject(made.back());
    made.pop_back();
    Offer<PreloadData>(kAssetsPath, 1);
    files.loadFileResult = 1;
    EXPECT_EQ("PlayerInitEngineGraphics: Loading game manager assets failed", LoadGlobalGameManagers(kManagersPath, kAssetsPath, ~0u));
    // No "done" here: a failed assets file ends the stage before that call.
    EXPECT_EQ((std::vector<std::string>{"threaded", "file globalgamemanagers.assets"}), files.calls);
}

TEST_F(GlobalGameManagerLoadingTest, WithoutFilesNothingLoads)
{
    SetGlobalManagerFiles(nullptr);
    // With no files installed the lookups count as not found, giving the same messages as missing
    // objects.
    EXPECT_EQ("Could..... not preload global game manager #0   i=0", LoadGlobalSettingsManagers(kManagersPath));
    EXPECT_EQ("PreloadData is missing. It should always be there.", LoadGlobalGameManagers(kManagersPath, kAssetsPath, ~0u));
}
}
}
