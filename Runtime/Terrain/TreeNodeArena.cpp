/*
 * Serves aligned pieces from the front of the last block and opens a new one when they don't fit.
 */
#include "Runtime/Terrain/TreeNodeArena.h"

#include "Runtime/Allocator/MemoryMacros.h"

namespace
{
size_t RoundUp(size_t value)
{
    // Adds 15 and clears the low four bits: 24 becomes 39, then 32.
    return (value + TreeNodeArena::kAlignment - 1) & ~size_t(TreeNodeArena::kAlignment - 1);
}
}

void* TreeNodeArena::Allocate(size_t size)
{
    // A zero size still takes 16 bytes, which keeps addresses distinct.
    size = RoundUp(size == 0 ? 1 : size);
    if (m_Blocks.empty() || m_Blocks.back().size - m_Blocks.back().used < size)
    {
        const size_t blockSize = size > kBlockSize ? size : size_t(kBlockSize);
        unsigned char* memory = static_cast<unsigned char*>(TOLVA_MALLOC_ALIGNED(kMemTerrain, blockSize, kAlignment));
        m_Blocks.push_back(Block{memory, blockSize, 0});
    }
    Block& block = m_Blocks.back();
    void* at = block.memory + block.used;
    block.used += size;
    return at;
}

void TreeNodeArena::Release()
{
    for (Block& block : m_Blocks)
        TOLVA_FREE(kMemTerrain, block.memory);
    m_Blocks.clear();
}
