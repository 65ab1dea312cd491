/*
 * Runs RadiosityDataManager against a folder of baked GI files and checks which members an entry
 * holds, which hashes are listed and how many kit allocations are live. Load failures come from
 * deleting a baked file or asking for a hash that has none. A live count of 0 shows that what was
 * loaded, listed or not, has been released again.
 */
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"

#include "External/Enlighten/EnlightenObjects.h"
#include "Runtime/GI/HashFile/ChartMask.h"
#include "Runtime/GI/HashFile/HashFile.h"
#include "Runtime/GI/HashFile/ProbeSetPositions.h"
#include "Runtime/GI/TestFixtures/CountingKitAllocator.h"
#include "Runtime/GI/TestFixtures/GIDataFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
class RadiosityDataManagerTest : public GIDataFolderTest
{
protected:
    // The four adds the runtime makes for a system; true when all succeeded.
    static bool AddSystem(RadiosityDataManager& manager, const TolvaStr& folder, const Hash128& hash)
    {
        // Each result is kept in its own variable so that a failure does not stop the later adds.
        // The missing-texture test depends on this: the albedo workspace is still loaded after
        // AddRadiosityData fails.
        const bool input = manager.AddInputWorkspace(folder, hash);
        const bool visibility = manager.AddVisibilityData(folder, hash);
        const bool radiosity = manager.AddRadiosityData(folder, hash);
        const bool albedo = manager.AddAlbedoData(folder, hash);
        return input && visibility && radiosity && albedo;
    }
    static SortedHashArray Wanted(std::initializer_list<const char*> hashes)
    {
        SortedHashArray wanted;
        for (const char* hash : hashes)
            wanted.push_back(Hash(hash));
        return wanted;
    }

    // A fixture member outlives the managers, which are locals of the test bodies, so the releases
    // in their destructors are counted too.
    CountingKitAllocator m_Allocator;
};
}

TEST_F(RadiosityDataManagerTest, ASystemLoadsWholeAndIsListedOnceCommitted)
{
    const TolvaStr folder = Bake();
    RadiosityDataManager manager;
    ASSERT_TRUE(AddSystem(manager, folder, Hash(kSystemA)));
    EXPECT_EQ(0u, manager.GetLoadedSystems().size()) << "added, not yet loaded";
    manager.CommitAdded();
    ASSERT_EQ(1u, manager.GetLoadedSystems().size());
    RadiosityData* data = manager.GetRadiosityData(Hash(kSystemA));
    ASSERT_NE(nullptr, data);
    EXPECT_NE(nullptr, data->inputWorkspace);
    EXPECT_NE(nullptr, data->visibilityData);
    EXPECT_NE(nullptr, data->radSystemCore);
    EXPECT_NE(nullptr, data->albedoWorkspace);
    EXPECT_NE(nullptr, data->rgbxTexture);
    EXPECT_NE(nullptr, data->chartMask);
    // Reads the field, not GetAlbedoBuffer, which would make the buffer.
    EXPECT_EQ(nullptr, data->albedoBuffer) << "dynamic buffers wait for their first use";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RadiosityDataManagerTest, AHashAddedTwiceIsListedOnce)
{
    const TolvaStr folder = Bake();
    RadiosityDataManager manager;
    ASSERT_TRUE(manager.AddRadiosityData(folder, Hash(kSystemA)));
    // The second call finds all three members in place, reads no file and still pushes the hash
    // again; the list has to hold it once.
    ASSERT_TRUE(manager.AddRadiosityData(folder, Hash(kSystemA)));
    manager.CommitAdded();
    EXPECT_EQ(1u, manager.GetLoadedSystems().size());
    EXPECT_EQ(1u, manager.GetSystemEntryCount());
}

// A missing "rgb" file removes what the system loaded before it; the albedo workspace loaded
// after it makes an entry that is never listed, which a purge releases all the same.
TEST_F(RadiosityDataManagerTest, ASystemWhoseTextureIsMissingIsRemovedWhole)
{
    const TolvaStr folder = Bake();
    // Deletes the baked texture file, so the reader fails after the core has loaded.
    std::remove((std::string(folder.c_str()) + "/" + GetHashFilePath(Hash(kSystemA), "rgb").c_str()).c_str());
    {
        RadiosityDataManager manager;
        EXPECT_FALSE(AddSystem(manager, folder, Hash(kSystemA)));
        // One error, not two: the chart mask is not tried once the texture has failed, and the
        // other files are present.
        ASSERT_EQ(1u, Errors().size());
        EXPECT_NE(std::string::npos, Errors()[0].find("Failed opening GI file"));
        RadiosityData* data = manager.GetRadiosityData(Hash(kSystemA));
        ASSERT_NE(nullptr, data) << "the albedo workspace's fresh entry";
        // This and the visibility data were loaded before the texture failed and went with
        // RemoveSystem.
        EXPECT_EQ(nullptr, data->inputWorkspace);
        EXPECT_EQ(nullptr, data->visibilityData);
        EXPECT_NE(nullptr, data->albedoWorkspace);
        manager.CommitAdded();
        EXPECT_EQ(0u, manager.GetLoadedSystems().size());
        SortedHashArray none;
        // Neither list names the entry, so the purge notices it by count: 1 entry in the map
        // against 0 listed hashes.
        manager.PurgeSystems(none);
        EXPECT_EQ(nullptr, manager.GetRadiosityData(Hash(kSystemA)));
        // Checked while the manager is alive, so the purge and not the destructor must have
        // released the entry.
        EXPECT_EQ(0, m_Allocator.live);
    }
    EXPECT_EQ(0, m_Allocator.live);
}

TEST_F(RadiosityDataManagerTest, PurgesKeepWhatIsWantedAndReleaseTheRest)
{
    const TolvaStr folder = Bake();
    RadiosityDataManager manager;
    ASSERT_TRUE(AddSystem(manager, folder, Hash(kSystemA)));
    ASSERT_TRUE(AddSystem(manager, folder, Hash(kSystemB)));
    manager.CommitAdded();
    const int loaded = m_Allocator.live;

    // The wanted set is built in another order than the systems were added. Nothing may be
    // removed, and the unchanged live count shows that nothing was released.
    SortedHashArray same = Wanted({kSystemB, kSystemA});
    manager.PurgeSystems(same);
    EXPECT_EQ(2u, manager.GetLoadedSystems().size());
    EXPECT_EQ(loaded, m_Allocator.live);

    SortedHashArray onlyB = Wanted({kSystemB});
    manager.PurgeSystems(onlyB);
    EXPECT_EQ(nullptr, manager.GetRadiosityData(Hash(kSystemA)));
    ASSERT_NE(nullptr, manager.GetRadiosityData(Hash(kSystemB)));
    EXPECT_EQ(1u, manager.GetLoadedSystems().size());
    EXPECT_LT(m_Allocator.live, loaded);

    SortedHashArray none;
    manager.PurgeSystems(none);
    EXPECT_EQ(0u, manager.GetSystemEntryCount());
    EXPECT_EQ(0, m_Allocator.live);
}

TEST_F(RadiosityDataManagerTest, RemovingAnAbsentHashChangesNothing)
{
    const TolvaStr folder = Bake();
    RadiosityDataManager manager;
    ASSERT_TRUE(AddSystem(manager, folder, Hash(kSystemA)));
    manager.CommitAdded();
    const Hash128 before = manager.GetLoadedSystems().GetHash();
    // Neither call finds an entry. Systems and probe sets have separate maps, so removing a probe
    // set by system A's hash must leave the system alone.
    manager.RemoveSystem(Hash(kSystemB));
    manager.RemoveProbeSet(Hash(kSystemA));
    EXPECT_EQ(before, manager.GetLoadedSystems().GetHash());
    EXPECT_NE(nullptr, manager.GetRadiosityData(Hash(kSystemA)));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RadiosityDataManagerTest, ProbeSetsLoadCommitAndPurge)
{
    const TolvaStr folder = Bake();
    RadiosityDataManager manager;
    ASSERT_TRUE(manager.AddProbeSetData(folder, Hash(kProbeSet)));
    manager.CommitAdded();
    ASSERT_EQ(1u, manager.GetLoadedProbeSets().size());
    ProbeSetData* set = manager.GetProbeSetData(Hash(kProbeSet));
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(3u, set->positions->positions.size());
    // The core reader fails first, so no entry is made and the probe set already loaded is
    // untouched.
    EXPECT_FALSE(manager.AddProbeSetData(folder, Hash(kSystemA))) << "no probe set of that hash";
    SortedHashArray none;
    manager.PurgeProbeSets(none);
    EXPECT_EQ(nullptr, manager.GetProbeSetData(Hash(kProbeSet)));
    EXPECT_EQ(0, m_Allocator.live);
}

TEST_F(RadiosityDataManagerTest, AProbeSetWithoutPositionsIsRemoved)
{
    const TolvaStr folder = Bake();
    std::remove((std::string(folder.c_str()) + "/" + GetHashFilePath(Hash(kProbeSet), "pos").c_str()).c_str());
    RadiosityDataManager manager;
    EXPECT_FALSE(manager.AddProbeSetData(folder, Hash(kProbeSet)));
    EXPECT_EQ(nullptr, manager.GetProbeSetData(Hash(kProbeSet)));
    // The core was read before the positions failed, so 0 shows that RemoveProbeSet freed it.
    EXPECT_EQ(0, m_Allocator.live);
}

TEST_F(RadiosityDataManagerTest, DynamicBuffersAreMadeOnFirstUseAtTheAlbedoTextureSize)
{
    const TolvaStr folder = Bake();
    RadiosityDataManager manager;
    ASSERT_TRUE(AddSystem(manager, folder, Hash(kSystemB)));
    RadiosityData* data = manager.GetRadiosityData(Hash(kSystemB));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(data->GetAlbedoTextureSize(width, height));
    EXPECT_EQ(4, width);
    EXPECT_EQ(2, height);
    // One getter call makes all five buffers, which is why the checks below read the other members
    // directly.
    const uint8_t* albedo = data->GetAlbedoTextureData();
    ASSERT_NE(nullptr, albedo);
    // Width 4 times height 2 times 4 bytes per texel gives 32 bytes, all zeroed on creation.
    for (int i = 0; i < 4 * 2 * 4; ++i)
        ASSERT_EQ(0, albedo[i]);
    EXPECT_NE(nullptr, data->emissiveTextureData);
    ASSERT_NE(nullptr, data->albedoBuffer);
    EXPECT_EQ(8u, data->albedoBuffer->count);
    EXPECT_EQ(2u, data->dynamicMaterialWorkspace->count) << "two charts, two clusters";
    // Frees the buffers but keeps the entry, so data still points to the system.
    manager.FreeAllDynamicBuffers();
    EXPECT_EQ(nullptr, data->albedoTextureData);
    EXPECT_EQ(nullptr, data->albedoBuffer);
    EXPECT_NE(nullptr, data->GetEmissiveBuffer()) << "made again";
}

TEST_F(RadiosityDataManagerTest, WithoutAnAlbedoWorkspaceNoBufferIsMade)
{
    const TolvaStr folder = Bake();
    RadiosityDataManager manager;
    ASSERT_TRUE(manager.AddInputWorkspace(folder, Hash(kSystemA)));
    // Succeeds without the albedo workspace, which AddRadiosityData does not read;
    // CreateDynamicBuffers needs it and returns before allocating.
    ASSERT_TRUE(manager.AddRadiosityData(folder, Hash(kSystemA)));
    RadiosityData* data = manager.GetRadiosityData(Hash(kSystemA));
    EXPECT_EQ(nullptr, data->GetAlbedoTextureData());
    EXPECT_EQ(nullptr, data->albedoBuffer);
    EXPECT_EQ(nullptr, data->emissiveBuffer);
    EXPECT_EQ(nullptr, data->dynamicMaterialWorkspace);
}

TEST_F(RadiosityDataManagerTest, TheManagerReleasesWhatItHoldsWhenDestroyed)
{
    const TolvaStr folder = Bake();
    {
        RadiosityDataManager manager;
        ASSERT_TRUE(AddSystem(manager, folder, Hash(kSystemA)));
        // System B gets just this one member and is never listed, so the destructor has to reach
        // it through the map.
        ASSERT_TRUE(manager.AddAlbedoData(folder, Hash(kSystemB)));
        ASSERT_TRUE(manager.AddProbeSetData(folder, Hash(kProbeSet)));
        manager.CommitAdded();
        // Makes the dynamic buffers as well, so their release is covered.
        ASSERT_NE(nullptr, manager.GetRadiosityData(Hash(kSystemA))->GetAlbedoBuffer());
        EXPECT_GT(m_Allocator.live, 0);
    }
    EXPECT_EQ(0, m_Allocator.live);
}
