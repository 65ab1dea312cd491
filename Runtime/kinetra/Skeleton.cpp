/*
 * Rejects corrupted skeletons after Skeleton::Transfer has read them: differing counts go straight
 * to refusal, equal counts to the index check, and either failure logs an error and drops the
 * nodes.
 */
#include "Runtime/kinetra/Skeleton.h"

#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

namespace kinetra
{
void RefuseSkeletonCounts(Skeleton& skeleton, uint32_t nodeCount, uint32_t idCount)
{
    char message[160];
    std::snprintf(message, sizeof(message), "Skeleton with %u nodes but %u identifiers: the data is corrupted and the skeleton is left empty",
                  nodeCount, idCount);
    ErrorString(message);
    EmptySkeletonNodes(skeleton);
}

void ValidateStoredSkeleton(Skeleton& skeleton)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const Node& node = skeleton.m_Node[i];
        // Node 2 may have parent -1, 0 or 1, but not 2 or above, so parent chains cannot form a
        // cycle.
        const bool parentValid = node.m_ParentId == -1 || (node.m_ParentId >= 0 && uint32_t(node.m_ParentId) < i);
        const bool axesValid = node.m_AxesId == -1 || (node.m_AxesId >= 0 && uint32_t(node.m_AxesId) < skeleton.m_AxesCount);
        if (parentValid && axesValid)
            continue;
        // Formatted before the emptying, which zeroes the count printed here.
        char message[192];
        std::snprintf(message, sizeof(message), "Skeleton node %u has parent %d and axes %d of %u nodes and %u axes: the data is corrupted and the skeleton is left empty",
                      i, node.m_ParentId, node.m_AxesId, skeleton.m_Count, skeleton.m_AxesCount);
        ErrorString(message);
        EmptySkeletonNodes(skeleton);
        return;
    }
}
}
