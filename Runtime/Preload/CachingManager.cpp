/*
 * Maps a URL and version to a folder on disk and keeps that folder's "__info" file and the
 * in-memory index of last-use stamps in step. Queries go from the hashed folder name to the parsed
 * file; marking an item as used rewrites the file first and then the index. The manager is built
 * on first use, tidies up after earlier runs and then lets a thread read the existing index.
 */
#include "Runtime/Preload/CachingManager.h"

#include "Runtime/AssetBundles/AssetBundleUnload.h"

#include "Runtime/File/GenerateHash.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

namespace
{
const char kInfoFileName[] = "__info";
const char kSharedCacheName[] = "Shared";
// 4 shifted left by 30 bits is 4294967296 bytes, or 4 GiB; the 64-bit type is needed because this
// doesn't fit in 32 bits.
const uint64_t kDefaultMaximumCacheSize = uint64_t(4) << 30;
}

CachingManager::CachingManager() : m_CurrentCache(kSharedCacheName), m_MaximumSize(kDefaultMaximumCacheSize)
{
    SetCachedDataFolderRelease(ReleaseCachedAssetBundleFile);
    // Before anything of this run is stored: what interrupted runs left half written, and the
    // caches no run has used for the expiration delay. Running now renews this cache.
    CleanTemporaryFolders();
    CleanExpiredCaches();
    m_Expires = uint64_t(std::time(nullptr)) + uint64_t(m_ExpirationDelay.load());
    m_IndexThread.SetName("ReadCacheIndex");
    // The thread gets this pointer, so it starts last, when the other members are set. If it can't
    // start, the index is marked as read, or those waiting for it would wait for a thread that
    // never runs.
    if (!m_IndexThread.Run(ReadIndexThread, this))
        m_IndexRead.store(true, std::memory_order_release);
}

TolvaStr CachingManager::Cache::GetCacheFolderName(const TolvaStr& url, const Hash128& version) const
{
    // Without a "?" find gives npos and the whole URL is kept. "a/b?x=1" and "a/b" therefore share
    // one folder at the same version.
    TolvaStr key = url.substr(0, url.find('?'));
    if (version.IsValid())
        key += Hash128ToString(version);
    return GenerateHash(key.data(), key.size());
}

void CachingManager::Cache::TouchEntry(const TolvaStr& folder, int64_t timeStamp)
{
    Mutex::AutoLock lock(m_Lock);
    m_Index[folder] = timeStamp;
}

void CachingManager::Cache::ListEntriesOldestFirst(std::vector<TolvaStr>& folders)
{
    // Stamp first and folder second, so the default pair order sorts by age and then by name. The
    // copy lets the sorting happen outside the lock.
    std::vector<std::pair<int64_t, TolvaStr>> entries;
    {
        Mutex::AutoLock lock(m_Lock);
        for (const auto& entry : m_Index)
            entries.push_back(std::make_pair(entry.second, entry.first));
    }
    std::sort(entries.begin(), entries.end());
    folders.clear();
    for (const auto& entry : entries)
        folders.push_back(entry.second);
}

void CachingManager::Cache::RemoveEntry(const TolvaStr& folder)
{
    Mutex::AutoLock lock(m_Lock);
    m_Index.erase(folder);
}

bool CachingManager::Cache::GetEntryTimeStamp(const TolvaStr& folder, int64_t& timeStamp)
{
    Mutex::AutoLock lock(m_Lock);
    std::map<TolvaStr, int64_t>::const_iterator found = m_Index.find(folder);
    if (found == m_Index.end())
        return false;
    timeStamp = found->second;
    return true;
}

TolvaStr CachingManager::ItemFolder(const TolvaStr& url, const Hash128& version)
{
    const TolvaStr relative = AppendPathComponent(m_CurrentCache.GetName(), m_CurrentCache.GetCacheFolderName(url, version));
    const TolvaStr root = GetCacheRootFolder();
    // An empty result tells callers to stop; otherwise the relative path would be used without a
    // root.
    if (root.empty())
        return TolvaStr();
    return relative.empty() ? root : AppendPathComponent(root, relative);
}

bool CachingManager::ReadInfoFile(const TolvaStr& folder, int64_t* timeStamp, std::vector<TolvaStr>* fileNames)
{
    std::vector<std::string> lines;
    if (!ReadInfoLines(folder, lines))
        return false;
    int64_t marker = 0, stamp = 0, count = 0;
    // The size test comes first, as it guards the indexing here and keeps the subtraction below
    // from wrapping.
    if (lines.size() < 3 || !ParseInfoNumber(lines[0], marker) || marker >= 0 || !ParseInfoNumber(lines[1], stamp))
        return false;
    if (fileNames != nullptr)
    {
        // The names follow the count; an item that lists none is no bundle.
        if (!ParseInfoNumber(lines[2], count) || count < 0 || lines.size() == 3 || uint64_t(count) > lines.size() - 3)
            return false;
        fileNames->clear();
        for (int64_t i = 0; i < count; ++i)
            fileNames->push_back(lines[size_t(3 + i)].c_str());
    }
    if (timeStamp != nullptr)
        *timeStamp = stamp;
    return true;
}

// For stamp 1700 and the names a and b it writes the lines -1, 1700, 2, a and b, and returns 14
// bytes.
size_t CachingManager::WriteInfoFile(const TolvaStr& folder, const std::vector<TolvaStr>& fileNames, int64_t timeStamp)
{
    std::string text = "-1\n" + std::to_string(timeStamp) + "\n" + std::to_string(fileNames.size()) + "\n";
    for (const TolvaStr& name : fileNames)
    {
        // Reading drops empty lines and splits at newlines, so either kind of name would make the
        // count disagree with the names that follow.
        if (name.empty() || name.find('\n') != TolvaStr::npos)
            return 0;
        text += std::string(name.c_str(), name.size()) + "\n";
    }
    return ReplaceInfoFile(folder, text);
}

bool CachingManager::ReadInfoLines(const TolvaStr& folder, std::vector<std::string>& lines)
{
    TolvaStr contents;
    if (!ReadFileToString(contents, AppendPathComponent(folder, kInfoFileName)))
        return false;
    // Lines end at "\n"; empty ones do not count.
    lines.clear();
    std::istringstream text(std::string(contents.c_str(), contents.size()));
    for (std::string line; std::getline(text, line);)
        if (!line.empty())
            lines.push_back(line);
    return true;
}

// A line holding only an optional "-" and decimal digits.
bool CachingManager::ParseInfoNumber(const std::string& line, int64_t& value)
{
    // Needed because strtoll consumes nothing from an empty string, and the end test below would
    // then accept it as 0.
    if (line.empty())
        return false;
    char* end = nullptr;
    const long long parsed = std::strtoll(line.c_str(), &end, 10);
    if (end != line.c_str() + line.size())
        return false;
    value = parsed;
    return true;
}

size_t CachingManager::ReplaceInfoFile(const TolvaStr& folder, const std::string& text)
{
    const TolvaStr target = MakeAbsolutePath(AppendPathComponent(folder, kInfoFileName));
    const TolvaStr temporary = target + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose runs whatever fwrite gave, and can itself report a failed flush. Only a fully written
    // and closed file is moved over the target.
    if (std::fclose(file) != 0 || !written || !MoveFileOrDirectory(temporary, target))
    {
        std::remove(temporary.c_str());
        return 0;
    }
    return text.size();
}

bool CachingManager::IsVersionCached(const TolvaStr& url, const Hash128& version)
{
    const TolvaStr folder = ItemFolder(url, version);
    if (folder.empty())
        return false;
    std::vector<TolvaStr> names;
    // Asking for the names, though they are unused, turns on the stricter checks of the count.
    return ReadInfoFile(folder, nullptr, &names);
}

bool CachingManager::MarkAsUsed(const TolvaStr& url, const Hash128& version)
{
    const TolvaStr folder = ItemFolder(url, version);
    if (folder.empty())
        return false;
    std::vector<TolvaStr> names;
    if (!ReadInfoFile(folder, nullptr, &names))
        return false;
    const int64_t now = int64_t(std::time(nullptr));
    // The file is rewritten whole, which is why the names were read first. The index is touched
    // only after this succeeds.
    if (WriteInfoFile(folder, names, now) == 0)
        return false;
    m_CurrentCache.TouchEntry(folder, now);
    return true;
}

namespace
{
std::atomic<CachingManager*> gProcessCachingManager{nullptr};
}

CachingManager& GetCachingManager()
{
    static CachingManager s_Manager;
    // Stored after construction has finished, so a thread that sees the pointer sees a complete
    // manager.
    gProcessCachingManager.store(&s_Manager, std::memory_order_release);
    return s_Manager;
}

// Reads the pointer rather than calling GetCachingManager, which would create a manager only to
// wait for it.
void WaitForCachingManagerIndex()
{
    if (CachingManager* manager = gProcessCachingManager.load(std::memory_order_acquire))
        manager->WaitForIndex();
}

TolvaStr GetCacheRootFolder()
{
    return GetOrCreateVirtualFileSystem().GetLocalFileSystem().GetCachesFolder();
}
