#include "Runtime/NetworkLegacy/ViewIDAllocator.h"

#include <algorithm>

void ViewIDAllocator::Reset(uint32_t batchSize, uint32_t minimumAvailable, int serverPlayer, int ownPlayer)
{
    m_BatchSize = std::max(batchSize, 1u);
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_Available.clear();
    m_OutstandingRequests = 0;
}

uint32_t ViewIDAllocator::AllocateBatch(int player)
{
    m_BatchOwners.push_back(player);
    return uint32_t(m_BatchOwners.size() - 1);
}

void ViewIDAllocator::FeedBatchOnServer(uint32_t batch)
{
    if (batch == 0)
        m_Available.push_back(Range{1, m_BatchSize - 1});
    else
        m_Available.push_back(Range{batch * m_BatchSize, m_BatchSize});
}

void ViewIDAllocator::FeedBatchOnClient(uint32_t batch)
{
    m_ReceivedBatches.push_back(batch);
    m_Available.push_back(Range{batch * m_BatchSize, m_BatchSize});
}

NetworkViewID ViewIDAllocator::AllocateID()
{
    while (!m_Available.empty() && m_Available.front().count == 0)
        m_Available.erase(m_Available.begin());
    if (m_Available.empty())
        return NetworkViewID::GetUnassigned();
    Range& range = m_Available.front();
    const NetworkViewID id = NetworkViewID::Allocated(range.first);
    ++range.first;
    if (--range.count == 0)
        m_Available.erase(m_Available.begin());
    return id;
}

int ViewIDAllocator::NeededBatches() const
{
    uint64_t available = uint64_t(m_BatchSize) * uint64_t(std::max(m_OutstandingRequests, 0));
    for (const Range& range : m_Available)
        available += range.count;
    if (available >= m_MinimumAvailable)
        return 0;
    return int((m_MinimumAvailable - available - 1) / m_BatchSize + 1);
}

int ViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.m_Type == NetworkViewID::kSceneID)
        return m_ServerPlayer;
    const uint32_t batch = id.m_ID / m_BatchSize;
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) != m_ReceivedBatches.end() ? m_OwnPlayer
                                                                                                              : m_ServerPlayer;
}
