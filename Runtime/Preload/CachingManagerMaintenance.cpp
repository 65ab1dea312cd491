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

#include <ctime>
#include <set>

namespace
{
// The path with every link resolved; "" when it does not exist.
TolvaStr CacheRealPath(const TolvaStr& path)
{
    // realpath needs room for PATH_MAX characters when it is given a buffer.
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        return TolvaStr();
    return TolvaStr(resolved);
}

// An empty name or "." would mean the root itself and ".." its parent; a separator could reach
// further, as in "a/../..".
bool IsPlainCacheFolderName(const TolvaStr& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == TolvaStr::npos
        && name.find('\\') == TolvaStr::npos;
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
    // Set before the index is written, since that is where the file's time is taken from. A
    // negative delay counts as 0 here, so the cache expires at the present second.
    m_Expires = uint64_t(std::time(nullptr)) + uint64_t(seconds < 0 ? 0 : seconds);
    WriteCurrentCacheIndex();
}

bool CachingManager::CleanCache()
{
    // Must come before the lock: the index thread takes m_SpaceLock for its entries, so waiting
    // while holding it could go on for ever.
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
        // An entry whose folder is already gone is simply forgotten; one that could not be deleted
        // stays counted.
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
    // The root is resolved first, so a link in its own path does not make every name look as if it
    // led outside. After that, only a link at the name itself changes the result.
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
        // One item in use keeps the whole cache, unlike CleanCache, which skips that item and
        // deletes the rest.
        if (m_FoldersInUse.count(item) != 0 || IsFileLocked(item))
            return false;
    }
    if (!DeleteFileIfExists(folder.c_str(), true))
        return false;
    // The items were listed before the delete, as the folder can no longer be read here.
    for (const TolvaStr& item : items)
        ForgetEntry(item);
    return true;
}
