#pragma once

// A lock-free stack of spare queue nodes under one memory label, so threads hand nodes back and
// forth without a lock. It starts with eight nodes and grows when it runs dry; nodes are freed
// only when the list is destroyed.

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

class AtomicStack;
struct AtomicNode;

class ConcurrentFreeList
{
public:
    enum { kInitialNodes = 8 };

    // A stack holding eight new nodes of the label.
    explicit ConcurrentFreeList(MemLabelId label);
    // Frees every spare node with the label, then the stack.
    ~ConcurrentFreeList();
    ConcurrentFreeList(const ConcurrentFreeList&) = delete;
    ConcurrentFreeList& operator=(const ConcurrentFreeList&) = delete;

    // A spare node, or a new one of the label when none is spare; null when out of memory.
    AtomicNode* Allocate();
    // Gives a node (of this label) back to the spares.
    void Free(AtomicNode* node);
    // Spare nodes now; exact while no other thread uses the list.
    int GetSpareCount() const { return __atomic_load_n(&m_SpareCount, __ATOMIC_ACQUIRE); }
    MemLabelId GetLabel() const { return m_Label; } // the nodes' label

private:
    AtomicNode* NewNode() const;

    AtomicStack* m_Stack;
    MemLabelId m_Label;
    int m_SpareCount;
};
