#pragma once

// Helpers for job-system tests: a queue with a chosen worker count, and recorders of what ran.

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sched.h>
#include <vector>

// Counts how often each index ran and whether the completion came after all of them.
struct ForEachRecord
{
    explicit ForEachRecord(unsigned count) : runs(count) {}

    static void Run(void* userData, unsigned index) { static_cast<ForEachRecord*>(userData)->runs[index]++; }
    static void Complete(void* userData)
    {
        ForEachRecord* record = static_cast<ForEachRecord*>(userData);
        bool allRan = true;
        for (const std::atomic<int>& run : record->runs)
            allRan = allRan && run.load() == 1;
        record->completedAfterAll = allRan;
        record->completions++;
    }
    bool RanEachOnce() const
    {
        for (const std::atomic<int>& run : runs)
            if (run.load() != 1)
                return false;
        return true;
    }

    std::vector<std::atomic<int>> runs;
    std::atomic<int> completions{0};
    std::atomic<bool> completedAfterAll{false};
};

// A queue of the parameter's worker count for the test's lifetime.
class JobQueueTest : public ::testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override { m_Queue.reset(new JobQueue(GetParam(), -1, JobQueue::kJobQueueStoredFlag, "Test Jobs", "Worker Thread")); }
    void TearDown() override { m_Queue.reset(); }
    JobQueue& Queue() { return *m_Queue; }

    std::unique_ptr<JobQueue> m_Queue;
};

// The main job queue with the parameter's worker count for the test's lifetime.
class JobSystemTest : public ::testing::TestWithParam<unsigned>
{
protected:
    void SetUp() override { CreateJobQueue("Tolva Job System", "Worker Thread", GetParam()); }
    void TearDown() override { DestroyJobSystem(); }
};

// Keeps the calling thread, and the workers of a queue it builds, on the first count processors
// of its affinity for the guard's life.
class OnProcessors
{
public:
    explicit OnProcessors(int count)
    {
        m_Saved = sched_getaffinity(0, sizeof(m_Original), &m_Original) == 0;
        if (!m_Saved || CPU_COUNT(&m_Original) < count)
            return;
        cpu_set_t some;
        CPU_ZERO(&some);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        {
            if (CPU_ISSET(cpu, &m_Original))
            {
                CPU_SET(cpu, &some);
                taken++;
            }
        }
        m_Pinned = sched_setaffinity(0, sizeof(some), &some) == 0;
    }
    ~OnProcessors()
    {
        if (m_Pinned)
            sched_setaffinity(0, sizeof(m_Original), &m_Original);
    }
    bool IsPinned() const { return m_Pinned; }

private:
    cpu_set_t m_Original;
    bool m_Saved = false;
    bool m_Pinned = false;
};
