// Costs of the job system: scheduling and completing an empty job, a parallel-for against the
// same loop on one thread, and the job-parallel sort against std::sort on a million integers.

#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/ParallelSort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
const int kLoopItems = 1 << 20;
const int kSortItems = 1000000;

// The main job queue with this machine's worker count, made once for the whole program.
JobQueue& MainQueue()
{
    static bool created = [] {
        CreateJobSystem();
        return true;
    }();
    (void)created;
    return GetJobQueue();
}

void EmptyJob(void*) {}

void BM_ScheduleAndWaitOneEmptyJob(benchmark::State& state)
{
    JobQueue& queue = MainQueue();
    for (auto _ : state)
        queue.WaitForJobGroup(queue.ScheduleJob(EmptyJob, nullptr, kNullJobGroupID, JobQueue::kNormalJobPriority), false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleAndWaitOneEmptyJob);

// Many single-job groups in flight at once, then one wait for them all: the amortised cost.
void BM_ScheduleAndCompleteEmptyJobsAmortised(benchmark::State& state)
{
    JobQueue& queue = MainQueue();
    const int count = static_cast<int>(state.range(0));
    std::vector<JobGroupID> ids(count);
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            ids[i] = queue.ScheduleJob(EmptyJob, nullptr, kNullJobGroupID, JobQueue::kNormalJobPriority);
        for (const JobGroupID& id : ids)
            queue.WaitForJobGroup(id, false);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ScheduleAndCompleteEmptyJobsAmortised)->Arg(1000);

struct LoopData
{
    std::vector<float> values;
    BlockRange ranges[16];
};

void Transform(float* values, uint32_t start, uint32_t count)
{
    for (uint32_t i = start; i < start + count; ++i)
        values[i] = std::sqrt(values[i] * 1.0001f + 1.0f) + std::sin(values[i]);
}

LoopData& SharedLoopData()
{
    static LoopData data = [] {
        LoopData made;
        made.values.assign(kLoopItems, 1.5f);
        return made;
    }();
    return data;
}

void BM_LoopOnOneThread(benchmark::State& state)
{
    LoopData& data = SharedLoopData();
    for (auto _ : state)
    {
        Transform(data.values.data(), 0, kLoopItems);
        benchmark::DoNotOptimize(data.values.data());
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}
BENCHMARK(BM_LoopOnOneThread)->Unit(benchmark::kMillisecond);

// The same loop split into block ranges over a queue of 8 workers; the caller waits and helps.
void BM_ParallelForOver8Workers(benchmark::State& state)
{
    static JobQueue queue(8, -1, JobQueue::kJobQueueStoredFlag, "Benchmark Jobs", "Worker Thread");
    LoopData& data = SharedLoopData();
    const int rangeCount = SplitIntoBlockRanges(data.ranges, kLoopItems, CalculateBlockRangeJobCount(kLoopItems, 1024, 8));
    for (auto _ : state)
    {
        const JobGroupID id = queue.ScheduleJobsForEach(
            [](void* userData, unsigned index) {
                LoopData* loop = static_cast<LoopData*>(userData);
                Transform(loop->values.data(), loop->ranges[index].startIndex, loop->ranges[index].rangeSize);
            },
            &data, static_cast<unsigned>(rangeCount), nullptr, kNullJobGroupID, JobQueue::kNormalJobPriority);
        queue.WaitForJobGroup(id, false);
        benchmark::DoNotOptimize(data.values.data());
    }
    state.SetItemsProcessed(state.iterations() * kLoopItems);
}
BENCHMARK(BM_ParallelForOver8Workers)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::vector<int>& SortInput()
{
    static std::vector<int> input = [] {
        std::mt19937 random(12345);
        std::vector<int> made(kSortItems);
        for (int& value : made)
            value = static_cast<int>(random());
        return made;
    }();
    return input;
}

void BM_StdSort1M(benchmark::State& state)
{
    std::vector<int> values;
    for (auto _ : state)
    {
        state.PauseTiming();
        values = SortInput();
        state.ResumeTiming();
        std::sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kSortItems);
}
BENCHMARK(BM_StdSort1M)->Unit(benchmark::kMillisecond);

void BM_SortMultiThreaded1M(benchmark::State& state)
{
    MainQueue();
    std::vector<int> values;
    for (auto _ : state)
    {
        state.PauseTiming();
        values = SortInput();
        state.ResumeTiming();
        JobFence fence = kNullJobGroupID;
        SortMultiThreaded(fence, values.data(), values.data() + values.size());
        SyncJobFence(fence);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kSortItems);
}
BENCHMARK(BM_SortMultiThreaded1M)->Unit(benchmark::kMillisecond)->UseRealTime();
}
