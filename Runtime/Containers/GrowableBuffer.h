#pragma once

#include <cstdint>
#include <cstring>

// A growable byte buffer of aligned items (the storage of rendering command buffers). Storage is
// 64-byte aligned under kMemUtility. An item is placed at the bytes in use rounded up to its
// alignment and occupies its size rounded up to the alignment.
class GrowableBuffer
{
public:
    GrowableBuffer(uint32_t initialCapacity, uint32_t growStep);    // allocates the capacity; nothing in use
    GrowableBuffer(const GrowableBuffer& other);                    // same capacity, use and step; used bytes copied
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;
    ~GrowableBuffer();                                              // frees the storage

    template<class T>
    bool        WriteValue(const T& value, uint32_t alignment)      { return WriteArray(&value, sizeof(T), alignment); }  // one item of sizeof(T)
    bool        WriteArray(const void* data, uint32_t size, uint32_t alignment);    // one item of size bytes; false when storage ran out
    // Grows the capacity by max(end - position, grow step), and at least to end; false when that fails.
    bool        EnlargeBuffer(uint32_t position, uint32_t end);

    uint8_t*        GetData()           { return m_Data; }
    const uint8_t*  GetData() const     { return m_Data; }
    uint32_t        GetCapacity() const { return m_Capacity; }
    uint32_t        GetUsedSize() const { return m_Used; }
    uint32_t        GetGrowStep() const { return m_GrowStep; }
    void            ResetUsedSize()     { m_Used = 0; }            // forgets every item, keeps the storage

private:
    uint8_t*    m_Data;
    uint32_t    m_Capacity;
    uint32_t    m_Used;
    uint32_t    m_GrowStep;
};
