/*
 * Keeps a process-wide list of pixel blocks with their sizes, so that a block given back can serve
 * a later request of exactly the same size. One mutex guards the list and gKeptBytes, which change
 * together under it. SubstancePixelBlock owns a single block and ends that ownership by handing it
 * to the list or by freeing it.
 */
#include "Runtime/Graphics/Substance/SubstancePixelBlocks.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Mutex.h"

#include <utility>
#include <vector>

namespace
{
Mutex gBlocksMutex;
std::vector<std::pair<size_t, void*>> gBlocks;     // size, block
size_t gKeptBytes = 0;
}

void* TakeSubstancePixelBlock(size_t size)
{
    Mutex::AutoLock lock(gBlocksMutex);
    for (auto block = gBlocks.begin(); block != gBlocks.end(); ++block)
    {
        if (block->first != size)
            continue;
        void* taken = block->second;
        gKeptBytes -= size;
        gBlocks.erase(block);
        return taken;
    }
    return nullptr;
}

bool KeepSubstancePixelBlock(void* block, size_t size)
{
    Mutex::AutoLock lock(gBlocksMutex);
    if (block == nullptr || size == 0 || gKeptBytes + size > kMaxKeptSubstancePixelBytes)
        return false;
    gBlocks.emplace_back(size, block);
    gKeptBytes += size;
    return true;
}

void FreeSubstancePixelBlocks(void (*release)(void*))
{
    std::vector<std::pair<size_t, void*>> blocks;
    {
        Mutex::AutoLock lock(gBlocksMutex);
        blocks.swap(gBlocks);
        gKeptBytes = 0;
    }
    // The list was swapped out under the lock, so release runs without holding it.
    for (const auto& block : blocks)
        release(block.second);
}

size_t GetKeptSubstancePixelBytes()
{
    Mutex::AutoLock lock(gBlocksMutex);
    return gKeptBytes;
}

SubstancePixelBlock& SubstancePixelBlock::operator=(SubstancePixelBlock&& other) noexcept
{
    if (this != &other)
    {
        Free();
        m_Data = other.m_Data;
        m_Size = other.m_Size;
        other.Forget();
    }
    return *this;
}

void SubstancePixelBlock::GiveBack()
{
    // A kept block now belongs to the list, so the pointer is forgotten before Free, which would
    // otherwise free it.
    if (m_Data != nullptr && KeepSubstancePixelBlock(m_Data, m_Size))
        Forget();
    Free();
}

void SubstancePixelBlock::Free()
{
    if (m_Data != nullptr)
        TOLVA_FREE(kMemSubstance, m_Data);
    Forget();
}
