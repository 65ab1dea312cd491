// The download cache's maintenance: the expiration delay, cleaning the current cache or a cache
// folder by name, and the list of cache folders.

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileSystemTypes.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <set>

namespace
{
// The path with every link resolved; "" when it does not exist.
TolvaStr CacheRealPath(const TolvaStr& path)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return TolvaStr();
    return TolvaStr(resolved);
}

bool IsPlainCacheFolderName(const TolvaStr& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == TolvaStr::npos
        && name.find('\\') == TolvaStr::npos;
}

int32_t ClampCacheFigure(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}
}

void CachingManager::SetExpirationDelay(int seconds)
{
    if (seconds > kMaximumExpirationDelay)
    {
        ErrorString(Format("Cache expiration may not be higher then %d", static_cast<int>(kMaximumExpirationDelay)).c_str());
        seconds = kMaximumExpirationDelay;
    }
    m_ExpirationDelay = seconds;
}

bool CachingManager::CleanCache()
{
    WaitForIndex();
    Mutex::AutoLock lock(m_SpaceLock);
    std::vector<TolvaStr> folders;
    m_CurrentCache.ListEntriesOldestFirst(folders);
    bool all = true;
    for (const TolvaStr& folder : folders)
    {
        if (m_FoldersInUse.count(folder) != 0 || IsFileLocked(folder))
        {
            all = false;
            continue;
        }
        if (DirectoryExists(folder) && !DeleteFileIfExists(folder.c_str(), true))
        {
            all = false;
            continue;
        }
        ForgetEntry(folder);
    }
    return all;
}

bool CachingManager::CleanNamedCache(const TolvaStr& name)
{
    if (!IsPlainCacheFolderName(name))
    {
        ErrorString(Format("Cache name \"%s\" is not a plain folder name; nothing is deleted", name.c_str()).c_str());
        return false;
    }
    const TolvaStr root = CacheRealPath(GetCacheRootFolder());
    if (root.empty())
        return false;
    const TolvaStr folder = CacheRealPath(AppendPathComponent(root, name));
    if (folder.empty())
        return false;
    if (folder != AppendPathComponent(root, name))
    {
        ErrorString(Format("Cache name \"%s\" leads outside the cache folder; nothing is deleted", name.c_str()).c_str());
        return false;
    }
    if (!DirectoryExists(folder))
        return false;

    Mutex::AutoLock lock(m_SpaceLock);
    std::set<TolvaStr> items;
    ListDirectory(folder, kEnumerateAll, items);
    for (const TolvaStr& item : items)
    {
        if (m_FoldersInUse.count(item) != 0 || IsFileLocked(item))
            return false;
    }
    if (!DeleteFileIfExists(folder.c_str(), true))
        return false;
    for (const TolvaStr& item : items)
        ForgetEntry(item);
    return true;
}

void CachingManager::GetCacheIndices(std::vector<CacheIndex>& indices)
{
    indices.clear();
    std::vector<TolvaStr> folders;
    m_CurrentCache.ListEntriesOldestFirst(folders);
    int64_t newest = 0;
    if (!folders.empty())
        m_CurrentCache.GetEntryTimeStamp(folders.back(), newest);
    const int64_t expires = folders.empty() ? 0 : newest + m_ExpirationDelay;
    indices.push_back({ m_CurrentCache.GetName(), static_cast<int32_t>(std::min<uint64_t>(GetUsedSize(), INT32_MAX)),
                        ClampCacheFigure(expires) });
}
