/*
 * Hands out aligned heap blocks and records each in a set, so a test can make allocation fail at a
 * chosen point and check afterwards that every block came back.
 */
#pragma once

#include "Runtime/kinetra/RuntimeAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

// A heap allocator for tests that counts the blocks it has out and refuses every allocation
// after the first failAfter ones.
namespace kinetra_test
{
class CountingAllocator : public kinetra::RuntimeAllocator
{
public:
    explicit CountingAllocator(size_t failAfter = SIZE_MAX) : m_FailAfter(failAfter) {}
    ~CountingAllocator() override
    {
        for (void* block : m_Blocks)
            std::free(block);
    }
    void* Allocate(size_t size, size_t alignment) override
    {
        // Refused calls do not count as made: with failAfter 2 the third and later calls return
        // null.
        if (m_Made >= m_FailAfter)
            return nullptr;
        ++m_Made;
        // aligned_alloc wants a size that is a multiple of the alignment: 20 bytes at 16 become
        // 32.
        void* block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        m_Blocks.insert(block);
        return block;
    }
    void Deallocate(void* pointer) override
    {
        if (pointer == nullptr)
            return;
        EXPECT_EQ(1u, m_Blocks.erase(pointer)) << "a block freed that this allocator did not give";
        std::free(pointer);
    }
    size_t GetOutstanding() const   { return m_Blocks.size(); }
    size_t GetMade() const          { return m_Made; }

private:
    size_t          m_FailAfter;
    size_t          m_Made = 0;
    std::set<void*> m_Blocks;
};
}
