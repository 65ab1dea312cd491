#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>

// Hands out blocks of one fixed size from bubbles (page-multiple chunks) allocated under the
// pool's label and kept until DeallocateAll or destruction. Freed blocks go onto an intrusive free
// list and are reused first. No locking: one thread at a time.
class MemoryPool
{
public:
    // The debug flag and the name are not kept. Blocks are at least pointer-sized; the bubble is
    // the requested size rounded up to 4096 bytes and never smaller than one block.
    MemoryPool(bool debug, const char* name, int blockSize, int bubbleSize, MemLabelId label = kMemPoolAlloc, int alignment = 16);
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;
    ~MemoryPool()                                   { DeallocateAll(); }

    void*       Allocate()                          { return Allocate(static_cast<unsigned>(m_BlockSize)); }   // one block, or null
    void*       Allocate(unsigned size);            // one block; null (logged) when size exceeds the block size
    void        Deallocate(void* block);            // back onto the free list; null is ignored
    void        DeallocateAll();                    // frees every bubble; the free list becomes empty
    void        PreallocateMemory(int bytes);       // adds bytes / bubble bytes + 1 bubbles now
    void        SetAllocateMemoryAutomatically(bool automatic)  { m_AllocateMemoryAutomatically = automatic; } // false: an empty free list stays empty

    size_t      GetAllocatedBytes() const           { return m_Bubbles.size() * static_cast<size_t>(m_BlocksPerBubble) * m_BlockSize; }
    MemLabelId  GetAllocLabel() const               { return m_Label; }
    int         GetBlockSize() const                { return m_BlockSize; }
    int         GetBubbleSize() const               { return m_BubbleSize; }
    int         GetBlocksPerBubble() const          { return m_BlocksPerBubble; }
    size_t      GetBubbleCount() const              { return m_Bubbles.size(); }

    // The list of pools that live for the whole run, destroyed together at shutdown.
    static void StaticInitialize(void* userData);   // makes the empty list
    static void StaticDestroy(void* userData);      // frees every registered pool (made under kMemPoolAlloc) and the list
    static void RegisterStaticMemoryPool(MemoryPool* pool);     // pool must be allocated under kMemPoolAlloc
    static bool HasStaticMemoryPoolList()           { return s_MemoryPools != nullptr; }

private:
    void        AddBubble();

    int                     m_BlockSize;
    int                     m_BubbleSize;
    int                     m_BlocksPerBubble;
    dynamic_array<void*>    m_Bubbles;
    void*                   m_HeadOfFreeList;
    bool                    m_AllocateMemoryAutomatically;
    int                     m_Alignment;
    MemLabelId              m_Label;

    static dynamic_array<MemoryPool*>* s_MemoryPools;
};
