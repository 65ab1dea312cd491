/*
 * Copies byte ranges out of a block source, either wholly through locked blocks or with the first
 * block locked and the rest fetched by one ReadRange, and supplies the refusing default for
 * sources without one buffer.
 */
#include "Runtime/Serialize/CacheReaderBase.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

const void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void ReadSourceRange(CacheReaderBase& source, void* destination, size_t position, size_t count)
{
    // With a zero count at position 0, end - 1 would wrap to the largest size_t and the loop would
    // run on from block 0.
    if (count == 0)
        return;
    const size_t blockSize = source.GetBlockSize();
    const size_t end = position + count;
    for (size_t block = position / blockSize; block <= (end - 1) / blockSize; ++block)
    {
        const uint8_t* start = nullptr;
        const uint8_t* blockEnd = nullptr;
        source.LockBlock(block, &start, &blockEnd);
        const size_t blockPosition = block * blockSize;
        const size_t from = std::max(position, blockPosition);
        const size_t to = std::min(end, blockPosition + size_t(blockEnd - start));
        if (start != nullptr && from < to)
            std::memcpy(static_cast<uint8_t*>(destination) + (from - position), start + (from - blockPosition), to - from);
        source.UnlockBlock(block);
    }
}

void ReadSourceRangeDirect(CacheReaderBase& source, void* destination, size_t position, size_t count)
{
    const size_t blockSize = source.GetBlockSize();
    const size_t firstBlockEnd = (position / blockSize + 1) * blockSize;
    const size_t end = position + count;
    // Position 20, count 40 and 16-byte blocks give firstBlockEnd 32 and end 60: 12 bytes come
    // through block 1 and 28 through ReadRange. A range ending exactly at 32 stays here, so
    // ReadRange gets no zero count.
    if (end <= firstBlockEnd || end > source.GetSourceLength())
    {
        ReadSourceRange(source, destination, position, count);
        return;
    }
    ReadSourceRange(source, destination, position, firstBlockEnd - position);
    source.ReadRange(static_cast<uint8_t*>(destination) + (firstBlockEnd - position), firstBlockEnd, end - firstBlockEnd);
}
