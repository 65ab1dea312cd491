#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <new>

// The allocator that the animation core's run-time records (value arrays, clip memories, blend
// tree outputs, motion outputs) come from: the evaluation passes one over temporary memory, the
// owners of constants one over their blob allocator.
namespace kinetra
{
class BlobAllocator;

class RuntimeAllocator
{
public:
    virtual ~RuntimeAllocator() = default;
    virtual void*   Allocate(size_t size, size_t alignment) = 0;   // null when the memory cannot be had
    virtual void    Deallocate(void* pointer) = 0;                 // null is ignored
};

// Blocks of the memory manager under one label, each freed on its own.
class HeapRuntimeAllocator : public RuntimeAllocator
{
public:
    explicit HeapRuntimeAllocator(MemLabelId label = kMemAnimation) : m_Label(label) {}
    void*   Allocate(size_t size, size_t alignment) override;
    void    Deallocate(void* pointer) override;

private:
    MemLabelId m_Label;
};

// Pieces of a blob allocator: nothing is freed before the blob allocator releases its chain.
class BlobRuntimeAllocator : public RuntimeAllocator
{
public:
    explicit BlobRuntimeAllocator(BlobAllocator& blob) : m_Blob(blob) {}
    void*   Allocate(size_t size, size_t alignment) override;
    void    Deallocate(void*) override  {}

private:
    BlobAllocator& m_Blob;
};

// count default-state elements of T, null when count is 0 or the memory cannot be had.
template<class T>
T* AllocateArray(RuntimeAllocator& allocator, size_t count)
{
    if (count == 0 || count > SIZE_MAX / sizeof(T))
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(count * sizeof(T), alignof(T)));
    if (elements != nullptr)
    {
        for (size_t i = 0; i < count; ++i)
            new (elements + i) T();
    }
    return elements;
}
template<class T>
T* AllocateRecord(RuntimeAllocator& allocator)      { return AllocateArray<T>(allocator, 1); }
}
