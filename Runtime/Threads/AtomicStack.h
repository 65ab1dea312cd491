#pragma once

// A lock-free last-in, first-out list of nodes. Any number of threads push and pop at once; the
// head is {top, change tag}, changed only by the 16-byte compare-and-swap, so a node popped and
// pushed back in between never matches a stale snapshot. Nodes must stay valid memory while the
// stack is shared (recycle them, free them only at shut-down).

#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/AtomicOps.h"

class alignas(16) AtomicStack
{
public:
    AtomicStack() { Clear(); }

    // Links the node in front of the top.
    void Push(AtomicNode* node);
    // Links the chain first … last (already linked) in front of the top in one step.
    void PushAll(AtomicNode* first, AtomicNode* last);
    // Takes the top node; null when empty.
    AtomicNode* Pop();
    // Takes the whole chain; its first node, null when empty.
    AtomicNode* PopAll();
    // Whether the top is null.
    bool IsEmpty() const;
    // Empties the stack and zeroes the tag; only while no other thread uses it.
    void Clear() { AtomicStoreTaggedUnshared(&m_Top, nullptr, 0); }

private:
    AtomicTaggedPointer m_Top;
};

// A new empty stack from the lock-free memory; null when out of memory.
AtomicStack* CreateAtomicStack();
// Frees a stack made by CreateAtomicStack (not its nodes).
void DestroyAtomicStack(AtomicStack* stack);
