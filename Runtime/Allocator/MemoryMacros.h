#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>

// The labelled allocation entry points. Alignments below 16 are served with 16; a failed
// allocation logs an out-of-memory report and returns null; nothing throws.

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1, // fail silently, without the out-of-memory report
};

// The two halves of malloc_internal: the short paths (a scratch block of the calling thread's
// stack, or a cached block for a request without owner), null with nothing done when they cannot
// serve the request; and the full path. Apart, the short half needs neither the options nor the
// file and line, and runs without a stack frame.
void* TryAllocateShortPath(size_t size, size_t alignment, MemLabelId label);
// The short half for an alignment of at most 16 bytes, which the caller knows when it compiles:
// the cached blocks all have it, so this half does not test it.
void* TryAllocateAlignedShortPath(size_t size, MemLabelId label);
const size_t kShortPathKnownAlignment = 16;
void* AllocateFullPath(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
// free_alloc_internal's body: the short paths where they serve the block, else the full path.
void  DeallocateLabelled(void* pointer, MemLabelId label) noexcept;
// The global operator new's and delete's bodies, each one call (label "NewDelete"): a block of
// at most 16-byte alignment from the short paths, else from the full path with that file name;
// a free as DeallocateLabelled.
void* AllocateNewDeleteBlock(size_t size, const char* file) noexcept;
void  DeallocateNewDeleteBlock(void* pointer) noexcept;

// The label rebuilt from its fields: a constant label then reaches a call as two immediates
// instead of a copy from memory.
inline MemLabelId PassLabel(MemLabelId label) { return MemLabelId{label.identifier, label.rootReference}; }

// Both halves in one call, for an alignment of at most 16 bytes that the caller knows when it
// compiles: the caller keeps nothing across the call and tests nothing after it.
void* AllocateAlignedLabelled(size_t size, MemLabelId label, int options, const char* file, int line) noexcept;

inline void* malloc_internal(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (__builtin_constant_p(alignment) && alignment <= kShortPathKnownAlignment)
        return AllocateAlignedLabelled(size, PassLabel(label), options, file, line);
    void* block = TryAllocateShortPath(size, alignment, PassLabel(label));
    return __builtin_expect(block != nullptr, 1) ? block : AllocateFullPath(size, alignment, PassLabel(label), options, file, line);
}
// A zero-filled block of count * size bytes; null (logged) when the product overflows.
void* calloc_internal(size_t count, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
// Null pointer allocates; size 0 frees and returns null.
void* realloc_internal(void* pointer, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line);
inline void free_alloc_internal(void* pointer, MemLabelId label) noexcept { DeallocateLabelled(pointer, PassLabel(label)); }

// Labelled object allocation; null on failure, so the new-expression skips the constructor.
void* operator new(size_t size, MemLabelId label, size_t alignment, const char* file, int line) noexcept;
// As above, and the block becomes an allocation root named areaName/objectName that is pushed as
// the current root: pop_allocation_root once the object is constructed (TOLVA_NEW_AS_ROOT does).
void* operator new(size_t size, MemLabelId label, size_t alignment, const char* areaName, const char* objectName,
                   const char* file, int line) noexcept;
void operator delete(void* pointer, MemLabelId label, size_t alignment, const char* file, int line) noexcept;
void operator delete(void* pointer, MemLabelId label, size_t alignment, const char* areaName, const char* objectName,
                     const char* file, int line) noexcept;

void pop_allocation_root();

// Runs the object's destructor and frees its memory under the label.
template <typename T>
inline void DeleteWithLabel(T* object, MemLabelId label)
{
    if (object == nullptr)
        return;
    object->~T();
    free_alloc_internal(object, label);
}

// Pops the root that the root-making operator new pushed for a constructed object.
template <typename T>
inline T* PopAllocationRootAfterConstruction(T* object)
{
    if (object != nullptr)
        pop_allocation_root();
    return object;
}

#define TOLVA_MALLOC(label, size)                  malloc_internal((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVA_MALLOC_ALIGNED(label, size, align)   malloc_internal((size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVA_MALLOC_NULL(label, size)             malloc_internal((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define TOLVA_CALLOC(label, count, size)           calloc_internal((count), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVA_REALLOC(label, pointer, size)        realloc_internal((pointer), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVA_REALLOC_ALIGNED(label, pointer, size, align) realloc_internal((pointer), (size), (align), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define TOLVA_FREE(label, pointer)                 free_alloc_internal((pointer), (label))
#define TOLVA_NEW(type, label)                     new ((label), alignof(type), __FILE__, __LINE__) type
#define TOLVA_NEW_AS_ROOT(type, label, areaName, objectName) \
    PopAllocationRootAfterConstruction(new ((label), alignof(type), (areaName), (objectName), __FILE__, __LINE__) type)
#define TOLVA_DELETE(pointer, label)               DeleteWithLabel((pointer), (label))
