#include "Runtime/kinetra/Skeleton.h"

#include <cstdio>

namespace kinetra
{
void RefuseSkeletonCounts(Skeleton& skeleton, uint32_t nodeCount, uint32_t idCount)
{
    char message[160];
    std::snprintf(message, sizeof(message), "Skeleton with %u nodes but %u identifiers: the data is corrupted and the skeleton is left empty",
                  nodeCount, idCount);
    ErrorString(message);
    skeleton.m_Count = 0;
    skeleton.m_Node.Set(nullptr);
    skeleton.m_ID.Set(nullptr);
}
}
