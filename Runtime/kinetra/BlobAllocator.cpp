/*
 * Hands out memory by moving a cursor through the current block and links a new block when the
 * request does not fit. The current block only moves forward, so space left in an earlier one
 * stays unused until Release frees the chain.
 */
#include "Runtime/kinetra/BlobAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

namespace kinetra
{
namespace
{
uint8_t* AlignUp(uint8_t* pointer, size_t alignment)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    // The mask yields the bytes up to the next multiple and needs a power of two: address 0x1009
    // at alignment 16 moves by 7.
    return pointer + ((0 - address) & (alignment - 1));
}
}

BlobAllocator::BlobAllocator(MemLabelId label, size_t defaultBlockSize)
    : m_Label(label), m_DefaultBlockSize(defaultBlockSize == 0 ? kDefaultBlockSize : defaultBlockSize),
      m_First(nullptr), m_Current(nullptr), m_Cursor(nullptr)
{
}

bool BlobAllocator::AppendBlock(size_t usable)
{
    const size_t overhead = sizeof(Block) + kMaxAlignment - 1;
    if (usable > SIZE_MAX - overhead)
        return false;
    void* memory = TOLVA_MALLOC_ALIGNED(m_Label, usable + overhead, kMaxAlignment);
    if (memory == nullptr)
        return false;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->first = AlignUp(reinterpret_cast<uint8_t*>(block + 1), kMaxAlignment);
    block->size = usable;
    if (m_Current != nullptr)
    {
        // A reserved block goes right after the current one; blocks already linked after it
        // (made by earlier reservations) stay in the chain.
        block->next = m_Current->next;
        m_Current->next = block;
    }
    else
        m_First = block;
    m_Current = block;
    m_Cursor = block->first;
    return true;
}

bool BlobAllocator::Reserve(size_t size)
{
    return size == 0 || AppendBlock(size);
}

void* BlobAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0 || alignment > kMaxAlignment || (alignment & (alignment - 1)) != 0)
    {
        ErrorString("Blob allocation with an alignment that is not a power of two up to 16");
        return nullptr;
    }
    // Keeps the padded sum below from wrapping.
    if (size > SIZE_MAX / 2)
        return nullptr;
    // Room for the worst padding, so a new block of this size is certain to hold the request.
    const size_t needed = size + alignment - 1;
    const size_t blockSize = needed > m_DefaultBlockSize ? needed : m_DefaultBlockSize;
    if (m_Current == nullptr && !AppendBlock(blockSize))
        return nullptr;
    uint8_t* result = AlignUp(m_Cursor, alignment);
    const uint8_t* end = m_Current->first + m_Current->size;
    // The first test must come first: aligning can push result past end, and the negative
    // difference would turn into a huge size_t.
    if (result > end || size > size_t(end - result))
    {
        if (!AppendBlock(blockSize))
            return nullptr;
        result = AlignUp(m_Cursor, alignment);
    }
    // The cursor moves only on success. A size of 0 returns a non-null address that the next
    // allocation may return too.
    m_Cursor = result + size;
    return result;
}

void BlobAllocator::Release()
{
    for (Block* block = m_First; block != nullptr;)
    {
        // The link lies inside the block, so it is read before the block is freed.
        Block* next = block->next;
        TOLVA_FREE(m_Label, block);
        block = next;
    }
    m_First = m_Current = nullptr;
    m_Cursor = nullptr;
}

size_t BlobAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_First; block != nullptr; block = block->next)
        ++count;
    return count;
}
}
