#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <new>

// The allocator that owns a mixer's arrays: blocks of its memory label, each freed on its own or
// all at once. It keeps every live block in a list, so releasing a whole graph description needs
// none of the description's counts (which stored data may have made inconsistent). Main thread.
class AudioMixerAllocator
{
public:
    static const size_t kAlignment = 16;

    explicit AudioMixerAllocator(MemLabelId label) : m_Label(label) {}
    ~AudioMixerAllocator()                          { FreeAll(); }
    AudioMixerAllocator(const AudioMixerAllocator&) = delete;
    AudioMixerAllocator& operator=(const AudioMixerAllocator&) = delete;

    void*   Allocate(size_t size);                  // zeroed; null (logged) when it cannot be had or size is 0
    void    Free(void* block);                      // a block of this allocator, or null
    void    FreeAll();                              // every live block
    size_t  GetBlockCount() const                   { return m_Count; }

    template<class T> T* ConstructArray(size_t count);  // count default-state elements, or null

private:
    struct Header
    {
        Header* prev;
        Header* next;
    };
    static const size_t kHeaderSize = (sizeof(Header) + kAlignment - 1) / kAlignment * kAlignment;

    MemLabelId  m_Label;
    Header*     m_First = nullptr;
    size_t      m_Count = 0;
};

template<class T>
T* AudioMixerAllocator::ConstructArray(size_t count)
{
    static_assert(alignof(T) <= kAlignment, "the mixer's blocks are 16-byte aligned");
    if (count == 0 || count > (size_t(1) << 31) / sizeof(T))
        return nullptr;
    T* elements = static_cast<T*>(Allocate(count * sizeof(T)));
    for (size_t i = 0; elements != nullptr && i < count; ++i)
        new (elements + i) T();
    return elements;
}
