#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>

// The calling thread's stack of allocation roots: what is allocated under a label without root
// while a root is pushed is charged to that root's owner. Without a memory profiler every
// operation does nothing and reports that nothing was pushed or found.

class BaseAllocator;

// Pushes the root of block (null block: a null root that hides the current owner). allocator may
// be null to use the one that contains the block. Without force a root equal to the current top is
// not pushed. True when pushed: only then must the caller pop.
bool push_allocation_root(const void* block, BaseAllocator* allocator, bool force);
// Removes the top entry; pairs with a push that returned true.
void pop_allocation_root();
// The top of the calling thread's stack; null before its first push or without a profiler.
AllocationRootReference* get_current_allocation_root_reference_internal();
// The root held by a block of that label.
AllocationRootReference* get_root_reference(const void* block, MemLabelId label);
// Moves a block of the given size from its current root (if any) to root (if not null).
void set_root_reference(void* block, size_t size, MemLabelId label, AllocationRootReference* root);
// As set_root_reference, with the size the label's allocator reports for the block.
void reassign_allocation_root(void* block, MemLabelId label, AllocationRootReference* root);
// Makes the block the root allocation of a new owner with these names.
void assign_allocation_root(void* block, size_t size, MemLabelId label, const char* areaName, const char* objectName);

// Hides the current owner for a scope, so that its allocations are charged to no root.
class AutoHideAllocationRoot
{
public:
    AutoHideAllocationRoot() : m_Pushed(push_allocation_root(nullptr, nullptr, false)) {}
    ~AutoHideAllocationRoot() { if (m_Pushed) pop_allocation_root(); }
    AutoHideAllocationRoot(const AutoHideAllocationRoot&) = delete;
    AutoHideAllocationRoot& operator=(const AutoHideAllocationRoot&) = delete;

private:
    bool m_Pushed;
};
