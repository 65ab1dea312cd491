/*
 * Derives a job count from the agents and threads, then splits the agents into contiguous ranges
 * whose remainder falls to later jobs.
 */
#include "Runtime/AI/Internal/CrowdJobs.h"

#include <algorithm>

int CalculateCrowdJobCount(int activeAgentCount, int workerThreadCount)
{
    if (workerThreadCount < 1)
        return 1;
    const int byAgents = activeAgentCount / kCrowdAgentsPerJob;
    if (byAgents < 1)
        return 1;
    return std::min(byAgents, std::min(4 * (workerThreadCount + 1), kCrowdMaxJobs));
}

void GetCrowdJobRange(int agentCount, int jobCount, int job, int* first, int* count)
{
    int start = 0;
    int remaining = agentCount;
    // Replaying the earlier shares needs no shared state; job must stay below jobCount, or a
    // divisor reaches zero.
    for (int k = 0; k < job; ++k)
    {
        const int taken = remaining / (jobCount - k);
        start += taken;
        remaining -= taken;
    }
    *first = start;
    *count = remaining / (jobCount - job);
}
