/*
 * Hands out zeroed blocks, each behind a hidden header that links it into a doubly linked list
 * starting at m_First. Free unlinks a block through that header, and FreeAll drains the list
 * through Free.
 */
#include "Runtime/Audio/mixer/AudioMixerAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

void* AudioMixerAllocator::Allocate(size_t size)
{
    if (size == 0)
        return nullptr;
    void* memory = TOLVA_MALLOC_ALIGNED(m_Label, kHeaderSize + size, kAlignment);
    if (memory == nullptr)
    {
        ErrorString("The audio mixer could not allocate its memory");
        return nullptr;
    }
    // Also nulls the header's prev, which Free reads as the mark of the list's first block.
    std::memset(memory, 0, kHeaderSize + size);
    Header* header = static_cast<Header*>(memory);
    header->next = m_First;
    if (m_First != nullptr)
        m_First->prev = header;
    m_First = header;
    ++m_Count;
    return static_cast<char*>(memory) + kHeaderSize;
}

void AudioMixerAllocator::Free(void* block)
{
    if (block == nullptr)
        return;
    Header* header = reinterpret_cast<Header*>(static_cast<char*>(block) - kHeaderSize);
    if (header->prev != nullptr)
        header->prev->next = header->next;
    else
        m_First = header->next;
    if (header->next != nullptr)
        header->next->prev = header->prev;
    --m_Count;
    TOLVA_FREE(m_Label, header);
}

void AudioMixerAllocator::FreeAll()
{
    // Free moves m_First on to the next block, which ends the loop.
    while (m_First != nullptr)
        Free(reinterpret_cast<char*>(m_First) + kHeaderSize);
}
