#pragma once

// Hands out allocated view IDs in batches: batch b covers the IDs b * size to (b + 1) * size - 1
// (batch 0 starts at 1). A server numbers the batches and records their owners; a client keeps
// the batches the server gave it.

#include "Runtime/NetworkLegacy/NetworkViewID.h"

#include <cstdint>
#include <vector>

class ViewIDAllocator
{
public:
    ViewIDAllocator()                           { Reset(50, 100, 0, -1); }

    void Reset(uint32_t batchSize, uint32_t minimumAvailable, int serverPlayer, int ownPlayer);
    uint32_t AllocateBatch(int player);         // the next batch number, owned by the player
    void FeedBatchOnServer(uint32_t batch);
    void FeedBatchOnClient(uint32_t batch);
    NetworkViewID AllocateID();                 // unassigned when no range is left
    int NeededBatches() const;                  // batches to ask for to keep the minimum available
    int FindOwner(const NetworkViewID& id) const;   // player index; -1 for a batch nobody owns

    uint32_t GetBatchSize() const               { return m_BatchSize; }
    void AddOutstandingRequests(int count)      { m_OutstandingRequests += count; }
    void ReceivedRequest()                      { if (m_OutstandingRequests > 0) --m_OutstandingRequests; }

private:
    struct Range
    {
        uint32_t first;
        uint32_t count;
    };

    std::vector<int> m_BatchOwners;
    std::vector<uint32_t> m_ReceivedBatches;
    std::vector<Range> m_Available;
    uint32_t m_BatchSize = 50;
    uint32_t m_MinimumAvailable = 100;
    int m_OutstandingRequests = 0;
    int m_OwnPlayer = -1;
    int m_ServerPlayer = 0;
};
