/*
 * Checks how caches are indexed, swept and listed, by laying out real folders under a temporary
 * root and reading back what a manager leaves there. The index file format is tested directly
 * through the static read and write calls. The other tests make their own CachingManager after the
 * folders are ready, wait for its index thread and then look at the disk and the reported figures.
 * Times are compared as ranges, since the clock moves on between the fixture's reading and the
 * manager's.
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
// Cache folders under a temporary cache root, as earlier runs and other games left them.
class WholeCacheTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_DataHome.reset(new TemporaryDataHome());
        // Read before a test makes its manager, so it is the lower bound for the times that
        // manager computes.
        m_Now = uint64_t(std::time(nullptr));
    }
    void TearDown() override
    {
        m_DataHome.reset();
        LogCapture::TearDown();
    }
    TolvaStr RootFolder(const char* name) { return GetCacheRootFolder() + "/" + name; }
    // The name comes from the shared manager; a manager made in a test is expected to use the same
    // folder.
    TolvaStr CurrentFolder() { return RootFolder(GetCachingManager().GetCurrentCache().GetName().c_str()); }
    // A folder holding the file with the text, made with its parents.
    TolvaStr Folder(const TolvaStr& folder, const char* file, const char* text)
    {
        EXPECT_TRUE(CreateDirectoryRecursive(folder));
        TempDirectory::WriteFile(folder + "/" + file, text);
        return folder;
    }
    std::string Text(const TolvaStr& path)
    {
        TolvaStr text;
        EXPECT_TRUE(ReadFileToString(text, path));
        return std::string(text.c_str(), text.size());
    }

    std::unique_ptr<TemporaryDataHome> m_DataHome;
    uint64_t m_Now = 0;
};
}

TEST_F(WholeCacheTest, CacheIndexFilesReadBackByTheirLines)
{
    struct Case
    {
        const char* text;
        bool read;
        uint64_t expires;       // filled in whenever the first line is a number, even when refused
        int64_t oldest;         // -7 when left alone
    };
    // The large figures show that nothing is cut to 32 bits: 4294967396 would come back as 100,
    // and 4294967297 as 1.
    const Case cases[] = {
        { "100\n1\n50\n", true, 100, 50 },
        { "100\n", true, 100, -7 },                     // an index without entries' stamp
        { "100\n\n1\n\n50\n", true, 100, 50 },          // empty lines do not count
        { "4294967396\n1\n4294967297\n", true, 4294967396u, 4294967297 },
        { "100\n0\n50\n", false, 100, -7 },             // the second line must be 1 or more
        { "100\n1\n", false, 100, -7 },                 // and a third must follow
        { "100\n1\nold\n", false, 100, -7 },
        { "-1\n1000\n1\n__data\n", false, 0, -7 },      // an item's own "__info"
        { "soon\n1\n0\n", false, 0, -7 },
        { "", false, 0, -7 },
    };
    for (const Case& c : cases)
    {
        // The same folder serves each case, its "__info" overwritten every time.
        const TolvaStr folder = Folder(RootFolder("Indexed"), "__info", c.text);
        uint64_t expires = 0;
        // No case stores -7, so finding it afterwards proves that the read left the argument
        // alone.
        int64_t oldest = -7;
        EXPECT_EQ(c.read, CachingManager::ReadCacheIndexFile(folder, expires, oldest)) << c.text;
        EXPECT_EQ(c.expires, expires) << c.text;
        EXPECT_EQ(c.oldest, oldest) << c.text;
    }
    uint64_t expires = 0;
    int64_t oldest = 0;
    EXPECT_FALSE(CachingManager::ReadCacheIndexFile(RootFolder("Missing"), expires, oldest));
}

TEST_F(WholeCacheTest, CacheIndexFilesAreWrittenInSixtyFourBits)
{
    const TolvaStr folder = Folder(RootFolder("Written"), "__data", "x");
    const char expected[] = "5000000000\n1\n4294967297\n";
    // The result is the number of bytes written, here 24; sizeof also counts the closing null,
    // hence the 1 taken off.
    EXPECT_EQ(sizeof(expected) - 1, CachingManager::WriteCacheIndexFile(folder, 5000000000u, 4294967297));
    EXPECT_EQ(expected, Text(folder + "/__info"));
    // A missing folder is not created, and the failed write returns 0.
    EXPECT_EQ(0u, CachingManager::WriteCacheIndexFile(RootFolder("Missing"), 1, 1));
}

// Each folder stands for one reason to delete or to keep, and all are in place before the manager
// is made.
TEST_F(WholeCacheTest, StartingSweepsHalfWrittenFoldersAndExpiredCaches)
{
    const TolvaStr current = CurrentFolder();
    const TolvaStr stale = Folder(current + "/Temp/stale", "__data", "half written");
    const TolvaStr unlocked = Folder(current + "/Temp/unlocked", "__lock", "");
    const TolvaStr writing = Folder(current + "/Temp/writing", "__lock", "");
    FileSystemEntry otherPlayer(writing + "/__lock");
    // The lock must be held while the manager starts, as that is all that sets "writing" apart
    // from "unlocked".
    ASSERT_TRUE(otherPlayer.Lock(kFileLockExclusive));

    const std::string past = std::to_string(m_Now - 10) + "\n1\n0\n";
    const std::string future = std::to_string(m_Now + 1000) + "\n1\n0\n";
    const TolvaStr expired = Folder(RootFolder("Expired") + "/item", "__data", "bundle");
    TempDirectory::WriteFile(RootFolder("Expired") + "/__info", past.c_str());
    // The lock belongs to an item inside the cache, not to the cache folder itself, and must still
    // keep the whole expired cache.
    const TolvaStr held = Folder(RootFolder("Held") + "/item", "__lock", "");
    TempDirectory::WriteFile(RootFolder("Held") + "/__info", past.c_str());
    FileSystemEntry heldItem(held + "/__lock");
    ASSERT_TRUE(heldItem.Lock(kFileLockExclusive));
    const TolvaStr fresh = Folder(RootFolder("Fresh"), "__info", future.c_str());
    const TolvaStr unindexed = Folder(RootFolder("Unindexed") + "/item", "__data", "bundle");
    const TolvaStr temp = Folder(RootFolder("Temp"), "__info", past.c_str());
    // The current cache expired too, but this run uses it again.
    const TolvaStr item = Folder(current + "/item", "__data", "bundle");
    // A stamp 50 seconds old is well within the delay, so the index thread keeps the item, and as
    // the only entry it supplies the "oldest" checked below.
    ASSERT_NE(0u, CachingManager::WriteInfoFile(item, {"__data"}, int64_t(m_Now) - 50));
    TempDirectory::WriteFile(current + "/__info", past.c_str());

    CachingManager manager;
    // ReadIndex writes the current cache's "__info" before it reports the index as read, so after
    // this wait the file holds the renewed time and not the past one.
    manager.WaitForIndex();
    // The upper bound: the manager read its clock somewhere between m_Now and this moment.
    const uint64_t after = uint64_t(std::time(nullptr));

    EXPECT_FALSE(PathExists(stale));
    EXPECT_FALSE(PathExists(unlocked)) << "a lock file nobody holds keeps nothing";
    EXPECT_TRUE(DirectoryExists(writing)) << "another player is writing it";
    EXPECT_FALSE(PathExists(RootFolder("Expired")));
    EXPECT_TRUE(DirectoryExists(held)) << "another player uses an item of it";
    EXPECT_TRUE(DirectoryExists(fresh));
    EXPECT_TRUE(DirectoryExists(unindexed)) << "no index, no expiry";
    EXPECT_TRUE(DirectoryExists(temp)) << "a root folder named Temp is no cache";
    EXPECT_TRUE(DirectoryExists(item));

    uint64_t expires = 0;
    int64_t oldest = 0;
    ASSERT_TRUE(CachingManager::ReadCacheIndexFile(current, expires, oldest));
    EXPECT_GE(expires, m_Now + CachingManager::kMaximumExpirationDelay);
    EXPECT_LE(expires, after + CachingManager::kMaximumExpirationDelay);
    EXPECT_EQ(manager.GetExpirationTime(), expires);
    EXPECT_EQ(int64_t(m_Now) - 50, oldest);
    otherPlayer.Lock(kFileLockNone);
    heldItem.Lock(kFileLockNone);
}

TEST_F(WholeCacheTest, ChangingTheDelayRenewsTheCurrentCache)
{
    CachingManager manager;
    manager.WaitForIndex();
    // WriteCurrentCacheIndex skips a cache without a folder, so without this there would be no
    // index to read.
    ASSERT_TRUE(CreateDirectoryRecursive(CurrentFolder()));
    // The index is written on the calling thread before the call returns, so it can be read at
    // once.
    manager.SetExpirationDelay(1000);
    const uint64_t after = uint64_t(std::time(nullptr));
    uint64_t expires = 0;
    int64_t oldest = -7;
    ASSERT_TRUE(CachingManager::ReadCacheIndexFile(CurrentFolder(), expires, oldest));
    EXPECT_GE(expires, m_Now + 1000);
    EXPECT_LE(expires, after + 1000);
    EXPECT_EQ(0, oldest) << "an empty cache";
    EXPECT_EQ(1000, manager.GetExpirationDelay());
}

TEST_F(WholeCacheTest, OtherCachesAreListedAfterTheCurrentOneByName)
{
    // 5 + 9 bytes in Zeta, and its "__info" of 16; Alpha's 3 and no index.
    const TolvaStr zeta = Folder(RootFolder("Zeta") + "/item", "__data", "bytes");
    // Makes the item hold two files, so the size must come from adding up the folder's contents.
    TempDirectory::WriteFile(zeta + "/more", "more data");
    TempDirectory::WriteFile(RootFolder("Zeta") + "/__info", "5000000000\n1\n10\n");
    Folder(RootFolder("Alpha"), "__data", "abc");
    Folder(RootFolder("Temp"), "__data", "not a cache");
    TempDirectory::WriteFile(GetCacheRootFolder() + "/stray", "a file is no cache");

    CachingManager manager;
    manager.WaitForIndex();
    std::vector<CachingManager::CacheIndex> indices;
    manager.GetCacheIndices(indices);
    // The current cache, Alpha and Zeta. "Temp" is passed over by name and "stray" because it is
    // not a folder.
    ASSERT_EQ(3u, indices.size());
    EXPECT_EQ(manager.GetCurrentCache().GetName(), indices[0].name);
    EXPECT_EQ(0, indices[0].bytesUsed);
    // Without entries there is no last use to count the delay from, so 0 is reported.
    EXPECT_EQ(0, indices[0].expires);
    EXPECT_EQ("Alpha", indices[1].name);
    EXPECT_EQ(3, indices[1].bytesUsed);
    EXPECT_EQ(0, indices[1].expires);
    EXPECT_EQ("Zeta", indices[2].name);
    EXPECT_EQ(5 + 9 + 16, indices[2].bytesUsed);
    EXPECT_EQ(INT32_MAX, indices[2].expires) << "past 2038, held at the largest figure scripts take";
}
