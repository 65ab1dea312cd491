/*
 * Keeps a byte buffer with separate ends for writing and reading: Write appends at m_Size and Read
 * goes on from m_ReadPosition, so written bytes can be read back from the start through the same
 * object. m_OwnsData decides both whether writes are accepted and whether the destructor frees the
 * buffer.
 */
#include "Runtime/Dynamics/CookingMemoryStream.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>

CookingMemoryStream::CookingMemoryStream(const uint8_t* data, size_t size)
    : m_OwnsData(false), m_ReadPosition(0), m_Size(size), m_Capacity(size), m_Data(const_cast<uint8_t*>(data))
{
}

CookingMemoryStream::CookingMemoryStream(size_t capacity)
    : m_OwnsData(true), m_ReadPosition(0), m_Size(0), m_Capacity(capacity), m_Data(nullptr)
{
    if (capacity > 0)
        m_Data = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemFile, capacity, 16));
}

CookingMemoryStream::~CookingMemoryStream()
{
    if (m_OwnsData && m_Data != nullptr)
        TOLVA_FREE(kMemFile, m_Data);
}

uint32_t CookingMemoryStream::Write(const void* data, uint32_t count)
{
    if (!m_OwnsData)
        return 0;
    // An exact fit grows too: with capacity 100 and size 60, a write of 40 makes the capacity
    // 4196. The growth is at least count, so one step is enough. Pointers taken from GetData
    // before this no longer hold.
    if (m_Size + count >= m_Capacity)
    {
        const size_t growth = count <= 4096 ? 4096 : 2 * size_t(count);
        uint8_t* grown = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemFile, m_Capacity + growth, 16));
        if (m_Size > 0)
            std::memcpy(grown, m_Data, m_Size);
        if (m_Data != nullptr)
            TOLVA_FREE(kMemFile, m_Data);
        m_Data = grown;
        m_Capacity += growth;
    }
    if (count > 0)
        std::memcpy(m_Data + m_Size, data, count);
    m_Size += count;
    return count;
}

uint32_t CookingMemoryStream::Read(void* buffer, uint32_t count)
{
    const size_t left = m_Size - std::min(m_ReadPosition, m_Size);
    const uint32_t read = uint32_t(std::min(size_t(count), left));
    if (read > 0)
        std::memcpy(buffer, m_Data + m_ReadPosition, read);
    m_ReadPosition += read;
    return read;
}
