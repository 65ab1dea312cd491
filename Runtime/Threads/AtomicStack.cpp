/*
 * Implements the stack with one pattern: read the head, build a new pair with tag + 1, swap, and
 * retry from the snapshot that a failed swap refreshed. Taken nodes keep their links and are not
 * freed, so a caller of PopAll can walk the chain with Next().
 */
#include "Runtime/Threads/AtomicStack.h"

#include "Runtime/Threads/LockFreeMemory.h"

#include <new>

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    AtomicTaggedPointer snapshot = AtomicLoadTagged(&m_Top);
    // The link is rewritten on each turn, because a failed swap may mean that the top has moved.
    // The chain stays private until the swap succeeds.
    do
        last->SetNext(static_cast<AtomicNode*>(snapshot.pointer));
    while (!AtomicCompareExchangeTagged(&m_Top, &snapshot, {first, snapshot.tag + 1}));
}

AtomicNode* AtomicStack::Pop()
{
    AtomicTaggedPointer snapshot = AtomicLoadTagged(&m_Top);
    for (;;)
    {
        AtomicNode* top = static_cast<AtomicNode*>(snapshot.pointer);
        if (!top)
            return nullptr;
        // top may already be another thread's again; its memory stays valid and the tag rejects
        // the swap then.
        if (AtomicCompareExchangeTagged(&m_Top, &snapshot, {top->Next(), snapshot.tag + 1}))
            return top;
    }
}

AtomicNode* AtomicStack::PopAll()
{
    AtomicTaggedPointer snapshot = AtomicLoadTagged(&m_Top);
    for (;;)
    {
        AtomicNode* top = static_cast<AtomicNode*>(snapshot.pointer);
        if (!top)
            return nullptr;
        // Detaches the chain without reading any link in it.
        if (AtomicCompareExchangeTagged(&m_Top, &snapshot, {nullptr, snapshot.tag + 1}))
            return top;
    }
}

bool AtomicStack::IsEmpty() const
{
    return AtomicLoadAcquire(&m_Top.pointer) == nullptr;
}

AtomicStack* CreateAtomicStack()
{
    void* memory = AllocateLockFreeMemory(sizeof(AtomicStack), alignof(AtomicStack));
    return memory ? new (memory) AtomicStack() : nullptr;
}

void DestroyAtomicStack(AtomicStack* stack)
{
    if (!stack)
        return;
    stack->~AtomicStack();
    FreeLockFreeMemory(stack);
}
