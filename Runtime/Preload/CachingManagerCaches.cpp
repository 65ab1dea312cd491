// Whole caches: each cache folder's own "__info" with the time the cache expires, the start-up
// sweep of half-written temporary folders and of caches left unused for the expiration delay,
// and the other cache folders under the root.

#include "Runtime/Preload/CachingManager.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <set>
#include <vector>

namespace
{
const char kTemporaryFolderName[] = "Temp";
const char kLockFileName[] = "__lock";

// CacheIndex carries 32-bit figures while sizes and times here are 64-bit, so a larger value is
// held at INT32_MAX: 5000000000 becomes 2147483647 rather than wrapping to 705032704.
int32_t ClampCacheFigure(uint64_t value)
{
    return static_cast<int32_t>(std::min<uint64_t>(value, INT32_MAX));
}

// The cache folders under the root besides the current one, by name.
void ListOtherCacheFolders(const TolvaStr& currentName, std::vector<TolvaStr>& folders)
{
    folders.clear();
    const TolvaStr root = GetCacheRootFolder();
    std::set<TolvaStr> entries;
    if (!root.empty())
        ListDirectory(root, kEnumerateAll, entries);
    // The set keeps the paths sorted, which is what puts the folders in name order.
    for (const TolvaStr& entry : entries)
    {
        const size_t slash = entry.rfind('/');
        const TolvaStr name = slash == TolvaStr::npos ? entry : entry.substr(slash + 1);
        if (name != kTemporaryFolderName && name != currentName && DirectoryExists(entry))
            folders.push_back(entry);
    }
}
}

// True needs either one number alone or three good lines. "expires" is set as soon as the first
// line parses, so "100\n1\n" returns false yet leaves 100 behind; "oldest" changes only on a full
// read. Callers go by the result, not by the figures.
bool CachingManager::ReadCacheIndexFile(const TolvaStr& cacheFolder, uint64_t& expires, int64_t& oldest)
{
    std::vector<std::string> lines;
    int64_t value = 0;
    // A negative time is refused because the cast below would turn -1 into the largest uint64_t, a
    // cache that never expires.
    if (!ReadInfoLines(cacheFolder, lines) || lines.empty() || !ParseInfoNumber(lines[0], value) || value < 0)
        return false;
    expires = uint64_t(value);
    if (lines.size() == 1)
        return true;
    int64_t version = 0;
    if (!ParseInfoNumber(lines[1], version) || version < 1 || lines.size() < 3 || !ParseInfoNumber(lines[2], value))
        return false;
    oldest = value;
    return true;
}

// The middle line is the version that ReadCacheIndexFile wants to be 1 or more.
size_t CachingManager::WriteCacheIndexFile(const TolvaStr& cacheFolder, uint64_t expires, int64_t oldest)
{
    return ReplaceInfoFile(cacheFolder, std::to_string(expires) + "\n1\n" + std::to_string(oldest) + "\n");
}

void CachingManager::WriteCurrentCacheIndex()
{
    // With no cache folder on disk nothing is written, and the folder is not created for it.
    const TolvaStr cacheFolder = GetCachePath(TolvaStr(), false);
    if (cacheFolder.empty() || !DirectoryExists(cacheFolder))
        return;
    Mutex::AutoLock lock(m_SpaceLock);
    std::vector<TolvaStr> folders;
    m_CurrentCache.ListEntriesOldestFirst(folders);
    // Stays 0 when the cache has no entries.
    int64_t oldest = 0;
    if (!folders.empty())
        m_CurrentCache.GetEntryTimeStamp(folders.front(), oldest);
    WriteCacheIndexFile(cacheFolder, m_Expires.load(), oldest);
}

void CachingManager::CleanTemporaryFolders()
{
    const TolvaStr cacheFolder = GetCachePath(TolvaStr(), false);
    if (cacheFolder.empty())
        return;
    std::set<TolvaStr> entries;
    ListDirectory(AppendPathComponent(cacheFolder, kTemporaryFolderName), kEnumerateAll, entries);
    for (const TolvaStr& entry : entries)
    {
        const TolvaStr lockFile = AppendPathComponent(entry, kLockFileName);
        // Only a lock that is held keeps a folder. A lock file left by a writer that ended does
        // not.
        if (FileExists(lockFile) && IsFileLocked(lockFile))
            continue;
        DeleteFileIfExists(entry.c_str(), true);
    }
}

void CachingManager::CleanExpiredCaches()
{
    std::vector<TolvaStr> folders;
    ListOtherCacheFolders(m_CurrentCache.GetName(), folders);
    const uint64_t now = uint64_t(std::time(nullptr));
    for (const TolvaStr& folder : folders)
    {
        uint64_t expires = 0;
        int64_t oldest = 0;
        // An unreadable index keeps the cache, and so does a time equal to now. The current cache
        // is not in the list, so it stays even when its own index has expired.
        if (ReadCacheIndexFile(folder, expires, oldest) && expires < now && !IsFileLocked(folder))
            DeleteFileIfExists(folder.c_str(), true);
    }
}

void CachingManager::GetCacheIndices(std::vector<CacheIndex>& indices)
{
    indices.clear();
    std::vector<TolvaStr> folders;
    m_CurrentCache.ListEntriesOldestFirst(folders);
    int64_t newest = 0;
    if (!folders.empty())
        m_CurrentCache.GetEntryTimeStamp(folders.back(), newest);
    // Counted from the entry used last: a newest stamp of 1000 and a delay of 500 give 1500. The
    // time in the cache's "__info" comes from m_Expires instead, so the two can differ.
    const uint64_t expires = folders.empty() || newest < 0 ? 0 : uint64_t(newest) + uint64_t(m_ExpirationDelay.load());
    indices.push_back({ m_CurrentCache.GetName(), ClampCacheFigure(GetUsedSize()), ClampCacheFigure(expires) });

    ListOtherCacheFolders(m_CurrentCache.GetName(), folders);
    for (const TolvaStr& folder : folders)
    {
        uint64_t otherExpires = 0;
        int64_t oldest = 0;
        // A refused index may still have filled in its first number, so it is reset and the cache
        // reports 0.
        if (!ReadCacheIndexFile(folder, otherExpires, oldest))
            otherExpires = 0;
        const size_t slash = folder.rfind('/');
        indices.push_back({ folder.substr(slash + 1), ClampCacheFigure(GetFolderSize(folder)), ClampCacheFigure(otherExpires) });
    }
}
