#pragma once

// The download cache: the current cache (a folder under the cache root, with an index holding
// one entry per item folder), the item folder names, each item's "__info" file (its time stamp
// and file names), and the storing side that bundle loads use: room made by deleting the least
// recently used items, temporary folders under "Temp" moved into place when complete, the used
// space, and the folders of loaded bundles held in use. An item is one URL at one version.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The download cache's root: the user data folder's "Caches", created; "" when there is none.
TolvaStr GetCacheRootFolder();

class CachingManager
{
public:
    class Cache
    {
    public:
        explicit Cache(const TolvaStr& name) : m_Name(name) {}

        const TolvaStr& GetName() const                 { return m_Name; }
        // The URL without its query (from "?" on), then the version's 32 hex digits unless the
        // version is all zero, as a SHA-1 of 40 lower-case hex digits.
        TolvaStr GetCacheFolderName(const TolvaStr& url, const Hash128& version) const;
        // Under the cache's lock: the index entry of the folder gets the time stamp.
        void     TouchEntry(const TolvaStr& folder, int64_t timeStamp);
        bool     GetEntryTimeStamp(const TolvaStr& folder, int64_t& timeStamp);   // false without an entry
        void     ListEntriesOldestFirst(std::vector<TolvaStr>& folders);           // equal stamps by folder
        void     RemoveEntry(const TolvaStr& folder);

    private:
        TolvaStr                    m_Name;
        Mutex                       m_Lock;
        std::map<TolvaStr, int64_t> m_Index;            // item folder → time stamp
    };

    CachingManager();
    ~CachingManager();                                  // releases the folders still in use
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    Cache& GetCurrentCache()                            { return m_CurrentCache; }
    // Whether the item's "__info" file is present and well formed.
    bool   IsVersionCached(const TolvaStr& url, const Hash128& version);
    // Sets the item's time stamp to now in its "__info" file and in the index; false, writing
    // nothing, when the item is not cached, and false when its "__info" file cannot be rewritten.
    bool   MarkAsUsed(const TolvaStr& url, const Hash128& version);

    // "__info" of a folder: "-1", the time stamp (64-bit), the file count and the file names, one
    // a line. Reading skips empty lines and fills what is asked for; false when the file is
    // missing, has fewer than three lines, or does not start with a negative number and a
    // stamp; when the names are asked for, also when the count is no number or more names are
    // counted than follow, or when no line follows the count (names beyond the count are left).
    static bool   ReadInfoFile(const TolvaStr& folder, int64_t* timeStamp, std::vector<TolvaStr>* fileNames);
    // Writes a temporary file and renames it over "__info", so an interrupted write leaves the
    // old file; the bytes written, 0 on failure.
    static size_t WriteInfoFile(const TolvaStr& folder, const std::vector<TolvaStr>& fileNames, int64_t timeStamp);
    static size_t WriteInfoFileNow(const TolvaStr& folder, const std::vector<TolvaStr>& fileNames);

    // The storing side (CachingManagerStorage.cpp). Sizes are 64-bit byte counts.
    bool     IsEnabled() const                          { return m_Enabled; }
    void     SetEnabled(bool enabled)                   { m_Enabled = enabled; }
    bool     GetCompressionEnabled() const              { return m_CompressionEnabled; } // stored bundles are LZ4
    void     SetCompressionEnabled(bool enabled)        { m_CompressionEnabled = enabled; }
    uint64_t GetMaximumSize();
    void     SetMaximumSize(uint64_t bytes);
    uint64_t GetUsedSize();
    // The current cache's folder joined with the item folder name; "" without a cache root. An
    // empty name gives the cache's folder itself, created when create is set.
    TolvaStr GetCachePath(const TolvaStr& folderName, bool create);
    // Deletes the least recently used items that exist and are neither in use nor locked until
    // the bytes fit beside the used space; whether they now fit.
    bool     FreeSpace(uint64_t bytes);
    // A new unique folder under the cache's "Temp" folder; "" with the error "Failed to get
    // Caching Temp directory!" when none can be made.
    TolvaStr GetTemporaryFolder();
    // Moves a complete temporary folder into place and clears its temporary flag; refuses an
    // existing destination. Failures are logged.
    bool     MoveTemporaryFolder(const TolvaStr& temporaryFolder, const TolvaStr& finalFolder);
    // Holds the folder's "__lock" file open and locked while a loaded bundle uses the folder, so
    // freeing space never deletes it.
    bool     MarkFolderInUse(const TolvaStr& folder);
    void     ReleaseFolderInUse(const TolvaStr& folder);   // nothing when it is not in use
    void     ReleaseAllFoldersInUse();                     // the runtime's shutdown does this
    bool     IsFolderInUse(const TolvaStr& folder);
    // Counts a completed item's bytes as used and enters it into the index as used now.
    void     AddCompletedEntry(const TolvaStr& folder, uint64_t size);

    // What earlier runs left (CachingManagerIndex.cpp): the "ReadCacheIndex" thread, started with
    // the manager, enters every item folder of the current cache with its size and the last-use
    // stamp of its "__info" (0, the first to go for room, when unreadable), and deletes items left
    // unused for longer than the expiration delay unless they are locked on disk. Making room
    // and cleaning wait for it.
    bool     IsIndexRead() const                        { return m_IndexRead.load(std::memory_order_acquire); }
    void     WaitForIndex();
    // The runtime's shutdown: asks the thread to stop early and waits for it.
    void     StopReadingIndex();

    // Maintenance (CachingManagerMaintenance.cpp).
    // One cache folder as scripts list it.
    struct CacheIndex
    {
        TolvaStr name;
        int32_t  bytesUsed;
        int32_t  expires;               // seconds since 1970 when its newest item expires; 0 when empty
    };
    enum { kMaximumExpirationDelay = 12960000 };    // 150 days
    int      GetExpirationDelay() const                 { return m_ExpirationDelay.load(); }
    // Stores the delay; above the maximum logs the error and stores the maximum.
    void     SetExpirationDelay(int seconds);
    bool     IsReady()                                  { return !GetCacheRootFolder().empty(); }
    // Deletes every item of the current cache that is neither in use nor locked; true when all
    // went.
    bool     CleanCache();
    // Deletes the cache folder of that name. The name must be a plain folder name (no separator,
    // not "." or "..") whose folder resolves to a direct child of the cache root; a folder with
    // a locked or in-use item stays. True when it was deleted.
    bool     CleanNamedCache(const TolvaStr& name);
    // The current cache first (its newest item's stamp plus the delay as its expiry), then every
    // other cache folder under the root with its bytes and the expiry its "__info" gives (0
    // without one), by name; a folder named "Temp" is no cache.
    void     GetCacheIndices(std::vector<CacheIndex>& indices);

    // Whole caches (CachingManagerCaches.cpp). A cache folder's own "__info" holds three lines:
    // the time the whole cache expires (seconds since 1970), 1, and its oldest item's stamp (0
    // when empty). Reading fails without the file or a first line, when the expiry is no
    // unsigned number, or when a second line is present that is not 1 or more or no third line
    // follows it; the expiry is filled in before the later lines are looked at.
    static bool   ReadCacheIndexFile(const TolvaStr& cacheFolder, uint64_t& expires, int64_t& oldest);
    static size_t WriteCacheIndexFile(const TolvaStr& cacheFolder, uint64_t expires, int64_t oldest);
    // Seconds since 1970 when the current cache expires unless a run uses it again: each start
    // and each change of the delay renew it to now plus the delay.
    uint64_t GetExpirationTime() const                  { return m_Expires.load(); }

private:
    struct StoredEntry;
    static bool     ReadInfoLines(const TolvaStr& folder, std::vector<std::string>& lines);
    static bool     ParseInfoNumber(const std::string& line, int64_t& value);
    static size_t   ReplaceInfoFile(const TolvaStr& folder, const std::string& text);
    static uint64_t GetFolderSize(const TolvaStr& folder);      // every file below it
    // Deletes what the current cache's "Temp" holds unless another player holds it on disk.
    void     CleanTemporaryFolders();
    // Deletes every other cache folder whose expiry has passed, unless an item in it is locked.
    void     CleanExpiredCaches();
    // The current cache's "__info" with its expiry and oldest stamp, when its folder exists.
    void     WriteCurrentCacheIndex();
    static void* ReadIndexThread(void* manager);
    void     ReadIndex();
    // Enters an item folder that an earlier run left, unless it was entered already.
    void     AddFoundEntry(const TolvaStr& folder, uint64_t size, int64_t timeStamp);
    TolvaStr ItemFolder(const TolvaStr& url, const Hash128& version);   // "" without a cache root
    // Drops the item from the index and its bytes from the used space; under m_SpaceLock.
    void     ForgetEntry(const TolvaStr& folder);

    Cache m_CurrentCache;
    bool  m_Enabled = true;
    bool  m_CompressionEnabled = true;
    Mutex m_SpaceLock;                                  // the sizes and the folders in use
    uint64_t m_MaximumSize;
    uint64_t m_UsedSize = 0;
    std::map<TolvaStr, uint64_t> m_EntrySizes;          // item folder → bytes counted as used
    std::map<TolvaStr, StoredEntry*> m_FoldersInUse;    // item folder → its held "__lock"
    std::atomic<int> m_ExpirationDelay{kMaximumExpirationDelay};
    std::atomic<uint64_t> m_Expires{0};
    Thread   m_IndexThread;
    std::atomic<bool> m_IndexRead{false};
};

CachingManager& GetCachingManager();        // made on first use
// Waits until the process's manager has read its index, when it has been made: what replaces the
// file system under it (a test's own user data folder) does so first.
void     WaitForCachingManagerIndex();
// Releases a cache folder that a loaded bundle used (its in-use mark and "__lock" file).
void     ReleaseCachedAssetBundleFile(const char* folder);
