/*
 * Carves large bubbles into equal blocks and keeps the unused ones on a linked list threaded
 * through the blocks themselves. Allocate pops the head and asks AddBubble for more when the list
 * is empty; Deallocate pushes the block back on the head. Bubbles are recorded separately from the
 * free list, so DeallocateAll can release them without knowing which blocks are still in use. A
 * static list of pools, made and destroyed through the registration object, owns the pools handed
 * to it.
 */
#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
const int kBubbleGranularity = 4096;

int RoundUpToBubbleGranularity(int size)
{
    // 4097 gives 8192 / 4096 = 2, so 8192; an exact multiple such as 4096 stays as it is.
    return (size + kBubbleGranularity - 1) / kBubbleGranularity * kBubbleGranularity;
}

// Free blocks hold the next free block in their first word; blocks need not be pointer-aligned.
void* NextFree(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

void SetNextFree(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}

InitCleanupRegistration gMemoryPoolRegistration(MemoryPool::StaticInitialize, MemoryPool::StaticDestroy, 0);
}

dynamic_array<MemoryPool*>* MemoryPool::s_MemoryPools = nullptr;

MemoryPool::MemoryPool(bool /*debug*/, const char* /*name*/, int blockSize, int bubbleSize, MemLabelId label, int alignment)
    : m_BlockSize(blockSize > static_cast<int>(sizeof(void*)) ? blockSize : static_cast<int>(sizeof(void*)))
    , m_BubbleSize(RoundUpToBubbleGranularity(bubbleSize))
    , m_BlocksPerBubble(0)
    , m_Bubbles(label)
    , m_HeadOfFreeList(nullptr)
    , m_AllocateMemoryAutomatically(true)
    , m_Alignment(alignment)
    , m_Label(label)
{
    // A bubble smaller than a block would hand out memory past its end.
    if (m_BubbleSize < m_BlockSize)
        m_BubbleSize = RoundUpToBubbleGranularity(m_BlockSize);
    // The remainder stays unused: 32768 / 40 gives 819 blocks and leaves 8 bytes.
    m_BlocksPerBubble = static_cast<int>(static_cast<unsigned>(m_BubbleSize) / static_cast<unsigned>(m_BlockSize));
}

void* MemoryPool::Allocate(unsigned size)
{
    if (size > static_cast<unsigned>(m_BlockSize))
    {
        char message[128];
        std::snprintf(message, sizeof(message), "requested larger amount than block size! requested: %d, blocksize: %d",
                      static_cast<int>(size), m_BlockSize);
        ErrorString(message);
        return nullptr;
    }
    if (m_HeadOfFreeList == nullptr)
        AddBubble();
    void* block = m_HeadOfFreeList;
    // The head is still null here when AddBubble was switched off or ran out of memory; the caller
    // then gets null.
    if (block != nullptr)
        m_HeadOfFreeList = NextFree(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // The link overwrites the start of the block's old contents. The block must come from this
    // pool and must not be on the list already, or the list would loop and hand it out twice.
    SetNextFree(block, m_HeadOfFreeList);
    m_HeadOfFreeList = block;
}

void MemoryPool::AddBubble()
{
    if (!m_AllocateMemoryAutomatically)
        return;
    uint8_t* bubble = static_cast<uint8_t*>(malloc_internal(m_BubbleSize, m_Alignment, m_Label, 0, __FILE__, __LINE__));
    if (bubble == nullptr)
    {
        ErrorString("out of memory!");
        return;
    }
    m_Bubbles.push_back(bubble);

    // Blocks in address order; the last one leads on to the previous free list.
    uint8_t* block = bubble;
    // With one block per bubble the loop does not run, and that block links straight to the old
    // list.
    for (int i = 0; i < m_BlocksPerBubble - 1; ++i, block += m_BlockSize)
        SetNextFree(block, block + m_BlockSize);
    SetNextFree(block, m_HeadOfFreeList);
    m_HeadOfFreeList = bubble;
}

void MemoryPool::PreallocateMemory(int bytes)
{
    // One bubble more than the quotient is added: with 32760 usable bytes per bubble, 0 bytes adds
    // one and 32760 adds two.
    const int bubbles = bytes / (m_BlocksPerBubble * m_BlockSize);
    if (bubbles < 0)
        return;
    // AddBubble does nothing while the flag is false, so it is raised for the loop and then put
    // back.
    const bool automatic = m_AllocateMemoryAutomatically;
    m_AllocateMemoryAutomatically = true;
    for (int i = 0; i <= bubbles; ++i)
        AddBubble();
    m_AllocateMemoryAutomatically = automatic;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        free_alloc_internal(bubble, m_Label);
    // Swapping with an empty array also gives up the array's own storage, while the pool stays
    // usable under the same label.
    dynamic_array<void*> released(m_Bubbles.get_label());
    m_Bubbles.swap(released);
    // The list pointed into the freed bubbles; leaving it would hand out released memory.
    m_HeadOfFreeList = nullptr;
}

void MemoryPool::StaticInitialize(void*)
{
    s_MemoryPools = TOLVA_NEW(dynamic_array<MemoryPool*>, kMemPoolAlloc)(kMemPoolAlloc);
}

void MemoryPool::StaticDestroy(void*)
{
    if (s_MemoryPools == nullptr)
        return;
    for (MemoryPool*& pool : *s_MemoryPools)
    {
        // The pool's destructor frees its bubbles, so blocks from registered pools must not be
        // used after this.
        TOLVA_DELETE(pool, kMemPoolAlloc);
        pool = nullptr;
    }
    TOLVA_DELETE(s_MemoryPools, kMemPoolAlloc);
    s_MemoryPools = nullptr;
}

void MemoryPool::RegisterStaticMemoryPool(MemoryPool* pool)
{
    if (s_MemoryPools == nullptr)
    {
        ErrorString("MemoryPool::RegisterStaticMemoryPool called outside the life of the static pool list");
        return;
    }
    s_MemoryPools->push_back(pool);
}
