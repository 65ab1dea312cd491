/*
 * Routes requests to the thread's block first and to the overflow allocator when they do not fit,
 * tracking the overflow's outstanding and peak bytes. Frees and resizes find their owner by
 * address. The peak feeds FrameMaintenance, which swaps in a larger block once neither the stack
 * nor the overflow holds anything.
 */
#include "Runtime/Allocator/ThreadStackAllocator.h"

#include "Runtime/Allocator/SystemAllocation.h"

#include <cstring>

namespace
{
const size_t kGrowStepLimit = 0x100000;

size_t RoundToSixteen(size_t alignment) { return (alignment + 15) & ~size_t(15); }
}

// A failed SystemMalloc leaves a null block of size 0; AllocateInBlock then refuses every request
// and all of them go to the overflow allocator.
ThreadStackAllocator::ThreadStackAllocator(size_t blockSize, const char* name, BaseAllocator* overflowAllocator)
    : BaseAllocator(name)
    , m_Block(static_cast<char*>(SystemMalloc(blockSize)))
    , m_BlockSize(m_Block != nullptr ? blockSize : 0)
    , m_Top(nullptr)
    , m_CurrentOverflow(0)
    , m_PeakOverflow(0)
    , m_Overflow(overflowAllocator)
{
    m_TotalReservedBytes.Set(m_BlockSize);
}

ThreadStackAllocator::~ThreadStackAllocator()
{
    SystemFree(m_Block, m_BlockSize);
}

void ThreadStackAllocator::NoteOverflow(int64_t change)
{
    // A negative change wraps in the unsigned counter and still subtracts correctly, as long as a
    // block is taken off at the size it was added with.
    m_CurrentOverflow += change;
    if (m_CurrentOverflow > m_PeakOverflow)
        m_PeakOverflow = m_CurrentOverflow;
}

void* ThreadStackAllocator::Allocate(size_t size, size_t alignment)
{
    if (void* block = AllocateInBlock(size, alignment))
        return block;
    if (m_Overflow == nullptr)
        return nullptr;
    void* block = m_Overflow->Allocate(size, RoundToSixteen(alignment));
    if (block != nullptr)
        NoteOverflow(static_cast<int64_t>(m_Overflow->GetPtrSize(block)));
    return block;
}

bool ThreadStackAllocator::TryDeallocate(void* pointer)
{
    if (pointer == nullptr || FreeInBlock(pointer))
        return true;
    if (m_Overflow != nullptr)
    {
        // The size has to be read before Deallocate ends the block's life.
        NoteOverflow(-static_cast<int64_t>(m_Overflow->GetPtrSize(pointer)));
        m_Overflow->Deallocate(pointer);
    }
    return true;
}

bool ThreadStackAllocator::Contains(const void* pointer) const
{
    if (pointer == m_Top || (m_Top != nullptr && InBlock(pointer)))
        return true;
    return m_Overflow != nullptr && m_Overflow->Contains(pointer);
}

size_t ThreadStackAllocator::GetPtrSize(const void* pointer) const
{
    return GetEntrySize(pointer);
}

void* ThreadStackAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);

    if (!InBlock(pointer))
    {
        if (m_Overflow == nullptr)
            return nullptr;
        const size_t oldSize = m_Overflow->GetPtrSize(pointer);
        void* block = m_Overflow->Reallocate(pointer, size, RoundToSixteen(alignment));
        if (block != nullptr)
            NoteOverflow(static_cast<int64_t>(m_Overflow->GetPtrSize(block)) - static_cast<int64_t>(oldSize));
        return block;
    }

    const uintptr_t start = reinterpret_cast<uintptr_t>(m_Block);
    const uintptr_t topEnd = AlignUp(reinterpret_cast<uintptr_t>(TopEnd()), alignment);
    // Room behind the rounded top, or 0 when rounding reaches the block's end, so the subtraction
    // cannot wrap. With a 100-byte top entry at offset 144 of a 65536-byte block, the end 244
    // rounds to 256 and leaves 65280, so growing to 5000 stays in place.
    const size_t available = topEnd - start < m_BlockSize ? m_BlockSize - (topEnd - start) : 0;
    const size_t oldSize = GetEntrySize(pointer);
    const bool aligned = (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;
    if ((pointer == m_Top || size <= oldSize) && aligned && size < oldSize + available)
    {
        // TopEnd is computed from this word, so storing the size is enough to move the stack's
        // end; the freed bit is carried over.
        EntryWord(pointer) = (size << 1) | (EntryWord(pointer) & 1);
        ResizeAllocationData(oldSize, size);
        return pointer;
    }

    // The old entry is given up only after the copy, so a failed request leaves it intact.
    void* block = Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, pointer, oldSize < size ? oldSize : size);
    TryDeallocate(pointer);
    return block;
}

void ThreadStackAllocator::FrameMaintenance(bool /*cleanup*/)
{
    // The block is replaced without copying, so nothing may live in it.
    if (m_Top != nullptr || m_CurrentOverflow != 0 || m_PeakOverflow == 0)
        return;
    // Grow so that the block would have held the peak: doubling up to 1 MB, 1 MB steps beyond.
    const size_t wanted = m_BlockSize + m_PeakOverflow;
    size_t newSize = 1;
    while (newSize < wanted)
        newSize = newSize <= kGrowStepLimit ? newSize * 2 : newSize + kGrowStepLimit;
    char* block = static_cast<char*>(SystemMalloc(newSize));
    // The old block and the peak are kept, so a later call tries again.
    if (block == nullptr)
        return;
    SystemFree(m_Block, m_BlockSize);
    m_Block = block;
    m_BlockSize = newSize;
    m_TotalReservedBytes.Set(newSize);
    m_CurrentOverflow = 0;
    m_PeakOverflow = 0;
}

void ThreadStackAllocator::SetBlockSize(size_t size)
{
    char* block = static_cast<char*>(SystemRealloc(m_Block, size, m_BlockSize));
    if (block == nullptr)
        return;
    // Entries keep their offsets; the previous-top links are rebased with the block.
    if (block != m_Block && m_Top != nullptr)
    {
        const ptrdiff_t shift = block - m_Block;
        // The top moves first so that the loop reads links from the new block. Each link is
        // shifted before the loop follows it, and the bottom entry's null link stays null.
        m_Top += shift;
        for (char* entry = m_Top; PreviousTop(entry) != nullptr; entry = PreviousTop(entry))
            PreviousTop(entry) += shift;
    }
    m_Block = block;
    m_BlockSize = size;
    m_TotalReservedBytes.Set(size);
}

void ThreadStackAllocator::WalkAllocations(WalkAllocationsCallback callback, void* userData) const
{
    // Goes from newest to oldest; entries freed under a live one are still linked and are skipped.
    for (const char* entry = m_Top; entry != nullptr; entry = PreviousTop(entry))
        if ((EntryWord(entry) & 1) == 0)
            callback(entry, GetEntrySize(entry), userData);
}
