// Costs of the job system against oneTBB in the same program: scheduling and completing an empty
// job, 10,000 tiny jobs through one for-each and one by one, a parallel-for against the same loop
// on one thread, the job-parallel sort against std::sort and tbb::parallel_sort, and the processor
// time a mostly idle frame costs the whole process, workers included.

#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/ParallelSort.h"

#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace
{
const int kLoopItems = 1 << 20;
const int kTinyJobs = 10000;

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

// oneTBB with as many threads as the main queue has (its workers and the caller).
tbb::task_arena& Arena()
{
    static tbb::task_arena arena(static_cast<int>(MainQueue().GetThreadCount()) + 1);
    return arena;
}

void BM_TbbTaskGroupOneEmptyTask(benchmark::State& state)
{
    Arena().execute([&] {
        tbb::task_group group;
        for (auto _ : state)
        {
            group.run([] {});
            group.wait();
        }
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TbbTaskGroupOneEmptyTask);

// The scheduling thread waits at once and runs the job itself when no worker took it first.
void BM_ScheduleAndRunOneEmptyJobOnTheCaller(benchmark::State& state)
{
    static JobQueue queue(0, -1, JobQueue::kJobQueueStoredFlag, "Benchmark Jobs", "Worker Thread");
    for (auto _ : state)
        queue.WaitForJobGroup(queue.ScheduleJob(EmptyJob, nullptr, kNullJobGroupID, JobQueue::kNormalJobPriority), false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleAndRunOneEmptyJobOnTheCaller);

std::atomic<int> gTinySink{0};
void TinyJob(void*, unsigned index)
{
    if (index == 0xFFFFFFFFu)
        gTinySink.fetch_add(1, std::memory_order_relaxed);
}
void TinyPlainJob(void*) { benchmark::ClobberMemory(); }

void BM_ForEachTinyJobs(benchmark::State& state)
{
    JobQueue& queue = MainQueue();
    for (auto _ : state)
        queue.WaitForJobGroup(queue.ScheduleJobsForEach(TinyJob, nullptr, kTinyJobs, nullptr, kNullJobGroupID,
                                                        JobQueue::kNormalJobPriority), false);
    state.SetItemsProcessed(state.iterations() * kTinyJobs);
}
BENCHMARK(BM_ForEachTinyJobs)->UseRealTime();

void BM_TbbParallelForTinyTasks(benchmark::State& state)
{
    Arena().execute([&] {
        for (auto _ : state)
            tbb::parallel_for(0, kTinyJobs, [](int index) { TinyJob(nullptr, static_cast<unsigned>(index)); }, tbb::simple_partitioner());
    });
    state.SetItemsProcessed(state.iterations() * kTinyJobs);
}
BENCHMARK(BM_TbbParallelForTinyTasks)->UseRealTime();

void BM_TinyJobsOneByOne(benchmark::State& state)
{
    JobQueue& queue = MainQueue();
    std::vector<JobGroupID> ids(kTinyJobs);
    for (auto _ : state)
    {
        for (JobGroupID& id : ids)
            id = queue.ScheduleJob(TinyPlainJob, nullptr, kNullJobGroupID, JobQueue::kNormalJobPriority);
        for (const JobGroupID& id : ids)
            queue.WaitForJobGroup(id, false);
    }
    state.SetItemsProcessed(state.iterations() * kTinyJobs);
}
BENCHMARK(BM_TinyJobsOneByOne)->UseRealTime();

void BM_TbbTaskGroupTinyTasksOneByOne(benchmark::State& state)
{
    Arena().execute([&] {
        tbb::task_group group;
        for (auto _ : state)
        {
            for (int i = 0; i < kTinyJobs; ++i)
                group.run([] { benchmark::ClobberMemory(); });
            group.wait();
        }
    });
    state.SetItemsProcessed(state.iterations() * kTinyJobs);
}
BENCHMARK(BM_TbbTaskGroupTinyTasksOneByOne)->UseRealTime();

// Frames of an idle scene at the frame cap's 1,000 a second: each frame hands 16 tiny jobs to the
// workers, waits for them, then sleeps out the millisecond. The counter cpu_us_per_frame is the
// processor time of the whole process per frame: what the workers burn looking for work between
// frames shows there, against oneTBB's workers doing the same frames.
const int kIdleFrameJobs = 16;
const auto kIdleFrameSleep = std::chrono::microseconds(1000);

double ProcessCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template<class Frame>
void IdleFrames(benchmark::State& state, Frame frame)
{
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state)
    {
        frame();
        std::this_thread::sleep_for(kIdleFrameSleep);
    }
    state.counters["cpu_us_per_frame"] = (ProcessCpuSeconds() - cpuStart) * 1e6 / double(state.iterations());
}

void BM_IdleFramesJobs(benchmark::State& state)
{
    JobQueue& queue = MainQueue();
    IdleFrames(state, [&queue] {
        queue.WaitForJobGroup(queue.ScheduleJobsForEach(TinyJob, nullptr, kIdleFrameJobs, nullptr, kNullJobGroupID,
                                                        JobQueue::kNormalJobPriority), false);
    });
}
BENCHMARK(BM_IdleFramesJobs)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);

void BM_IdleFramesTbb(benchmark::State& state)
{
    Arena().execute([&] {
        IdleFrames(state, [] {
            tbb::parallel_for(0, kIdleFrameJobs, [](int index) { TinyJob(nullptr, static_cast<unsigned>(index)); },
                              tbb::simple_partitioner());
        });
    });
}
BENCHMARK(BM_IdleFramesTbb)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.5);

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

const std::vector<int>& SortInput(size_t count)
{
    static std::vector<int> small, large;
    std::vector<int>& input = count <= 1000000 ? small : large;
    if (input.size() != count)
    {
        std::mt19937 random(12345);
        input.resize(count);
        for (int& value : input)
            value = static_cast<int>(random());
    }
    return input;
}

template <typename Sort>
void RunSort(benchmark::State& state, Sort sort)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<int> values;
    for (auto _ : state)
    {
        state.PauseTiming();
        values = SortInput(count);
        state.ResumeTiming();
        sort(values);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

void BM_StdSort(benchmark::State& state)
{
    RunSort(state, [](std::vector<int>& values) { std::sort(values.begin(), values.end()); });
}
BENCHMARK(BM_StdSort)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_SortMultiThreaded(benchmark::State& state)
{
    MainQueue();
    RunSort(state, [](std::vector<int>& values) {
        JobFence fence = kNullJobGroupID;
        SortMultiThreaded(fence, values.data(), values.data() + values.size());
        SyncJobFence(fence);
    });
}
BENCHMARK(BM_SortMultiThreaded)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TbbParallelSort(benchmark::State& state)
{
    Arena().execute([&] { RunSort(state, [](std::vector<int>& values) { tbb::parallel_sort(values.begin(), values.end()); }); });
}
BENCHMARK(BM_TbbParallelSort)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}
