/*
 * Checks how a new manager takes in the item folders already on disk: which it counts, which it
 * deletes as expired, and what it knows of their last use. Items are laid out under the shared
 * manager's cache name, then a second CachingManager reads them on its index thread. The shared
 * manager is made to finish its own reading first, so that it does not pick up the folders while a
 * test is still building them.
 */
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/TestFixtures/TemporaryDataHome.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <ctime>
#include <memory>
#include <string>

namespace
{
// What an earlier run left in the cache folder, read by a manager made afresh.
class CachingIndexTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_DataHome.reset(new TemporaryDataHome());
        m_Now = int64_t(std::time(nullptr));
    }
    void TearDown() override
    {
        m_DataHome.reset();
        LogCapture::TearDown();
    }
    // An item folder with its "__info" (or the text given instead) and "__data" of the bytes.
    TolvaStr LeftItem(const char* name, size_t bytes, int64_t stamp, const char* info = nullptr)
    {
        const TolvaStr folder = GetCacheRootFolder() + "/" + GetCachingManager().GetCurrentCache().GetName() + "/" + name;
        EXPECT_TRUE(CreateDirectoryRecursive(folder + "/nested"));
        if (info != nullptr)
            TempDirectory::WriteFile(folder + "/__info", info);
        else
            EXPECT_NE(0u, CachingManager::WriteInfoFile(folder, {"__data"}, stamp));
        // A quarter of the bytes goes into the nested file, so 1000 splits into 750 and 250 and
        // the total is right only if sizes are added recursively.
        TempDirectory::WriteFile(folder + "/__data", TolvaStr(std::string(bytes - bytes / 4, 'b').c_str()));
        TempDirectory::WriteFile(folder + "/nested/part", TolvaStr(std::string(bytes / 4, 'n').c_str()));
        return folder;
    }
    // The length of a written "__info" depends on the stamp, so it is measured rather than
    // assumed.
    uint64_t InfoBytes(const TolvaStr& folder)
    {
        FileSystemEntry info(folder + "/__info");
        return info.Size();
    }

    std::unique_ptr<TemporaryDataHome> m_DataHome;
    int64_t m_Now = 0;
};
}

TEST_F(CachingIndexTest, ItemsOfEarlierRunsAreCountedAndExpiredOnesDeleted)
{
    GetCachingManager().WaitForIndex();
    const int64_t expired = m_Now - CachingManager::kMaximumExpirationDelay - 100;
    const TolvaStr fresh = LeftItem("fresh", 1000, m_Now - 10);
    // An "__info" that does not parse gives stamp 0, which counts as unknown and not as expired.
    const TolvaStr unreadable = LeftItem("unreadable", 400, 0, "not an info file\n");
    const TolvaStr old = LeftItem("old", 800, expired);
    const TolvaStr held = LeftItem("held", 600, expired);
    TempDirectory::WriteFile(held + "/__lock", "");
    FileSystemEntry otherPlayer(held + "/__lock");
    ASSERT_TRUE(otherPlayer.Lock(kFileLockExclusive));
    ASSERT_TRUE(CreateDirectoryRecursive(GetCacheRootFolder() + "/" + GetCachingManager().GetCurrentCache().GetName() + "/Temp/x"));
    // "old" is left out because it is deleted, and "Temp" because it is not an item.
    const uint64_t expected = 1000 + InfoBytes(fresh) + 400 + InfoBytes(unreadable) + 600 + InfoBytes(held);

    CachingManager manager;
    manager.WaitForIndex();
    EXPECT_TRUE(manager.IsIndexRead());
    EXPECT_FALSE(DirectoryExists(old)) << "unused for longer than the expiration delay";
    EXPECT_TRUE(DirectoryExists(held)) << "another player holds it";
    EXPECT_EQ(expected, manager.GetUsedSize());
    // Starts at -1 so that the 0 below must have come from the entry.
    int64_t stamp = -1;
    ASSERT_TRUE(manager.GetCurrentCache().GetEntryTimeStamp(unreadable, stamp));
    EXPECT_EQ(0, stamp);
    ASSERT_TRUE(manager.GetCurrentCache().GetEntryTimeStamp(fresh, stamp));
    EXPECT_EQ(m_Now - 10, stamp);

    // Room goes first from the item whose use is unknown, then from the oldest not held.
    manager.SetMaximumSize(expected);
    // The cache is exactly full, so even one byte calls for a deletion.
    ASSERT_TRUE(manager.FreeSpace(1));
    EXPECT_FALSE(DirectoryExists(unreadable));
    EXPECT_TRUE(DirectoryExists(fresh));
    // The unreadable item freed only 417 bytes, its 400 and an "__info" of 17. "held" is older
    // than "fresh" but locked, so "fresh" goes.
    ASSERT_TRUE(manager.FreeSpace(1000));
    EXPECT_FALSE(DirectoryExists(fresh));
    EXPECT_TRUE(DirectoryExists(held));
    otherPlayer.Lock(kFileLockNone);
}

TEST_F(CachingIndexTest, AFolderThisRunStoredKeepsWhatThisRunKnows)
{
    CachingManager& caching = GetCachingManager();
    caching.WaitForIndex();
    const TolvaStr stored = LeftItem("stored", 100, m_Now);
    caching.AddCompletedEntry(stored, 5000);
    const uint64_t used = caching.GetUsedSize();

    CachingManager manager;
    // The index thread may reach the folder before or after this call. The size must be 5000
    // either way, not the 100 bytes on disk or the sum of both.
    manager.AddCompletedEntry(stored, 5000);
    manager.WaitForIndex();
    EXPECT_EQ(5000u, manager.GetUsedSize()) << "counted once, at the size stored";
    EXPECT_EQ(used, caching.GetUsedSize());
}
