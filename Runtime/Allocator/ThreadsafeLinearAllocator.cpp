/*
 * Serves short-lived allocations by atomically bumping a byte count in the current block, and
 * sends what does not fit to the memory manager. Allocate reserves space without a lock; when the
 * bump runs past the end, SwitchBlock picks an emptied block, makes a new one or sets the current
 * index to -1. Deallocate lowers the live count of the block named in the header, and the last
 * free of a block can end that overflow state. Only changing the current block takes m_Lock, so
 * code that runs outside it relies on the atomics and on the order in which they are written.
 */
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SystemAllocation.h"

#include <cstring>
#include <new>

namespace
{
const size_t kHeaderSize = 16;
const uint32_t kLiveMarker = 0xCACEF00D;
const uint32_t kFreedMarker = 0xCDCDCDCD;
const char* const kFile = "Runtime/Allocator/ThreadsafeLinearAllocator";

uint32_t& InfoWord(const void* block) { return reinterpret_cast<uint32_t*>(const_cast<void*>(block))[-2]; }
uint32_t& MarkerWord(const void* block) { return reinterpret_cast<uint32_t*>(const_cast<void*>(block))[-1]; }
uint64_t& SizeWord(const void* block) { return reinterpret_cast<uint64_t*>(const_cast<void*>(block))[-2]; }
}

// maxBlocks must be from 1 to 256: entry 0 is used unconditionally, and the header keeps only 8
// bits for a block index. If the table or the first block cannot be had, the current index stays
// -1 and requests go to overflow.
ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name, MemoryManager& overflowManager)
    : BaseAllocator(name)
    , m_Blocks(static_cast<Block*>(SystemMalloc(sizeof(Block) * static_cast<size_t>(maxBlocks))))
    , m_CurrentBlock(-1)
    , m_NumBlocks(0)
    , m_OverflowCount(0)
    , m_BlockSize(blockSize)
    , m_MaxBlocks(maxBlocks)
    , m_Manager(overflowManager)
{
    if (m_Blocks == nullptr)
        return;
    // The table is raw memory, so each entry's atomic has to be constructed before use.
    for (int i = 0; i < maxBlocks; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}};
    m_Blocks[0].memory = static_cast<char*>(SystemMalloc(blockSize));
    if (m_Blocks[0].memory != nullptr)
    {
        m_NumBlocks = 1;
        m_CurrentBlock = 0;
    }
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Lock);
    if (m_Blocks == nullptr)
        return;
    // Only the first m_NumBlocks entries own memory. Allocations still live in them become invalid
    // here.
    for (int i = 0; i < m_NumBlocks; ++i)
        SystemFree(m_Blocks[i].memory, m_BlockSize);
    SystemFree(m_Blocks, sizeof(Block) * static_cast<size_t>(m_MaxBlocks));
}

void* ThreadsafeLinearAllocator::WriteHeader(char* raw, size_t size, size_t alignment, int blockIndex, bool overflow)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + kHeaderSize;
    // Rounds up to the alignment, which must be a power of two. With raw 0x1000, alignment 64 and
    // block index 2, start is 0x1010 and the block 0x1040; the offset of 64 gives the info word 64
    // << 9 | 2 << 1 = 32772.
    char* block = reinterpret_cast<char*>((start + alignment - 1) & ~uintptr_t(alignment - 1));
    SizeWord(block) = size;
    InfoWord(block) = (static_cast<uint32_t>(block - raw) << 9) | (static_cast<uint32_t>(blockIndex) << 1) | (overflow ? 1u : 0u);
    MarkerWord(block) = kLiveMarker;
    return block;
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    // Worst case for header and padding: 100 bytes at alignment 16 reserve 131, wherever the bump
    // happens to start.
    const size_t need = size + alignment + kHeaderSize - 1;
    if (need < m_BlockSize)
    {
        for (;;)
        {
            const int current = m_CurrentBlock.load();
            if (current < 0)
                break;
            Block& block = m_Blocks[current];
            // The add returns the previous state, so concurrent callers receive disjoint ranges
            // starting at their own old value. The live count rises in the same step, which keeps
            // the block from being reset before the header is written.
            const uint64_t old = UsedBytes(block.state.fetch_add(kOneLive + need));
            if (old + need <= m_BlockSize)
                return WriteHeader(block.memory + old, size, alignment, current, false);
            // Only the live count is undone. The used bytes stay past the end, so later bumps fail
            // too until the block is reset.
            block.state.fetch_sub(kOneLive);
            if (!SwitchBlock(current, need))
                break;
        }
    }
    return AllocateOverflow(size, alignment, need);
}

bool ThreadsafeLinearAllocator::ResetIfEmpty(int index)
{
    // A thread that read the block as current may bump it at any moment: only a state without
    // live allocations is replaced, and a bump after the reset lands in the emptied block.
    uint64_t state = m_Blocks[index].state.load();
    // A failed exchange reloads state, so the live count is tested again before each new try.
    while (LiveAllocations(state) == 0)
        if (m_Blocks[index].state.compare_exchange_weak(state, 0))
            return true;
    return false;
}

// True tells Allocate to read the current block again and retry; it does not promise that the
// retry will fit.
bool ThreadsafeLinearAllocator::SwitchBlock(int current, size_t need)
{
    Mutex::AutoLock lock(m_Lock);
    // Another thread changed the block, or emptied and reused this one since the bump failed.
    if (m_CurrentBlock.load() != current || UsedBytes(m_Blocks[current].state.load()) + need <= m_BlockSize)
        return true;
    for (int i = 0; i < m_NumBlocks; ++i)
    {
        if (i != current && ResetIfEmpty(i))
        {
            m_CurrentBlock = i;
            return true;
        }
    }
    if (m_NumBlocks < m_MaxBlocks)
    {
        char* memory = static_cast<char*>(SystemMalloc(m_BlockSize));
        if (memory != nullptr)
        {
            const int index = m_NumBlocks;
            // Memory and state are set before the count and the index are published, because
            // Contains and Allocate read those without the lock.
            m_Blocks[index].memory = memory;
            m_Blocks[index].state = 0;
            m_NumBlocks = index + 1;
            m_CurrentBlock = index;
            return true;
        }
    }
    // m_CurrentBlock changes only under m_Lock after construction, so this exchange succeeds and
    // the result is false.
    int expected = current;
    return !m_CurrentBlock.compare_exchange_strong(expected, -1);
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t size, size_t alignment, size_t need)
{
    // Counted before the request and taken back on failure. Contains asks the manager's allocator
    // only while this count is above zero.
    ++m_OverflowCount;
    char* raw = static_cast<char*>(m_Manager.Allocate(need, 16, kMemTempOverflow, kAllocateOptionNone, kFile, 133));
    if (raw == nullptr)
    {
        --m_OverflowCount;
        return nullptr;
    }
    return WriteHeader(raw, size, alignment, 0, true);
}

void ThreadsafeLinearAllocator::Deallocate(void* pointer)
{
    if (pointer == nullptr)
        return;
    // The header is written and read before the live count drops: once it reaches zero, another
    // thread may reset the block and overwrite these bytes.
    MarkerWord(pointer) = kFreedMarker;
    const uint32_t info = InfoWord(pointer);
    if ((info & 1) != 0)
    {
        m_Manager.Deallocate(static_cast<char*>(pointer) - (info >> 9), kMemTempOverflow);
        --m_OverflowCount;
        return;
    }
    const int index = static_cast<int>((info >> 1) & 0xFF);
    // A previous count of 1 means this was the last live allocation. The index is tested again
    // under the lock, since another thread may have left overflow state meanwhile.
    if (LiveAllocations(m_Blocks[index].state.fetch_sub(kOneLive)) == 1 && m_CurrentBlock.load() == -1)
    {
        // The last allocation of a block is gone: leave overflow state with it.
        Mutex::AutoLock lock(m_Lock);
        if (m_CurrentBlock.load() == -1 && ResetIfEmpty(index))
            m_CurrentBlock = index;
    }
}

void* ThreadsafeLinearAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    const size_t oldSize = GetRequestedPtrSize(pointer);
    // Shrinking in place leaves the stored size alone, so a later growth up to the old size also
    // stays in place.
    if (oldSize >= size && (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0)
        return pointer;
    return MoveAllocation(*this, pointer, oldSize, *this, size, alignment);
}

bool ThreadsafeLinearAllocator::Contains(const void* pointer) const
{
    const char* address = static_cast<const char*>(pointer);
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
        if (address >= m_Blocks[i].memory && address < m_Blocks[i].memory + m_BlockSize)
            return true;
    if (m_OverflowCount.load() <= 0)
        return false;
    // An overflow block lies 16 bytes into its heap block.
    const BaseAllocator* overflow = m_Manager.GetAllocator(kMemTempOverflow);
    return overflow != nullptr && (overflow->Contains(pointer) || overflow->Contains(address - kHeaderSize));
}

size_t ThreadsafeLinearAllocator::GetRequestedPtrSize(const void* pointer) const
{
    return static_cast<size_t>(SizeWord(pointer));
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    const int count = m_NumBlocks.load();
    for (int i = 0; i < count; ++i)
    {
        const uint64_t state = m_Blocks[i].state.load();
        if (LiveAllocations(state) > 0)
        {
            const uint64_t used = UsedBytes(state);
            // Failed bumps can push the used count past the end, hence the cap. Headers, padding
            // and freed neighbours count as well: two 100-byte requests at alignment 16 show as
            // 262 until both are freed.
            total += used < m_BlockSize ? size_t(used) : m_BlockSize;
        }
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return static_cast<size_t>(m_NumBlocks.load()) * m_BlockSize;
}
