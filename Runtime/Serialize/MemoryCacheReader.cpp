/*
 * Copies or exposes bytes held in memory, clamping each request to the bytes that remain.
 */
#include "Runtime/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

void ByteArrayCacheReader::ReadRange(void* destination, size_t position, size_t count)
{
    // Returning here also keeps the subtraction below from wrapping; a read crossing the end
    // leaves the rest of destination untouched.
    if (position >= m_Bytes.size())
        return;
    std::memcpy(destination, m_Bytes.data() + position, std::min(count, m_Bytes.size() - position));
}

void ByteArrayCacheReader::LockBlock(size_t index, const uint8_t** start, const uint8_t** end)
{
    // Counted before the range check, so a lock that yields null needs its UnlockBlock too.
    ++m_LockCount;
    const size_t position = index * kBlockSize;
    if (position >= m_Bytes.size())
    {
        *start = *end = nullptr;
        return;
    }
    *start = m_Bytes.data() + position;
    *end = *start + std::min<size_t>(kBlockSize, m_Bytes.size() - position);
}

void BlockListCacheReader::LockBlock(size_t index, const uint8_t** start, const uint8_t** end)
{
    const size_t position = index * m_BlockSize;
    // Tested before m_Blocks is indexed, so a block past the length is never looked up.
    if (position >= m_Length)
    {
        *start = *end = nullptr;
        return;
    }
    *start = m_Blocks[index];
    *end = *start + std::min(m_BlockSize, m_Length - position);
}
