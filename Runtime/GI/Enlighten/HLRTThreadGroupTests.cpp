#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

namespace
{
// A task of `steps` steps; each step counts and notes the thread it ran on.
struct CountingTask
{
    std::atomic<int> left{0};
    std::atomic<int> done{0};
    ThreadId thread = 0;
};

bool CountStep(void* context, void*)
{
    CountingTask& task = *static_cast<CountingTask*>(context);
    task.thread = Thread::GetCurrentThreadID();
    ++task.done;
    return --task.left > 0;
}

struct RunRecord
{
    std::vector<CountingTask> tasks;
    std::vector<Enlighten::TaskEntry> entries;
    explicit RunRecord(int threads) : tasks(size_t(threads)), entries(size_t(threads))
    {
        for (int i = 0; i < threads; ++i)
        {
            tasks[size_t(i)].left = 3 + i;
            entries[size_t(i)].context = &tasks[size_t(i)];
        }
    }
};
}

// Every worker runs its own entry, on a worker of the group (not the caller), as many steps as
// the entry asks; a second run reuses the threads and returns only once all are done.
TEST(HLRTThreadGroup, EachWorkerRunsItsEntryTwiceOverTheSameThreads)
{
    for (int threads : {1, 4})
    {
        HLRTThreadGroup* group = HLRTThreadGroup::Create(threads);
        EXPECT_EQ(threads, group->GetNumThreads());
        group->Start();
        std::set<ThreadId> firstThreads;
        for (int run = 0; run < 2; ++run)
        {
            RunRecord record(threads);
            group->Run(&CountStep, record.entries.data());
            std::set<ThreadId> seen;
            for (int i = 0; i < threads; ++i)
            {
                EXPECT_EQ(3 + i, record.tasks[size_t(i)].done.load()) << "run " << run << " entry " << i;
                EXPECT_NE(Thread::GetCurrentThreadID(), record.tasks[size_t(i)].thread);
                seen.insert(record.tasks[size_t(i)].thread);
            }
            EXPECT_EQ(size_t(threads), seen.size()) << "one thread per entry";
            if (run == 0)
                firstThreads = seen;
            else
                EXPECT_EQ(firstThreads, seen) << "the threads are reused";
        }
        group->Release();
    }
}

TEST(HLRTThreadGroup, StoppingIdleWorkersRunsNoTask)
{
    HLRTThreadGroup* group = HLRTThreadGroup::Create(3);
    group->Start();
    RunRecord record(3);
    group->Stop();
    for (const CountingTask& task : record.tasks)
        EXPECT_EQ(0, task.done.load());
    group->Stop();
    group->Release();
    HLRTThreadGroup* none = HLRTThreadGroup::Create(0);
    EXPECT_EQ(1, none->GetNumThreads()) << "at least one worker";
    none->Release();
}
