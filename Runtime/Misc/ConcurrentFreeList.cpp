/*
 * Recycles nodes through a shared atomic stack, falling back to the allocator when the stack is
 * empty or could not be created. Without a stack, freed nodes go straight back to the allocator.
 */
#include "Runtime/Misc/ConcurrentFreeList.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/AtomicStack.h"

#include <new>

ConcurrentFreeList::ConcurrentFreeList(MemLabelId label)
    : m_Stack(CreateAtomicStack()), m_Label(label), m_SpareCount(0)
{
    for (int i = 0; i < kInitialNodes; ++i)
        if (AtomicNode* node = NewNode())
            Free(node);
}

ConcurrentFreeList::~ConcurrentFreeList()
{
    if (m_Stack == nullptr)
        return;
    // Reaches only nodes that were given back; those still handed out are not freed here.
    while (AtomicNode* node = m_Stack->Pop())
        TOLVA_FREE(m_Label, node);
    DestroyAtomicStack(m_Stack);
}

AtomicNode* ConcurrentFreeList::Allocate()
{
    if (m_Stack != nullptr)
    {
        if (AtomicNode* node = m_Stack->Pop())
        {
            __atomic_sub_fetch(&m_SpareCount, 1, __ATOMIC_ACQ_REL);
            return node;
        }
    }
    // The spare count stays unchanged, since a new node was never on the stack. Null when memory
    // runs out.
    return NewNode();
}

void ConcurrentFreeList::Free(AtomicNode* node)
{
    if (m_Stack == nullptr)
    {
        TOLVA_FREE(m_Label, node);
        return;
    }
    m_Stack->Push(node);
    // Counted after the push, so the count can briefly disagree with the stack while other threads
    // pop.
    __atomic_add_fetch(&m_SpareCount, 1, __ATOMIC_ACQ_REL);
}

AtomicNode* ConcurrentFreeList::NewNode() const
{
    void* memory = TOLVA_MALLOC_ALIGNED(m_Label, sizeof(AtomicNode), 16);
    return memory != nullptr ? new (memory) AtomicNode() : nullptr;
}
