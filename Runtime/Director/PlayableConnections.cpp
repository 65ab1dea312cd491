/*
 * Recycles slot records through one lock-free stack per bucket, so that connecting playables
 * seldom allocates. Take pops a record, or allocates one and raises the refill flag; Give pushes
 * it back; Refill later tops up the buckets that ran dry. The atomic counters track records made
 * and records in use.
 */
#include "Runtime/Director/PlayableConnections.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/AtomicStack.h"

#include <cmath>

PlayableConnections::PlayableConnections(int bucketIndex)
    : AtomicNode()
    , inputs(kMemDirector)
    , outputs(kMemDirector)
    , bucket(bucketIndex)
{
    // Buckets 0 to 4 reserve 4, 8, 16, 32 and 64 slots in each array.
    inputs.reserve(size_t(4) << bucketIndex);
    outputs.reserve(size_t(4) << bucketIndex);
}

PlayableConnectionPool::PlayableConnectionPool()
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        m_Allocated[bucket].store(0);
        m_InUse[bucket].store(0);
        m_FreeLists[bucket] = CreateAtomicStack();
    }
}

PlayableConnectionPool::~PlayableConnectionPool()
{
    for (AtomicStack* freeList : m_FreeLists)
    {
        for (AtomicNode* node = freeList->PopAll(); node != nullptr;)
        {
            // The link lives inside the node, so it is read before the node is deleted.
            AtomicNode* next = node->m_Next;
            TOLVA_DELETE(static_cast<PlayableConnections*>(node), kMemDirector);
            node = next;
        }
        DestroyAtomicStack(freeList);
    }
}

PlayableConnections* PlayableConnectionPool::Allocate(int bucket)
{
    m_Allocated[bucket].fetch_add(1);
    return TOLVA_NEW(PlayableConnections, kMemDirector)(bucket);
}

PlayableConnections* PlayableConnectionPool::Take(int bucket)
{
    PlayableConnections* record = static_cast<PlayableConnections*>(m_FreeLists[bucket]->Pop());
    if (record == nullptr)
    {
        record = Allocate(bucket);
        m_RefillNeeded.exchange(1);
    }
    m_InUse[bucket].fetch_add(1);
    // A reused record still holds the slots of its last owner.
    record->inputs.clear();
    record->outputs.clear();
    return record;
}

void PlayableConnectionPool::Give(PlayableConnections* record)
{
    if (record == nullptr)
        return;
    m_InUse[record->bucket].fetch_sub(1);
    m_FreeLists[record->bucket]->Push(record);
}

PlayableConnections* PlayableConnectionPool::Grow(PlayableConnections* record)
{
    // The last bucket has no larger one to move to: 64 slots become 128 in place.
    if (record->bucket >= kBucketCount - 1)
    {
        record->inputs.reserve(record->inputs.capacity() * 2);
        record->outputs.reserve(record->outputs.capacity() * 2);
        return record;
    }
    PlayableConnections* grown = Take(record->bucket + 1);
    grown->inputs.assign(record->inputs.begin(), record->inputs.end());
    grown->outputs.assign(record->outputs.begin(), record->outputs.end());
    // Given back only after the copy, since another thread could take the record and clear it. The
    // caller must go on with the returned record.
    Give(record);
    return grown;
}

void PlayableConnectionPool::Refill()
{
    if (m_RefillNeeded.load() == 0)
        return;
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
    {
        const int allocated = m_Allocated[bucket].load();
        if (allocated <= 0 || !m_FreeLists[bucket]->IsEmpty())
            continue;
        // Counted before the loop because Allocate raises the total: with a factor of 1, 3
        // allocated records gain 3 more and the total becomes 6.
        const int count = static_cast<int>(std::floor(allocated * m_GrowthFactor));
        for (int i = 0; i < count; ++i)
            m_FreeLists[bucket]->Push(Allocate(bucket));
    }
    m_RefillNeeded.exchange(0);
}
