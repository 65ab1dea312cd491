#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

// The memory asynchronous texture uploads read pixels into: one block from which each upload
// takes a contiguous range after the previous one, starting again at the beginning when a range
// does not fit before the end and the space there is free. Ranges are given back in the order
// they were taken; the bytes skipped at the end by a wrap belong to the range that wrapped.
// Used by one thread.
class AsyncUploadRingBuffer
{
public:
    explicit AsyncUploadRingBuffer(MemLabelId label);
    ~AsyncUploadRingBuffer();
    AsyncUploadRingBuffer(const AsyncUploadRingBuffer&) = delete;
    AsyncUploadRingBuffer& operator=(const AsyncUploadRingBuffer&) = delete;

    // Frees the block and allocates one of capacity bytes (a multiple of 4 is kept); false, with
    // no block, when the memory is not there. Every range must have been given back.
    bool      Allocate(size_t capacity);
    void      Free();
    bool      IsAllocated() const                   { return m_Data != nullptr; }
    const uint8_t* GetData() const                  { return m_Data; }
    size_t    GetCapacity() const                   { return m_Capacity; }
    size_t    GetUsedSize() const                   { return m_Used; }

    // A range of size bytes rounded up to 4, or null when there is no room for it now (or never:
    // size above the capacity). reserved receives what Release must be given for it.
    uint8_t*  Reserve(size_t size, size_t& reserved);
    // Gives back the oldest range still taken.
    void      Release(size_t reserved);

private:
    MemLabelId m_Label;
    uint8_t*   m_Data;
    size_t     m_Capacity;
    size_t     m_Head;      // where the next range starts
    size_t     m_Tail;      // where the oldest range taken starts
    size_t     m_Used;      // bytes taken, skipped end bytes included
};
