#include "Runtime/Allocator/MemoryMacros.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryManagerShortPaths.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/MemoryProfiler.h"

#include <cstring>

// The entry points try the small-block caches' call-free halves first and reach the rest with
// a tail call, so that their commonest case saves no register and keeps no stack frame.
namespace
{
__attribute__((noinline)) void DeallocateBeforeManager(void* pointer, MemLabelId label) noexcept
{
    GetMemoryManager().Deallocate(pointer, label);
}

// A block under a label with an owner is served from the scratch stack, or for the default
// allocator's labels from the thread's caches charged to its owner (TryAllocateOwnedBlock); every
// other such block, and every free of one outside the scratch stack, takes the full path.
inline bool IsOwnedLabel(MemLabelId label)
{
    return label.rootReference != nullptr && label.identifier != MemLabelIdentifier_TempAlloc;
}

// The manager comes last, so that the entry points pass their own arguments on in the registers
// they came in.
__attribute__((noinline)) void* TryAllocateRemainingShortPaths(size_t size, size_t alignment, MemLabelId label, MemoryManager* manager)
{
    return manager->TryAllocateRemainingCachedBlock(size, alignment, label);
}

// The thread's bucket cache next, without a frame, then the caches that neither it nor the
// small-block class that the entry point found empty can stand in for: neither is tried again.
__attribute__((noinline)) void* TryAllocateOtherShortPaths(size_t size, size_t alignment, MemLabelId label, MemoryManager* manager)
{
    if (void* block = manager->TryAllocatePlainBucketBlock(size, alignment, label))
        return block;
    return TryAllocateRemainingShortPaths(size, alignment, label, manager);
}

__attribute__((noinline)) void DeallocateWithRemainingShortPaths(void* pointer, MemLabelId label, MemoryManager* manager) noexcept
{
    manager->DeallocateWithShortPaths(pointer, label);
}

__attribute__((noinline)) void DeallocateOtherwise(void* pointer, MemLabelId label, MemoryManager* manager) noexcept
{
    // A free before the manager exists builds it apart, so that the short paths need no frame.
    if (__builtin_expect(manager == nullptr, 0))
        return DeallocateBeforeManager(pointer, label);
    // A thread that only frees the main thread's objects (the deletion thread) fills its
    // small-block classes once and never takes from them, and keeps no heap blocks there: every
    // block goes the full way at once, which hands main-heap blocks to the main thread and puts
    // bucket blocks in the thread's bucket cache (as the bucket half below would put a block
    // without root), without trying the small-block caches again.
    if (DualThreadAllocator::CallerFreesMainThreadBlocks() || IsOwnedLabel(label))
        return manager->Deallocate(pointer, label);
    // The thread's bucket cache next, without a frame: the small-block class that the entry point
    // found full is not tried again.
    if (manager->TryKeepPlainBucketBlock(pointer, label))
        return;
    DeallocateWithRemainingShortPaths(pointer, label, manager);
}
}

namespace
{
// The short paths of an existing manager. A label with an owner is told apart first: the
// small-block caches serve none, so their half then knows the label has none without testing it
// again.
__attribute__((always_inline)) inline void* TryShortPaths(size_t size, size_t alignment, MemLabelId label, MemoryManager* manager)
{
    if (__builtin_expect(label.rootReference != nullptr, 0))
        return IsOwnedLabel(label) ? manager->TryAllocateOwnedBlock(size, alignment, label) : TryAllocateOtherShortPaths(size, alignment, label, manager);
    if (void* block = manager->TryAllocatePlainSmallBlock(size, alignment, PassLabel(MemLabelId{label.identifier, nullptr})))
        return block;
    return TryAllocateOtherShortPaths(size, alignment, label, manager);
}
}

void* TryAllocateShortPath(size_t size, size_t alignment, MemLabelId label)
{
    MemoryManager* manager = gMemoryManager;
    if (__builtin_expect(manager == nullptr, 0))
        return nullptr;
    return TryShortPaths(size, alignment, label, manager);
}

void* TryAllocateAlignedShortPath(size_t size, MemLabelId label)
{
    MemoryManager* manager = gMemoryManager;
    if (__builtin_expect(manager == nullptr, 0))
        return nullptr;
    return TryShortPaths(size, kShortPathKnownAlignment, label, manager);
}

namespace
{
// A request of at most 16-byte alignment past the small-block caches, which have either refused
// it (a label without owner) or cannot serve it (a scratch label with one): the other short
// paths, then the full path.
__attribute__((always_inline)) inline void* AllocateAlignedPastSmallBlocks(size_t size, MemLabelId label, int options, const char* file, int line,
                                                                           MemoryManager* manager)
{
    if (manager != nullptr)
    {
        if (void* block = TryAllocateOtherShortPaths(size, kShortPathKnownAlignment, label, manager))
            return block;
    }
    return AllocateFullPath(size, kShortPathKnownAlignment, label, options, file, line);
}

// What the one-call half leaves.
__attribute__((noinline)) void* AllocateAlignedLabelledOtherwise(size_t size, MemLabelId label, int options, const char* file, int line) noexcept
{
    return AllocateAlignedPastSmallBlocks(size, label, options, file, line, gMemoryManager);
}
}

namespace
{
// The full path of a request whose alignment is known, reached in a tail call: its caller keeps
// no argument across its own short path.
__attribute__((noinline)) void* AllocateAlignedFullPath(size_t size, MemLabelId label, int options, const char* file, int line) noexcept
{
    return AllocateFullPath(size, kShortPathKnownAlignment, label, options, file, line);
}

// A label with an owner (an object's member container, mostly): the thread's caches charged to
// the owner, else the full path.
__attribute__((noinline)) void* AllocateAlignedOwned(size_t size, MemLabelId label, int options, const char* file, int line) noexcept
{
    if (void* block = gMemoryManager->TryAllocateOwnedBlock(size, kShortPathKnownAlignment, label))
        return block;
    return AllocateAlignedFullPath(size, label, options, file, line);
}
}

void* AllocateAlignedLabelled(size_t size, MemLabelId label, int options, const char* file, int line) noexcept
{
    MemoryManager* manager = gMemoryManager;
    if (__builtin_expect(manager != nullptr && label.rootReference == nullptr, 1))
    {
        if (void* block = manager->TryAllocatePlainSmallBlock(size, kShortPathKnownAlignment, PassLabel(MemLabelId{label.identifier, nullptr})))
            return block;
    }
    else if (manager != nullptr && IsOwnedLabel(label))
        return AllocateAlignedOwned(size, label, options, file, line);
    return AllocateAlignedLabelledOtherwise(size, label, options, file, line);
}

void* AllocateFullPath(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* calloc_internal(size_t count, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // The product must not wrap: a small block would be handed out for a large request.
    if (count != 0 && 0xFFFFFFFFu / count < size)
    {
        DebugStringToFile("Size overflow in allocator.", 0, "Runtime/Allocator/MemoryManager", 792, kLogModeError);
        return nullptr;
    }
    void* block = GetMemoryManager().Allocate(count * size, alignment, label, options, file, line);
    if (block != nullptr)
        std::memset(block, 0, count * size);
    return block;
}

namespace
{
__attribute__((noinline)) void* AllocateFirstBlock(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    return malloc_internal(size, alignment, label, options, file, line);
}

__attribute__((noinline)) void* ReallocateBlock(void* pointer, size_t size, size_t alignment, MemLabelId label, int options, const char* file,
                                                int line)
{
    return GetMemoryManager().Reallocate(pointer, size, alignment, label, options, file, line);
}
}

// Every path a tail call, so that none needs a stack frame here.
void* realloc_internal(void* pointer, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    // A first block (a container's) is an allocation like any other: the short paths first.
    if (pointer == nullptr)
    {
        if (alignment <= kShortPathKnownAlignment)
            return AllocateAlignedLabelled(size, label, options, file, line);
        return AllocateFirstBlock(size, alignment, label, options, file, line);
    }
    return ReallocateBlock(pointer, size, alignment, label, options, file, line);
}

namespace
{
__attribute__((always_inline)) inline void DeallocateWithShortPaths(void* pointer, MemLabelId label) noexcept
{
    MemoryManager* manager = gMemoryManager;
    if (__builtin_expect(manager != nullptr && manager->TryKeepPlainSmallBlock(pointer, label), 1))
        return;
    DeallocateOtherwise(pointer, label, manager);
}

// What the global operator new's short half leaves: the other short paths, then the full path.
__attribute__((noinline)) void* AllocateNewDeleteBlockOtherwise(size_t size, const char* file, MemoryManager* manager) noexcept
{
    return AllocateAlignedPastSmallBlocks(size, PassLabel(kMemNewDelete), kAllocateOptionNone, file, 0, manager);
}
}

void DeallocateLabelled(void* pointer, MemLabelId label) noexcept
{
    DeallocateWithShortPaths(pointer, label);
}

// The label a constant: its traits are read from a fixed place and no owner is tested.
void* AllocateNewDeleteBlock(size_t size, const char* file) noexcept
{
    MemoryManager* manager = gMemoryManager;
    if (__builtin_expect(manager != nullptr, 1))
    {
        if (void* block = manager->TryAllocatePlainSmallBlock(size, kShortPathKnownAlignment, PassLabel(kMemNewDelete)))
            return block;
    }
    return AllocateNewDeleteBlockOtherwise(size, file, manager);
}

void DeallocateNewDeleteBlock(void* pointer) noexcept
{
    DeallocateWithShortPaths(pointer, PassLabel(kMemNewDelete));
}

void* operator new(size_t size, MemLabelId label, size_t alignment, const char* file, int line) noexcept
{
    return GetMemoryManager().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

namespace
{
// The root-making operator new's block past the short paths, or null: it becomes a root.
__attribute__((noinline)) void* MakeNewBlockRoot(void* block, size_t size, MemLabelId label, const char* areaName, const char* objectName) noexcept
{
    MemoryManager& manager = GetMemoryManager();
    MemoryProfiler* profiler = GetMemoryProfiler();
    if (block == nullptr || profiler == nullptr)
        return block;
    // The labels of the heaps (every engine object's): the header is known from the block.
    if (manager.ServesHeaderBlocks(label))
    {
        if (profiler->RegisterRootAllocationAndPush(AllocationHeader::GetProfilerHeader(block), size, AllocationHeader::GetRequestedSize(block),
                                                    areaName, objectName))
            MemoryManager::NoteAllocationRootsPushed(1);
    }
    else
    {
        BaseAllocator* allocator = manager.GetAllocatorOfNewBlock(block, label);
        profiler->RegisterRootAllocation(block, size, allocator, areaName, objectName);
        push_allocation_root(block, allocator, true);
    }
    return block;
}

// The root-making operator new past its commonest case: the short paths and the full path.
__attribute__((noinline)) void* AllocateRootOtherwise(size_t size, MemLabelId label, size_t alignment, const char* areaName,
                                                      const char* objectName, const char* file, int line) noexcept
{
    MemoryManager* manager = gMemoryManager;
    void* block = manager != nullptr ? TryShortPaths(size, alignment, label, manager) : nullptr;
    if (block == nullptr)
        block = AllocateFullPath(size, alignment, label, kAllocateOptionNone, file, line);
    return MakeNewBlockRoot(block, size, label, areaName, objectName);
}

// The same past the small-block class and the bucket cache that refused a plain label's request
// (a fresh heap's, mostly: the first rounds of a kind of object, a scene's load): neither is
// tried again.
__attribute__((noinline)) void* AllocateRootPastPlainCaches(size_t size, MemLabelId label, size_t alignment, const char* areaName,
                                                            const char* objectName, const char* file, int line) noexcept
{
    void* block = gMemoryManager->TryAllocateRemainingCachedBlock(size, alignment, label);
    if (block == nullptr)
        block = AllocateFullPath(size, alignment, label, kAllocateOptionNone, file, line);
    return MakeNewBlockRoot(block, size, label, areaName, objectName);
}

// The root-making operator new past the small-block cache, which found no block of the request's
// class for a plain label: the thread's bucket cache, else the rest.
__attribute__((noinline)) void* AllocateRootPastSmallBlocks(size_t size, MemLabelId label, size_t alignment, const char* areaName,
                                                            const char* objectName, const char* file, int line) noexcept
{
    MemoryManager* manager = gMemoryManager;
    MemoryProfiler* profiler = GetMemoryProfiler();
    if (void* block = manager->TryAllocatePlainBucketBlock(size, alignment, label))
        return profiler->MakeHeaderBlockRootAndPush(block, size, areaName, objectName);
    return AllocateRootPastPlainCaches(size, label, alignment, areaName, objectName, file, line);
}
}

void* operator new(size_t size, MemLabelId label, size_t alignment, const char* areaName, const char* objectName,
                   const char* file, int line) noexcept
{
    // The block itself is an ordinary one (an engine object's, mostly). Its commonest case, a
    // plain label's block of the thread's small-block cache, takes no frame here: the root is
    // made in a tail call, as is every other case. A bucket-sized request whose class is empty
    // tries the thread's bucket cache next, apart: that half would need saved registers here.
    MemoryManager* manager = gMemoryManager;
    MemoryProfiler* profiler = GetMemoryProfiler();
    if (__builtin_expect(manager != nullptr && profiler != nullptr && label.rootReference == nullptr, 1))
    {
        if (void* block = manager->TryAllocatePlainSmallBlock(size, alignment, PassLabel(MemLabelId{label.identifier, nullptr})))
            return profiler->MakeHeaderBlockRootAndPush(block, size, areaName, objectName);
        return AllocateRootPastSmallBlocks(size, label, alignment, areaName, objectName, file, line);
    }
    return AllocateRootOtherwise(size, label, alignment, areaName, objectName, file, line);
}

void operator delete(void* pointer, MemLabelId label, size_t, const char*, int) noexcept
{
    free_alloc_internal(pointer, label);
}

void operator delete(void* pointer, MemLabelId label, size_t, const char*, const char*, const char*, int) noexcept
{
    free_alloc_internal(pointer, label);
}
