/*
 * Appends items to one contiguous block that is reallocated when the next item would not fit.
 * WriteArray works out the padded start and end, calls EnlargeBuffer only if the end passes the
 * capacity, then copies the bytes and advances the use. Growth may move the block, so a pointer
 * taken from GetData must be fetched again after a write.
 */
#include "Runtime/Containers/GrowableBuffer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
const size_t kStorageAlignment = 64;

// value rounded up to a multiple of alignment (0 and 1 mean no alignment), in 64 bits.
uint64_t AlignUp(uint64_t value, uint32_t alignment)
{
    if (alignment <= 1)
        return value;
    // Dividing instead of masking also handles alignments that are not powers of two.
    return (value + alignment - 1) / alignment * alignment;
}

bool ReportTooLarge()
{
    ErrorString("GrowableBuffer: capacity would exceed 4 GB; the item is not written");
    return false;
}
}

GrowableBuffer::GrowableBuffer(uint32_t initialCapacity, uint32_t growStep)
    : m_Data(static_cast<uint8_t*>(malloc_internal(initialCapacity, kStorageAlignment, kMemUtility, 0, __FILE__, __LINE__)))
    , m_Capacity(m_Data != nullptr ? initialCapacity : 0)
    , m_Used(0)
    , m_GrowStep(growStep)
{
}

GrowableBuffer::GrowableBuffer(const GrowableBuffer& other)
    : m_Data(static_cast<uint8_t*>(malloc_internal(other.m_Capacity, kStorageAlignment, kMemUtility, 0, __FILE__, __LINE__)))
    , m_Capacity(m_Data != nullptr ? other.m_Capacity : 0)
    , m_Used(m_Data != nullptr ? other.m_Used : 0)
    , m_GrowStep(other.m_GrowStep)
{
    if (m_Used > 0)
        std::memcpy(m_Data, other.m_Data, m_Used);
}

GrowableBuffer::~GrowableBuffer()
{
    free_alloc_internal(m_Data, kMemUtility);
}

bool GrowableBuffer::EnlargeBuffer(uint32_t position, uint32_t end)
{
    // The subtraction is unsigned, so end must not be below position.
    uint64_t capacity = static_cast<uint64_t>(m_Capacity) + (end - position > m_GrowStep ? end - position : m_GrowStep);
    // An item that starts past the old capacity (alignment padding) still has to fit whole.
    if (capacity < end)
        capacity = end;
    if (capacity > UINT32_MAX)
        return ReportTooLarge();
    // The result stays in a local until checked, so on failure m_Data still holds the old block
    // for the destructor.
    void* grown = realloc_internal(m_Data, static_cast<size_t>(capacity), kStorageAlignment, kMemUtility, 0, __FILE__, __LINE__);
    if (grown == nullptr)
        return false;
    m_Data = static_cast<uint8_t*>(grown);
    m_Capacity = static_cast<uint32_t>(capacity);
    return true;
}

bool GrowableBuffer::WriteArray(const void* data, uint32_t size, uint32_t alignment)
{
    const uint64_t position = AlignUp(m_Used, alignment);
    // With 84 bytes used, 30 bytes at alignment 4 end at 84 + 32 = 116; the two padding bytes are
    // not written.
    const uint64_t end = position + AlignUp(size, alignment);
    if (end > UINT32_MAX)
        return ReportTooLarge();
    if (end > m_Capacity && !EnlargeBuffer(static_cast<uint32_t>(position), static_cast<uint32_t>(end)))
        return false;
    // An empty item may pass null data; the use still moves up to the aligned position.
    if (size > 0)
        std::memcpy(m_Data + position, data, size);
    m_Used = static_cast<uint32_t>(end);
    return true;
}
