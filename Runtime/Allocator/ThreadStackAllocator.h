#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

#include <cstdint>

// One thread's scratch stack: allocation moves a pointer forward through one block; blocks freed
// in reverse order give their space back at once, others when everything above them is freed.
// What does not fit overflows to another allocator (the job allocator) and the block grows at the
// next frame maintenance that finds the stack empty. Used by its own thread only: no lock.
//
// Entry (64-bit): U - 16 holds the previous top, U - 8 (size << 1) | freed. The entry header is
// 16 bytes rounded up to the alignment.
class ThreadStackAllocator final : public BaseAllocator
{
public:
    ThreadStackAllocator(size_t blockSize, const char* name, BaseAllocator* overflowAllocator);
    ~ThreadStackAllocator() override;

    void*  Allocate(size_t size, size_t alignment) override;
    void*  Reallocate(void* pointer, size_t size, size_t alignment) override;
    void   Deallocate(void* pointer) override { TryDeallocate(pointer); }
    bool   TryDeallocate(void* pointer) override;                 // always true
    bool   Contains(const void* pointer) const override;          // live stack entry, or the overflow's
    size_t GetPtrSize(const void* pointer) const override;        // the requested size
    ProfilerAllocationHeader* GetProfilerHeader(const void*) const override { return nullptr; }
    size_t GetRequestedPtrSize(const void* pointer) const override { return GetPtrSize(pointer); }
    void   FrameMaintenance(bool cleanup) override;               // grows the block after an overflow
    void   WalkAllocations(WalkAllocationsCallback callback, void* userData) const override;

    // Resizes the block, keeping its contents.
    void SetBlockSize(size_t size);
    size_t GetBlockSize() const { return m_BlockSize; }
    // The most recent live entry, null when the stack is empty.
    const void* GetTop() const { return m_Top; }
    uint64_t GetCurrentOverflowBytes() const { return m_CurrentOverflow; }
    uint64_t GetPeakOverflowBytes() const { return m_PeakOverflow; }

    // The requested size stored in an entry of any thread's stack.
    static size_t GetEntrySize(const void* pointer) { return EntryWord(pointer) >> 1; }

    // The block part of Allocate, inline for the memory manager's scratch path: null when the
    // request does not fit the block (alignment a power of two, at least 8).
    void* AllocateInBlock(size_t size, size_t alignment)
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(m_Block);
        const uintptr_t position = AlignUp(reinterpret_cast<uintptr_t>(TopEnd()), alignment);
        const size_t header = AlignUp(kEntryHeader, alignment);
        const size_t need = AlignUp(header + size, alignment);
        const size_t offset = position - start;
        if (m_Block == nullptr || offset >= m_BlockSize || m_BlockSize - offset < need)
            return nullptr;
        char* block = reinterpret_cast<char*>(position + header);
        EntryWord(block) = size << 1;
        PreviousTop(block) = m_Top;
        m_Top = block;
        RegisterAllocationData(size, kBookkeepingPerEntry);
        return block;
    }
    // The block part of TryDeallocate: false when the pointer is not a live entry of the block.
    bool FreeInBlock(void* pointer)
    {
        if (pointer == nullptr || m_Top == nullptr || (pointer != m_Top && !InBlock(pointer)))
            return false;
        RegisterDeallocationData(GetEntrySize(pointer), kBookkeepingPerEntry);
        EntryWord(pointer) |= 1;
        while (m_Top != nullptr && (EntryWord(m_Top) & 1) != 0)
            m_Top = PreviousTop(m_Top);
        return true;
    }

private:
    enum
    {
        kEntryHeader = 16,
        kBookkeepingPerEntry = 8,
    };
    static uintptr_t AlignUp(uintptr_t value, size_t alignment) { return (value + alignment - 1) & ~uintptr_t(alignment - 1); }
    static size_t& EntryWord(const void* pointer) { return reinterpret_cast<size_t*>(const_cast<void*>(pointer))[-1]; }
    static char*& PreviousTop(const void* pointer) { return reinterpret_cast<char**>(const_cast<void*>(pointer))[-2]; }
    bool InBlock(const void* pointer) const
    {
        const char* address = static_cast<const char*>(pointer);
        return address >= m_Block && address < m_Block + m_BlockSize;
    }
    char* TopEnd() const { return m_Top != nullptr ? m_Top + GetEntrySize(m_Top) : m_Block; }
    void NoteOverflow(int64_t change);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top;
    uint64_t m_CurrentOverflow;
    uint64_t m_PeakOverflow;
    BaseAllocator* m_Overflow;
};
