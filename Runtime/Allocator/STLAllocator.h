#pragma once

#include "Runtime/Allocator/MemoryMacros.h"

#include <cstddef>
#include <type_traits>

AllocationRootReference* get_current_allocation_root_reference_internal();

// The allocator of the engine's standard containers: every block is charged to the label and to
// the allocation root that was current when the allocator (the container) was made.
template <typename T, MemLabelIdentifier Label = MemLabelIdentifier_STL, size_t Alignment = 16>
class stl_allocator
{
public:
    typedef T value_type;
    typedef std::true_type is_always_equal;
    template <typename U>
    struct rebind
    {
        typedef stl_allocator<U, Label, Alignment> other;
    };

    stl_allocator() : m_RootReference(get_current_allocation_root_reference_internal()) {}
    explicit stl_allocator(MemLabelId label) : m_RootReference(label.rootReference) {}
    template <typename U>
    stl_allocator(const stl_allocator<U, Label, Alignment>& other) : m_RootReference(other.GetRootReference()) {}

    // Storage for n elements (null when out of memory, after the report).
    T* allocate(size_t n)
    {
        return static_cast<T*>(malloc_internal(n * sizeof(T), Alignment, GetLabel(), kAllocateOptionNone,
                                               "Runtime/Allocator/STLAllocator", 72));
    }
    void deallocate(T* pointer, size_t) { free_alloc_internal(pointer, GetLabel()); }

    MemLabelId GetLabel() const { return CreateMemLabel(Label, m_RootReference); }
    AllocationRootReference* GetRootReference() const { return m_RootReference; }

    template <typename U>
    bool operator==(const stl_allocator<U, Label, Alignment>&) const { return true; }
    template <typename U>
    bool operator!=(const stl_allocator<U, Label, Alignment>&) const { return false; }

private:
    AllocationRootReference* m_RootReference;
};
