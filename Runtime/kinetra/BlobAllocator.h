#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace kinetra
{
// The chained linear allocator that holds the animation core's constants: blocks taken at
// 16-byte alignment, bump allocation inside the current block, nothing freed before the whole
// chain is released. Each block begins with a pointer-sized header (next block, first usable
// byte, usable size: 24 bytes), so a block of n usable bytes is one allocation of n + 24 + 15.
// One thread at a time.
class BlobAllocator
{
public:
    static const size_t kDefaultBlockSize = 16 * 1024;
    static const size_t kMaxAlignment = 16;

    explicit BlobAllocator(MemLabelId label = kMemAnimation, size_t defaultBlockSize = kDefaultBlockSize);
    ~BlobAllocator()                                { Release(); }
    BlobAllocator(const BlobAllocator&) = delete;
    BlobAllocator& operator=(const BlobAllocator&) = delete;

    bool    Reserve(size_t size);                   // appends a block of size usable bytes and makes it current; false when it cannot
    void*   Allocate(size_t size, size_t alignment); // null when the memory cannot be had or the alignment is not a power of two up to 16
    void    Release();                              // frees every block; the allocator is empty again

    template<class T> T* Construct()                { return ConstructArray<T>(1); }
    template<class T> T* ConstructArray(size_t count); // count default-state elements; null (logged) on failure or count 0

    size_t  GetBlockCount() const;                  // blocks in the chain

private:
    struct Block
    {
        Block*      next;
        uint8_t*    first;
        size_t      size;
    };
    bool    AppendBlock(size_t usable);

    MemLabelId  m_Label;
    size_t      m_DefaultBlockSize;
    Block*      m_First;
    Block*      m_Current;
    uint8_t*    m_Cursor;
};

template<class T>
T* BlobAllocator::ConstructArray(size_t count)
{
    if (count == 0 || count > SIZE_MAX / sizeof(T))
        return nullptr;
    void* memory = Allocate(count * sizeof(T), alignof(T));
    if (memory == nullptr)
        return nullptr;
    T* elements = static_cast<T*>(memory);
    for (size_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}
}
