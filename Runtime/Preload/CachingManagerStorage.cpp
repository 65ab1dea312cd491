// The storing side of the download cache: room, temporary folders, completed items and the
// folders that loaded bundles hold.

#include "Runtime/Preload/CachingManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <cerrno>
#include <ctime>

namespace
{
const char kLockFileName[] = "__lock";
const char kTemporaryFolderName[] = "Temp";
const int kTemporaryFolderAttempts = 100;
}

// A folder's "__lock" file, held open and locked.
struct CachingManager::StoredEntry
{
    FileSystemEntry lockFile;
};

namespace
{
// The held lock files belong to the file system, which the runtime's shutdown destroys before
// static objects go: bundles still loaded at quit give their folders back during the cleanups.
void ReleaseFoldersInUseAtShutdown(void*)
{
    GetCachingManager().StopReadingIndex();
    GetCachingManager().ReleaseAllFoldersInUse();
}

InitCleanupRegistration gCachingManagerRegistration(nullptr, ReleaseFoldersInUseAtShutdown);
}

// The folders in use may already have been given back by the shutdown cleanup. That call empties
// the map, so this one then finds nothing to unlock or delete a second time.
CachingManager::~CachingManager()
{
    StopReadingIndex();
    ReleaseAllFoldersInUse();
}

// Unlocks and frees the entries first and clears the map last, all under m_SpaceLock, so no other
// call can find a pointer to a deleted entry.
void CachingManager::ReleaseAllFoldersInUse()
{
    Mutex::AutoLock lock(m_SpaceLock);
    for (auto& entry : m_FoldersInUse)
    {
        entry.second->lockFile.Lock(kFileLockNone);
        TOLVA_DELETE(entry.second, kMemFile);
    }
    m_FoldersInUse.clear();
}

size_t CachingManager::WriteInfoFileNow(const TolvaStr& folder, const std::vector<TolvaStr>& fileNames)
{
    return WriteInfoFile(folder, fileNames, int64_t(std::time(nullptr)));
}

uint64_t CachingManager::GetMaximumSize()
{
    Mutex::AutoLock lock(m_SpaceLock);
    return m_MaximumSize;
}

void CachingManager::SetMaximumSize(uint64_t bytes)
{
    Mutex::AutoLock lock(m_SpaceLock);
    m_MaximumSize = bytes;
}

uint64_t CachingManager::GetUsedSize()
{
    Mutex::AutoLock lock(m_SpaceLock);
    return m_UsedSize;
}

// With a folder name the path is only put together: "create" has an effect just for the empty
// name, so whoever stores an item makes its folder. An empty result means there is no cache root,
// or that the cache's own folder could not be made.
TolvaStr CachingManager::GetCachePath(const TolvaStr& folderName, bool create)
{
    const TolvaStr root = GetCacheRootFolder();
    if (root.empty())
        return TolvaStr();
    const TolvaStr cacheFolder = AppendPathComponent(root, m_CurrentCache.GetName());
    if (!folderName.empty())
        return AppendPathComponent(cacheFolder, folderName);
    if (create && !CreateDirectoryRecursive(cacheFolder))
        return TolvaStr();
    return cacheFolder;
}

// Deletes items in order of last use and stops as soon as the bytes fit. The result tells only
// whether they fit in the end: false can follow after items have been deleted.
bool CachingManager::FreeSpace(uint64_t bytes)
{
    WaitForIndex();
    Mutex::AutoLock lock(m_SpaceLock);
    // The first test protects the unsigned subtraction. With 5 used and a maximum lowered to 3,
    // the difference would wrap to a huge number and any request would seem to fit. Comparing with
    // the room left also avoids an overflow in used plus requested bytes.
    auto fits = [&] { return m_UsedSize <= m_MaximumSize && bytes <= m_MaximumSize - m_UsedSize; };
    if (fits())
        return true;
    std::vector<TolvaStr> oldestFirst;
    m_CurrentCache.ListEntriesOldestFirst(oldestFirst);
    for (const TolvaStr& folder : oldestFirst)
    {
        if (fits())
            break;
        if (!DirectoryExists(folder))
        {
            m_CurrentCache.RemoveEntry(folder);
            continue;
        }
        if (m_FoldersInUse.count(folder) != 0 || IsFileLocked(folder) || !DeleteFileIfExists(folder.c_str(), true))
            continue;
        ForgetEntry(folder);
    }
    return fits();
}

// Takes no lock itself: the caller must hold m_SpaceLock, as FreeSpace does, because the used size
// and the entry sizes change together.
void CachingManager::ForgetEntry(const TolvaStr& folder)
{
    m_CurrentCache.RemoveEntry(folder);
    std::map<TolvaStr, uint64_t>::iterator size = m_EntrySizes.find(folder);
    if (size != m_EntrySizes.end())
    {
        // Limited to the total, so the unsigned count stops at zero instead of wrapping.
        m_UsedSize -= std::min(m_UsedSize, size->second);
        m_EntrySizes.erase(size);
    }
}

TolvaStr CachingManager::GetTemporaryFolder()
{
    const TolvaStr cacheFolder = GetCachePath(TolvaStr(), true);
    const TolvaStr temporaryRoot = cacheFolder.empty() ? TolvaStr() : AppendPathComponent(cacheFolder, kTemporaryFolderName);
    // A failure at an earlier step arrives here as an empty path, so one check below reports them
    // all.
    const TolvaStr folder = !temporaryRoot.empty() && CreateDirectoryRecursive(temporaryRoot)
                                ? CreateUniqueTemporaryDirectory(temporaryRoot + "/", kTemporaryFolderAttempts)
                                : TolvaStr();
    if (folder.empty())
        ErrorString("Failed to get Caching Temp directory!");
    return folder;
}

bool CachingManager::MoveTemporaryFolder(const TolvaStr& temporaryFolder, const TolvaStr& finalFolder)
{
    if (PathExists(finalFolder))
    {
        ErrorString(Format("Unable to move cache folder '%s' to '%s': destination exists", temporaryFolder.c_str(),
                           finalFolder.c_str()).c_str());
        return false;
    }
    // Cleared so that a move that fails without setting errno is reported with 0 and not with the
    // code of some earlier call.
    errno = 0;
    if (!MoveFileOrDirectory(temporaryFolder, finalFolder))
    {
        ErrorString(Format("Unable to move cache folder '%s' to '%s': error code - %d", temporaryFolder.c_str(),
                           finalFolder.c_str(), errno).c_str());
        return false;
    }
    SetFileAttributeFlags(finalFolder, kFileFlagTemporary, 0);
    return true;
}

// Holds are not counted: marking a held folder again returns true and changes nothing, and a
// single ReleaseFolderInUse ends the hold. On failure nothing enters the map.
bool CachingManager::MarkFolderInUse(const TolvaStr& folder)
{
    Mutex::AutoLock lock(m_SpaceLock);
    if (m_FoldersInUse.count(folder) != 0)
        return true;
    StoredEntry* entry = TOLVA_NEW(StoredEntry, kMemFile)();
    entry->lockFile.Set(AppendPathComponent(folder, kLockFileName));
    if (!entry->lockFile.Lock(kFileLockExclusive))
    {
        TOLVA_DELETE(entry, kMemFile);
        return false;
    }
    m_FoldersInUse[folder] = entry;
    return true;
}

// A folder that is not held is ignored. The map compares paths as text, so the folder must be
// spelled as it was when marked.
void CachingManager::ReleaseFolderInUse(const TolvaStr& folder)
{
    Mutex::AutoLock lock(m_SpaceLock);
    std::map<TolvaStr, StoredEntry*>::iterator found = m_FoldersInUse.find(folder);
    if (found == m_FoldersInUse.end())
        return;
    found->second->lockFile.Lock(kFileLockNone);
    TOLVA_DELETE(found->second, kMemFile);
    m_FoldersInUse.erase(found);
}

bool CachingManager::IsFolderInUse(const TolvaStr& folder)
{
    Mutex::AutoLock lock(m_SpaceLock);
    return m_FoldersInUse.count(folder) != 0;
}

void CachingManager::AddCompletedEntry(const TolvaStr& folder, uint64_t size)
{
    {
        Mutex::AutoLock lock(m_SpaceLock);
        // A new folder starts at 0 here, so nothing is subtracted for it. An item counted before
        // is replaced, not added: going from 3 to 5 bytes raises the total by 2.
        uint64_t& counted = m_EntrySizes[folder];
        m_UsedSize -= std::min(m_UsedSize, counted);
        counted = size;
        m_UsedSize += size;
    }
    m_CurrentCache.TouchEntry(folder, int64_t(std::time(nullptr)));
}

void ReleaseCachedAssetBundleFile(const char* folder)
{
    GetCachingManager().ReleaseFolderInUse(folder);
}
