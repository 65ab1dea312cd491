/*
 * Turns bundle bytes, fed in pieces, into a converted archive in a data folder and opens it; a
 * second operation opens an item the cache already holds. The first Feed makes the converter,
 * which calls back into OnHeaderRead to choose and lock the folder and into OnDirectoryRead to
 * check the content. Finish then ends the conversion, completes a cache entry if there is one and
 * opens the data. Feed and Finish do nothing once the result is no longer kLoadSucceeded, and the
 * job functions queue the operation for integration whether or not the load worked.
 */
#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <algorithm>
#include <ctime>

namespace
{
const char kDataFileName[] = "__data";
const char kLockFileName[] = "__lock";
const char kDefaultMemoryFolderName[] = "TolvaAssetBundle";
const uint32_t kConvertedBlockSize = 131072;
const int kUniqueFolderAttempts = 100;

// Script priorities are unbounded; the converter's thread never runs above normal.
ThreadPriority ToThreadPriority(int priority)
{
    return static_cast<ThreadPriority>(std::min(std::max(priority, int(kLowPriority)), int(kNormalPriority)));
}

// A cancelled load skips Finish but is still queued. The return value of Finish is dropped because
// the outcome is kept in the operation's result. Queuing comes last, so the operation isn't
// touched here once it has been handed on.
void FinishJob(void* userData)
{
    AssetBundleLoadFromStreamAsyncOperation& operation = *static_cast<AssetBundleLoadFromStreamAsyncOperation*>(userData);
    if (operation.GetResult() != AssetBundleLoadFromAsyncOperation::kLoadCancelled)
        operation.Finish();
    operation.QueueForIntegration();
}
}

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(const TolvaStr& path, bool convertOnThread)
    : AssetBundleLoadFromAsyncOperation(path), m_Converter(nullptr), m_ConvertOnThread(convertOnThread)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    // The converter holds this object as its listener, and its callbacks use the lock file and
    // folder names, so it has to go while the members of this class still exist.
    DeleteConverter();
    ReleaseLockFile();
}

void AssetBundleLoadFromStreamAsyncOperation::DeleteConverter()
{
    // The mutex covers both the copy and the delete, so a size query on another thread sees either
    // a live converter or null with the size already kept. A second call finds null and leaves the
    // kept size alone.
    Mutex::AutoLock lock(m_ConverterMutex);
    if (m_Converter == nullptr)
        return;
    m_ConvertedSourceSize = m_Converter->GetSourceArchiveSize();
    TOLVA_DELETE(m_Converter, kMemFile);
    m_Converter = nullptr;
}

void AssetBundleLoadFromStreamAsyncOperation::ReleaseDataFolder()
{
    // The converter writes into the data folder and the lock file lies in it, so both are let go
    // before the base releases the folder.
    DeleteConverter();
    ReleaseLockFile();
    AssetBundleLoadFromAsyncOperation::ReleaseDataFolder();
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress()
{
    // A load that read its file in place converts nothing; once complete it is as far as it goes.
    if (IsDone())
        return 1.0f;
    Mutex::AutoLock lock(m_ConverterMutex);
    if (m_Converter != nullptr)
        return m_Converter->GetProgress();
    return m_ConversionEnded ? 1.0f : 0.0f;
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetExpectedSize() const
{
    Mutex::AutoLock lock(m_ConverterMutex);
    return m_Converter != nullptr ? m_Converter->GetSourceArchiveSize() : m_ConvertedSourceSize;
}

bool AssetBundleLoadFromStreamAsyncOperation::Feed(const void* bytes, uint32_t count)
{
    if (GetResult() != kLoadSucceeded || m_ArchiveStorage != nullptr)
        return false;
    if (m_Converter == nullptr)
    {
        // Built outside the mutex and published under it. The reads of m_Converter in this method
        // take no lock because the one producer is also its only writer.
        ArchiveStorageConverter* converter = TOLVA_NEW(ArchiveStorageConverter, kMemFile)(this, m_ConvertOnThread);
        converter->SetPriority(ToThreadPriority(GetPriority()));
        Mutex::AutoLock lock(m_ConverterMutex);
        m_Converter = converter;
    }
    // Null or empty input is no error: the converter exists afterwards and the call returns true.
    if (bytes != nullptr && count != 0 && m_Converter->Feed(bytes, count) < 0)
    {
        SetResult(kLoadDecompressFailure);
        return false;
    }
    return true;
}

// Succeeds at most once: success leaves an archive open and failure changes the result, and either
// makes a second call return false at once.
bool AssetBundleLoadFromStreamAsyncOperation::Finish()
{
    if (GetResult() != kLoadSucceeded || m_ArchiveStorage != nullptr)
        return false;
    if (!CompleteConversion())
    {
        SetResult(kLoadDecompressFailure);
        return false;
    }
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::CompleteConversion()
{
    if (m_Converter == nullptr)
        return false;
    uint32_t crc = 0;
    const bool ended = m_Converter->End(&crc);
    // Deleted whether or not the conversion ended well, and before the data file is opened for
    // reading below.
    DeleteConverter();
    if (!ended)
        return false;
    {
        Mutex::AutoLock lock(m_ConverterMutex);
        m_ConversionEnded = true;
    }
    // If either value is 0 the comparison is skipped and m_ExpectedCRC stays as it is. An expected
    // 1a2b against a calculated 1a2b clears it to 0; against 1a2c the load ends before a cache
    // entry is completed.
    if (m_ExpectedCRC != 0 && crc != 0)
    {
        if (crc != m_ExpectedCRC)
        {
            SetResult(kLoadInvalidCRC, Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                                              m_ExpectedCRC, crc, GetPath().c_str()));
            return false;
        }
        m_ExpectedCRC = 0;
    }
    if (!CompleteCacheEntry())
        return false;
    // A cached load already let the lock go in CompleteCacheEntry, so this does nothing for it; a
    // load into a memory folder still holds the lock here.
    ReleaseLockFile();
    return OpenArchive(AppendPathComponent(m_DataFolder, kDataFileName)) == kOpenReady;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader&)
{
    // A cache folder that can't be used is not an error by itself. The load fails only when the
    // memory folder can't be made either.
    if (!PrepareCacheFolder(converter) && !PrepareMemoryFolder(converter))
    {
        SetResult(kLoadCacheFailure);
        return false;
    }
    SetFileAttributeFlags(m_DataFolder, kFileFlagTemporary | kFileFlagDontIndex, kFileFlagTemporary | kFileFlagDontIndex);
    if (!m_LockFile.Open(AppendPathComponent(m_DataFolder, kLockFileName).c_str(), kWritePermission))
    {
        SetResult(kLoadCacheFailure);
        return false;
    }
    // File systems without locks (memory folders) keep the file open only.
    m_LockFile.GetEntry().Lock(kFileLockExclusive);
    const uint32_t type = GetCachingManager().GetCompressionEnabled() ? kCompressionLz4 : kCompressionNone;
    if (!converter.BeginOutput(AppendPathComponent(m_DataFolder, kDataFileName), type, kConvertedBlockSize))
    {
        SetResult(kLoadDecompressFailure);
        return false;
    }
    return true;
}

// One node flagged kNodeSerializedFile is enough to accept the archive; an empty directory, or one
// with only other nodes, ends the load.
bool AssetBundleLoadFromStreamAsyncOperation::OnDirectoryRead(ArchiveStorageConverter&, ArchiveStorageReader& reader)
{
    for (const ArchiveStorageNode& node : reader.GetNodes())
    {
        if ((node.flags & kNodeSerializedFile) != 0)
            return true;
    }
    SetResult(kLoadNotAnAssetBundle);
    return false;
}

// Writing goes to the cache's temporary folder, and the final one is remembered for
// CompleteCacheEntry. The members are set after the last check, so a false return leaves them
// untouched for PrepareMemoryFolder.
bool AssetBundleLoadFromStreamAsyncOperation::PrepareCacheFolder(ArchiveStorageConverter& converter)
{
    if (m_CacheFolderName.empty())
        return false;
    CachingManager& cache = GetCachingManager();
    const TolvaStr finalFolder = cache.GetCachePath(m_CacheFolderName, false);
    if (finalFolder.empty())
        return false;
    // A folder a loaded bundle still reads is never deleted under it.
    if (PathExists(finalFolder) && (cache.IsFolderInUse(finalFolder) || !DeleteFileIfExists(finalFolder.c_str(), true)))
    {
        WarningString(Format("Couldn't remove existing cached file '%s'.", finalFolder.c_str()).c_str());
        return false;
    }
    const uint64_t needed = converter.GetEstimatedSize();
    const uint64_t maximum = cache.GetMaximumSize();
    const uint64_t used = cache.GetUsedSize();
    // The subtraction is unsigned and would wrap when the cache is over its limit, hence the 0.
    // With maximum 1000 and used 900, available is 100: a needed 80 goes straight on, while 300
    // calls FreeSpace with the full 300, not the missing 200.
    const uint64_t available = used < maximum ? maximum - used : 0;
    if (needed > available && !cache.FreeSpace(needed))
    {
        WarningString("Not enough space in cache to write file.");
        return false;
    }
    const TolvaStr temporary = cache.GetTemporaryFolder();
    if (temporary.empty() || !DirectoryExists(temporary))
    {
        WarningString(Format("Couldn't create temporary cache directory '%s'!", temporary.c_str()).c_str());
        return false;
    }
    m_DataFolder = temporary;
    m_DataFolderIsCached = true;
    m_DataFolderIsTemporary = true;
    m_FinalCacheFolder = finalFolder;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryFolder(ArchiveStorageConverter& converter)
{
    // An empty name marks the load as uncached, also after a failed cache attempt, and makes
    // CompleteCacheEntry return true at once.
    m_CacheFolderName.clear();
    GetOrCreateVirtualFileSystem().GetMemoryFileSystem();
    const ArchiveNodeList* nodes = converter.GetNodes();
    TolvaStr name = nodes != nullptr && !nodes->empty() ? nodes->front().path : TolvaStr(kDefaultMemoryFolderName);
    // Keeps the name to a single folder level: a first node "a/b" asks for "mem:/a_b".
    std::replace(name.begin(), name.end(), '/', '_');
    const TolvaStr folder = CreateUniqueTemporaryDirectory("mem:/" + name, kUniqueFolderAttempts);
    if (folder.empty())
        return false;
    m_DataFolder = folder;
    m_DataFolderIsCached = false;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::CompleteCacheEntry()
{
    if (m_CacheFolderName.empty())
        return true;
    CachingManager& cache = GetCachingManager();
    const size_t infoBytes = CachingManager::WriteInfoFileNow(m_DataFolder, std::vector<TolvaStr>(1, kDataFileName));
    if (infoBytes == 0)
    {
        SetResult(kLoadCacheFailure, Format("Couldn't write cache header file when caching AssetBundle '%s'.", GetPath().c_str()));
        return false;
    }
    FileSystemEntry data(AppendPathComponent(m_DataFolder, kDataFileName));
    // The info file counts towards the entry: 100 info bytes and 5000 data bytes are registered as
    // 5100.
    const uint64_t size = uint64_t(infoBytes) + data.Size();
    // The lock file is closed before it is deleted, and deleted before the move so that the
    // finished entry doesn't carry it along.
    ReleaseLockFile();
    DeleteFileIfExists(AppendPathComponent(m_DataFolder, kLockFileName).c_str(), false);
    if (cache.GetCachePath(TolvaStr(), true).empty())
    {
        SetResult(kLoadCacheFailure, Format("Couldn't create cache folder '%s' when caching AssetBundle '%s'.", m_DataFolder.c_str(),
                                            GetPath().c_str()));
        return false;
    }
    if (!cache.MoveTemporaryFolder(m_DataFolder, m_FinalCacheFolder))
    {
        SetResult(kLoadCacheFailure, Format("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.",
                                            m_DataFolder.c_str(), m_FinalCacheFolder.c_str(), GetPath().c_str()));
        return false;
    }
    // The members name the final folder only after the move; on the failures above they still name
    // the temporary one.
    m_DataFolder = m_FinalCacheFolder;
    m_DataFolderIsCached = true;
    m_DataFolderIsTemporary = false;
    // From here on, another load's PrepareCacheFolder or LookUp finds the folder in use and
    // doesn't delete it.
    cache.MarkFolderInUse(m_DataFolder);
    cache.AddCompletedEntry(m_DataFolder, size);
    return true;
}

void AssetBundleLoadFromStreamAsyncOperation::ReleaseLockFile()
{
    // The accessor stays marked open after its Close, so the entry is unbound as well: a later
    // release, the destructor (perhaps on a job thread after the file system is gone) and the
    // accessor's own destructor never reach the file system again.
    FileSystemEntry& entry = m_LockFile.GetEntry();
    if (!m_LockFile.IsOpen() || entry.GetFileSystem() == nullptr)
        return;
    entry.Lock(kFileLockNone);
    m_LockFile.Close();
    entry.Clear();
}

AssetBundleLoadFromCacheAsyncOperation::AssetBundleLoadFromCacheAsyncOperation(const TolvaStr& url, const Hash128& version, uint32_t crc)
    : AssetBundleLoadFromStreamAsyncOperation(url, true), m_Hash(version), m_URL(url)
{
    SetExpectedCRC(crc);
}

void AssetBundleLoadFromCacheAsyncOperation::Start()
{
    CachingManager& cache = GetCachingManager();
    // Set before the job is scheduled, because LookUp reads the name on the worker.
    SetCacheFolderName(cache.GetCurrentCache().GetCacheFolderName(m_URL, m_Hash));
    GetPreloadManager();
    GetBackgroundJobQueue().ScheduleBackgroundJob(LookUpJob, this);
}

void AssetBundleLoadFromCacheAsyncOperation::LookUpJob(void* operation)
{
    AssetBundleLoadFromCacheAsyncOperation& load = *static_cast<AssetBundleLoadFromCacheAsyncOperation*>(operation);
    if (load.GetResult() != kLoadCancelled)
        load.LookUp();
    load.QueueForIntegration();
}

// Opens the item's data file where it lies. This path makes no converter, so GetProgress stays at
// 0 until the load is done.
void AssetBundleLoadFromCacheAsyncOperation::LookUp()
{
    CachingManager& cache = GetCachingManager();
    const TolvaStr folder = cache.GetCachePath(GetCacheFolderName(), false);
    std::vector<TolvaStr> names;
    if (!folder.empty() && CachingManager::ReadInfoFile(folder, nullptr, &names))
    {
        // The info file and the cache's entry get the same time. Both are updated before the open,
        // so an item that then fails to open has been touched too.
        const int64_t now = int64_t(std::time(nullptr));
        CachingManager::WriteInfoFile(folder, names, now);
        cache.GetCurrentCache().TouchEntry(folder, now);
        if (OpenArchive(AppendPathComponent(folder, kDataFileName)) == kOpenReady)
        {
            cache.MarkFolderInUse(folder);
            m_DataFolder = folder;
            m_DataFolderIsCached = true;
            return;
        }
    }
    // A broken or unusable item is dropped, unless a loaded bundle still reads it; the load
    // reports why it ended without a bundle.
    SetResult(kLoadReadFailure, Format("The cached AssetBundle '%s' could not be read from the cache.", GetPath().c_str()));
    if (!folder.empty() && !cache.IsFolderInUse(folder))
        DeleteFileIfExists(folder.c_str(), true);
}

AssetBundleLoadFromStreamAsyncOperation* LoadFromMemoryAsync(const void* bytes, uint32_t count, uint32_t crc)
{
    if (bytes == nullptr)
        return nullptr;
    AssetBundleLoadFromStreamAsyncOperation* operation = TOLVA_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemDefault)("Memory", true);
    operation->SetExpectedCRC(crc);
    GetPreloadManager();
    // After a failed Feed there is nothing to finish, but the operation is still queued and
    // returned so that the caller can learn of the failure from it. A count of 0 passes Feed and
    // is left for Finish to judge.
    if (operation->Feed(bytes, count))
        GetBackgroundJobQueue().ScheduleBackgroundJob(FinishJob, operation);
    else
        operation->QueueForIntegration();
    return operation;
}

AssetBundle* LoadFromMemory(const void* bytes, uint32_t count, uint32_t crc)
{
    if (bytes == nullptr)
        return nullptr;
    AssetBundleLoadFromStreamAsyncOperation* operation = TOLVA_NEW(AssetBundleLoadFromStreamAsyncOperation, kMemDefault)("Memory", true);
    operation->SetExpectedCRC(crc);
    if (operation->Feed(bytes, count))
        operation->Finish();
    // Integration runs even after a failed Feed or Finish. The bundle is taken first because
    // Release drops the creation reference and may delete the operation.
    AssetBundle* bundle = operation->IntegrateNow();
    operation->Release();
    return bundle;
}
