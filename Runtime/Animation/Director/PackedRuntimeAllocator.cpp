/*
 * Cuts pieces from a linked list of heap blocks and records each live piece, so that a pointer
 * alone is enough to give it back. A request is met first from ranges given back, then from the
 * unused end of the front block, then from a new block. A piece given back either lowers the front
 * block's used end or joins the free ranges, which are sorted and merged only at the next request.
 * When the last live piece goes, every block but the largest is freed.
 */
#include "Runtime/Animation/Director/PackedRuntimeAllocator.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Prefetch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
// Blocks grow up to the largest size; a piece above the large size gets a block of its own.
const size_t kLargestBlockBytes = 8192;
const size_t kLargePieceBytes = 4096;
const size_t kBlockAlignment = 16;
// A block starts a cache line: its header (the list's link, the used size) then lies in the line
// of its first pieces, which a walk over them reads anyway.
const size_t kBlockStartAlignment = 64;
} // namespace

struct PackedRuntimeAllocator::Block
{
    Block*  next;
    size_t  capacity;
    // Bytes from Data() to the end of the last piece cut; padding and free ranges below that point
    // still count.
    size_t  used;

    unsigned char*  Data()                          { return reinterpret_cast<unsigned char*>(this) + HeaderBytes(); }
    const unsigned char* Data() const               { return reinterpret_cast<const unsigned char*>(this) + HeaderBytes(); }
    // Rounding to 16 keeps Data() aligned to 16, as the block itself starts on 64: a 24-byte
    // header takes 32 bytes.
    static size_t   HeaderBytes()                   { return (sizeof(Block) + kBlockAlignment - 1) & ~(kBlockAlignment - 1); }
    bool            Holds(const void* pointer) const
    {
        const unsigned char* p = static_cast<const unsigned char*>(pointer);
        return p >= Data() && p < Data() + capacity;
    }
    // The offset of a piece of size bytes aligned as asked, or SIZE_MAX when it does not fit.
    size_t          Fit(size_t size, size_t alignment) const
    {
        const uintptr_t start = reinterpret_cast<uintptr_t>(Data());
        // The address is aligned, not the offset, so alignments above 16 hold too: with start
        // 0x1020, used 20 and alignment 64, aligned is 0x1040 and the offset 32.
        const uintptr_t aligned = (start + used + alignment - 1) & ~uintptr_t(alignment - 1);
        const size_t offset = size_t(aligned - start);
        return offset <= capacity && size <= capacity - offset ? offset : SIZE_MAX;
    }
};

PackedRuntimeAllocator::PackedRuntimeAllocator(MemLabelId label, size_t firstBlockBytes, size_t expectedPieces)
    : m_Label(label), m_NextBlockBytes(firstBlockBytes), m_ExpectedPieces(expectedPieces)
{
}

// Blocks go whole, whether or not their pieces were given back, so pointers still held dangle
// afterwards.
PackedRuntimeAllocator::~PackedRuntimeAllocator()
{
    for (Block* block = m_Blocks; block != nullptr;)
    {
        Block* next = block->next;
        TOLVA_FREE(m_Label, block);
        block = next;
    }
}

void* PackedRuntimeAllocator::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    // The masks here and in Fit need a power of two, and the limits keep size + alignment from
    // wrapping.
    if ((alignment & (alignment - 1)) != 0 || size > SIZE_MAX / 4 || alignment > SIZE_MAX / 4)
        return nullptr;
    // One byte at least, so that no two live pieces share an address, by which Deallocate finds
    // them.
    if (size == 0)
        size = 1;
    if (void* reused = TakeGivenBack(size, alignment))
        return reused;
    // Only the front block is tried; the unused ends of the blocks behind it stay idle.
    const size_t offset = m_Blocks != nullptr ? m_Blocks->Fit(size, alignment) : SIZE_MAX;
    if (offset != SIZE_MAX)
        return Take(*m_Blocks, offset, size);
    // A large piece gets a block of its own behind the one being filled, which stays in front.
    const bool own = size + alignment > kLargePieceBytes;
    // Adding the alignment leaves room for the worst padding, so the last Fit below cannot fail. A
    // 4090-byte piece aligned to 16 counts as 4106, over 4096, and gets its own block.
    const size_t standard = m_NextBlockBytes > size + alignment ? m_NextBlockBytes : size + alignment;
    Block* block = NewBlock(own ? size + alignment : standard);
    if (block == nullptr)
        return nullptr;
    if (own && m_Blocks != nullptr)
    {
        block->next = m_Blocks->next;
        m_Blocks->next = block;
    }
    else
    {
        block->next = m_Blocks;
        m_Blocks = block;
        // Only ordinary blocks double the next size: from 1024 it goes to 2048, 4096 and 8192,
        // then stays.
        if (!own && m_NextBlockBytes < kLargestBlockBytes)
            m_NextBlockBytes *= 2;
    }
    return Take(*block, block->Fit(size, alignment), size);
}

PackedRuntimeAllocator::Block* PackedRuntimeAllocator::NewBlock(size_t capacity)
{
    void* memory = malloc_internal(Block::HeaderBytes() + capacity, kBlockStartAlignment, m_Label,
                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->capacity = capacity;
    block->used = 0;
    return block;
}

void* PackedRuntimeAllocator::Take(Block& block, size_t offset, size_t size)
{
    block.used = offset + size;
    if (m_Pieces.capacity() < m_ExpectedPieces)
        m_Pieces.reserve(m_ExpectedPieces);
    const Range piece{ block.Data() + offset, size };
    m_Pieces.push_back(piece);
    return piece.start;
}

void* PackedRuntimeAllocator::TakeGivenBack(size_t size, size_t alignment)
{
    if (!m_GivenBackJoined)
        JoinGivenBack();
    size_t best = SIZE_MAX, bestPadding = 0;
    for (size_t i = 0; i < m_GivenBack.size(); ++i)
    {
        const Range& range = m_GivenBack[i];
        const uintptr_t start = reinterpret_cast<uintptr_t>(range.start);
        const size_t padding = size_t(((start + alignment - 1) & ~uintptr_t(alignment - 1)) - start);
        // Best fit: the smallest range that holds padding and size wins, which leaves larger
        // ranges whole for larger pieces.
        if (padding <= range.bytes && size <= range.bytes - padding && (best == SIZE_MAX || range.bytes < m_GivenBack[best].bytes))
        {
            best = i;
            bestPadding = padding;
        }
    }
    if (best == SIZE_MAX)
        return nullptr;
    const Range range = m_GivenBack[best];
    unsigned char* piece = range.start + bestPadding;
    const size_t rest = range.bytes - bestPadding - size;
    m_GivenBack.erase(m_GivenBack.begin() + std::ptrdiff_t(best));
    // What is left on either side becomes a range of its own: 64 bytes at 0x1008, asked for 32
    // aligned to 16, leave 8 before and 24 after. The live piece parts them, so the list still
    // counts as joined.
    if (bestPadding != 0)
        m_GivenBack.push_back(Range{ range.start, bestPadding });
    if (rest != 0)
        m_GivenBack.push_back(Range{ piece + size, rest });
    m_Pieces.push_back(Range{ piece, size });
    return piece;
}

void PackedRuntimeAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    // From the latest piece back: an owner mostly gives back what it made last first.
    for (size_t i = m_Pieces.size(); i-- > 0;)
        if (m_Pieces[i].start == pointer)
        {
            const Range piece = m_Pieces[i];
            // The last record fills the gap, which saves shifting but lets the records drift from
            // the order of making.
            m_Pieces[i] = m_Pieces.back();
            m_Pieces.pop_back();
            if (m_Pieces.empty())
                Rewind();
            else if (!TakeBackIntoBlockEnd(piece))
            {
                // Room for every live piece at the first: a teardown gives each back without the
                // list growing again.
                if (m_GivenBack.capacity() == 0)
                    m_GivenBack.reserve(m_Pieces.size() + 1);
                m_GivenBack.push_back(piece);
                m_GivenBackJoined = false;
            }
            return;
        }
}

// Undoes the latest cut by lowering used. Callers hold a range cut from some block, so m_Blocks is
// not null here.
bool PackedRuntimeAllocator::TakeBackIntoBlockEnd(Range range)
{
    if (range.start + range.bytes != m_Blocks->Data() + m_Blocks->used || !m_Blocks->Holds(range.start))
        return false;
    m_Blocks->used = size_t(range.start - m_Blocks->Data());
    return true;
}

void PackedRuntimeAllocator::JoinGivenBack()
{
    std::sort(m_GivenBack.begin(), m_GivenBack.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    size_t joined = 0;
    for (size_t i = 0; i < m_GivenBack.size(); ++i)
    {
        const Range& range = m_GivenBack[i];
        // Sorted ranges that touch become one: [0,16), [16,48) and [64,80) become [0,48) and
        // [64,80). Ranges of different blocks cannot touch, as a header lies between them.
        if (joined != 0 && m_GivenBack[joined - 1].start + m_GivenBack[joined - 1].bytes == range.start)
            m_GivenBack[joined - 1].bytes += range.bytes;
        else
            m_GivenBack[joined++] = range;
    }
    m_GivenBack.resize(joined);
    // The one joined range that ends where the block being filled is used up to goes back to it.
    for (size_t i = 0; i < m_GivenBack.size(); ++i)
        if (TakeBackIntoBlockEnd(m_GivenBack[i]))
        {
            m_GivenBack.erase(m_GivenBack.begin() + std::ptrdiff_t(i));
            break;
        }
    m_GivenBackJoined = true;
}

size_t PackedRuntimeAllocator::GetBlockCount() const
{
    size_t count = 0;
    for (const Block* block = m_Blocks; block != nullptr; block = block->next)
        ++count;
    return count;
}

// Nothing is live: the largest block stays for the next pieces, the others go.
void PackedRuntimeAllocator::Rewind()
{
    // A piece was just given back, so there is at least one block. Of equal capacities the one
    // nearest the front stays.
    Block* kept = m_Blocks;
    for (Block* block = m_Blocks; block != nullptr; block = block->next)
        if (block->capacity > kept->capacity)
            kept = block;
    for (Block* block = m_Blocks; block != nullptr;)
    {
        Block* next = block->next;
        if (block != kept)
            TOLVA_FREE(m_Label, block);
        block = next;
    }
    kept->next = nullptr;
    kept->used = 0;
    m_Blocks = kept;
    // These ranges point into freed blocks or into space that counts as unused again, so keeping
    // them would hand out memory twice.
    m_GivenBack.clear();
    m_GivenBackJoined = true;
}

void PackedRuntimeAllocator::Prefetch(size_t bytes) const
{
    // The budget is spent from the front block backwards: of 1500 bytes, with 1000 used in front,
    // 500 go to the next block.
    for (const Block* block = m_Blocks; block != nullptr && bytes != 0; block = block->next)
    {
        const size_t used = block->used < bytes ? block->used : bytes;
        PrefetchRange(block->Data(), used);
        bytes -= used;
    }
}

bool PackedRuntimeAllocator::GetSingleBlockUse(const void*& data, size_t& bytes) const
{
    // With no block or several, the outputs are left untouched; just after a rewind the result is
    // true with zero bytes.
    if (m_Blocks == nullptr || m_Blocks->next != nullptr)
        return false;
    data = m_Blocks->Data();
    bytes = m_Blocks->used;
    return true;
}
