/*
 * Grows memory as blocks are locked, then cuts it back once the final size is known.
 */
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>

bool ByteArrayCacheWriter::CompleteWriting(size_t size)
{
    m_Bytes.resize_uninitialized(size);
    if (m_Bytes.owns_data() && m_Bytes.capacity() != size)
    {
        // The swap puts the new storage into the caller's array, so addresses taken earlier no
        // longer hold.
        dynamic_array<uint8_t> exact(m_Bytes.get_label());
        exact.assign(m_Bytes.begin(), m_Bytes.end());
        m_Bytes.swap(exact);
    }
    return true;
}

void ByteArrayCacheWriter::LockBlock(size_t index, uint8_t** start, uint8_t** end)
{
    const size_t needed = (index + 1) * kBlockSize;
    if (m_Bytes.size() < needed)
    {
        // Growing may move the array and leave earlier block pointers stale. Locking block 4 at
        // capacity 1024 needs 1280 bytes and reserves 2048.
        if (m_Bytes.capacity() < needed)
            m_Bytes.reserve(std::max(needed, m_Bytes.capacity() * 2));
        m_Bytes.resize_uninitialized(needed);
    }
    *start = m_Bytes.data() + index * kBlockSize;
    *end = *start + kBlockSize;
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        TOLVA_FREE(m_Label, block);
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Size = size;
    // Size 600 keeps 3 blocks; 512 also keeps 3, one spare, and 0 keeps one.
    const size_t keep = size / kBlockSize + 1;
    while (m_Blocks.size() > keep)
    {
        TOLVA_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    return true;
}

void BlockMemoryCacheWriter::LockBlock(size_t index, uint8_t** start, uint8_t** end)
{
    // Skipped indices get blocks too, with uninitialized contents; existing blocks never move.
    while (m_Blocks.size() <= index)
        m_Blocks.push_back(static_cast<uint8_t*>(TOLVA_MALLOC(m_Label, kBlockSize)));
    *start = m_Blocks[index];
    *end = *start + kBlockSize;
}
