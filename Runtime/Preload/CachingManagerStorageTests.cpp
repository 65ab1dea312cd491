/*
 * Checks the cache's byte counts, its choice of what to delete and its holds on folders, using
 * folders made on disk. The tests share one caching manager, whose counts carry over from test to
 * test, so those that check sizes take the used size at their start as a base and compare against
 * it. The fixture moves the user data to a temporary place and puts the maximum size back
 * afterwards. Item makes a folder with its info file and enters it in the counts, and the tests
 * then hold, free or clean it.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/TestFixtures/TemporaryDataHome.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"

#include <memory>

namespace
{
const uint64_t kGiB = uint64_t(1) << 30;

// The storing side of a download cache under a temporary user data folder, sizes restored after.
class CachingStorageTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_DataHome.reset(new TemporaryDataHome());
        m_SavedMaximum = GetCachingManager().GetMaximumSize();
        // Items of 1970 made below would be expired ones to an index still being read.
        GetCachingManager().WaitForIndex();
    }
    void TearDown() override
    {
        GetCachingManager().SetMaximumSize(m_SavedMaximum);
        m_DataHome.reset();
        LogCapture::TearDown();
    }
    // A completed item of the counted size, used at the stamp.
    TolvaStr Item(const char* name, uint64_t size, int64_t stamp)
    {
        CachingManager& cache = GetCachingManager();
        const TolvaStr folder = cache.GetCachePath(name, false);
        EXPECT_TRUE(CreateDirectoryRecursive(folder));
        EXPECT_NE(0u, CachingManager::WriteInfoFile(folder, {"__data"}, stamp));
        // The size is only a number in the counts. Nothing of that length is written, which is
        // what lets these tests work with gigabytes.
        cache.AddCompletedEntry(folder, size);
        // Must follow AddCompletedEntry, which stamps the item with the present time. In the other
        // order the chosen stamp would be lost and the tests could not decide which item is
        // oldest.
        cache.GetCurrentCache().TouchEntry(folder, stamp);
        return folder;
    }

    std::unique_ptr<TemporaryDataHome> m_DataHome;
    uint64_t m_SavedMaximum = 0;
};
}

TEST_F(CachingStorageTest, RoomIsMadeInSixtyFourBitsOldestUnusedItemFirst)
{
    CachingManager& cache = GetCachingManager();
    const uint64_t base = cache.GetUsedSize();
    // Three items of 3 GiB will leave 2 GiB of room under this maximum.
    cache.SetMaximumSize(base + 11 * kGiB);
    const TolvaStr oldest = Item("oldest", 3 * kGiB, 100);
    // Its stamp of 50 makes this the oldest item, so the deletion meets it first and has to pass
    // over it because of the hold.
    const TolvaStr inUse = Item("in-use", 3 * kGiB, 50);
    const TolvaStr newest = Item("newest", 3 * kGiB, 300);
    ASSERT_TRUE(cache.MarkFolderInUse(inUse));
    EXPECT_EQ(base + 9 * kGiB, cache.GetUsedSize());

    EXPECT_TRUE(cache.FreeSpace(kGiB)) << "fits without deleting";
    EXPECT_TRUE(DirectoryExists(oldest));
    // 4 GiB and more: a 32-bit count would ask for almost nothing here.
    EXPECT_TRUE(cache.FreeSpace(4 * kGiB + 1));
    // There were 2 GiB of room. Deleting one item of 3 GiB makes it 5, enough for 4 GiB and a
    // byte, so the search stops before it reaches the newest.
    EXPECT_FALSE(DirectoryExists(oldest)) << "the least recently used goes first";
    EXPECT_TRUE(DirectoryExists(inUse)) << "an item in use is never deleted, however old";
    EXPECT_TRUE(DirectoryExists(newest));
    EXPECT_EQ(base + 6 * kGiB, cache.GetUsedSize());

    // With 6 of 11 GiB used, deleting the newest item leaves 3 used and 8 free, one short of the 9
    // asked for. The call fails but the deletion stands.
    EXPECT_FALSE(cache.FreeSpace(9 * kGiB)) << "only the item in use would be left to delete";
    EXPECT_FALSE(DirectoryExists(newest));
    EXPECT_TRUE(DirectoryExists(inUse));
    cache.ReleaseFolderInUse(inUse);
    // The same request now succeeds, since the released item can go and all 11 GiB above the base
    // are free.
    EXPECT_TRUE(cache.FreeSpace(9 * kGiB));
    EXPECT_FALSE(DirectoryExists(inUse));
    EXPECT_EQ(base, cache.GetUsedSize());
}

TEST_F(CachingStorageTest, TemporaryFoldersMoveIntoPlaceOnlyOverNothing)
{
    CachingManager& cache = GetCachingManager();
    const TolvaStr first = cache.GetTemporaryFolder();
    // Stays where it is until the target is taken, so that its move is the one refused.
    const TolvaStr second = cache.GetTemporaryFolder();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    // A position of 0 means that the path begins with the cache's own "Temp" folder.
    EXPECT_EQ(0u, first.find(cache.GetCachePath(TolvaStr(), false) + "/Temp/"));
    EXPECT_TRUE(DirectoryExists(first));

    const TolvaStr target = cache.GetCachePath("item", false);
    EXPECT_TRUE(cache.MoveTemporaryFolder(first, target));
    EXPECT_TRUE(DirectoryExists(target));
    EXPECT_FALSE(DirectoryExists(first));
    EXPECT_FALSE(cache.MoveTemporaryFolder(second, target));
    EXPECT_EQ(1u, ConsoleLinesContaining(("Unable to move cache folder '" + second + "' to '" + target + "': destination exists").c_str()));
    EXPECT_TRUE(DirectoryExists(second)) << "nothing moved";
    // The first folder has already moved away and "other" does not exist, so the destination check
    // passes and the move itself fails. This reaches the second of the two error messages.
    EXPECT_FALSE(cache.MoveTemporaryFolder(first, cache.GetCachePath("other", false)));
    EXPECT_EQ(1u, ConsoleLinesContaining("': error code - "));
}

TEST_F(CachingStorageTest, AFolderInUseHoldsItsLockFileUntilReleased)
{
    CachingManager& cache = GetCachingManager();
    const TolvaStr folder = Item("held", 10, 1);
    EXPECT_FALSE(IsFileLocked(folder));
    ASSERT_TRUE(cache.MarkFolderInUse(folder));
    EXPECT_TRUE(cache.IsFolderInUse(folder));
    EXPECT_TRUE(IsFileLocked(folder + "/__lock"));
    // The free function takes a plain string and ends the same hold that the method made.
    ReleaseCachedAssetBundleFile(folder.c_str());
    EXPECT_FALSE(cache.IsFolderInUse(folder));
    EXPECT_FALSE(IsFileLocked(folder + "/__lock"));
    EXPECT_FALSE(cache.MarkFolderInUse(cache.GetCachePath("missing/folder", false))) << "no lock file can be made";
}

TEST_F(CachingStorageTest, CleaningTheCacheKeepsOnlyItemsInUseAndTheirBytes)
{
    CachingManager& cache = GetCachingManager();
    cache.CleanCache();     // what earlier tests left, but for items still in use
    // Taken after the cleaning, so the base holds only what could not be removed.
    const uint64_t base = cache.GetUsedSize();
    const TolvaStr first = Item("clean-first", 2 * kGiB, 100);
    const TolvaStr inUse = Item("clean-in-use", 3 * kGiB, 200);
    const TolvaStr last = Item("clean-last", 5, 300);
    ASSERT_TRUE(cache.MarkFolderInUse(inUse));

    EXPECT_FALSE(cache.CleanCache()) << "an item in use stays, so not everything went";
    EXPECT_FALSE(DirectoryExists(first));
    EXPECT_FALSE(DirectoryExists(last));
    EXPECT_TRUE(DirectoryExists(inUse));
    // The 2 GiB and the 5 bytes of the deleted items have left the count, and the 3 GiB of the
    // held one remain.
    EXPECT_EQ(base + 3 * kGiB, cache.GetUsedSize());

    cache.ReleaseFolderInUse(inUse);
    cache.CleanCache();
    EXPECT_FALSE(DirectoryExists(inUse));
    EXPECT_EQ(base, cache.GetUsedSize());
}

TEST_F(CachingStorageTest, ANamedCacheWithAnItemInUseIsNotDeleted)
{
    CachingManager& cache = GetCachingManager();
    const TolvaStr inUse = Item("named-in-use", 10, 100);
    ASSERT_TRUE(cache.MarkFolderInUse(inUse));
    // The name of the current cache, the one Item stores into, so cleaning by name meets the held
    // folder.
    const TolvaStr name = cache.GetCurrentCache().GetName();
    EXPECT_FALSE(cache.CleanNamedCache(name));
    EXPECT_TRUE(DirectoryExists(inUse));
    cache.ReleaseFolderInUse(inUse);
    EXPECT_TRUE(cache.CleanNamedCache(name));
    EXPECT_FALSE(DirectoryExists(inUse));
}

// Another player's hold on an item (its "__lock" locked on disk) keeps the item, even when that
// leaves the room asked for short.
TEST_F(CachingStorageTest, AnItemLockedOnDiskIsNeverFreed)
{
    CachingManager& cache = GetCachingManager();
    const uint64_t base = cache.GetUsedSize();
    // Items of 2 and 1 GiB will leave 1 GiB of room. Deleting the smaller one makes that 2, so a
    // request for 3 can be met only by deleting the larger one.
    cache.SetMaximumSize(base + 4 * kGiB);
    const TolvaStr held = Item("held-elsewhere", 2 * kGiB, 10);
    const TolvaStr free = Item("free", kGiB, 20);
    TempDirectory::WriteFile(held + "/__lock", "");
    // A separate entry locks the file directly, without MarkFolderInUse, so the manager's own map
    // knows nothing of this hold.
    FileSystemEntry otherPlayer(held + "/__lock");
    ASSERT_TRUE(otherPlayer.Lock(kFileLockExclusive));
    EXPECT_FALSE(cache.IsFolderInUse(held)) << "not this player's hold";

    EXPECT_FALSE(cache.FreeSpace(3 * kGiB));
    EXPECT_TRUE(DirectoryExists(held));
    EXPECT_FALSE(DirectoryExists(free)) << "the unlocked item went, though it is newer";
    EXPECT_TRUE(cache.FreeSpace(2 * kGiB));

    otherPlayer.Lock(kFileLockNone);
    EXPECT_TRUE(cache.FreeSpace(4 * kGiB));
    EXPECT_FALSE(DirectoryExists(held));
}
