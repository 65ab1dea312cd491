/*
 * Checks how a downloaded item is recognised by its URL and version, and how its "__info" file is
 * read, rewritten and rejected. Download lays out an item by hand with nothing but that file, and
 * the tests then ask the shared caching manager about the same URL and version. Other tests call
 * ReadInfoFile and WriteInfoFile directly on a temporary folder, with no cache involved. The stamp
 * is followed in both places that keep it, the file and the current cache's entries.
 */
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/TestFixtures/TemporaryDataHome.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <ctime>
#include <memory>

namespace
{
// Versions made here differ in the first byte alone, so even that small a difference has to lead
// to another folder.
Hash128 Version(uint8_t first)
{
    Hash128 hash;
    hash.bytes[0] = first;
    return hash;
}

// A download cache under a temporary user data folder.
class CachingManagerTest : public LogCapture
{
protected:
    std::unique_ptr<TemporaryDataHome> m_DataHome;

    void SetUp() override
    {
        LogCapture::SetUp();
        m_DataHome.reset(new TemporaryDataHome());
        // Items of 1970 made below would be expired ones to an index still being read.
        GetCachingManager().WaitForIndex();
    }
    void TearDown() override
    {
        m_DataHome.reset();
        LogCapture::TearDown();
    }
    // Makes the item's folder with an "__info" file listing the names.
    TolvaStr Download(const char* url, const Hash128& version, const std::vector<TolvaStr>& names, int64_t stamp = 1000)
    {
        CachingManager::Cache& cache = GetCachingManager().GetCurrentCache();
        // The path is joined here and not taken from GetCachePath. The manager finds the item only
        // if it uses the same layout: root, cache name, item folder.
        const TolvaStr folder = GetCacheRootFolder() + "/" + cache.GetName() + "/" + cache.GetCacheFolderName(url, version);
        EXPECT_TRUE(CreateDirectoryRecursive(folder));
        EXPECT_NE(0u, CachingManager::WriteInfoFile(folder, names, stamp));
        return folder;
    }
};

TEST_F(CachingManagerTest, OnlyTheDownloadedVersionOfAUrlIsCached)
{
    ASSERT_EQ(m_DataHome->Root() + "/Tolva/Caches", GetCacheRootFolder());
    Download("http://example.test/level.bundle?token=1", Version(7), {"CAB-level"});
    CachingManager& caching = GetCachingManager();
    EXPECT_TRUE(caching.IsVersionCached("http://example.test/level.bundle?token=1", Version(7)));
    EXPECT_TRUE(caching.IsVersionCached("http://example.test/level.bundle?token=2", Version(7))) << "the query is not part of the item";
    EXPECT_TRUE(caching.IsVersionCached("http://example.test/level.bundle", Version(7)));
    EXPECT_FALSE(caching.IsVersionCached("http://example.test/level.bundle", Version(8)));
    EXPECT_FALSE(caching.IsVersionCached("http://example.test/level.bundle", Hash128())) << "the zero version names a third folder";
    const CachingManager::Cache& cache = caching.GetCurrentCache();
    // A one-letter URL with the zero version still gives a name of 40 characters.
    EXPECT_EQ(40u, cache.GetCacheFolderName("u", Hash128()).size());
    EXPECT_NE(cache.GetCacheFolderName("u", Hash128()), cache.GetCacheFolderName("u", Version(1)));
}

TEST_F(CachingManagerTest, MarkingAsUsedRewritesTheTimeStampAndKeepsTheFileNames)
{
    // The stamp of 5 lies far in the past, so a mark that changed nothing would show. The space in
    // "CAB two" checks that names are kept by line and not by word.
    const TolvaStr folder = Download("http://example.test/a.bundle", Version(1), {"CAB-one", "CAB two"}, 5);
    // Read before the marking, so the comparison below holds even when the second changes during
    // the call.
    const int64_t before = int64_t(std::time(nullptr));
    ASSERT_TRUE(GetCachingManager().MarkAsUsed("http://example.test/a.bundle", Version(1)));
    int64_t stamp = 0;
    std::vector<TolvaStr> names;
    ASSERT_TRUE(CachingManager::ReadInfoFile(folder, &stamp, &names));
    EXPECT_GE(stamp, before);
    EXPECT_EQ((std::vector<TolvaStr>{"CAB-one", "CAB two"}), names);
    int64_t indexed = 0;
    // The cache's own entry must carry the same stamp as the file, or the two would disagree on
    // when the item was last used.
    ASSERT_TRUE(GetCachingManager().GetCurrentCache().GetEntryTimeStamp(folder, indexed));
    EXPECT_EQ(stamp, indexed);
    EXPECT_FALSE(TempDirectory::Exists(folder + "/__info.tmp"));
}

TEST_F(CachingManagerTest, AMissingOrMalformedItemIsNeitherCachedNorMarked)
{
    CachingManager& caching = GetCachingManager();
    EXPECT_FALSE(caching.MarkAsUsed("http://example.test/none.bundle", Version(1)));
    const CachingManager::Cache& cache = caching.GetCurrentCache();
    const TolvaStr missing = GetCacheRootFolder() + "/" + cache.GetName() + "/" + cache.GetCacheFolderName("http://example.test/none.bundle", Version(1));
    EXPECT_FALSE(TempDirectory::Exists(missing)) << "nothing is created";

    // In turn: a first line other than -1, a stamp that is no number, two names promised but one
    // given, and an empty file.
    const struct { const char* contents; } cases[] = {{"1\n5\n0\n"}, {"-1\nfive\n0\n"}, {"-1\n5\n2\nonly-one\n"}, {""}};
    for (const auto& c : cases)
    {
        // The same item each time. Download writes a file in the usual way, and the malformed
        // contents then replace it.
        const TolvaStr folder = Download("http://example.test/bad.bundle", Version(2), {});
        TempDirectory::WriteFile(folder + "/__info", c.contents);
        EXPECT_FALSE(caching.IsVersionCached("http://example.test/bad.bundle", Version(2))) << c.contents;
        EXPECT_FALSE(caching.MarkAsUsed("http://example.test/bad.bundle", Version(2))) << c.contents;
        TolvaStr after;
        ASSERT_TRUE(ReadFileToString(after, folder + "/__info"));
        EXPECT_EQ(TolvaStr(c.contents), after) << "a failed mark writes nothing";
    }
}

TEST_F(CachingManagerTest, AFailedRewriteIsReportedAndLeavesTheOldFile)
{
    const TolvaStr folder = Download("http://example.test/ro.bundle", Version(3), {"CAB-ro"}, 42);
    // A directory where the temporary file would go makes the rewrite fail.
    ASSERT_TRUE(CreateDirectoryRecursive(folder + "/__info.tmp"));
    EXPECT_FALSE(GetCachingManager().MarkAsUsed("http://example.test/ro.bundle", Version(3)));
    int64_t stamp = 0;
    // Null for the names asks for the stamp alone. The old 42 shows that the failed rewrite did
    // not touch the file.
    ASSERT_TRUE(CachingManager::ReadInfoFile(folder, &stamp, nullptr));
    EXPECT_EQ(42, stamp);
}
}

// Info files as the cache reads them back, with the stamp alone and with the file names.
TEST_F(CachingManagerTest, InfoFilesReadBackByTheirLines)
{
    struct Case
    {
        const char* contents;
        bool stampOnly;                 // read without the names
        bool withNames;                 // read with them
        // Compared only where stampOnly is true.
        int64_t stamp;
        // Compared only where withNames is true.
        std::vector<TolvaStr> names;
    };
    // The lines are -1, the stamp, the count and the names, and blank lines between them do not
    // matter. The stamp alone can be read even when the count is "many" or too large or when names
    // are missing, but not when there is no count line. Reading the names needs as many as the
    // count says, and surplus ones are dropped: a count of 2 with a, b and c gives a and b. A
    // count of 0 fails when nothing follows it, yet gives an empty list when a line does.
    const Case cases[] = {
        {"-1\n1700000000\n2\na.bundle\n__data\n", true, true, 1700000000, {"a.bundle", "__data"}},
        {"-1\n1700000000\n2\nonly-one\n", true, false, 1700000000, {}},
        {"-1\n5\n0\n", true, false, 5, {}},
        {"-1\n5\n0\nleft over\n", true, true, 5, {}},
        {"-1\n\n5\n\n1\n\n__data\n\n", true, true, 5, {"__data"}},
        {"-1\n5\n2\na\nb\nc\n", true, true, 5, {"a", "b"}},
        {"-1\n4102444800\n1\n__data\n", true, true, 4102444800LL, {"__data"}},     // 2100: past 32 bits
        {"-1\n-7\n1\n__data\n", true, true, -7, {"__data"}},
        {"1\n5\n0\nx\n", false, false, 0, {}},
        {"-1\n5\n", false, false, 0, {}},
        {"-1\nfive\n1\nx\n", false, false, 0, {}},
        {"-1\n5\nmany\nx\n", true, false, 5, {}},
        {"-1\n5\n99999999999\nx\n", true, false, 5, {}},
        {"", false, false, 0, {}},
    };
    TempDirectory folder;
    for (const Case& c : cases)
    {
        TempDirectory::WriteFile(folder.Path("__info"), c.contents);
        // No case expects -1, so a stamp that was never filled in cannot pass.
        int64_t stamp = -1;
        EXPECT_EQ(c.stampOnly, CachingManager::ReadInfoFile(folder.Path(""), &stamp, nullptr)) << c.contents;
        if (c.stampOnly)
        {
            EXPECT_EQ(c.stamp, stamp) << c.contents;
        }
        // A successful read has to replace this entry, not add to it. The case with a count of 0
        // expects an empty list.
        std::vector<TolvaStr> names = {"stale"};
        EXPECT_EQ(c.withNames, CachingManager::ReadInfoFile(folder.Path(""), nullptr, &names)) << c.contents;
        if (c.withNames)
        {
            EXPECT_EQ(c.names, names) << c.contents;
        }
    }
}

// A stamp written past 2038 reads back whole.
TEST_F(CachingManagerTest, StampsPastThirtyTwoBitsSurviveAWrite)
{
    TempDirectory folder;
    // This is 8589934592, whose low 32 bits are all zero, so a stamp cut to 32 bits would come
    // back as 0.
    const int64_t stamp = int64_t(1) << 33;
    ASSERT_NE(0u, CachingManager::WriteInfoFile(folder.Path(""), {"__data"}, stamp));
    int64_t read = 0;
    ASSERT_TRUE(CachingManager::ReadInfoFile(folder.Path(""), &read, nullptr));
    EXPECT_EQ(stamp, read);
}
