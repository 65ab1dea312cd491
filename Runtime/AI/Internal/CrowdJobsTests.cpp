// The crowd's job split, worked by hand from its rule: n = agents / 50, J = 1 without workers or
// for n < 1, else min(n, 4 x (workers + 1), 16).

#include "Runtime/AI/Internal/CrowdJobs.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(CrowdJobsTest, JobsFollowTheAgentsAndTheThreads)
{
    struct Case { int agents, workers, jobs; } cases[] = {
        {49, 8, 1}, {100, 1, 2}, {100, 0, 1}, {0, 8, 1}, {50, 8, 1}, {149, 8, 2}, {1000, 8, 16}, {1000, 1, 8},
        {1000, 0, 1}, {10000, 64, 16}, {250, 2, 5}, {650, 2, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(c.jobs, CalculateCrowdJobCount(c.agents, c.workers)) << c.agents << " agents, " << c.workers << " workers";
}

// 10 agents in 3 jobs: floor(10 / 3) = 3, floor(7 / 2) = 3, floor(4 / 1) = 4.
TEST(CrowdJobsTest, RangesAreContiguousAndCoverEveryAgent)
{
    struct Case { int agents, jobs; std::vector<int> counts; } cases[] = {
        {10, 3, {3, 3, 4}}, {100, 2, {50, 50}}, {101, 2, {50, 51}}, {7, 1, {7}}, {3, 4, {0, 1, 1, 1}}};
    for (const Case& c : cases)
    {
        int next = 0;
        for (int job = 0; job < c.jobs; ++job)
        {
            int first = -1;
            int count = -1;
            GetCrowdJobRange(c.agents, c.jobs, job, &first, &count);
            EXPECT_EQ(next, first) << c.agents << " in " << c.jobs << ", job " << job;
            EXPECT_EQ(c.counts[size_t(job)], count) << c.agents << " in " << c.jobs << ", job " << job;
            next = first + count;
        }
        EXPECT_EQ(c.agents, next);
    }
}
}
