#pragma once

// Up to five files kept open for reading, the least recently used one replaced. Only the
// asynchronous read manager's thread uses a cache.

#include "Runtime/File/File.h"

#include <cstdint>

class OpenFileCache
{
public:
    static const int kSlotCount = 5;

    OpenFileCache();
    ~OpenFileCache();                                   // closes every slot

    // The open file for the path (opened into the least recently used slot when needed); null,
    // with "Could not open file %s for read" logged, when it cannot be opened.
    File*    OpenFile(const TolvaStr& path);
    void     ForgetFile(const TolvaStr& path);          // closes and frees the slot holding it
    void     CloseAll();

    int      FindSlot(const TolvaStr& path) const;      // the slot holding the path, or -1
    uint32_t GetLastUse(int slot) const                 { return m_LastUse[slot]; } // 0 = free

private:
    File m_Files[kSlotCount];
    TolvaStr m_Paths[kSlotCount];
    uint32_t m_LastUse[kSlotCount];
    uint32_t m_UseCounter;
};
