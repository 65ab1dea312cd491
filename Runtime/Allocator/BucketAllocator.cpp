#include "Runtime/Allocator/BucketAllocator.h"

#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SystemAllocation.h"

#include <cstring>
#include <new>

struct BucketAllocator::Bucket
{
    AtomicStack freeList;
    std::atomic<int> usedCount;
    std::atomic<int> growCount;
    std::atomic<int> peakUsedCount;
    std::atomic<uint32_t> canGrow;
    size_t bucketSize;
    size_t stride;
    Mutex growLock;
};

namespace
{
const char* const kFile = "Runtime/Allocator/BucketAllocator";

uintptr_t AlignUp(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
}

BucketAllocator::BucketAllocator(const char* name, size_t granularity, int bucketCount, size_t largeBlockSize, int maxLargeBlocks,
                                 MemoryManager& manager)
    : BaseAllocator(name)
    , m_Granularity(granularity)
    , m_GranularityShift(__builtin_ctzll(granularity))
    , m_MaxBucketSize(granularity * static_cast<size_t>(bucketCount))
    , m_LargeBlockSize(largeBlockSize)
    , m_LargeBlocks(nullptr)
    , m_NumLargeBlocks(0)
    , m_CarvePosition(0)
    , m_MaxLargeBlocks(maxLargeBlocks)
    , m_Buckets(SetCurrentMemoryOwner(kMemDynamicArray))
    , m_Manager(manager)
{
    for (int i = 0; i < bucketCount; ++i)
    {
        void* memory = m_Manager.Allocate(sizeof(Bucket), 16, kMemDefault, kAllocateOptionNone, kFile, 33);
        if (memory == nullptr)
            continue;
        Bucket* bucket = new (memory) Bucket();
        bucket->usedCount = 0;
        bucket->growCount = 0;
        bucket->peakUsedCount = 0;
        bucket->canGrow = 1;
        bucket->bucketSize = granularity * static_cast<size_t>(i + 1);
        bucket->stride = bucket->bucketSize + AllocationHeader::kSize;
        m_Buckets.push_back(bucket);
    }
    m_LargeBlocks = static_cast<LargeBlock*>(
        m_Manager.Allocate(sizeof(LargeBlock) * static_cast<size_t>(maxLargeBlocks), 16, kMemDefault, kAllocateOptionNone, kFile, 37));
    if (m_Buckets.size() != static_cast<size_t>(bucketCount) || m_LargeBlocks == nullptr || !AddLargeBlock())
    {
        // Without memory every bucket stays empty; requests go to the heaps.
        for (Bucket* bucket : m_Buckets)
            bucket->canGrow = 0;
    }
}

BucketAllocator::~BucketAllocator()
{
    for (Bucket* bucket : m_Buckets)
    {
        bucket->~Bucket();
        m_Manager.Deallocate(bucket, kMemDefault);
    }
    for (int i = 0; i < m_NumLargeBlocks.load(); ++i)
        SystemFree(m_LargeBlocks[i].start, m_LargeBlockSize);
    m_Manager.Deallocate(m_LargeBlocks, kMemDefault);
}

bool BucketAllocator::AddLargeBlock()
{
    const int index = m_NumLargeBlocks.load();
    if (index >= m_MaxLargeBlocks)
        return false;
    char* start = static_cast<char*>(SystemMalloc(m_LargeBlockSize));
    if (start == nullptr)
        return false;
    m_LargeBlocks[index] = {start, start + m_LargeBlockSize, reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(start), kSubBlockSize))};
    m_TotalReservedBytes.Add(m_LargeBlockSize);
    m_CarvePosition.store(static_cast<uint64_t>(index));
    m_NumLargeBlocks.store(index + 1);
    return true;
}

bool BucketAllocator::GrowBucket(Bucket& bucket)
{
    const uint64_t position = m_CarvePosition.fetch_add(kSubBlockSize);
    const int index = static_cast<int>(position & 0xFF);
    const size_t offset = static_cast<size_t>(position & ~uint64_t(0xFF));
    if (index < m_NumLargeBlocks.load())
    {
        const LargeBlock& large = m_LargeBlocks[index];
        char* subBlock = large.firstSubBlock + offset;
        if (subBlock + kSubBlockSize <= large.end)
        {
            bucket.growCount.fetch_add(1);
            *reinterpret_cast<size_t*>(subBlock) = bucket.bucketSize;
            char* first = subBlock + kSubBlockHeader;
            char* last = first;
            while (last + 2 * bucket.stride <= subBlock + kSubBlockSize)
            {
                reinterpret_cast<AtomicNode*>(last)->m_Next = reinterpret_cast<AtomicNode*>(last + bucket.stride);
                last += bucket.stride;
            }
            bucket.freeList.PushAll(reinterpret_cast<AtomicNode*>(first), reinterpret_cast<AtomicNode*>(last));
            return true;
        }
    }

    Mutex::AutoLock lock(m_LargeBlockLock);
    if (static_cast<int>(m_CarvePosition.load() & 0xFF) == index && !AddLargeBlock())
    {
        uint32_t expected = 1;
        bucket.canGrow.compare_exchange_strong(expected, 0);
        return false;
    }
    return true;
}

void* BucketAllocator::Allocate(size_t size, size_t alignment)
{
    if (size > m_MaxBucketSize || alignment > 16)
        return nullptr;
    Bucket& bucket = *m_Buckets[GetBucketIndex(size)];
    AtomicNode* element;
    while ((element = bucket.freeList.Pop()) == nullptr)
    {
        if (bucket.canGrow.load() == 0)
            return nullptr;
        const int growCount = bucket.growCount.load();
        Mutex::AutoLock lock(bucket.growLock);
        if (bucket.growCount.load() == growCount && !GrowBucket(bucket))
            return nullptr;
    }
    const int used = bucket.usedCount.fetch_add(1) + 1;
    int peak = bucket.peakUsedCount.load();
    while (used > peak && !bucket.peakUsedCount.compare_exchange_weak(peak, used))
    {
    }
    return AllocationHeader::Init(element, size, 16);
}

BucketAllocator::Bucket& BucketAllocator::BucketOf(const void* pointer) const
{
    const uintptr_t subBlock = reinterpret_cast<uintptr_t>(pointer) & ~uintptr_t(kSubBlockSize - 1);
    const size_t bucketSize = *reinterpret_cast<const size_t*>(subBlock);
    return *m_Buckets[GetBucketIndex(bucketSize)];
}

void BucketAllocator::Deallocate(void* pointer)
{
    Bucket& bucket = BucketOf(pointer);
    bucket.freeList.Push(static_cast<AtomicNode*>(AllocationHeader::GetRawStart(pointer)));
    bucket.usedCount.fetch_sub(1);
}

bool BucketAllocator::TryDeallocate(void* pointer)
{
    if (!Contains(pointer))
        return false;
    Deallocate(pointer);
    return true;
}

bool BucketAllocator::Contains(const void* pointer) const
{
    const char* address = static_cast<const char*>(pointer);
    const int count = m_NumLargeBlocks.load();
    for (int i = 0; i < count; ++i)
        if (address >= m_LargeBlocks[i].start && address < m_LargeBlocks[i].end)
            return true;
    return false;
}

size_t BucketAllocator::GetPtrSize(const void* pointer) const
{
    return BucketOf(pointer).bucketSize;
}

void* BucketAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (size == 0)
    {
        Deallocate(pointer);
        return nullptr;
    }
    const size_t bucketSize = GetPtrSize(pointer);
    if (bucketSize >= size && alignment <= 16)
        return AllocationHeader::Init(AllocationHeader::GetRawStart(pointer), size, 16);
    void* block = Allocate(size, alignment);
    if (block == nullptr)
        return nullptr;
    std::memcpy(block, pointer, bucketSize);
    Deallocate(pointer);
    return block;
}

size_t BucketAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    for (const Bucket* bucket : m_Buckets)
        total += static_cast<size_t>(bucket->usedCount.load()) * bucket->bucketSize;
    return total;
}

size_t BucketAllocator::GetPeakAllocatedMemorySize() const
{
    size_t total = 0;
    for (const Bucket* bucket : m_Buckets)
        total += static_cast<size_t>(bucket->peakUsedCount.load()) * bucket->bucketSize;
    return total;
}

size_t BucketAllocator::GetNumberOfAllocations() const
{
    size_t total = 0;
    for (const Bucket* bucket : m_Buckets)
        total += static_cast<size_t>(bucket->usedCount.load());
    return total;
}

size_t BucketAllocator::GetReservedMemorySize() const
{
    return static_cast<size_t>(m_NumLargeBlocks.load()) * m_LargeBlockSize;
}

ProfilerAllocationHeader* BucketAllocator::GetProfilerHeader(const void* pointer) const
{
    return AllocationHeader::GetProfilerHeader(pointer);
}

size_t BucketAllocator::GetRequestedPtrSize(const void* pointer) const
{
    return AllocationHeader::GetRequestedSize(pointer);
}

void* BucketAllocator::ReallocateOrMove(void* pointer, size_t size, size_t alignment, BaseAllocator& destination)
{
    if (size <= GetMaxBucketSize() && alignment <= 16)
    {
        if (void* block = Reallocate(pointer, size, alignment))
            return block;
    }
    return MoveAllocation(*this, pointer, GetPtrSize(pointer), destination, size, alignment);
}
