#pragma once

// The download cache as far as the version queries of scripts need it: the current cache (a
// folder under the cache root, with an index holding one entry per item folder), the item folder
// names, and each item's "__info" file (its time stamp and file names). An item is one URL at one
// version; the least recently used items are the first to go when the cache needs room.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <map>
#include <vector>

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

    private:
        TolvaStr                    m_Name;
        Mutex                       m_Lock;
        std::map<TolvaStr, int64_t> m_Index;            // item folder → time stamp
    };

    CachingManager();

    Cache& GetCurrentCache()                            { return m_CurrentCache; }
    // Whether the item's "__info" file is present and well formed.
    bool   IsVersionCached(const TolvaStr& url, const Hash128& version);
    // Sets the item's time stamp to now in its "__info" file and in the index; false, writing
    // nothing, when the item is not cached, and false when its "__info" file cannot be rewritten.
    bool   MarkAsUsed(const TolvaStr& url, const Hash128& version);

    // "__info" of a folder: "-1", the time stamp, the file count and the file names, one a line.
    // Reading fills what is asked for; false when the file is missing or malformed.
    static bool   ReadInfoFile(const TolvaStr& folder, int64_t* timeStamp, std::vector<TolvaStr>* fileNames);
    // Writes a temporary file and renames it over "__info", so an interrupted write leaves the
    // old file; the bytes written, 0 on failure.
    static size_t WriteInfoFile(const TolvaStr& folder, const std::vector<TolvaStr>& fileNames, int64_t timeStamp);

private:
    TolvaStr ItemFolder(const TolvaStr& url, const Hash128& version);   // "" without a cache root

    Cache m_CurrentCache;
};

CachingManager& GetCachingManager();        // made on first use
// The download cache's root: the user data folder's "Caches", created; "" when there is none.
TolvaStr GetCacheRootFolder();
