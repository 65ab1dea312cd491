/*
 * Hands out contiguous ranges of one block in a circle. Reserve moves the head forward and Release
 * moves the tail after it, by the amount Reserve reported. Head and tail are equal both when the
 * ring is empty and when it is full, so the used count tells the two apart.
 */
#include "Runtime/Graphics/AsyncUpload/AsyncUploadRingBuffer.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
// 30 becomes 32. A size within 3 of the largest size_t wraps to 0, which Reserve refuses.
size_t RoundUpTo4(size_t size)
{
    return (size + 3) & ~size_t(3);
}
}

AsyncUploadRingBuffer::AsyncUploadRingBuffer(MemLabelId label)
    : m_Label(label)
    , m_Data(nullptr)
    , m_Capacity(0)
    , m_Head(0)
    , m_Tail(0)
    , m_Used(0)
{
}

AsyncUploadRingBuffer::~AsyncUploadRingBuffer()
{
    Free();
}

bool AsyncUploadRingBuffer::Allocate(size_t capacity)
{
    Free();
    capacity &= ~size_t(3);
    if (capacity == 0)
        return false;
    m_Data = static_cast<uint8_t*>(TOLVA_MALLOC_NULL(m_Label, capacity));
    if (m_Data == nullptr)
        return false;
    m_Capacity = capacity;
    return true;
}

void AsyncUploadRingBuffer::Free()
{
    if (m_Data != nullptr)
        TOLVA_FREE(m_Label, m_Data);
    m_Data = nullptr;
    m_Capacity = 0;
    m_Head = m_Tail = m_Used = 0;
}

uint8_t* AsyncUploadRingBuffer::Reserve(size_t size, size_t& reserved)
{
    reserved = 0;
    const size_t aligned = RoundUpTo4(size);
    if (m_Data == nullptr || aligned == 0 || aligned > m_Capacity - m_Used)
        return nullptr;
    // Rewinding an empty ring makes the whole capacity available as one contiguous range.
    if (m_Used == 0)
        m_Head = m_Tail = 0;
    size_t start = m_Head;
    size_t taken = aligned;
    if (m_Head >= m_Tail)
    {
        // Free: from the head to the end, then from the beginning to the tail.
        if (aligned > m_Capacity - m_Head)
        {
            if (aligned > m_Tail)
                return nullptr;
            taken += m_Capacity - m_Head;
            start = 0;
        }
    }
    else if (aligned > m_Tail - m_Head)
        return nullptr;
    m_Head = start + aligned;
    if (m_Head == m_Capacity)
        m_Head = 0;
    m_Used += taken;
    reserved = taken;
    return m_Data + start;
}

void AsyncUploadRingBuffer::Release(size_t reserved)
{
    if (reserved > m_Used)
        reserved = m_Used;
    m_Used -= reserved;
    // A range that wrapped moves the tail past the skipped end: with capacity 100, tail 96 and 16
    // given back, 112 - 100 = 12, where the next range starts.
    m_Tail += reserved;
    if (m_Tail >= m_Capacity && m_Capacity != 0)
        m_Tail -= m_Capacity;
}
