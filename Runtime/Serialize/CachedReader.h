#pragma once

#include "Runtime/Serialize/ResourceImage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheReaderBase;

// A read cursor over a block source, bound to one range of it (an object's bytes). Reads copy
// from the locked block on the fast path; reads that cross a block end, bounds checks and block
// changes happen on the slow path. A read outside the range reports the file as corrupted, sets
// the out-of-bounds state and yields zeros from then on, so a reader never hands out stale or
// uninitialised bytes. Every block's end is clamped to the range end, so the fast path never
// reads past the range.
class CachedReader
{
public:
    CachedReader();

    // Binds the reader to [start, start + size) of source and locks the block holding start.
    void    InitRead(CacheReaderBase& source, size_t start, size_t size);
    // Unlocks the block and returns the absolute position reached (checked against the range).
    size_t  End();
    // As End, with the block left locked for the range bound next by Rebind.
    size_t  EndKeepingBlock();
    // Binds the reader to [start, start + size) of the same source after EndKeepingBlock: the
    // block still locked serves the range when it holds start, else it is unlocked for the one
    // that does.
    void    Rebind(size_t start, size_t size);

    // Copies count bytes to destination and advances; zeros once out of bounds.
    void    Read(void* destination, size_t count)
    {
        if (m_BlockEnd - m_Cursor >= ptrdiff_t(count))   // false while the cursor is past the block
        {
            std::memcpy(destination, m_Cursor, count);
            m_Cursor += count;
        }
        else
            ReadLarge(destination, count);
    }
    template<class T>
    void    Read(T& value)                  { Read(&value, sizeof(T)); }
    void    Skip(size_t count);             // advances without copying
    void    Align();                        // rounds the absolute position up to a multiple of 4
    void    SetPosition(size_t position);   // moves to an absolute position inside the range

    size_t  GetPosition() const             { return m_BlockIndex * m_BlockSize + size_t(m_Cursor - m_BlockStart); }
    size_t  GetRangeEnd() const             { return m_RangeEnd; }
    // Bytes between the position and the range end; 0 once out of bounds.
    size_t  GetBytesLeft() const;
    bool    IsOutOfBounds() const           { return m_OutOfBounds; }
    // After a stored count was refused (and reported): every later read yields zeros.
    void    RefuseRemainingData()           { m_OutOfBounds = true; m_BlockEnd = m_Cursor; }   // the fast path is closed too
    CacheReaderBase* GetSource() const      { return m_Source; }
    // The companion resource images of the serialized file being read, one per kind; none after
    // construction.
    void    InitResourceImages(const ResourceImageGroup& group);
    ResourceImage* GetResourceImage(int kind) const { return m_ResourceImages.Get(kind); }

    // The slow path of one value that crosses a block end (count at most one block).
    void    ReadAcrossBlocks(void* destination, size_t count);

private:
    void    ReadLarge(void* destination, size_t count);
    bool    CheckBounds(size_t position, size_t count);
    void    LockBlockAt(size_t index);
    void    ClampBlockEnd();    // the locked block's end, cut at the range end

    const uint8_t*   m_Cursor;
    const uint8_t*   m_BlockStart;
    const uint8_t*   m_BlockEnd;
    const uint8_t*   m_BlockLimit;      // the locked block's own end, before any clamping
    CacheReaderBase* m_Source;
    size_t           m_BlockIndex;
    size_t           m_BlockSize;
    size_t           m_RangeStart;
    size_t           m_RangeEnd;
    bool             m_Locked;
    bool             m_OutOfBounds;
    ResourceImageGroup m_ResourceImages;   // not owned
};
