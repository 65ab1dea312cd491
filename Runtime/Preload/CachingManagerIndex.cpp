// The download cache's index of what earlier runs left: the item folders of the current cache,
// read on the "ReadCacheIndex" thread, expired items deleted.

#include "Runtime/Preload/CachingManager.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <ctime>
#include <set>

namespace
{
const char kTemporaryFolderName[] = "Temp";
}

uint64_t CachingManager::GetFolderSize(const TolvaStr& folder)
{
    std::set<TolvaStr> entries;
    ListDirectory(folder, kEnumerateAll, entries);
    uint64_t size = 0;
    for (const TolvaStr& path : entries)
    {
        FileSystemEntry entry(path);
        size += entry.IsDir() ? GetFolderSize(path) : entry.Size();
    }
    return size;
}

void* CachingManager::ReadIndexThread(void* manager)
{
    static_cast<CachingManager*>(manager)->ReadIndex();
    return nullptr;
}

void CachingManager::ReadIndex()
{
    const TolvaStr cacheFolder = GetCachePath(TolvaStr(), false);
    std::set<TolvaStr> folders;
    if (!cacheFolder.empty())
        ListDirectory(cacheFolder, kEnumerateAll, folders);
    const int64_t now = int64_t(std::time(nullptr));
    for (const TolvaStr& folder : folders)
    {
        if (m_IndexThread.IsQuitSignaled())
            break;
        if (!DirectoryExists(folder) || folder == AppendPathComponent(cacheFolder, kTemporaryFolderName))
            continue;
        int64_t stamp = 0;
        if (!ReadInfoFile(folder, &stamp, nullptr))
            stamp = 0;
        if (stamp > 0 && stamp < now - m_ExpirationDelay.load())
        {
            Mutex::AutoLock lock(m_SpaceLock);
            if (m_FoldersInUse.count(folder) == 0 && m_EntrySizes.count(folder) == 0 && !IsFileLocked(folder))
            {
                DeleteFileIfExists(folder.c_str(), true);
                continue;
            }
        }
        AddFoundEntry(folder, GetFolderSize(folder), stamp);
    }
    WriteCurrentCacheIndex();
    m_IndexRead.store(true, std::memory_order_release);
}

void CachingManager::AddFoundEntry(const TolvaStr& folder, uint64_t size, int64_t timeStamp)
{
    // A folder stored or counted by this run meanwhile keeps what this run knows of it.
    Mutex::AutoLock lock(m_SpaceLock);
    if (m_EntrySizes.count(folder) != 0)
        return;
    m_EntrySizes[folder] = size;
    m_UsedSize += size;
    m_CurrentCache.TouchEntry(folder, timeStamp);
}

// Any thread may wait (a bundle store on the loading thread, a script's cleaning on the main
// one); only the shutdown joins the thread.
void CachingManager::WaitForIndex()
{
    while (!IsIndexRead())
        Thread::Sleep(0.001);
}

void CachingManager::StopReadingIndex()
{
    m_IndexThread.WaitForExit(true);
}
