// The global operator new and delete: every C++ allocation goes through the memory manager under
// label "NewDelete". None of them throws; a failed new returns null after the out-of-memory report.

#include "Runtime/Allocator/MemoryMacros.h"

#include <new>

int gGlobalNewDeleteAnchor = 0;

namespace
{
// The labelled entry points' two halves: the short paths, then the full path with the file; at
// the alignment every new without one has, both in one call.
inline void* NewBlock(size_t size, size_t alignment, const char* file)
{
    // Inlining settles this test at compile time: the literal 16 of the plain forms selects the
    // one call, while an alignment not known as a constant goes on to the two steps.
    // AllocateNewDeleteBlock takes no alignment because it asks for kShortPathKnownAlignment
    // itself, which covers the smaller ones too.
    if (__builtin_constant_p(alignment) && alignment <= kShortPathKnownAlignment)
        return AllocateNewDeleteBlock(size, file);
    // Null here means only that the short paths gave no block, or that no manager exists yet; the
    // full path then gets the manager and makes the real attempt.
    void* block = TryAllocateShortPath(size, alignment, PassLabel(kMemNewDelete));
    return __builtin_expect(block != nullptr, 1) ? block : AllocateFullPath(size, alignment, PassLabel(kMemNewDelete), kAllocateOptionNone, file, 0);
}

// Takes neither size nor alignment: the pointer and the fixed label are enough, so every delete
// form below can end here.
inline void DeleteBlock(void* pointer)
{
    DeallocateNewDeleteBlock(pointer);
}
}

// A zero size is raised to 4, so that an empty request still asks for a real block.
void* operator new(size_t size)                                  { return NewBlock(size == 0 ? 4 : size, 16, "Overloaded New"); }
void* operator new[](size_t size)                                { return NewBlock(size == 0 ? 4 : size, 16, "Overloaded New[]"); }
void* operator new(size_t size, const std::nothrow_t&) noexcept  { return NewBlock(size, 16, "Overloaded New"); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewBlock(size, 16, "Overloaded New[]"); }
// Over-aligned types arrive here: one declared alignas(64) passes 64, where the plain forms pass
// 16.
void* operator new(size_t size, std::align_val_t alignment)      { return NewBlock(size == 0 ? 4 : size, static_cast<size_t>(alignment), "Overloaded New"); }
void* operator new[](size_t size, std::align_val_t alignment)    { return NewBlock(size == 0 ? 4 : size, static_cast<size_t>(alignment), "Overloaded New[]"); }
// The aligned forms are replaced together with the deletes: the library's own would take blocks
// from elsewhere, and the deletes below would hand those to the memory manager.
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewBlock(size, static_cast<size_t>(alignment), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewBlock(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void operator delete(void* pointer) noexcept                                        { DeleteBlock(pointer); }
void operator delete[](void* pointer) noexcept                                      { DeleteBlock(pointer); }
void operator delete(void* pointer, size_t) noexcept                                { DeleteBlock(pointer); }
void operator delete[](void* pointer, size_t) noexcept                              { DeleteBlock(pointer); }
// The language calls the nothrow deletes when a constructor throws inside a nothrow new
// expression; an ordinary delete expression does not choose them.
void operator delete(void* pointer, const std::nothrow_t&) noexcept                 { DeleteBlock(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept               { DeleteBlock(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept                      { DeleteBlock(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept                    { DeleteBlock(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept              { DeleteBlock(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept            { DeleteBlock(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept   { DeleteBlock(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { DeleteBlock(pointer); }
