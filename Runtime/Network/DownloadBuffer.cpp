/*
 * Keeps a download in one growing block, with the size never above the capacity and the capacity
 * never above the limit.
 */
#include "Runtime/Network/DownloadBuffer.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

DownloadBuffer::~DownloadBuffer()
{
    if (m_Data != nullptr)
        TOLVA_FREE(kMemDefault, m_Data);
}

bool DownloadBuffer::Reallocate(size_t capacity)
{
    void* grown = realloc_internal(m_Data, capacity, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (grown == nullptr)
        return false;
    // Assigned only after success, so a failed growth does not lose the old block.
    m_Data = static_cast<uint8_t*>(grown);
    m_Capacity = capacity;
    return true;
}

bool DownloadBuffer::Reserve(uint64_t total)
{
    if (total <= m_Capacity)
        return true;
    if (total > m_Limit)
        return false;
    return Reallocate(size_t(total));
}

bool DownloadBuffer::Append(const void* bytes, size_t count, uint64_t expectedTotal)
{
    // Comparing with the room left, rather than adding first, avoids overflow for a huge count.
    if (count > m_Limit - m_Size)
        return false;
    const size_t needed = m_Size + count;
    if (needed > m_Capacity)
    {
        size_t capacity;
        if (expectedTotal >= needed && expectedTotal <= m_Limit)
            capacity = size_t(expectedTotal);
        else
        {
            // capacity * 1.5 + count, in integers and held to the limit; the room never exceeds
            // the limit, so the half cannot overflow.
            const size_t half = m_Capacity / 2;
            // With capacity 100, size 90 and 20 new bytes, this gives 100 + 50 + 20 = 170; under a
            // limit of 160 it gives 160, still enough for the 110 needed.
            capacity = m_Capacity + half > m_Limit - count ? m_Limit : m_Capacity + half + count;
        }
        if (!Reallocate(capacity))
            return false;
    }
    // An empty append may come with null pointers, which memcpy does not allow even for zero
    // bytes.
    if (count != 0)
        std::memcpy(m_Data + m_Size, bytes, count);
    m_Size = needed;
    return true;
}
