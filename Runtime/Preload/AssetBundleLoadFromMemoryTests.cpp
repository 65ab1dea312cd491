/*
 * Tests bundles loaded from bytes in memory or fed as a stream, and the download cache that can
 * keep the converted result. The bytes pass through the converter, which writes them to a folder
 * in the memory file system or, for a named item, in the cache. The tests follow who owns that
 * folder: a memory folder must go with its bundle or failed load, while a cached one must stay.
 * Cache tests change settings of the shared caching manager, which the fixture puts back.
 */
#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/TestFixtures/BundleLoadTestSupport.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <set>

namespace
{
using namespace BundleLoadTests;

class BundleMemoryLoad : public BundleLoadTest
{
protected:
    // Restores the cache settings while the base fixture is still up. A limit left lowered could
    // push a later cache test into loading from memory.
    void TearDown() override
    {
        CachingManager& cache = GetCachingManager();
        cache.SetMaximumSize(m_SavedMaximum);
        cache.SetCompressionEnabled(true);
        BundleLoadTest::TearDown();
    }
    // The folders of the memory file system's root.
    static std::set<TolvaStr> MemoryFolders()
    {
        std::set<TolvaStr> folders;
        ListDirectory("mem:/", kEnumerateAll, folders);
        return folders;
    }
    // A streamed load that caches into the download cache as item, driven to its end.
    AssetBundleLoadFromStreamAsyncOperation* LoadIntoCache(const std::vector<uint8_t>& archive, const char* item)
    {
        // The caller receives the operation with the creator's reference still held and must
        // Release it. The bundle is read from the operation, as the return value of IntegrateNow
        // is not used here.
        AssetBundleLoadFromStreamAsyncOperation* operation =
            TOLVA_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemDefault)("http://example.test/shapes.bundle", true);
        // Named before the first Feed, so the item's destination is known when data starts to
        // arrive.
        operation->SetCacheFolderName(item);
        EXPECT_EQ(0u, operation->GetExpectedSize());
        // Pieces of 3000 bytes make the stream cross piece borders: 7000 bytes would arrive as
        // 3000, 3000 and 1000.
        for (size_t at = 0; at < archive.size(); at += 3000)
            EXPECT_TRUE(operation->Feed(archive.data() + at, uint32_t(std::min<size_t>(3000, archive.size() - at))));
        EXPECT_TRUE(operation->Finish());
        EXPECT_EQ(archive.size(), operation->GetExpectedSize()) << "known once the header was read";
        operation->IntegrateNow();
        return operation;
    }

    // Initialized when the fixture is constructed, before a test body can change the limit.
    uint64_t m_SavedMaximum = GetCachingManager().GetMaximumSize();
};
}

// Block-compressed archives are included on purpose: from a file they open in place, but from
// memory they too end up in a converted folder.
TEST_F(BundleMemoryLoad, BytesLoadThroughAUniqueMemoryFolderThatUnloadingDeletes)
{
    const std::vector<uint8_t> file = ShapesFile();
    for (BundleLayout layout : {BundleLayout::kLegacyWeb, BundleLayout::kStreamedLzma, BundleLayout::kLz4Blocks})
    {
        for (bool async : {false, true})
        {
            SCOPED_TRACE(std::string(LayoutName(layout)) + (async ? " async" : " sync"));
            const std::vector<uint8_t> archive = ArchiveBytes("CAB-shapes", file, layout);
            AssetBundle* bundle = nullptr;
            if (async)
            {
                AssetBundleLoadFromStreamAsyncOperation* operation = LoadFromMemoryAsync(archive.data(), uint32_t(archive.size()), 0);
                ASSERT_NE(nullptr, operation);
                ASSERT_TRUE(Pump(*operation));
                EXPECT_EQ(0, operation->GetResult());
                EXPECT_EQ(1.0f, operation->GetProgress());
                bundle = operation->GetAssetBundle();
                operation->Release();
            }
            else
            {
                bundle = LoadFromMemory(archive.data(), uint32_t(archive.size()), 0);
            }
            ASSERT_NE(nullptr, bundle);
            EXPECT_TRUE(LoadsItsAssets(bundle));
            // Copied before unloading destroys the bundle that holds it.
            const TolvaStr folder = bundle->m_DataFolder;
            EXPECT_EQ(0u, folder.find("mem:/")) << folder.c_str();
            EXPECT_FALSE(bundle->m_DataFolderIsCached);
            // Exactly one folder means that the conversion left no second one behind and that
            // earlier rounds cleaned up.
            EXPECT_EQ(1u, MemoryFolders().size());
            UnloadAssetBundle(*bundle, true);
            EXPECT_FALSE(DirectoryExists(folder));
            EXPECT_TRUE(MemoryFolders().empty());
        }
    }
    // Without bytes no operation is created at all, so the caller gets null rather than an
    // operation carrying a failure code.
    EXPECT_EQ(nullptr, LoadFromMemoryAsync(nullptr, 0, 0));
    EXPECT_EQ(nullptr, LoadFromMemory(nullptr, 0, 0));
}

// The last reference to a load may go on a job thread, or at shutdown, after the file system that
// held its data folder is gone: once the load has ended it must not reach that file system again.
TEST_F(BundleMemoryLoad, AnEndedLoadIsDestroyedSafelyAfterTheFileSystemIsGone)
{
    const std::vector<uint8_t> archive = ArchiveBytes("CAB-shapes", ShapesFile(), BundleLayout::kStreamedLzma);
    // CRC 0 asks for no check, so the first case loads; 1 does not match this data, so the second
    // fails.
    struct Case
    {
        const char* name;
        uint32_t crc;
        bool loads;
    } cases[] = {{"loaded", 0, true}, {"wrong CRC", 1, false}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        AssetBundleLoadFromStreamAsyncOperation* operation =
            TOLVA_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemDefault)("Memory", true);
        operation->SetExpectedCRC(test.crc);
        ASSERT_TRUE(operation->Feed(archive.data(), uint32_t(archive.size())));
        // The CRC is tested as part of finishing the stream, so the wrong one already shows here,
        // before integration.
        EXPECT_EQ(test.loads, operation->Finish());
        AssetBundle* bundle = operation->IntegrateNow();
        ASSERT_EQ(test.loads, bundle != nullptr);
        if (bundle != nullptr)
            UnloadAssetBundle(*bundle, true);
        // Both endings must have removed the folder by now: unloading the bundle in one case, the
        // failed integration in the other.
        EXPECT_TRUE(MemoryFolders().empty());

        DestroyVirtualFileSystem();
        // IntegrateNow dropped the background reference, so this is the last one and the
        // destructor runs while no file system exists.
        operation->Release();
        // Brought back for the next case and for the fixture's teardown.
        CreateVirtualFileSystem();
    }
}

// The CRC of a streamed archive can be compared only once its data is unpacked, so a folder
// already exists when the load fails. It must not remain.
TEST_F(BundleMemoryLoad, AWrongCrcFailsAfterTheConversionAndLeavesNoFolder)
{
    const std::vector<uint8_t> file = ShapesFile();
    const uint32_t right = CRC32Finish(CRC32Update(CRC32Finish(0), file.data(), file.size()));
    const std::vector<uint8_t> archive = ArchiveBytes("CAB-shapes", file, BundleLayout::kStreamedLzma);
    AssetBundleLoadFromStreamAsyncOperation* operation = LoadFromMemoryAsync(archive.data(), uint32_t(archive.size()), right + 1);
    ASSERT_TRUE(Pump(*operation));
    EXPECT_EQ(AssetBundleLoadFromAsyncOperation::kLoadInvalidCRC, operation->GetResult());
    // Bytes have no path, so the message calls the bundle 'Memory'.
    EXPECT_EQ(Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle 'Memory'", right + 1, right),
              operation->GetErrorMessage());
    EXPECT_EQ(nullptr, operation->GetAssetBundle());
    operation->Release();
    EXPECT_TRUE(MemoryFolders().empty()) << "the memory folder goes with the operation";

    // The same bytes load with the right value, which shows that the CRC alone caused the failure
    // above.
    AssetBundle* bundle = LoadFromMemory(archive.data(), uint32_t(archive.size()), right);
    ASSERT_NE(nullptr, bundle) << "the right CRC loads";
    UnloadAssetBundle(*bundle, true);
}

// Broken bytes must end with a code, one logged error and no folder. An archive without a
// serialized file gives kLoadNotAnAssetBundle here even in the block-compressed layout, since the
// converter is what rejects it; opened in place from a file it gives kLoadNoSerializedData.
TEST_F(BundleMemoryLoad, BytesThatAreNotABundleEndWithTheirCode)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
    } cases[] = {
        {"no serialized file", ArchiveBytes("CAB-plain", ShapesFile(), BundleLayout::kLz4Blocks, 0),
         AssetBundleLoadFromAsyncOperation::kLoadNotAnAssetBundle},
        {"not an archive", std::vector<uint8_t>(4096, 'z'), AssetBundleLoadFromAsyncOperation::kLoadDecompressFailure},
        {"cut short", std::vector<uint8_t>(), AssetBundleLoadFromAsyncOperation::kLoadDecompressFailure},
    };
    const std::vector<uint8_t> whole = ArchiveBytes("CAB-shapes", ShapesFile(), BundleLayout::kLz4Blocks);
    // Fills the third case with the first half of a good archive, so its header is valid but the
    // data ends early.
    cases[2].bytes.assign(whole.begin(), whole.begin() + whole.size() / 2);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        s_Console.clear();
        AssetBundleLoadFromStreamAsyncOperation* operation = LoadFromMemoryAsync(test.bytes.data(), uint32_t(test.bytes.size()), 0);
        ASSERT_TRUE(Pump(*operation));
        EXPECT_EQ(test.code, operation->GetResult());
        EXPECT_FALSE(operation->GetErrorMessage().empty());
        // Searches the log for the operation's own message, so the two must agree without the
        // wording being fixed here.
        EXPECT_EQ(1u, ErrorsContaining(operation->GetErrorMessage().c_str()));
        EXPECT_EQ(nullptr, operation->GetAssetBundle());
        operation->Release();
        EXPECT_TRUE(MemoryFolders().empty());
    }
}

// Takes one item through its life in the cache: converted into it, protected while a bundle uses
// it, kept after unloading, then opened again by a cached load.
TEST_F(BundleMemoryLoad, ANamedItemIsConvertedIntoTheDownloadCacheAndLaterOpenedInPlace)
{
    CachingManager& cache = GetCachingManager();
    const uint64_t usedBefore = cache.GetUsedSize();
    const std::vector<uint8_t> archive = ArchiveBytes("CAB-shapes", ShapesFile(), BundleLayout::kStreamedLzma);
    AssetBundleLoadFromStreamAsyncOperation* operation = LoadIntoCache(archive, "item-a");
    AssetBundle* bundle = operation->GetAssetBundle();
    ASSERT_NE(nullptr, bundle);
    // The bundle has taken over the folder, so the checks below hold without the operation.
    operation->Release();
    const TolvaStr folder = cache.GetCachePath("item-a", false);
    EXPECT_EQ(folder, bundle->m_DataFolder);
    EXPECT_TRUE(bundle->m_DataFolderIsCached);
    EXPECT_TRUE(FileExists(folder + "/__data"));
    std::vector<TolvaStr> names;
    EXPECT_TRUE(CachingManager::ReadInfoFile(folder, nullptr, &names));
    // The info file must list the data file and nothing else.
    EXPECT_EQ(std::vector<TolvaStr>(1, "__data"), names);
    EXPECT_GT(cache.GetUsedSize(), usedBefore);
    EXPECT_TRUE(cache.IsFolderInUse(folder));
    // Asking for the whole maximum would require emptying the cache, which must fail while the
    // bundle holds this folder.
    EXPECT_FALSE(cache.FreeSpace(cache.GetMaximumSize())) << "a folder in use is never freed";
    EXPECT_TRUE(DirectoryExists(folder));
    std::set<TolvaStr> temporaries;
    ListDirectory(cache.GetCachePath(TolvaStr(), false) + "/Temp", kEnumerateAll, temporaries);
    EXPECT_TRUE(temporaries.empty()) << "the temporary folder was moved into place";
    EXPECT_TRUE(LoadsItsAssets(bundle));
    UnloadAssetBundle(*bundle, true);
    // Unloading ends the use but not the item; from here on the cache may free it.
    EXPECT_FALSE(cache.IsFolderInUse(folder));
    EXPECT_TRUE(DirectoryExists(folder)) << "a cached item outlives its bundle";

    // A cached load names the item by its URL and version and opens it in place.
    const TolvaStr urlItem = cache.GetCurrentCache().GetCacheFolderName("http://example.test/shapes.bundle", Hash128());
    // The item was stored under a test name. Moving it to the name derived from the URL and
    // version lets the cached load find it, and is done only after the bundle has let go of the
    // folder.
    ASSERT_TRUE(MoveFileOrDirectory(folder, cache.GetCachePath(urlItem, false)));
    AssetBundleLoadFromCacheAsyncOperation* cached =
        TOLVA_NEW(AssetBundleLoadFromCacheAsyncOperation, kMemDefault)("http://example.test/shapes.bundle", Hash128(), 0);
    cached->Start();
    ASSERT_TRUE(Pump(*cached));
    EXPECT_EQ(0, cached->GetResult());
    bundle = cached->GetAssetBundle();
    cached->Release();
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(LoadsItsAssets(bundle));
    // The data folder is the cache's own, so the item was read where it lies and not copied to
    // memory.
    EXPECT_EQ(cache.GetCachePath(urlItem, false), bundle->m_DataFolder);
    UnloadAssetBundle(*bundle, true);
}

// A cached item that cannot be opened must be removed as well as reported, or the next load of the
// same URL would meet it again.
TEST_F(BundleMemoryLoad, ABrokenCachedItemIsDroppedAndReported)
{
    CachingManager& cache = GetCachingManager();
    const TolvaStr item = cache.GetCurrentCache().GetCacheFolderName("http://example.test/broken.bundle", Hash128());
    const TolvaStr folder = cache.GetCachePath(item, false);
    ASSERT_TRUE(CreateDirectoryRecursive(folder));
    // Writes the data file without an info file, and with text in place of an archive.
    TempDirectory::WriteFile(folder + "/__data", "not an archive");
    AssetBundleLoadFromCacheAsyncOperation* cached =
        TOLVA_NEW(AssetBundleLoadFromCacheAsyncOperation, kMemDefault)("http://example.test/broken.bundle", Hash128(), 0);
    cached->Start();
    ASSERT_TRUE(Pump(*cached));
    // Any failure code will do; what counts is that the load does not end as a success without a
    // bundle.
    EXPECT_NE(0, cached->GetResult()) << "no info file: never a silent end";
    EXPECT_FALSE(cached->GetErrorMessage().empty());
    EXPECT_EQ(nullptr, cached->GetAssetBundle());
    cached->Release();
    EXPECT_FALSE(DirectoryExists(folder));
}

// A full cache must not cost the caller the bundle: the item is refused, an error is logged, and
// the load goes on in a memory folder.
TEST_F(BundleMemoryLoad, WithoutRoomInTheCacheTheBundleLoadsFromMemory)
{
    CachingManager& cache = GetCachingManager();
    // Leaves room for just 16 more bytes, too little for the converted bundle.
    cache.SetMaximumSize(cache.GetUsedSize() + 16);
    const std::vector<uint8_t> archive = ArchiveBytes("CAB-shapes", ShapesFile(), BundleLayout::kStreamedLzma);
    AssetBundleLoadFromStreamAsyncOperation* operation = LoadIntoCache(archive, "item-b");
    // This error is logged without becoming the load's result, since LoadIntoCache expects Feed
    // and Finish to succeed and a bundle follows.
    EXPECT_EQ(1u, ErrorsContaining("Not enough space in cache to write file."));
    AssetBundle* bundle = operation->GetAssetBundle();
    ASSERT_NE(nullptr, bundle);
    EXPECT_TRUE(operation->GetCacheFolderName().empty()) << "a refused item is not cached later";
    operation->Release();
    EXPECT_EQ(0u, bundle->m_DataFolder.find("mem:/"));
    // The refused item must leave no partial folder in the cache.
    EXPECT_FALSE(DirectoryExists(cache.GetCachePath("item-b", false)));
    UnloadAssetBundle(*bundle, true);
}
