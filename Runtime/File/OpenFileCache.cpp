/*
 * Keeps files open in a fixed set of slots and picks the one to reuse by comparing use stamps.
 * Each OpenFile call advances a counter and stamps the slot it returns; a stamp of 0 marks a free
 * slot, so path, stamp and file must change together.
 */
#include "Runtime/File/OpenFileCache.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

OpenFileCache::OpenFileCache() : m_LastUse(), m_UseCounter(0)
{
}

OpenFileCache::~OpenFileCache()
{
    CloseAll();
}

int OpenFileCache::FindSlot(const TolvaStr& path) const
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (m_LastUse[slot] != 0 && m_Paths[slot] == path)
            return slot;
    }
    return -1;
}

File* OpenFileCache::OpenFile(const TolvaStr& path)
{
    // Advanced before use, so the first stamp is 1 and differs from the free mark.
    ++m_UseCounter;
    const int held = FindSlot(path);
    if (held >= 0)
    {
        m_LastUse[held] = m_UseCounter;
        return &m_Files[held];
    }

    // The oldest stamp; free slots (stamp 0) first, ties to the lowest slot.
    int slot = 0;
    for (int candidate = 1; candidate < kSlotCount; ++candidate)
    {
        if (m_LastUse[candidate] < m_LastUse[slot])
            slot = candidate;
    }
    // The old file is closed before the new open is tried, so a failure loses it and the slot is
    // left free.
    m_Files[slot].Close();
    if (!m_Files[slot].Open(path, kReadPermission))
    {
        ErrorString(Format("Could not open file %s for read", path.c_str()).c_str());
        m_Paths[slot].clear();
        m_LastUse[slot] = 0;
        return nullptr;
    }
    m_Paths[slot] = path;
    m_LastUse[slot] = m_UseCounter;
    return &m_Files[slot];
}

void OpenFileCache::ForgetFile(const TolvaStr& path)
{
    const int slot = FindSlot(path);
    if (slot < 0)
        return;
    m_Files[slot].Close();
    m_Paths[slot].clear();
    m_LastUse[slot] = 0;
}

void OpenFileCache::CloseAll()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        m_Files[slot].Close();
        m_Paths[slot].clear();
        m_LastUse[slot] = 0;
    }
}
