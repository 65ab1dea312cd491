/*
 * Serves reads from a locked block and moves the lock as the cursor leaves it. Read in the header
 * falls back to ReadLarge, which sends partial blocks through ReadAcrossBlocks and whole ones to
 * ReadRange. The position is derived from the block index and the cursor's offset, so the cursor
 * may lie beyond the locked block until SetPosition locks the right one. A failed CheckBounds sets
 * a lasting flag that Rebind clears. InitRead comes first, since the other reading calls use the
 * source and block size it stores.
 */
#include "Runtime/Serialize/CachedReader.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/CacheReaderBase.h"

#include <algorithm>

CachedReader::CachedReader()
    : m_Cursor(nullptr), m_BlockStart(nullptr), m_BlockEnd(nullptr), m_BlockLimit(nullptr), m_Source(nullptr), m_BlockIndex(0),
      m_BlockSize(0), m_RangeStart(0), m_RangeEnd(0), m_Locked(false), m_OutOfBounds(false)
{
}

void CachedReader::InitResourceImages(const ResourceImageGroup& group)
{
    m_ResourceImages = group;
}

void CachedReader::LockBlockAt(size_t index)
{
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    m_Source->LockBlock(index, &start, &end);
    if (start == nullptr)
        end = nullptr;
    m_BlockIndex = index;
    m_BlockStart = start;
    m_BlockLimit = end;
    ClampBlockEnd();
    m_Cursor = start;
    m_Locked = true;
}

void CachedReader::ClampBlockEnd()
{
    // Clamp every block, not only the first, so no fast-path read passes the range end.
    const size_t blockPosition = m_BlockIndex * m_BlockSize;
    // Starting from m_BlockLimit rather than the old m_BlockEnd lets a later range reach further
    // into the same block. With 16-byte blocks and a range end of 36, block 2 ends at offset 4; a
    // block past the range end becomes empty.
    m_BlockEnd = m_BlockLimit;
    if (m_BlockLimit != nullptr && blockPosition + size_t(m_BlockLimit - m_BlockStart) > m_RangeEnd)
        m_BlockEnd = m_BlockStart + (m_RangeEnd > blockPosition ? m_RangeEnd - blockPosition : 0);
}

void CachedReader::InitRead(CacheReaderBase& source, size_t start, size_t size)
{
    m_Source = &source;
    m_BlockSize = source.GetBlockSize();
    m_RangeStart = start;
    m_RangeEnd = start + size;
    // The block size and range end must be set by now, as clamping reads both.
    LockBlockAt(start / m_BlockSize);
    m_Cursor = m_BlockStart + start % m_BlockSize;
}

size_t CachedReader::End()
{
    // Taken before the block index and pointers are reset, since the position is computed from
    // them.
    const size_t position = GetPosition();
    CheckBounds(position, 0);
    if (m_Locked)
        m_Source->UnlockBlock(m_BlockIndex);
    m_Locked = false;
    m_BlockIndex = size_t(-1);
    m_Cursor = m_BlockStart = m_BlockEnd = m_BlockLimit = nullptr;
    return position;
}

size_t CachedReader::EndKeepingBlock()
{
    const size_t position = GetPosition();
    CheckBounds(position, 0);
    return position;
}

void CachedReader::Rebind(size_t start, size_t size)
{
    m_RangeStart = start;
    m_RangeEnd = start + size;
    // A refusal belongs to the range it happened in. The clamping below also reopens the fast path
    // that RefuseRemainingData closed.
    m_OutOfBounds = false;
    const size_t index = start / m_BlockSize;
    if (m_Locked && index == m_BlockIndex)
        ClampBlockEnd();
    else
    {
        if (m_Locked)
            m_Source->UnlockBlock(m_BlockIndex);
        LockBlockAt(index);
    }
    m_Cursor = m_BlockStart + start % m_BlockSize;
}

bool CachedReader::CheckBounds(size_t position, size_t count)
{
    // An earlier failure answers quietly, so the zeroed reads after it add no reports.
    if (m_OutOfBounds)
        return false;
    const size_t sourceLength = m_Source->GetSourceLength();
    if (position + count <= sourceLength && position + count <= m_RangeEnd && position >= m_RangeStart)
        return true;
    const bool fits[] = {position + count <= sourceLength, position + count <= m_RangeEnd, position >= m_RangeStart};
    for (bool ok : fits)
    {
        if (ok)
            continue;
        const TolvaStr message = "The file '" + m_Source->GetPathName() + "' is corrupted! Remove it and launch tolva again!\n[Position out of bounds!]";
        ErrorString(message.c_str());
        RefuseRemainingData();
    }
    return !m_OutOfBounds;
}

size_t CachedReader::GetBytesLeft() const
{
    const size_t position = GetPosition();
    return m_OutOfBounds || position >= m_RangeEnd ? 0 : m_RangeEnd - position;
}

void CachedReader::SetPosition(size_t position)
{
    // A count of 0 lets the position equal the range end, just behind the last byte.
    if (!CheckBounds(position, 0))
        return;
    const size_t index = position / m_BlockSize;
    if (index != m_BlockIndex || !m_Locked)
    {
        if (m_Locked)
            m_Source->UnlockBlock(m_BlockIndex);
        LockBlockAt(index);
    }
    m_Cursor = m_BlockStart + position % m_BlockSize;
}

void CachedReader::Skip(size_t count)
{
    if (m_BlockEnd - m_Cursor >= ptrdiff_t(count))
        m_Cursor += count;
    else
        SetPosition(GetPosition() + count);
}

void CachedReader::Align()
{
    // Rounding the offset within the block equals rounding the absolute position because the block
    // size is a multiple of 4. Offset 15 in a 16-byte block gives 16, the block's end, which sends
    // the next read to the slow path.
    m_Cursor = m_BlockStart + ((size_t(m_Cursor - m_BlockStart) + 3) & ~size_t(3));
}

void CachedReader::ReadAcrossBlocks(void* destination, size_t count)
{
    const size_t position = GetPosition();
    if (!CheckBounds(position, count))
    {
        std::memset(destination, 0, count);
        return;
    }
    SetPosition(position);
    const size_t first = std::min(count, size_t(m_BlockEnd - m_Cursor));
    std::memcpy(destination, m_Cursor, first);
    m_Cursor += first;
    if (first == count)
        return;
    // With 16-byte blocks, 12 bytes at position 12 take 4 from block 0 and 8 from block 1.
    // ReadLarge hands over pieces that lie within one block, so this second step serves direct
    // callers.
    SetPosition(position + first);
    std::memcpy(static_cast<uint8_t*>(destination) + first, m_Cursor, count - first);
    m_Cursor += count - first;
}

void CachedReader::ReadLarge(void* destination, size_t count)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t position = GetPosition();
    if (!CheckBounds(position, count))
    {
        std::memset(out, 0, count);
        return;
    }
    if (position % m_BlockSize != 0)
    {
        const size_t head = std::min(count, m_BlockSize - position % m_BlockSize);
        ReadAcrossBlocks(out, head);
        out += head;
        count -= head;
        position += head;
    }
    // The position is block-aligned here. With 256-byte blocks, 796 bytes at position 256 give 3
    // whole blocks, 768 bytes read directly, and leave 28 for the loop.
    const size_t wholeBlocks = (std::min(m_Source->GetSourceLength(), position + count) - position) / m_BlockSize;
    if (wholeBlocks > 0)
    {
        const size_t direct = wholeBlocks * m_BlockSize;
        m_Source->ReadRange(out, position, direct);
        // The cursor runs past the locked block: the position stays right and the next read
        // takes the slow path, which locks the block it needs.
        m_Cursor += direct;
        out += direct;
        count -= direct;
    }
    while (count > 0)
    {
        const size_t chunk = std::min(count, m_BlockSize);
        ReadAcrossBlocks(out, chunk);
        out += chunk;
        count -= chunk;
    }
}
