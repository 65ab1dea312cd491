#pragma once

// The links of one playable: its input slots (a weight and the playable feeding it) and its
// output slots (the playable, or the player, it feeds), kept in pooled records. A record of
// bucket b starts with room for 4 << b slots in each array; the pool hands out and takes back
// records from any thread and allocates only when a bucket's free list ran dry.

#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class Playable;
class AtomicStack;

// The link value that marks an output bound to a player: no playable, and a free slot for
// connections.
Playable* const kPlayerSentinel = reinterpret_cast<Playable*>(static_cast<uintptr_t>(2));

inline bool IsPlayableLink(const Playable* link)
{
    return link != nullptr && link != kPlayerSentinel;
}

struct PlayableSlot
{
    float       weight;
    Playable*   playable;   // null for an empty slot; kPlayerSentinel in an output bound to a player
};

// The free-list link is the node's own first word while the record lies in the pool.
struct PlayableConnections : AtomicNode
{
    explicit PlayableConnections(int bucketIndex);

    dynamic_array<PlayableSlot> inputs;
    dynamic_array<PlayableSlot> outputs;
    int         bucket;
};

class PlayableConnectionPool
{
public:
    enum { kBucketCount = 5 };

    PlayableConnectionPool();
    ~PlayableConnectionPool();                      // frees the pooled records, not those in use
    PlayableConnectionPool(const PlayableConnectionPool&) = delete;
    PlayableConnectionPool& operator=(const PlayableConnectionPool&) = delete;

    // A record of the bucket with both arrays empty; allocates when its free list is empty.
    PlayableConnections* Take(int bucket);
    void                 Give(PlayableConnections* record);
    // Room for more slots: the next bucket's record with the same slots (the old one goes back),
    // or, at the last bucket, the same record with both capacities doubled.
    PlayableConnections* Grow(PlayableConnections* record);
    // Once a frame, outside the traversals: each bucket that had to allocate and has no free
    // record gets as many new records as it has allocated so far.
    void                 Refill();

    int AllocatedCount(int bucket) const            { return m_Allocated[bucket].load(); }
    int InUseCount(int bucket) const                { return m_InUse[bucket].load(); }
    bool NeedsRefill() const                        { return m_RefillNeeded.load() != 0; }

private:
    PlayableConnections* Allocate(int bucket);

    float               m_GrowthFactor = 1.0f;
    std::atomic<int>    m_RefillNeeded{ 0 };
    std::atomic<int>    m_Allocated[kBucketCount];
    std::atomic<int>    m_InUse[kBucketCount];
    AtomicStack*        m_FreeLists[kBucketCount];
};
