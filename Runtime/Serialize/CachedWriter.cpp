/*
 * Fills a sink's blocks in order, moving the lock forward with the cursor. InitWrite must come
 * first. Write in the header hands anything that fills or crosses the block to WriteLarge, which
 * cuts it into pieces for WriteAcrossBlocks, and ActivatePosition swaps the lock. CompleteWriting
 * releases the last block before the sink gets the size.
 */
#include "Runtime/Serialize/CachedWriter.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/CacheWriterBase.h"

#include <algorithm>

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

void CachedWriter::InitWrite(CacheWriterBase& sink)
{
    m_Sink = &sink;
    m_BlockIndex = 0;
    m_Sink->LockBlock(0, &m_BlockStart, &m_BlockEnd);
    m_Cursor = m_BlockStart;
}

size_t CachedWriter::GetPosition() const
{
    return m_BlockIndex * m_Sink->GetBlockSize() + size_t(m_Cursor - m_BlockStart);
}

bool CachedWriter::CompleteWriting()
{
    // Taken first, while the block index and pointers that yield it are still set.
    const size_t size = GetPosition();
    m_Sink->UnlockBlock(m_BlockIndex);
    m_BlockIndex = size_t(-1);
    m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
    return m_Sink->CompleteWriting(size);
}

void CachedWriter::ActivatePosition(size_t position)
{
    const size_t blockSize = m_Sink->GetBlockSize();
    const size_t index = position / blockSize;
    if (index == m_BlockIndex + 1)
    {
        m_Sink->UnlockBlock(m_BlockIndex);
        m_BlockIndex = index;
        m_Sink->LockBlock(index, &m_BlockStart, &m_BlockEnd);
    }
    else if (index != m_BlockIndex)
        return;     // the writer only moves one block forward
    m_Cursor = m_BlockStart + position % blockSize;
}

void CachedWriter::WriteAcrossBlocks(const void* source, size_t count)
{
    if (count > m_Sink->GetBlockSize())
        return;
    const size_t position = GetPosition();
    const size_t first = std::min(count, size_t(m_BlockEnd - m_Cursor));
    std::memcpy(m_Cursor, source, first);
    m_Cursor += first;
    // With 16-byte blocks, 10 bytes at position 12 put 4 in block 0; this call then locks block 1
    // with the cursor at offset 6, and the other 6 bytes go to its start. A piece that just fills
    // a block also locks the next one.
    ActivatePosition(position + count);
    if (first < count)
        std::memcpy(m_BlockStart, static_cast<const uint8_t*>(source) + first, count - first);
}

void CachedWriter::WriteLarge(const void* source, size_t count)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const size_t blockSize = m_Sink->GetBlockSize();
    while (count > 0)
    {
        const size_t chunk = std::min(count, blockSize);
        WriteAcrossBlocks(in, chunk);
        in += chunk;
        count -= chunk;
    }
}

void CachedWriter::Align()
{
    const uint8_t zero = 0;
    // The difference is the negated offset, so its low two bits are the padding: offset 5 gives 3,
    // offset 8 gives 0.
    for (size_t padding = size_t(m_BlockStart - m_Cursor) & 3; padding > 0; --padding)
        Write(zero);
}
